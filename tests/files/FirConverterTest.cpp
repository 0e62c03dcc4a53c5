#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/FileDialog.h"
#include "files/FirConverter.h"
#include "FilesTestSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Runs a conversion in a fresh working directory and records the callbacks
// as "begin" and "i:v".
class FirConversion : public ::testing::Test {
protected:
    void Convert(const std::string& input, const std::string& output = kFirFileName)
    {
        ConvertFirFile(
            input, output, [this] { calls.push_back("begin"); },
            [this](int i, int32_t v) { calls.push_back(std::to_string(i) + ":" + std::to_string(v)); });
    }

    TempFolder folder;
    testing::WorkingDirectory here{folder.Path()};
    std::vector<std::string> calls;
};

TEST_F(FirConversion, WritesLow16BitsOfEachAcceptedLine)
{
    WriteBytes("in.coe", "100\r\n-1\r\nabc\r\n70000\r\n");
    Convert("in.coe");
    EXPECT_EQ(ReadBytes(kFirFileName), std::string("\x64\0\0\0\xFF\xFF\0\0\x70\x11\0\0", 12));
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "0:100", "1:-1", "3:70000"}));
}

TEST_F(FirConversion, SkipsLinesThatAreNoPlainInteger)
{
    WriteBytes("in.coe", "Radix 10\n-99999\n  42\n42 \n42,\n$7FFF\n0x7FFF\n\n-32768\n");
    Convert("in.coe");
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "2:42", "5:32767", "6:32767", "8:-32768"}));
    EXPECT_EQ(ReadBytes(kFirFileName), std::string("\x2A\0\0\0\xFF\x7F\0\0\xFF\x7F\0\0\0\x80\0\0", 16));
}

TEST_F(FirConversion, ReplacesTheOutputCompletelyAndWritesAnEmptyOneForNoValues)
{
    WriteBytes("long.coe", "1\n2\n3\n");
    Convert("long.coe");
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
    EXPECT_EQ(ErrorOf([&] { Convert("missing.coe"); }),
              "Datei " + (folder / "missing.coe") + " kann nicht geöffnet werden. " + std::strerror(ENOENT));

    WriteBytes("in.coe", "1\n");
    WriteBytes("plain", "");
    EXPECT_EQ(ErrorOf([&] { Convert("in.coe", "plain/fir_coeff.dat"); }),
              "Ungültiger Dateiname - plain/fir_coeff.dat");
    EXPECT_EQ(ErrorOf([&] { Convert("in.coe", "nofolder/fir_coeff.dat"); }),
              "Ungültiger Dateiname - nofolder/fir_coeff.dat");

    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ReadBytes(kFirFileName), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"fir_coeff.dat", "in.coe", "plain"}));
}

TEST(FirDialog, IsSetUpForCoefficientFiles)
{
    FileDialog dialog(FileDialog::Kind::Open, "Excel CSV|*.csv|Coeffiients COE|*.coe|All files (*.*)|*.*");
    dialog.FileName = "last.csv";
    PrepareFirDialog(dialog);
    EXPECT_EQ(dialog.DefaultExt, "*.coe");
    EXPECT_EQ(dialog.Title, "Open FIR coeff file (COE):");
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(dialog.FileName, "last.csv") << "the last chosen name stays";
}

}  // namespace
}  // namespace zr7
