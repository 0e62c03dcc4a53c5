// The exported configuration in the real setBfree, run headless on a JACK
// server of the test's own: setBfree accepts every line of it, and a held
// key sounds with the exported gains.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <iterator>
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
#include "audio/JackTestServerName.h"
#include "cli/PrivateJackServer.h"
#include "cli/RunProcess.h"
#include "files/CommaText.h"
#include "files/FilesTestSupport.h"
#include "files/SetBfreeEntries.h"
#include "sound/Loudness.h"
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

// A key held for a level: after the key contacts' click, 0.1 s after the
// key went down, 0.4 s, in which partials 33 Hz apart do not reach each
// other's measurement.
constexpr size_t kLevelSettleFrames = PrivateJackServer::kSampleRate / 10;
constexpr size_t kLevelFrames = PrivateJackServer::kSampleRate * 4 / 10;

// The taper lines of an export: by setBfree key, the gain of each wheel,
// the gains of a key's wires on one wheel summed.
std::map<int, std::map<int, double>> KeyWheels(const std::string& exported)
{
    const std::regex entry(R"(osc\.taper\.k(\d+)\.b(\d+)\.t(\d+)=(.*))");
    std::map<int, std::map<int, double>> keys;
    for (const std::string& line : Lines(exported)) {
        std::smatch match;
        if (std::regex_match(line, match, entry))
            keys[std::stoi(match[1])][std::stoi(match[3])] += std::stod(match[4]);
    }
    return keys;
}

// A partial of a recording of a tone wheel: measured at the TG's gear
// frequency, then again at the frequency found, setBfree's own, which lies
// within a fraction of a cent of it.
Partial WheelPartial(const std::vector<float>& recording, int wheel)
{
    const size_t n = recording.size() / 2;
    const Partial first = MeasurePartial(recording, 0, n, TgFrequency(wheel, Tuning::Gear));
    return MeasurePartial(recording, 0, n, first.Frequency);
}

double WheelDecibels(const std::vector<float>& recording, int wheel)
{
    return Decibels(WheelPartial(recording, wheel).Amplitude);
}

