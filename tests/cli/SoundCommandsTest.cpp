// zr7-taper render and loudness, run as a program on copies of the sample
// working folder; rendered files are read back by sox's own tools.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/RunProcess.h"
#include "files/CommaText.h"
#include "files/FilesTestSupport.h"

namespace zr7::testing {
namespace {

// Runs zr7-taper as a separate program and judges its render and loudness commands by exit code,
// output streams, written files and the libraries loaded. The fixture puts the three sample tables
// into a temporary folder, which the tests hand over through --dir or as the program's working
// folder. Soxi and Loudness turn a run's result into text the tests can compare: one asks soxi
// about a rendered file, the other checks the shape of the printed table and returns its levels.
// googletest builds a new fixture object for each test, so what one test writes into its folder is
// not seen by the next.
class SoundCommands : public ::testing::Test {
protected:
    SoundCommands()
    {
        // copy_file throws if a sample file is missing, so a test never starts on a partly filled
        // folder. The tests that compare folder.Names() count on exactly these three names; a file
        // added here must be added to their lists too.
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(std::filesystem::path(ZR7_EXAMPLES_DIR) / name, folder.Path() / name);
    }

    std::string Dir() const { return folder.Path().string(); }

    // A sound file's rate, channels and length in frames, as soxi reads them.
    struct SoundFileInfo {
        // Kept as the text soxi prints, so a comparison is exact: "48000" must match character by
        // character, with no rounding or parsing between.
        std::string Rate, Channels, Frames;
    };
    // The helpers that return a value check with EXPECT, since googletest's ASSERT macros can only
    // be used in functions returning void. A failed check here is therefore recorded and the
    // helper carries on.
    SoundFileInfo Soxi(const std::string& file)
    {
        const std::string soxi = SystemProgram("soxi");
        EXPECT_FALSE(soxi.empty()) << "soxi is missing: scripts/install-deps.sh installs sox";
        auto ask = [&](const char* what) {
            const ProcessResult result = RunProcess(soxi, {what, file});
            EXPECT_EQ(result.ExitCode, 0) << result.Err;
            // Cuts the answer at the first line end. Without a line end, find gives npos and
            // substr keeps the whole text.
            return result.Out.substr(0, result.Out.find('\n'));
        };
        return {ask("-r"), ask("-c"), ask("-s")};
    }

