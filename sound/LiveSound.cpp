/*
 * Plays held keys and a chromatic run as blocks of audio, steered by other threads through atomics
 * and the voice exchange. Render takes the rate, the voices, the run command and the keys first,
 * then synthesizes the block in pieces, scales and limits it, and last counts its silence. The
 * audio thread answers a finished run by storing its command number in runFinished_, so that the
 * window can tell the run it asked for from an older one.
 */
#include "sound/LiveSound.h"

#include <algorithm>
#include <cmath>

namespace zr7 {

namespace {

constexpr uint32_t kStartBit = 1;

}  // namespace

static_assert(std::atomic<double>::is_always_lock_free);
static_assert(std::atomic<int64_t>::is_always_lock_free);

bool LiveSound::SetSampleRate(int rate)
{
    if (!IsSampleRate(rate))
        return false;
    sampleRate_.store(rate, std::memory_order_relaxed);
    return true;
}

void LiveSound::StartRun(double noteSeconds, double gapSeconds)
{
    runNoteSeconds_.store(noteSeconds, std::memory_order_relaxed);
    runGapSeconds_.store(gapSeconds, std::memory_order_relaxed);
    // Each command gets a new number, so that a start after a start is seen as new: from 0, a
    // start issues 3, a stop then 4 and the next start 7.
    runCommandIssued_ = ((runCommandIssued_ >> 1) + 1) << 1 | kStartBit;
    runCommand_.store(runCommandIssued_, std::memory_order_release);
}

void LiveSound::StopRun()
{
    runCommandIssued_ = ((runCommandIssued_ >> 1) + 1) << 1;
    runCommand_.store(runCommandIssued_, std::memory_order_release);
}

bool LiveSound::RunPlaying() const
{
    // True as soon as StartRun returns, even before the audio thread has taken the command.
    return (runCommandIssued_ & kStartBit) != 0 &&
           runFinished_.load(std::memory_order_acquire) != runCommandIssued_;
}

void LiveSound::Render(float* out, int frames)
{
    // The rate comes first, because a run started in this block gets its lengths in frames from
    // the synthesizer's rate.
    TakeSampleRate();
    const VoiceTable* newest = exchange_.TakeNewest();
    if (newest != playing_) {
        synthesizer_.SetVoices(newest);
        playing_ = newest;
    }
    TakeRunCommand();
    const uint64_t held = windowKeys_.Bits() | realtimeKeys_.Bits();

    // The block in pieces that end where the run moves to its next key or
    // gap, so that the run keeps time to the frame.
    float* piece = out;
    for (int left = frames; left > 0;) {
        const int runKey = run_.Playing ? RunKeyAt(run_.Position) : -1;
        TakeKeys(held | (runKey >= 0 ? HeldKeys::Bit(runKey) : 0));
        const int count = run_.Playing ? static_cast<int>(std::min<int64_t>(left, FramesToNextRunStep())) : left;
        synthesizer_.Render(piece, count);
        AdvanceRun(count);
        piece += count;
        left -= count;
    }
    runKey_.store(run_.Playing ? RunKeyAt(run_.Position) : -1, std::memory_order_relaxed);

    // The volume moves in a straight line over the block, so that a change
    // does not click.
    const float volume = volume_.load(std::memory_order_relaxed);
    const float step = (volume - volumePlayed_) / static_cast<float>(frames > 0 ? frames : 1);
    for (int i = 0; i < frames; ++i)
        out[i] *= static_cast<float>(kGain) * (volumePlayed_ + step * static_cast<float>(i + 1));
    volumePlayed_ = volume;
    // Limited after the volume, so that the limiter judges the level that goes out.
    if (limiter_.Process(out, frames))
        limiterActions_.fetch_add(1, std::memory_order_relaxed);
    TellSilence(frames);
}

void LiveSound::TellSilence(int frames)
{
    const bool silent = synthesizer_.IsSilent() && !run_.Playing && limiter_.Settled();
    const int64_t before = silentFrames_.load(std::memory_order_relaxed);
    silentFrames_.store(silent ? before + frames : 0, std::memory_order_relaxed);
}

// A new rate: the run goes on from as far through it, in time.
void LiveSound::TakeSampleRate()
{
    const int rate = sampleRate_.load(std::memory_order_relaxed);
    const int oldRate = synthesizer_.SampleRate();
    if (rate == oldRate)
        return;
    synthesizer_.SetSampleRate(rate);
    limiter_.SetSampleRate(rate);
    if (run_.Playing) {
        run_.Position = static_cast<int64_t>(std::llround(static_cast<double>(run_.Position) * rate / oldRate));
        SetRunFrames();
        // Advancing by 0 ends a run whose rounded position has reached the end, before RunKeyAt
        // could give a key past the last.
        AdvanceRun(0);
    }
}

// The note and the gap in frames at the rate played: at least one frame of
// note, so that every key sounds.
void LiveSound::SetRunFrames()
{
    const int rate = synthesizer_.SampleRate();
    run_.NoteFrames = std::max<int64_t>(FramesOfSeconds(run_.NoteSeconds, rate), 1);
    run_.GapFrames = std::max<int64_t>(FramesOfSeconds(run_.GapSeconds, rate), 0);
}

void LiveSound::TakeRunCommand()
{
    const uint32_t command = runCommand_.load(std::memory_order_acquire);
    if (command == runCommandTaken_)
        return;
    runCommandTaken_ = command;
    if ((command & kStartBit) == 0) {
        run_.Playing = false;
        runFinished_.store(command, std::memory_order_release);
        return;
    }
    run_.Position = 0;
    run_.NoteSeconds = runNoteSeconds_.load(std::memory_order_relaxed);
    run_.GapSeconds = runGapSeconds_.load(std::memory_order_relaxed);
    SetRunFrames();
    run_.Playing = true;
}

void LiveSound::TakeKeys(uint64_t held)
{
    // Only keys that differ are touched, so a key held on is not struck again. With keys 0 and 1
    // played and 1 and 2 now held, key 0 is released and key 2 pressed.
    const uint64_t changed = held ^ keysPlayed_;
    if (changed == 0)
        return;
    for (int key = 0; key < kKeyCount; ++key) {
        if ((changed & HeldKeys::Bit(key)) == 0)
            continue;
        if ((held & HeldKeys::Bit(key)) != 0)
            synthesizer_.Press(key);
        else
            synthesizer_.Release(key);
    }
    keysPlayed_ = held;
}

// The run's key at a frame of the run: -1 in a gap.
int LiveSound::RunKeyAt(int64_t position) const
{
    const int64_t period = run_.NoteFrames + run_.GapFrames;
    // With a note of 400 frames and a gap of 100, position 1250 lies 250 into its period and gives
    // key 2, while 1450 lies in the gap after it.
    return position % period < run_.NoteFrames ? static_cast<int>(position / period) : -1;
}

int64_t LiveSound::FramesToNextRunStep() const
{
    const int64_t offset = run_.Position % (run_.NoteFrames + run_.GapFrames);
    // At least 1, since the offset stays below the end it is taken from, so Render's loop moves on
    // with each piece.
    return offset < run_.NoteFrames ? run_.NoteFrames - offset : run_.NoteFrames + run_.GapFrames - offset;
}

void LiveSound::AdvanceRun(int frames)
{
    if (!run_.Playing)
        return;
    run_.Position += frames;
    if (run_.Position >= int64_t{kKeyCount} * (run_.NoteFrames + run_.GapFrames)) {
        run_.Playing = false;
        // The command taken is answered, not the newest one: a start issued meanwhile keeps
        // RunPlaying true.
        runFinished_.store(runCommandTaken_, std::memory_order_release);
    }
}

}  // namespace zr7
