#pragma once

// MIDI commands in the tests' failure messages.

#include <ostream>

#include "audio/MidiMessages.h"

namespace zr7 {

inline void PrintTo(const MidiCommand& command, std::ostream* out)
{
    static constexpr const char* kKinds[] = {"None", "KeyDown", "KeyUp", "NoteOutside", "Drawbar", "Volume", "AllOff"};
    *out << "{" << kKinds[static_cast<int>(command.What)] << ", " << int{command.Index} << ", " << int{command.Value}
         << "}";
}

}  // namespace zr7