    // The levels that loudness prints, by key.
    std::vector<std::string> Loudness(const std::vector<std::string>& options)
    {
        // The caller's options follow the fixed ones, so options must not hold --dir again: the
        // command refuses an option given twice, as the usage test shows for --set.
        std::vector<std::string> arguments{"loudness", "--dir", Dir()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProcessResult result = RunTaper(arguments);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        const std::vector<std::string> lines = Lines(result.Out);
        // One heading line and 61 keys, 0 to 60.
        EXPECT_EQ(lines.size(), 62u);
        EXPECT_EQ(lines.at(0), "key,name,level_db");
        std::vector<std::string> levels;
        for (size_t key = 0; key + 1 < lines.size(); ++key) {
            const std::vector<std::string> fields = SplitFields(lines[key + 1]);
            EXPECT_EQ(fields.size(), 3u) << lines[key + 1];
            EXPECT_EQ(fields.at(0), std::to_string(key));
            // The level stays text, so that tests can compare the two printed decimals and "-inf"
            // as they stand. at() throws on a short line, which googletest reports as a failure of
            // the test.
            levels.push_back(fields.at(2));
        }
        return levels;
    }

    // As a member it is constructed before the fixture's constructor body runs, which copies the
    // samples into it.
    TempFolder folder;
};

TEST_F(SoundCommands, UsageErrorsNameTheBadValueAndTouchNothing)
{
    // Each message is the complete first line after the "zr7-taper: " prefix. The values sit just
    // outside the limits where there are any: 7999 and 192001 for a rate of 8000 to 192000, key 61
    // where 60 is the last. The rate of twenty nines is beyond a 64-bit integer, so it must be
    // refused as out of range and not wrap into a valid number. Both spellings, "--set 1961" and
    // "--set=1961", occur, and mixing them still counts as giving the option twice.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"render"}, "render needs -o FILE"},
        {{"render", "-o", "run.mp3"}, "bad output file run.mp3: its name must end in .wav or .flac"},
        {{"render", "--output=wav"}, "bad output file wav: its name must end in .wav or .flac"},
        {{"render", "--drawbars", "88800000", "-o", "r.wav"},
         "bad registration 88800000: give nine drawbar positions 0 to 8, such as 888000000"},
        {{"loudness", "--drawbars=888000009"},
         "bad registration 888000009: give nine drawbar positions 0 to 8, such as 888000000"},
        {{"render", "--keys", "C2-C8", "-o", "r.wav"},
         "bad keys C2-C8: give all, FROM-TO or N[,N...], with keys 0 to 60 or C2 to C7"},
        {{"render", "--keys", "61", "-o", "r.wav"},
         "bad keys 61: give all, FROM-TO or N[,N...], with keys 0 to 60 or C2 to C7"},
        {{"render", "--keys", "3,,5", "-o", "r.wav"},
         "bad keys 3,,5: give all, FROM-TO or N[,N...], with keys 0 to 60 or C2 to C7"},
        {{"render", "--keys", "1-2-3", "-o", "r.wav"},
         "bad keys 1-2-3: give all, FROM-TO or N[,N...], with keys 0 to 60 or C2 to C7"},
        {{"render", "--note", "0", "-o", "r.wav"}, "bad note length 0: give seconds from 0.01 to 10"},
        {{"render", "--note", "10.5", "-o", "r.wav"}, "bad note length 10.5: give seconds from 0.01 to 10"},
        {{"render", "--note", "half", "-o", "r.wav"}, "bad note length half: give seconds from 0.01 to 10"},
        {{"render", "--tuning", "just", "-o", "r.wav"}, "--tuning takes gear or equal, not just"},
        {{"render", "--rate", "7999", "-o", "r.wav"}, "bad sample rate 7999: give 8000 to 192000 Hz"},
        {{"render", "--rate", "192001", "-o", "r.wav"}, "bad sample rate 192001: give 8000 to 192000 Hz"},
        {{"render", "--rate", "44.1k", "-o", "r.wav"}, "bad sample rate 44.1k: give 8000 to 192000 Hz"},
        {{"render", "--rate", "+48000", "-o", "r.wav"}, "bad sample rate +48000: give 8000 to 192000 Hz"},
        {{"render", "--rate", "99999999999999999999", "-o", "r.wav"},
         "bad sample rate 99999999999999999999: give 8000 to 192000 Hz"},
        {{"render", "--rate=", "-o", "r.wav"}, "bad sample rate : give 8000 to 192000 Hz"},
        {{"loudness", "--rate", "44100"}, "--rate is not an option of loudness"},
        {{"loudness", "--drawbar-law", "Linear"}, "--drawbar-law takes organ or linear, not Linear"},
        {{"render", "--weighting", "a", "-o", "r.wav"}, "--weighting is not an option of render"},
        {{"loudness", "--keys", "all"}, "--keys is not an option of loudness"},
        {{"loudness", "--scale", "1"}, "--scale is not an option of loudness"},
        {{"loudness", "--weighting", "c"}, "--weighting takes a or none, not c"},
        {{"loudness", "--set", "1963"}, "unknown set 1963: use 1955, 1961, 1972, recap or test"},
        {{"loudness", "--filter", "yes"}, "--filter takes on or off, not yes"},
        {{"loudness", "--set", "1955", "--set=1961"}, "--set is given twice"},
        {{"loudness", "--set"}, "--set needs a value"},
        {{"loudness", "--bogus"}, "unknown option --bogus"},
        {{"loudness", "extra"}, "unexpected argument extra"},
        {{"loudness", "--dir", "no-such-folder"}, "The folder \"no-such-folder\" does not exist"},
    };
    for (const auto& c : cases) {
        // Runs inside the sample folder, so a relative output such as r.wav would appear there if
        // a refused command wrote it after all.
        const ProcessResult result = RunTaper(c.arguments, {"LC_ALL=C"}, Dir());
        // 2 stands for a usage error; a file that cannot be written gives 1, as the last test
        // expects.
        EXPECT_EQ(result.ExitCode, 2) << c.message;
        EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "zr7-taper: " + c.message);
        EXPECT_NE(result.Err.find("--help"), std::string::npos) << c.message << ": points to the help";
        EXPECT_EQ(result.Out, "") << c.message;
    }
    // Checked once after all the cases: a file left by any of them would show up as an extra name.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"}));
}

TEST_F(SoundCommands, HelpDescribesBothCommands)
{
    // The three ways to ask for help: for the whole program, as an option of a command, and
    // through the help command. The words are only searched for in the standard output, so the
    // layout of the text may change freely, but a renamed option must be changed here as well.
    const struct {
        std::vector<std::string> arguments;
        std::vector<const char*> words;
    } cases[] = {
        {{"--help"},
         {"render -o FILE", "loudness", "key,name,level_db", "--set S", "--drawbars DIGITS", "--keys KEYS",
          "--note SECONDS", "--tuning gear|equal", "--weighting a|none", "--format wav|flac",
          "--drawbar-law organ|linear"}},
        {{"render", "--help"},
         {"render -o FILE", "--set S", "--drawbars DIGITS", "--keys KEYS", "--note SECONDS", "--tuning gear|equal",
          "--format wav|flac", "--decimal-point", "--rate HZ", "--drawbar-law organ|linear"}},
        {{"help", "loudness"},
         {"key,name,level_db", "--set S", "--drawbars DIGITS", "--weighting a|none", "--drawbar-law organ|linear"}},
    };
    for (const auto& c : cases) {
        const ProcessResult result = RunTaper(c.arguments);
        EXPECT_EQ(result.ExitCode, 0);
        for (const char* word : c.words)
            EXPECT_NE(result.Out.find(word), std::string::npos) << c.arguments.back() << ": " << word;
    }
}

// The default run, 61 keys of 0.4 s with a 0.1 s gap, and chosen ones, as
// soxi reads the files back: 48 kHz or the rate asked for, one channel, the
// run's length.
TEST_F(SoundCommands, RenderWritesWavAndFlacOfTheRunsLength)
{
    // A folder apart from the samples, so that the list of names at the end holds rendered files
    // only.
    TempFolder out;
    const ProcessResult all = RunTaper({"render", "--dir", Dir(), "-o", "run.flac"}, {"LC_ALL=C"}, out.Path());
    ASSERT_EQ(all.ExitCode, 0) << all.Err;
    // A successful render is silent on both streams.
    EXPECT_EQ(all.Out + all.Err, "");
    const SoundFileInfo run = Soxi(out / "run.flac");
    EXPECT_EQ(run.Rate, "48000");
    EXPECT_EQ(run.Channels, "1");
    // The gap also follows the last key: 0.5 s at 48000 Hz is 24000 frames, 61 times, with no
    // shorter end.
    EXPECT_EQ(run.Frames, std::to_string(61 * 24000));

    // Also covers a range that includes both its ends, C4, C#4, D4, D#4 and E4, and an output name
    // whose ending is in capitals.
    const ProcessResult some = RunTaper(
        {"render", "--dir", Dir(), "--keys", "C4-E4", "--note=0.2", "--set", "recap", "-o", out / "Some.WAV"});
    ASSERT_EQ(some.ExitCode, 0) << some.Err;
    const SoundFileInfo few = Soxi(out / "Some.WAV");
    EXPECT_EQ(few.Rate, "48000");
    EXPECT_EQ(few.Channels, "1");
    EXPECT_EQ(few.Frames, std::to_string(5 * (9600 + 4800)));

    // The rate is text because it serves both as the option's value and as the answer expected
    // from soxi. The last row is 3200 + 800 frames.
    const struct {
        const char* rate;
        const char* file;
        int frames;  // of C4 held 0.4 s and 0.1 s after it
    } rates[] = {{"44100", "r44.wav", 17640 + 4410}, {"96000", "r96.flac", 38400 + 9600}, {"8000", "r8.wav", 4000}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.rate);
        const ProcessResult result =
            RunTaper({"render", "--dir", Dir(), "--keys", "C4", "--rate", r.rate, "-o", out / r.file});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        const SoundFileInfo info = Soxi(out / r.file);
        EXPECT_EQ(info.Rate, r.rate);
        EXPECT_EQ(info.Channels, "1");
        EXPECT_EQ(info.Frames, std::to_string(r.frames));
    }
    // The expected names are in byte order, where capitals come before small letters. An extra
    // file beside the outputs would fail the comparison.
    EXPECT_EQ(out.Names(), (std::vector<std::string>{"Some.WAV", "r44.wav", "r8.wav", "r96.flac", "run.flac"}));
}

