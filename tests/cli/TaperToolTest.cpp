// zr7-taper run as a program on copies of the sample working folder.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <locale.h>
#include <sys/stat.h>

#include "cli/RunProcess.h"
#include "core/ErrorBox.h"
#include "files/CommaText.h"
#include "files/FirConverter.h"
#include "files/FilesTestSupport.h"

namespace zr7::testing {
namespace {

const char* const kSampleFiles[] = {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"};
const char* const kTaperFiles[] = {"taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The bytes of a little-endian 32-bit record.
std::string RecordBytes(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((bits >> shift) & 0xFF);
    return bytes;
}

// A working folder holding copies of the sample files.
class TaperTool : public ::testing::Test {
protected:
    TaperTool()
    {
        for (const char* name : kSampleFiles)
            std::filesystem::copy_file(std::filesystem::path(ZR7_EXAMPLES_DIR) / name, folder.Path() / name);
    }

    std::string Dir() const { return folder.Path().string(); }

    // The taper table as the tool shows it, split into cells.
    std::vector<std::vector<std::string>> ShownTable()
    {
        const ProcessResult shown = RunTaper({"show", "--dir", Dir()});
        EXPECT_EQ(shown.ExitCode, 0) << shown.Err;
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : Lines(shown.Out))
            rows.push_back(SplitFields(line));
        return rows;
    }

    TempFolder folder;
};

TEST_F(TaperTool, UsageErrorsExitWith2AndTouchNothing)
{
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "no command given"},
        {{"save-everything"}, "unknown command save-everything"},
        {{"save-all", "--force"}, "unknown option --force"},
        {{"save-all", "--dir"}, "--dir needs a value"},
        {{"save-all", "--dir", "a", "--dir=b"}, "--dir is given twice"},
        {{"save-all", "extra"}, "unexpected argument extra"},
        {{"save-all", "--scale", "1"}, "--scale is not an option of save-all"},
        {{"fir", "in.txt", "--generator", "g.csv"}, "--generator is not an option of fir"},
        {{"save"}, "save needs a SET"},
        {{"save", "1963"}, "unknown set 1963: use 1955, 1961, 1972, recap or test"},
        {{"save", "recap", "test"}, "unexpected argument test"},
        {{"fir"}, "fir needs an INPUT file"},
        {{"check", "--filter", "yes"}, "--filter takes on or off, not yes"},
        {{"save", "1955", "--scale", " abc "}, "'abc' ist kein gültiger Gleitkommawert."},
        {{"save-all", "--dir", "no-such-folder"}, "The folder \"no-such-folder\" does not exist"},
        {{"show", "--dir", "GeneratorLevels.csv"}, "\"GeneratorLevels.csv\" is not a folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        const ProcessResult result = RunTaper(arguments, {"LC_ALL=C"}, Dir());
        EXPECT_EQ(result.ExitCode, 2) << c.message;
        EXPECT_EQ(FirstLine(result.Err), "zr7-taper: " + c.message);
        EXPECT_NE(result.Err.find("--help"), std::string::npos) << c.message << ": points to the help";
        EXPECT_EQ(result.Out, "") << c.message;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"}));
}

TEST_F(TaperTool, HelpAndVersionWinOverEverythingElse)
{
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"save", "-h"}, {"--bogus", "--help"}}) {
        const ProcessResult result = RunTaper(arguments);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(FirstLine(result.Out), "Usage: zr7-taper COMMAND [OPTIONS]");
        for (const char* word : {"save-all", "save SET", "check", "show", "fir INPUT", "--generator", "--filter"})
            EXPECT_NE(result.Out.find(word), std::string::npos) << word;
        EXPECT_EQ(result.Err, "");
    }
    const ProcessResult version = RunTaper({"check", "--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out.rfind("zr7-taper ", 0), 0u) << version.Out;
}

// After save-all the folder checks clean; each kind of damage to a taper
// file is reported with its first differing record.
TEST_F(TaperTool, CheckReportsTheFirstDifferingRecordOfEachStaleFile)
{
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini",
                                                        "taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"}))
        << "never writes the settings file, leaves no temporary file";
    ProcessResult clean = RunTaper({"check", "--dir", Dir()});
    EXPECT_EQ(clean.ExitCode, 0) << clean.Err;
    EXPECT_EQ(clean.Out, "");

    const std::string saved = ReadBytes(folder / "taper1.dat");
    const int wires = static_cast<int>(ShownTable().size()) - 1;
    ASSERT_GT(wires, 6);
    ASSERT_LT(wires, 1000);
    auto record = [&](int k) { return ReadRecords(folder / "taper1.dat")[static_cast<size_t>(k)]; };
    const int32_t wire5 = record(5);
    const int32_t fill = record(1000);

    const struct {
        const char* name;
        std::string bytes;  // of taper1.dat
        std::string report;
    } cases[] = {
        {"one record changed", saved.substr(0, 20) + RecordBytes(wire5 + 1) + saved.substr(24),
         "wire 5: expected " + std::to_string(wire5) + ", found " + std::to_string(wire5 + 1)},
        {"a fill record changed", saved.substr(0, 4000) + RecordBytes(fill - 1) + saved.substr(4004),
         "record 1000 (fill): expected " + std::to_string(fill) + ", found " + std::to_string(fill - 1)},
        {"cut short", saved.substr(0, 22), "wire 5: expected " + std::to_string(wire5) + ", found end of file"},
        {"one record too many", saved + RecordBytes(7), "record 1024: expected end of file, found 7"},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "taper1.dat", c.bytes);
        std::filesystem::remove(folder / "taper4.dat");
        const ProcessResult stale = RunTaper({"check", "--dir", Dir()});
        EXPECT_EQ(stale.ExitCode, 1) << c.name;
        EXPECT_EQ(stale.Out, "taper1.dat: " + c.report + "\ntaper4.dat: missing\n") << c.name;
        EXPECT_EQ(stale.Err, "") << c.name;
        ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    }
}

