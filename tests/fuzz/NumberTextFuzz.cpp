// Number text both ways: any text converts without a fault, the strict and
// the lenient conversions agree, and numbers turned into text read back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/NumberText.h"
#include "core/DesignerError.h"
#include "FuzzCheck.h"

namespace {

using zr7::Extended;

// True when the conversion raises a designer error.
template <typename Conversion>
bool Fails(Conversion conversion)
{
    try {
        conversion();
        return false;
    } catch (const zr7::DesignerError&) {
        return true;
    }
}

// A finite number as text: the general form reads back within its 15
// significant digits, the two-decimal form within half a hundredth.
void CheckNumberTexts(Extended x)
{
    const std::string general = zr7::RealText(x);
    const std::string level = zr7::LevelText(x);
    if (!std::isfinite(x))
        return;
    const Extended magnitude = std::fabs(x);
    if (magnitude < 1e4931L) {  // rounding to 15 digits cannot leave the range
        const Extended back = zr7::TextToRealOr(general, NAN);
        FUZZ_CHECK(!std::isnan(back));
        if (magnitude > 1e-4900L)  // below that the value has fewer digits of its own
            FUZZ_CHECK(std::fabs(back - x) <= 1e-14L * magnitude);
    }
    if (magnitude < 1e18L) {
        if (level.empty()) {
            FUZZ_CHECK(magnitude < 0.001L);
        } else {
            const Extended back = zr7::TextToRealOr(level, NAN);
            FUZZ_CHECK(!std::isnan(back));
            FUZZ_CHECK(std::fabs(back - x) <= 0.005L + 1e-15L * magnitude);
        }
    }
    try {
        const int64_t rounded = zr7::RoundHalfEven(x);
        FUZZ_CHECK(std::fabs(static_cast<Extended>(rounded) - x) <= 0.5L);
    } catch (const zr7::DesignerError&) {
        FUZZ_CHECK(magnitude >= 9e18L);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the decimal separator; the rest is the text.
    zr7::SetDecimalSeparator((data[0] & 1) != 0 ? "," : ".");
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Extended real = zr7::TextToRealOr(text, NAN);
    FUZZ_CHECK(std::isnan(real) == Fails([&] { zr7::TextToReal(text); }));
    const int32_t integer = zr7::TextToIntOr(text, 0);
    const bool integerReadable = integer == zr7::TextToIntOr(text, 1);
    FUZZ_CHECK(integerReadable != Fails([&] { zr7::TextToInt(text); }));

    const std::string trimmed = zr7::TrimText(text);
    FUZZ_CHECK(text.find(trimmed) != std::string::npos);
    FUZZ_CHECK(trimmed.empty() || (static_cast<unsigned char>(trimmed.front()) > 0x20 &&
                                   static_cast<unsigned char>(trimmed.back()) > 0x20));

    if (integerReadable)
        FUZZ_CHECK(zr7::TextToIntOr(zr7::IntText(integer), 0) == integer);
    if (!std::isnan(real))
        CheckNumberTexts(real);

    // The text's first bytes as a double: infinities, NaNs and subnormals too.
    if (text.size() >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, text.data(), sizeof raw);
        CheckNumberTexts(raw);
        int32_t rawInteger;
        std::memcpy(&rawInteger, text.data(), sizeof rawInteger);
        FUZZ_CHECK(zr7::TextToIntOr(zr7::IntText(rawInteger), 0) == rawInteger);
    }
    return 0;
}
