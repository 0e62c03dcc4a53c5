// zr7-taper as builds run it: in every locale, in pipes, with named pipes
// and with another run in the same folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/TaperFolder.h"

namespace zr7::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

bool HasGermanLocale()
{
    const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        return false;
    freelocale(german);
    return true;
}

// Writes a file into a named pipe once a reader has opened it, giving up
// after a while so that a test whose reader never comes does not hang.
void WriteWhenReadFrom(const std::string& pipe, const std::string& bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int fd = -1;
    while ((fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (fd < 0)
        return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written <= 0)
            break;
        at += static_cast<size_t>(written);
    }
    ::close(fd);
}

// --decimal-point gives the same bytes under every locale, whichever of
// LC_ALL, LANG and LC_NUMERIC sets it; without it a German locale reads the
// samples' numbers as defaults, and says so.
TEST_F(TaperFolder, DecimalPointGivesTheSameBytesInEveryLocale)
{
    ASSERT_TRUE(HasGermanLocale()) << "no de_DE.UTF-8 locale: scripts/install-deps.sh generates it";
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    const std::vector<std::string> inC = TaperSet(folder.Path());

    const std::vector<std::vector<std::string>> locales = {
        {"LC_ALL=de_DE.UTF-8"},
        {"LC_ALL=", "LANG=de_DE.UTF-8"},
        {"LC_ALL=", "LANG=C", "LC_NUMERIC=de_DE.UTF-8"},
        {"LC_ALL=C"},
    };
    for (const std::vector<std::string>& locale : locales) {
        SCOPED_TRACE(locale.back());
        const ProcessResult check = RunTaper({"check", "--dir", Dir(), "--decimal-point", "."}, locale);
        EXPECT_EQ(check.ExitCode, 0) << check.Out;
        EXPECT_EQ(check.Err, "");
        TempFolder out;
        const ProcessResult saved =
            RunTaper({"save-all", "--decimal-point=.", "--dir", Dir(), "--output-dir", out.Path().string()}, locale);
        EXPECT_EQ(saved.ExitCode, 0) << saved.Err;
        EXPECT_EQ(TaperSet(out.Path()), inC);
    }

    const ProcessResult german = RunTaper({"check", "--dir", Dir()}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(german.ExitCode, 1);
    EXPECT_EQ(Lines(german.Out).size(), 4u) << "all four stale";
    const std::vector<std::string> warnings = Lines(german.Err);
    ASSERT_EQ(warnings.size(), 3u) << german.Err;
    EXPECT_THAT(warnings[0], StartsWith("zr7-taper: warning: ZR75_tapering.ini: 1 number reads as a default with "
                                        "the decimal separator \",\" but as a number with \".\""));
    EXPECT_THAT(warnings[1], StartsWith("zr7-taper: warning: GeneratorLevels.csv: "));
    EXPECT_THAT(warnings[1], HasSubstr("the first in line 3, field 2: \"8.03\"; give --decimal-point . if that is "
                                       "meant"));
    EXPECT_THAT(warnings[2], StartsWith("zr7-taper: warning: WiringData.csv: "));
}

// "-o -" is standard output, and /dev/stdout is written where the shell put
// it: into a pipe, or appended to a file. A named pipe is written, not
// replaced.
TEST_F(TaperFolder, StandardOutputAndPipesAreWrittenAsStreams)
{
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir()}).ExitCode, 0);
    const std::string taper2 = ReadBytes(folder / "taper2.dat");
    WriteBytes(folder / "log.dat", "head");
    ASSERT_EQ(::mkfifo((folder / "out.fifo").c_str(), 0600), 0);

    const struct {
        const char* script;
        const char* result;
        std::string bytes;
    } cases[] = {
        {"\"$TAPER\" save 1961 -o - | cat > piped.dat", "piped.dat", taper2},
        {"\"$TAPER\" save 1961 -o /dev/stdout | cat > piped.dat", "piped.dat", taper2},
        {"\"$TAPER\" save 1961 -o /dev/stdout >> log.dat", "log.dat", "head" + taper2},
        {"cat out.fifo > fifo.dat & \"$TAPER\" save 1961 -o out.fifo; wait", "fifo.dat", taper2},
        {"\"$TAPER\" fir -o - in.txt > fir.dat", "fir.dat", RecordBytes(100) + RecordBytes(0xFFFF)},
    };
    WriteBytes(folder / "in.txt", "100\r\n-1\r\n");
    for (const auto& c : cases) {
        const ProcessResult result = RunTaperScript(c.script, {"LC_ALL=C"}, Dir());
        EXPECT_EQ(result.ExitCode, 0) << c.script << ": " << result.Err;
        EXPECT_EQ(ReadBytes(folder / c.result), c.bytes) << c.script;
    }
    EXPECT_TRUE(fs::is_fifo(folder.Path() / "out.fifo"));

    const ProcessResult wav = RunTaperScript("\"$TAPER\" render --keys 0 --note 0.01 --format wav -o - | head -c 4",
                                             {"LC_ALL=C"}, Dir());
    EXPECT_EQ(wav.Out, "RIFF");
    const ProcessResult organ = RunTaperScript("\"$TAPER\" export-setbfree -o - | grep -c '^osc.taper.k1.b0'", {"LC_ALL=C"}, Dir());
    EXPECT_EQ(organ.Out, "0\n") << "bus 0 is a comment";
    EXPECT_FALSE(fs::exists(folder.Path() / "-")) << "\"-\" is no file name";
}

