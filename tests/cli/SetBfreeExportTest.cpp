// zr7-taper export-setbfree run as a program on copies of the sample
// working folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <locale.h>

#include "cli/RunProcess.h"
#include "files/CommaText.h"
#include "files/FilesTestSupport.h"

namespace zr7::testing {
namespace {

std::vector<std::string> SetBfreeLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : Lines(text))
        if (line.rfind("osc.taper.", 0) == 0)
            lines.push_back(line);
    return lines;
}

class SetBfreeExport : public ::testing::Test {
protected:
    SetBfreeExport()
    {
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(std::filesystem::path(ZR7_EXAMPLES_DIR) / name, folder.Path() / name);
    }

    std::string Dir() const { return folder.Path().string(); }

    TempFolder folder;
};

TEST_F(SetBfreeExport, UsageErrorsExitWith2AndWriteNothing)
{
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"export-setbfree", "--manuals", "left"}, "--manuals takes upper, lower or both, not left"},
        {{"export-setbfree", "--set", "1963"}, "unknown set 1963: use 1955, 1961, 1972, recap or test"},
        {{"export-setbfree", "--manuals", "both", "--manuals=upper"}, "--manuals is given twice"},
        {{"export-setbfree", "--scale", "1"}, "--scale is not an option of export-setbfree"},
        {{"export-setbfree", "extra"}, "unexpected argument extra"},
        {{"export-setbfree", "-o"}, "--output needs a value"},
        {{"export-setbfree", "-o", ""}, "--output needs a file name"},
        {{"export-setbfree", "--dir", "no-such-folder"}, "The folder \"no-such-folder\" does not exist"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = RunTaper(c.arguments, {"LC_ALL=C"}, Dir());
        EXPECT_EQ(result.ExitCode, 2) << c.message;
        EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "zr7-taper: " + c.message);
        EXPECT_EQ(result.Out, "") << c.message;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"}));
}

TEST_F(SetBfreeExport, WritesTheSetsLevelsAndCountsTheRefusedEntriesOnStderr)
{
    const ProcessResult all = RunTaper({"export-setbfree", "--dir", Dir()});
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    EXPECT_EQ(all.Out, "");
    EXPECT_EQ(all.Err, "zr7-taper: setBfree-1955.cfg: 69 entries left as comments, since setBfree refuses key 0 "
                       "and bus 0: key 0 keeps setBfree's own taper, and the upper 16' is silent on keys 1 to 60\n");
    const std::string text = ReadBytes(folder / "setBfree-1955.cfg");
    EXPECT_NE(text.find("set 1955"), std::string::npos);
    EXPECT_NE(text.find("Folder: " + Dir()), std::string::npos);
    // Every wire with a TG of the manuals, twice, and of the pedal's 32 keys,
    // less the refused ones.
    const ProcessResult shown = RunTaper({"show", "--dir", Dir()});
    const std::vector<std::string> rows = Lines(shown.Out);
    size_t wires = 0;
    for (int drawbar = 0; drawbar <= 9; ++drawbar)
        for (int key = 0; key < (drawbar < 9 ? 61 : 32); ++key)
            if (std::stoi(SplitFields(rows.at(static_cast<size_t>(64 * drawbar + key + 1))).at(1)) > 0)
                wires += drawbar < 9 ? 2 : 1;
    EXPECT_EQ(SetBfreeLines(text).size(), wires - 69);

    // The lower manual of "Recap": wire 0 (drawbar 16', key 0) is setBfree's key 64 on bus 9.
    const std::string out = folder / "recap.cfg";
    const ProcessResult lower =
        RunTaper({"export-setbfree", "--dir", Dir(), "--set", "recap", "--manuals", "lower", "-o", out});
    EXPECT_EQ(lower.ExitCode, 0) << lower.Err;
    EXPECT_EQ(lower.Err, "");
    const std::vector<std::string> wire0 = SplitFields(rows.at(1));
    const std::vector<std::string> lines = SetBfreeLines(ReadBytes(out));
    ASSERT_FALSE(lines.empty());
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.6f", std::stoi(wire0.at(6)) / 255.0);
    EXPECT_EQ(lines.front(), "osc.taper.k64.b9.t" + wire0.at(1) + "=" + gain);
    EXPECT_EQ(lines.back().rfind("osc.taper.k159.b18.", 0), 0u) << lines.back();
}

TEST_F(SetBfreeExport, ALocaleWithADecimalCommaStillWritesFullStops)
{
    const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "no German locale installed: scripts/install-deps.sh generates de_DE.UTF-8";
    freelocale(german);
    const ProcessResult result = RunTaper({"export-setbfree", "--dir", Dir()}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::string> lines = SetBfreeLines(ReadBytes(folder / "setBfree-1955.cfg"));
    ASSERT_GT(lines.size(), 1000u);
    const std::regex entry(R"(osc\.taper\.k\d+\.b\d+\.t\d+=-?\d+\.\d{6})");
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, entry)) << line;
}

// A negative taper level would be a wire of inverted phase in setBfree: it
// is written with the gain 0, and stderr counts those lines.
TEST_F(SetBfreeExport, NegativeLevelsAreWrittenSilentAndCounted)
{
    // TG 14's level in the Test set made negative: its wires' taper levels follow.
    std::string levels = ReadBytes(folder / "GeneratorLevels.csv");
    const std::string tg14 = "\n14,12,1,12,12,12,12,20\r";
    ASSERT_NE(levels.find(tg14), std::string::npos);
    levels.replace(levels.find(tg14), tg14.size(), "\n14,12,1,12,12,12,12,-20\r");
    WriteBytes(folder / "GeneratorLevels.csv", levels);
    const ProcessResult result = RunTaper({"export-setbfree", "--dir", Dir(), "--set", "test", "--manuals", "lower"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "zr7-taper: setBfree-test.cfg: 4 entries of a negative taper level written with the gain "
                          "0, a silent wire, since setBfree plays a negative gain with the phase inverted\n");
    const std::vector<std::string> lines = SetBfreeLines(ReadBytes(folder / "setBfree-test.cfg"));
    std::vector<std::string> silent;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("=-"), std::string::npos) << line;
        if (line.find(".t14=") != std::string::npos)
            silent.push_back(line);
    }
    // Wires 1, 13 and 129 of the manual and 589 of the pedal.
    EXPECT_EQ(silent, (std::vector<std::string>{"osc.taper.k65.b9.t14=0.000000", "osc.taper.k65.b11.t14=0.000000",
                                                "osc.taper.k77.b9.t14=0.000000", "osc.taper.k141.b18.t14=0.000000"}));
}

TEST_F(SetBfreeExport, AFileThatCannotBeWrittenIsAnErrorOfItsOwn)
{
    const std::string out = folder / "missing/x.cfg";
    const ProcessResult result = RunTaper({"export-setbfree", "--dir", Dir(), "-o", out});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err.rfind("zr7-taper: " + out + ": Datei \"" + out + "\" kann nicht erstellt werden. ", 0), 0u)
        << result.Err;
}

}  // namespace
}  // namespace zr7::testing
