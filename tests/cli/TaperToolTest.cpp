// zr7-taper run as a program on copies of the sample working folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <locale.h>
#include <sys/stat.h>

#include "cli/TaperFolder.h"
#include "core/ErrorBox.h"
#include "files/FirConverter.h"

namespace zr7::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::StartsWith;

// Matches the whole error output, including the closing hint, so an extra line before or after the
// message fails the case. Returning a Matcher lets it share a column with StartsWith and AllOf.
Matcher<std::string> UsageError(const std::string& message)
{
    return Eq("zr7-taper: " + message + "\nTry 'zr7-taper --help' for more information.\n");
}

// Swaps the value in a line of the form "name","value". The search key includes the quote that
// opens the value, so the replacement runs from there to the next quote and leaves the rest of the
// file alone. The name must be present in the file.
void SetSetting(const fs::path& folder, const std::string& name, const std::string& value)
{
    const std::string file = (folder / "ZR75_tapering.ini").string();
    std::string text = ReadBytes(file);
    const std::string key = "\"" + name + "\",\"";
    const size_t at = text.find(key) + key.size();
    text.replace(at, text.find('"', at) - at, value);
    WriteBytes(file, text);
}

// Serves as the default final check of the command line table, so a row that says nothing about
// files still asserts that none of the four was written.
void NoTaperFiles(const fs::path& folder)
{
    for (const std::string& name : kTaperFiles)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
}

