// The table of export formats: a format is its own files and one line here.
#include "application/ExportFormat.h"
#include "application/SetBfreeExport.h"

namespace zr7 {

const std::vector<const ExportFormat*>& ExportFormats()
{
    static const std::vector<const ExportFormat*> formats = {
        &SetBfreeFormat(),
    };
    return formats;
}

}  // namespace zr7
