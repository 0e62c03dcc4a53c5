#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zr7 {

class FileDialog;

// The converter's output, relative to the working directory.
inline constexpr const char* kFirFileName = "fir_coeff.dat";
// The value that marks a line that is not an integer; such lines are skipped.
inline constexpr int32_t kFirSkipValue = -99999;

// Sets up the open dialog for the FIR converter: default extension "*.coe",
// title "Open FIR coeff file (COE):", filter index 1.
void PrepareFirDialog(FileDialog& dialog);

// Converts a text file of coefficients, one integer per line, into a file of
// 4-byte little-endian records holding each value's low 16 bits. The input is
// read first and the output created next; only then beginCurve runs, followed
// by point(line index, value) for each accepted line in order (the index
// counts skipped lines too). The output is replaced as a whole at the end.
// An unreadable input fails with "Datei %s kann nicht geöffnet werden. %s",
// an output that cannot be written with the input/output error; either way
// an existing output file stays as it was.
void ConvertFirFile(const std::string& inputFileName, const std::string& outputFileName,
                    const std::function<void()>& beginCurve,
                    const std::function<void(int lineIndex, int32_t value)>& point);

}  // namespace zr7
