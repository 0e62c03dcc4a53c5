/*
 * Reads the TG=MV value of a measuring reference and refuses each malformed text with the same
 * UsageError.
 */
#include "cli/MeasureArguments.h"

#include <cmath>

#include "calc/NumberText.h"
#include "cli/TaperArguments.h"
#include "core/DesignerError.h"
#include "sound/ToneGenerators.h"

namespace zr7 {

MeasureSetup::TgLevel ReferenceOf(const std::string& text)
{
    const UsageError bad("bad reference " + text + ": give TG=MV, a TG 1 to " + std::to_string(kTgCount) +
                         " and its level in mV, such as 46=12");
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        throw bad;
    const std::string tgText = text.substr(0, equals);
    // One or two digits and nothing else keep std::stoi from throwing or taking a sign; "046" is
    // refused for its length.
    if (tgText.empty() || tgText.size() > 2 || tgText.find_first_not_of("0123456789") != std::string::npos)
        throw bad;
    const int tg = std::stoi(tgText);
    double millivolts = NAN;
    try {
        millivolts = static_cast<double>(TextToReal(text.substr(equals + 1)));
    } catch (const DesignerError&) {
        throw bad;
    }
    // Written as a negation so that NaN is refused as well.
    if (tg < 1 || tg > kTgCount || !(millivolts > 0) || !std::isfinite(millivolts))
        throw bad;
    return {tg, millivolts};
}

}  // namespace zr7
