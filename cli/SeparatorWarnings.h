#pragma once

#include <string>

#include "cli/TaperRun.h"

namespace zr7 {

struct DesignerState;

// Warns, one line per table file, about numbers of the loaded tables that
// do not read with the decimal separator in use but would with the other
// one: the calculations count them as their defaults. The levels and
// factors of the generator file, the divisors of the wiring file and the
// scales and filter factor of the settings file are looked at. Nothing
// changes; the user is told, and pointed to --decimal-point.
void WarnAboutOtherSeparator(const DesignerState& state, const std::string& generatorFileName, const TaperRun& run);

}  // namespace zr7