// Every kind of command line, each run in a fresh copy of the samples in
// the C locale: its exit code, what it prints and what it writes.
TEST(TaperToolCommandLines, GiveTheirExitCodesOutputAndErrors)
{
    // What check prints for a fresh copy of the samples, which holds no taper files. The order of
    // the four lines is part of the expectation.
    const std::string missingFourTimes =
        "taper1.dat: missing\ntaper2.dat: missing\ntaper3.dat: missing\ntaper4.dat: missing\n";
    // A row may stop after err, since the last two members have defaults. Rows for bad numbers
    // also fix how the value is quoted: " abc " is reported trimmed as 'abc', and "0.5" is no
    // number once the decimal point is set to a comma.
    const struct {
        std::vector<std::string> arguments;
        // 2 is a usage error and 1 a failed run. For check, 1 means stale or missing files, so a
        // table it cannot read gives 3 instead: a wiring file with only a header ends check with
        // 3, while an empty generator file ends save-all with 1.
        int exit;
        Matcher<std::string> out;
        Matcher<std::string> err;
        // Damages or adds to the sample copies before the run. A row that needs only its own final
        // check passes nullptr here to reach the next member.
        std::function<void(const fs::path&)> prepare = nullptr;
        // Rows that leave something under a taper name must replace the default. In the blocked
        // save-all row, taper3.dat is a folder made by prepare, so that row looks only for
        // taper1.dat, which would be there if the set had been written halfway.
        std::function<void(const fs::path&)> after = NoTaperFiles;
    } cases[] = {
        // Usage errors touch nothing.
        {{}, 2, Eq(""), UsageError("no command given")},
        {{"save-everything"}, 2, Eq(""), UsageError("unknown command save-everything")},
        {{"save-all", "--force"}, 2, Eq(""), UsageError("unknown option --force")},
        {{"save-all", "--dir"}, 2, Eq(""), UsageError("--dir needs a value")},
        {{"save-all", "--dir", "a", "--dir=b"}, 2, Eq(""), UsageError("--dir is given twice")},
        {{"save-all", "--strict", "--strict"}, 2, Eq(""), UsageError("--strict is given twice")},
        {{"check", "--strict=yes"}, 2, Eq(""), UsageError("--strict takes no value")},
        {{"save-all", "extra"}, 2, Eq(""), UsageError("unexpected argument extra")},
        {{"save-all", "--", "--strict"}, 2, Eq(""), UsageError("unexpected argument --strict")},
        {{"save-all", "--scale", "1"}, 2, Eq(""), UsageError("--scale is not an option of save-all")},
        {{"check", "--output-dir", "."}, 2, Eq(""), UsageError("--output-dir is not an option of check")},
        {{"fir", "in.txt", "--generator", "g.csv"}, 2, Eq(""), UsageError("--generator is not an option of fir")},
        {{"save"}, 2, Eq(""), UsageError("save needs a SET")},
        {{"save", "1963"}, 2, Eq(""), UsageError("unknown set 1963: use 1955, 1961, 1972, recap or test")},
        {{"save", "recap", "test"}, 2, Eq(""), UsageError("unexpected argument test")},
        {{"fir"}, 2, Eq(""), UsageError("fir needs an INPUT file")},
        {{"check", "--filter", "yes"}, 2, Eq(""), UsageError("--filter takes on or off, not yes")},
        {{"check", "--format", "xml"}, 2, Eq(""), UsageError("--format takes text or json, not xml")},
        {{"save-all", "--decimal-point", ";"}, 2, Eq(""), UsageError("--decimal-point takes \".\" or \",\", not \";\"")},
        {{"save", "1955", "--scale", " abc "}, 2, Eq(""), UsageError("'abc' ist kein gültiger Gleitkommawert.")},
        {{"save", "1955", "--decimal-point", ",", "--scale", "0.5"}, 2, Eq(""),
         UsageError("'0.5' ist kein gültiger Gleitkommawert.")},
        {{"save-all", "--dir", "no-such-folder"}, 2, Eq(""),
         UsageError("The folder \"no-such-folder\" does not exist")},
        {{"show", "--dir", "GeneratorLevels.csv"}, 2, Eq(""), UsageError("\"GeneratorLevels.csv\" is not a folder")},
        {{"save-all", "--output-dir", "no-such-folder"}, 2, Eq(""),
         UsageError("The folder \"no-such-folder\" does not exist")},
        {{"help", "bogus"}, 2, Eq(""), UsageError("unknown command bogus")},
        {{"render", "-o", "-"}, 2, Eq(""), UsageError("render -o - needs --format wav or flac")},

        // Help and version win over everything else.
        {{"--help"}, 0, StartsWith("Usage: zr7-taper COMMAND [OPTIONS] [--] [OPERAND]\n"), Eq("")},
        {{"help"}, 0, StartsWith("Usage: zr7-taper COMMAND [OPTIONS] [--] [OPERAND]\n"), Eq("")},
        {{"--bogus", "--help"}, 0, StartsWith("Usage: zr7-taper COMMAND [OPTIONS] [--] [OPERAND]\n"), Eq("")},
        {{"help", "save"}, 0, StartsWith("Usage: zr7-taper save SET [OPTIONS]\n"), Eq("")},
        {{"save", "--help", "--dir"}, 0, StartsWith("Usage: zr7-taper save SET [OPTIONS]\n"), Eq("")},
        {{"check", "-h"}, 0,
         AllOf(StartsWith("Usage: zr7-taper check [OPTIONS]\n"), HasSubstr("--format text|json"),
               HasSubstr("  3  check: a data or file error\n")),
         Eq("")},
        {{"render", "--help"}, 0, AllOf(StartsWith("Usage: zr7-taper render -o FILE [OPTIONS]\n"), HasSubstr("-o -")),
         Eq("")},
        {{"check", "--version"}, 0,
         AllOf(StartsWith("zr7-taper (ZR7 Tapering Designer) "), HasSubstr("\nLicense MIT: "),
               HasSubstr("\nThere is NO WARRANTY, to the extent permitted by law.\n")),
         Eq("")},

        // Runs.
        {{"check"}, 1, Eq(missingFourTimes), Eq("")},
        {{"save-all", "--decimal-point", "."}, 0, Eq(""), Eq(""), nullptr,
         [](const fs::path& f) { EXPECT_TRUE(fs::exists(f / "taper4.dat")); }},
        {{"fir", "--", "-coeffs.txt"}, 1, Eq(""), StartsWith("zr7-taper: -coeffs.txt: Datei ")},

        // Errors name their file, and a set is never left half written.
        {{"save-all"}, 1, Eq(""), Eq("zr7-taper: taper3.dat: Dateizugriff verweigert.\n"),
         [](const fs::path& f) { fs::create_directory(f / "taper3.dat"); },
         [](const fs::path& f) { EXPECT_FALSE(fs::exists(f / "taper1.dat")); }},
        {{"save-all"}, 1, Eq(""), Eq("zr7-taper: ZR75_tapering.ini: 'abc' ist kein gültiger Gleitkommawert.\n"),
         [](const fs::path& f) { SetSetting(f, "EditScale3", "abc"); }},
        {{"save-all", "--generator", "empty.csv"}, 1, Eq(""),
         Eq("zr7-taper: empty.csv: Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl.\n"),
         [](const fs::path& f) { WriteBytes((f / "empty.csv").string(), ""); }},
        {{"check"}, 3, Eq(""), Eq("zr7-taper: WiringData.csv: Die Anzahl fester Zeilen muss kleiner sein als die "
                                  "Zeilenanzahl.\n"),
         [](const fs::path& f) { WriteBytes((f / "WiringData.csv").string(), "TG,Div\r\n"); }},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += " " + argument;
        // The expectations below are the same lines for all rows, so the trace with the full
        // command line is what tells which row failed.
        SCOPED_TRACE("zr7-taper" + line);
        // Created inside the loop so that files written or damaged by one row cannot reach the
        // next.
        TempFolder folder;
        CopySamples(folder.Path());
        if (c.prepare)
            c.prepare(folder.Path());
        // The folder is passed as the current directory, so rows without --dir work on the samples
        // there and relative names such as empty.csv resolve in it. The fixed locale keeps the
        // decimal separator independent of the machine.
        const ProcessResult result = RunTaper(c.arguments, {"LC_ALL=C"}, folder.Path());
        EXPECT_EQ(result.ExitCode, c.exit);
        EXPECT_THAT(result.Out, c.out);
        EXPECT_THAT(result.Err, c.err);
        if (c.after)
            c.after(folder.Path());
    }
}

