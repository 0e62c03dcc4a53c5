// zr7-taper export-setbfree run as a program on copies of the sample
// working folder.
#include <gtest/gtest.h>

#include <cmath>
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

// Only a line that starts with the prefix at column 0 counts, since rfind with position 0 tests no
// other place. Entries written as "# osc.taper." are therefore left out, and the size of the
// result is the number of entries in force.
std::vector<std::string> SetBfreeLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : Lines(text))
        if (line.rfind("osc.taper.", 0) == 0)
            lines.push_back(line);
    return lines;
}

// GoogleTest builds a new fixture for each test, so a test may write into its folder or change the
// sample tables without another test seeing it.
class SetBfreeExport : public ::testing::Test {
protected:
    // The body runs after the members are built, so the temporary folder is there to copy into.
    // copy_file throws when a sample file is missing, which fails the test before it runs
    // anything.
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
        // The first line expected on stderr, without the program's "zr7-taper: " in front.
        std::string message;
    } cases[] = {
        {{"export-setbfree", "--manuals", "left"}, "--manuals takes upper, lower or both, not left"},
        {{"export-setbfree", "--upper-16", "bus-19"}, "--upper-16 takes pedal-bus, channel-swap or none, not bus-19"},
        {{"export-setbfree", "--pedal=yes"}, "--pedal takes no value"},
        {{"export-setbfree", "--level", "loud"}, "--level takes setbfree, taper or a gain in dB from -60 to 60, not loud"},
        {{"export-setbfree", "--level", "60.5"}, "--level takes setbfree, taper or a gain in dB from -60 to 60, not 60.5"},
        {{"export-setbfree", "--decimal-point", ".", "--level", "-1,5"},
         "--level takes setbfree, taper or a gain in dB from -60 to 60, not -1,5"},
        {{"export-setbfree", "--level", "taper", "--level=setbfree"}, "--level is given twice"},
        {{"export-setbfree", "--set", "1963"}, "unknown set 1963: use 1955, 1961, 1972, recap or test"},
        {{"export-setbfree", "--manuals", "both", "--manuals=upper"}, "--manuals is given twice"},
        {{"export-setbfree", "--scale", "1"}, "--scale is not an option of export-setbfree"},
        {{"export-setbfree", "extra"}, "unexpected argument extra"},
        {{"export-setbfree", "-o"}, "--output needs a value"},
        {{"export-setbfree", "-o", ""}, "--output needs a file name"},
        {{"export-setbfree", "--dir", "no-such-folder"}, "The folder \"no-such-folder\" does not exist"},
    };
    for (const auto& c : cases) {
        // LC_ALL=C keeps the language and decimal point of the developer's own environment out of
        // the compared messages.
        const ProcessResult result = RunTaper(c.arguments, {"LC_ALL=C"}, Dir());
        EXPECT_EQ(result.ExitCode, 2) << c.message;
        // Only the text before the first line feed is compared, so more lines may follow the
        // message. Without a line feed find gives npos, and substr then takes the whole text.
        EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "zr7-taper: " + c.message);
        EXPECT_EQ(result.Out, "") << c.message;
    }
    // Checked once after all the cases: a file left behind by any of them would show as an extra
    // name.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"}));
}