// A held key's sound in the file has the power that loudness prints for it
// unweighted, less the file's headroom of 1/9: the two commands agree.
TEST_F(SoundCommands, RenderedKeyHasTheUnweightedLoudness)
{
    const std::string sox = SystemProgram("sox");
    ASSERT_FALSE(sox.empty()) << "sox is missing: scripts/install-deps.sh installs it";
    // Shared by both commands; the comparison only means something if they sound the same set and
    // drawbars.
    const std::vector<std::string> registration{"--set", "1961", "--drawbars", "008000000"};
    // A note of 1 s keeps the measured stretch, 0.1 s to 0.6 s, wholly inside the held key.
    std::vector<std::string> render{"render", "--dir", Dir(), "--keys", "A4", "--note", "1", "-o", folder / "a.wav"};
    render.insert(render.end(), registration.begin(), registration.end());
    ASSERT_EQ(RunTaper(render).ExitCode, 0);

    // sox's "stat" prints the RMS of half a second after the attack.
    const ProcessResult stat = RunProcess(sox, {folder / "a.wav", "-n", "trim", "0.1", "0.5", "stat"});
    ASSERT_EQ(stat.ExitCode, 0) << stat.Err;
    const size_t at = stat.Err.find("RMS     amplitude:");
    ASSERT_NE(at, std::string::npos) << stat.Err;
    // 18 is the length of the label searched for, including its five spaces; stod skips the blanks
    // before the number.
    const double rms = std::stod(stat.Err.substr(at + 18));

    // The RMS from sox is unweighted, whereas loudness applies A-weighting unless told otherwise.
    std::vector<std::string> options{"--weighting", "none"};
    options.insert(options.end(), registration.begin(), registration.end());
    // A4 is key 33: C2 is key 0, C4 is 24, and A lies nine semitones above C.
    const double printed = std::stod(Loudness(options).at(33));
    // 20·log10(1/9) is about -19.08 dB, so subtracting it raises the file's level by 19.08 dB to
    // undo the headroom.
    EXPECT_NEAR(20 * std::log10(rms) - 20 * std::log10(1.0 / 9), printed, 0.05);
}