// --help and --version fail as show does when standard output cannot take
// their text.
TEST(TaperToolCommandLines, HelpAndVersionReportAFullOutput)
{
    // A write to /dev/full fails with "no space left", which an ordinary file or pipe would not do
    // on demand. The redirection needs a shell, and the shell also splits "help check" into two
    // arguments.
    for (const char* arguments : {"--help", "--version", "help check"}) {
        const ProcessResult result = RunTaperScript(std::string("\"$TAPER\" ") + arguments + " >/dev/full");
        EXPECT_EQ(result.ExitCode, 1) << arguments;
        EXPECT_EQ(result.Err, "zr7-taper: cannot write to standard output\n") << arguments;
    }
}

// The help lists every command and every option that the command line takes.
TEST(TaperToolCommandLines, HelpListsEveryCommandAndOption)
{
    // The words are kept by hand and searched as plain substrings, so a new command or option is
    // covered only once it is added here. The spellings include the value names, such as DIR or
    // on|off.
    const ProcessResult help = RunTaper({"--help"});
    for (const char* word : {"save-all", "save SET", "check", "show", "fir INPUT", "render -o FILE", "loudness",
                             "help [COMMAND]", "--dir DIR", "--generator FILE", "--filter on|off",
                             "--decimal-point .|,", "--strict", "--output-dir DIR", "--scale S", "-o, --output FILE",
                             "--format text|json", "--format wav|flac", "--set S", "--drawbars DIGITS", "--keys KEYS",
                             "--note SECONDS", "--tuning gear|equal", "--weighting a|none", "export-setbfree", "--manuals M",
                             "-h, --help", "--version",
                             "Exit status:"})
        EXPECT_NE(help.Out.find(word), std::string::npos) << word;
}

// After save-all the folder checks clean; each kind of damage to a taper
// file is reported with its first differing record.
TEST_F(TaperFolder, CheckReportsTheFirstDifferingRecordOfEachStaleFile)
{
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    // Comparing the complete list of names, and not just looking for the four new files, is what
    // catches a leftover temporary file.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini",
                                                        "taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"}))
        << "never writes the settings file, leaves no temporary file";
    ProcessResult clean = RunTaper({"check", "--dir", Dir()});
    EXPECT_EQ(clean.ExitCode, 0) << clean.Err;
    EXPECT_EQ(clean.Out, "");

    const std::string saved = ReadBytes(folder / "taper1.dat");
    // The first row of the shown table is the header, so it is not counted as a wire.
    const int wires = static_cast<int>(ShownTable().size()) - 1;
    // The cases below need record 5 to belong to a wire and record 1000 to be fill after the last
    // wire. If the samples ever change beyond these limits, the test stops here and not with a
    // puzzling report.
    ASSERT_GT(wires, 6);
    ASSERT_LT(wires, 1000);
    // Reads the file anew on each call, so both values have to be taken now, while taper1.dat is
    // still undamaged.
    auto record = [&](int k) { return ReadRecords(folder / "taper1.dat")[static_cast<size_t>(k)]; };
    const int32_t wire5 = record(5);
    const int32_t fill = record(1000);

    // Record k starts at byte 4 * k: wire 5 fills bytes 20 to 23 and record 1000 bytes 4000 to
    // 4003. Cutting at 22 leaves five whole records and half of the sixth, so wire 5 is where the
    // file ends. A complete set has records 0 to 1023, which makes an added one record 1024.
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
        {"one byte too many", saved + "x", "1 byte after the last record"},
        {"three bytes too many", saved + "xyz", "3 bytes after the last record"},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "taper1.dat", c.bytes);
        // A second stale file in each case shows that check goes on after the first one and
        // reports them in file order.
        std::filesystem::remove(folder / "taper4.dat");
        const ProcessResult stale = RunTaper({"check", "--dir", Dir()});
        EXPECT_EQ(stale.ExitCode, 1) << c.name;
        EXPECT_EQ(stale.Out, "taper1.dat: " + c.report + "\ntaper4.dat: missing\n") << c.name;
        EXPECT_EQ(stale.Err, "") << c.name;
        // Rewrites the damaged taper1.dat and the removed taper4.dat, so the next case again
        // starts from a complete, matching set.
        ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    }
}

