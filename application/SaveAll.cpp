#include "application/SaveAll.h"

#include "core/DesignerState.h"
#include "files/TaperFiles.h"

namespace zr7 {

void SaveAllTapers(DesignerState& state)
{
    for (int setIndex = 0; setIndex < kSavedSetCount; ++setIndex)
        WriteTaperFile(state.TaperTable, TaperFileName(setIndex), SetColumn(setIndex), TaperScale(state, setIndex));
}

}  // namespace zr7
