/*
 * Writes errors and warnings under the program's name, with file names passed through ShownNames
 * so that users see what they typed.
 */
#include "cli/ToolMessages.h"

#include "core/ErrorBox.h"

namespace zr7 {

void ReportError(std::ostream& err, const ShownNames& names, const std::string& fileName,
                 const std::string& message)
{
    err << kProgramName << ": ";
    if (!fileName.empty())
        err << names.Of(fileName) << ": ";
    err << ErrorBoxText(message) << "\n";
}

void ReportWarning(std::ostream& err, const ShownNames& names, const std::string& fileName,
                   const std::string& text)
{
    // Unlike an error, a warning always names a file.
    err << kProgramName << ": warning: " << names.Of(fileName) << ": " << text << "\n";
}

}  // namespace zr7
