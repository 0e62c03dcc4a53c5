// The exported configuration in the real setBfree, run headless on a JACK
// server of the test's own: setBfree accepts every line of it, and a held
// key sounds with the exported gains.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BackgroundProcess.h"
#include "cli/KeyRecorder.h"
#include "cli/PrivateJackServer.h"
#include "cli/RunProcess.h"
#include "files/CommaText.h"
#include "files/FilesTestSupport.h"
#include "sound/SoundTestSupport.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneGenerators.h"

namespace zr7::testing {
namespace {

// setBfree's key 24 of the upper manual, MIDI note 60 on channel 1.
constexpr int kUpperKey24Note = 60;
constexpr int kUpperKey0Note = 36;

constexpr const char* kSetBfreeMidiIn = "setBfree:midi_in";

// What setBfree adds to the tone wheels and would blur their levels: the
// Leslie cabinet (a moving filter), the reverb and the crosstalk between
// wheels, wires and busbars. The tone wheels, the key contacts and the
// drawbars stay as they are.
const std::vector<std::string> kBareOrgan = {"whirl.bypass=1",
                                             "reverb.mix=0",
                                             "osc.compartment-crosstalk=0",
                                             "osc.transformer-crosstalk=0",
                                             "osc.terminalstrip-crosstalk=0",
                                             "osc.wiring-crosstalk=0"};

// After the key contacts' click, 0.3 s after the key went down, one second.
constexpr size_t kSettleFrames = PrivateJackServer::kSampleRate * 3 / 10;
constexpr size_t kRecordFrames = 2 * kHalfSecondFrames;

double Rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (const float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class SetBfreeRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (PrivateJackServer::SystemProgram("setBfree").empty())
            return;
        server = new PrivateJackServer;
        if (server->Problem().empty())
            recorder = new KeyRecorder(*server);
    }
    static void TearDownTestSuite()
    {
        delete recorder;
        recorder = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (server == nullptr)
            GTEST_SKIP() << "setBfree is not installed: scripts/install-deps.sh installs the package setbfree";
        ASSERT_EQ(server->Problem(), "");
        ASSERT_TRUE(recorder->Active());
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(std::filesystem::path(ZR7_EXAMPLES_DIR) / name, folder.Path() / name);
    }

    // The sample folder's set exported for setBfree; its file name.
    std::string Export(const std::vector<std::string>& options)
    {
        const std::string fileName = folder / "export.cfg";
        std::vector<std::string> arguments = {"export-setbfree", "--dir", folder.Path().string(), "-o", fileName};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProcessResult result = RunTaper(arguments);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        return fileName;
    }

    // setBfree with the arguments, its audio and MIDI on the test's server
    // and no connection of its own; output goes to `output`.
    std::unique_ptr<BackgroundProcess> StartSetBfree(std::vector<std::string> arguments, const std::string& output)
    {
        // A setBfree that has just ended may still be known to the server
        // for a moment; the new one is to be the only one of that name.
        EXPECT_TRUE(recorder->PortGone(kSetBfreeMidiIn)) << "an earlier setBfree stays on the server";
        arguments.insert(arguments.end(), {"jack.connect=", "midi.driver=jack"});
        return std::make_unique<BackgroundProcess>(PrivateJackServer::SystemProgram("setBfree"), arguments,
                                                   server->ClientSettings(), output);
    }

