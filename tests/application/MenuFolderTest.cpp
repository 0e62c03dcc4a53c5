/*
 * Checks how the user's folder is made at the first start from the installed sample files.
 * MenuFolder gives the path below a home folder, and MakeMenuFolder fills it, returning an empty
 * string on success or a problem text. The tests cover a first start, a folder that already
 * exists, and failures that must leave nothing half made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/MenuFolder.h"
#include "files/FilesTestSupport.h"

namespace zr7 {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Installed samples, read-only as a package leaves them, and a home folder.
class MakeMenuFolderTest : public ::testing::Test {
protected:
    MakeMenuFolderTest()
    {
        fs::create_directories(samples_);
        fs::create_directories(home_);
        for (const char* name : kSampleFiles) {
            WriteBytes((samples_ / name).string(), std::string("sample ") + name);
            // Done after the file is written, since the owner loses the right to write it here.
            fs::permissions(samples_ / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
    }

    // Reads in the order of kSampleFiles and skips absent files, so two folders can be compared as
    // lists. A file with another name is not noticed.
    static std::vector<std::string> Contents(const fs::path& folder)
    {
        std::vector<std::string> contents;
        for (const char* name : kSampleFiles)
            if (fs::exists(folder / name))
                contents.push_back(ReadBytes((folder / name).string()));
        return contents;
    }

    // The paths below are built from temp_ and from each other in their initializers, so this
    // order of declaration must be kept.
    TempFolder temp_;
    fs::path samples_ = temp_.Path() / "share" / "samples";
    fs::path home_ = temp_.Path() / "home";
    std::string folder_ = MenuFolder(home_.string());
};

TEST_F(MakeMenuFolderTest, FirstStartCopiesTheSamplesIntoAWritableFolder)
{
    EXPECT_EQ(folder_, (home_ / "zr7-tapering").string());
    EXPECT_EQ(MakeMenuFolder(folder_, samples_.string()), "");
    EXPECT_EQ(Contents(folder_), Contents(samples_));
    // Without this count, two empty lists would pass the comparison above.
    ASSERT_EQ(Contents(folder_).size(), 3u);
    // The settings file is rewritten at every close, though the installed
    // sample is read-only.
    EXPECT_NE(fs::status(fs::path(folder_) / "ZR75_tapering.ini").permissions() & fs::perms::owner_write,
              fs::perms::none);
}

TEST_F(MakeMenuFolderTest, AFolderThatExistsIsLeftAsItIs)
{
    // The folder holds one file of its own; the other samples are not added to it.
    fs::create_directories(folder_);
    WriteBytes((fs::path(folder_) / "GeneratorLevels.csv").string(), "the user's own");
    EXPECT_EQ(MakeMenuFolder(folder_, samples_.string()), "");
    EXPECT_EQ(Contents(folder_), std::vector<std::string>{"the user's own"});
}

TEST_F(MakeMenuFolderTest, MissingSamplesOrAnUnwritableHomeLeaveNoFolderBehind)
{
    fs::remove(samples_ / "WiringData.csv");
    EXPECT_EQ(MakeMenuFolder(folder_, samples_.string()),
              "The sample file \"" + (samples_ / "WiringData.csv").string() + "\" is missing");
    EXPECT_FALSE(fs::exists(folder_));

    // The sample is put back so that only the target can fail. The target lies below a plain file,
    // where no folder can be made whatever the user's rights.
    WriteBytes((samples_ / "WiringData.csv").string(), "sample");
    const std::string belowAFile = (samples_ / "WiringData.csv" / "zr7-tapering").string();
    // rfind from position 0 tests the start of the text only, as the system's reason follows it.
    EXPECT_EQ(MakeMenuFolder(belowAFile, samples_.string()).rfind("Cannot make the folder \"" + belowAFile + "\": ", 0),
              0u);
}

}  // namespace
}  // namespace zr7
