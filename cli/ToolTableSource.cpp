/*
 * Supplies the table loaders with file contents, limited in size and, when strict, checked by the
 * rules of the table the name stands for.
 */
#include "cli/ToolTableSource.h"

#include "application/Lifecycle.h"
#include "files/LevelTableFiles.h"

namespace zr7 {

TableKind KindOfTableFile(const std::string& fileName)
{
    if (fileName == kSettingsFileName)
        return TableKind::Settings;
    if (fileName == kWiringFileName)
        return TableKind::Wiring;
    return TableKind::Generator;
}

TextFileSource ToolTableSource(bool strict)
{
    return [strict](const std::string& fileName) {
        std::string bytes = ReadTableFileBytes(fileName, kTableFileLimit);
        if (strict) {
            // Checked before the bytes are handed over, so no loader sees a refused table.
            StrictFindings findings = StrictTableProblems(KindOfTableFile(fileName), bytes);
            if (findings.Count > 0)
                throw StrictTableError(fileName, std::move(findings));
        }
        return bytes;
    };
}

}  // namespace zr7
