#pragma once

#include <optional>
#include <string>

#include "measure/Measurement.h"

namespace zr7 {

// The options of measure of its own; --set, --drawbars and --weighting are
// the request's Set and Sound, RECORDING its Input.
struct MeasureOptions {
    std::optional<MeasureSetup::TgLevel> Reference;  // --reference TG=MV
    std::optional<bool> Json;                        // --format csv|json
    bool Wires = false;                              // --wires
    std::optional<int> IntoSet;                      // --into-set S
};

// The value of --reference: TG=MV, a TG 1 to 91 and its level in mV above
// 0, read with the decimal separator in force; UsageError for any other.
MeasureSetup::TgLevel ReferenceOf(const std::string& text);

}  // namespace zr7
