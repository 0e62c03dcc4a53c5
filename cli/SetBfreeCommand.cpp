#include "cli/SetBfreeCommand.h"

#include "application/SetBfreeExport.h"
#include "cli/TaperCommands.h"
#include "core/DesignerState.h"

#ifndef ZR7_VERSION
#define ZR7_VERSION "unknown"
#endif

namespace zr7 {

void RunExportSetBfree(const SetBfreeRequest& request, std::ostream& err)
{
    DesignerState state;
    LoadDesigner(state, request.Folder);
    const std::string fileName = request.Folder.Output.value_or(SetBfreeFileName(request.Set));
    const SetBfreeConfig config =
        ExportForSetBfree(state, request.Set, request.Manuals, "zr7-taper " ZR7_VERSION, fileName);
    const std::string note = SetBfreeRefusalNote(config);
    if (!note.empty())
        err << "zr7-taper: " << fileName << ": " << note << "\n";
}

}  // namespace zr7
