// The window's command line: "zr7-tapering-designer [--menu] [FOLDER]", read
// before the window toolkit starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/WindowStart.h"
#include "application/ProgramVersion.h"
#include "cli/RunProcess.h"

namespace zr7::testing {
namespace {

TEST(WindowArguments, TakeAtMostOneFolderAndLeaveTheToolkitItsOptions)
{
    const struct {
        std::vector<std::string> arguments;
        const char* folder;  // nullptr: none
        const char* usageError;
        bool help = false;
        bool menu = false;
        bool version = false;
    } cases[] = {
        {{}, nullptr, ""},
        {{"boards/a"}, "boards/a", ""},
        {{"--", "-odd name"}, "-odd name", ""},
        {{"a", "b"}, "a", "only one folder can be given"},
        {{"--verbose"}, nullptr, "unknown option --verbose"},
        {{"-h"}, nullptr, "", true},
        {{"--menu"}, nullptr, "", false, true},
        {{"--menu", "a"}, "a", "", false, true},
        {{"/boards/a", "--menu"}, "/boards/a", "", false, true},
        {{"--", "--menu"}, "--menu", ""},
        {{"--version"}, nullptr, "", false, false, true},
        // Qt's options, with their values, are not the designer's.
        {{"-platform", "offscreen", "boards/a"}, "boards/a", ""},
        {{"--style", "fusion", "-reverse", "--menu"}, nullptr, "", false, true},
        {{"-style=fusion", "-qmljsdebugger=port:1234", "boards/a"}, "boards/a", ""},
        {{"boards/a", "-platform"}, "boards/a", ""},
        {{"-styles"}, nullptr, "unknown option -styles"},
        {{"-reverse=yes"}, nullptr, "unknown option -reverse=yes"},
        {{"--", "-platform"}, "-platform", ""},
    };
    for (const auto& c : cases) {
        const WindowArguments read = ReadWindowArguments(c.arguments);
        const std::string what = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(read.UsageError, c.usageError) << what;
        EXPECT_EQ(read.Help, c.help) << what;
        EXPECT_EQ(read.Menu, c.menu) << what;
        EXPECT_EQ(read.Version, c.version) << what;
        EXPECT_EQ(read.Folder.has_value(), c.folder != nullptr) << what;
        if (c.folder && read.Folder) {
            EXPECT_EQ(*read.Folder, c.folder) << what;
        }
    }
}

TEST(WindowArguments, TheWindowWorksInTheFolderGiven)
{
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    WorkingDirectory restore(before);
    const std::string path = folder.Path().string();
    const char* argv[] = {"zr7-tapering-designer", path.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    const WindowStart start = ReadWindowStart(2, argv, out, err);
    EXPECT_FALSE(start.ExitCode.has_value());
    EXPECT_FALSE(start.Menu);
    EXPECT_EQ(std::filesystem::current_path(), folder.Path());
    EXPECT_EQ(err.str(), "");

    // Started from the desktop the folder is left to be entered where a
    // problem can be shown in a box: nothing goes to the terminal.
    std::filesystem::current_path(before);
    const std::string missing = folder / "missing";
    const char* desktop[] = {"zr7-tapering-designer", "--menu", missing.c_str()};
    const WindowStart fromDesktop = ReadWindowStart(3, desktop, out, err);
    EXPECT_FALSE(fromDesktop.ExitCode.has_value());
    EXPECT_TRUE(fromDesktop.Menu);
    EXPECT_EQ(fromDesktop.Folder, missing);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(err.str(), "");
}

// Started from the menu, the window works in ~/zr7-tapering, made from the
// samples the first time, and names it in the status bar; started by a file
// manager with a folder, it works in that folder as it is. Where the folder
// cannot be had the working directory stays as it was and the reason is
// given, for the error box.
TEST(WindowArguments, TheMenuStartWorksInItsOwnFolder)
{
    TempFolder folder;
    WorkingDirectory restore(folder.Path());
    const std::filesystem::path samples = ZR7_EXAMPLES_DIR;
    const std::filesystem::path blockedHome = folder.Path() / "blocked";
    std::filesystem::create_directory(blockedHome);
    WriteBytes((blockedHome / "zr7-tapering").string(), "not a folder");
    const std::filesystem::path named = folder.Path() / "boards";
    std::filesystem::create_directory(named);
    struct {
        const char* what;
        std::filesystem::path home;
        std::filesystem::path samples;
        std::optional<std::string> named;
        const char* problem;  // nullptr: the folder is entered
        std::filesystem::path entered = {};
    } cases[] = {
        {"samples missing", folder.Path(), folder.Path() / "none", std::nullopt, "The sample file \""},
        {"a file in the way", blockedHome, samples, std::nullopt, "\" is not a folder"},
        {"first start", folder.Path(), samples, std::nullopt, nullptr, folder.Path() / "zr7-tapering"},
        {"the folder is there", folder.Path(), folder.Path() / "none", std::nullopt, nullptr,
         folder.Path() / "zr7-tapering"},
        {"a folder named, the menu's blocked", blockedHome, folder.Path() / "none", named.string(), nullptr, named},
        {"a folder named that is missing", folder.Path(), samples, (folder.Path() / "missing").string(),
         "\" does not exist"},
        {"a file named", folder.Path(), samples, (blockedHome / "zr7-tapering").string(), "\" is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::current_path(folder.Path());
        const MenuStart start = EnterMenuFolder({c.home.string(), c.samples.string()}, c.named);
        if (c.problem) {
            EXPECT_THAT(start.Problem, ::testing::HasSubstr(c.problem));
            EXPECT_EQ(std::filesystem::current_path(), folder.Path());
            EXPECT_EQ(start.Note, "");
        } else {
            EXPECT_EQ(start.Problem, "");
            EXPECT_EQ(std::filesystem::current_path(), c.entered);
            EXPECT_EQ(start.Note, "Working folder: " + c.entered.string());
        }
    }
    EXPECT_EQ(ReadBytes(folder / "zr7-tapering/WiringData.csv"), ReadBytes((samples / "WiringData.csv").string()));
    EXPECT_TRUE(std::filesystem::is_empty(named)) << "a folder named is taken as it is";
}

// A working folder removed before the window shows has no name to give:
// the status bar's first note is empty instead of the start ending.
TEST(WindowArguments, AWorkingFolderThatWasRemovedGivesNoNote)
{
    TempFolder folder;
    WorkingDirectory restore(folder.Path());
    const std::filesystem::path gone = folder.Path() / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    EXPECT_EQ(WorkingFolderNote(), "Working folder: " + gone.string());
    std::filesystem::remove(gone);
    EXPECT_EQ(WorkingFolderNote(), "");
}

// The designer's own command line is read before the window toolkit starts:
// without any display the help, the version and a folder that cannot be
// entered end the program cleanly, and the toolkit says nothing.
TEST(WindowArguments, TheCommandLineNeedsNoDisplay)
{
    TempFolder folder;
    const std::string missing = folder / "missing";
    const std::vector<std::string> noDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

    const ProcessResult help = RunProcess(ZR7_DESIGNER_PATH, {"--help"}, noDisplay);
    EXPECT_EQ(help.ExitCode, 0) << help.Err;
    EXPECT_THAT(help.Out, ::testing::StartsWith("Usage: zr7-tapering-designer [--menu] [FOLDER]\n"));
    for (const char* part : {"--menu", "--version", "Exit status:", "Files:", "ZR75_tapering.ini"})
        EXPECT_THAT(help.Out, ::testing::HasSubstr(part));
    EXPECT_EQ(help.Err, "");

    const ProcessResult version = RunProcess(ZR7_DESIGNER_PATH, {"--version"}, noDisplay);
    EXPECT_EQ(version.ExitCode, 0) << version.Err;
    EXPECT_THAT(version.Out, ::testing::StartsWith(std::string("zr7-tapering-designer (ZR7 Tapering Designer) ") +
                                                   ProgramVersion() + "\nCopyright (C) 2026 The ZR7"));
    EXPECT_THAT(version.Out, ::testing::HasSubstr("License MIT"));
    EXPECT_EQ(version.Err, "");

    const ProcessResult absent = RunProcess(ZR7_DESIGNER_PATH, {missing}, noDisplay);
    EXPECT_EQ(absent.ExitCode, 2);
    EXPECT_EQ(absent.Err, "zr7-tapering-designer: The folder \"" + missing + "\" does not exist\n");
    EXPECT_EQ(absent.Out, "");
    EXPECT_TRUE(folder.Names().empty());

    const ProcessResult twoFolders = RunProcess(ZR7_DESIGNER_PATH, {"a", "b"}, noDisplay);
    EXPECT_EQ(twoFolders.ExitCode, 2);
    EXPECT_EQ(twoFolders.Err, "zr7-tapering-designer: only one folder can be given\n"
                              "Usage: zr7-tapering-designer [--menu] [FOLDER]\n"
                              "Try 'zr7-tapering-designer --help' for more information.\n");
}

}  // namespace
}  // namespace zr7::testing
