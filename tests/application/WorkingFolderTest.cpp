/*
 * Checks that entering a working folder either changes the current directory and returns an empty
 * string, or returns the problem and changes nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "application/WorkingFolder.h"
#include "files/FilesTestSupport.h"

namespace zr7 {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

TEST(EnterWorkingFolder, EntersAFolderAndNamesWhatStandsInTheWay)
{
    TempFolder folder;
    testing::WorkingDirectory restore{folder.Path()};
    std::filesystem::create_directory(folder / "work");
    WriteBytes(folder / "plain", "x");

    // A path through a plain file and an empty path both count as missing; only a path that ends
    // at a file is called not a folder.
    const struct {
        std::string folder;
        std::string problem;
    } cases[] = {
        {"missing", "The folder \"missing\" does not exist"},
        {"plain/below", "The folder \"plain/below\" does not exist"},
        {"", "The folder \"\" does not exist"},
        {"plain", "\"plain\" is not a folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnterWorkingFolder(c.folder), c.problem) << c.folder;
        // The next cases use relative names, which depend on this.
        EXPECT_EQ(std::filesystem::current_path(), folder.Path()) << c.folder << ": stays where it was";
    }

    EXPECT_EQ(EnterWorkingFolder("work"), "");
    EXPECT_EQ(std::filesystem::current_path(), folder.Path() / "work");
}

}  // namespace
}  // namespace zr7
