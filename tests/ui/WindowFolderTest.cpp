// The window's command line: "zr7-tapering-designer [FOLDER]".
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/WindowStart.h"
#include "cli/RunProcess.h"

namespace zr7::testing {
namespace {

TEST(WindowArguments, TakeAtMostOneFolder)
{
    const struct {
        std::vector<std::string> arguments;
        const char* folder;  // nullptr: none
        const char* usageError;
        bool help;
    } cases[] = {
        {{}, nullptr, "", false},
        {{"boards/a"}, "boards/a", "", false},
        {{"--", "-odd name"}, "-odd name", "", false},
        {{"a", "b"}, "a", "only one folder can be given", false},
        {{"--verbose"}, nullptr, "unknown option --verbose", false},
        {{"-h"}, nullptr, "", true},
    };
    for (const auto& c : cases) {
        const WindowArguments read = ReadWindowArguments(c.arguments);
        EXPECT_EQ(read.UsageError, c.usageError);
        EXPECT_EQ(read.Help, c.help);
        EXPECT_EQ(read.Folder.has_value(), c.folder != nullptr);
        if (c.folder && read.Folder) {
            EXPECT_EQ(*read.Folder, c.folder);
        }
    }
}

TEST(WindowArguments, TheWindowWorksInTheFolderGiven)
{
    TempFolder folder;
    WorkingDirectory restore(std::filesystem::current_path());
    const std::string path = folder.Path().string();
    const char* argv[] = {"zr7-tapering-designer", path.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_FALSE(PrepareWindowStart(2, argv, out, err).has_value());
    EXPECT_EQ(std::filesystem::current_path(), folder.Path());
    EXPECT_EQ(err.str(), "");
}

// A folder that is not there ends the program with a message before any
// window is made.
TEST(WindowArguments, AMissingFolderEndsTheProgramWithExitCode2)
{
    TempFolder folder;
    const std::string missing = folder / "missing";
    const ProcessResult run = RunProcess(ZR7_DESIGNER_PATH, {missing}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.ExitCode, 2);
    // The toolkit may add notes of its own.
    EXPECT_NE(run.Err.find("zr7-tapering-designer: The folder \"" + missing + "\" does not exist\n"), std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(folder.Names().empty());

    const ProcessResult twoFolders = RunProcess(ZR7_DESIGNER_PATH, {"a", "b"}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(twoFolders.ExitCode, 2);
    EXPECT_NE(twoFolders.Err.find("zr7-tapering-designer: only one folder can be given\n"), std::string::npos)
        << twoFolders.Err;
}

}  // namespace
}  // namespace zr7::testing
