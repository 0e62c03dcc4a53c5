#include "cli/SetBfreeCommand.h"

#include "application/ProgramVersion.h"
#include "application/SetBfreeExport.h"
#include "cli/TaperCommands.h"
#include "core/DesignerState.h"

namespace zr7 {

void RunExportSetBfree(const SetBfreeRequest& request, std::ostream& err)
{
    DesignerState state;
    LoadDesigner(state, request.Folder);
    const std::string fileName = request.Folder.Output.value_or(SetBfreeFileName(request.Set));
    const SetBfreeConfig config =
        ExportForSetBfree(state, request.Set, request.Manuals, std::string("zr7-taper ") + ProgramVersion(), fileName);
    const std::string note = SetBfreeRefusalNote(config);
    if (!note.empty())
        err << "zr7-taper: " << fileName << ": " << note << "\n";
}

}  // namespace zr7