// JSON lists every stale file with its size and all its differing records.
TEST_F(TaperFolder, CheckAsJsonListsEveryDifferingRecord)
{
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    const ProcessResult clean = RunTaper({"check", "--dir", Dir(), "--format", "json"});
    EXPECT_EQ(clean.ExitCode, 0);
    // With nothing stale the output is still a JSON document, unlike the text format, which prints
    // nothing.
    EXPECT_EQ(clean.Out, "{\"stale\": []}\n");

    // The undamaged values are kept because the expected JSON has to name them after the file has
    // been changed.
    const std::vector<int32_t> records = ReadRecords(folder / "taper2.dat");
    std::string bytes = ReadBytes(folder / "taper2.dat");
    // Changes a wire's record and the last fill record, at bytes 12 and 4092. With the extra
    // record and two loose bytes appended below, the size becomes 4096 + 4 + 2 = 4102, of which 2
    // bytes are trailing.
    bytes.replace(4 * 3, 4, RecordBytes(records[3] + 5));
    bytes.replace(4 * 1023, 4, RecordBytes(-1));
    WriteBytes(folder / "taper2.dat", bytes + RecordBytes(9) + "ab");
    std::filesystem::remove(folder / "taper4.dat");

    const ProcessResult stale = RunTaper({"check", "--dir", Dir(), "--format=json"});
    EXPECT_EQ(stale.ExitCode, 1) << stale.Err;
    // The null values tell the cases apart: a fill record has no wire, a record past the end has
    // no expected value either, and a missing file has no size. The untouched taper1.dat and
    // taper3.dat do not appear.
    EXPECT_EQ(stale.Out,
              "{\"stale\": [\n"
              "  {\"file\": \"taper2.dat\", \"missing\": false, \"size\": 4102, \"expected_size\": 4096, "
              "\"trailing_bytes\": 2, \"records\": [\n"
              "    {\"record\": 3, \"wire\": 3, \"expected\": " + std::to_string(records[3]) +
                  ", \"found\": " + std::to_string(records[3] + 5) + "},\n"
              "    {\"record\": 1023, \"wire\": null, \"expected\": " + std::to_string(records[1023]) +
                  ", \"found\": -1},\n"
              "    {\"record\": 1024, \"wire\": null, \"expected\": null, \"found\": 9}\n"
              "  ]},\n"
              "  {\"file\": \"taper4.dat\", \"missing\": true, \"size\": null, \"expected_size\": 4096, "
              "\"trailing_bytes\": 0, \"records\": []}\n"
              "]}\n");
}

