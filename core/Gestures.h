#pragma once

#include "core/Signal.h"

namespace zr7 {

// What the user does over several events: a typed edit of a generator cell,
// from the in-place editor opening until it closes, and a drag on the graph,
// from the first button going down until the last comes up. The window says
// when each begins, moves and ends; the undo history records a gesture as
// one step, and the sound hears a drag step by step, although the window
// calculates the taper levels only at its release.
enum class Gesture { CellEdit, Drag };

class Gestures {
public:
    // Beginning an open gesture, or ending or moving one that is not open,
    // changes nothing and tells nobody.
    void Begin(Gesture gesture);
    // A drag's pointer moved with the left button held: a press that never
    // moves sets one level, a level edit rather than a drag.
    void Move(Gesture gesture);
    void End(Gesture gesture);

    bool IsOpen(Gesture gesture) const { return open_[Index(gesture)]; }

    Signal<Gesture> Began;
    Signal<Gesture> Moved;
    Signal<Gesture> Ended;

private:
    static int Index(Gesture gesture) { return gesture == Gesture::CellEdit ? 0 : 1; }

    bool open_[2] = {false, false};
};

}  // namespace zr7
