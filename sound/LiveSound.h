#pragma once

#include <atomic>
#include <cstdint>

#include "sound/HeldKeys.h"
#include "sound/Limiter.h"
#include "sound/ToneSynthesizer.h"
#include "sound/VoiceTableExchange.h"

namespace zr7 {

// The synthesizer as a window plays it live through an audio callback. The
// window's thread holds keys, sets the volume, starts and stops a run and
// publishes a new voice table whenever the levels change; a realtime source
// such as a MIDI input holds keys of its own from its own thread; the audio
// thread renders blocks. The audio thread never waits: at the start of each
// block it takes the newest voice table, the keys held by either source at
// that moment and a run asked for since. The output goes through a limiter,
// so that no sample reaches full scale, however many keys sound.
class LiveSound {
public:
    // The gain of the output at volume 1, the window's default: ten keys
    // with all nine drawbars at level 255, their sines peaking together,
    // just reach the limiter's threshold, so that the limiter never acts on
    // such a chord (the sample folder's ten loudest keys at 888888888 stay
    // 3.6 dB below it even so).
    static constexpr double kGain = Limiter::kThreshold / (10.0 * kManualDrawbarCount);

    // Window's thread: build the next voice table here, then publish it.
    VoiceTable& VoicesToWrite() { return exchange_.ToWrite(); }
    void PublishVoices() { exchange_.Publish(); }

    // Window's thread. A key pressed and released again between two blocks
    // is not heard.
    void SetKeyHeld(int key, bool held) { windowKeys_.Hold(key, held); }
    void ReleaseAllKeys() { windowKeys_.ReleaseAll(); }

    // The keys of a realtime source, a MIDI input: its callback holds and
    // lets go of them, or lets go of all (All off), from its own thread,
    // without a lock or an allocation, and the next block sounds them
    // beside the window's. A key sounds while either source holds it. Any
    // thread can read what the source holds, the window to show it.
    HeldKeys& RealtimeKeys() { return realtimeKeys_; }
    const HeldKeys& RealtimeKeys() const { return realtimeKeys_; }

    // Window's thread: a gain on top of kGain.
    void SetVolume(float volume) { volume_.store(volume, std::memory_order_relaxed); }

    // Any thread: how many blocks the limiter has had to bring the gain down
    // in, since the start; it only ever grows. A window polls it for a clip
    // light: the level heard is then not the taper's.
    uint64_t LimiterActions() const { return limiterActions_.load(std::memory_order_relaxed); }

    // Any thread, cheaply: whether the last block rendered ended in silence,
    // with no key held by either source, none fading out, no run and the
    // limiter's gain back at 1, and the frames rendered since, from the
    // start of the first silent block on (0 while anything sounds, and
    // before the first block). A window stops its polling and pauses the
    // output once this has lasted a few seconds.
    bool Silent() const { return SilentFrames() > 0; }
    int64_t SilentFrames() const { return silentFrames_.load(std::memory_order_relaxed); }

    // Any thread, at any time: the rate of the output, kMinSampleRate to
    // kMaxSampleRate, taken at the next block. False, and nothing changed,
    // for any other rate. Before the first call the sound is rendered at
    // kDefaultSampleRate.
    bool SetSampleRate(int rate);
    // The rate set last.
    int SampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }

    // Window's thread: a chromatic run over all keys, lowest first, each
    // held for the note and then released for the gap, from the next block
    // on; a run already going starts again. StopRun ends it at the next
    // block. The run's keys sound beside the keys held.
    void StartRun(double noteSeconds, double gapSeconds);
    void StopRun();
    // Window's thread: whether the run asked for last is still going, and
    // the key it holds now (-1 between two keys and when none is going).
    bool RunPlaying() const;
    int RunKey() const { return runKey_.load(std::memory_order_relaxed); }

    // Audio thread: the next block, mono. Allocates nothing, takes no lock.
    void Render(float* out, int frames);

private:
    struct Run {
        int64_t Position = 0;  // frames since the run's start
        double NoteSeconds = 0;
        double GapSeconds = 0;
        int64_t NoteFrames = 0;  // at the rate played
        int64_t GapFrames = 0;
        bool Playing = false;
    };

    void TakeSampleRate();
    void TakeRunCommand();
    void SetRunFrames();
    void TakeKeys(uint64_t held);
    void TellSilence(int frames);
    int RunKeyAt(int64_t position) const;
    int64_t FramesToNextRunStep() const;
    void AdvanceRun(int frames);

    VoiceTableExchange exchange_;
    HeldKeys windowKeys_;
    HeldKeys realtimeKeys_;
    std::atomic<float> volume_{1};

    std::atomic<int> sampleRate_{kDefaultSampleRate};

    // The last run command: a count of commands shifted left by one, with
    // the lowest bit set for a start, and the note and gap of a start. The
    // command is written last and read first, so that its lengths are seen
    // with it.
    std::atomic<double> runNoteSeconds_{0};
    std::atomic<double> runGapSeconds_{0};
    std::atomic<uint32_t> runCommand_{0};
    // The audio thread's answers: the last command it has finished (a run
    // that ended or was stopped), and the key the run holds.
    std::atomic<uint32_t> runFinished_{0};
    std::atomic<int> runKey_{-1};
    uint32_t runCommandIssued_ = 0;  // the window's own count

    std::atomic<uint64_t> limiterActions_{0};
    std::atomic<int64_t> silentFrames_{0};

    // The audio thread's own.
    ToneSynthesizer synthesizer_;
    Limiter limiter_;
    const VoiceTable* playing_ = nullptr;
    uint64_t keysPlayed_ = 0;
    float volumePlayed_ = 1;
    uint32_t runCommandTaken_ = 0;
    Run run_;
};

}  // namespace zr7
