/*
 * Checks the last step of error handling: RunAction runs an action, catches its DesignerError and
 * hands caption and text to the box's Show handler, after ErrorBoxText has completed the
 * punctuation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DesignerError.h"
#include "core/ErrorBox.h"

namespace zr7 {
namespace {

TEST(ErrorBox, AddsAFullStopOnlyAfterCharactersAboveIt)
{
    struct Case {
        std::string message;
        std::string shown;
    };
    // The last character decides by its code. Letters and digits lie above the full stop and get
    // one; a blank, "!", "'" and ")" lie below it and do not. The last byte of "ä" counts as above
    // only when read as unsigned. An empty message has no last character and stays empty.
    const Case cases[] = {
        {"Gleitkommaüberlauf", "Gleitkommaüberlauf."},
        {"E/A-Fehler 5", "E/A-Fehler 5."},
        {"'abc' ist kein gültiger Integerwert", "'abc' ist kein gültiger Integerwert."},
        {"Datei x kann nicht geöffnet werden. Zugriff verweigert.", "Datei x kann nicht geöffnet werden. Zugriff verweigert."},
        {"Achtung!", "Achtung!"},
        {"'abc'", "'abc'"},
        {"(x)", "(x)"},
        {"trailing blank ", "trailing blank "},
        {"Größe ä", "Größe ä."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(ErrorBox, AFailingActionStopsAndIsReportedOnce)
{
    std::vector<std::string> shown;
    ErrorBox box;
    box.Show = [&](const std::string& caption, const std::string& text) { shown.push_back(caption + "|" + text); };

    int stepsDone = 0;
    const bool ok = RunAction(box, [&] {
        ++stepsDone;
        throw DesignerError(FormatMessage("'%s' ist kein gültiger Integerwert", "abc"));
        ++stepsDone;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(stepsDone, 1);
    EXPECT_EQ(shown, std::vector<std::string>{"ZR7 Tapering/TG Editor|'abc' ist kein gültiger Integerwert."});

    // A successful action returns true and shows nothing, so the count stays at 1.
    EXPECT_TRUE(RunAction(box, [] {}));
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace zr7