// The 8' alone of the Test set: every wire has the level 80 there, so every
// key is 20·log10(80/255) - 3.01 dB unweighted; A-weighting takes much of
// the lowest key's 65 Hz away.
TEST_F(SoundCommands, LoudnessPrintsOneLevelPerKey)
{
    const std::vector<std::string> none = Loudness({"--set", "test", "--drawbars", "008000000", "--weighting", "none"});
    const std::string expected = "-13.08";
    // Ties the expected text to its formula: -10.07 - 3.01 gives -13.08. The 3.0103 dB is the step
    // from a sine's peak to its RMS.
    ASSERT_NEAR(20 * std::log10(80.0 / 255) - 3.0103, std::stod(expected), 0.005);
    for (size_t key = 0; key < none.size(); ++key)
        EXPECT_EQ(none[key], expected) << key;
    // No --weighting here: the default is the A-weighted level.
    const std::vector<std::string> a = Loudness({"--set", "test", "--drawbars", "008000000"});
    EXPECT_LT(std::stod(a.at(0)), std::stod(none.at(0)) - 20);

    const ProcessResult lines = RunTaper({"loudness", "--dir", Dir()});
    EXPECT_EQ(Lines(lines.Out).at(1), "0,C2," + Loudness({}).at(0));
    EXPECT_EQ(Lines(lines.Out).at(61).substr(0, 6), "60,C7,");
    // With every drawbar pushed in there is no sound, and the level is printed as "-inf" rather
    // than as an error.
    EXPECT_EQ(Loudness({"--drawbars", "000000000"}).at(30), "-inf");

    // The 8' pulled out to 4: 12 dB down under the organ's law, half the
    // amplitude (6.02 dB) under the linear one.
    const std::vector<std::string> organ = Loudness({"--set", "test", "--drawbars", "004000000", "--weighting", "none"});
    const std::vector<std::string> linear = Loudness(
        {"--set", "test", "--drawbars", "004000000", "--weighting", "none", "--drawbar-law", "linear"});
    // From the -13.08 at full drawbar: -13.08 - 12 = -25.08 and -13.08 - 6.02 = -19.10.
    EXPECT_EQ(organ.at(30), "-25.08");
    EXPECT_EQ(linear.at(30), "-19.10");
    // Leaving the option out means the organ's law.
    EXPECT_EQ(Loudness({"--drawbar-law", "organ"}), Loudness({}));
}

