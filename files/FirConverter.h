#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr7 {

// The converter's output, relative to the working directory.
inline constexpr const char* kFirFileName = "fir_coeff.dat";
// The value that marks a line that is not an integer; such lines are skipped.
inline constexpr int32_t kFirSkipValue = -99999;

// One coefficient and where the curve plots it: at x = Position + 2.
struct FirCoefficient {
    int Position;
    int32_t Value;
    bool operator==(const FirCoefficient&) const = default;
};

// The coefficients of an input's lines, in order; reads nothing from disk.
// A COE file (see ReadCoeVector) gives its vector's values at positions 0, 1,
// 2, ... and raises the designer's error when it is malformed. Any other text
// is read line by line: a line is a coefficient when TextToIntOr reads it as
// an integer other than kFirSkipValue, and its position is its line index, so
// skipped lines leave gaps on the curve.
std::vector<FirCoefficient> ReadFirCoefficients(const std::vector<std::string>& lines);
// The same from the bytes of an input file, decoded as a text file.
std::vector<FirCoefficient> ReadFirCoefficientBytes(std::string_view bytes);

// The output file's bytes: one 4-byte little-endian record per coefficient
// holding its value's low 16 bits.
std::string FirFileBytes(const std::vector<FirCoefficient>& coefficients);

// Converts a file of coefficients (see ReadFirCoefficients) into a file of
// 4-byte little-endian records holding each value's low 16 bits. The input
// is read and its coefficients taken first, the output created next; only
// then beginCurve runs, followed by point(position, value) for each
// coefficient in order. The output is replaced as a whole at the end.
// An unreadable input fails with "Datei %s kann nicht geöffnet werden. %s",
// a malformed COE file with its error, an output that cannot be written with
// the input/output error; in every case an existing output file stays as it
// was. An error names the file it arose with.
void ConvertFirFile(const std::string& inputFileName, const std::string& outputFileName,
                    const std::function<void()>& beginCurve,
                    const std::function<void(int position, int32_t value)>& point);

}  // namespace zr7
