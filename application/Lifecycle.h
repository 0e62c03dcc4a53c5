#pragma once

#include <functional>
#include <string>

#include "files/TextFile.h"

namespace zr7 {

struct DesignerState;

// Fixed relative file names, resolved against the working directory.
inline constexpr const char* kSettingsFileName = "ZR75_tapering.ini";
inline constexpr const char* kDefaultLevelsFileName = "GeneratorLevels.csv";

// The graph steps of the reset, provided by the window: drawing the scale
// grid, and plotting the levels for a set index.
struct GraphSteps {
    std::function<void()> DrawGraphGrid;
    std::function<void(int set)> RedrawGraph;
};

// The start-up step between showing the window and the first reset: both
// level tables get three fixed columns, which moves the taper table's current
// cell to (3, 1) without notification.
void FixLevelTableColumns(DesignerState& state);

// Brings every table, control and state value to its starting state: the
// settings file fills the controls, the level tables are loaded from the
// generator-levels file (GeneratorLevels.csv unless another is named) and
// WiringData.csv, the taper levels are calculated and the graph drawn. An
// error stops it at the failing step; what was done before stays. The
// files' bytes come from the source; an error in reading a file or in taking
// its values names that file.
void ResetToDefaults(DesignerState& state, const GraphSteps& graph,
                     const std::string& levelsFileName = kDefaultLevelsFileName,
                     const TextFileSource& source = ReadTextFileBytes);

// Copies the control values into the settings table and writes the settings
// file. Skipped when the last reset failed before it had filled the controls
// from the settings file, so that design values never replace the user's.
void StoreSettings(DesignerState& state);

}  // namespace zr7