// The lines of every wire with a TG of the sample folder, worked out from
// the table as show prints it: the upper manual's drawbar d at key k is
// setBfree's key k on bus d, the lower's key 64 + k on bus 9 + d, the
// pedal's key 128 + k on bus 18, at the set's level / 255 times the gain;
// key 0 and bus 0 are comments, which setBfree would refuse.
std::vector<std::string> ExpectedLines(const std::vector<std::string>& shown, int setColumn, double gain,
                                       bool upper16OnBus19, bool pedal)
{
    std::vector<std::string> lines;
    auto add = [&](int drawbar, int key, int setBfreeKey, int bus) {
        // Row 0 of the table is its heading, so wire 64 * drawbar + key stands one row further
        // down: drawbar 2, key 1 is wire 129 in row 130. A table that is too short makes at()
        // throw instead of reading past its end.
        const std::vector<std::string> wire = SplitFields(shown.at(static_cast<size_t>(64 * drawbar + key + 1)));
        // A wire whose TG is 0 or less gives no line at all, not even a comment, so it does not
        // enter the counts either.
        if (std::stoi(wire.at(1)) <= 0)
            return;
        char text[96];
        // Dividing by 255.0 keeps the fraction: level 51 at gain 1 gives 0.200000. The six
        // decimals have to match the export's, since the lines are compared as text.
        std::snprintf(text, sizeof text, "osc.taper.k%d.b%d.t%s=%.6f", setBfreeKey, bus, wire.at(1).c_str(),
                      std::stoi(wire.at(static_cast<size_t>(setColumn))) / 255.0 * gain);
        lines.push_back((setBfreeKey == 0 || bus == 0 ? "# " : "") + std::string(text));
    };
    // The nesting fixes the order of the lines, manual before key before drawbar, and the tests
    // compare whole vectors, so it must not change. firstKey / 64 * 9 is 0 for the upper manual
    // and 9 for the lower: the lower manual's drawbar 2 is bus 11. Bus 19 replaces bus 0 alone.
    for (int firstKey : {0, 64})
        for (int key = 0; key < 61; ++key)
            for (int drawbar = 0; drawbar < 9; ++drawbar)
                add(drawbar, key, firstKey + key,
                    drawbar == 0 && firstKey == 0 && upper16OnBus19 ? 19 : firstKey / 64 * 9 + drawbar);
    // The pedal's wires are those of drawbar 9, from wire 576 on: key 13 is wire 589 and becomes
    // setBfree's key 141. Without pedal the loop ends before its first pass.
    for (int key = 0; pedal && key < 32; ++key)
        add(9, key, 128 + key, 18);
    return lines;
}

// The entry lines, commented ones with their "# ", and the other lines
// setBfree takes.
std::vector<std::string> EntryLines(const std::string& text)
{
    std::vector<std::string> entries;
    // The last condition takes in every other line that is neither empty nor a comment, so a
    // statement the test does not expect breaks the comparison instead of passing unseen.
    for (const std::string& line : Lines(text))
        if (line.rfind("osc.taper.", 0) == 0 || line.rfind("# osc.taper.", 0) == 0 || (!line.empty() && line[0] != '#'))
            entries.push_back(line);
    return entries;
}

