#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CellTable.h"
#include "files/FileWriter.h"
#include "files/SettingsFile.h"
#include "files/TaperFiles.h"
#include "FilesTestSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Which system call fails, and how.
enum class Step { Open, Write, Sync, Rename };

struct Fault {
    const char* name;
    Step step;
    int error;            // 0 with Step::Write: the disk takes no byte
    std::string ioText;   // text of a record or line file
    std::string reason;   // system reason in the text of a file written whole
};

// Makes one system call of the writer fail, the others run for real.
void Inject(const Fault& fault)
{
    FileCalls& calls = WriterCalls();
    const FileCalls real = RealFileCalls();
    switch (fault.step) {
    case Step::Open:
        calls.Open = [e = fault.error](const char*, int, mode_t) { errno = e; return -1; };
        break;
    case Step::Write:
        // Half of the bytes reach the disk, then it is full.
        calls.Write = [real, e = fault.error, first = true](int fd, const void* data, size_t size) mutable -> ssize_t {
            if (first) {
                first = false;
                return real.Write(fd, data, size / 2);
            }
            errno = e;
            return e == 0 ? 0 : -1;
        };
        break;
    case Step::Sync:
        calls.Sync = [e = fault.error](int) { errno = e; return -1; };
        break;
    case Step::Rename:
        calls.Rename = [e = fault.error](const char*, const char*) { errno = e; return -1; };
        break;
    }
}

TEST(ReplaceFile, AnyFailureKeepsTheOldFileAndLeavesNoTemporary)
{
    const Fault faults[] = {
        {"create denied", Step::Open, EACCES, "Dateizugriff verweigert", std::strerror(EACCES)},
        {"read-only disk", Step::Open, EROFS, "Dateizugriff verweigert", std::strerror(EROFS)},
        {"too many files", Step::Open, EMFILE, "Zu viele geöffnete Dateien", std::strerror(EMFILE)},
        {"short write", Step::Write, 0, "Zu wenig Speicherplatz", std::strerror(ENOSPC)},
        {"disk full", Step::Write, ENOSPC, "Zu wenig Speicherplatz", std::strerror(ENOSPC)},
        {"quota", Step::Write, EDQUOT, "Zu wenig Speicherplatz", std::strerror(EDQUOT)},
        {"flush fails", Step::Sync, EIO, "E/A-Fehler 5", std::strerror(EIO)},
        {"rename denied", Step::Rename, EPERM, "Dateizugriff verweigert", std::strerror(EPERM)},
    };
    TempFolder folder;
    const std::string target = folder / "out.dat";
    for (const auto& fault : faults) {
        for (const WriteErrors style : {WriteErrors::InputOutput, WriteErrors::Create}) {
            WriteBytes(target, "old");
            FileCallsGuard guard;
            Inject(fault);
            const std::string expected = style == WriteErrors::InputOutput
                                             ? fault.ioText
                                             : "Datei \"" + target + "\" kann nicht erstellt werden. " + fault.reason;
            EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, "new content", style); }), expected) << fault.name;
            EXPECT_EQ(ReadBytes(target), "old") << fault.name;
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.dat"}) << fault.name;
        }
    }
}

TEST(ReplaceFile, WritesOnAfterPartialWrites)
{
    TempFolder folder;
    FileCallsGuard guard;
    const FileCalls real = RealFileCalls();
    WriterCalls().Write = [real](int fd, const void* data, size_t size) { return real.Write(fd, data, std::min<size_t>(size, 3)); };
    ReplaceFile(folder / "out.dat", "0123456789", WriteErrors::InputOutput);
    EXPECT_EQ(ReadBytes(folder / "out.dat"), "0123456789");
}

