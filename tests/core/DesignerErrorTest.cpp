/*
 * Checks how error messages are put together and how an error learns its file. Texts quoted in a
 * message are cut to kQuotedTextLimit characters, and ForFile attaches a file name to a
 * DesignerError passing through it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/DesignerError.h"

namespace zr7 {
namespace {

TEST(FormatMessage, QuotesABoundedPartOfALongTextCuttingBetweenCharacters)
{
    const std::string pattern = "'%s' ist kein gültiger Integerwert";
    const std::string limitA(kQuotedTextLimit, 'a');
    std::string limitUmlauts;
    // Twice as many bytes as the limit, but exactly that many characters. It must stay whole,
    // because the limit counts characters and not bytes.
    for (size_t i = 0; i < kQuotedTextLimit; ++i)
        limitUmlauts += "ä";
    const struct {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"ordinary", "abc", "abc"},
        {"empty", "", ""},
        {"at the limit", limitA, limitA},
        {"one past the limit", limitA + "b", limitA + "..."},
        {"two-byte characters at the limit", limitUmlauts, limitUmlauts},
        {"two-byte characters past the limit", limitUmlauts + "ö", limitUmlauts + "..."},
        {"a three-byte character across the byte limit", std::string(kQuotedTextLimit - 1, 'a') + "€" + "xyz",
         std::string(kQuotedTextLimit - 1, 'a') + "€" + "..."},
        {"a megabyte", std::string(1 << 20, '7'), std::string(kQuotedTextLimit, '7') + "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMessage(pattern, c.text), "'" + c.quoted + "' ist kein gültiger Integerwert") << c.name;
        // Each of the two inserted texts is cut on its own, so a long first one takes no room from
        // the second.
        EXPECT_EQ(FormatMessage2("Datei %s kann nicht geöffnet werden. %s", c.text, c.text),
                  "Datei " + c.quoted + " kann nicht geöffnet werden. " + c.quoted)
            << c.name;
    }
}

// An error knows the file whose step raised it; the innermost file wins, and
// the message stays as it was.
TEST(ForFile, NamesTheFileOfTheStepThatFailed)
{
    // Without an error the result of the step is passed on.
    EXPECT_EQ(ForFile("a.csv", [] { return 7; }), 7);
    try {
        // The error meets the inner ForFile first, and the outer one must not overwrite the name
        // already set.
        ForFile("outer.csv", [] { ForFile("inner.csv", [] { throw DesignerError("Zu wenig Speicherplatz"); }); });
        FAIL() << "no error";
    } catch (const DesignerError& error) {
        EXPECT_EQ(error.FileName(), "inner.csv");
        EXPECT_EQ(error.Message(), "Zu wenig Speicherplatz");
    }
    // An error raised outside ForFile has an empty file name.
    EXPECT_EQ(DesignerError("Gleitkommaüberlauf").FileName(), "");
}

}  // namespace
}  // namespace zr7
