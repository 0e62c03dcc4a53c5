/*
 * Turns coefficient text into fixed-size binary records. Input lines are tried as a COE vector
 * first and as one integer per line otherwise, which gives pairs of position and value. The
 * conversion hands the pairs to the callbacks but writes the values alone, so positions do not
 * reach the output.
 */
#include "files/FirConverter.h"

#include <vector>

#include "calc/NumberText.h"
#include "core/DesignerError.h"
#include "files/CoeFile.h"
#include "files/FileWriter.h"
#include "files/TextFile.h"

namespace zr7 {

std::vector<FirCoefficient> ReadFirCoefficients(const std::vector<std::string>& lines)
{
    std::vector<FirCoefficient> coefficients;
    if (const auto vector = ReadCoeVector(lines)) {
        coefficients.reserve(vector->size());
        for (size_t k = 0; k < vector->size(); ++k)
            coefficients.push_back({static_cast<int>(k), (*vector)[k]});
        return coefficients;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // A literal -99999 is skipped just like an unreadable line. The lines "5", "x", "7" give
        // positions 0 and 2.
        const int32_t value = TextToIntOr(lines[i], kFirSkipValue);
        if (value != kFirSkipValue)
            coefficients.push_back({static_cast<int>(i), value});
    }
    return coefficients;
}

std::vector<FirCoefficient> ReadFirCoefficientBytes(std::string_view bytes)
{
    return ReadFirCoefficients(DecodeTextLines(bytes));
}

std::string FirFileBytes(const std::vector<FirCoefficient>& coefficients)
{
    std::string bytes;
    bytes.reserve(coefficients.size() * 4);
    for (const FirCoefficient& coefficient : coefficients) {
        // Masking keeps the sign out of the upper bytes: -2 becomes FE FF 00 00, and 70000
        // (0x11170) is cut to 70 11 00 00.
        const auto low = static_cast<uint32_t>(coefficient.Value) & 0xFFFFu;
        bytes += static_cast<char>(low & 0xFF);
        bytes += static_cast<char>(low >> 8);
        bytes += '\0';
        bytes += '\0';
    }
    return bytes;
}

void ConvertFirFile(const std::string& inputFileName, const std::string& outputFileName,
                    const std::function<void()>& beginCurve,
                    const std::function<void(int position, int32_t value)>& point)
{
    const std::vector<FirCoefficient> coefficients =
        ForFile(inputFileName, [&] { return ReadFirCoefficientBytes(ReadTextFileBytes(inputFileName)); });
    ForFile(outputFileName, [&] {
        // The input is fully in memory by now, so the output may have the same name. If a callback
        // throws, the destructor removes the temporary file without a commit.
        ReplacingFile output(outputFileName, WriteErrors::InputOutput);
        if (beginCurve)
            beginCurve();
        if (point)
            for (const FirCoefficient& coefficient : coefficients)
                point(coefficient.Position, coefficient.Value);
        output.Write(FirFileBytes(coefficients));
        output.Commit();
    });
}

}  // namespace zr7