// --upper-16 none --pedal --level taper is the mapping alone: every wire
// with a TG of both manuals and the pedal, line for line.
TEST_F(SetBfreeExport, TheMappingAloneWritesEveryWireAndCountsTheRefusedEntriesOnStderr)
{
    const std::vector<std::string> plain = {"--upper-16", "none", "--pedal", "--level", "taper"};
    std::vector<std::string> arguments = {"export-setbfree", "--dir", Dir()};
    arguments.insert(arguments.end(), plain.begin(), plain.end());
    // Neither a set nor an output file is named: the run is to pick set 1955 and write
    // setBfree-1955.cfg into the working folder, with nothing on stdout.
    const ProcessResult all = RunTaper(arguments);
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    EXPECT_EQ(all.Out, "");
    // The 69 are the nine entries of key 0, on buses 0 to 8, and the 60 of keys 1 to 60 on bus 0.
    EXPECT_EQ(all.Err, "zr7-taper: setBfree-1955.cfg: 69 entries left as comments, since setBfree refuses key 0 "
                       "and bus 0: key 0 keeps setBfree's own taper, and the upper 16' is silent on keys 1 to 60; "
                       "setBfree plays the pedal keys through the pedal drawbar's lines alone: its pedal 8' is "
                       "silenced\n");
    const std::string text = ReadBytes(folder / "setBfree-1955.cfg");
    EXPECT_NE(text.find("set 1955"), std::string::npos);
    EXPECT_NE(text.find("Folder: " + Dir()), std::string::npos);
    const ProcessResult shown = RunTaper({"show", "--dir", Dir()});
    const std::vector<std::string> rows = Lines(shown.Out);
    // Column 3 of the table holds the 1955 levels; gain 1 stands for --level taper.
    const std::vector<std::string> expected = ExpectedLines(rows, 3, 1, false, true);
    EXPECT_EQ(EntryLines(text), expected);
    EXPECT_EQ(SetBfreeLines(text).size(), expected.size() - 69);

    // The lower manual of "Recap": wire 0 (drawbar 16', key 0) is setBfree's key 64 on bus 9.
    const std::string out = folder / "recap.cfg";
    arguments = {"export-setbfree", "--dir", Dir(), "--set", "recap", "--manuals", "lower", "-o", out};
    arguments.insert(arguments.end(), plain.begin(), plain.end());
    const ProcessResult lower = RunTaper(arguments);
    EXPECT_EQ(lower.ExitCode, 0) << lower.Err;
    const std::vector<std::string> wire0 = SplitFields(rows.at(1));
    const std::vector<std::string> lines = SetBfreeLines(ReadBytes(out));
    // front() and back() below need at least one line.
    ASSERT_FALSE(lines.empty());
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.6f", std::stoi(wire0.at(6)) / 255.0);
    EXPECT_EQ(lines.front(), "osc.taper.k64.b9.t" + wire0.at(1) + "=" + gain);
    // The pedal is written although only the lower manual was asked for, and it comes last: its
    // key 31 is setBfree's 128 + 31 = 159.
    EXPECT_EQ(lines.back().rfind("osc.taper.k159.b18.", 0), 0u) << lines.back();
}

