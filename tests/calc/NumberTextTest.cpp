/*
 * Checks the conversions between numbers and their texts: reading reals and integers, writing them
 * in the two-decimal and general forms, and rounding to int64_t and double. Most tests walk a
 * table of cases and name the current one with SCOPED_TRACE. Readers are given a fallback value
 * that marks an unreadable text, and ErrorOf turns a raised DesignerError into its message for
 * comparison. The decimal separator and LC_ALL are state shared by the whole process, so each
 * change is undone, by a guard or by hand, before the next test relies on it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "core/DesignerError.h"

namespace zr7 {
namespace {

// Runs a test with a given decimal separator and puts "." back afterwards.
class SeparatorGuard {
public:
    explicit SeparatorGuard(const std::string& separator) { SetDecimalSeparator(separator); }
    // Goes back to the full stop, not to the separator found before, so guards with different
    // separators must not be nested.
    ~SeparatorGuard() { SetDecimalSeparator("."); }
};

// Takes any callable; other exception types pass through and fail the test. The fixed text at the
// end makes a missing error visible in the comparison.
std::string ErrorOf(auto&& action)
{
    try {
        action();
    } catch (const DesignerError& error) {
        return error.Message();
    }
    return "(no error)";
}

// Fallback for TextToRealOr; it must differ from the value of each readable case, or a refused
// text could pass as read.
constexpr Extended kUnreadable = -12345.0L;

// For an unreadable text the value is ignored and the fallback is expected instead.
struct RealCase {
    const char* separator;
    const char* text;
    bool readable;
    Extended value;
};

// Blanks may surround the number but not split it, and tabs are refused even at the ends. A
// mantissa needs a digit or a separator, while an exponent may lack its digits: "1e+" is 1. An
// exponent of -4999 still reads and underflows to 0, but -5000 is refused. Upwards 1e4933 already
// fails, being larger than the largest Extended of about 1.19e4932.
TEST(TextToReal, ReadsByTheTextRules)
{
    const RealCase cases[] = {
        {".", " 12.5 ", true, 12.5L},
        {".", ".", true, 0.0L},
        {".", "-.5", true, -0.5L},
        {".", "+.5", true, 0.5L},
        {".", "5.", true, 5.0L},
        {".", "1e", true, 1.0L},
        {".", "1e+", true, 1.0L},
        {".", "1E3", true, 1000.0L},
        {".", "1E-2", true, 0.01L},
        {".", "1e500", true, 1e500L},
        {".", "1e0500", true, 1e500L},
        {".", "1e-4999", true, 0.0L},
        {".", "0.1", true, 0.1L},
        {".", "00012.50", true, 12.5L},
        {".", "   ", false, 0},
        {".", "", false, 0},
        {".", "12.5x", false, 0},
        {".", "1,5", false, 0},
        {".", "12 .5", false, 0},
        {".", "- 5", false, 0},
        {".", "+", false, 0},
        {".", "-", false, 0},
        {".", "e5", false, 0},
        {".", "1.2.3", false, 0},
        {".", "1e5000", false, 0},
        {".", "1e-5000", false, 0},
        {".", "1e4999", false, 0},
        {".", "1e4933", false, 0},
        {".", "\t5", false, 0},
        {".", "5\t", false, 0},
        {".", "1 000", false, 0},
        {",", "12,5", true, 12.5L},
        {",", ",5", true, 0.5L},
        {",", "-1,5e1", true, -15.0L},
        {",", "12.5", false, 0},
        {"\xD9\xAB", "1\xD9\xAB" "25", true, 1.25L},  // U+066B, two bytes
        {"\xD9\xAB", "1.25", false, 0},
    };
    for (const auto& c : cases) {
        SeparatorGuard guard(c.separator);
        SCOPED_TRACE(std::string("text '") + c.text + "' separator '" + c.separator + "'");
        const Extended got = TextToRealOr(c.text, kUnreadable);
        if (c.readable)
            EXPECT_EQ(got, c.value);
        else
            EXPECT_EQ(got, kUnreadable);
    }
}

// 10^28 is the first power of ten that a 64-bit mantissa cannot hold exactly, because 5^28 needs
// more than 64 bits. 18446744073709551617 is 2^64 + 1, halfway between two neighbours, and goes to
// the even one, 2^64.
TEST(TextToReal, ValueIsCorrectlyRoundedToExtended)
{
    // The compiler rounds these literals correctly; the reader must agree
    // also where the digits do not fit one 64-bit integer or the power of ten
    // is not exact.
    const struct {
        const char* text;
        Extended value;
    } cases[] = {
        {"12345678901234567890123456789", 12345678901234567890123456789.0L},
        {"0.000000000000000000000000000001", 1e-30L},
        {"1e28", 1e28L},
        {"1e-28", 1e-28L},
        {"18446744073709551615", 18446744073709551615.0L},
        {"18446744073709551617", 18446744073709551617.0L},
        {"9999999999999999999", 9999999999999999999.0L},
        {"2.718281828459045235360287471352662497757", 2.718281828459045235360287471352662497757L},
        {"1.18e4932", 1.18e4932L},
        {"123.456e-300", 123.456e-300L},
        {"0.33333333333333333333333333", 0.33333333333333333333333333L},
        {"-0.1e-10", -0.1e-10L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToRealOr(c.text, kUnreadable), c.value);
    }
    // -0 equals 0 in a comparison, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(TextToRealOr("-0", kUnreadable)));
}

TEST(TextToReal, StrictFormRaisesWithTheText)
{
    EXPECT_EQ(ErrorOf([] { TextToReal("abc"); }), "'abc' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(ErrorOf([] { TextToReal(""); }), "'' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(TextToReal("2.5"), 2.5L);
}

// Hexadecimal digits fill the 32 bits as two's complement: "$FFFFFFFF" is -1, and negating
// "$80000000" gives the same value again. Leading zeros do not count towards the width, so
// "$000000001" is 1 while "$100000000" is refused. Unlike a real, an integer may have blanks
// before it but not after it.
TEST(TextToInt, ReadsDecimalAndHexadecimal)
{
    // No readable case may have this value.
    constexpr int32_t kNone = -777;
    const struct {
        const char* text;
        int32_t value;  // kNone: unreadable
    } cases[] = {
        {"  42", 42},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"0x1f", 31},
        {"x1F", 31},
        {"$1F", 31},
        {"0X1A", 26},
        {"-$10", -16},
        {"+$10", 16},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"-$80000000", -2147483647 - 1},
        {"$000000001", 1},
        {"$100000000", kNone},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"00000000002147483647", 2147483647},
        {"2147483648", kNone},
        {"-2147483649", kNone},
        {"99999999999999999999", kNone},
        {"42 ", kNone},
        {"- 7", kNone},
        {"1.0", kNone},
        {"", kNone},
        {" ", kNone},
        {"-", kNone},
        {"$", kNone},
        {"0x", kNone},
        {"$1G", kNone},
        {"\t5", kNone},
        {"1e3", kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToIntOr(c.text, kNone), c.value);
    }
    EXPECT_EQ(ErrorOf([] { TextToInt(""); }), "'' ist kein gültiger Integerwert");
    EXPECT_EQ(ErrorOf([] { TextToInt("12a"); }), "'12a' ist kein gültiger Integerwert");
    EXPECT_EQ(TextToInt("-12"), -12);
}

TEST(TrimText, RemovesControlCharactersAndBlanksAtBothEnds)
{
    EXPECT_EQ(TrimText("\t12.5\r\n"), "12.5");
    EXPECT_EQ(TrimText(" a \t b "), "a \t b");
    EXPECT_EQ(TrimText("   \t\n"), "");
    EXPECT_EQ(TrimText(""), "");
    // The two bytes of this UTF-8 letter are negative where char is signed, so a plain signed
    // comparison with the blank would strip them.
    EXPECT_EQ(TrimText(" \xC3\xA4 "), "\xC3\xA4");
}

TEST(IntText, WritesPlainDecimal)
{
    EXPECT_EQ(IntText(0), "0");
    EXPECT_EQ(IntText(-40), "-40");
    EXPECT_EQ(IntText(255), "255");
    // The magnitude of this value does not fit an int64_t, so negating it before writing would
    // overflow.
    EXPECT_EQ(IntText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

// Literals without the L suffix are doubles and bring their double rounding error into the
// Extended value; some cases depend on that.
struct TextCase {
    Extended value;
    const char* text;
};

// Values under 0.001 in magnitude give an empty text, and those from there to below 0.005 give
// ".00". Halves round away from zero, judged on 18 significant digits: the double 2.675 is
// 2.67499999999999982 and gives "2.67", while 2.675L gives "2.68". From 10^18 on the general form
// takes over; 999999999999999999 needs its L, as a double would round it to 10^18.
TEST(LevelText, TwoDecimalPattern)
{
    const TextCase cases[] = {
        {0.0L, ""},
        {0.0004, ""},
        {-0.0004, ""},
        {0.000999, ""},
        {0.001, ".00"},
        {0.003, ".00"},
        {-0.003, ".00"},
        {0.0049, ".00"},
        {0.005, ".01"},
        {0.0099, ".01"},
        {0.05, ".05"},
        {0.5, ".5"},
        {0.125, ".13"},
        {-0.125, "-.13"},
        {0.95, ".95"},
        {0.9025, ".9"},
        {0.999, "1"},
        {1.0, "1"},
        {1.005, "1"},
        {2.675, "2.67"},
        {2.675L, "2.68"},                 // its 18 digits are 2.67500000000000000
        {0.1249999999999999999L, ".13"},  // its 18 digits are 0.125000000000000000
        {12.345, "12.35"},
        {99.995, "100"},
        {100.0, "100"},
        {9.999, "10"},
        {1234.5, "1234.5"},
        {-1.4, "-1.4"},
        {20.0, "20"},
        {123456789012345678.0L, "123456789012345678"},
        {999999999999999999.0L, "999999999999999999"},
        {1e18, "1E18"},
        {-1.5e30, "-1.5E30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LevelText(c.value), c.text);
    }
}

TEST(LevelText, UsesTheCurrentSeparator)
{
    // The separator also appears in the general form, but only where the mantissa has decimals:
    // 2e20 has none.
    SeparatorGuard guard(",");
    EXPECT_EQ(LevelText(12.5), "12,5");
    EXPECT_EQ(LevelText(0.5), ",5");
    EXPECT_EQ(LevelText(0.003), ",00");
    EXPECT_EQ(LevelText(0.05), ",05");
    EXPECT_EQ(LevelText(2e20), "2E20");
    EXPECT_EQ(LevelText(2.5e20), "2,5E20");
}

// Whether a text reads with a separator is told whatever separator is in use.
TEST(ReadsAsReal, AsksTheGivenSeparatorNotTheOneInUse)
{
    SeparatorGuard guard(".");
    const struct {
        const char* text;
        bool withPoint, withComma;
    } cases[] = {
        {"12.5", true, false}, {"12,5", false, true}, {"12", true, true},
        {",5", false, true},   {"1.5,5", false, false}, {"abc", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadsAsReal(c.text, "."), c.withPoint) << c.text;
        EXPECT_EQ(ReadsAsReal(c.text, ","), c.withComma) << c.text;
    }
    // Asking about other separators must not change the one in use.
    EXPECT_EQ(DecimalSeparator(), ".");
}

// Unlike LevelText, this form writes zero as "0" and keeps the zero before the separator. The
// exponent form starts at 10^15 and is also used for 0.00001, while 0.0001 is still written out.
// Rounding to 15 digits may carry: 0.00099999999999999999 becomes "0.001".
TEST(RealText, GeneralFormWithFifteenDigits)
{
    const TextCase cases[] = {
        {0.0L, "0"},
        {0.00001, "1E-5"},
        {-0.00001234, "-1.234E-5"},
        {1e20, "1E20"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {9999999999999999.0, "1E16"},
        {0.5, "0.5"},
        {0.0001, "0.0001"},
        {0.00099999999999999999L, "0.001"},
        {20.3, "20.3"},
        {-20.3, "-20.3"},
        {80.0, "80"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {0.1, "0.1"},
        {1e4000L, "1E4000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RealText(c.value), c.text);
    }
    // Set only after the table, whose texts expect the full stop.
    SeparatorGuard guard(",");
    EXPECT_EQ(RealText(20.3), "20,3");
    EXPECT_EQ(RealText(0.00001234), "1,234E-5");
}

// The value must be rounded as an Extended: 202.500000000000005 is just above the tie and gives
// 203, but passing through a double would make it 202.5 and give 202. At the lower end
// -9223372036854775807.5 is a tie whose even neighbour is the smallest int64_t, so it is still in
// range.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const struct {
        Extended value;
        int64_t rounded;
    } cases[] = {
        {0.5L, 0},      {1.5L, 2},       {2.5L, 2},          {-2.5L, -2},   {-3.5L, -4},
        {22.5L, 22},    {247.5L, 248},   {202.5L, 202},      {0.9L, 1},     {1.8L, 2},
        {-0.5L, 0},     {-0.6L, -1},     {0.49999999999999999999L, 0},
        {202.500000000000005L, 203},
        {9223372036854775807.0L, 9223372036854775807LL},
        {-9223372036854775808.0L, std::numeric_limits<int64_t>::min()},
        {-9223372036854775807.5L, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
    }
}

// Whether a value fits is decided by the rounded result: 2^63 - 0.5 is itself below 2^63 but
// rounds up to it.
TEST(RoundHalfEven, BeyondTheInt64RangeIsAnInvalidOperation)
{
    const Extended outside[] = {
        9223372036854775808.0L,   // 2^63
        9223372036854775807.5L,   // a tie that rounds to 2^63
        -9223372036854775809.0L,  // below -2^63
        1e30L,
        std::numeric_limits<Extended>::infinity(),
        std::numeric_limits<Extended>::quiet_NaN(),
    };
    for (const Extended value : outside)
        EXPECT_EQ(ErrorOf([&] { RoundHalfEven(value); }), kFloatInvalid);
}

// Too small a value becomes 0 without an error, too large a one raises. The limit is not DBL_MAX
// itself: an excess of 2^-60 of the value is far less than half a step between doubles, so it
// rounds back down to DBL_MAX.
TEST(StoreDouble, RoundsToDoubleAndOverflowsBeyondItsRange)
{
    EXPECT_EQ(StoreDouble(0.1L), 0.1);
    EXPECT_EQ(StoreDouble(1e308L), 1e308);
    EXPECT_EQ(StoreDouble(1e-400L), 0.0);
    // Just above the largest double but still rounding down to it.
    EXPECT_EQ(StoreDouble(static_cast<Extended>(DBL_MAX) * (1.0L + 0x1p-60L)), DBL_MAX);
    EXPECT_EQ(ErrorOf([] { StoreDouble(1e309L); }), kFloatOverflow);
    EXPECT_EQ(ErrorOf([] { StoreDouble(-1e400L); }), kFloatOverflow);
    EXPECT_EQ(ErrorOf([] { StoreDouble(std::numeric_limits<Extended>::infinity()); }), kFloatOverflow);
}

// Sets LC_ALL for one scope and puts the previous value back.
class LcAllGuard {
public:
    explicit LcAllGuard(const char* value)
    {
        // The text must be copied before setenv, which may invalidate the pointer from getenv.
        // LC_ALL outranks LC_NUMERIC and LANG, so setting it alone decides the locale.
        const char* previous = std::getenv("LC_ALL");
        if (previous)
            saved_ = previous;
        setenv("LC_ALL", value, 1);
    }
    ~LcAllGuard()
    {
        if (saved_)
            setenv("LC_ALL", saved_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    LcAllGuard(const LcAllGuard&) = delete;
    LcAllGuard& operator=(const LcAllGuard&) = delete;

private:
    // Empty if the variable was not set, which differs from being set to an empty text; the
    // destructor then removes it.
    std::optional<std::string> saved_;
};

TEST(DecimalSeparator, SetAndReadFromTheEnvironment)
{
    // Only the first character is kept, and an empty text means the full stop.
    SetDecimalSeparator(",;");
    EXPECT_EQ(DecimalSeparator(), ",");
    SetDecimalSeparator("");
    EXPECT_EQ(DecimalSeparator(), ".");

    // Reading the user's locale leaves the process's global locale alone.
    const std::string globalBefore = std::setlocale(LC_NUMERIC, nullptr);
    {
        LcAllGuard c("C");
        // Starting from a comma shows that the full stop was really set by the reading and not
        // left over.
        SetDecimalSeparator(",");
        ReadDecimalSeparatorFromLocale();
        EXPECT_EQ(DecimalSeparator(), ".");
    }
    {
        LcAllGuard nowhere("xx_NOWHERE.UTF-8");  // a locale that does not exist
        SetDecimalSeparator(",");
        ReadDecimalSeparatorFromLocale();
        EXPECT_EQ(DecimalSeparator(), ".");
    }
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), globalBefore);
    SetDecimalSeparator(".");
}

// A locale whose separator is a comma must give the comma. Such a locale is
// not installed everywhere (scripts/install-deps.sh generates de_DE.UTF-8);
// without one the test is skipped rather than passed on a full stop.
TEST(DecimalSeparator, CommaLocaleGivesAComma)
{
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_AT.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        // newlocale returns null for a locale that is not installed and leaves the global locale
        // alone, so probing has no side effects.
        const locale_t probe = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (probe == static_cast<locale_t>(nullptr))
            continue;
        // The text from nl_langinfo_l belongs to the locale, so it must be compared before
        // freelocale.
        const bool comma = std::string(nl_langinfo_l(RADIXCHAR, probe)) == ",";
        freelocale(probe);
        if (comma) {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale == nullptr)
        GTEST_SKIP() << "no locale with a comma as decimal separator is installed (such as de_DE.UTF-8; "
                        "scripts/install-deps.sh generates it)";

    // A null locale only queries the name; it is copied because later setlocale calls may
    // overwrite the returned text.
    const std::string globalBefore = std::setlocale(LC_NUMERIC, nullptr);
    {
        LcAllGuard comma(commaLocale);
        // Starts from the full stop, so a comma can only come from the locale.
        SetDecimalSeparator(".");
        ReadDecimalSeparatorFromLocale();
    }
    // The result is copied and the full stop put back before the checks, so later tests find the
    // usual separator whatever was read.
    const std::string read = DecimalSeparator();
    SetDecimalSeparator(".");
    EXPECT_EQ(read, ",") << commaLocale;
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), globalBefore);
}

}  // namespace
}  // namespace zr7
