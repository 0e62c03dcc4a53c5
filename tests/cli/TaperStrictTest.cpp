// zr7-taper's rules for input that the lenient rules read as defaults:
// --strict refuses it, a number of the other decimal separator is warned
// about, and a table beyond the bound is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/TaperFolder.h"

namespace zr7::testing {
namespace {

namespace fs = std::filesystem;

// Reads from the examples directory and not from the test's folder, so the result stays undamaged
// whatever a test has written over its own copy.
std::string Sample(const std::string& name)
{
    return ReadBytes((fs::path(ZR7_EXAMPLES_DIR) / name).string());
}

// The wiring file with wires repeated up to a count.
std::string WiringOf(size_t wires)
{
    const std::vector<std::string> lines = Lines(Sample("WiringData.csv"));
    std::string text = lines[0] + "\n";
    for (size_t wire = 0; wire < wires; ++wire)
        text += lines[1 + wire % (lines.size() - 1)] + "\n";
    return text;
}

TEST_F(TaperFolder, StrictRefusesWhatTheLenientRulesReadAsDefaults)
{
    // Exit code 1 alone cannot tell a refused table from missing taper files, so the empty error
    // output is what shows that strict reading found nothing to refuse.
    const ProcessResult samples = RunTaper({"check", "--strict", "--dir", Dir()});
    EXPECT_EQ(samples.ExitCode, 1) << "the samples read strictly (only the taper files are missing)";
    EXPECT_EQ(samples.Err, "");

    const std::string levels = Sample("GeneratorLevels.csv");
    const std::string wiring = Sample("WiringData.csv");
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        // Holds the text after the first "zr7-taper: ", which the comparison adds. A case with two
        // problems therefore spells out the prefix for its second line.
        std::string errors;
    } cases[] = {
        {"a level that is no number", "GeneratorLevels.csv", WithLine(levels, 2, "2,8.03,1,abc,8.03,8.03,8.03,20"),
         "GeneratorLevels.csv:3: field 4 (1955): \"abc\" is not a number\n"},
        {"a level of the other separator", "GeneratorLevels.csv",
         WithLine(levels, 2, "2,\"8,03\",1,8.03,8.03,8.03,8.03,20"),
         "GeneratorLevels.csv:3: field 2 (Ref B3): \"8,03\" is not a number with the decimal separator \".\"\n"},
        {"missing fields", "GeneratorLevels.csv", WithLine(levels, 2, "2,8.03,1,8.03,8.03,8.03"),
         "GeneratorLevels.csv:3: field 7 (Recap) is missing\nzr7-taper: GeneratorLevels.csv:3: field 8 (Test) is "
         "missing\n"},
        {"a blank generator line", "GeneratorLevels.csv", WithLine(levels, 2, ""),
         "GeneratorLevels.csv:3: blank line: it makes TG 2 a TG of level 0\n"},
        {"a blank wiring line", "WiringData.csv", WithLine(wiring, 5, ""),
         "WiringData.csv:6: blank line: it adds wire 4, fed by no TG\n"},
        {"a TG and a divisor that do not read", "WiringData.csv", WithLine(wiring, 2, "1x,"),
         "WiringData.csv:3: field 1 (TG): \"1x\" is not a TG number\nzr7-taper: WiringData.csv:3: field 2 (divisor): "
         "\"\" is not a number\n"},
        {"a NUL cutting the table", "WiringData.csv", WithLine(wiring, 3, std::string(1, '\0') + "15,6.12"),
         "WiringData.csv:4: a NUL character ends the table here; what follows is not read\n"},
        {"a doubled CR", "WiringData.csv", WithLine(wiring, 3, "15,6.12\r"),
         "WiringData.csv:4: doubled CR: the line break counts twice and adds a blank line\n"},
        {"a doubled CR in the settings", "ZR75_tapering.ini",
         WithLine(Sample("ZR75_tapering.ini"), 12, "\"CheckBoxFilterCorr\",\"0\",\r"),
         "ZR75_tapering.ini:13: doubled CR: the line break counts twice and adds a blank line\n"},
        {"more than 1024 wires", "WiringData.csv", WiringOf(1100),
         "WiringData.csv:1026: wire 1024 and the 75 after it: a taper file holds 1024 wires\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / c.file, c.bytes);
        const ProcessResult strict = RunTaper({"save-all", "--strict", "--dir", Dir()});
        EXPECT_EQ(strict.ExitCode, 1);
        EXPECT_EQ(strict.Err, "zr7-taper: " + c.errors);
        // A refusal has to come before any output. This relies on the end of the previous round
        // having removed the files that its lenient run wrote.
        for (const std::string& name : kTaperFiles)
            EXPECT_FALSE(fs::exists(folder.Path() / name)) << name;

        // The same damaged bytes must still be accepted without the option, which shows that the
        // refusal comes from --strict and not from the table being unusable.
        const ProcessResult lenient = RunTaper({"save-all", "--dir", Dir()});
        EXPECT_EQ(lenient.ExitCode, 0) << "without --strict nothing changes: " << lenient.Err;
        for (const std::string& name : kTaperFiles)
            fs::remove(folder.Path() / name);
        // Puts the sample back because the next case may damage a different file, and its expected
        // errors cover that one file only.
        WriteBytes(folder / c.file, Sample(c.file));
    }

    // Past the first problems, the rest are counted.
    WriteBytes(folder / "WiringData.csv", "TG,Div\n" + std::string(30, '\n') + "1,1\n");
    // The 30 newlines after the header are 30 blank wiring lines and so 30 problems. The first 20
    // are printed one by one and the last line counts the other 10, which makes 21 lines.
    const std::vector<std::string> many = Lines(RunTaper({"show", "--strict", "--dir", Dir()}).Err);
    ASSERT_EQ(many.size(), 21u);
    EXPECT_EQ(many.back(), "zr7-taper: WiringData.csv: 10 more such problems");
}

// A number that reads only with the other separator is warned about once
// per file; what is written stays what the lenient rules give.
TEST_F(TaperFolder, NumbersOfTheOtherSeparatorAreWarnedAbout)
{
    const std::string levels = Sample("GeneratorLevels.csv");
    WriteBytes(folder / "GeneratorLevels.csv", WithLine(levels, 2, "2,8.03,1,abc,8.03,8.03,8.03,20"));
    const ProcessResult unreadable = RunTaper({"save-all", "--dir", Dir()});
    ASSERT_EQ(unreadable.ExitCode, 0);
    EXPECT_EQ(unreadable.Err, "") << "text that is no number in either form is no matter of the separator";
    const std::vector<std::string> lenient = TaperSet(folder.Path());

    // The quotes keep the comma inside field 4, so the line still has 8 fields. It is the same
    // field that held "abc", so both runs put a default in the same place.
    WriteBytes(folder / "GeneratorLevels.csv", WithLine(levels, 2, "2,8.03,1,\"8,03\",8.03,8.03,8.03,20"));
    const ProcessResult comma = RunTaper({"save-all", "--dir", Dir()});
    EXPECT_EQ(comma.ExitCode, 0);
    EXPECT_EQ(comma.Err, "zr7-taper: warning: GeneratorLevels.csv: 1 number reads as a default with the decimal "
                         "separator \".\" but as a number with \",\", the first in line 3, field 4: \"8,03\"; give "
                         "--decimal-point , if that is meant\n");
    // Equal sets show that the warning changes nothing in the result: "8,03" was written as the
    // same default as "abc", not as 8.03.
    EXPECT_EQ(TaperSet(folder.Path()), lenient);
}

// A table file beyond 64 MiB is refused before it is read; one at the bound
// is read.
TEST_F(TaperFolder, TableFilesBeyondTheBoundAreRefused)
{
    const fs::path levels = folder.Path() / "GeneratorLevels.csv";
    // 64u << 20 is 67,108,864 bytes, and one more is the smallest size over the bound. Growing the
    // file this way fills it with NUL bytes, so no large text has to be written.
    fs::resize_file(levels, (64u << 20) + 1);
    const ProcessResult over = RunTaper({"show", "--dir", Dir()});
    EXPECT_EQ(over.ExitCode, 1);
    EXPECT_EQ(over.Err, "zr7-taper: GeneratorLevels.csv: larger than 64 MiB, the most a table file may hold.\n");

    // Takes off the one extra byte. The table can still be shown because a NUL ends it, so the
    // padding after the sample's text is not read as rows.
    fs::resize_file(levels, 64u << 20);
    const ProcessResult at = RunTaper({"show", "--dir", Dir()});
    EXPECT_EQ(at.ExitCode, 0) << at.Err;
}

}  // namespace
}  // namespace zr7::testing
