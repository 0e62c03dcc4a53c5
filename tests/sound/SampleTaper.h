#pragma once

// The sample working folder's taper, as the window holds it after its start.

#include <string>

#include "calc/TaperLevels.h"
#include "core/DesignerState.h"
#include "files/LevelTableFiles.h"
#include "files/TextFile.h"

namespace zr7::testing {

inline void LoadSampleTaper(DesignerState& state)
{
    const std::string folder = ZR7_EXAMPLES_DIR;
    FillGeneratorTable(state.GeneratorTable, ReadTextFileBytes(folder + "/GeneratorLevels.csv"));
    FillTaperTable(state.TaperTable, ReadTextFileBytes(folder + "/WiringData.csv"));
    CalcTaperLevels(state);
}

}  // namespace zr7::testing