// A pipe or a device in a taper file's place is reported, not read: the
// pipe would wait for a writer and /dev/zero would fill the memory.
TEST_F(TaperTool, CheckReportsTaperFilesThatAreNoRegularFiles)
{
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    std::filesystem::remove(folder / "taper2.dat");
    ASSERT_EQ(::mkfifo((folder / "taper2.dat").c_str(), 0600), 0);
    std::filesystem::remove(folder / "taper3.dat");
    std::filesystem::create_symlink("/dev/zero", folder / "taper3.dat");
    const ProcessResult result = RunTaper({"check", "--dir", Dir()});
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    EXPECT_EQ(result.Out, "taper2.dat: is not a regular file\ntaper3.dat: is not a regular file\n");
}

// One set goes to the file the window proposes, to -o FILE (taken from the
// tool's current directory, not --dir), with the settings' scale or --scale.
TEST_F(TaperTool, SaveWritesOneSetWithItsScale)
{
    TempFolder saved;
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    for (const char* name : kTaperFiles)
        std::filesystem::rename(folder / name, saved / name);

    EXPECT_EQ(RunTaper({"save", "1961", "--dir", Dir()}).ExitCode, 0);
    EXPECT_EQ(ReadBytes(folder / "taper2.dat"), ReadBytes(saved / "taper2.dat"));

    const auto table = ShownTable();
    TempFolder elsewhere;
    EXPECT_EQ(RunTaper({"save", "test", "--dir", Dir(), "-o", "x.dat"}, {"LC_ALL=C"}, elsewhere.Path()).ExitCode, 0);
    EXPECT_EQ(RunTaper({"save", "1955", "--dir", Dir(), "--scale=0.5", "--output", "half.dat"}, {"LC_ALL=C"},
                       elsewhere.Path())
                  .ExitCode,
              0);
    const std::vector<int32_t> test = ReadRecords(elsewhere / "x.dat");
    const std::vector<int32_t> half = ReadRecords(elsewhere / "half.dat");
    ASSERT_EQ(test.size(), 1024u);
    ASSERT_EQ(half.size(), 1024u);
    for (size_t wire = 1; wire < table.size(); ++wire) {
        EXPECT_EQ(test[wire - 1], std::stoi(table[wire][7])) << wire;
        EXPECT_EQ(half[wire - 1], std::stoi(table[wire][3]) / 2) << wire;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "x.dat"));
}

