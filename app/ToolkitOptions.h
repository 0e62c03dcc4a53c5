#pragma once

#include <string>

namespace zr7 {

// How many command-line arguments one of the window toolkit's own options
// takes up, counting the option: 2 for one followed by its value
// ("-platform offscreen"), 1 for a switch or an option with its value after
// "=" ("-reverse", "-style=fusion"), 0 for an argument that is none of them.
// Qt reads these options, with one dash or two, when it starts; the
// designer's own command line is read before that and leaves them to it.
int ToolkitOptionLength(const std::string& argument);

}  // namespace zr7