    // Waits up to fifteen seconds for setBfree's "All systems go", which it
    // prints once it plays; false when it ended or did not get there.
    static bool WaitUntilPlaying(BackgroundProcess& organ, const std::string& output)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (ReadBytes(output).find("All systems go") == std::string::npos) {
            if (!organ.Running() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Everything setBfree prints while it starts with the arguments, up to
    // its "All systems go"; it is then stopped the way it asks for (SIGINT),
    // so that it writes out what it holds.
    std::string StartupOutput(const std::vector<std::string>& arguments)
    {
        const std::string output = folder / "setBfree.log";
        const std::unique_ptr<BackgroundProcess> organ = StartSetBfree(arguments, output);
        WaitUntilPlaying(*organ, output);
        organ->Stop(SIGINT);
        return ReadBytes(output);
    }

    // The keys held one after another in one run of setBfree with the
    // arguments, a recording of each.
    std::vector<std::vector<float>> Record(std::vector<std::string> arguments, const std::vector<int>& notes)
    {
        arguments.insert(arguments.end(), kBareOrgan.begin(), kBareOrgan.end());
        const std::string output = folder / "setBfree.log";
        const std::unique_ptr<BackgroundProcess> organ = StartSetBfree(arguments, output);
        std::vector<std::vector<float>> recordings;
        if (!WaitUntilPlaying(*organ, output) || !recorder->Connect(kSetBfreeMidiIn, "setBfree:out_left", *organ)) {
            ADD_FAILURE() << "setBfree did not come up: " << ReadBytes(output);
            return recordings;
        }
        for (const int note : notes) {
            recordings.push_back(recorder->Record(note, kSettleFrames, kRecordFrames));
            EXPECT_EQ(recordings.back().size(), kRecordFrames) << "note " << note << ": " << ReadBytes(output);
        }
        organ->Stop(SIGINT);
        return recordings;
    }

    static PrivateJackServer* server;
    static KeyRecorder* recorder;
    TempFolder folder;
};

PrivateJackServer* SetBfreeRun::server = nullptr;
KeyRecorder* SetBfreeRun::recorder = nullptr;

// The lines of setBfree's output that name a line of the file: every
// complaint does ("FILE:line N:...", "FILE:N:...:Not claimed by any
// module"), besides its "loading cfg: FILE".
std::vector<std::string> Complaints(const std::string& output, const std::string& fileName)
{
    std::vector<std::string> complaints;
    for (const std::string& line : Lines(output))
        if (line.find(fileName) != std::string::npos && line != "loading cfg: " + fileName)
            complaints.push_back(line);
    return complaints;
}

TEST_F(SetBfreeRun, AcceptsEveryLineOfTheExport)
{
    const std::string fileName = Export({"--set", "1961"});
    const std::string output = StartupOutput({"-c", fileName});
    ASSERT_NE(output.find("loading cfg: " + fileName), std::string::npos) << output;
    ASSERT_NE(output.find("All systems go"), std::string::npos) << output;
    EXPECT_EQ(Complaints(output, fileName), std::vector<std::string>{});

    // The same file with one line that setBfree refuses: seen as a complaint.
    WriteBytes(fileName, ReadBytes(fileName) + "osc.taper.k0.b1.t1=1.000000\n");
    const std::vector<std::string> complaints = Complaints(StartupOutput({"-c", fileName}), fileName);
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_NE(complaints[0].find("Key number must be 0--159"), std::string::npos) << complaints[0];
}

// setBfree reads 2,047 bytes of a line and takes the rest of a longer one
// as a line of its own. A working folder named with 2 KB of bytes that are
// no UTF-8, laid out so that a statement follows at byte 2,047 of the
// header's folder line, gives a file that setBfree loads as any other: it
// reads no other file and takes no line it would complain of. The taper
// line names key 0, which setBfree refuses aloud, so that it would show.
TEST_F(SetBfreeRun, NoFolderNameMakesAStatement)
{
    const struct {
        const char* name;
        std::string statement;
        size_t at;  // where the statement starts in the folder line
    } cases[] = {
        {"a line feed, then another file to read", "\nconfig.read=/some/other.cfg", 2046},
        {"a taper line", "osc.taper.k0.b3.t20=0.99", 2047},
    };
    const std::string base = std::filesystem::canonical(folder.Path()).string();
    // A name too long for the line of "Folder:" gets a comment line of its own.
    const std::string lead = "# " + base + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Folders of at most 200 bytes each, as a file system allows.
        std::string below;
        for (size_t inFolder = 0; lead.size() + below.size() < c.at; ++inFolder) {
            if (inFolder == 200 && lead.size() + below.size() + 1 < c.at) {
                below += '/';
                inFolder = 0;
            }
            below += '\x80';
        }
        const std::filesystem::path dir = base + "/" + below + c.statement;
        std::filesystem::create_directories(dir);
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(folder.Path() / name, dir / name);
        const std::string fileName = folder / "export.cfg";
        const ProcessResult exported = RunTaper({"export-setbfree", "--dir", dir.string(), "-o", fileName});
        ASSERT_EQ(exported.ExitCode, 0) << exported.Err;

        const std::string output = StartupOutput({"-c", fileName});
        EXPECT_NE(output.find("All systems go"), std::string::npos) << output;
        EXPECT_EQ(output.find("other.cfg"), std::string::npos) << output;
        EXPECT_EQ(Complaints(output, fileName), std::vector<std::string>{});
        std::filesystem::remove_all(base + "/" + below.substr(0, below.find('/')));
    }
}

// A key sounds its wires' tone wheels; each wheel's partial, measured
// against a run with every gain 1, has the exported gain (the sum of its
// wires' gains over their number where wires of a key share a wheel).
TEST_F(SetBfreeRun, AHeldKeySoundsEachWheelWithTheExportedGain)
{
    const std::string fileName = Export({"--set", "1955", "--manuals", "upper"});
    const std::string exported = ReadBytes(fileName);
    const std::regex entry(R"(osc\.taper\.k(\d+)\.b(\d+)\.t(\d+)=(.*))");
    std::string unity;
    std::map<int, double> gainSum;
    std::map<int, int> wires;
    for (const std::string& line : Lines(exported)) {
        std::smatch match;
        if (!std::regex_match(line, match, entry)) {
            unity += line + "\n";
            continue;
        }
        unity += "osc.taper.k" + match[1].str() + ".b" + match[2].str() + ".t" + match[3].str() + "=1.000000\n";
        if (match[1] == "24") {
            gainSum[std::stoi(match[3])] += std::stod(match[4]);
            wires[std::stoi(match[3])] += 1;
        }
    }
    ASSERT_GE(wires.size(), 6u) << "key 24's wheels";
    const std::string unityName = folder / "unity.cfg";
    WriteBytes(unityName, unity);

    // All drawbars but the 16', which the export leaves silent.
    const std::vector<std::vector<float>> withUnity = Record({"-U", "088888888", "-c", unityName}, {kUpperKey24Note});
    const std::vector<std::vector<float>> withExport = Record({"-U", "088888888", "-c", fileName}, {kUpperKey24Note});
    ASSERT_EQ(withUnity.size(), 1u);
    ASSERT_EQ(withExport.size(), 1u);
    ASSERT_EQ(withUnity[0].size(), kRecordFrames);
    ASSERT_EQ(withExport[0].size(), kRecordFrames);

    double loudest = 0;
    std::map<int, double> unityAmplitude;
    for (const auto& [wheel, count] : wires) {
        unityAmplitude[wheel] = MeasurePartial(withUnity[0], 0, kHalfSecondFrames, TgFrequency(wheel, Tuning::Gear))
                                    .Amplitude / count;
        loudest = std::max(loudest, unityAmplitude[wheel]);
    }
    for (const auto& [wheel, count] : wires) {
        SCOPED_TRACE("TG " + std::to_string(wheel));
        // setBfree's wheel of that number sounds at the TG's frequency.
        EXPECT_GT(unityAmplitude[wheel], loudest / 10);
        const double measured =
            MeasurePartial(withExport[0], 0, kHalfSecondFrames, TgFrequency(wheel, Tuning::Gear)).Amplitude / count;
        EXPECT_NEAR(Decibels(measured / unityAmplitude[wheel]), Decibels(gainSum[wheel] / count), 0.01);
    }
}

// Every key the export names loses setBfree's own wiring, so without a
// route the upper 16' (bus 0, which setBfree refuses) is silent there; key
// 0, which it refuses as well, keeps setBfree's own taper, 16' included.
TEST_F(SetBfreeRun, TheUpper16FootIsSilentOnTheExportedKeysAndKey0KeepsItsOwn)
{
    const std::string fileName = Export({"--manuals", "upper", "--upper-16", "none"});
    const std::vector<std::string> only16 = {"-U", "800000000"};
    const std::vector<std::vector<float>> own = Record(only16, {kUpperKey0Note, kUpperKey24Note});
    std::vector<std::string> arguments = only16;
    arguments.insert(arguments.end(), {"-c", fileName});
    const std::vector<std::vector<float>> exported = Record(arguments, {kUpperKey0Note, kUpperKey24Note});
    ASSERT_EQ(own.size(), 2u);
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_GT(Rms(own[1]), 0.01);
    EXPECT_LT(Rms(exported[1]), Rms(own[1]) / 1000);
    EXPECT_NEAR(Rms(exported[0]), Rms(own[0]), Rms(own[0]) / 100);
}

}  // namespace
}  // namespace zr7::testing

