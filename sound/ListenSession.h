#pragma once

#include <array>
#include <cstdint>

#include "core/CellTable.h"
#include "core/Signal.h"
#include "sound/KeyNames.h"
#include "sound/LiveSound.h"
#include "sound/Registration.h"
#include "sound/VoiceTable.h"

namespace zr7 {

struct DesignerState;

// The set to hear that is whichever set the window has chosen.
inline constexpr int kWindowSet = -1;

// How even one set sounds for the registration: every key's A-weighted
// level in dB (-infinity for a silent key), and the spread between the
// loudest and the softest key that sounds.
struct Evenness {
    std::array<double, kKeyCount> Levels{};
    double SpreadDb = 0;  // 0 while fewer than two keys sound
    int SilentKeys = 0;
};

// What a listener hears and sees of the designer's taper: the registration,
// the set to hear and a comparison set with a switch between the two, the
// volume, the keys held, a chromatic run, and the evenness of both sets.
// It follows the tables as the window changes them: FollowTables, after
// each user action, builds the voices again when the levels changed and
// hands them to the live sound within that action.
//
// While the user drags a level in the graph (the window's drag gesture) the
// window rewrites one generator level per mouse step but calculates the
// taper levels only at the release; the drag is heard step by step all the
// same, from the taper calculation run on a copy of the taper table that the
// window never shows. Outside a drag the session plays the taper levels the
// window holds, whatever changed.
//
// Window's thread only; Sound() is what the audio callback renders.
class ListenSession {
public:
    explicit ListenSession(const DesignerState& state);
    ListenSession(const ListenSession&) = delete;
    ListenSession& operator=(const ListenSession&) = delete;

    LiveSound& Sound() { return sound_; }

    // Until the first call FollowTables does nothing, so that a window whose
    // listener never looks pays nothing for it.
    void Start();
    bool Started() const { return started_; }

    // After a user action: when the taper levels, the generator levels or
    // the window's set changed since the last call, the voices and the
    // evenness are built again. True when they were.
    bool FollowTables();

    const Registration& GetRegistration() const { return registration_; }
    // How the drawbars' positions set their gains: the organ's 3 dB a step
    // unless another law is chosen.
    DrawbarLaw Law() const { return law_; }
    void SetLaw(DrawbarLaw law);
    void SetRegistration(const Registration& registration);
    // A drawbar 0 to 8 to a position 0 to 8 (clamped).
    void SetDrawbar(int drawbar, int position);

    // The set to hear: kWindowSet or a set index 0 to 4.
    void SetHearSetChoice(int choice);
    // The set heard as A, kWindowSet resolved.
    int HearSet() const;
    // The window's set as last followed: the one heard as A by default.
    int WindowSet() const { return windowSet_; }
    // The set heard as B, 0 to 4.
    int CompareSet() const { return compareSet_; }
    void SetCompareSet(int set);
    // The switch: A plays the set to hear, B the comparison set, the held
    // keys going on without a gap.
    void SetHearingB(bool hearingB);
    int PlayedSet() const { return hearingB_ ? CompareSet() : HearSet(); }

    // 0 silent, 1 the live sound's default gain (LiveSound::kGain), which
    // leaves room for ten keys at full level, up to kMaxVolume (+20 dB),
    // where the limiter keeps the output below full scale.
    static constexpr double kMaxVolume = 10;
    void SetVolume(double volume);

    // Keys held by the mouse and the computer keyboard alike: a key sounds
    // while one of them holds it.
    void PressKey(int key);
    void ReleaseKey(int key);
    void ReleaseAllKeys();
    bool KeyHeld(int key) const;

    // A chromatic run over all keys, each held for the note length and
    // released for a quarter of it.
    void StartRun(double noteSeconds);
    void StopRun() { sound_.StopRun(); }
    bool RunPlaying() const { return sound_.RunPlaying(); }
    int RunKey() const { return sound_.RunKey(); }

    const Evenness& HearEvenness() const { return hearEvenness_; }
    const Evenness& CompareEvenness() const { return compareEvenness_; }

    // The voices of the set heard now, as last handed to the sound.
    const VoiceTable& PlayedVoices() const { return hearingB_ ? compareVoices_ : hearVoices_; }

private:
    // The revisions of the columns a result is worked out from.
    struct TableStamp {
        std::array<uint64_t, 6> Revisions{};
        int Rows = 0;
        bool Switch = false;
        bool operator==(const TableStamp&) const = default;
    };
    // A table's set columns and one column more, with its row count.
    static TableStamp SetColumnsStamp(const CellTable& table, int otherColumn);
    TableStamp TaperStamp() const;
    TableStamp GeneratorStamp() const;
    TableStamp WiringStamp() const;

    bool CalculateDraggedLevels();
    void Rebuild();
    void PublishPlayedVoices();

    const DesignerState& state_;
    bool started_ = false;
    Registration registration_{{8, 8, 8, 0, 0, 0, 0, 0, 0}};
    DrawbarLaw law_ = DrawbarLaw::Organ;
    int hearSetChoice_ = kWindowSet;
    int windowSet_ = 0;
    int compareSet_ = 2;
    bool hearingB_ = false;
    std::array<int, kKeyCount> holds_{};

    TableStamp taperSeen_;
    TableStamp generatorSeen_;
    // The taper levels of a drag in progress, and the wiring they were
    // worked out with.
    CellTable dragTaper_;
    TableStamp dragWiring_;
    bool useDragTaper_ = false;

    Connection dragEnds_;

    VoiceTable hearVoices_;
    VoiceTable compareVoices_;
    Evenness hearEvenness_;
    Evenness compareEvenness_;
    LiveSound sound_;
};

}  // namespace zr7
