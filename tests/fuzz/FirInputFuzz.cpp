// The FIR converter's input, in memory: any text gives its coefficients or
// a designer error (a malformed COE file), never a fault. A COE file's
// values come at positions 0, 1, 2, ...; any other text gives each line
// that reads as an integer, at its line index, with the value it reads as.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/NumberText.h"
#include "core/DesignerError.h"
#include "files/CoeFile.h"
#include "files/FirConverter.h"
#include "files/TextFile.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<zr7::FirCoefficient> coefficients;
    try {
        coefficients = zr7::ReadFirCoefficientBytes(bytes);
    } catch (const zr7::DesignerError&) {
        return 0;
    }

    const std::vector<std::string> lines = zr7::DecodeTextLines(bytes);
    const bool coe = zr7::ReadCoeVector(lines).has_value();
    for (size_t k = 0; k < coefficients.size(); ++k) {
        const zr7::FirCoefficient& c = coefficients[k];
        if (coe) {
            FUZZ_CHECK(c.Position == static_cast<int>(k));
        } else {
            FUZZ_CHECK(k == 0 || c.Position > coefficients[k - 1].Position);
            FUZZ_CHECK(c.Position >= 0 && static_cast<size_t>(c.Position) < lines.size());
            FUZZ_CHECK(c.Value != zr7::kFirSkipValue);
            FUZZ_CHECK(zr7::TextToIntOr(lines[static_cast<size_t>(c.Position)], zr7::kFirSkipValue) == c.Value);
        }
    }
    return 0;
}
