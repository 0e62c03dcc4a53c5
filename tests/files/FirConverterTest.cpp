/*
 * Checks the conversion of filter coefficients on two levels: the FirConversion fixture runs
 * ConvertFirFile on real files and compares the output bytes with the recorded callbacks, while
 * the reader test hands bytes straight to ReadFirCoefficientBytes. Plain files are read line by
 * line and a value keeps the index of its line, so skipped lines leave gaps; values of a COE
 * vector are counted on without gaps. Callbacks get the full value, the output file its low 16
 * bits in a four-byte record. If reading or writing fails, no callback may have run and the old
 * output must still be there.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "files/FirConverter.h"
#include "FilesTestSupport.h"

namespace zr7 {

// Found by the test framework next to the type, to name a coefficient in a failure.
void PrintTo(const FirCoefficient& c, std::ostream* out)
{
    *out << c.Position << ":" << c.Value;
}

namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Runs a conversion in a fresh working directory and records the callbacks
// as "begin" and "i:v".
class FirConversion : public ::testing::Test {
protected:
    // Takes names relative to the temporary working directory. The callbacks are appended to
    // calls, so a test that converts twice and checks them has to clear the list in between.
    void Convert(const std::string& input, const std::string& output = kFirFileName)
    {
        ConvertFirFile(
            input, output, [this] { calls.push_back("begin"); },
            [this](int i, int32_t v) { calls.push_back(std::to_string(i) + ":" + std::to_string(v)); });
    }

    TempFolder folder;
    // Declared after folder because it needs the path, and destroyed before it, so the process has
    // left the folder when that is removed.
    testing::WorkingDirectory here{folder.Path()};
    std::vector<std::string> calls;
};

TEST_F(FirConversion, WritesLow16BitsOfEachAcceptedLine)
{
    WriteBytes("in.coe", "100\r\n-1\r\nabc\r\n70000\r\n");
    Convert("in.coe");
    // 70000 is 0x11170, so its record begins with 70 11; the upper two bytes are zero even for -1.
    // The length is given because the text would otherwise end at the first zero byte.
    EXPECT_EQ(ReadBytes(kFirFileName), std::string("\x64\0\0\0\xFF\xFF\0\0\x70\x11\0\0", 12));
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "0:100", "1:-1", "3:70000"}));
}

TEST_F(FirConversion, SkipsLinesThatAreNoPlainInteger)
{
    // Blanks before a number are accepted, but a blank or comma after it is not. Both $ and 0x
    // introduce hex. The line -99999 is skipped although it is an integer, while -32768 is taken.
    WriteBytes("in.coe", "Radix 10\n-99999\n  42\n42 \n42,\n$7FFF\n0x7FFF\n\n-32768\n");
    Convert("in.coe");
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "2:42", "5:32767", "6:32767", "8:-32768"}));
    EXPECT_EQ(ReadBytes(kFirFileName), std::string("\x2A\0\0\0\xFF\x7F\0\0\xFF\x7F\0\0\0\x80\0\0", 16));
}

TEST_F(FirConversion, ReplacesTheOutputCompletelyAndWritesAnEmptyOneForNoValues)
{
    // Three values give 12 bytes and the next run just 4, so any rest of the longer output would
    // be visible.
    WriteBytes("long.coe", "1\n2\n3\n");
    Convert("long.coe");
    // The literal is split because the 7 would otherwise be read as part of the hex escape before
    // it. The byte order mark must not keep the first line from being a number.
    WriteBytes("short.coe", "\xEF\xBB\xBF" "7\n");
    Convert("short.coe");
    EXPECT_EQ(ReadBytes(kFirFileName), std::string("\x07\0\0\0", 4));

    WriteBytes("none.coe", "");
    calls.clear();
    Convert("none.coe");
    EXPECT_EQ(ReadBytes(kFirFileName), "");
    EXPECT_EQ(calls, std::vector<std::string>{"begin"}) << "the empty curve is still prepared";
}

TEST_F(FirConversion, FailuresWriteNothingAndLeaveTheCurveAlone)
{
    WriteBytes(kFirFileName, "old");
    // An input that cannot be opened is reported with its full path although a relative one was
    // given; the output errors below repeat the path as given.
    EXPECT_EQ(ErrorOf([&] { Convert("missing.coe"); }),
              "Datei " + (folder / "missing.coe") + " kann nicht geöffnet werden. " + std::strerror(ENOENT));

    WriteBytes("in.coe", "1\n");
    WriteBytes("plain", "");
    EXPECT_EQ(ErrorOf([&] { Convert("in.coe", "plain/fir_coeff.dat"); }),
              "Ungültiger Dateiname - plain/fir_coeff.dat");
    EXPECT_EQ(ErrorOf([&] { Convert("in.coe", "nofolder/fir_coeff.dat"); }),
              "Ungültiger Dateiname - nofolder/fir_coeff.dat");

    // In two of the cases the input was read without trouble, so an empty list shows that the
    // callbacks wait until the output has been written.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ReadBytes(kFirFileName), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"fir_coeff.dat", "in.coe", "plain"}));
}

TEST_F(FirConversion, ConvertsACoeFileAndLeavesTheOutputAloneWhenOneIsMalformed)
{
    // No width is declared, so FFFF stays 65535 and does not become -1. 12345 is hex here, 74565
    // in decimal, and its low half 2345 is stored as 45 23.
    WriteBytes("in.coe", "; from a filter tool\nRadix = 16;\nCoefData = 0064, FFFF,\n12345;\n");
    Convert("in.coe");
    const std::string written("\x64\0\0\0\xFF\xFF\0\0\x45\x23\0\0", 12);
    EXPECT_EQ(ReadBytes(kFirFileName), written);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "0:100", "1:65535", "2:74565"}))
        << "the curve gets the values as read, the records their low 16 bits";

    calls.clear();
    // An unknown radix, a value that is no number and a missing end mark. The last two come after
    // a valid 1, which must not be written or reported either.
    for (const char* bad : {"Radix = 8;\nCoefData = 1;", "CoefData = 1, x2;", "CoefData = 1,\n2\n"}) {
        SCOPED_TRACE(bad);
        WriteBytes("bad.coe", bad);
        EXPECT_NE(ErrorOf([&] { Convert("bad.coe"); }), "");
    }
    EXPECT_TRUE(calls.empty()) << "the curve is not begun";
    EXPECT_EQ(ReadBytes(kFirFileName), written);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad.coe", "fir_coeff.dat", "in.coe"}));
}

// Each input gives either its coefficients or the message of its error.
struct ReaderCase {
    const char* what;
    std::string bytes;
    std::vector<FirCoefficient> coefficients;
    // Empty for input that is read without error; where it is set, coefficients stays empty.
    std::string error;
};

// Puts the low byte first and a zero byte after it, which is right for ASCII characters only. The
// two bytes at the start are the mark that announces this order.
std::string Utf16LittleEndian(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii)
        bytes.append({c, '\0'});
    return bytes;
}

TEST(FirReader, ReadsCoeVectorsAndLineByLineFiles)
{
    const std::string manyLetters(50, 'A');
    std::string manyUmlauts;
    // Two bytes per character, so the 40 characters kept in a message are 80 bytes here but 40 for
    // the letters above. A limit counted in bytes would give a different text.
    for (int i = 0; i < 50; ++i)
        manyUmlauts += "\xC3\xA4";
    const std::string notAnInteger = "' ist kein gültiger Integerwert";
    // Hex and binary values are 32-bit patterns unless a width from 1 to 32 comes before the
    // vector: FFF4 is 65524, but at width 16 it is 65524 - 65536 = -12. A pattern too large for
    // the width keeps its value, as 10000 at width 4 gives 16. Leading zeros do not count against
    // the eight hex digits. A ';' first on a line starts a comment, so it cannot close a vector.
    // Without a vector keyword followed by '=', the input is read line by line.
    const std::vector<ReaderCase> cases = {
        {"the MATLAB form", "Radix = 10;\r\nCoefficient_Width = 16;\r\nCoefData = -12,\r\n34,\r\n120,\r\n2047,\r\n120,\r\n34,\r\n-12;\r\n",
         {{0, -12}, {1, 34}, {2, 120}, {3, 2047}, {4, 120}, {5, 34}, {6, -12}}, ""},
        {"several values per line, keywords in any case, no radix",
         "MEMORY_INITIALIZATION_VECTOR=1, 2 3,4\n5\t6,\n-2147483648 2147483647;\n",
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, INT32_MIN}, {7, INT32_MAX}}, ""},
        {"radix 16: digits without prefix are hex, 32-bit patterns",
         "memory_initialization_radix = 16;\nmemory_initialization_vector =\n0010, fff4, 7FFF,\n00000000FFFFFFFF, 80000000;",
         {{0, 16}, {1, 0xFFF4}, {2, 0x7FFF}, {3, -1}, {4, INT32_MIN}}, ""},
        {"radix 2", "Radix=2;CoefData=0101,\n11111111111111111111111111111111;",
         {{0, 5}, {1, -1}}, ""},
        {"a declared width makes hex and binary patterns two's complement of that width",
         "Radix = 16;\nCoefficient_Width = 16;\nCoefData = FFF4, 0022, 7FFF, 8000, 12345;\n",
         {{0, -12}, {1, 34}, {2, 32767}, {3, -32768}, {4, 0x12345}}, ""},
        {"radix 2 at width 4", "radix = 2; COEFFICIENT_WIDTH = 4; coefdata = 1111 0111 10000;",
         {{0, -1}, {1, 7}, {2, 16}}, ""},
        {"a width that is no number of bits is ignored",
         "Radix = 16; Coefficient_Width = 33; CoefData = FFFFFFF4; Coefficient_Width = 16;",
         {{0, -12}}, ""},
        {"a width after the vector counts for nothing",
         "Radix = 16; CoefData = FFF4; Coefficient_Width = 16;", {{0, 0xFFF4}}, ""},
        {"comment lines before, inside and after the vector",
         "; written by hand\n  ; Radix = 16;\nCoefData = 10,\n\t; twenty follows\n20;\n; the end\n",
         {{0, 10}, {1, 20}}, ""},
        {"an empty vector", "CoefData = ;", {}, ""},
        {"a vector spread over blank lines, UTF-16 with a mark",
         Utf16LittleEndian("CoefData =\r\n\r\n1,\r\n\r\n\r\n2;"), {{0, 1}, {1, 2}}, ""},
        {"an unknown radix", "Radix = 8;\nCoefData = 1;", {}, "Unknown COE radix '8': use 2, 10 or 16"},
        {"a radix without value", "Radix = ;\nCoefData = 1;", {}, "Unknown COE radix '': use 2, 10 or 16"},
        {"a hex value in radix 10", "CoefData = 12, 0x10;", {}, "'0x10" + notAnInteger},
        {"a plus sign", "CoefData = +5;", {}, "'+5" + notAnInteger},
        {"beyond the 32-bit range", "CoefData = 2147483648;", {}, "'2147483648" + notAnInteger},
        {"a sign in radix 16", "Radix = 16; CoefData = -1;", {}, "'-1" + notAnInteger},
        {"a ninth hex digit", "Radix = 16; CoefData = 100000000;", {}, "'100000000" + notAnInteger},
        {"a 33rd binary digit", "Radix = 2; CoefData = 1" + std::string(32, '0') + ";", {},
         "'1" + std::string(32, '0') + notAnInteger},
        {"a 2 in radix 2", "Radix = 2; CoefData = 1, 2;", {}, "'2" + notAnInteger},
        {"a long value is cut short", "CoefData = " + manyLetters + ";", {},
         "'" + manyLetters.substr(0, 40) + "..." + notAnInteger},
        {"and never inside a character", "\xEF\xBB\xBF" "CoefData = " + manyUmlauts + ";", {},
         "'" + manyUmlauts.substr(0, 80) + "..." + notAnInteger},
        {"a missing ';' at the end", "CoefData = 1,\n2,\n", {}, "COE vector 'CoefData' has no closing ';'"},
        {"a missing ';' before the next statement", "coefdata = 1\nradix = 16;", {},
         "COE vector 'coefdata' has no closing ';'"},
        {"a ';' alone on its line is a comment", "CoefData = 1,\n;\n", {}, "COE vector 'CoefData' has no closing ';'"},
        {"line by line: skipped lines leave gaps", "100\r\n-1\r\nabc\r\n70000\r\n",
         {{0, 100}, {1, -1}, {3, 70000}}, ""},
        {"line by line: no vector keyword with '='", "Radix = 16;\ncoefdata\n10\nvector = 1;\n; 5\n$10\n",
         {{2, 10}, {5, 16}}, ""},
        {"line by line: a vector keyword only in a comment", "; CoefData = 1;\n7\n", {{1, 7}}, ""},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case. When the reader throws, the assignment does not take place and the
        // list stays empty, which is what the error cases expect.
        std::vector<FirCoefficient> coefficients;
        EXPECT_EQ(ErrorOf([&] { coefficients = ReadFirCoefficientBytes(c.bytes); }), c.error);
        EXPECT_EQ(coefficients, c.coefficients);
    }
}

}  // namespace
}  // namespace zr7