// By default the upper 16' plays on bus 19 through CC 70, setBfree's own
// pedal plays without its 5 1/3', and the gains play as loud as setBfree's
// own taper; stderr says what that costs.
TEST_F(SetBfreeExport, TheDefaultPutsTheUpper16OnBus19AndPlaysAtSetBfreesLevel)
{
    const ProcessResult result = RunTaper({"export-setbfree", "--dir", Dir(), "--set", "1961"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // With the upper 16' on bus 19 its keys 1 to 60 are accepted, so only key 0's nine entries
    // remain as comments.
    EXPECT_EQ(result.Err, "zr7-taper: setBfree-1961.cfg: 9 entries left as comments, since setBfree refuses key 0: "
                          "key 0 keeps setBfree's own taper; the upper 16' plays on setBfree's bus 19, moved by CC "
                          "70 on channel 1 alone: it starts in, follows neither setBfree's programs, -U nor its "
                          "window, skips vibrato and chorus, and takes the pedal's 5 1/3'\n");
    const std::string text = ReadBytes(folder / "setBfree-1961.cfg");
    const std::vector<std::string> rows = Lines(RunTaper({"show", "--dir", Dir()}).Out);
    std::vector<std::string> expected = {"midi.controller.upper.70=pedal.drawbar513"};
    // 9.59 dB is a factor of about 3.016, so a gain may exceed 1. Column 4 holds the 1961 levels.
    for (const std::string& line : ExpectedLines(rows, 4, std::pow(10.0, 9.59 / 20), true, false))
        expected.push_back(line);
    std::vector<std::string> entries = EntryLines(text);
    // Without more entries than expected, the iterator below would start at or beyond the end.
    ASSERT_GT(entries.size(), expected.size());
    // setBfree's own pedal wiring follows, at its own gain, without bus 19.
    const std::vector<std::string> own(entries.begin() + static_cast<long>(expected.size()), entries.end());
    // The tail has to be copied to own before this cut drops it.
    entries.resize(expected.size());
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(own.size(), 32u * 8);
    EXPECT_EQ(own.front(), "osc.taper.k128.b18.t1=1.000000");
    for (const std::string& line : own)
        EXPECT_TRUE(line.find(".b19.") == std::string::npos && line.find("=1.000000") != std::string::npos) << line;

    // With "-o -" the configuration arrives on stdout, so it is read from Out and not from a file.
    const ProcessResult swapped =
        RunTaper({"export-setbfree", "--dir", Dir(), "--upper-16", "channel-swap", "--level", "-6", "-o", "-"});
    EXPECT_EQ(swapped.ExitCode, 0) << swapped.Err;
    std::vector<std::string> statements;
    for (const std::string& line : EntryLines(swapped.Out))
        if (line.rfind("osc.taper.", 0) != 0 && line.rfind("# osc.taper.", 0) != 0)
            statements.push_back(line);
    // The whole list is compared, so the swap must also leave out the CC 70 line of the default.
    EXPECT_EQ(statements, (std::vector<std::string>{"midi.upper.channel=2", "midi.lower.channel=1"}));
    EXPECT_NE(swapped.Out.find("times 0.501 (-6.00 dB)"), std::string::npos);
}

TEST_F(SetBfreeExport, ALocaleWithADecimalCommaStillWritesFullStops)
{
    // The locale is only tried out here and freed again; the program gets it through LC_ALL. Where
    // it is not installed the run could not show a decimal comma, so the test is skipped rather
    // than passed.
    const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "no German locale installed: scripts/install-deps.sh generates de_DE.UTF-8";
    freelocale(german);
    const ProcessResult result = RunTaper({"export-setbfree", "--dir", Dir()}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::string> lines = SetBfreeLines(ReadBytes(folder / "setBfree-1955.cfg"));
    // Keeps the loop below from passing on an empty or cut-off file. The two manuals alone have
    // room for 2 * 61 * 9 = 1,098 entries.
    ASSERT_GT(lines.size(), 1000u);
    // regex_match has to cover the whole line, so "=0,200000" fails, as does anything after the
    // sixth decimal.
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
    // The line feed in front ties the match to the start of a row, so that a longer number ending
    // in 14 cannot match. The row ends in CR LF, and its line feed stays in place.
    const std::string tg14 = "\n14,12,1,12,12,12,12,20\r";
    ASSERT_NE(levels.find(tg14), std::string::npos);
    levels.replace(levels.find(tg14), tg14.size(), "\n14,12,1,12,12,12,12,-20\r");
    WriteBytes(folder / "GeneratorLevels.csv", levels);
    const ProcessResult result =
        RunTaper({"export-setbfree", "--dir", Dir(), "--set", "test", "--manuals", "lower", "--pedal"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "zr7-taper: setBfree-test.cfg: 4 entries of a negative taper level written with the gain "
                          "0, a silent wire, since setBfree plays a negative gain with the phase inverted; setBfree "
                          "plays the pedal keys through the pedal drawbar's lines alone: its pedal 8' is silenced\n");
    const std::vector<std::string> lines = SetBfreeLines(ReadBytes(folder / "setBfree-test.cfg"));
    std::vector<std::string> silent;
    for (const std::string& line : lines) {
        // This also catches a negative zero, which would print as "-0.000000".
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
    // The folder "missing" is never made, so the file cannot be created.
    const std::string out = folder / "missing/x.cfg";
    const ProcessResult result = RunTaper({"export-setbfree", "--dir", Dir(), "-o", out});
    // 1 sets a failed write apart from the 2 of a usage error.
    EXPECT_EQ(result.ExitCode, 1);
    // Only the start of the message is compared; what follows the German sentence is left open.
    EXPECT_EQ(result.Err.rfind("zr7-taper: " + out + ": Datei \"" + out + "\" kann nicht erstellt werden. ", 0), 0u)
        << result.Err;
}

}  // namespace
}  // namespace zr7::testing
