/*
 * Converts cell and input texts to numbers and numbers back to texts, independent of the process
 * locale except for one decimal separator. Reading goes through two strict parsers, one for reals
 * and one for integers, which report failure by their return value; the public wrappers turn that
 * into a fallback or a thrown DesignerError. Writing goes through a decimal expansion of 18 digits
 * that is rounded in decimal and then laid out by the level or the general pattern. The separator
 * is shared static state used in both directions, so it should be set before texts are read or
 * written with it.
 */
#include "calc/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>

#include "core/DesignerError.h"
#include "core/Utf8.h"

namespace zr7 {

namespace {

const char* const kNotAReal = "'%s' ist kein gültiger Gleitkommawert";
const char* const kNotAnInteger = "'%s' ist kein gültiger Integerwert";

std::string& SeparatorStore()
{
    // Built on first use, so "." is in place even when another file's static initialisation asks
    // for the separator.
    static std::string separator = ".";
    return separator;
}

// The first UTF-8 character of a text; "." when there is none or the text
// does not start with a well-formed character.
std::string FirstCharacter(const std::string& text)
{
    char32_t codePoint;
    const size_t length = text.empty() ? 0 : NextUtf8(text, 0, codePoint);
    return length == 0 ? "." : text.substr(0, length);
}

locale_t CLocale()
{
    // Created once and kept for the life of the process; the long path of ParseReal uses it for
    // every call.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Compares against ASCII only, so the global locale has no influence and the bytes of UTF-8
// characters are simply not digits.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exact powers of ten in extended precision: 5^27 < 2^64, so 10^0 .. 10^27
// are exact and one multiplication or division by them rounds correctly.
constexpr int kMaxExactPower = 27;
constexpr Extended kPowersOfTen[kMaxExactPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};

// Reads a real by the text rules: blanks, sign, mantissa with the current
// separator, exponent, blanks, end. The value is the decimal value correctly
// rounded to extended precision; false when the text is not a number or the
// value lies beyond the extended range.
bool ParseReal(const std::string& text, Extended& value, const std::string& separator)
{
    // value is written only on success, so callers must not read it after false.
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p < end && *p == ' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    const char* const intStart = p;
    while (p < end && IsDigit(*p))
        ++p;
    const char* const intEnd = p;
    const char* fracStart = p;
    const char* fracEnd = p;
    bool hasSeparator = false;
    // The separator may take several bytes in UTF-8, so it is compared as a whole and skipped by
    // its full length.
    if (!separator.empty() && static_cast<size_t>(end - p) >= separator.size()
        && std::memcmp(p, separator.data(), separator.size()) == 0) {
        hasSeparator = true;
        p += separator.size();
        fracStart = p;
        while (p < end && IsDigit(*p))
            ++p;
        fracEnd = p;
    }
    // Digits may be missing on either side of the separator: ".5" and "5." both read, and a lone
    // "." reads as zero. An empty text, blanks or a bare sign fail here.
    if (intEnd == intStart && !hasSeparator)
        return false;

    int exponent = 0;
    bool exponentNegative = false;
    // An exponent mark without digits leaves the exponent at 0, so "5e" reads as 5.
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        // Digits are taken while the exponent is below 500; a digit after
        // that is left over and makes the text unreadable below.
        while (p < end && IsDigit(*p) && exponent < 500) {
            // The limit is tested before each digit, so the largest exponent is 4999: 499 is still
            // below 500 and takes one more digit. "e5000" stops at 500, and its last 0 fails the
            // end test.
            exponent = exponent * 10 + (*p - '0');
            ++p;
        }
    }
    while (p < end && *p == ' ')
        ++p;
    if (p != end)
        return false;

    // The mantissa's digits as one integer without its leading zeros.
    uint64_t mantissa = 0;
    // Counts every digit from the first non-zero one, including those no longer added to the
    // mantissa. Nineteen digits always fit in 64 bits, as 10^19 is below 2^64; a higher count
    // marks the mantissa as incomplete and sends the text to the long path.
    int64_t significant = 0;
    auto take = [&](const char* from, const char* to) {
        for (const char* q = from; q < to; ++q) {
            if (significant == 0 && *q == '0')
                continue;
            if (significant < 19)
                mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
            ++significant;
        }
    };
    take(intStart, intEnd);
    take(fracStart, fracEnd);
    // Each digit after the separator lowers the power of ten by one. "12.5e3" gives mantissa 125
    // and scale 3 - 1 = 2, hence 12500; "0.050" gives 50 and scale -3.
    const int64_t scale = static_cast<int64_t>(exponentNegative ? -exponent : exponent)
                          - static_cast<int64_t>(fracEnd - fracStart);

    Extended magnitude = 0;
    if (significant == 0) {
        magnitude = 0;
    } else if (significant <= 19 && scale >= -kMaxExactPower && scale <= kMaxExactPower) {
        // Exact, because the 64-bit significand holds any uint64_t. The multiplication or division
        // is then the only step that rounds.
        const Extended m = static_cast<Extended>(mantissa);
        magnitude = scale >= 0 ? m * kPowersOfTen[scale] : m / kPowersOfTen[-scale];
    } else {
        // Long mantissa or large scale: hand the exact decimal to the C
        // library's correctly rounding reader under the C locale.
        std::string digits;
        digits.reserve(static_cast<size_t>(end - intStart) + 24);
        bool leading = true;
        for (const char* q = intStart; q < intEnd; ++q) {
            if (leading && *q == '0')
                continue;
            leading = false;
            digits += *q;
        }
        for (const char* q = fracStart; q < fracEnd; ++q) {
            if (leading && *q == '0')
                continue;
            leading = false;
            digits += *q;
        }
        char exponentText[32];
        exponentText[0] = 'e';
        // The decimal is passed as an integer with an exponent, so no separator of any kind
        // appears in it. A signed 64-bit scale needs at most 20 characters, which the buffer
        // holds.
        const auto written = std::to_chars(exponentText + 1, exponentText + sizeof exponentText, scale);
        digits.append(exponentText, written.ptr);
        char* parsedEnd = nullptr;
        magnitude = strtold_l(digits.c_str(), &parsedEnd, CLocale());
        // Too large a value comes back as infinity and counts as unreadable. Too small a value
        // comes back as zero or a denormal and is accepted, so "1e-4999" reads as 0.
        if (std::isinf(magnitude) || std::isnan(magnitude))
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ParseInt(const std::string& text, int32_t& value)
{
    // Leading blanks are skipped as in ParseReal, but trailing ones are not: "12 " is no integer.
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && *p == ' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end)
        return false;

    bool hex = false;
    // "$1F", "x1F" and "0x1F" all read as 31. The sign comes before the prefix, as in "-$1F".
    if (*p == '$' || *p == 'x' || *p == 'X') {
        hex = true;
        ++p;
    } else if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
        hex = true;
        p += 2;
    }

    if (hex) {
        uint32_t pattern = 0;
        const char* const start = p;
        for (; p < end; ++p) {
            const int digit = HexDigitValue(*p);
            if (digit < 0)
                return false;
            // Tested before the shift, while the top digit is still there to see. Leading zeros
            // leave the pattern at 0 and do not count, so "$00000000FF" is 255, and "$FFFFFFFF"
            // fills all 32 bits and reads as -1.
            if (pattern >> 28 != 0)
                return false;  // a ninth significant digit
            pattern = (pattern << 4) | static_cast<uint32_t>(digit);
        }
        if (p == start)
            return false;
        // The 32-bit pattern as two's complement, negated for a minus sign.
        value = static_cast<int32_t>(negative ? 0u - pattern : pattern);
        return true;
    }

    const char* const start = p;
    int64_t magnitude = 0;
    for (; p < end; ++p) {
        if (!IsDigit(*p))
            return false;
        magnitude = magnitude * 10 + (*p - '0');
        // Checking after every digit keeps the 64-bit sum from overflowing on long texts. The
        // bound is 2^31 rather than 2^31 - 1 so that "-2147483648" passes; the positive case is
        // narrowed further down.
        if (magnitude > 2147483648LL)
            return false;
    }
    if (p == start)
        return false;
    if (negative) {
        value = static_cast<int32_t>(-magnitude);
        return true;
    }
    if (magnitude > 2147483647LL)
        return false;
    value = static_cast<int32_t>(magnitude);
    return true;
}

// The first 18 significant decimal digits of a finite non-zero value,
// rounded to nearest, as 0.d1d2...dn x 10^exponent with trailing zeros
// dropped.
struct Expansion {
    // Not null-terminated; only the first count digits are valid. 123.45 is held as 12345 with
    // count 5 and exponent 3, so a positive exponent is the number of digits before the separator.
    char digits[18];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// Needs a finite value other than zero: the fixed positions read below do not exist in the text of
// an infinity, and zero would lose all its digits. Both callers sort these cases out first.
Expansion Expand(Extended x)
{
    Expansion e;
    e.negative = std::signbit(x);
    char buffer[64];
    // Both conversions give the exactly rounded digits; a value that is a
    // double (every stored level is) takes the much faster double path.
    const Extended magnitude = std::fabs(x);
    // A value beyond the double range becomes infinity here, compares unequal and so takes the
    // extended path.
    const double asDouble = static_cast<double>(magnitude);
    const auto result = static_cast<Extended>(asDouble) == magnitude
        ? std::to_chars(buffer, buffer + sizeof buffer, asDouble, std::chars_format::scientific, 17)
        : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    // "d.ddddddddddddddddde[+-]x"
    e.digits[0] = buffer[0];
    // With 17 decimals the layout is fixed: the point is at index 1, the decimals at 2 to 18, the
    // "e" at 19 and the exponent's sign at 20.
    std::memcpy(e.digits + 1, buffer + 2, 17);
    const char* p = buffer + 20;
    const bool negativeExponent = *p == '-';
    ++p;
    int exponent = 0;
    for (; p < result.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    // One is added because the point moves from behind the first digit to before it: 1.2345e+02
    // becomes 0.12345 x 10^3.
    e.exponent = (negativeExponent ? -exponent : exponent) + 1;
    e.count = 18;
    while (e.count > 0 && e.digits[e.count - 1] == '0')
        --e.count;
    return e;
}

// Rounds the expansion to k digits: a following digit of 5 or more adds one
// unit at digit k with carry; trailing zeros are dropped.
void RoundDigits(Expansion& e, int k)
{
    // Also keeps the read of digit k within the valid digits. k must not be negative.
    if (k >= e.count)
        return;
    const bool up = e.digits[k] >= '5';
    e.count = k;
    if (up) {
        int i = k - 1;
        while (i >= 0 && e.digits[i] == '9')
            --i;
        // All kept digits were nines, or k is 0. For two decimals 9.996 keeps 999 and carries to
        // digit 1 with exponent 2, which is 10; 0.006 keeps nothing and becomes digit 1 with
        // exponent -1, which is 0.01.
        if (i < 0) {
            e.digits[0] = '1';
            e.count = 1;
            e.exponent += 1;
        } else {
            ++e.digits[i];
            e.count = i + 1;
        }
    }
    while (e.count > 0 && e.digits[e.count - 1] == '0')
        --e.count;
}

std::string NonFiniteText(Extended x)
{
    if (std::isnan(x))
        return "NAN";
    return x < 0 ? "-INF" : "INF";
}

}  // namespace

// The reference shows later changes too, so a caller that wants to notice a change must keep a
// copy, as Wiring in calc/TaperLevels.cpp does.
const std::string& DecimalSeparator()
{
    return SeparatorStore();
}

void SetDecimalSeparator(const std::string& separator)
{
    SeparatorStore() = FirstCharacter(separator);
}

void ReadDecimalSeparatorFromLocale()
{
    // The user's numeric locale from the environment, read into a locale
    // object of its own: the process's global locale stays as it is.
    locale_t user = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // Second try without the character type category, for an environment where only that one
    // cannot be loaded.
    if (user == static_cast<locale_t>(nullptr))
        user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) {
        SetDecimalSeparator(".");
        return;
    }
    std::string separator = ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    if (radix != nullptr && radix[0] != '\0') {
        if (static_cast<unsigned char>(radix[0]) < 0x80) {
            separator.assign(1, radix[0]);
        } else {
            // A character outside ASCII in the locale's own encoding.
            const locale_t previous = uselocale(user);
            std::mbstate_t state{};
            wchar_t wide = 0;
            // mbrtowc decodes by the calling thread's current locale, which is why the user's
            // locale is switched in just around this call and the previous one put back at once.
            const size_t used = std::mbrtowc(&wide, radix, std::strlen(radix), &state);
            uselocale(previous);
            // The two excluded results mean an invalid and an incomplete sequence; "." then stays.
            if (used != static_cast<size_t>(-1) && used != static_cast<size_t>(-2) && wide != 0) {
                separator.clear();
                AppendUtf8(separator, static_cast<char32_t>(wide));
            }
        }
    }
    // Only after the last use of radix, which points into data of this locale.
    freelocale(user);
    SetDecimalSeparator(separator);
}

Extended TextToRealOr(const std::string& text, Extended fallback)
{
    Extended value;
    return ParseReal(text, value, SeparatorStore()) ? value : fallback;
}

Extended TextToReal(const std::string& text)
{
    Extended value;
    if (!ParseReal(text, value, SeparatorStore()))
        throw DesignerError(FormatMessage(kNotAReal, text));
    return value;
}

// Goes past the shared separator without changing it; an empty separator counts as ".".
bool ReadsAsReal(const std::string& text, const std::string& separator)
{
    Extended value;
    return ParseReal(text, value, FirstCharacter(separator));
}

// The fallback also covers numbers outside 32 bits, such as "2147483648".
int32_t TextToIntOr(const std::string& text, int32_t fallback)
{
    int32_t value;
    return ParseInt(text, value) ? value : fallback;
}

int32_t TextToInt(const std::string& text)
{
    int32_t value;
    if (!ParseInt(text, value))
        RaiseNotAnInteger(text);
    return value;
}

void RaiseNotAnInteger(const std::string& text)
{
    throw DesignerError(FormatMessage(kNotAnInteger, text));
}

std::string TrimText(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    // Without the unsigned cast, bytes of UTF-8 characters could be negative and would be trimmed
    // as if they were control characters.
    while (first < last && static_cast<unsigned char>(text[first]) <= 0x20)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20)
        --last;
    return text.substr(first, last - first);
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string IntText(int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string LevelText(Extended value)
{
    if (value == 0)
        return std::string();
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Expansion e = Expand(value);
    // From 10^18 on, the integer part has more digits than the expansion holds, so the general
    // form takes over.
    if (e.exponent > 18)
        return RealText(value);
    const int k = e.exponent + 2;  // digits up to the second decimal place
    // Below 0.001 even the third decimal is zero, so nothing can round up into the second place.
    if (k < 0)
        return std::string();
    RoundDigits(e, k);
    const std::string& separator = SeparatorStore();
    // Every digit was rounded away, as for 0.004, where k is 0 and the 4 rounds down. The sign is
    // dropped as well.
    if (e.count == 0)
        return separator + "00";

    std::string out;
    out.reserve(24);
    if (e.negative)
        out += '-';
    // Fills dropped zeros back in: 1200 is held as 12 with exponent 4. Below 1 the loop does not
    // run, so 0.5 is written without a zero before the separator.
    for (int i = 0; i < e.exponent; ++i)
        out += i < e.count ? e.digits[i] : '0';
    const int fractionStart = e.exponent > 0 ? e.exponent : 0;
    if (e.count > fractionStart) {
        out += separator;
        // One zero is enough: an exponent of -2 has either carried up to -1 in the rounding or
        // left no digits and returned above.
        if (e.exponent == -1)
            out += '0';
        out.append(e.digits + fractionStart, static_cast<size_t>(e.count - fractionStart));
    }
    return out;
}

std::string RealText(Extended value)
{
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Expansion e = Expand(value);
    RoundDigits(e, 15);
    const std::string& separator = SeparatorStore();

    std::string out;
    out.reserve(32);
    if (e.negative)
        out += '-';
    // Tested after the rounding, since a carry can raise the exponent: 999999999999999.9 becomes
    // "1E15". At the small end 0.0001 has exponent -3 and stays in plain notation, while 0.00001
    // becomes "1E-5".
    if (e.exponent > 15 || e.exponent < -3) {
        out += e.digits[0];
        if (e.count > 1) {
            out += separator;
            out.append(e.digits + 1, static_cast<size_t>(e.count - 1));
        }
        out += 'E';
        const int power = e.exponent - 1;
        if (power < 0)
            out += '-';
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, power < 0 ? -power : power);
        out.append(buffer, result.ptr);
    } else if (e.exponent <= 0) {
        out += '0';
        out += separator;
        out.append(static_cast<size_t>(-e.exponent), '0');
        out.append(e.digits, static_cast<size_t>(e.count));
    } else {
        for (int i = 0; i < e.exponent; ++i)
            out += i < e.count ? e.digits[i] : '0';
        if (e.count > e.exponent) {
            out += separator;
            out.append(e.digits + e.exponent, static_cast<size_t>(e.count - e.exponent));
        }
    }
    return out;
}

std::string FixedText(double value, int decimals)
{
    char text[64];
    // Unlike LevelText this keeps trailing zeros, so 2.5 with two decimals gives "2.50", and a
    // negative value that rounds to zero keeps its sign.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

}  // namespace zr7
