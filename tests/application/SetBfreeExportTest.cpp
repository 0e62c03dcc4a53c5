// "Export for setBfree...": the dialog, the window's set, what is written and
// what the status bar is told.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "application/SetBfreeExport.h"
#include "core/DesignerState.h"
#include "core/FileDialog.h"
#include "core/TableLayout.h"
#include "files/FilesTestSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// A designer state with two wires of the upper manual's 16' (keys 0 and 1)
// and one of its 8', their levels differing by set, in a working folder.
class ExportForSetBfreeChoice : public ::testing::Test {
protected:
    ExportForSetBfreeChoice()
    {
        CellTable& taper = state.TaperTable;
        // One more than the index of the row for drawbar 2, key 1, the last row the loop below
        // fills.
        taper.SetRowCount(TaperRow(2, 1) + 1);
        // Each tuple is drawbar, key and tone generator. Only the first spells out std::tuple: the
        // list's element type is deduced from it, and the bare braces after it convert to that
        // type.
        for (const auto& [drawbar, key, tg] : {std::tuple{0, 0, "13"}, {0, 1, "14"}, {2, 1, "26"}})
            for (int set = 0; set < kSetCount; ++set) {
                taper.SetCell(kTgColumn, TaperRow(drawbar, key), tg);
                // Every wire of a set gets the same level, 51 for set index 0, 102 for index 1 and
                // so on. Divided by 255 these are round gains: 102 / 255 = 0.4, the value the
                // plain 1961 export is checked for.
                taper.SetCell(SetColumn(set), TaperRow(drawbar, key), std::to_string(51 * (set + 1)));
            }
        state.LoadedFileField.SetText("Custom.csv");
        // Stands in for the real dialog, so no window opens and the test decides the answer
        // through `choice`.
        state.ExportDialog.Run = [this](FileDialog& dialog) {
            // Copied before the file name is replaced, so `shown` keeps what the export proposed
            // and not what the test chose.
            shown = dialog;
            if (choice)
                dialog.FileName = *choice;
            return choice.has_value();
        };
    }

    TempFolder folder;
    // Must stay below `folder`: members are built in this order and destroyed in reverse, so the
    // path exists first and the folder outlives its use here.
    testing::WorkingDirectory here{folder.Path()};
    DesignerState state;
    // Empty means the user cancels; a path means it was picked and confirmed.
    std::optional<std::string> choice;
    // Stays empty until the dialog has run, so a test checks it before reading its fields.
    std::optional<FileDialog> shown;
};

TEST_F(ExportForSetBfreeChoice, ProposesTheWindowsSetAndWritesNothingWhenCancelled)
{
    state.SelectedSet = kSetRecap;
    // `choice` is still empty, so the dialog reports a cancel and there is no text for the status
    // bar.
    EXPECT_EQ(ExportWindowSet(state, SetBfreeFormat()), std::nullopt);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Title, "Export for setBfree");
    EXPECT_EQ(shown->Filter, "setBfree configuration|*.cfg|All files (*.*)|*.*");
    EXPECT_EQ(shown->DefaultExt, "*.cfg");
    EXPECT_EQ(shown->FileName, "setBfree-recap.cfg");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
    EXPECT_EQ(state.SaveDialog.FilterIndex, 1) << "the taper saves' dialog is untouched";
}

// The upper 16' left as comments, the pedal written and the gains the
// taper levels / 255: the mapping alone.
const ExportSettings kPlainSettings = {{"upper-16", "none"}, {"pedal", "on"}, {"level", "taper"}};

