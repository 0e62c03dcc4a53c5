#include "files/FirConverter.h"

#include <vector>

#include "calc/NumberText.h"
#include "core/FileDialog.h"
#include "files/FileWriter.h"
#include "files/TextFile.h"

namespace zr7 {

void PrepareFirDialog(FileDialog& dialog)
{
    dialog.DefaultExt = "*.coe";
    dialog.Title = "Open FIR coeff file (COE):";
    dialog.FilterIndex = 1;
}

void ConvertFirFile(const std::string& inputFileName, const std::string& outputFileName,
                    const std::function<void()>& beginCurve,
                    const std::function<void(int lineIndex, int32_t value)>& point)
{
    const std::vector<std::string> lines = ReadTextFileLines(inputFileName);
    ReplacingFile output(outputFileName, WriteErrors::InputOutput);
    if (beginCurve)
        beginCurve();

    std::string bytes;
    bytes.reserve(lines.size() * 4);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t value = TextToIntOr(lines[i], kFirSkipValue);
        if (value == kFirSkipValue)
            continue;
        if (point)
            point(static_cast<int>(i), value);
        const auto low = static_cast<uint32_t>(value) & 0xFFFFu;
        bytes += static_cast<char>(low & 0xFF);
        bytes += static_cast<char>(low >> 8);
        bytes += '\0';
        bytes += '\0';
    }
    output.Write(bytes);
    output.Commit();
}

}  // namespace zr7