// The A-weighted level of a recorded key from its wheels' partials, as
// loudness works it out from the amplitudes.
double AWeightedLevel(const std::vector<float>& recording, const std::map<int, double>& wheels)
{
    double power = 0;
    for (const auto& [wheel, gain] : wheels) {
        const Partial partial = WheelPartial(recording, wheel);
        const double weighted = partial.Amplitude * AWeightingGain(partial.Frequency);
        power += weighted * weighted / 2;
    }
    return 10 * std::log10(power);
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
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
    // and no connection of its own; output goes to `output`. It is waited
    // for up to fifteen seconds until it says "All systems go", which it
    // prints once it plays: Playing is false when it ended or did not get
    // there. Until then the test holds the name of setBfree's JACK client,
    // which setBfree fixes, so that no other test's setBfree connects at
    // the same time.
    struct Organ {
        std::unique_ptr<BackgroundProcess> Process;
        bool Playing = false;
    };
    Organ StartSetBfree(std::vector<std::string> arguments, const std::string& output)
    {
        // A setBfree that has just ended may still be known to the server
        // for a moment; the new one is to be the only one of that name.
        EXPECT_TRUE(recorder->PortGone(kSetBfreeMidiIn)) << "an earlier setBfree stays on the server";
        arguments.insert(arguments.end(), {"jack.connect=", "midi.driver=jack"});
        const JackClientNameLock clientName("setBfree");
        Organ organ{std::make_unique<BackgroundProcess>(PrivateJackServer::SystemProgram("setBfree"), arguments,
                                                        server->ClientSettings(), output)};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (ReadBytes(output).find("All systems go") == std::string::npos) {
            if (!organ.Process->Running() || std::chrono::steady_clock::now() > deadline)
                return organ;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        organ.Playing = true;
        return organ;
    }

    // Everything setBfree prints while it starts with the arguments, up to
    // its "All systems go"; it is then stopped the way it asks for (SIGINT),
    // so that it writes out what it holds.
    std::string StartupOutput(const std::vector<std::string>& arguments)
    {
        const std::string output = folder / "setBfree.log";
        Organ organ = StartSetBfree(arguments, output);
        organ.Process->Stop(SIGINT);
        return ReadBytes(output);
    }

    // A step of a run: a controller of a channel to set, or a key to hold
    // on a channel and record.
    struct Step {
        int Channel = 1;
        int Note = -1;
        int Controller = -1;
        int Value = 0;
    };
    static Step Key(int note, int channel = 1) { return {channel, note}; }
    static Step Control(int channel, int controller, int value) { return {channel, -1, controller, value}; }
    // The controllers 70 to 78 of a channel set to a registration, in
    // setBfree's reversed scale: position p is the value 127 - 127 * p / 8,
    // rounded down.
    static std::vector<Step> Drawbars(int channel, const std::string& registration)
    {
        std::vector<Step> steps;
        for (size_t drawbar = 0; drawbar < registration.size(); ++drawbar)
            steps.push_back(Control(channel, 70 + static_cast<int>(drawbar),
                                    127 - (127 * (registration[drawbar] - '0') + 7) / 8));
        return steps;
    }

    // The steps in one run of setBfree with the arguments, with the bare
    // organ: a recording of `frames` frames of each key, from `settle`
    // frames after it went down.
    std::vector<std::vector<float>> Play(std::vector<std::string> arguments, const std::vector<Step>& steps,
                                         size_t settle = kSettleFrames, size_t frames = kRecordFrames)
    {
        arguments.insert(arguments.end(), kBareOrgan.begin(), kBareOrgan.end());
        const std::string output = folder / "setBfree.log";
        Organ organ = StartSetBfree(arguments, output);
        std::vector<std::vector<float>> recordings;
        if (!organ.Playing || !recorder->Connect(kSetBfreeMidiIn, "setBfree:out_left", *organ.Process)) {
            ADD_FAILURE() << "setBfree did not come up: " << ReadBytes(output);
            return recordings;
        }
        for (const Step& step : steps) {
            if (step.Note < 0) {
                EXPECT_TRUE(recorder->Control(step.Channel, step.Controller, step.Value)) << ReadBytes(output);
                continue;
            }
            recordings.push_back(recorder->Record(step.Note, settle, frames, step.Channel));
            EXPECT_EQ(recordings.back().size(), frames) << "note " << step.Note << ": " << ReadBytes(output);
        }
        organ.Process->Stop(SIGINT);
        return recordings;
    }
    std::vector<std::vector<float>> Record(std::vector<std::string> arguments, const std::vector<int>& notes)
    {
        std::vector<Step> steps;
        for (const int note : notes)
            steps.push_back(Key(note));
        return Play(std::move(arguments), steps);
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

// A key sounds its wires' tone wheels, the upper 16' on bus 19 once CC 70
// has pulled it out; each wheel's partial, measured against a run with
// every gain 1, has the exported gain (the sum of its wires' gains over
// their number where wires of a key share a wheel).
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
    ASSERT_EQ(wires.size(), 9u) << "key 24's wheels";
    const std::string unityName = folder / "unity.cfg";
    WriteBytes(unityName, unity);

    // All drawbars out, the 16' on bus 19 through its controller.
    const std::vector<Step> steps = {Control(1, 70, 0), Key(kUpperKey24Note)};
    const std::vector<std::vector<float>> withUnity = Play({"-U", "888888888", "-c", unityName}, steps);
    const std::vector<std::vector<float>> withExport = Play({"-U", "888888888", "-c", fileName}, steps);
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

// By default the upper 16' is on bus 19, whose drawbar starts in and then
// follows the upper 16' drawbar's controller: CC 70 at 0 and CC 71 to 78 as
// 880000000 (setBfree's scale is reversed) play the 16' and the 5 1/3' in
// the exported ratio, and CC 70 at 56, position 4, halves the 16'.
TEST_F(SetBfreeRun, TheDefaultExportPlaysTheUpper16OnChannel1ThroughItsController)
{
    const std::string fileName = Export({});
    const std::map<int, std::map<int, double>> keys = KeyWheels(ReadBytes(fileName));
    const std::map<int, double>& key24 = keys.at(24);
    ASSERT_EQ(key24.size(), 9u);
    // The wheels of key 24's 16' and 5 1/3', on buses 19 and 1.
    const std::map<int, std::map<int, int>> byBus = [&] {
        std::map<int, std::map<int, int>> buses;
        const std::regex entry(R"(osc\.taper\.k24\.b(\d+)\.t(\d+)=.*)");
        for (const std::string& line : Lines(ReadBytes(fileName))) {
            std::smatch match;
            if (std::regex_match(line, match, entry))
                buses[std::stoi(match[1])][std::stoi(match[2])] = 1;
        }
        return buses;
    }();
    ASSERT_EQ(byBus.count(0), 0u);
    const int wheel16 = byBus.at(19).begin()->first;
    const int wheel513 = byBus.at(1).begin()->first;

    std::vector<Step> steps = Drawbars(1, "880000000");
    steps.erase(steps.begin());  // CC 70 not sent yet
    steps.push_back(Key(kUpperKey24Note));
    steps.push_back(Control(1, 70, 0));
    steps.push_back(Key(kUpperKey24Note));
    steps.push_back(Control(1, 70, 56));
    steps.push_back(Key(kUpperKey24Note));
    const std::vector<std::vector<float>> keysHeld = Play({"-c", fileName}, steps);
    ASSERT_EQ(keysHeld.size(), 3u);
    EXPECT_LT(WheelDecibels(keysHeld[0], wheel16), WheelDecibels(keysHeld[0], wheel513) - 60) << "starts in";
    EXPECT_NEAR(WheelDecibels(keysHeld[1], wheel16) - WheelDecibels(keysHeld[1], wheel513),
                Decibels(key24.at(wheel16) / key24.at(wheel513)), 0.1);
    EXPECT_NEAR(WheelDecibels(keysHeld[2], wheel16) - WheelDecibels(keysHeld[1], wheel16), Decibels(0.5), 0.1);
    EXPECT_NEAR(WheelDecibels(keysHeld[2], wheel513), WheelDecibels(keysHeld[1], wheel513), 0.01);
}

// With the channels swapped, channel 1 plays the lower manual, whose C2
// setBfree takes whole: at 888888888 every wheel of the key sounds at its
// exported gain, all by one factor, the organ's output level.
TEST_F(SetBfreeRun, TheChannelSwapPlaysC2OnChannel1WithTheExportedGains)
{
    const std::string fileName = Export({"--upper-16", "channel-swap"});
    const std::map<int, double> c2 = KeyWheels(ReadBytes(fileName)).at(64);
    ASSERT_GE(c2.size(), 8u) << "C2's wheels, the 16' and the 8' sharing one";
    std::vector<Step> steps = Drawbars(1, "888888888");
    steps.push_back(Key(kUpperKey0Note, 1));
    const std::vector<std::vector<float>> held = Play({"-c", fileName}, steps);
    ASSERT_EQ(held.size(), 1u);
    std::vector<double> factors;
    for (const auto& [wheel, gain] : c2)
        factors.push_back(WheelDecibels(held[0], wheel) - Decibels(gain));
    const double mean = Mean(factors);
    for (size_t i = 0; i < factors.size(); ++i)
        EXPECT_NEAR(factors[i], mean, 0.05) << "wheel " << std::next(c2.begin(), static_cast<long>(i))->first;
}

// setBfree's own pedal: key 12 sounds its 16' and 8' (wheels 13 and 25) at
// setBfree's start-up registration. The default export writes setBfree's
// own wiring of the pedal keys without bus 19, so they sound the same and
// the upper 16' controller does not sound their 5 1/3' (wheel 32); with
// --pedal the 16' has the exported gain and the 8' is silenced.
TEST_F(SetBfreeRun, ThePedalKeepsSetBfreesOwn8FootUnlessItIsWritten)
{
    constexpr int kPedalNote = 36;  // pedal key 12 on channel 3
    const std::vector<std::vector<float>> own = Play({}, {Key(kPedalNote, 3)});
    const std::string defaultFile = Export({});
    const std::vector<std::vector<float>> kept =
        Play({"-c", defaultFile}, {Key(kPedalNote, 3), Control(1, 70, 0), Key(kPedalNote, 3)});
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(kept.size(), 2u);
    const double own16 = WheelDecibels(own[0], 13);
    const double own8 = WheelDecibels(own[0], 25);
    EXPECT_GT(own8, -40) << "setBfree's pedal 8' sounds";
    EXPECT_NEAR(WheelDecibels(kept[0], 13), own16, 0.01);
    EXPECT_NEAR(WheelDecibels(kept[0], 25), own8, 0.01);
    EXPECT_LT(WheelDecibels(kept[1], 32), own8 - 60) << "the upper 16' controller sounds no pedal 5 1/3'";

    const std::string pedalFile = folder / "pedal.cfg";
    const ProcessResult exported = RunTaper(
        {"export-setbfree", "--dir", folder.Path().string(), "--pedal", "--level", "taper", "-o", pedalFile});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    const std::map<int, double> key12 = KeyWheels(ReadBytes(pedalFile)).at(140);
    ASSERT_EQ(key12.size(), 1u);
    ASSERT_EQ(key12.begin()->first, 13) << "the sample pedal's wire is setBfree's own wheel";
    const std::vector<std::vector<float>> written = Play({"-c", pedalFile}, {Key(kPedalNote, 3)});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NEAR(WheelDecibels(written[0], 13) - own16, Decibels(key12.begin()->second), 0.05);
    EXPECT_LT(WheelDecibels(written[0], 25), own8 - 60) << "setBfree's pedal 8' is silenced";
}

// --level setbfree: the lower manual exported, the upper left to setBfree's
// own taper, both at 888888888 in one run of setBfree: the means over the
// 61 keys of their A-weighted levels agree. The difference is printed, so
// that kSetBfreeOwnLevelDecibels can be measured again.
TEST_F(SetBfreeRun, AtSetBfreesLevelTheExportPlaysAsLoudAsSetBfreesOwnTaper)
{
    const std::string fileName = Export({"--manuals", "lower"});
    const std::map<int, std::map<int, double>> keys = KeyWheels(ReadBytes(fileName));
    std::vector<Step> steps = Drawbars(1, "888888888");
    const std::vector<Step> lower = Drawbars(2, "888888888");
    steps.insert(steps.end(), lower.begin(), lower.end());
    for (int key = 0; key < kKeysPerDrawbar; ++key) {
        steps.push_back(Key(kUpperKey0Note + key, 1));
        steps.push_back(Key(kUpperKey0Note + key, 2));
    }
    const std::vector<std::vector<float>> held = Play({"-c", fileName}, steps, kLevelSettleFrames, kLevelFrames);
    ASSERT_EQ(held.size(), 2u * kKeysPerDrawbar);
    std::vector<double> own;
    std::vector<double> exported;
    for (int key = 0; key < kKeysPerDrawbar; ++key) {
        // setBfree's own wiring names the same wheels as the sample's.
        const std::map<int, double>& wheels = keys.at(kSetBfreeLowerFirstKey + key);
        own.push_back(AWeightedLevel(held[static_cast<size_t>(2 * key)], wheels));
        exported.push_back(AWeightedLevel(held[static_cast<size_t>(2 * key + 1)], wheels));
    }
    const double difference = Mean(exported) - Mean(own);
    RecordProperty("exported_minus_own_db", std::to_string(difference));
    std::cout << "mean A-weighted level at 888888888: export " << Mean(exported) << " dB, setBfree's own "
              << Mean(own) << " dB\n";
    EXPECT_NEAR(difference, 0, 0.5);
}

// setBfree's drawbars are linear in amplitude: with --drawbar-law linear,
// loudness predicts setBfree's bare organ key by key, apart from the
// organ's output level, at a registration with middle positions.
TEST_F(SetBfreeRun, UnderTheLinearLawLoudnessAgreesWithSetBfreeKeyByKey)
{
    const char* registration = "864200000";
    const std::string fileName = Export({"--manuals", "lower", "--level", "taper"});
    const std::map<int, std::map<int, double>> keys = KeyWheels(ReadBytes(fileName));
    std::vector<Step> steps = Drawbars(2, registration);
    for (int key = 0; key < kKeysPerDrawbar; ++key)
        steps.push_back(Key(kUpperKey0Note + key, 2));
    const std::vector<std::vector<float>> held = Play({"-c", fileName}, steps, kLevelSettleFrames, kLevelFrames);
    ASSERT_EQ(held.size(), static_cast<size_t>(kKeysPerDrawbar));

    const ProcessResult loudness = RunTaper({"loudness", "--dir", folder.Path().string(), "--drawbars", registration,
                                             "--drawbar-law", "linear", "--decimal-point", "."});
    ASSERT_EQ(loudness.ExitCode, 0) << loudness.Err;
    const std::vector<std::string> lines = Lines(loudness.Out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kKeysPerDrawbar) + 1);
    std::vector<double> differences;
    for (int key = 0; key < kKeysPerDrawbar; ++key) {
        const std::string& line = lines[static_cast<size_t>(key) + 1];
        const double predicted = std::stod(line.substr(line.rfind(',') + 1));
        differences.push_back(AWeightedLevel(held[static_cast<size_t>(key)], keys.at(kSetBfreeLowerFirstKey + key)) -
                              predicted);
    }
    const double level = Mean(differences);
    double worst = 0;
    for (const double difference : differences)
        worst = std::max(worst, std::abs(difference - level));
    std::cout << "setBfree's level less loudness's: " << level << " dB, " << worst << " dB at most apart\n";
    for (int key = 0; key < kKeysPerDrawbar; ++key)
        EXPECT_NEAR(differences[static_cast<size_t>(key)], level, 0.05) << "key " << key;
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
    const std::string fileName = Export({"--set", "1955", "--manuals", "lower", "--level", "taper"});
    std::vector<std::string> arguments = {"-c", fileName, "-p", LowerDrawbarsProgram(folder, "888 8888 888"), "-l",
                                          "1"};
    arguments.insert(arguments.end(), kBareOrgan.begin(), kBareOrgan.end());
    arguments.insert(arguments.end(), kNoKeyClick.begin(), kNoKeyClick.end());
    const std::string output = folder / "setBfree.log";
    const Organ started = StartSetBfree(arguments, output);
    BackgroundProcess* organ = started.Process.get();
    ASSERT_TRUE(started.Playing && recorder->Connect(kSetBfreeMidiIn, "setBfree:out_left", *organ))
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
    const Organ started = StartSetBfree(arguments, output);
    BackgroundProcess* organ = started.Process.get();
    ASSERT_TRUE(started.Playing && recorder->Connect(kSetBfreeMidiIn, "setBfree:out_left", *organ))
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
