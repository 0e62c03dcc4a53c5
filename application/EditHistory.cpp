/*
 * Records the user's changes as snapshots before and after, and puts them back on undo and redo.
 * Buttons, loads and slider moves are captured around their action; cell edits and drags arrive as
 * notifications, with their starting table kept until they end. Both ways meet in Record, which
 * drops steps without a change, keeps the changed flag and hands the rest to Push. index_ divides
 * steps_ into those to undo and those to redo, and saved_ counts in the same positions. Equal
 * generator tables in a row share one snapshot, which the comparisons and the memory count make
 * use of.
 */
#include "application/EditHistory.h"

#include <algorithm>

#include "core/CellTable.h"
#include "core/Controls.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"

namespace zr7 {

namespace {

// Counts a running action for as long as it runs, also when it throws.
class Running {
public:
    // A count rather than a flag lets one action run inside another: when the inner one ends, the
    // depth is still 1.
    explicit Running(int& depth) : depth_(depth) { ++depth_; }
    ~Running() { --depth_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    int& depth_;
};

// Equal pointers settle it without reading a cell. Two nulls are equal, a table and a null are
// not.
bool SameTable(const std::shared_ptr<const TableContents>& a, const std::shared_ptr<const TableContents>& b)
{
    return a == b || (a && b && SameContents(*a, *b));
}

// The taper table's wiring: its counts and the columns before the sets,
// which the taper calculation fills from them.
bool SameWiring(const TableContents& a, const TableContents& b)
{
    if (a.RowCount != b.RowCount || a.FixedRows != b.FixedRows)
        return false;
    // The longer of the two, so that rows which only one table stores are compared too. Columns
    // from kFirstSetColumn on are left out, so newly calculated levels alone do not count as new
    // wiring.
    const size_t rows = std::max(a.Texts.size(), b.Texts.size());
    for (int row = 0; static_cast<size_t>(row) < rows; ++row)
        for (int col = 0; col < kFirstSetColumn; ++col)
            if (a.Text(col, row) != b.Text(col, row))
                return false;
    return true;
}

}  // namespace

// The followers capture this, so the history must stay at one address, and state, held by
// reference, has to outlive it.
EditHistory::EditHistory(DesignerState& state, std::function<void()> refresh, size_t memoryLimit)
    : state_(state), refresh_(std::move(refresh)), memoryLimit_(memoryLimit)
{
    Gestures& gestures = state_.UserGestures;
    gestureFollowers_.push_back(gestures.Began.Connect([this](Gesture gesture) {
        gesture == Gesture::CellEdit ? BeginCellEdit() : BeginDrag();
    }));
    gestureFollowers_.push_back(gestures.Moved.Connect([this](Gesture gesture) {
        if (gesture == Gesture::Drag)
            DragMoved();
    }));
    gestureFollowers_.push_back(gestures.Ended.Connect([this](Gesture gesture) {
        gesture == Gesture::CellEdit ? EndCellEdit() : EndDrag();
    }));
}

EditHistory::~EditHistory() = default;

// ---- Capturing -----------------------------------------------------------------

EditHistory::Contents EditHistory::CaptureLevels()
{
    TableContents contents = state_.GeneratorTable.Contents();
    // Handing out the last snapshot again keeps one copy for neighbouring steps and lets BytesOf
    // recognize it by its pointer.
    if (last_ && SameContents(*last_, contents))
        return last_;
    last_ = std::make_shared<const TableContents>(std::move(contents));
    return last_;
}

// Without withLoadedTables, Wiring and Settings stay null, which Record and Restore take as not
// changed by the step.
EditHistory::Point EditHistory::Capture(bool withLoadedTables)
{
    Point point;
    point.Levels = CaptureLevels();
    if (withLoadedTables) {
        point.Wiring = std::make_shared<const TableContents>(state_.TaperTable.Contents());
        point.Settings = std::make_shared<const TableContents>(state_.SettingsTable.Contents());
    }
    ControlValues& controls = point.Controls;
    const std::vector<Slider*> sliders = state_.SettingsSliders();
    // Bounded by the array and the list alike: entries without a slider keep their default, the
    // same before and after a step.
    for (size_t i = 0; i < controls.SliderPositions.size() && i < sliders.size(); ++i)
        controls.SliderPositions[i] = sliders[i]->Position();
    const std::vector<EditField*> fields = state_.SettingsFields();
    for (size_t i = 0; i < controls.FieldTexts.size() && i < fields.size(); ++i)
        controls.FieldTexts[i] = fields[i]->Text();
    controls.FilterSwitch = state_.CheckBoxFilterCorr.Checked();
    controls.LoadedFile = state_.LoadedFileField.Text();
    controls.SettingsApplied = state_.SettingsApplied;
    return point;
}

// ---- Gestures ----------------------------------------------------------------

void EditHistory::BeginCellEdit()
{
    Begin(edit_, Gesture::CellEdit);
}

void EditHistory::EndCellEdit()
{
    // An editor closed by a drag's move: the drag records the change.
    End(edit_, drag_.has_value());
}

void EditHistory::BeginDrag()
{
    Begin(drag_, Gesture::Drag);
}

// Affects only the name the step gets; without an open drag it does nothing.
void EditHistory::DragMoved()
{
    if (drag_)
        drag_->Moved = true;
}

void EditHistory::EndDrag()
{
    End(drag_, false);
}

void EditHistory::BeginSliderPress()
{
    // Numbers start at 1 and go up, so 0 stays free for keys and wheel, and two presses on the
    // same slider become two steps.
    press_ = ++lastPress_;
}

void EditHistory::EndSliderPress()
{
    press_ = 0;
}

void EditHistory::Begin(std::optional<OpenGesture>& gesture, Gesture kind)
{
    // A repeated start keeps the first starting table; a new one would leave the changes made
    // since then out of the step.
    if (gesture)
        return;
    // Has to come before the capture, so that what another gesture changed so far becomes a step
    // of its own.
    RecordOpenGestures();
    gesture = OpenGesture{kind, CaptureLevels()};
}

void EditHistory::End(std::optional<OpenGesture>& gesture, bool insideAnother)
{
    if (!gesture)
        return;
    // Copied and cleared first, so that the gesture is already closed while its step is recorded.
    const OpenGesture ended = *gesture;
    gesture.reset();
    // Ended inside a button's or slider's action: that one records the change.
    if (running_ == 0 && !insideAnother)
        RecordGesture(ended);
}

void EditHistory::RecordOpenGestures()
{
    // Each record moves the other open gesture's start to its end.
    if (drag_)
        RecordGesture(*drag_);
    // With both open, the drag's record has taken the whole difference and moved this start, so no
    // second step is pushed for the same change.
    if (edit_)
        RecordGesture(*edit_);
}

void EditHistory::RecordGesture(const OpenGesture& gesture)
{
    RecordedStep step;
    step.After = Capture(false);
    // Both points carry the controls as they are now and differ only in the levels, so undoing a
    // gesture moves no slider and rewrites no field.
    step.Before = step.After;
    step.Before.Levels = gesture.Before;
    step.Text = GestureText(gesture, *step.After.Levels);
    Record(std::move(step), true, false);
}

std::string EditHistory::GestureText(const OpenGesture& gesture, const TableContents& after) const
{
    std::string what = "edit";
    if (gesture.Kind == Gesture::Drag)
        what = gesture.Moved ? "drag" : "level edit";
    // One cell names the whole gesture, however many it changed: a moved drag whose first changed
    // cell is in row 12 under the heading X becomes "drag of TG 12, X".
    const std::optional<CellPosition> cell = FirstChangedCell(*gesture.Before, after);
    if (!cell)
        return what;
    return what + " of TG " + std::to_string(cell->Row) + ", " + after.Text(cell->Col, kHeaderRow);
}

// ---- Actions -----------------------------------------------------------------

void EditHistory::RunStep(const std::string& text, const std::function<void()>& action)
{
    RunAction(text, false, [&] {
        action();
        return false;
    });
}

void EditHistory::RunLoadStep(const std::string& text, const std::function<bool()>& load)
{
    RunAction(text, true, load);
}

// Recording the open gestures first makes Before start where they stand. If the action throws, the
// depth goes back down and no step is recorded.
void EditHistory::RunAction(const std::string& text, bool withLoadedTables, const std::function<bool()>& action)
{
    RecordOpenGestures();
    RecordedStep step;
    step.Text = text;
    step.Before = Capture(withLoadedTables);
    bool loaded = false;
    {
        const Running running(running_);
        loaded = action();
    }
    step.After = Capture(withLoadedTables);
    // The loaded tables stay only in a step that changed them.
    if (withLoadedTables && SameWiring(*step.Before.Wiring, *step.After.Wiring))
        step.Before.Wiring = step.After.Wiring = nullptr;
    // Record takes a table still held here for a change, so an unchanged one must be dropped, or a
    // load that altered nothing would push a step.
    if (withLoadedTables && SameTable(step.Before.Settings, step.After.Settings))
        step.Before.Settings = step.After.Settings = nullptr;
    Record(std::move(step), false, loaded);
}

void EditHistory::RunSliderStep(Slider& slider, const std::string& text, const std::function<void()>& action)
{
    RecordOpenGestures();
    RecordedStep step;
    step.Text = text;
    step.Before = Capture(false);
    {
        const Running running(running_);
        action();
    }
    step.After = Capture(false);
    step.MovedSlider = &slider;
    step.Press = press_;
    // Taken after the action, so the burst gap runs from the end of one change to the end of the
    // next.
    step.LastChange = Clock::now();
    Record(std::move(step), false, false);
}

// ---- Recording -----------------------------------------------------------------

void EditHistory::Record(RecordedStep step, bool manual, bool loaded)
{
    const Point& before = step.Before;
    const Point& after = step.After;
    const bool differs = !SameTable(before.Levels, after.Levels) || before.Wiring || before.Settings ||
                         !(before.Controls == after.Controls);
    if (differs) {
        step.Before.Changed = changed_;
        // Only gestures pass manual and raise the flag. Buttons and sliders carry the earlier
        // value on, and a load clears it.
        step.After.Changed = !loaded && (changed_ || manual);
        changed_ = step.After.Changed;
        // Open gestures go on from what this step left.
        if (edit_)
            edit_->Before = step.After.Levels;
        if (drag_)
            drag_->Before = step.After.Levels;
        Push(std::move(step));
    }
    if (loaded) {
        changed_ = false;
        // Set after the push, so that it names the position behind the load's own step.
        saved_ = index_;
        topExtendable_ = false;
    }
}

bool EditHistory::ExtendsTop(const RecordedStep& step) const
{
    if (!topExtendable_ || !step.MovedSlider || steps_.empty())
        return false;
    const RecordedStep& top = steps_.back();
    if (top.MovedSlider != step.MovedSlider || top.Press != step.Press)
        return false;
    // Within one press the time does not matter. Otherwise the gap counts from the latest change,
    // not the first: changes at 0, 800 and 1600 ms are one step, and one at 2600 ms starts
    // another.
    return step.Press != 0 || step.LastChange - top.LastChange < kSliderBurstGap;
}

void EditHistory::Push(RecordedStep step)
{
    // Asked before topExtendable_ is overwritten. If true, there is nothing to redo, since undo
    // clears that flag, so the loop below removes nothing and the top step stays the one to
    // extend.
    const bool extends = ExtendsTop(step);
    topExtendable_ = step.MovedSlider != nullptr;
    // The steps that redo would have taken are gone.
    while (steps_.size() > index_) {
        heldBytes_ -= steps_.back().Bytes;
        steps_.pop_back();
    }
    // The saved state was among the steps just removed: saved at 3, undone to 1, a new step clears
    // it. Otherwise two new steps would reach 3 again and pass for the saved state.
    if (saved_ && *saved_ > index_)
        saved_.reset();

    if (extends) {
        RecordedStep& top = steps_.back();
        // Before stays as it was ahead of the first change, so a single undo takes back the whole
        // press or burst. index_ stays too, as no step is added.
        top.After = std::move(step.After);
        top.LastChange = step.LastChange;
        heldBytes_ -= top.Bytes;
        top.Bytes = BytesOf(top, steps_.size() > 1 ? &steps_[steps_.size() - 2] : nullptr);
        heldBytes_ += top.Bytes;
    } else {
        step.Bytes = BytesOf(step, steps_.empty() ? nullptr : &steps_.back());
        heldBytes_ += step.Bytes;
        steps_.push_back(std::move(step));
        index_ = steps_.size();
    }
    DropOldestBeyondLimit();
}

void EditHistory::DropOldestBeyondLimit()
{
    size_t dropped = 0;
    // Leaves at least one step, however large. With a limit of 64 MB and three steps of 30 MB,
    // dropping one brings 90 down to 60 and the loop ends.
    while (heldBytes_ > memoryLimit_ && steps_.size() - dropped > 1 && dropped < index_) {
        heldBytes_ -= steps_[dropped].Bytes;
        ++dropped;
    }
    if (dropped == 0)
        return;
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(dropped));
    index_ -= dropped;
    // With 2 steps dropped, a saved_ of 5 becomes 3, and 2 becomes 0, the state before the oldest
    // step kept, which undo still reaches. A saved_ of 1 is gone with its steps.
    if (saved_)
        saved_ = *saved_ >= dropped ? std::optional<size_t>(*saved_ - dropped) : std::nullopt;
    // The new oldest step alone holds what it shared with the dropped one.
    RecordedStep& oldest = steps_.front();
    heldBytes_ -= oldest.Bytes;
    oldest.Bytes = BytesOf(oldest, nullptr);
    heldBytes_ += oldest.Bytes;
}

size_t EditHistory::BytesOf(const RecordedStep& step, const RecordedStep* previous) const
{
    // A table is counted where it is first held: the step before holds what
    // this step started from whenever nothing changed in between.
    const auto own = [](const Contents& table, const Contents& heldBefore) {
        return table && table != heldBefore ? MemoryBytes(*table) : 0;
    };
    size_t bytes = sizeof(RecordedStep) + step.Text.capacity();
    // For two edits in a row, the second's Before is the first's After, the same snapshot, so only
    // its own After adds bytes.
    for (const auto part : {&Point::Levels, &Point::Wiring, &Point::Settings}) {
        bytes += own(step.Before.*part, previous ? previous->After.*part : nullptr);
        bytes += own(step.After.*part, step.Before.*part);
    }
    return bytes;
}

// ---- Saving, undo and redo ---------------------------------------------------

void EditHistory::MarkSaved()
{
    changed_ = false;
    saved_ = index_;
    // A slider change after the save must start a new step; extending the old one would alter the
    // state at the position that saved_ names.
    topExtendable_ = false;
}

bool EditHistory::Changed() const
{
    // changed_ alone is not enough, since steps keep the flag they were recorded with. After an
    // edit, a save, an undo and a redo it is true again, but index_ is back at 1 like saved_, so
    // the table counts as unchanged. An empty saved_ differs from every index.
    return changed_ && saved_ != index_;
}

std::string EditHistory::StepText(bool back) const
{
    if (back)
        return index_ > 0 ? steps_[index_ - 1].Text : std::string();
    return index_ < steps_.size() ? steps_[index_].Text : std::string();
}

std::string EditHistory::Step(bool back)
{
    if (back ? index_ == 0 : index_ == steps_.size())
        return {};
    // Undo at 3 takes steps_[2] and leaves 2; redo from there takes steps_[2] again and leaves 3.
    // index_ moves before Restore runs the refresh, so StepText and Changed already answer for the
    // new position.
    const size_t at = back ? --index_ : index_++;
    const RecordedStep& step = steps_[at];
    const std::string text = step.Text;
    back ? Restore(step.Before, step.After) : Restore(step.After, step.Before);
    return text;
}

void EditHistory::Restore(const Point& target, const Point& other)
{
    topExtendable_ = false;
    state_.GeneratorTable.RestoreContents(*target.Levels);
    if (target.Wiring)
        state_.TaperTable.RestoreContents(*target.Wiring);
    if (target.Settings)
        state_.SettingsTable.RestoreContents(*target.Settings);

    // Only the controls that the step changed: what the user set since
    // outside any step stays.
    const ControlValues& to = target.Controls;
    const ControlValues& from = other.Controls;
    const std::vector<Slider*> sliders = state_.SettingsSliders();
    for (size_t i = 0; i < to.SliderPositions.size() && i < sliders.size(); ++i)
        if (to.SliderPositions[i] != from.SliderPositions[i])
            sliders[i]->RestorePosition(to.SliderPositions[i]);
    const std::vector<EditField*> fields = state_.SettingsFields();
    for (size_t i = 0; i < to.FieldTexts.size() && i < fields.size(); ++i)
        if (to.FieldTexts[i] != from.FieldTexts[i])
            fields[i]->RestoreText(to.FieldTexts[i]);
    if (to.FilterSwitch != from.FilterSwitch)
        state_.CheckBoxFilterCorr.RestoreChecked(to.FilterSwitch);
    if (to.LoadedFile != from.LoadedFile)
        state_.LoadedFileField.RestoreText(to.LoadedFile);
    if (to.SettingsApplied != from.SettingsApplied)
        state_.SettingsApplied = to.SettingsApplied;

    changed_ = target.Changed;
    // The table now equals this snapshot, so the next capture can share it. Open gestures start
    // again from it; with their old start they would record the undo as a change of their own.
    last_ = target.Levels;
    if (edit_)
        edit_->Before = last_;
    if (drag_)
        drag_->Before = last_;
    // Comes last, so that the refresh finds tables, controls and flag all at the restored point.
    if (refresh_)
        refresh_();
}

}  // namespace zr7
