/*
 * Checks the path of a table file from bytes to lines to fields and back, and the errors met on
 * the way. DecodeTextLines picks the encoding from the mark at the start and cuts the lines, and
 * SplitFields cuts a line into fields. CommaText and EncodeTextLines go the other way, and the
 * tests compare both directions. The reading tests use real files, a device and named pipes,
 * because a pipe or a device has no size to rely on and may deliver late or without end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/AnsiCodePage.h"
#include "files/CommaText.h"
#include "files/FileErrors.h"
#include "files/TextFile.h"
#include "FilesTestSupport.h"

namespace zr7 {
namespace {

using Fields = std::vector<std::string>;
using testing::ErrorOf;
using testing::TempFolder;
using testing::WriteBytes;

struct SplitCase {
    const char* name;
    std::string line;
    Fields fields;
};

// Blanks separate unquoted fields just as commas do, and blanks around a comma are skipped. The
// end of the line is the delicate part: "a," has an empty second field, while "a, " has one field
// only. Quotes count only at the start of a field, so ab"c stays as it is, and text right after a
// closing quote starts a new field.
TEST(SplitFields, FollowsTheFieldRules)
{
    const SplitCase cases[] = {
        {"empty line has no field", "", {}},
        {"blanks only have no field", " \t ", {}},
        {"plain fields", "1,2.5,abc", {"1", "2.5", "abc"}},
        {"two commas give an empty field", "a,,b", {"a", "", "b"}},
        {"comma at the end adds one empty field", "a,", {"a", ""}},
        {"comma then blanks at the end adds none", "a, ", {"a"}},
        {"lone comma", ",", {"", ""}},
        {"leading control characters skipped", "\x01\t  x,y", {"x", "y"}},
        {"blanks around the comma skipped", "a , b", {"a", "b"}},
        {"a blank separates unquoted fields", "12 34", {"12", "34"}},
        {"unquoted header splits at the space", "TG#,Ref B3,FiltC", {"TG#", "Ref", "B3", "FiltC"}},
        {"quoted field keeps blanks and commas", "\"Ref B3\",\"1,5\"", {"Ref B3", "1,5"}},
        {"doubled quote stands for one", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"unclosed quote runs to the end", "\"abc, def", {"abc, def"}},
        {"closing quote followed by text starts the next field", "\"ab\"cd", {"ab", "cd"}},
        {"quote inside an unquoted field is kept", "ab\"c,d", {"ab\"c", "d"}},
        {"empty quoted field", "\"\",x", {"", "x"}},
        {"settings line with trailing comma", "\"Range 1955\",\"70\",", {"Range 1955", "70", ""}},
        {"characters above 127 are field text", "\xC3\xA4\xE2\x82\xAC,\xC2\xA0x", {"\xC3\xA4\xE2\x82\xAC", "\xC2\xA0x"}},
        {"wire line prefixed, otherwise empty", "5,", {"5", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFields(c.line), c.fields) << c.name;
}

// A cell is quoted if it holds a blank, a comma, a quote or a control character, since SplitFields
// would otherwise split some of these. Empty cells need no quotes: three of them give two commas,
// which read back as three fields.
TEST(CommaText, QuotesOnlyWhatNeedsIt)
{
    const struct {
        Fields cells;
        std::string text;
    } cases[] = {
        {{"TG#", "Ref B3", "FiltC", "1955"}, "TG#,\"Ref B3\",FiltC,1955"},
        {{"", "", ""}, ",,"},
        {{"1,5", "a\"b", "tab\there"}, "\"1,5\",\"a\"\"b\",\"tab\there\""},
        {{"\xC3\xA4\xE2\x82\xAC", "\xC2\xA0"}, "\xC3\xA4\xE2\x82\xAC,\xC2\xA0"},
        {{std::string("nul\0in", 6)}, std::string("\"nul\0in\"", 8)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommaText(c.cells), c.text);
        // The cell with a NUL is checked for its written form only, not for reading back.
        if (c.cells[0].find('\0') == std::string::npos) {
            EXPECT_EQ(SplitFields(c.text), c.cells) << "reads back: " << c.text;
        }
    }
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Without a complete mark the bytes are code page text, so two of the three UTF-8 mark bytes come
// out as two letters. CR LF counts as one break, LF CR as two, and a break at the very end adds no
// line. In UTF-16 the pair D83D DE00 joins to U+1F600, while half a pair becomes U+FFFD.
TEST(DecodeTextLines, MarksCodePageNulAndLineBreaks)
{
    // Texts with NUL bytes are given their length, as a plain literal would end at the first one.
    // Some literals are split after a hex escape, because a following letter such as a or b would
    // be read as one more hex digit.
    const DecodeCase cases[] = {
        {"empty", "", {}},
        {"CR LF, LF and CR all cut", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"break at the end makes no line", "a\r\n", {"a"}},
        {"empty lines inside are lines", "a\n\n\r\nb\n", {"a", "", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"only a break", "\r\n", {""}},
        {"NUL ends the text", std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"cp1252 high bytes", "\x80\x8A\x9F\xA0\xE4\xFF", {"\u20AC\u0160\u0178\u00A0\u00E4\u00FF"}},
        {"undefined cp1252 bytes keep their code", "\x81\x8D\x8F\x90\x9D", {"\u0081\u008D\u008F\u0090\u009D"}},
        {"UTF-8 mark dropped", "\xEF\xBB\xBF\xC3\xA4,1\r\n", {"\u00E4,1"}},
        {"UTF-8 invalid byte replaced", "\xEF\xBB\xBF" "a\xFF" "b", {"a\uFFFDb"}},
        {"UTF-8 NUL ends the text", std::string("\xEF\xBB\xBFok\0no", 8), {"ok"}},
        {"UTF-16 LE", std::string("\xFF\xFE" "a\0\xE4\0\r\0\n\0" "b\0", 12), {"a\u00E4", "b"}},
        {"UTF-16 BE", std::string("\xFE\xFF\0a\x20\xAC\0\n", 8), {"a\u20AC"}},
        {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), {"\U0001F600"}},
        {"UTF-16 lone surrogate", std::string("\xFF\xFE\x00\xD8x\0", 6), {"\uFFFDx"}},
        {"UTF-16 NUL ends the text", std::string("\xFF\xFEx\0\0\0y\0", 8), {"x"}},
        {"UTF-16 odd last byte dropped", std::string("\xFF\xFEx\0y", 5), {"x"}},
        {"half a mark is code page text", "\xEF\xBB", {"\u00EF\u00BB"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTextLines(c.bytes), c.lines) << c.name;
        // The case name decides what is expected here: names containing NUL, in capitals, are the
        // ones whose text must end at a NUL. Renaming a case can therefore change its check.
        EXPECT_EQ(TextLines(c.bytes).EndsAtNul(), std::string(c.name).find("NUL") != std::string::npos) << c.name;
    }
}

TEST(AnsiCodePage, EncodesWhatItHoldsAndReplacesTheRest)
{
    // Every byte but NUL decodes and encodes back to itself.
    std::string all;
    // An int counter reaches 255 without overflowing. The range includes the five bytes the code
    // page leaves undefined, which survive because each decodes to the character of the same
    // number.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);

    // U+0080 has no byte of its own, since byte 0x80 stands for the euro sign. Each character
    // gives one question mark, even the one beyond 16 bits.
    EXPECT_EQ(Utf8ToAnsi("\u0080\u0100\u4E2D\U0001F600"), "????") << "outside the code page";
    EXPECT_EQ(Utf8ToAnsi("\uFFFD"), "?") << "a lone surrogate's replacement";
    EXPECT_EQ(Utf8ToAnsi("a\xFF" "b\xC3"), "a?b?") << "invalid UTF-8";
    // Invalid UTF-8 is replaced byte by byte, so the three bytes of this surrogate give three
    // question marks.
    EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80"), "???") << "an encoded surrogate is invalid";
    // Every line gets a CR LF, the last and the empty one included, so no lines at all give no
    // bytes.
    EXPECT_EQ(EncodeTextLines({"\u20ACx", "", "\u00E4"}), "\x80x\r\n\r\n\xE4\r\n");
    EXPECT_EQ(EncodeTextLines({}), "");
}

TEST(ReadTextFileLines, ReadsFilesAndNamesTheFullPathOnFailure)
{
    TempFolder folder;
    WriteBytes(folder / "levels.csv", "\xEF\xBB\xBFTG#\r\n1,2\r\n");
    EXPECT_EQ(ReadTextFileLines(folder / "levels.csv"), (std::vector<std::string>{"TG#", "1,2"}));

    // The relative names below depend on this folder being the current one. The message must show
    // the absolute path with its dots resolved, even though the folder sub does not exist.
    testing::WorkingDirectory here(folder.Path());
    const std::string full = (folder.Path() / "missing.csv").string();
    EXPECT_EQ(ErrorOf([] { ReadTextFileLines("sub/../missing.csv"); }),
              "Datei " + full + " kann nicht geöffnet werden. " + std::strerror(ENOENT));
    EXPECT_EQ(ErrorOf([] { ReadTextFileLines("."); }),
              "Datei " + folder.Path().string() + " kann nicht geöffnet werden. " + std::strerror(EISDIR));
}

// The device never reports an end of file, so the reader has to stop at the first NUL it receives.
// A reader that first collected the whole file would never return.
TEST(ReadTextFileLines, StopsAtTheNulOfAnEndlessDevice)
{
    EXPECT_EQ(ReadTextFileLines("/dev/zero"), std::vector<std::string>{});
}

// A table read by a program that runs unattended: a pipe whose writer comes
// late is read once the writer has written and closed it.
TEST(ReadTableFileBytes, WaitsForAPipesLateWriter)
{
    TempFolder folder;
    const std::string pipe = folder / "levels.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string table = "TG#\r\n1,2\r\n";
    // Opening a pipe blocks until the other end is opened too, so the writer needs its own thread.
    // The pause makes it likely that the reader is already waiting when the writer comes.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WriteBytes(pipe, table);
    });
    const std::string bytes = ReadTableFileBytes(pipe, 1 << 20);
    writer.join();
    EXPECT_EQ(bytes, table);
}

TEST(ReadTableFileBytes, RefusesAFileBeyondTheBound)
{
    TempFolder folder;
    WriteBytes(folder / "at.csv", std::string(1024, 'x'));
    WriteBytes(folder / "over.csv", std::string(1025, 'x'));
    // The bound itself is still allowed: 1024 bytes pass and 1025 are refused. The same larger
    // file passes under a higher bound, so it is the size alone that was refused.
    EXPECT_EQ(ReadTableFileBytes(folder / "at.csv", 1024).size(), 1024u);
    EXPECT_EQ(ErrorOf([&] { ReadTableFileBytes(folder / "over.csv", 1024); }),
              "larger than 1024 bytes, the most a table file may hold");
    EXPECT_EQ(ErrorOf([&] { ReadTableFileBytes(folder / "over.csv", 1 << 20); }), "");

    // A pipe has no size to look at: it is refused once it has sent too
    // much. Its writer then meets a closed pipe, which must not end the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const std::string pipe = folder / "pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        const std::string chunk(65536, 'x');
        // Up to 32 × 65536 bytes, 2 MiB, twice the bound. Once the reader has given up and closed
        // the pipe, write returns -1 and the loop ends early.
        for (int i = 0; i < 32 && ::write(fd, chunk.data(), chunk.size()) > 0; ++i) {
        }
        ::close(fd);
    });
    EXPECT_EQ(ErrorOf([&] { ReadTableFileBytes(pipe, 1 << 20); }),
              "larger than 1 MiB, the most a table file may hold");
    // The writer must be finished before the signal's old handling comes back, or a late write to
    // the closed pipe could still end the process.
    writer.join();
    std::signal(SIGPIPE, previous);
}

// Several error numbers share one text, and the file name appears only in the one about invalid
// names. A number without a text of its own falls back to the general message with the number, as
// EIO does with 5.
TEST(IoErrorText, MapsErrorNumbersToTheirTexts)
{
    const struct {
        int error;
        std::string text;
    } cases[] = {
        {ENOENT, "Die angegebene Datei wurde nicht gefunden"},
        {ENOTDIR, "Ungültiger Dateiname - x.dat"},
        {ENAMETOOLONG, "Ungültiger Dateiname - x.dat"},
        {EMFILE, "Zu viele geöffnete Dateien"},
        {EACCES, "Dateizugriff verweigert"},
        {EROFS, "Dateizugriff verweigert"},
        {ENOSPC, "Zu wenig Speicherplatz"},
        {EDQUOT, "Zu wenig Speicherplatz"},
        {EIO, "E/A-Fehler 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IoErrorText(c.error, "x.dat"), c.text) << c.error;
    // The first inserted text is itself a placeholder. It must stay as it is, and z must go to the
    // second place of the pattern.
    EXPECT_EQ(FormatMessage2("a %s b %s", "%s", "z"), "a %s b z") << "inserted text is not searched";
}

}  // namespace
}  // namespace zr7