// A pipe, a device or a folder in a taper file's place is a file error, not
// a stale file (exit 3), in every format: the pipe would wait for a writer
// and /dev/zero would fill the memory. The other files are still compared.
TEST_F(TaperFolder, CheckTellsBrokenTaperFilesFromStaleOnes)
{
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    // The regular file has to go first, since neither mkfifo nor create_symlink replaces an
    // existing name.
    std::filesystem::remove(folder / "taper2.dat");
    ASSERT_EQ(::mkfifo((folder / "taper2.dat").c_str(), 0600), 0);
    std::filesystem::remove(folder / "taper3.dat");
    std::filesystem::create_symlink("/dev/zero", folder / "taper3.dat");
    // Missing on purpose: by itself this would give exit code 1, so the 3 expected below shows
    // that a file error outranks a stale file.
    std::filesystem::remove(folder / "taper4.dat");
    for (const char* format : {"text", "json"}) {
        const ProcessResult result = RunTaper({"check", "--dir", Dir(), "--format", format});
        EXPECT_EQ(result.ExitCode, 3) << format;
        // File errors go to the error output as plain text in both formats, so they do not mix
        // with the JSON on standard output.
        EXPECT_EQ(result.Err, "zr7-taper: taper2.dat: is not a regular file.\n"
                              "zr7-taper: taper3.dat: is not a regular file.\n")
            << format;
        // Shows that the comparison went on after the two broken files and still reported the
        // missing one.
        EXPECT_NE(result.Out.find("taper4.dat"), std::string::npos) << format;
    }
}

// One set goes to the file the window proposes, to -o FILE (taken from the
// tool's current directory, not --dir), with the settings' scale or --scale.
TEST_F(TaperFolder, SaveWritesOneSetWithItsScale)
{
    TempFolder saved;
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    // The files are moved and not copied, so the taper2.dat compared next can only have come from
    // the single save.
    for (const std::string& name : kTaperFiles)
        std::filesystem::rename(folder / name, saved / name);

    EXPECT_EQ(RunTaper({"save", "1961", "--dir", Dir()}).ExitCode, 0);
    EXPECT_EQ(ReadBytes(folder / "taper2.dat"), ReadBytes(saved / "taper2.dat"));

    const auto table = ShownTable();
    // Used as the current directory while --dir names the sample folder, which makes it visible
    // against which of the two -o is resolved.
    TempFolder elsewhere;
    EXPECT_EQ(RunTaper({"save", "test", "--dir", Dir(), "-o", "x.dat"}, {"LC_ALL=C"}, elsewhere.Path()).ExitCode, 0);
    EXPECT_EQ(RunTaper({"save", "1955", "--dir", Dir(), "--scale=0.5", "--output", "half.dat"}, {"LC_ALL=C"},
                       elsewhere.Path())
                  .ExitCode,
              0);
    const std::vector<int32_t> test = ReadRecords(elsewhere / "x.dat");
    const std::vector<int32_t> half = ReadRecords(elsewhere / "half.dat");
    // The files hold 1024 records however few wires there are. Checking the size first also keeps
    // the loop below from indexing past the end.
    ASSERT_EQ(test.size(), 1024u);
    ASSERT_EQ(half.size(), 1024u);
    // Row 0 is the header, so row 1 describes wire 0 and is compared with record 0. Column 3 is
    // the 1955 set and column 7 the Test set.
    for (size_t wire = 1; wire < table.size(); ++wire) {
        EXPECT_EQ(test[wire - 1], std::stoi(table[wire][7])) << wire;
        // The integer division drops the remainder: a shown value of 7 is expected as 3 at half
        // scale, not as 4.
        EXPECT_EQ(half[wire - 1], std::stoi(table[wire][3]) / 2) << wire;
    }
    // Confirms from the other side that the relative name was not taken from --dir.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.dat"));
}

// --output-dir takes the four files out of the source folder, with the
// bytes they have there.
TEST_F(TaperFolder, SaveAllWritesIntoTheOutputFolder)
{
    TempFolder out;
    // "built" is relative to the current directory, which does not hold it yet. The tool treats
    // this as a usage error and does not create the folder itself.
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir(), "--output-dir", "built"}, {"LC_ALL=C"}, out.Path()).ExitCode,
              2)
        << "the output folder must exist";
    std::filesystem::create_directory(out.Path() / "built");
    const ProcessResult result = RunTaper({"save-all", "--dir", Dir(), "--output-dir", "built"}, {"LC_ALL=C"}, out.Path());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The source folder still holds just its three inputs. This has to be checked before the next
    // save-all, which puts the reference set there.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"}));
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    EXPECT_EQ(TaperSet(out.Path() / "built"), TaperSet(folder.Path()));

    // A file that cannot be written is named as typed, under the typed folder.
    std::filesystem::remove(out.Path() / "built" / "taper2.dat");
    // A folder under the name of an output file blocks the write whatever rights the user has, so
    // the failure does not depend on file permissions.
    std::filesystem::create_directory(out.Path() / "built" / "taper2.dat");
    const ProcessResult blocked = RunTaper({"save-all", "--dir", Dir(), "--output-dir", "built"}, {"LC_ALL=C"}, out.Path());
    EXPECT_EQ(blocked.ExitCode, 1);
    // The path carries the folder given to --output-dir, whereas a run without that option names
    // the bare file, as in the taper3.dat row of the command line table.
    EXPECT_EQ(blocked.Err, "zr7-taper: built/taper2.dat: Dateizugriff verweigert.\n");
}

