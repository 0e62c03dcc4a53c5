#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Gestures.h"
#include "core/Signal.h"
#include "core/TableContents.h"

namespace zr7 {

class Slider;
struct DesignerState;

// The memory the history may hold before it drops its oldest steps.
inline constexpr size_t kHistoryMemoryLimit = size_t{64} * 1024 * 1024;
// Slider changes by keys or wheel less than this far apart are one step.
inline constexpr std::chrono::milliseconds kSliderBurstGap{1000};

// The undo history of the designer's data. Each user action that changes
// the generator table or, for "Reset Default" and "Load Custom", anything a
// reset or load sets, is recorded after its handlers ran, as one step holding
// what it changed before and after: the generator table, the six sliders,
// the scale fields, the filter factor and switch, the memo naming the loaded
// file, and for a load the settings table and the taper table's wiring.
// Recording runs nothing. Undo and redo put back exactly what the step
// changed, without any handler, and then run the refresh the window binds;
// what the user changed outside any step stays as it is.
//
// Steps come in two forms: actions that run to their end at once (a button,
// a slider change) and gestures that span several events (a cell edit from
// the editor opening until it closes, a drag from press to release, a slider
// held from press to release or moved by keys in one burst). A table gesture
// still open when another step begins is recorded up to that point first, so
// that every step holds only its own change.
//
// It follows the window's gestures (DesignerState::UserGestures) by itself;
// the gesture operations below are what those notifications run.
//
// The table counts as changed while it holds a cell edit or a drag that was
// neither saved nor replaced by a load since; undoing or redoing back to the
// last load, reset or save counts as unchanged.
//
// The history keeps its steps within memoryLimit bytes, dropping the oldest;
// the newest step is always kept.
class EditHistory {
public:
    EditHistory(DesignerState& state, std::function<void()> refresh, size_t memoryLimit = kHistoryMemoryLimit);
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // A press on a slider (thumb, arrow or track) until its release: all the
    // slider's changes in between are one step.
    void BeginSliderPress();
    void EndSliderPress();

    // What the window's gestures run (the history follows them by itself).
    // A cell edit: the editor opened, the editor closed.
    void BeginCellEdit();
    void EndCellEdit();
    // A press on the graph: the first button went down, the pointer moved
    // with the left button held, the last button came up. A press without
    // movement sets one level: a level edit rather than a drag.
    void BeginDrag();
    void DragMoved();
    void EndDrag();

    // Runs a button's action and records its change as one step named text.
    void RunStep(const std::string& text, const std::function<void()>& action);
    // The same for a reset or load, which also records the controls, the
    // settings table and the wiring it set. When it reports that it loaded a
    // file, the table it leaves counts as unchanged.
    void RunLoadStep(const std::string& text, const std::function<bool()>& load);
    // A slider change: one step per press, or per burst of changes by keys
    // or wheel less than kSliderBurstGap apart.
    void RunSliderStep(Slider& slider, const std::string& text, const std::function<void()>& action);

    // Records what the open table gestures changed so far; they stay open.
    void RecordOpenGestures();
    // The table as it stands has been saved.
    void MarkSaved();
    bool Changed() const;

    // The name of the step that undo (back) or redo would take; empty when
    // there is none.
    std::string StepText(bool back) const;
    // Undoes (back) or redoes one step and returns its name; empty when
    // there was none.
    std::string Step(bool back);

    size_t StepCount() const { return steps_.size(); }
    // The memory the steps hold.
    size_t HeldBytes() const { return heldBytes_; }

private:
    using Contents = std::shared_ptr<const TableContents>;
    using Clock = std::chrono::steady_clock;

    // The values of the controls that a reset or load sets.
    struct ControlValues {
        std::array<int, 6> SliderPositions{};
        std::array<std::string, 5> FieldTexts;  // the four scales, the filter factor
        bool FilterSwitch = false;
        std::string LoadedFile;
        bool SettingsApplied = false;

        bool operator==(const ControlValues&) const = default;
    };
    // Where the history stands before or after a step. Wiring and Settings
    // are held only by the steps that changed them.
    struct Point {
        Contents Levels;
        Contents Wiring;
        Contents Settings;
        ControlValues Controls;
        bool Changed = false;  // the table then held unsaved manual changes
    };
    struct RecordedStep {
        std::string Text;
        Point Before;
        Point After;
        // A slider step: its slider, its press (0: keys or wheel) and when
        // it last changed, for the changes that extend it.
        Slider* MovedSlider = nullptr;
        uint64_t Press = 0;
        Clock::time_point LastChange;
        size_t Bytes = 0;  // the memory it holds beyond its neighbour's
    };
    struct OpenGesture {
        Gesture Kind;
        Contents Before;
        bool Moved = false;
    };

    Contents CaptureLevels();
    Point Capture(bool withLoadedTables);
    void RunAction(const std::string& text, bool withLoadedTables, const std::function<bool()>& action);
    // Opens a gesture unless it is open; what other open gestures changed so
    // far is recorded first.
    void Begin(std::optional<OpenGesture>& gesture, Gesture kind);
    // Closes it and records its change, unless it ended inside another.
    void End(std::optional<OpenGesture>& gesture, bool insideAnother);
    void RecordGesture(const OpenGesture& gesture);
    std::string GestureText(const OpenGesture& gesture, const TableContents& after) const;
    // Pushes the step when it changed anything; a load makes the table it
    // left the unchanged state, whether or not it changed anything.
    void Record(RecordedStep step, bool manual, bool loaded);
    void Push(RecordedStep step);
    bool ExtendsTop(const RecordedStep& step) const;
    void DropOldestBeyondLimit();
    size_t BytesOf(const RecordedStep& step, const RecordedStep* previous) const;
    void Restore(const Point& target, const Point& other);

    DesignerState& state_;
    std::function<void()> refresh_;
    size_t memoryLimit_;
    std::vector<RecordedStep> steps_;
    size_t index_ = 0;  // steps before it are undone by undo, from it on redone by redo
    std::optional<size_t> saved_;  // the index at the last save or load, while it is kept
    size_t heldBytes_ = 0;
    Contents last_;  // the generator table after the last step recorded or restored
    bool changed_ = false;
    int running_ = 0;  // depth of button and slider actions running
    std::optional<OpenGesture> edit_;
    std::optional<OpenGesture> drag_;
    bool topExtendable_ = false;  // the last thing recorded was a slider step
    uint64_t press_ = 0;  // the open slider press, 0 for none
    uint64_t lastPress_ = 0;
    std::vector<Connection> gestureFollowers_;
};

}  // namespace zr7
