#pragma once

#include <QString>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>

#include "core/TableContents.h"

namespace zr7 {

class CellTable;
class Slider;

// The undo history of the generator table. Each user action that changes the
// table is recorded after its handlers ran, as one step holding the table
// before and after it (and a slider's positions for a slider step); pushing a
// step runs nothing. Undo and redo put the table back exactly, without any
// grid handler, and then run the refresh that the window binds.
//
// Steps come in two forms: actions that run to their end at once (a button,
// a slider change) and gestures that span several events (a cell edit from
// the editor opening until it closes, a drag from press to release). A
// gesture still open when another step begins is recorded up to that point
// first, so that every step holds only its own change.
//
// The table counts as changed while it holds a cell edit or a drag that was
// neither saved nor replaced by a load since; undoing or redoing back to the
// last load, reset or save counts as unchanged.
class EditHistory {
public:
    EditHistory(CellTable& table, std::function<void()> refresh);
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // A cell edit: the editor opened, the editor closed.
    void BeginCellEdit();
    void EndCellEdit();
    // A drag of a graph point: the first button went down, the last came up.
    void BeginDrag();
    void EndDrag();

    // Runs a button's action and records its change as one step named text.
    void RunStep(const QString& text, const std::function<void()>& action);
    // The same for a load: when it reports that it loaded a file, the table
    // it leaves counts as unchanged.
    void RunLoadStep(const QString& text, const std::function<bool()>& load);
    // A slider change; consecutive changes of the same slider are one step.
    void RunSliderStep(Slider& slider, int sliderId, const QString& text, const std::function<void()>& action);

    // Records what the open gestures changed so far; they stay open.
    void RecordOpenGestures();
    // The table as it stands has been saved.
    void MarkSaved();
    bool Changed() const;

    // Undoes (back) or redoes one step and returns its text; empty when
    // there was none.
    QString Step(bool back);

private:
    friend class TableStep;

    using Contents = std::shared_ptr<const TableContents>;

    // Where the history stands: the table, a slider's position, and whether
    // the table then held unsaved manual changes.
    struct Point {
        Contents Table;
        int SliderPosition = 0;
        bool Changed = false;
    };
    enum class GestureKind { CellEdit, Drag };
    struct Gesture {
        GestureKind Kind;
        Contents Before;
    };

    // The slider of a slider step, its merge id and its position before.
    struct SliderMove {
        Slider* Moved = nullptr;
        int Id = -1;
        int PositionBefore = 0;
    };

    Contents Capture();
    // Opens a gesture unless it is open; what other open gestures changed so
    // far is recorded first.
    void Begin(std::optional<Gesture>& gesture, GestureKind kind);
    // Closes it and records its change, unless it ended inside another.
    void End(std::optional<Gesture>& gesture, bool insideAnother);
    // Pushes a step when the table or the slider changed; a load makes the
    // table it left the unchanged state, whether or not it changed it.
    void Record(const QString& text, const Contents& before, const Contents& after, bool manual, bool loaded,
                const SliderMove& move);
    void RecordGesture(const Gesture& gesture);
    void Restore(const Point& point, Slider* slider);
    QString GestureText(GestureKind kind, const TableContents& before, const TableContents& after) const;

    CellTable& table_;
    std::function<void()> refresh_;
    QUndoStack stack_;
    Contents last_;  // the table after the last step recorded or restored
    bool changed_ = false;
    int running_ = 0;  // depth of button and slider actions running
    std::optional<Gesture> edit_;
    std::optional<Gesture> drag_;
};

}  // namespace zr7