// Standard output that fails says why after the error's number: closed
// before the start (EBADF), or a pipe whose reader has gone (EPIPE, with
// SIGPIPE ignored, as a build system may run the tool). Another stream, and
// an error of a text of its own, read as before.
TEST_F(TaperFolder, StandardOutputErrorsCarryTheSystemsReason)
{
    // fd 5 is a pipe without a reader: the FIFO is opened for reading and
    // writing, so that opening it for writing does not wait, then closed.
    const std::string closedPipe =
        "trap '' PIPE; mkfifo closed.fifo; exec 4<>closed.fifo; exec 5>closed.fifo; exec 4<&-; ";
    const struct {
        std::string script;
        std::string err;
    } cases[] = {
        {"\"$TAPER\" save 1961 -o - >&-", "zr7-taper: -: E/A-Fehler 9 (Bad file descriptor).\n"},
        {"\"$TAPER\" export-setbfree -o /dev/stdout >&-", "zr7-taper: /dev/stdout: E/A-Fehler 9 (Bad file descriptor).\n"},
        {closedPipe + "\"$TAPER\" save 1961 -o - >&5", "zr7-taper: -: E/A-Fehler 32 (Broken pipe).\n"},
        {closedPipe + "\"$TAPER\" save 1961 -o /dev/fd/5", "zr7-taper: /dev/fd/5: E/A-Fehler 32.\n"},
        {"\"$TAPER\" save 1961 -o - >/dev/full", "zr7-taper: -: Zu wenig Speicherplatz.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ::unlink((folder / "closed.fifo").c_str());
        const ProcessResult result = RunTaperScript(c.script, {"LC_ALL=C"}, Dir());
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, c.err);
    }
}

// A named pipe in place of a table is read once its writer has written it,
// however late the writer comes.
TEST_F(TaperFolder, APipeIsReadOnceItsLateWriterHasWritten)
{
    const ProcessResult expected = RunTaper({"show", "--dir", Dir()});
    ASSERT_EQ(expected.ExitCode, 0);
    const std::string pipe = folder / "levels.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        WriteWhenReadFrom(pipe, ReadBytes(folder / "GeneratorLevels.csv"));
    });
    const ProcessResult shown = RunTaper({"show", "--dir", Dir(), "--generator", pipe});
    writer.join();
    EXPECT_EQ(shown.ExitCode, 0) << shown.Err;
    EXPECT_EQ(shown.Out, expected.Out);
}

// Two runs with different tables in one folder follow each other: the
// folder always holds the whole set of one of them.
TEST_F(TaperFolder, ConcurrentRunsNeverLeaveAMixedSet)
{
    std::string louder;
    for (const std::string& line : Lines(ReadBytes(folder / "GeneratorLevels.csv"))) {
        std::vector<std::string> fields = SplitFields(line.substr(0, line.find('\r')));
        if (louder.empty() || fields.size() < 8) {
            louder += line + "\n";
            continue;
        }
        for (size_t set = 3; set < 7; ++set)
            fields[set] = std::to_string(std::stod(fields[set]) * 1.5 + 2);
        louder += CommaText(fields) + "\r\n";
    }
    WriteBytes(folder / "louder.csv", louder);
    TempFolder first;
    TempFolder second;
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir(), "--output-dir", first.Path().string()}).ExitCode, 0);
    ASSERT_EQ(RunTaper({"save-all", "--dir", Dir(), "--generator", folder / "louder.csv", "--output-dir",
                        second.Path().string()})
                  .ExitCode,
              0);
    for (size_t k = 0; k < kTaperFiles.size(); ++k)
        ASSERT_NE(TaperSet(first.Path())[k], TaperSet(second.Path())[k]) << kTaperFiles[k];

    for (int run = 0; run < 40; ++run) {
        const ProcessResult pair = RunTaperScript(
            "\"$TAPER\" save-all & \"$TAPER\" save-all --generator louder.csv & wait", {"LC_ALL=C"}, Dir());
        ASSERT_EQ(pair.Err, "") << run;
        const std::vector<std::string> set = TaperSet(folder.Path());
        EXPECT_TRUE(set == TaperSet(first.Path()) || set == TaperSet(second.Path())) << "a mixed set in run " << run;
    }
}

}  // namespace
}  // namespace zr7::testing
