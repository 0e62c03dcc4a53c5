/*
 * Encodes mono float samples as a 24-bit WAV or FLAC file held in memory. The constructor opens a
 * libsndfile handle whose file calls work on memory_, Write feeds it samples, and Finish closes it
 * and hands the bytes over. Write must not follow Finish, which gives up the handle. Failures
 * along the way are raised as DesignerError through Fail.
 */
#include "sound/SoundFileEncoder.h"

#include <algorithm>
#include <cstring>

#include "calc/NumberText.h"
#include "core/DesignerError.h"
#include "sound/SndfileLibrary.h"

namespace zr7 {

namespace {

using Memory = SoundFileEncoder::Memory;

Memory& MemoryOf(void* data)
{
    return *static_cast<Memory*>(data);
}

// libsndfile's file calls, on the bytes in memory.
sf_count_t Length(void* data)
{
    return static_cast<sf_count_t>(MemoryOf(data).Bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* data)
{
    Memory& memory = MemoryOf(data);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = memory.Position;
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(memory.Bytes.size());
    // A position before the start is refused and the old one kept; one past the end is accepted.
    if (base + offset < 0)
        return -1;
    memory.Position = base + offset;
    return memory.Position;
}

sf_count_t Read(void* to, sf_count_t count, void* data)
{
    Memory& memory = MemoryOf(data);
    const auto size = static_cast<sf_count_t>(memory.Bytes.size());
    // Clamping gives 0 at or past the end, which libsndfile takes as the end of the file.
    const sf_count_t available = std::clamp<sf_count_t>(size - memory.Position, 0, count);
    std::memcpy(to, memory.Bytes.data() + memory.Position, static_cast<size_t>(available));
    memory.Position += available;
    return available;
}

sf_count_t Write(const void* from, sf_count_t count, void* data)
{
    Memory& memory = MemoryOf(data);
    const auto end = static_cast<size_t>(memory.Position + count);
    // Writes inside the existing bytes overwrite them, as when a header is rewritten. With 100
    // bytes, 20 written at position 90 replace 10 and grow the size to 110.
    if (end > memory.Bytes.size())
        memory.Bytes.resize(end);
    std::memcpy(memory.Bytes.data() + memory.Position, from, static_cast<size_t>(count));
    memory.Position += count;
    return count;
}

sf_count_t Tell(void* data)
{
    return MemoryOf(data).Position;
}

SF_VIRTUAL_IO MemoryCalls()
{
    return SF_VIRTUAL_IO{Length, Seek, Read, Write, Tell};
}

SNDFILE* AsFile(void* file)
{
    return static_cast<SNDFILE*>(file);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The strict comparison asks for something before the ending, so a name that is just ".wav"
    // does not match.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::optional<SoundFileFormat> SoundFileFormatOfName(std::string_view fileName)
{
    const std::string lower = Lower(fileName);
    if (EndsWith(lower, ".wav"))
        return SoundFileFormat::Wav;
    if (EndsWith(lower, ".flac"))
        return SoundFileFormat::Flac;
    return std::nullopt;
}

SoundFileEncoder::SoundFileEncoder(SoundFileFormat format, int sampleRate)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = (format == SoundFileFormat::Wav ? SF_FORMAT_WAV : SF_FORMAT_FLAC) | SF_FORMAT_PCM_24;
    SF_VIRTUAL_IO calls = MemoryCalls();
    const SndfileLibrary& sndfile = Sndfile();
    // libsndfile keeps the address of memory_ for its callbacks, so the encoder must stay where it
    // is while the file is open.
    file_ = sndfile.sf_open_virtual(&calls, SFM_WRITE, &info, &memory_);
    if (file_ == nullptr)
        Fail();
    // With clipping on, samples beyond full scale are held at the limit instead of wrapping round
    // in the conversion to integers.
    sndfile.sf_command(AsFile(file_), SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

SoundFileEncoder::~SoundFileEncoder()
{
    if (file_ != nullptr)
        Sndfile().sf_close(AsFile(file_));
}

void SoundFileEncoder::Write(const float* samples, int frames)
{
    if (Sndfile().sf_writef_float(AsFile(file_), samples, frames) != frames)
        Fail();
}

std::string SoundFileEncoder::Finish()
{
    const int result = Sndfile().sf_close(AsFile(file_));
    // Cleared before the result is checked, because the handle is gone either way and the
    // destructor must not close it again.
    file_ = nullptr;
    if (result != 0)
        Fail();
    return std::move(memory_.Bytes);
}

void SoundFileEncoder::Fail()
{
    // After a failed open or close file_ is null, and sf_strerror then gives the library's general
    // error rather than that of a handle.
    throw DesignerError(std::string("The sound file cannot be encoded: ") + Sndfile().sf_strerror(AsFile(file_)));
}

}  // namespace zr7
