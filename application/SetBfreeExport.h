#pragma once

#include <optional>
#include <string>

#include "files/SetBfreeConfig.h"

namespace zr7 {

struct DesignerState;

// The name of a set as the header of an export names it: "1955", "1961",
// "1972", "Recap" or "Test".
std::string SetBfreeSetName(int set);

// The name an export for setBfree is written under unless the user picks
// another: "setBfree-1955.cfg", "setBfree-1961.cfg", "setBfree-1972.cfg",
// "setBfree-recap.cfg" or "setBfree-test.cfg".
std::string SetBfreeFileName(int set);

// The setBfree configuration file of a set's taper levels, as the taper
// table holds them, for the chosen manuals (MakeSetBfreeConfig); its header
// names the program, the working folder, the files the tables came from (the
// generator levels file as loaded, WiringData.csv and ZR75_tapering.ini) and
// the file's own name, which is empty for a file without one (standard
// output). Writes nothing.
SetBfreeConfig MakeSetBfreeExport(const DesignerState& state, int set, SetBfreeManuals manuals,
                                  const std::string& program, const std::string& fileName);

// Writes the taper levels of a set, as the taper table holds them, as a
// setBfree configuration file (MakeSetBfreeConfig) for the chosen manuals;
// its header names the program, the working folder and the files the tables
// came from: the generator levels file as loaded, WiringData.csv and
// ZR75_tapering.ini. The file is replaced as a whole or not at all. Returns
// what was written.
SetBfreeConfig ExportForSetBfree(const DesignerState& state, int set, SetBfreeManuals manuals,
                                 const std::string& program, const std::string& fileName);

// The name of the designer with its version, as the header of its exports
// names it.
std::string DesignerProgramName();

// "Export for setBfree...": ExportDialog gets the title "Export for
// setBfree", the default extension "*.cfg" and the proposed name of the
// window's set (SelectedSet); when the user picks a file, that set is
// exported to it for both manuals and the pedal. Returns the note for the
// status bar, which names the file and how many entries are comments; none
// when the user cancelled. A file that cannot be written fails as
// WriteSetBfreeConfig does and leaves an existing one as it was.
std::optional<std::string> ExportWindowSetForSetBfree(DesignerState& state);

}  // namespace zr7
