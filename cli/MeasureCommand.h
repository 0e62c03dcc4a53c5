#pragma once

#include "cli/TaperRun.h"

namespace zr7 {

struct CommandInfo;

// The entry of measure: a recording of keys played one after another,
// measured against the taper of a set loaded as the other commands load it.
// It prints the level of each key beside the designed one, or each wire's
// taper level beside the designed one (--wires), as CSV or JSON, or writes
// the generator table with a set's column replaced by the measured levels
// (--into-set S -o FILE). What the measurement tells beside its results
// goes to Err as warnings naming the recording.
const CommandInfo& MeasureCommand();

void RunMeasure(const TaperRun& run);

}  // namespace zr7
