// zr7-taper measure, run as a program on copies of the sample working
// folder, on recordings that render makes and sox changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/RunProcess.h"
#include "cli/TaperFolder.h"
#include "files/CommaText.h"
#include "files/FilesTestSupport.h"

namespace zr7::testing {
namespace {

// Checks the measure command from outside: each test has a recording rendered from the sample
// folder, runs the program on it as a child process and compares exit code, output and error text
// with what is expected. The expected values come from the program's own loudness and show
// commands, from the folder's generator table, or from fixed texts. Measure() and Rows() carry the
// common path from options to split CSV fields. Registration, set and drawbar law have to be given
// alike to the rendering and to the measurement, since the design is computed from them, except
// where a test wants them to differ.
class MeasureCommand : public TaperFolder {
protected:
    // Leaves the working directory as the test's own, so a recording has to be named by a path
    // valid from there, such as the one Render returns. Tests whose expected messages hold a bare
    // file name call RunTaper with Dir() as the working directory instead.
    ProcessResult Measure(const std::vector<std::string>& options, const std::vector<std::string>& settings = {"LC_ALL=C"})
    {
        std::vector<std::string> arguments = {"measure", "--dir", Dir()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunTaper(arguments, settings);
    }

    // The CSV lines after the header, as fields; the header checked.
    static std::vector<std::vector<std::string>> Rows(const std::string& csv, const std::string& header)
    {
        // The checks here are EXPECT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one. With no output at all, at(0) throws and so
        // still ends the test.
        const std::vector<std::string> lines = Lines(csv);
        EXPECT_FALSE(lines.empty());
        EXPECT_EQ(lines.at(0), header);
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 1; i < lines.size(); ++i)
            rows.push_back(SplitFields(lines[i]));
        return rows;
    }
};

constexpr const char* kKeysHeader = "key,name,level_db,designed_db,difference_db,speed_ratio,speed_cents";
constexpr const char* kWiresHeader = "wire,drawbar,key,tg,frequency_hz,measured_taper,designed_taper,shared";
// Comes on standard error although the exit code is 0. It names the recording as it was typed, so
// this text fits only a run started inside the folder with the bare name.
constexpr const char* kSharedWarning =
    "zr7-taper: warning: run.flac: keys C2 to B2: drawbars 16′ and 8′ reach the same TG, and their wires are "
    "measured as one sum\n";

// The rendered run comes back as loudness and show have it: each key's level
// within 0.02 dB, at the speed of the gears, and each wire's taper level.
TEST_F(MeasureCommand, PrintsTheKeysAndTheWiresAsRendered)
{
    const std::string path = Render("run.flac", {"--set", "1961"});
    // The key levels A-weighted (by default) or not, as loudness gives them.
    for (const std::vector<std::string>& weighting : {std::vector<std::string>{}, {"--weighting", "none"}}) {
        SCOPED_TRACE(weighting.empty() ? "A-weighted" : "not weighted");
        // measure gets no --dir and runs inside the folder, while loudness is pointed there by
        // --dir. Both take the same set and weighting, because their levels are compared as text
        // below.
        std::vector<std::string> measure = {"measure", "run.flac", "--set", "1961"};
        std::vector<std::string> designedBy = {"loudness", "--dir", Dir(), "--set", "1961"};
        measure.insert(measure.end(), weighting.begin(), weighting.end());
        designedBy.insert(designedBy.end(), weighting.begin(), weighting.end());
        const ProcessResult keysHere = RunTaper(measure, {"LC_ALL=C"}, Dir());
        ASSERT_EQ(keysHere.ExitCode, 0) << keysHere.Err;
        EXPECT_EQ(keysHere.Err, kSharedWarning);
        const std::vector<std::vector<std::string>> rows = Rows(keysHere.Out, kKeysHeader);
        // Asserted before the loop, which would otherwise pass without checking anything if no key
        // were printed.
        ASSERT_EQ(rows.size(), 61u);
        const ProcessResult loudness = RunTaper(designedBy);
        const std::vector<std::string> designed = Lines(loudness.Out);
        for (size_t key = 0; key < rows.size(); ++key) {
            SCOPED_TRACE("key " + std::to_string(key));
            const std::vector<std::string>& row = rows[key];
            ASSERT_EQ(row.size(), 7u);
            EXPECT_EQ(row[0], std::to_string(key));
            EXPECT_EQ(SplitFields(designed.at(key + 1)).at(2), row[3]);
            EXPECT_LE(std::abs(std::stod(row[4])), 0.02);
            // The ratio is the finer check of the two: 1.000001 would be about 0.0017 cents and
            // still print as 0.00.
            EXPECT_EQ(row[5], "1.000000");
            EXPECT_EQ(row[6], "0.00");
        }
    }

    const ProcessResult wires = RunTaper({"measure", "--wires", path, "--set", "1961", "--dir", Dir()});
    ASSERT_EQ(wires.ExitCode, 0) << wires.Err;
    const std::vector<std::vector<std::string>> shown = ShownTable();
    for (const std::vector<std::string>& row : Rows(wires.Out, kWiresHeader)) {
        SCOPED_TRACE(CommaText(row));
        ASSERT_EQ(row.size(), 8u);
        // A wire's number is 64 times its drawbar plus its key, both counted from 0: wire 130 is
        // drawbar 2, key 2.
        const int wire = std::stoi(row[0]);
        EXPECT_EQ(std::stoi(row[1]), wire / 64);
        EXPECT_EQ(std::stoi(row[2]), wire % 64);
        // The shown table has a header in row 0, so wire 130 is found in row 131.
        EXPECT_EQ(row[3], shown.at(static_cast<size_t>(wire) + 1).at(1));
        // Taper levels are whole steps and the measured one is a fraction, so both are rounded
        // first: 2.6 counts as 3, 2.4 does not.
        EXPECT_EQ(std::lround(std::stod(row[5])), std::lround(std::stod(row[6])));
        // A wire of its own has its taper level; wires on one TG their sum.
        if (row[7].empty())
            EXPECT_EQ(std::stod(row[6]), std::stod(shown.at(static_cast<size_t>(wire) + 1).at(4)));
        else
            EXPECT_EQ(row[7], std::to_string(wire % 64) + "+" + std::to_string(128 + wire % 64));
    }
}

// A recording is measured against the drawbar law it was played with: a run
// rendered under setBfree's linear law comes back as designed under it, and
// under the organ's law its middle positions are designed other than played.
TEST_F(MeasureCommand, TheDesignTakesTheRecordingsDrawbarLaw)
{
    const std::vector<std::string> registration = {"--drawbars", "864200000"};
    // The registration stays a list of its own because measure needs it too, whereas --keys goes
    // to the rendering only: measure refuses that option.
    std::vector<std::string> options = registration;
    options.insert(options.end(), {"--drawbar-law", "linear", "--keys", "C4-E4"});
    const std::string path = Render("linear.flac", options);
    const auto differences = [&](const std::vector<std::string>& law) {
        std::vector<std::string> arguments = {path};
        arguments.insert(arguments.end(), registration.begin(), registration.end());
        arguments.insert(arguments.end(), law.begin(), law.end());
        const ProcessResult measured = Measure(arguments);
        EXPECT_EQ(measured.ExitCode, 0) << measured.Err;
        std::vector<double> found;
        for (const std::vector<std::string>& row : Rows(measured.Out, kKeysHeader))
            found.push_back(std::stod(row.at(4)));
        // C4 to E4 are five keys with the sharps. The count keeps the loops below from passing on
        // an empty list.
        EXPECT_EQ(found.size(), 5u);
        return found;
    };
    for (const double difference : differences({"--drawbar-law", "linear"}))
        EXPECT_LE(std::abs(difference), 0.02);
    // The bound lies far above the 0.02 dB allowed under the right law, so a --drawbar-law that
    // had no effect would fail one of the two loops.
    for (const double difference : differences({}))
        EXPECT_GT(std::abs(difference), 0.5);
}

// JSON holds the same numbers and the warnings; with a decimal comma, in a
// folder whose tables are written with it, the numbers keep their full stop
// while the warnings' times follow the separator.
TEST_F(MeasureCommand, JsonHoldsTheWarningsAndNumbersKeepTheirFullStop)
{
    // This has to come before Render, which reads these tables with the decimal comma.
    for (const std::string& name : kSampleFiles) {
        std::string text;
        for (const std::string& line : Lines(ReadBytes(folder / name))) {
            // Fields are split before the full stops are replaced; afterwards a decimal comma
            // could not be told from a separator. The carriage return is cut because a fresh line
            // end is added below.
            std::vector<std::string> fields = SplitFields(line.substr(0, line.find('\r')));
            for (std::string& field : fields)
                std::replace(field.begin(), field.end(), '.', ',');
            text += CommaText(fields) + "\r\n";
        }
        WriteBytes(folder / name, text);
    }
    // Four notes in 2.000 seconds last half a second each, so the two C#2 start at 0.50 and 1.00
    // s.
    const std::string path = Render("run.flac", {"--keys", "C2,C#2,C#2,D2", "--decimal-point", ","});
    const ProcessResult json = Measure({path, "--format", "json", "--decimal-point", ","});
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_EQ(json.Err, "zr7-taper: warning: " + path +
                            ": key C#2 is played 2 times (at 0,50 s, 1,00 s); the longest is measured\n"
                            "zr7-taper: warning: " + path +
                            ": keys C2 to D2: drawbars 16′ and 8′ reach the same TG, and their wires are measured "
                            "as one sum\n");
    const std::vector<std::string> lines = Lines(json.Out);
    // Ten lines: the opening, the head of the keys, three keys (C#2 once, though played twice),
    // the end of the keys, the head of the warnings, two warnings and the close.
    ASSERT_EQ(lines.size(), 10u) << json.Out;
    EXPECT_EQ(lines[0], "{\"recording\": " + ("\"" + path + "\"") +
                            ", \"sample_rate\": 48000, \"seconds\": 2.000, \"speed_ratio\": 1.000000, "
                            "\"speed_cents\": 0.00,");
    EXPECT_EQ(lines[1], "\"keys\": [");
    const std::string firstKey = "  {\"key\": 0, \"name\": \"C2\", \"level_db\": -21.89, \"designed_db\": -21.89";
    EXPECT_EQ(lines[2].substr(0, firstKey.size()), firstKey);
    EXPECT_EQ(lines[5], "],");
    EXPECT_EQ(lines[6], "\"warnings\": [");
    // Inside the JSON a warning goes without the program's name and the recording's path, which it
    // has on standard error.
    EXPECT_EQ(lines[7], "  \"key C#2 is played 2 times (at 0,50 s, 1,00 s); the longest is measured\",");
    EXPECT_EQ(lines[9], "]}");
}

// --into-set writes the folder's generator table with the set's column
// measured: show's taper from it is the rendered one within 1, and every
// other column and line is as "Save Custom" writes the folder's table.
TEST_F(MeasureCommand, IntoSetWritesTheGeneratorTableWithTheSetMeasured)
{
    // All nine drawbars are out because the check at the end compares the wires of every drawbar.
    const std::string path = Render("run.flac", {"--set", "recap", "--drawbars", "888888888"});
    // A new name beside the folder's own table, which must stay unchanged as the basis of the
    // comparison.
    const std::string custom = folder / "GeneratorLevels_0.csv";
    const ProcessResult written =
        Measure({path, "--drawbars", "888888888", "--into-set", "recap", "-o", custom});
    ASSERT_EQ(written.ExitCode, 0) << written.Err;
    EXPECT_EQ(written.Out, "");

    const std::vector<std::string> before = Lines(ReadBytes(folder / "GeneratorLevels.csv"));
    const std::vector<std::string> after = Lines(ReadBytes(custom));
    ASSERT_EQ(after.size(), before.size());
    for (size_t row = 0; row < after.size(); ++row) {
        SCOPED_TRACE("line " + std::to_string(row + 1));
        std::vector<std::string> old = SplitFields(before[row].substr(0, before[row].find('\r')));
        std::vector<std::string> measured = SplitFields(after[row].substr(0, after[row].find('\r')));
        ASSERT_EQ(measured.size(), old.size());
        // TGs 1 to 12 do not sound in the sample wiring's manual.
        if (row >= 13)
            old[6] = measured[6];
        // Row 0 is the header and row 13 is TG 13. From there on the measured column has just been
        // copied into the old row, so only the other columns count; the rows before must agree in
        // full.
        EXPECT_EQ(measured, old);
    }
    const std::vector<std::vector<std::string>> shown = ShownTable();
    const ProcessResult fromCustom = RunTaper({"show", "--dir", Dir(), "--generator", custom});
    ASSERT_EQ(fromCustom.ExitCode, 0) << fromCustom.Err;
    const std::vector<std::string> customRows = Lines(fromCustom.Out);
    for (int drawbar = 0; drawbar < 9; ++drawbar)
        for (int key = 0; key < 61; ++key) {
            const size_t row = static_cast<size_t>(64 * drawbar + key + 1);
            SCOPED_TRACE("wire " + std::to_string(row - 1));
            // The measured column is judged here, by the taper that follows from it. One step of
            // difference is allowed, as a level near the border of two steps may fall to either
            // side.
            EXPECT_NEAR(std::stoi(SplitFields(customRows.at(row)).at(6)), std::stoi(shown.at(row).at(6)), 1);
        }
}

TEST_F(MeasureCommand, ErrorsNameTheRecordingAndWriteNothing)
{
    // Needed by the cases in which the recording is good and only the options, or their fit to it,
    // are wrong.
    Render("run.flac");
    WriteBytes(folder / "notes.txt", "C2 D2 E2\n");
    WriteBytes(folder / "empty.flac", "");
    const std::string sox = SystemProgram("sox");
    ASSERT_FALSE(sox.empty());
    ASSERT_EQ(RunProcess(sox, {"-n", "-r", "48000", "-c", "1", folder / "silent.flac", "trim", "0", "1"}).ExitCode, 0);
    // 20:01 is 1201 seconds, one more than the 1200 allowed. The low rate keeps the file to
    // 19,216,000 samples, a third of those at 48000.
    ASSERT_EQ(RunProcess(sox, {"-n", "-r", "16000", "-c", "1", folder / "long.flac", "trim", "0", "20:01"}).ExitCode,
              0);
    // The target of the cases with -o: its content shows whether a failing run touched it.
    WriteBytes(folder / "kept.csv", "kept\n");
    // Exit code 1 means that the recording could not be measured as asked, 2 that the command line
    // is wrong. Error leaves out the hint at --help, which the loop adds for code 2.
    const struct {
        std::vector<std::string> Arguments;
        int Exit;
        std::string Error;
    } cases[] = {
        {{"missing.flac"}, 1, "zr7-taper: missing.flac: cannot be opened: No such file or directory.\n"},
        {{"notes.txt"}, 1, "zr7-taper: notes.txt: is no sound file that can be read: Format not recognised.\n"},
        {{"empty.flac"}, 1, "zr7-taper: empty.flac: is empty.\n"},
        {{"silent.flac"}, 1, "zr7-taper: silent.flac: is silent.\n"},
        {{"long.flac"}, 1, "zr7-taper: long.flac: lasts 20 min 1 s, longer than the 20 min a recording may last.\n"},
        {{"run.flac", "--drawbars", "000000008"}, 1,
         "zr7-taper: run.flac: no note matches a key of the registration 000000008.\n"},
        {{"run.flac", "--reference", "5=8"}, 1,
         "zr7-taper: run.flac: TG 5 of the reference does not sound in the recording.\n"},
        {{"silent.flac", "--into-set", "1961", "-o", "kept.csv"}, 1, "zr7-taper: silent.flac: is silent.\n"},
        {{}, 2, "zr7-taper: measure needs a RECORDING\n"},
        {{"run.flac", "--into-set", "1961"}, 2, "zr7-taper: measure --into-set needs -o FILE\n"},
        {{"run.flac", "-o", "kept.csv"}, 2, "zr7-taper: measure -o FILE needs --into-set S\n"},
        {{"run.flac", "--into-set", "1961", "-o", "kept.csv", "--wires"}, 2,
         "zr7-taper: measure --into-set writes a generator file and prints nothing: --wires and --format do not go "
         "with it\n"},
        {{"run.flac", "--into-set", "1963", "-o", "kept.csv"}, 2,
         "zr7-taper: unknown set 1963: use 1955, 1961, 1972, recap or test\n"},
        {{"run.flac", "--format", "text"}, 2, "zr7-taper: --format takes csv or json, not text\n"},
        {{"run.flac", "--weighting", "c"}, 2, "zr7-taper: --weighting takes a or none, not c\n"},
        {{"run.flac", "--reference", "92=8"}, 2,
         "zr7-taper: bad reference 92=8: give TG=MV, a TG 1 to 91 and its level in mV, such as 46=12\n"},
        {{"run.flac", "--reference", "46=0"}, 2,
         "zr7-taper: bad reference 46=0: give TG=MV, a TG 1 to 91 and its level in mV, such as 46=12\n"},
        {{"run.flac", "--reference", "46"}, 2,
         "zr7-taper: bad reference 46: give TG=MV, a TG 1 to 91 and its level in mV, such as 46=12\n"},
        {{"run.flac", "--keys", "all"}, 2, "zr7-taper: --keys is not an option of measure\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommaText(c.Arguments));
        std::vector<std::string> arguments = {"measure"};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        // Run inside the folder so that messages hold the bare names, and in the C locale so that
        // the system's own error texts are the English ones expected.
        const ProcessResult result = RunTaper(arguments, {"LC_ALL=C"}, Dir());
        EXPECT_EQ(result.ExitCode, c.Exit);
        const std::string usage = c.Exit == 2 ? "Try 'zr7-taper --help' for more information.\n" : "";
        EXPECT_EQ(result.Err, c.Error + usage);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(ReadBytes(folder / "kept.csv"), "kept\n");
    }
    // A partial or temporary file left behind by any of the cases would show up as an extra name.
    std::vector<std::string> names = folder.Names();
    EXPECT_EQ(names, (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini",
                                               "empty.flac", "kept.csv", "long.flac", "notes.txt", "run.flac",
                                               "silent.flac"}));
}

}  // namespace
}  // namespace zr7::testing
