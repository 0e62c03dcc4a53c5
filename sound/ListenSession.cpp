/*
 * Turns the window's tables and the listener's choices into two voice tables, the set to hear and
 * the comparison set, and hands the played one to the live sound. Table changes are found by
 * comparing column revisions with those last seen; a new registration, law or set goes straight to
 * Rebuild, which makes both voice tables and their evenness and then publishes. Nothing is built
 * before Start, but choices made earlier are kept and take effect then.
 */
#include "sound/ListenSession.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"
#include "sound/Loudness.h"
#include "sound/ToneSynthesizer.h"

namespace zr7 {

namespace {

bool IsSet(int set)
{
    return set >= 0 && set < kSetCount;
}

Evenness EvennessOf(const VoiceTable& voices)
{
    Evenness evenness;
    evenness.Levels = LoudnessCurve(voices, Weighting::A);
    double loudest = -std::numeric_limits<double>::infinity();
    double softest = std::numeric_limits<double>::infinity();
    int sounding = 0;
    for (double level : evenness.Levels) {
        // A silent key's level is -infinity and would make the spread infinite, so it is counted
        // and left out. Levels of -30, -27.5 and -infinity give a spread of 2.5 dB and one silent
        // key.
        if (!std::isfinite(level)) {
            ++evenness.SilentKeys;
            continue;
        }
        ++sounding;
        loudest = std::max(loudest, level);
        softest = std::min(softest, level);
    }
    evenness.SpreadDb = sounding >= 2 ? loudest - softest : 0;
    return evenness;
}

}  // namespace

ListenSession::ListenSession(const DesignerState& state)
    : state_(state), dragTaper_(kTaperColumns, 2, 0, 1)
{
    // A drag that ends without a new calculation (it failed) is heard as
    // the window shows it.
    dragEnds_ = state_.UserGestures.Ended.Connect([this](Gesture gesture) {
        if (gesture == Gesture::Drag && useDragTaper_) {
            useDragTaper_ = false;
            Rebuild();
        }
    });
}

void ListenSession::Start()
{
    if (started_)
        return;
    started_ = true;
    // The voices must be built once even if the stamps equal their defaults. started_ is set first
    // because FollowTables and Rebuild both return early without it.
    if (!FollowTables())
        Rebuild();
}

// ---- Following the tables ----------------------------------------------------

ListenSession::TableStamp ListenSession::SetColumnsStamp(const CellTable& table, int otherColumn)
{
    TableStamp stamp;
    stamp.Revisions[0] = table.ColumnRevision(otherColumn);
    for (int set = 0; set < kSetCount; ++set)
        stamp.Revisions[static_cast<size_t>(set + 1)] = table.ColumnRevision(SetColumn(set));
    stamp.Rows = table.RowCount();
    return stamp;
}

ListenSession::TableStamp ListenSession::TaperStamp() const
{
    return SetColumnsStamp(state_.TaperTable, kTgColumn);
}

ListenSession::TableStamp ListenSession::GeneratorStamp() const
{
    TableStamp stamp = SetColumnsStamp(state_.GeneratorTable, kFilterFactorColumn);
    // The check box is an input of the level calculation like the columns, so toggling it counts
    // as a change of the generators.
    stamp.Switch = state_.CheckBoxFilterCorr.Checked();
    return stamp;
}

ListenSession::TableStamp ListenSession::WiringStamp() const
{
    const CellTable& taper = state_.TaperTable;
    TableStamp stamp;
    for (int col = 0; col < kLevelTableFixedColumns; ++col)
        stamp.Revisions[static_cast<size_t>(col)] = taper.ColumnRevision(col);
    stamp.Rows = taper.RowCount();
    return stamp;
}

bool ListenSession::FollowTables()
{
    if (!started_)
        return false;
    const TableStamp taper = TaperStamp();
    const TableStamp generators = GeneratorStamp();
    const bool taperChanged = taper != taperSeen_;
    const bool generatorsChanged = generators != generatorSeen_;
    // Both stamps are stored before anything is calculated, so a drag step that fails is not tried
    // again until the generators change once more.
    taperSeen_ = taper;
    generatorSeen_ = generators;

    // A drag step changes generator levels that the window calculates only
    // at the release; its own calculation then replaces the session's.
    if (taperChanged || !state_.UserGestures.IsOpen(Gesture::Drag))
        useDragTaper_ = false;
    else if (generatorsChanged)
        useDragTaper_ = CalculateDraggedLevels();

    // A selected set out of range keeps the last valid one. windowSet_ follows the window even
    // while a fixed set is heard, but its change calls for a rebuild only under kWindowSet.
    const int windowSet = IsSet(state_.SelectedSet) ? state_.SelectedSet : windowSet_;
    const bool setChanged = hearSetChoice_ == kWindowSet && windowSet != windowSet_;
    windowSet_ = windowSet;
    if (!taperChanged && !generatorsChanged && !setChanged)
        return false;
    Rebuild();
    return true;
}

// The taper calculation of the window, on a copy of the taper table; false
// when it fails, and the window's own taper levels are heard.
bool ListenSession::CalculateDraggedLevels()
{
    const TableStamp wiring = WiringStamp();
    // The table is copied again only when the wiring changed. Between steps the copy keeps the
    // levels of the step before, which the calculation after a single edit builds on.
    if (wiring != dragWiring_) {
        dragTaper_.RestoreContents(state_.TaperTable.Contents());
        dragWiring_ = wiring;
    }
    try {
        // A drag step writes one level: when it is the only change since the
        // last step, the wires of its TG alone are worked out again.
        const CellTable::CellChange& step = state_.GeneratorTable.LastChange();
        CalcTaperLevelsAfterEdit(state_.GeneratorTable, dragTaper_, state_.CheckBoxFilterCorr.Checked(), step.Col,
                                 step.Row);
        return true;
    } catch (...) {
        // The window's calculation meets the same fault at the release and
        // reports it there.
        return false;
    }
}

void ListenSession::Rebuild()
{
    if (!started_)
        return;
    const TaperTableView taper(useDragTaper_ ? dragTaper_ : state_.TaperTable);
    BuildVoiceTable(taper, HearSet(), registration_, Tuning::Gear, hearVoices_, law_);
    BuildVoiceTable(taper, CompareSet(), registration_, Tuning::Gear, compareVoices_, law_);
    hearEvenness_ = EvennessOf(hearVoices_);
    compareEvenness_ = EvennessOf(compareVoices_);
    PublishPlayedVoices();
}

void ListenSession::PublishPlayedVoices()
{
    // The table is copied, so that the session keeps both and SetHearingB can publish either one
    // without building it again.
    sound_.VoicesToWrite() = PlayedVoices();
    sound_.PublishVoices();
}

// ---- The listener's choices ----------------------------------------------------

void ListenSession::SetRegistration(const Registration& registration)
{
    Registration clamped = registration;
    for (int& position : clamped.Positions)
        position = std::clamp(position, 0, kFullDrawbarPosition);
    // Compared after clamping, so that a position beyond the end of a drawbar already there builds
    // nothing.
    if (clamped == registration_)
        return;
    registration_ = clamped;
    Rebuild();
}

void ListenSession::SetLaw(DrawbarLaw law)
{
    if (law == law_)
        return;
    law_ = law;
    Rebuild();
}

void ListenSession::SetDrawbar(int drawbar, int position)
{
    if (drawbar < 0 || drawbar >= kManualDrawbarCount)
        return;
    Registration registration = registration_;
    registration.Positions[static_cast<size_t>(drawbar)] = position;
    SetRegistration(registration);
}

void ListenSession::SetHearSetChoice(int choice)
{
    if (choice != kWindowSet && !IsSet(choice))
        return;
    if (choice == hearSetChoice_)
        return;
    hearSetChoice_ = choice;
    Rebuild();
}

int ListenSession::HearSet() const
{
    return hearSetChoice_ == kWindowSet ? windowSet_ : hearSetChoice_;
}

void ListenSession::SetCompareSet(int set)
{
    if (!IsSet(set) || set == compareSet_)
        return;
    compareSet_ = set;
    Rebuild();
}

void ListenSession::SetHearingB(bool hearingB)
{
    if (hearingB == hearingB_)
        return;
    hearingB_ = hearingB;
    if (started_)
        PublishPlayedVoices();
}

void ListenSession::SetVolume(double volume)
{
    sound_.SetVolume(static_cast<float>(std::clamp(volume, 0.0, kMaxVolume)));
}

// ---- Keys ------------------------------------------------------------------------

void ListenSession::PressKey(int key)
{
    if (key < 0 || key >= kKeyCount)
        return;
    // The count lets two sources hold one key. If the mouse and the keyboard both press it, the
    // count goes to 2 and the sound is told once; the first release leaves 1 and the key sounds
    // on, the second reaches 0 and lets it go.
    if (holds_[static_cast<size_t>(key)]++ == 0)
        sound_.SetKeyHeld(key, true);
}

void ListenSession::ReleaseKey(int key)
{
    if (key < 0 || key >= kKeyCount || holds_[static_cast<size_t>(key)] == 0)
        return;
    if (--holds_[static_cast<size_t>(key)] == 0)
        sound_.SetKeyHeld(key, false);
}

void ListenSession::ReleaseAllKeys()
{
    // With the counts at 0, a ReleaseKey that arrives later for one of these keys is ignored and
    // cannot take its count below 0.
    holds_.fill(0);
    sound_.ReleaseAllKeys();
}

bool ListenSession::KeyHeld(int key) const
{
    return key >= 0 && key < kKeyCount && holds_[static_cast<size_t>(key)] > 0;
}

void ListenSession::StartRun(double noteSeconds)
{
    // A negative length becomes 0. A note of 0.4 s gets a gap of 0.1 s, so the 61 keys take 30.5
    // s.
    const double note = std::max(noteSeconds, 0.0);
    sound_.StartRun(note, note / 4);
}

}  // namespace zr7
