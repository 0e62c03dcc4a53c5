// The window's command line: "zr7-tapering-designer [--menu | FOLDER]".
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
        bool menu = false;
    } cases[] = {
        {{}, nullptr, "", false},
        {{"boards/a"}, "boards/a", "", false},
        {{"--", "-odd name"}, "-odd name", "", false},
        {{"a", "b"}, "a", "only one folder can be given", false},
        {{"--verbose"}, nullptr, "unknown option --verbose", false},
        {{"-h"}, nullptr, "", true},
        {{"--menu"}, nullptr, "", false, true},
        {{"--menu", "a"}, "a", "--menu takes no folder", false, true},
        {{"--", "--menu"}, "--menu", "", false},
    };
    for (const auto& c : cases) {
        const WindowArguments read = ReadWindowArguments(c.arguments);
        EXPECT_EQ(read.UsageError, c.usageError);
        EXPECT_EQ(read.Help, c.help);
        EXPECT_EQ(read.Menu, c.menu);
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
    const WindowStart start = PrepareWindowStart(2, argv, {}, out, err);
    EXPECT_FALSE(start.ExitCode.has_value());
    EXPECT_EQ(start.Note, "");
    EXPECT_EQ(std::filesystem::current_path(), folder.Path());
    EXPECT_EQ(err.str(), "");
}

// Started from the menu, the window works in ~/zr7-tapering, made from the
// samples the first time, and names it in the status bar. Where that folder
// cannot be had it opens all the same, where it was started.
TEST(WindowArguments, TheMenuStartWorksInItsOwnFolder)
{
    TempFolder folder;
    WorkingDirectory restore(folder.Path());
    const std::filesystem::path samples = ZR7_EXAMPLES_DIR;
    const char* argv[] = {"zr7-tapering-designer", "--menu"};
    struct {
        const char* what;
        std::filesystem::path samples;
        std::filesystem::path workingFolder;
        bool complains;
    } cases[] = {
        {"samples missing", folder.Path() / "none", folder.Path(), true},
        {"first start", samples, folder.Path() / "zr7-tapering", false},
        {"the folder is there", folder.Path() / "none", folder.Path() / "zr7-tapering", false},
    };
    for (const auto& c : cases) {
        std::filesystem::current_path(folder.Path());
        std::ostringstream out;
        std::ostringstream err;
        const WindowStart start = PrepareWindowStart(2, argv, {folder.Path().string(), c.samples.string()}, out, err);
        EXPECT_FALSE(start.ExitCode.has_value()) << c.what;
        EXPECT_EQ(std::filesystem::current_path(), c.workingFolder) << c.what;
        EXPECT_EQ(start.Note, "Working folder: " + c.workingFolder.string()) << c.what;
        EXPECT_EQ(err.str().empty(), !c.complains) << c.what << ": " << err.str();
    }
    EXPECT_EQ(ReadBytes(folder / "zr7-tapering/WiringData.csv"), ReadBytes((samples / "WiringData.csv").string()));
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