// libsndfile and its codec libraries are loaded by the commands that write
// or read a sound file, when they do, and FFTW by measure: every other
// command starts without them, as the dynamic loader's own account
// (LD_DEBUG) shows.
TEST_F(SoundCommands, OnlyTheSoundFileCommandsLoadTheirLibraries)
{
    // Input for the fir case below.
    WriteBytes(folder / "coeffs.txt", "1\n2\n");
    // The order matters: measure, the last case, reads the c4.flac that render writes just before
    // it.
    const struct {
        std::vector<std::string> arguments;
        bool soundFiles;
        bool transforms;
    } cases[] = {
        {{"save-all", "--dir", Dir(), "--output-dir", folder / "out"}, false, false},
        {{"check", "--dir", Dir()}, false, false},
        {{"show", "--dir", Dir()}, false, false},
        {{"fir", folder / "coeffs.txt", "-o", folder / "fir.dat"}, false, false},
        {{"loudness", "--dir", Dir()}, false, false},
        {{"export-setbfree", "--dir", Dir(), "-o", folder / "organ.cfg"}, false, false},
        {{"render", "--dir", Dir(), "--keys", "C4", "--note", "0.3", "-o", folder / "c4.flac"}, true, false},
        {{"measure", folder / "c4.flac", "--dir", Dir()}, true, true},
    };
    std::filesystem::create_directory(folder / "out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // LD_DEBUG=libs makes the loader of glibc write its library searches to the error stream,
        // where they mix with the program's own messages.
        const ProcessResult result = RunTaper(c.arguments, {"LC_ALL=C", "LD_DEBUG=libs"});
        // Allows 1 as well as 0, since only the loading matters here; a usage error, 2, would mean
        // the command never got to its work.
        EXPECT_LE(result.ExitCode, 1) << result.Err;
        // Compares two truth values, so the test fails both when a library is missing where it is
        // needed and when it is loaded where it is not.
        EXPECT_EQ(result.Err.find("libsndfile") != std::string::npos, c.soundFiles);
        EXPECT_EQ(result.Err.find("libFLAC") != std::string::npos, c.soundFiles);
        EXPECT_EQ(result.Err.find("libfftw3f") != std::string::npos, c.transforms);
    }
}

// An output that cannot be written is a file error; nothing is left behind,
// and what stood there stays.
TEST_F(SoundCommands, UnwritableOutputIsAFileErrorAndLeavesNoFile)
{
    // A folder bearing the output's name cannot be replaced by a file; the other case names a
    // parent folder that does not exist.
    std::filesystem::create_directory(folder.Path() / "taken.wav");
    for (const std::string& output : {folder / "missing/run.wav", folder / "taken.wav"}) {
        const ProcessResult result = RunTaper({"render", "--dir", Dir(), "--keys", "0", "-o", output});
        EXPECT_EQ(result.ExitCode, 1) << output;
        // rfind with position 0 tries the start of the text only, so this asks whether the message
        // begins with the expected words; more may follow them.
        EXPECT_EQ(result.Err.rfind("zr7-taper: " + output + ": Datei \"" + output + "\" kann nicht erstellt werden.", 0),
                  0u)
            << result.Err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken.wav"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "taken.wav"));
    // Neither a partial file nor a newly made "missing" folder may remain beside the samples.
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini", "taken.wav"}));
}

}  // namespace
}  // namespace zr7::testing
