#pragma once

namespace zr7 {

// Asks the X server, once, to repeat a held key as presses alone. By default
// it repeats a key as a release and a press at a time, which Qt can tell
// from a real release only while the press is already waiting behind it:
// on a busy machine a repeat then reads as the key let go and pressed again,
// so a note held on the keyboard strip ended and the next repeat went to
// the control with the focus. Nothing happens on another window system.
void AskForDetectableAutoRepeat();

}  // namespace zr7
