/*
 * Writes the taper column of each saved set to its proposed file name, in set order.
 */
#include "application/SaveAll.h"

#include "core/DesignerState.h"
#include "files/TaperFiles.h"

namespace zr7 {

void SaveAllTapers(DesignerState& state)
{
    for (int set = 0; set < kSavedSetCount; ++set)
        WriteTaperFile(state.TaperTable, TaperFileName(set), SetColumn(set), TaperScale(state, set));
}

}  // namespace zr7
