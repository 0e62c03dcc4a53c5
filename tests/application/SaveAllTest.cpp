/*
 * Checks that "Save All" writes the four files taper1.dat to taper4.dat into the working directory
 * in order, without asking for a name. Each scale is read only when its file's turn comes, so an
 * error leaves the earlier files written and the later ones untouched. The two tests stop it at
 * the third file by a bad scale and at the second by a folder in its place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/SaveAll.h"
#include "core/DesignerState.h"
#include "files/FilesTestSupport.h"
#include "files/TaperSaveSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::ReadRecords;
using testing::TaperRecords;
using testing::TempFolder;
using testing::WriteBytes;

// Two wires in each set column, scales of 2.0; a save dialog shown is counted.
class SaveAll : public ::testing::Test {
protected:
    SaveAll()
    {
        testing::FillTwoWireTaperSets(state);
        state.SaveDialog.Run = [this](FileDialog&) {
            ++dialogs;
            return false;
        };
    }

    TempFolder folder;
    testing::WorkingDirectory here{folder.Path()};
    DesignerState state;
    int dialogs = 0;
};

TEST_F(SaveAll, StopsAtAnUnreadableScaleAndKeepsTheLaterFiles)
{
    WriteBytes(folder / "taper3.dat", "old 3");
    WriteBytes(folder / "taper4.dat", "old 4");
    state.EditScale1.SetText("1");
    state.EditScale3.SetText("abc");

    EXPECT_EQ(ErrorOf([&] { SaveAllTapers(state); }), "'abc' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(dialogs, 0) << "no dialog";
    // Set 0 has level 10 and its scale is now 1, which gives 10; set 1 has 20 at the scale of 2,
    // which gives 40.
    EXPECT_EQ(ReadRecords("taper1.dat"), TaperRecords({10, 1}, 0));
    EXPECT_EQ(ReadRecords("taper2.dat"), TaperRecords({40, 2}, 0));
    EXPECT_EQ(ReadBytes("taper3.dat"), "old 3");
    EXPECT_EQ(ReadBytes("taper4.dat"), "old 4");

    state.EditScale3.SetText("1");
    SaveAllTapers(state);
    EXPECT_EQ(ReadRecords("taper3.dat")[0], 30);
    EXPECT_EQ(ReadRecords("taper4.dat")[0], 80);
    // The Test set has no file here: taperX.dat is written only when that set is saved by itself.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"}));
}

// A file that cannot be written stops "Save All" there: the files before it
// are written, the ones after it keep their old contents.
TEST_F(SaveAll, StopsAtAFileThatCannotBeWritten)
{
    WriteBytes(folder / "taper1.dat", "old 1");
    // A folder with the file's name cannot be replaced by a file, whatever the user's rights.
    std::filesystem::create_directory(folder / "taper2.dat");
    WriteBytes(folder / "taper3.dat", "old 3");
    WriteBytes(folder / "taper4.dat", "old 4");

    EXPECT_EQ(ErrorOf([&] { SaveAllTapers(state); }), "Dateizugriff verweigert");
    EXPECT_EQ(ReadRecords("taper1.dat"), TaperRecords({20, 2}, 0));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taper2.dat"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "taper2.dat"));
    EXPECT_EQ(ReadBytes("taper3.dat"), "old 3");
    EXPECT_EQ(ReadBytes("taper4.dat"), "old 4");
    // The failed save leaves no temporary file beside the four names.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"}));
}

}  // namespace
}  // namespace zr7
