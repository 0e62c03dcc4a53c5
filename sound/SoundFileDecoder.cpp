#include "sound/SoundFileDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/DesignerError.h"
#include "sound/SndfileLibrary.h"

namespace zr7 {

namespace {

constexpr sf_count_t kBlockFrames = 4096;
constexpr sf_count_t kTrustedFrames = sf_count_t{1} << 24;
// A sample this close to full scale counts as at full scale: the largest
// value of 16-bit PCM is 32767 / 32768 of it.
constexpr float kFullScale = 0.9999f;

// An open libsndfile handle, closed when done with.
class SoundFile {
public:
    SoundFile(SNDFILE* file) : file_(file) {}
    ~SoundFile() { Sndfile().sf_close(file_); }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    SNDFILE* Get() const { return file_; }

private:
    SNDFILE* file_;
};

[[noreturn]] void Refuse(const std::string& fileName, const std::string& text)
{
    throw DesignerError(text, fileName);
}

// "45 s", "20 min", "21 min 3 s".
std::string WholeSeconds(double seconds)
{
    const auto whole = static_cast<long long>(seconds);
    if (whole < 60)
        return std::to_string(whole) + " s";
    const std::string minutes = std::to_string(whole / 60) + " min";
    return whole % 60 == 0 ? minutes : minutes + " " + std::to_string(whole % 60) + " s";
}

// The file opened for reading, with what it is checked: the descriptor, or
// a refusal for a folder or an empty file.
int OpenForReading(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Refuse(fileName, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            ::close(fd);
            Refuse(fileName, "is a folder, not a sound file");
        }
        if (S_ISREG(status.st_mode) && status.st_size == 0) {
            ::close(fd);
            Refuse(fileName, "is empty");
        }
    }
    return fd;
}

void CheckLimits(const std::string& fileName, const SF_INFO& info, const SoundFileLimits& limits)
{
    if (info.samplerate < limits.LowestRate || info.samplerate > limits.HighestRate)
        Refuse(fileName, "has a sample rate of " + std::to_string(info.samplerate) + " Hz; one of " +
                             std::to_string(limits.LowestRate) + " to " + std::to_string(limits.HighestRate) +
                             " Hz is needed");
    if (info.channels < 1)
        Refuse(fileName, "holds no channel");
}

[[noreturn]] void RefuseLength(const std::string& fileName, double seconds, const SoundFileLimits& limits)
{
    Refuse(fileName, "lasts " + WholeSeconds(seconds) + ", longer than the " + WholeSeconds(limits.LongestSeconds) +
                         " a recording may last");
}

}  // namespace

DecodedSound DecodeSoundFile(const std::string& fileName, const SoundFileLimits& limits,
                             const std::function<void(double read)>& progress)
{
    const SndfileLibrary& sndfile = Sndfile();
    SF_INFO info{};
    SNDFILE* opened = sndfile.sf_open_fd(OpenForReading(fileName), SFM_READ, &info, SF_TRUE);
    if (opened == nullptr)
        Refuse(fileName, std::string("is no sound file that can be read: ") + sndfile.sf_strerror(nullptr));
    const SoundFile file(opened);
    CheckLimits(fileName, info, limits);
    const auto longest = static_cast<sf_count_t>(std::floor(limits.LongestSeconds * info.samplerate));
    // Formats that cannot tell their length before they are read say
    // SF_COUNT_MAX; they are read up to the limit.
    if (info.frames != SF_COUNT_MAX && info.frames > longest)
        RefuseLength(fileName, static_cast<double>(info.frames) / info.samplerate, limits);

    DecodedSound sound;
    sound.SampleRate = info.samplerate;
    sound.Channels = info.channels;
    // The header's length is trusted for memory only up to a bound: a
    // broken header may claim more than the file holds.
    if (info.frames != SF_COUNT_MAX)
        sound.Samples.reserve(static_cast<size_t>(std::min(info.frames, kTrustedFrames)));
    // What the progress is told against: the header's length, or the
    // longest a recording may be where the format cannot tell.
    const sf_count_t expected = std::max<sf_count_t>(1, info.frames != SF_COUNT_MAX ? info.frames : longest);
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<float> block(static_cast<size_t>(kBlockFrames) * channels);
    std::vector<float> previous(channels, 0.0f);
    // Summed in double: the sum of two samples near the float's largest
    // value lies beyond it, their mean does not.
    const double average = 1.0 / static_cast<double>(channels);
    for (;;) {
        const sf_count_t frames = sndfile.sf_readf_float(file.Get(), block.data(), kBlockFrames);
        if (frames <= 0)
            break;
        if (static_cast<sf_count_t>(sound.Samples.size()) + frames > longest)
            RefuseLength(fileName, static_cast<double>(longest + 1) / info.samplerate, limits);
        for (sf_count_t frame = 0; frame < frames; ++frame) {
            const float* samples = block.data() + static_cast<size_t>(frame) * channels;
            double sum = 0;
            bool clipped = false;
            for (size_t channel = 0; channel < channels; ++channel) {
                const float sample = samples[channel];
                if (!std::isfinite(sample))
                    Refuse(fileName, "holds samples that are no numbers");
                sum += sample;
                clipped = clipped || (std::abs(sample) >= kFullScale && sample == previous[channel]);
                previous[channel] = sample;
            }
            sound.Samples.push_back(static_cast<float>(sum * average));
            sound.ClippedFrames += clipped ? 1 : 0;
        }
        if (progress)
            progress(std::min(1.0, static_cast<double>(sound.Samples.size()) / static_cast<double>(expected)));
    }
    if (sndfile.sf_error(file.Get()) != SF_ERR_NO_ERROR)
        Refuse(fileName, std::string("cannot be read: ") + sndfile.sf_strerror(file.Get()));
    if (sound.Samples.empty())
        Refuse(fileName, "holds no sound");
    return sound;
}

}  // namespace zr7