namespace zr7::testing {
namespace {

// The lower manual's keys 0 to 60 (MIDI notes 36 to 96 on channel 2), each
// held for a note and followed by a gap, as setBfree's MIDI messages.
std::vector<KeyRecorder::MidiEvent> LowerManualRun(size_t lead, size_t note, size_t gap)
{
    std::vector<KeyRecorder::MidiEvent> events;
    for (int key = 0; key < 61; ++key) {
        const size_t start = lead + static_cast<size_t>(key) * (note + gap);
        events.push_back({start, 0x91, static_cast<unsigned char>(36 + key)});
        events.push_back({start + note, 0x81, static_cast<unsigned char>(36 + key)});
    }
    return events;
}

// What a key click would add to the start and end of every note is left
// out too: the key contacts close and open at once.
const std::vector<std::string> kNoKeyClick = {"osc.attack.click.level=0", "osc.release.click.level=0"};

// setBfree's program 1 with the lower manual's drawbars set, in a file of
// the test's folder; its name.
std::string LowerDrawbarsProgram(const TempFolder& folder, const std::string& drawbars)
{
    const std::string program = folder / "lower.pgm";
    WriteBytes(program, "1 { name=\"measured\", drawbarslower=\"" + drawbars + "\" }\n");
    return program;
}

// The lower manual's run C2 to C7 on setBfree from an export, written to a
// sound file and measured by zr7-taper measure: every wire's gain comes
// back as exported within 0.3 dB (within 0.04 dB here), and the speed found
// is that of setBfree's tone wheels, measured on their own on a key held
// after the run. The Leslie, the reverb, the crosstalk and the key click
// are off, as is setBfree's vibrato by default.
TEST_F(SetBfreeRun, ALowerManualRunMeasuresAsExported)
{
    const std::string fileName = Export({"--set", "1955", "--manuals", "lower"});
    std::vector<std::string> arguments = {"-c", fileName, "-p", LowerDrawbarsProgram(folder, "888 8888 888"), "-l",
                                          "1"};
    arguments.insert(arguments.end(), kBareOrgan.begin(), kBareOrgan.end());
    arguments.insert(arguments.end(), kNoKeyClick.begin(), kNoKeyClick.end());
    const std::string output = folder / "setBfree.log";
    const std::unique_ptr<BackgroundProcess> organ = StartSetBfree(arguments, output);
    ASSERT_TRUE(WaitUntilPlaying(*organ, output) && recorder->Connect(kSetBfreeMidiIn, "setBfree:out_left", *organ))
        << ReadBytes(output);
    constexpr size_t kRate = PrivateJackServer::kSampleRate;
    constexpr size_t kLead = kRate / 5, kNote = kRate * 3 / 10, kGap = kRate / 20;
    std::vector<float> run = recorder->Play(LowerManualRun(kLead, kNote, kGap), kLead + 61 * (kNote + kGap) + kLead);
    // C4 (MIDI note 60 on the lower manual), whose 8' is TG 37.
    const std::vector<float> held = recorder->Record(60, kSettleFrames, kRecordFrames);
    organ->Stop(SIGINT);
    ASSERT_FALSE(run.empty());
    ASSERT_EQ(held.size(), kRecordFrames);

    // Written at a gain that keeps it below full scale: setBfree's output
    // goes beyond it with all drawbars out.
    float peak = 0;
    for (const float sample : run)
        peak = std::max(peak, std::abs(sample));
    ASSERT_GT(peak, 0.01f);
    for (float& sample : run)
        sample *= 0.5f / peak;
    SoundFileEncoder encoder(SoundFileFormat::Wav, kRate);
    encoder.Write(run.data(), static_cast<int>(run.size()));
    const std::string recording = folder / "lower.wav";
    WriteBytes(recording, encoder.Finish());

    // The exported gain of each lower wire: setBfree's key 64 + k, bus 9 + d.
    std::map<int, double> exported;
    const std::regex entry(R"(osc\.taper\.k(\d+)\.b(\d+)\.t(\d+)=(.*))");
    for (const std::string& line : Lines(ReadBytes(fileName))) {
        std::smatch match;
        if (std::regex_match(line, match, entry))
            exported[64 * (std::stoi(match[2]) - 9) + std::stoi(match[1]) - 64] = std::stod(match[4]);
    }
    const std::vector<std::string> measureArguments = {"measure", recording, "--dir", folder.Path().string(),
                                                       "--drawbars", "888888888"};
    std::vector<std::string> withWires = measureArguments;
    withWires.push_back("--wires");
    const ProcessResult wires = RunTaper(withWires);
    ASSERT_EQ(wires.ExitCode, 0) << wires.Err;
    const std::vector<std::string> rows = Lines(wires.Out);
    ASSERT_EQ(rows.size(), 1u + 61 * 9);
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        const std::vector<std::string> fields = SplitFields(rows[i]);
        // A sum of wires on one TG against the sum of their gains.
        double gain = 0;
        std::stringstream group(fields.at(7).empty() ? fields.at(0) : fields.at(7));
        for (std::string wire; std::getline(group, wire, '+');)
            gain += exported.at(std::stoi(wire));
        EXPECT_NEAR(Decibels(std::stod(fields.at(5)) / 255 / gain), 0, 0.3);
    }

