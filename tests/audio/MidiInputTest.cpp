#include <gtest/gtest.h>

#include <RtMidi.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>

#include "audio/AudioOutput.h"
#include "audio/JackTestClient.h"
#include "audio/KeyPartials.h"
#include "audio/LiveSoundOutput.h"
#include "audio/MidiInput.h"
#include "audio/MidiPrinting.h"
#include "audio/Recordings.h"
#include "sound/SampleTaper.h"
#include "audio/SoundServers.h"
#include "calc/TaperTableView.h"
#include "sound/ListenSession.h"
#include "sound/SoundTestSupport.h"
#include "sound/ToneGenerators.h"
#include "sound/VoiceTable.h"

namespace zr7::testing {
namespace {

using Kind = MidiCommand::Kind;
using Message = JackTestClient::Message;

constexpr int kC4 = 24;
constexpr int kE4 = 28;
constexpr int k8FootDrawbar = 2;

// Every command the input has for the window, taken as the window takes
// them when its descriptor says so.
std::vector<MidiCommand> TakeEvents(MidiInput& midi)
{
    std::vector<MidiCommand> events;
    MidiCommand batch[64];
    for (size_t taken; (taken = midi.TakeEvents(batch, 64)) > 0;)
        events.insert(events.end(), batch, batch + taken);
    return events;
}

// Opens the MIDI input on JACK and connects the keyboard's MIDI output to it.
void OpenAndConnect(MidiInput& midi, JackTestClient& keyboard)
{
    ASSERT_TRUE(keyboard.Active());
    midi.Open(MidiSystem::Jack);
    midi.WaitUntilSettled();
    const MidiInput::Status status = midi.TakeStatus();
    ASSERT_EQ(status.Now, MidiInput::State::Open) << status.Problem;
    ASSERT_EQ(status.PortName, "zr7-tapering-designer-midi:midi_in");
    ASSERT_NE(std::find(status.Sources.begin(), status.Sources.end(), keyboard.MidiOut()), status.Sources.end());
    midi.Connect(keyboard.MidiOut());
    // The server takes the connection into its graph at a cycle's start,
    // and the input lists it again then.
    ASSERT_TRUE(WaitFor([&] {
        midi.WaitUntilSettled();
        return midi.TakeStatus().Connected == std::vector<std::string>{keyboard.MidiOut()};
    }));
    keyboard.WaitCycles(4);
}

// The output as the window opens it for the session: its rate told to the
// live sound before the stream starts.
AudioOutput OutputOf(ListenSession& session)
{
    return AudioOutput(RenderLiveSound(session.Sound()), PrepareLiveSound(session.Sound()));
}

// A MIDI input on a JACK server of the test's own, and a keyboard: a JACK
// client of the test's with a MIDI output connected to the input's port.
class MidiOnJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jack.Ready()) << jack.Log();
        OpenAndConnect(midi, keyboard);
    }

    JackServer jack;
    JackTestClient keyboard{"zr7-keyboard", 2};
    DesignerState state;
    ListenSession session{state};
    HeldKeys& keys = session.Sound().RealtimeKeys();
    MidiInput midi{keys};
};

