#pragma once

#include <ostream>

#include "cli/TaperArguments.h"

namespace zr7 {

struct DesignerState;

// The commands of zr7-taper. Each runs in the working directory, which the
// caller has made the requested folder; paths in the request are absolute.
// Errors are raised as the window raises them, with the same texts.

// The tables as the window holds them after its start-up in the working
// folder, with the request's generator file and filter switch.
void LoadDesigner(DesignerState& state, const TaperRequest& request);

// "Save All" after start-up.
void RunSaveAll(const TaperRequest& request);
// One set's taper file.
void RunSave(const TaperRequest& request);
// Compares taper1.dat to taper4.dat with what "Save All" would write; prints
// one line per stale file. True when all four match.
bool RunCheck(const TaperRequest& request, std::ostream& out);
// The taper table as comma text, one line per row, the header first.
void RunShow(const TaperRequest& request, std::ostream& out);
// The FIR converter of the "Tools" page.
void RunFir(const TaperRequest& request);

}  // namespace zr7