// Checks the shape of the table and the columns taken from the wiring file. The computed levels
// are compared with saved records in the test for single sets.
TEST_F(TaperFolder, ShowPrintsOneCsvLinePerWire)
{
    const auto table = ShownTable();
    const std::vector<std::string> wiring = Lines(ReadBytes(folder / "WiringData.csv"));
    // Both files have one header line and then one line per wire, so the counts agree and the same
    // row index can be used for both.
    ASSERT_EQ(table.size(), wiring.size());
    const std::vector<std::string> wiringHeader = SplitFields(wiring[0]);
    // The second and third headings are copied from the wiring file, so the expectation is built
    // from its header and not from fixed words.
    EXPECT_EQ(table[0], (std::vector<std::string>{"Wire", wiringHeader[0], wiringHeader[1], "1955", "1961", "1972",
                                                  "Recap", "Test"}));
    for (size_t row = 1; row < table.size(); ++row) {
        // Stops before the cells are indexed if a row is short. Wires are numbered from 0, so row
        // 1 must begin with "0".
        ASSERT_EQ(table[row].size(), 8u) << row;
        EXPECT_EQ(table[row][0], std::to_string(row - 1));
        const std::vector<std::string> fields = SplitFields(wiring[row]);
        // TG and divisor are compared as text, which means they have to be shown as they stand in
        // the file and not reformatted as numbers.
        EXPECT_EQ(table[row][1], fields[0]) << row;
        EXPECT_EQ(table[row][2], fields[1]) << row;
    }
}

// "fir" is the converter of the "Tools" page: the same bytes, the same error.
TEST_F(TaperFolder, FirConvertsAsTheToolsPageDoes)
{
    // One input is a plain list that mixes decimal, hexadecimal, unreadable and large values; the
    // other is a coefficient file with a comment and values over several lines. The expected bytes
    // come from ConvertFirFile, so the test fixes that both ways agree, not what "abc" or 70000
    // turn into.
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
        // Two empty files would compare equal, so this makes sure that there is something to
        // compare.
        ASSERT_FALSE(ReadBytes(folder / "expected.dat").empty()) << input.name;

        // Without -o the result is fir_coeff.dat in the current directory, not next to the input.
        // The second input also has to overwrite the file left by the first.
        EXPECT_EQ(RunTaper({"fir", folder / input.name}, {"LC_ALL=C"}, out.Path()).ExitCode, 0) << input.name;
        EXPECT_EQ(ReadBytes(out / "fir_coeff.dat"), ReadBytes(folder / "expected.dat")) << input.name;
        EXPECT_EQ(RunTaper({"fir", input.name, "-o", "mine.dat"}, {"LC_ALL=C"}, Dir()).ExitCode, 0) << input.name;
        EXPECT_EQ(ReadBytes(folder / "mine.dat"), ReadBytes(folder / "expected.dat")) << input.name;
    }

    const std::string missing = folder / "missing.txt";
    std::string message;
    // If the call does not throw, message stays empty and the assertion after it fails, so a
    // missing exception cannot pass unnoticed.
    try {
        ConvertFirFile(missing, out / "unused.dat", nullptr, nullptr);
    } catch (const DesignerError& error) {
        message = error.Message();
    }
    ASSERT_FALSE(message.empty());
    const ProcessResult failed = RunTaper({"fir", "missing.txt"}, {"LC_ALL=C"}, Dir());
    EXPECT_EQ(failed.ExitCode, 1);
    // The file is named as typed, and the exception's text goes through ErrorBoxText before it is
    // compared. The direct call was given the full path and the tool a relative name, yet the text
    // after the name has to be the same.
    EXPECT_EQ(failed.Err, "zr7-taper: missing.txt: " + ErrorBoxText(message) + "\n");
}

}  // namespace
}  // namespace zr7::testing