// A keyboard plays the sample taper: C4 and E4 held sound on both ports with
// the TG partials the core renders for them; the 8' drawbar pushed in by
// its controller takes its partials away once the window has followed it;
// the note offs leave silence.
TEST_F(MidiOnJack, PlaysTheTaperFromAKeyboard)
{
    LoadSampleTaper(state);
    session.Start();
    AudioOutput output = OutputOf(session);
    ASSERT_TRUE(output.Open(AudioOutputChoice::Jack)) << output.OpenProblem();
    ASSERT_TRUE(keyboard.Connect(kDesignerLeftPort, keyboard.AudioIn(0)));
    ASSERT_TRUE(keyboard.Connect(kDesignerRightPort, keyboard.AudioIn(1)));
    const std::vector<int> chord = {kC4, kE4};
    constexpr size_t kSettle = kDefaultSampleRate / 20;  // past the attack

    ASSERT_NE(keyboard.Send({{0x90, 60, 100}, {0x90, 64, 90}}), 0u);
    ASSERT_TRUE(WaitFor([&] { return keys.Held(kC4) && keys.Held(kE4); }));
    EXPECT_EQ(TakeEvents(midi), (std::vector<MidiCommand>{{Kind::KeyDown, kC4}, {Kind::KeyDown, kE4}}));
    std::vector<std::vector<float>> held = keyboard.Record(kSettle + 3 * kHalfSecondFrames);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], held[1]) << "both ports carry the one mono signal";
    held[0].erase(held[0].begin(), held[0].begin() + kSettle);
    const VoiceTable allOut = session.PlayedVoices();
    const std::map<int, double> played = Partials(held[0], allOut, chord);
    const std::map<int, double> rendered =
        Partials(CoreRender(state, session.GetRegistration(), chord, kSettle, 2 * kHalfSecondFrames), allOut, chord);
    ASSERT_EQ(played.size(), 6u) << "three drawbars out, two keys";
    for (const auto& [tg, amplitude] : played) {
        SCOPED_TRACE("TG " + std::to_string(tg));
        EXPECT_GT(amplitude, 1e-3);
        EXPECT_NEAR(Decibels(amplitude / rendered.at(tg)), 0, 0.5);
    }

    // The 8' drawbar pushed in: the window takes the command and sets it.
    ASSERT_NE(keyboard.Send({{0xB0, 72, 127}}), 0u);
    std::vector<MidiCommand> events;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<MidiCommand> taken = TakeEvents(midi);
        events.insert(events.end(), taken.begin(), taken.end());
        return !events.empty();
    }));
    ASSERT_EQ(events, std::vector<MidiCommand>{(MidiCommand{Kind::Drawbar, k8FootDrawbar, 0})});
    session.SetDrawbar(events[0].Index, events[0].Value);
    keyboard.WaitCycles(4);
    std::vector<std::vector<float>> pushedIn = keyboard.Record(3 * kHalfSecondFrames);
    ASSERT_EQ(pushedIn.size(), 2u);
    ExpectEightFootGone(pushedIn[0], played, allOut, state, session.PlayedSet(), chord);

    ASSERT_NE(keyboard.Send({{0x80, 60, 0}, {0x90, 64, 0}}), 0u);
    ASSERT_TRUE(WaitFor([&] { return keys.Bits() == 0; }));
    keyboard.WaitCycles(4);
    const std::vector<std::vector<float>> after = keyboard.Record(kDefaultSampleRate / 5);
    ASSERT_EQ(after.size(), 2u);
    const float loudest = std::abs(*std::max_element(after[0].begin(), after[0].end(),
                                                     [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LT(loudest, 1e-6f) << "silence after the note offs (below -120 dB)";
}

// The output paused while nothing sounded: a note from the keyboard wakes
// it by itself, without the window asking it to play.
TEST_F(MidiOnJack, AKeyboardWakesAPausedOutput)
{
    LoadSampleTaper(state);
    session.Start();
    AudioOutput output = OutputOf(session);
    output.SetWakingKeys(&keys);
    ASSERT_TRUE(output.Open(AudioOutputChoice::Jack)) << output.OpenProblem();
    ASSERT_TRUE(keyboard.Connect(kDesignerLeftPort, keyboard.AudioIn(0)));
    output.Pause();
    output.WaitUntilSettled();
    ASSERT_EQ(output.TakeStatus().Now, AudioOutput::State::Paused);
    const uint64_t paused = output.Blocks();
    keyboard.WaitCycles(8);
    EXPECT_EQ(output.Blocks(), paused);

    EXPECT_TRUE(keyboard.SendAndHear({{0x90, 60, 100}})) << "the note sounds while the window does nothing";
}

// A keyboard's client that ends while it holds notes never sends their
// note offs: the input releases them when the source goes away and says so.
TEST_F(MidiOnJack, ReleasesTheNotesOfASourceThatGoesAway)
{
    // jack_midiseq presses C4 and E4 a second after its start, once in 20 s,
    // and holds them for 18 s: its port is connected before.
    PrivateFolder folder("zr7-sequencer");
    ChildProcess sequencer(
        {"jack_midiseq", "zr7-sequencer", "960000", "48000", "60", "864000", "48000", "64", "864000"}, {},
        folder / "sequencer.log");
    ASSERT_TRUE(sequencer.Started());
    const std::string source = "zr7-sequencer:out";
    // JACK connects a port once its client is active, a moment after the
    // port appears.
    ASSERT_TRUE(WaitFor([&] {
        midi.Connect(source);
        midi.WaitUntilSettled();
        return midi.TakeStatus().Problem.empty();
    })) << ReadFile(folder / "sequencer.log");
    ASSERT_TRUE(WaitFor([&] { return keys.Held(kC4) && keys.Held(kE4); }));
    midi.TakeStatus();

    sequencer.Kill();
    ASSERT_TRUE(WaitFor([&] { return keys.Bits() == 0; }));
    midi.WaitUntilSettled();
    ASSERT_TRUE(WaitFor([&] {
        pollfd watched{midi.StatusFd(), POLLIN, 0};
        return ::poll(&watched, 1, 0) > 0;
    }));
    const MidiInput::Status status = midi.TakeStatus();
    EXPECT_EQ(status.LostSources, std::vector<std::string>{source});
    EXPECT_EQ(status.Connected, std::vector<std::string>{keyboard.MidiOut()});
}

// Sysex (one without its end among them), clock, active sensing, stray data
// bytes, running status, note offs without note ons and notes on velocity
// 0, all in one cycle between real notes: no key stays held, the notes
// outside the manual are counted, nothing else reaches the window.
TEST_F(MidiOnJack, ABurstOfMalformedMessagesLeavesNoKeyHeld)
{
    const std::vector<Message> burst = {
        {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
        {0xF0, 0x43, 0x10},  // a sysex without its end
        {0x90, 60, 100},
        {60, 100},  // stray data bytes
        {0xF8},
        {0x80, 61, 0},  // a note off without its note on
        {0xFE},
        {0x90, 61, 0},
        {0x90, 64, 100},
        {64, 0},  // running status
        {0x90, 62},
        {0x90, 62, 100, 0x80, 62, 0},
        {0xB0, 72, 0xC8},
        {0xE0, 0, 64},
        {0xC0, 3},
        {0x90, 30, 100},
        {0x9F, 100, 100},
        {0x80, 64, 0},
        {0xF0, 0x01},
        {0x90, 60, 0},
    };
    ASSERT_NE(keyboard.Send(burst), 0u);
    keyboard.WaitCycles(4);
    EXPECT_EQ(keys.Bits(), 0u);
    EXPECT_EQ(TakeEvents(midi), (std::vector<MidiCommand>{{Kind::KeyDown, kC4},
                                                           {Kind::KeyUp, 25},
                                                           {Kind::KeyUp, 25},
                                                           {Kind::KeyDown, kE4},
                                                           {Kind::NoteOutside, 30},
                                                           {Kind::NoteOutside, 100},
                                                           {Kind::KeyUp, kE4},
                                                           {Kind::KeyUp, kC4}}));
    EXPECT_EQ(midi.NotesOutside(), 2u);
    EXPECT_EQ(midi.Dropped(), 0u);
}

// A source taken away by the window releases its keys without being
// reported as gone; on one chosen channel the others are not heard.
TEST_F(MidiOnJack, DisconnectsASourceAndFiltersAChannel)
{
    midi.SetChannel(2);
    ASSERT_NE(keyboard.Send({{0x90, 60, 100}, {0x91, 64, 100}}), 0u);
    ASSERT_TRUE(WaitFor([&] { return keys.Held(kE4); }));
    EXPECT_FALSE(keys.Held(kC4));

    midi.Disconnect(keyboard.MidiOut());
    midi.WaitUntilSettled();
    ASSERT_TRUE(WaitFor([&] { return keys.Bits() == 0; }));
    midi.WaitUntilSettled();
    const MidiInput::Status status = midi.TakeStatus();
    EXPECT_EQ(status.Connected, std::vector<std::string>{});
    EXPECT_EQ(status.LostSources, std::vector<std::string>{});
}

// A server at 44.1 kHz: the sound is rendered at its rate, and a key's TG
// partials sit at their gear frequencies.
TEST(MidiInput, PlaysAtTheServersRate)
{
    JackServer jack(44100);
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    DesignerState state;
    LoadSampleTaper(state);
    ListenSession session(state);
    session.Start();
    MidiInput midi(session.Sound().RealtimeKeys());
    JackTestClient keyboard("zr7-keyboard", 1);
    OpenAndConnect(midi, keyboard);
    AudioOutput output = OutputOf(session);
    ASSERT_TRUE(output.Open(AudioOutputChoice::Jack)) << output.OpenProblem();
    EXPECT_EQ(output.TakeStatus().SampleRate, 44100u);
    ASSERT_TRUE(keyboard.Connect(kDesignerLeftPort, keyboard.AudioIn(0)));

    ASSERT_NE(keyboard.Send({{0x90, 60, 100}}), 0u);
    ASSERT_TRUE(WaitFor([&] { return session.Sound().RealtimeKeys().Held(kC4); }));
    constexpr size_t kSettle = 44100 / 20;
    constexpr size_t kHalfSecond = 44100 / 2;
    std::vector<std::vector<float>> held = keyboard.Record(kSettle + 3 * kHalfSecond);
    ASSERT_EQ(held.size(), 1u);
    const std::optional<size_t> start = GapFreeStretch(held[0], kSettle, held[0].size(), 2 * kHalfSecond);
    ASSERT_TRUE(start) << "no second without a gap";
    const KeyVoice& voice = session.PlayedVoices().Keys[kC4];
    ASSERT_EQ(voice.TgCount, 3);
    for (int i = 0; i < voice.TgCount; ++i) {
        const int tg = voice.Tgs[static_cast<size_t>(i)];
        SCOPED_TRACE("TG " + std::to_string(tg));
        const double gear = TgFrequency(tg, Tuning::Gear);
        const Partial partial = MeasurePartial(held[0], *start, kHalfSecond, gear, 44100);
        EXPECT_GT(partial.Amplitude, 1e-3);
        EXPECT_NEAR(partial.Frequency, gear, 0.05);
    }
}

// Without the MIDI system the input says so in one line and nothing else
// breaks.
TEST(MidiInput, SaysWhyThereIsNoMidiInput)
{
    struct Case {
        const char* Name;
        std::optional<MidiSystem> System;  // nothing: where available
        const char* Problem;
    };
    const Case cases[] = {
        {"no JACK server", MidiSystem::Jack, "No MIDI input: no JACK server runs that a client can join"},
        {"no ALSA sequencer", MidiSystem::AlsaSequencer, "No MIDI input: no ALSA sequencer (/dev/snd/seq is missing)"},
        {"neither", std::nullopt,
         "No MIDI input: no JACK server runs that a client can join; no ALSA sequencer (/dev/snd/seq is missing)"},
    };
    ScopedEnvironment none("JACK_DEFAULT_SERVER", "zr7-no-server");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        if (test.System != MidiSystem::Jack && std::filesystem::exists("/dev/snd/seq"))
            continue;
        HeldKeys keys;
        MidiInput midi(keys);
        if (test.System)
            midi.Open(*test.System);
        else
            midi.OpenWhereAvailable();
        midi.WaitUntilSettled();
        const MidiInput::Status status = midi.TakeStatus();
        EXPECT_EQ(status.Now, MidiInput::State::Closed);
        EXPECT_EQ(status.Problem, test.Problem);
        EXPECT_EQ(status.PortName, "");
    }
}

// The port on the ALSA sequencer, where the input opens without a JACK
// server, played by an RtMidi output of the test's own; the source's port
// removed while it holds a note releases it.
TEST(MidiInput, PlaysFromTheAlsaSequencer)
{
    if (!std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "no ALSA sequencer on this machine (/dev/snd/seq is missing: the kernel's snd-seq module is "
                        "not loaded, as in most containers); the JACK tests cover the same path";
    ScopedEnvironment none("JACK_DEFAULT_SERVER", "zr7-no-server");
    HeldKeys keys;
    MidiInput midi(keys);
    midi.OpenWhereAvailable();
    midi.WaitUntilSettled();
    MidiInput::Status status = midi.TakeStatus();
    ASSERT_EQ(status.Now, MidiInput::State::Open) << status.Problem;
    EXPECT_EQ(status.System, MidiSystem::AlsaSequencer);
    EXPECT_EQ(status.PortName, "zr7-tapering-designer:midi_in");

    auto sender = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "zr7-test-keyboard");
    sender->openVirtualPort("keys");
    midi.Refresh();
    midi.WaitUntilSettled();
    status = midi.TakeStatus();
    const auto source = std::find_if(status.Sources.begin(), status.Sources.end(), [](const std::string& name) {
        return name.rfind("zr7-test-keyboard:keys", 0) == 0;
    });
    ASSERT_NE(source, status.Sources.end());
    midi.Connect(*source);
    midi.WaitUntilSettled();
    EXPECT_EQ(midi.TakeStatus().Connected, std::vector<std::string>{*source});

    const unsigned char noteOn[] = {0x90, 60, 100};
    sender->sendMessage(noteOn, sizeof noteOn);
    ASSERT_TRUE(WaitFor([&] { return keys.Held(kC4); }));
    const std::string name = *source;
    sender.reset();
    ASSERT_TRUE(WaitFor([&] { return keys.Bits() == 0; }));
    midi.WaitUntilSettled();
    EXPECT_EQ(midi.TakeStatus().LostSources, std::vector<std::string>{name});
}

}  // namespace
}  // namespace zr7::testing
