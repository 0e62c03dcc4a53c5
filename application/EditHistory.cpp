#include "ui/EditHistory.h"

#include <QUndoCommand>

#include "core/CellTable.h"
#include "core/Controls.h"

namespace zr7 {

// One step: the history before and after it. Pushing it runs nothing, since
// the action it records has already run; undo and redo restore.
class TableStep : public QUndoCommand {
public:
    TableStep(EditHistory& history, const QString& text, EditHistory::Point before, EditHistory::Point after,
              Slider* slider, int mergeId)
        : QUndoCommand(text),
          history_(history),
          before_(std::move(before)),
          after_(std::move(after)),
          slider_(slider),
          mergeId_(mergeId)
    {
    }

    int id() const override { return mergeId_; }

    // Only steps of the same slider share an id: the later change extends
    // this step.
    bool mergeWith(const QUndoCommand* other) override
    {
        after_ = static_cast<const TableStep*>(other)->after_;
        return true;
    }

    void undo() override { history_.Restore(before_, slider_); }

    void redo() override
    {
        if (!pushed_) {
            pushed_ = true;
            return;
        }
        history_.Restore(after_, slider_);
    }

private:
    EditHistory& history_;
    EditHistory::Point before_;
    EditHistory::Point after_;
    Slider* slider_;
    int mergeId_;
    bool pushed_ = false;
};

namespace {

// Counts a running action for as long as it runs, also when it throws.
class Running {
public:
    explicit Running(int& depth) : depth_(depth) { ++depth_; }
    ~Running() { --depth_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    int& depth_;
};

}  // namespace

EditHistory::EditHistory(CellTable& table, std::function<void()> refresh) : table_(table), refresh_(std::move(refresh))
{
}

EditHistory::~EditHistory() = default;

EditHistory::Contents EditHistory::Capture()
{
    TableContents contents = table_.Contents();
    if (last_ && SameContents(*last_, contents))
        return last_;
    last_ = std::make_shared<const TableContents>(std::move(contents));
    return last_;
}

// ---- Gestures ----------------------------------------------------------------

void EditHistory::BeginCellEdit()
{
    Begin(edit_, GestureKind::CellEdit);
}

void EditHistory::EndCellEdit()
{
    // An editor closed by a drag's move: the drag records the change.
    End(edit_, drag_.has_value());
}

void EditHistory::BeginDrag()
{
    Begin(drag_, GestureKind::Drag);
}

void EditHistory::EndDrag()
{
    End(drag_, false);
}

void EditHistory::Begin(std::optional<Gesture>& gesture, GestureKind kind)
{
    if (gesture)
        return;
    RecordOpenGestures();
    gesture = Gesture{kind, Capture()};
}

void EditHistory::End(std::optional<Gesture>& gesture, bool insideAnother)
{
    if (!gesture)
        return;
    const Gesture ended = *gesture;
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
    if (edit_)
        RecordGesture(*edit_);
}

void EditHistory::RecordGesture(const Gesture& gesture)
{
    const Contents before = gesture.Before;
    const Contents after = Capture();
    Record(GestureText(gesture.Kind, *before, *after), before, after, true, false, SliderMove{});
}

QString EditHistory::GestureText(GestureKind kind, const TableContents& before, const TableContents& after) const
{
    const QString what = kind == GestureKind::CellEdit ? QStringLiteral("edit") : QStringLiteral("drag");
    const std::optional<CellPosition> cell = FirstChangedCell(before, after);
    if (!cell)
        return what;
    return QStringLiteral("%1 of TG %2, %3")
        .arg(what)
        .arg(cell->Row)
        .arg(QString::fromStdString(after.Text(cell->Col, 0)));
}

// ---- Actions -----------------------------------------------------------------

void EditHistory::RunStep(const QString& text, const std::function<void()>& action)
{
    RunLoadStep(text, [&] {
        action();
        return false;
    });
}

void EditHistory::RunLoadStep(const QString& text, const std::function<bool()>& load)
{
    RecordOpenGestures();
    const Contents before = Capture();
    bool loaded = false;
    {
        const Running running(running_);
        loaded = load();
    }
    Record(text, before, Capture(), false, loaded, SliderMove{});
}

void EditHistory::RunSliderStep(Slider& slider, int sliderId, const QString& text,
                                const std::function<void()>& action)
{
    RecordOpenGestures();
    const Contents before = Capture();
    const int positionBefore = slider.Position();
    {
        const Running running(running_);
        action();
    }
    Record(text, before, Capture(), false, false, SliderMove{&slider, sliderId, positionBefore});
}

void EditHistory::Record(const QString& text, const Contents& before, const Contents& after, bool manual, bool loaded,
                         const SliderMove& move)
{
    const bool sliderMoved = move.Moved && move.Moved->Position() != move.PositionBefore;
    if (sliderMoved || !(before == after || SameContents(*before, *after))) {
        const Point from{before, move.PositionBefore, changed_};
        const Point to{after, move.Moved ? move.Moved->Position() : 0, !loaded && (changed_ || manual)};
        changed_ = to.Changed;
        if (edit_)
            edit_->Before = after;
        if (drag_)
            drag_->Before = after;
        stack_.push(new TableStep(*this, text, from, to, move.Moved, move.Moved ? move.Id : -1));
    }
    if (loaded) {
        changed_ = false;
        stack_.setClean();
    }
}

// ---- Saving, undo and redo ---------------------------------------------------

void EditHistory::MarkSaved()
{
    changed_ = false;
    stack_.setClean();
}

bool EditHistory::Changed() const
{
    return changed_ && !stack_.isClean();
}

QString EditHistory::Step(bool back)
{
    if (back ? !stack_.canUndo() : !stack_.canRedo())
        return {};
    const QString text = back ? stack_.undoText() : stack_.redoText();
    back ? stack_.undo() : stack_.redo();
    return text;
}

void EditHistory::Restore(const Point& point, Slider* slider)
{
    table_.RestoreContents(*point.Table);
    if (slider)
        slider->RestorePosition(point.SliderPosition);
    changed_ = point.Changed;
    last_ = point.Table;
    if (edit_)
        edit_->Before = last_;
    if (drag_)
        drag_->Before = last_;
    if (refresh_)
        refresh_();
}

}  // namespace zr7
