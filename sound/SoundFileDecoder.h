#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zr7 {

// What a sound file may be to be read at all: its length and its sample
// rate. A file beyond them is refused from its header, before its sound is
// read, so that a header claiming hours of sound takes no memory.
struct SoundFileLimits {
    double LongestSeconds = 0;
    int LowestRate = 0;
    int HighestRate = 0;
};

// A sound file's sound: its channels averaged into one, at its own rate.
struct DecodedSound {
    std::vector<float> Samples;
    int SampleRate = 0;
    int Channels = 0;
    // Frames in which a channel's sample stays at full scale from the frame
    // before: the flat tops of a clipped recording.
    int64_t ClippedFrames = 0;
};

// Reads the whole of any sound file that libsndfile reads (WAV, FLAC, AIFF,
// Ogg and more), mono or with any number of channels. Raises DesignerError,
// knowing the file, for a file that cannot be opened, is a folder, is empty,
// is no sound file, holds no frames or samples that are no numbers (NaN or
// infinity in a file of floating-point samples), breaks off while it is
// read, or lies beyond the limits.
//
// After each block read, progress (if given) is told the share of the file
// read so far, 0 to 1; what it raises ends the read and reaches the caller,
// so that a caller who is asked to stop stops the read with it.
DecodedSound DecodeSoundFile(const std::string& fileName, const SoundFileLimits& limits,
                             const std::function<void(double read)>& progress = {});

}  // namespace zr7