    const ProcessResult keys = RunTaper(measureArguments);
    ASSERT_EQ(keys.ExitCode, 0) << keys.Err;
    const double speed = std::stod(SplitFields(Lines(keys.Out).at(1)).at(5));
    const double wheel = TgFrequency(37, Tuning::Gear);
    const double setBfreeSpeed = MeasurePartial(held, 0, kHalfSecondFrames, wheel).Frequency / wheel;
    EXPECT_NEAR(speed, setBfreeSpeed, 0.001 * setBfreeSpeed);
    EXPECT_NEAR(speed, 1, 0.001);
}

// setBfree's tone wheels sound sines: with one drawbar out, a key's second
// to fifth harmonics lie more than 60 dB below its TG (70 dB and more
// here), so its own waveform adds nothing that a measurement would see.
TEST_F(SetBfreeRun, ItsToneWheelsSoundSines)
{
    std::vector<std::string> arguments = {"-p", LowerDrawbarsProgram(folder, "00 8000 000"), "-l", "1"};
    arguments.insert(arguments.end(), kBareOrgan.begin(), kBareOrgan.end());
    arguments.insert(arguments.end(), kNoKeyClick.begin(), kNoKeyClick.end());
    const std::string output = folder / "setBfree.log";
    const std::unique_ptr<BackgroundProcess> organ = StartSetBfree(arguments, output);
    ASSERT_TRUE(WaitUntilPlaying(*organ, output) && recorder->Connect(kSetBfreeMidiIn, "setBfree:out_left", *organ))
        << ReadBytes(output);
    // C2, C4 and C6 of the lower manual, whose 8' is TG 13, 37 and 61.
    for (const int key : {0, 24, 48}) {
        SCOPED_TRACE("key " + std::to_string(key));
        const auto note = static_cast<unsigned char>(36 + key);
        const std::vector<float> sound =
            recorder->Play({{0, 0x91, note}, {kSettleFrames + kRecordFrames, 0x81, note}}, kSettleFrames + kRecordFrames);
        ASSERT_EQ(sound.size(), kSettleFrames + kRecordFrames);
        const double frequency = TgFrequency(key + 13, Tuning::Gear);
        const double fundamental = MeasurePartial(sound, kSettleFrames, kHalfSecondFrames, frequency).Amplitude;
        ASSERT_GT(fundamental, 0.001);
        for (int harmonic = 2; harmonic <= 5; ++harmonic)
            EXPECT_LT(Decibels(MeasurePartial(sound, kSettleFrames, kHalfSecondFrames, harmonic * frequency).Amplitude /
                               fundamental),
                      -60)
                << "harmonic " << harmonic;
    }
    organ->Stop(SIGINT);
}

}  // namespace
}  // namespace zr7::testing
