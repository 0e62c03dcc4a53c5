#pragma once

#include "cli/TaperRun.h"

namespace zr7 {

struct CommandInfo;
struct DesignerState;

// The entries of save-all, save, check, show and fir.
const CommandInfo& SaveAllCommand();
const CommandInfo& SaveCommand();
const CommandInfo& CheckCommand();
const CommandInfo& ShowCommand();
const CommandInfo& FirCommand();

// The commands of zr7-taper. Each runs in the working directory, which the
// tool has made the requested folder; paths in the request are absolute.
// Errors are raised as the window raises them, with the same texts, each
// naming the file it concerns.

// The tables as the window holds them after its start-up in the working
// folder (with the generator file in place of GeneratorLevels.csv when one
// is given), then, with --filter, after a click that sets the filter switch.
// The tables are read by the tool's rules (ToolTableSource); numbers that
// read only with the other decimal separator are warned about.
void LoadDesigner(DesignerState& state, const TaperRun& run);

// "Save All" after start-up, into the working folder or --output-dir. All
// four scales are read and all four files made ready before any is
// written, so that a bad scale or a file that cannot be created changes
// nothing.
void RunSaveAll(const TaperRun& run);
// One set's taper file.
void RunSave(const TaperRun& run);
// Compares taper1.dat to taper4.dat with what "Save All" would write and
// prints the stale ones in the request's format. A taper file that is a
// folder, no regular file or unreadable is an error on Err. Returns the exit
// code: 0 all current, 1 stale or missing, 3 such an error.
int RunCheck(const TaperRun& run);
// The taper table as comma text, one line per row, the header first.
void RunShow(const TaperRun& run);
// The FIR converter of the "Tools" page.
void RunFir(const TaperRun& run);

}  // namespace zr7