TEST(ReplaceFile, KeepsTheModeOfAReplacedFileFollowsLinksAndSparesDevices)
{
    TempFolder folder;
    const std::string target = folder / "out.dat";

    const mode_t savedMask = ::umask(022);
    ReplaceFile(target, "a", WriteErrors::InputOutput);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "a new file";

    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ReplaceFile(target, "b", WriteErrors::InputOutput);
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "a replaced file";
    ::umask(savedMask);

    ReplaceFile("/dev/null", "into a device", WriteErrors::InputOutput);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null")) << "a device is written in place";

    std::filesystem::create_symlink("out.dat", folder / "link.dat");
    ReplaceFile(folder / "link.dat", "c", WriteErrors::InputOutput);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.dat"));
    EXPECT_EQ(ReadBytes(target), "c");

    // A link to a file not there yet, through a second link: the file is
    // created where the links point, and both links stay.
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_symlink("sub/new.dat", folder / "hop.dat");
    std::filesystem::create_symlink(folder / "hop.dat", folder / "dangling.dat");
    ReplaceFile(folder / "dangling.dat", "d", WriteErrors::InputOutput);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "hop.dat"));
    EXPECT_EQ(ReadBytes(folder / "sub/new.dat"), "d");

    // A link into a folder that is missing cannot be written, like any such path.
    std::filesystem::create_symlink("nofolder/x.dat", folder / "lost.dat");
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(folder / "lost.dat", "e", WriteErrors::InputOutput); }),
              "Ungültiger Dateiname - " + (folder / "lost.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "lost.dat"));
}

TEST(ReplaceFile, ALoopOfLinksFailsAsOpeningItWouldAndStays)
{
    TempFolder folder;
    std::filesystem::create_symlink("b.dat", folder / "a.dat");
    std::filesystem::create_symlink("a.dat", folder / "b.dat");
    std::filesystem::create_symlink("self.dat", folder / "self.dat");
    for (const char* name : {"a.dat", "self.dat"}) {
        const std::string path = folder / name;
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(path, "new", WriteErrors::InputOutput); }),
                  "Ungültiger Dateiname - " + path);
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(path, "new", WriteErrors::Create); }),
                  "Datei \"" + path + "\" kann nicht erstellt werden. " + std::strerror(ELOOP));
    }
    EXPECT_EQ(std::filesystem::read_symlink(folder / "a.dat"), "b.dat");
    EXPECT_EQ(std::filesystem::read_symlink(folder / "b.dat"), "a.dat");
    EXPECT_EQ(std::filesystem::read_symlink(folder / "self.dat"), "self.dat");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.dat", "b.dat", "self.dat"}));
}

// Runs as an ordinary user for one scope, so that folder permissions hold
// even when the tests run as root.
class AsOrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;
    AsOrdinaryUser() : wasRoot_(::geteuid() == 0)
    {
        if (wasRoot_ && ::seteuid(kNobody) != 0)
            throw std::runtime_error("cannot drop root");
    }
    ~AsOrdinaryUser()
    {
        if (wasRoot_ && ::seteuid(0) != 0)
            std::abort();
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool wasRoot_;
};

ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(ReplaceFile, WritesInPlaceWhereNoFileCanTakeTheTargetsPlace)
{
    TempFolder folder;
    const std::string target = folder / "taper1.dat";
    const ino_t inode = [&] {
        WriteBytes(target, "old content, longer than the new");
        return InodeOf(target);
    }();

    // The target is a mount point of its own: the rename fails.
    for (const int error : {EBUSY, EXDEV}) {
        FileCallsGuard guard;
        Inject(Fault{"mount point", Step::Rename, error, "", ""});
        ReplaceFile(target, "new " + std::to_string(error), WriteErrors::InputOutput);
        EXPECT_EQ(ReadBytes(target), "new " + std::to_string(error));
        EXPECT_EQ(InodeOf(target), inode);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
    }

    // A shared folder: the file may be written, no new file may be created.
    TempFolder shared;
    const std::string writable = shared / "ZR75_tapering.ini";
    const std::string readOnly = shared / "taper2.dat";
    WriteBytes(writable, "old settings");
    WriteBytes(readOnly, "old taper");
    ::chmod(writable.c_str(), 0666);
    ::chmod(readOnly.c_str(), 0444);
    ::chmod(shared.Path().c_str(), 0555);
    {
        AsOrdinaryUser user;
        ReplaceFile(writable, "new settings", WriteErrors::InputOutput);
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(readOnly, "new", WriteErrors::InputOutput); }), "Dateizugriff verweigert");
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(shared / "new.dat", "new", WriteErrors::InputOutput); }),
                  "Dateizugriff verweigert");
    }
    ::chmod(shared.Path().c_str(), 0700);
    EXPECT_EQ(ReadBytes(writable), "new settings");
    EXPECT_EQ(ReadBytes(readOnly), "old taper");
    EXPECT_EQ(std::filesystem::status(writable).permissions(), std::filesystem::perms(0666));
    EXPECT_EQ(shared.Names(), (std::vector<std::string>{"ZR75_tapering.ini", "taper2.dat"}));
}

