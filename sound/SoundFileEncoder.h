#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr7 {

enum class SoundFileFormat { Wav, Flac };

// The format a file name asks for by its extension, ".wav" or ".flac" in
// any case; nothing for any other name.
std::optional<SoundFileFormat> SoundFileFormatOfName(std::string_view fileName);

// Encodes mono samples into the bytes of a sound file, 24-bit PCM, through
// libsndfile (loaded at the first encoder, SndfileLibrary), in memory: the caller writes the bytes where they belong, so
// that a file is written whole or not at all. Samples go beyond full scale
// nowhere: those outside -1 to 1 are clipped.
class SoundFileEncoder {
public:
    // Raises DesignerError if libsndfile cannot be loaded or cannot start
    // the file.
    SoundFileEncoder(SoundFileFormat format, int sampleRate);
    ~SoundFileEncoder();
    SoundFileEncoder(const SoundFileEncoder&) = delete;
    SoundFileEncoder& operator=(const SoundFileEncoder&) = delete;

    void Write(const float* samples, int frames);
    // The whole file; the encoder is done with.
    std::string Finish();

    // The bytes written so far, and where libsndfile reads and writes them.
    struct Memory {
        std::string Bytes;
        long long Position = 0;
    };

private:
    [[noreturn]] void Fail();

    Memory memory_;
    void* file_ = nullptr;  // SNDFILE*
};

}  // namespace zr7