TEST_F(TaperTool, ShowPrintsOneCsvLinePerWire)
{
    const auto table = ShownTable();
    const std::vector<std::string> wiring = Lines(ReadBytes(folder / "WiringData.csv"));
    ASSERT_EQ(table.size(), wiring.size());
    const std::vector<std::string> wiringHeader = SplitFields(wiring[0]);
    EXPECT_EQ(table[0], (std::vector<std::string>{"Wire", wiringHeader[0], wiringHeader[1], "1955", "1961", "1972",
                                                  "Recap", "Test"}));
    for (size_t row = 1; row < table.size(); ++row) {
        ASSERT_EQ(table[row].size(), 8u) << row;
        EXPECT_EQ(table[row][0], std::to_string(row - 1));
        const std::vector<std::string> fields = SplitFields(wiring[row]);
        EXPECT_EQ(table[row][1], fields[0]) << row;
        EXPECT_EQ(table[row][2], fields[1]) << row;
    }
}

// The scale follows the locale's decimal separator, as in the window.
TEST_F(TaperTool, ScaleTextFollowsTheLocale)
{
    const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "no German locale installed";
    freelocale(german);

    const std::vector<std::string> arguments{"save", "1955", "--dir", Dir(), "--scale", "0,5", "-o", folder / "s.dat"};
    EXPECT_EQ(RunTaper(arguments, {"LC_ALL=de_DE.UTF-8"}).ExitCode, 0);
    const ProcessResult c = RunTaper(arguments, {"LC_ALL=C"});
    EXPECT_EQ(c.ExitCode, 2);
    EXPECT_EQ(FirstLine(c.Err), "zr7-taper: '0,5' ist kein gültiger Gleitkommawert.");
}

// "fir" is the converter of the "Tools" page: the same bytes, the same error.
TEST_F(TaperTool, FirConvertsAsTheToolsPageDoes)
{
    const struct {
        const char* name;
        const char* text;
    } inputs[] = {
        {"coeffs.txt", "radix=10\r\n100\r\n-1\r\nabc\r\n70000\r\n$7FFF\r\n"},
        {"coeffs.coe", "; low pass\r\nRadix = 10;\r\nCoefData = 12, -34,\r\n56;\r\n"},
    };
    TempFolder out;
    for (const auto& input : inputs) {
        WriteBytes(folder / input.name, input.text);
        ConvertFirFile(folder / input.name, folder / "expected.dat", nullptr, nullptr);
        ASSERT_FALSE(ReadBytes(folder / "expected.dat").empty()) << input.name;

        EXPECT_EQ(RunTaper({"fir", folder / input.name}, {"LC_ALL=C"}, out.Path()).ExitCode, 0) << input.name;
        EXPECT_EQ(ReadBytes(out / "fir_coeff.dat"), ReadBytes(folder / "expected.dat")) << input.name;
        EXPECT_EQ(RunTaper({"fir", input.name, "-o", "mine.dat"}, {"LC_ALL=C"}, Dir()).ExitCode, 0) << input.name;
        EXPECT_EQ(ReadBytes(folder / "mine.dat"), ReadBytes(folder / "expected.dat")) << input.name;
    }

    const std::string missing = folder / "missing.txt";
    std::string message;
    try {
        ConvertFirFile(missing, out / "unused.dat", nullptr, nullptr);
    } catch (const DesignerError& error) {
        message = error.Message();
    }
    ASSERT_FALSE(message.empty());
    const ProcessResult failed = RunTaper({"fir", "missing.txt"}, {"LC_ALL=C"}, Dir());
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Err, "zr7-taper: " + ErrorBoxText(message) + "\n");
}

}  // namespace
}  // namespace zr7::testing