TEST(ReplaceFile, KeepsTheOldContentWhenTheDiskFillsBeforeAnInPlaceWrite)
{
    TempFolder folder;
    const std::string target = folder / "taper1.dat";
    WriteBytes(target, "old content");

    // The target is a mount point, so it is written in place; reserving the
    // room grows the file part-way, as some file systems do, then the disk
    // is full.
    FileCallsGuard guard;
    Inject(Fault{"mount point", Step::Rename, EBUSY, "", ""});
    WriterCalls().Reserve = [](int fd, off_t) {
        EXPECT_EQ(::ftruncate(fd, 64), 0);
        return ENOSPC;
    };
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, std::string(100, 'n'), WriteErrors::InputOutput); }),
              "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes(target), "old content");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
}

TEST(FileWriters, ReportTheirFailuresByCause)
{
    TempFolder folder;
    WriteBytes(folder / "plain", "");
    testing::WorkingDirectory here(folder.Path());
    CellTable table(2, 2, 1, 1);
    table.SetCell(1, 1, "70");

    EXPECT_EQ(ErrorOf([&] { SaveGridToCsv(table, "plain/ZR75_tapering.ini"); }),
              "Ungültiger Dateiname - plain/ZR75_tapering.ini");
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(table, "missing/taper1.dat", 3, 1.0); }),
              "Ungültiger Dateiname - missing/taper1.dat");
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(table, ".", 3, 1.0); }), "Dateizugriff verweigert");

    WriteBytes("ZR75_tapering.ini", "old");
    WriteBytes("taper1.dat", "old");
    FileCallsGuard guard;
    Inject(Fault{"disk full", Step::Write, ENOSPC, "", ""});
    EXPECT_EQ(ErrorOf([&] { SaveGridToCsv(table, "ZR75_tapering.ini"); }), "Zu wenig Speicherplatz");
    Inject(Fault{"disk full", Step::Write, ENOSPC, "", ""});
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(table, "taper1.dat", 3, 1.0); }), "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes("ZR75_tapering.ini"), "old");
    EXPECT_EQ(ReadBytes("taper1.dat"), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"ZR75_tapering.ini", "plain", "taper1.dat"}));
}

// A real small disk: a tmpfs mounted for the test, where the machine allows it.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::mount("zr7-test", disk.Path().c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(disk.Path().c_str(), MNT_DETACH);
    }

    TempFolder disk;
    bool mounted = false;
};

TEST_F(SmallDisk, FullDiskAndReadOnlyDiskKeepTheOldFile)
{
    const std::string target = disk / "taper1.dat";
    WriteBytes(target, "old");

    CellTable big(8, 40001, 0, 0);
    for (int row = 1; row <= 40000; ++row)
        big.SetCell(3, row, "1");
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(big, target, 3, 1.0); }), "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(disk.Names(), std::vector<std::string>{"taper1.dat"});

    ASSERT_EQ(::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    CellTable small(8, 2, 0, 0);
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(small, target, 3, 1.0); }), "Dateizugriff verweigert");
    EXPECT_EQ(ReadBytes(target), "old");
}

TEST_F(SmallDisk, AFileMountedOnItsOwnIsWrittenInPlaceAndAFullDiskLeavesIt)
{
    // A file of the small disk bind-mounted into a folder of another disk,
    // as into a container: the rename over it fails with EBUSY.
    const std::string source = disk / "taper1.dat";
    WriteBytes(source, "old");
    TempFolder folder;
    const std::string target = folder / "taper1.dat";
    WriteBytes(target, "");
    ASSERT_EQ(::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{target};

    CellTable small(8, 3, 0, 0);
    small.SetCell(3, 1, "7");
    WriteTaperFile(small, target, 3, 1.0);
    EXPECT_EQ(testing::ReadRecords(source).size(), 1024u) << "written into the mounted file";
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});

    // More than the small disk holds: the space is not there, nothing is overwritten.
    const std::string before = ReadBytes(source);
    CellTable big(8, 40001, 0, 0);
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(big, target, 3, 1.0); }), "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes(source), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
}

}  // namespace
}  // namespace zr7
