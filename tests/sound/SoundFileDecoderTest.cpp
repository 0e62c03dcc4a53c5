// Sound files read for measuring, made by sox and by hand: their channels
// averaged, their clipping counted, and every file that holds no sound to
// measure refused with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cli/RunProcess.h"
#include "core/DesignerError.h"
#include "files/FilesTestSupport.h"
#include "sound/SoundFileDecoder.h"

namespace zr7::testing {
namespace {

const SoundFileLimits kLimits{20 * 60, 16000, 192000};

class SoundFileDecoding : public ::testing::Test {
protected:
    // sox with the arguments, OUT standing for the file made; its path.
    std::string Sox(const std::string& name, const std::vector<std::string>& arguments)
    {
        const std::string path = folder / name;
        std::vector<std::string> withPath;
        for (const std::string& argument : arguments)
            withPath.push_back(argument == "OUT" ? path : argument);
        const ProcessResult made = RunProcess(SystemProgram("sox"), withPath);
        EXPECT_EQ(made.ExitCode, 0) << made.Err;
        return path;
    }

    // A WAV file of 32-bit floating-point samples, as its bytes; the
    // channels' samples one frame after another.
    static std::string FloatWav(const std::vector<float>& samples, int channels = 1)
    {
        auto word = [](uint32_t value, int bytes) {
            std::string text;
            for (int i = 0; i < bytes; ++i)
                text += static_cast<char>((value >> (8 * i)) & 0xFF);
            return text;
        };
        const auto data = static_cast<uint32_t>(samples.size() * 4);
        const auto frameBytes = static_cast<uint32_t>(4 * channels);
        std::string bytes = "RIFF" + word(36 + data, 4) + "WAVEfmt " + word(16, 4) + word(3, 2) +
                            word(static_cast<uint32_t>(channels), 2) + word(48000, 4) + word(48000 * frameBytes, 4) +
                            word(frameBytes, 2) + word(32, 2) + "data" + word(data, 4);
        for (const float sample : samples) {
            uint32_t bits;
            std::memcpy(&bits, &sample, 4);
            bytes += word(bits, 4);
        }
        return bytes;
    }

    TempFolder folder;
};

TEST_F(SoundFileDecoding, ChannelsAreAveragedAtTheFilesRate)
{
    // Left a sine of amplitude 0.5, right silent: the average has half, in
    // each of the formats a recording comes in (Ogg Vorbis within what its
    // coding keeps).
    const struct {
        const char* File;
        std::vector<std::string> Bits;
        double Tolerance;
    } cases[] = {
        {"stereo.flac", {"-b", "24"}, 1e-3},
        {"stereo.aiff", {"-b", "16"}, 1e-3},
        {"stereo.ogg", {}, 2e-2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        std::vector<std::string> arguments = {"-n", "-r", "44100", "-c", "2"};
        arguments.insert(arguments.end(), c.Bits.begin(), c.Bits.end());
        for (const char* argument : {"OUT", "synth", "1", "sine", "1000", "remix", "1v0.5", "0"})
            arguments.emplace_back(argument);
        const DecodedSound sound = DecodeSoundFile(Sox(c.File, arguments), kLimits);
        EXPECT_EQ(sound.SampleRate, 44100);
        EXPECT_EQ(sound.Channels, 2);
        ASSERT_EQ(sound.Samples.size(), 44100u);
        float peak = 0;
        for (const float sample : sound.Samples)
            peak = std::max(peak, std::abs(sample));
        EXPECT_NEAR(peak, 0.25, c.Tolerance);
        EXPECT_EQ(sound.ClippedFrames, 0);
    }
}

// The mean of two channels near the largest float is taken whole, not
// from a sum beyond it.
TEST_F(SoundFileDecoding, TheMeanOfChannelsNearTheLargestFloatIsANumber)
{
    WriteBytes(folder / "large.wav", FloatWav({3e38f, 3e38f, -3e38f, 1e38f}, 2));
    const DecodedSound sound = DecodeSoundFile(folder / "large.wav", kLimits);
    ASSERT_EQ(sound.Samples.size(), 2u);
    EXPECT_FLOAT_EQ(sound.Samples[0], 3e38f);
    EXPECT_FLOAT_EQ(sound.Samples[1], -1e38f);
}

// A full-scale sine at twice its amplitude stays at full scale wherever the
// sine is above half its peak, two thirds of each half wave: each frame of
// that but the first counts.
TEST_F(SoundFileDecoding, ClippedFramesAreCounted)
{
    const std::string path = Sox("clipped.wav", {"-D", "-n", "-r", "48000", "-c", "1", "-b", "16", "OUT", "synth",
                                                 "1", "sine", "100", "gain", "6"});
    const DecodedSound sound = DecodeSoundFile(path, kLimits);
    // 160 frames of each half wave of 240, 200 half waves.
    EXPECT_NEAR(static_cast<double>(sound.ClippedFrames), 200 * 159, 200 * 2);
}

// A long read tells how far it has come, block by block, up to the whole;
// what the progress raises ends the read there.
TEST_F(SoundFileDecoding, AReadTellsItsProgressAndEndsWhenItRaises)
{
    const std::string path =
        Sox("ten.flac", {"-n", "-r", "48000", "-c", "1", "OUT", "synth", "10", "sine", "440", "gain", "-6"});
    std::vector<double> told;
    DecodeSoundFile(path, kLimits, [&](double read) { told.push_back(read); });
    ASSERT_GT(told.size(), 100u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.front(), 0);
    EXPECT_EQ(told.back(), 1);

    struct Stop {};
    int calls = 0;
    EXPECT_THROW(DecodeSoundFile(path, kLimits,
                                 [&](double) {
                                     if (++calls == 3)
                                         throw Stop();
                                 }),
                 Stop);
    EXPECT_EQ(calls, 3);
}

TEST_F(SoundFileDecoding, FilesWithoutSoundToMeasureAreRefusedWithWhy)
{
    WriteBytes(folder / "empty.wav", "");
    WriteBytes(folder / "notes.txt", "C2 C#2 D2\n");
    WriteBytes(folder / "nan.wav", FloatWav({0.1f, NAN, 0.1f}));
    std::filesystem::create_directory(folder / "folder.wav");
    struct Case {
        const char* Name;
        std::string Path;
        std::string Error;
    };
    const std::vector<Case> cases = {
        {"missing", folder / "missing.wav", "cannot be opened: No such file or directory"},
        {"a folder", folder / "folder.wav", "is a folder, not a sound file"},
        {"empty", folder / "empty.wav", "is empty"},
        {"text", folder / "notes.txt", "is no sound file that can be read: "},
        {"no frames", Sox("none.wav", {"-n", "-r", "48000", "-c", "1", "OUT", "trim", "0", "0"}), "holds no sound"},
        {"21 minutes", Sox("long.flac", {"-n", "-r", "16000", "-c", "1", "OUT", "trim", "0", "21:00"}),
         "lasts 21 min, longer than the 20 min a recording may last"},
        {"8 kHz", Sox("low.wav", {"-n", "-r", "8000", "-c", "1", "OUT", "trim", "0", "1"}),
         "has a sample rate of 8000 Hz; one of 16000 to 192000 Hz is needed"},
        {"a sample that is no number", folder / "nan.wav", "holds samples that are no numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            DecodeSoundFile(c.Path, kLimits);
            ADD_FAILURE() << "read";
        } catch (const DesignerError& error) {
            EXPECT_EQ(error.Message().substr(0, c.Error.size()), c.Error);
            EXPECT_EQ(error.FileName(), c.Path);
        }
    }
}

}  // namespace
}  // namespace zr7::testing