TEST_F(ExportForSetBfreeChoice, WritesTheWindowsSetAndTellsWhatIsLeftAsComments)
{
    state.SelectedSet = kSet1961;
    choice = folder / "organ.cfg";
    // The two comments are the upper 16' wires, k0.b0 and k1.b0. The lower manual repeats the
    // three wires 64 keys and 9 buses higher, so (0, 0) becomes k64.b9 and (2, 1) becomes k65.b11;
    // none of those has key 0 or bus 0, and all are written.
    EXPECT_EQ(ExportWindowSet(state, SetBfreeFormat(), kPlainSettings),
              "Set 1961 exported for setBfree to organ.cfg; 2 entries left as comments, since setBfree refuses "
              "key 0 and bus 0: key 0 keeps setBfree's own taper, and the upper 16' is silent on keys 1 to 60");
    const std::string text = ReadBytes(folder / "organ.cfg");
    for (const char* part : {"ZR7 Tapering Designer ", "set 1961", "Files: Custom.csv, WiringData.csv",
                             "setBfree -c organ.cfg", "# osc.taper.k0.b0.t13=0.400000",
                             "# osc.taper.k1.b0.t14=0.400000\nosc.taper.k1.b2.t26=0.400000\n",
                             "osc.taper.k64.b9.t13=0.400000\nosc.taper.k65.b9.t14=0.400000\n"
                             "osc.taper.k65.b11.t26=0.400000\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(ExportForSetBfreeChoice, TellsOfTheWiresWrittenSilentForANegativeLevel)
{
    // One negative cell counts as two entries in the note, because the wire is written for both
    // manuals: k1.b2 and k65.b11.
    state.TaperTable.SetCell(SetColumn(kTestSet), TaperRow(2, 1), "-51");
    state.SelectedSet = kTestSet;
    choice = folder / "organ.cfg";
    EXPECT_EQ(ExportWindowSet(state, SetBfreeFormat(), kPlainSettings),
              "Set Test exported for setBfree to organ.cfg; 2 entries left as comments, since setBfree refuses "
              "key 0 and bus 0: key 0 keeps setBfree's own taper, and the upper 16' is silent on keys 1 to 60; "
              "2 entries of a negative taper level written with the gain 0, a silent wire, since setBfree plays a "
              "negative gain with the phase inverted");
    const std::string text = ReadBytes(folder / "organ.cfg");
    // The leading line break matters: an entry left as a comment has "# " before its name and
    // would not match.
    EXPECT_NE(text.find("\nosc.taper.k1.b2.t26=0.000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nosc.taper.k65.b11.t26=0.000000\n"), std::string::npos) << text;
}

// The options the window's choices give reach the file; those not given
// keep their defaults, and the note says what the route costs.
TEST_F(ExportForSetBfreeChoice, TheChosenOptionsReachTheFileAndTheNoteSaysTheirCost)
{
    state.SelectedSet = kSet1961;
    choice = folder / "organ.cfg";
    // Without settings the upper 16' moves from bus 0 to bus 19, so key 1 is now written and only
    // key 0 remains a comment.
    EXPECT_EQ(ExportWindowSet(state, SetBfreeFormat()),
              "Set 1961 exported for setBfree to organ.cfg; 1 entry left as comments, since setBfree refuses key 0: "
              "key 0 keeps setBfree's own taper; the upper 16' plays on setBfree's bus 19, moved by CC 70 on "
              "channel 1 alone: it starts in, follows neither setBfree's programs, -U nor its window, skips vibrato "
              "and chorus, and takes the pedal's 5 1/3'");
    std::string text = ReadBytes(folder / "organ.cfg");
    for (const char* part : {"\nmidi.controller.upper.70=pedal.drawbar513\n", "\n# osc.taper.k0.b19.t13=1.206591\n",
                             "\nosc.taper.k1.b19.t14=1.206591\nosc.taper.k1.b2.t26=1.206591\n",
                             "\nosc.taper.k128.b18.t1=1.000000\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    EXPECT_EQ(ExportWindowSet(state, SetBfreeFormat(), {{"upper-16", "channel-swap"}, {"manuals", "lower"}}),
              "Set 1961 exported for setBfree to organ.cfg; channel 1 plays the lower manual, with the whole taper, "
              "and channel 2 the upper: channel 1 has no percussion, and setBfree's programs and -U set the upper "
              "manual");
    // The second export went to the same path, so the text has to be read again.
    text = ReadBytes(folder / "organ.cfg");
    EXPECT_NE(text.find("\nmidi.upper.channel=2\nmidi.lower.channel=1\n"), std::string::npos);
    // The dot after k1 keeps higher keys such as k128 from matching.
    EXPECT_EQ(text.find("osc.taper.k1."), std::string::npos) << "no upper manual";
}

TEST_F(ExportForSetBfreeChoice, AFileThatCannotBeWrittenIsAnError)
{
    // A regular file stands where the chosen path needs a folder, so creating x.cfg inside it
    // fails whatever the user's permissions.
    WriteBytes(folder / "organ.cfg", "old");
    choice = folder / "organ.cfg/x.cfg";
    const std::string error = ErrorOf([&] { ExportWindowSet(state, SetBfreeFormat()); });
    // Searching backwards from position 0 can only match at the start, so this checks the
    // message's beginning and leaves whatever follows it open.
    EXPECT_EQ(error.rfind("Datei \"" + *choice + "\" kann nicht erstellt werden. ", 0), 0u) << error;
}

}  // namespace
}  // namespace zr7
