#pragma once

#include <optional>

namespace zr7 {

// The computer keyboard as two rows of a piano keyboard, the usual tracker
// layout: the bottom letter row Z X C V B N M , . / plays the white keys of
// one octave and a bit, the row above it (S D G H J L ;) the black keys
// between them; the top letter row Q W E R T Y U I O P [ ] plays the octave
// above, the digit row (2 3 5 6 7 9 0 =) its black keys.
//
// The distance in semitones of a key from the bottom row's Z (0 to 31), by
// the key's place on the keyboard where the platform reports it (the
// scan code of X11 and Wayland), else by the Qt key it types on a US
// layout; nothing for any other key.
std::optional<int> ComputerKeyStep(int qtKey, unsigned int nativeScanCode, bool scanCodesArePlaces);

}  // namespace zr7
