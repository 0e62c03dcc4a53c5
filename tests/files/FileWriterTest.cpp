/*
 * Checks that replacing a file ends with either the whole new content or the untouched old one,
 * and that the one outcome in between is reported as such. The usual way is a temporary file
 * renamed over the target; where a rename cannot take the target's place, the file is written in
 * place and its old bytes are put back on failure. Tests swap single system calls in the shared
 * set that WriterCalls returns, with a FileCallsGuard created first to limit the change to a
 * scope. Inode numbers tell the two ways apart, and folder listings show leftover temporaries.
 * Tests about owners and small disks need root and are skipped without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CellTable.h"
#include "files/FileWriter.h"
#include "files/SettingsFile.h"
#include "files/TaperFiles.h"
#include "files/TemporaryFiles.h"
#include "FilesTestSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Which system call fails, and how.
enum class Step { Open, Write, Sync, Rename };

// One row of a fault table: the step and error number to inject, then the two texts expected for
// it, one for each WriteErrors style.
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
    // A reference to the set the writer itself uses, so the replacement stays in force after this
    // function returns.
    FileCalls& calls = WriterCalls();
    // A separate copy of the real calls, so that the fake write can reach the disk without calling
    // itself.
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
                // Of the 11 bytes of "new content", 5 arrive, and the writer has to come back for
                // the rest.
                return real.Write(fd, data, size / 2);
            }
            errno = e;
            // With error 0 the call returns 0, not -1: no failure, but no progress either. A
            // writer that only looked for negative results would loop forever.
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
        {"rename fails", Step::Rename, EIO, "E/A-Fehler 5", std::strerror(EIO)},
    };
    TempFolder folder;
    const std::string target = folder / "out.dat";
    for (const auto& fault : faults) {
        for (const WriteErrors style : {WriteErrors::InputOutput, WriteErrors::Create}) {
            // Written anew in each round, so a round that damaged the file cannot hide behind or
            // spoil the next one.
            WriteBytes(target, "old");
            FileCallsGuard guard;
            Inject(fault);
            // The InputOutput style gives a text by cause alone, while the Create style names the
            // target and adds the system's reason. For the short write that reason is ENOSPC,
            // although no error number was set.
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
    // At most 3 bytes are taken at a time, so the 10 bytes need writes of 3, 3, 3 and 1. The
    // writer must go on from the count returned, not from the size it asked for.
    WriterCalls().Write = [real](int fd, const void* data, size_t size) { return real.Write(fd, data, std::min<size_t>(size, 3)); };
    ReplaceFile(folder / "out.dat", "0123456789", WriteErrors::InputOutput);
    EXPECT_EQ(ReadBytes(folder / "out.dat"), "0123456789");
}

TEST(ReplaceFile, KeepsTheModeOfAReplacedFileFollowsLinksAndSparesDevices)
{
    TempFolder folder;
    const std::string target = folder / "out.dat";

    // A fixed mask makes the mode of a new file independent of who runs the tests: 0666 without
    // 022 is 0644.
    const mode_t savedMask = ::umask(022);
    ReplaceFile(target, "a", WriteErrors::InputOutput);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "a new file";

    // 0600 is not what a new file gets under this mask, so finding it afterwards shows that it was
    // taken over from the old file.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ReplaceFile(target, "b", WriteErrors::InputOutput);
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "a replaced file";
    ::umask(savedMask);

    // A rename here would put an ordinary file where the device node was.
    ReplaceFile("/dev/null", "into a device", WriteErrors::InputOutput);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null")) << "a device is written in place";

    std::filesystem::create_symlink("out.dat", folder / "link.dat");
    ReplaceFile(folder / "link.dat", "c", WriteErrors::InputOutput);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.dat"));
    EXPECT_EQ(ReadBytes(target), "c");

    // A link to a file not there yet, through a second link: the file is
    // created where the links point, and both links stay.
    std::filesystem::create_directory(folder / "sub");
    // A relative link counts from the folder the link is in, not from the working directory; the
    // second link is absolute, so both kinds are followed in one chain.
    std::filesystem::create_symlink("sub/new.dat", folder / "hop.dat");
    std::filesystem::create_symlink(folder / "hop.dat", folder / "dangling.dat");
    ReplaceFile(folder / "dangling.dat", "d", WriteErrors::InputOutput);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "hop.dat"));
    EXPECT_EQ(ReadBytes(folder / "sub/new.dat"), "d");

    // A link into a folder that is missing cannot be written, like any such path.
    std::filesystem::create_symlink("nofolder/x.dat", folder / "lost.dat");
    // The message names the link the caller passed, not the path it leads to.
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(folder / "lost.dat", "e", WriteErrors::InputOutput); }),
              "Ungültiger Dateiname - " + (folder / "lost.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "lost.dat"));
}

TEST(ReplaceFile, ALoopOfLinksFailsAsOpeningItWouldAndStays)
{
    TempFolder folder;
    // Two shapes of loop: a pair of links pointing at each other and a link pointing at itself.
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
    // A rename over a link would have turned it into an ordinary file; all three must still be
    // links with their old destinations.
    EXPECT_EQ(std::filesystem::read_symlink(folder / "a.dat"), "b.dat");
    EXPECT_EQ(std::filesystem::read_symlink(folder / "b.dat"), "a.dat");
    EXPECT_EQ(std::filesystem::read_symlink(folder / "self.dat"), "self.dat");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.dat", "b.dat", "self.dat"}));
}

// Runs as an ordinary user for one scope, so that folder permissions hold
// even when the tests run as root; optionally a member of the given groups.
class AsOrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;
    // Only the effective user id changes. The real one stays root, which is what allows the
    // destructor to come back. An empty group list leaves the supplementary groups as they are,
    // and without root nothing changes at all.
    explicit AsOrdinaryUser(const std::vector<gid_t>& groups = {}) : wasRoot_(::geteuid() == 0)
    {
        if (!wasRoot_)
            return;
        // A first call with size 0 only returns the number of groups; the second call fills the
        // list and trims it to what was delivered.
        savedGroups_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
        savedGroups_.resize(static_cast<size_t>(::getgroups(static_cast<int>(savedGroups_.size()), savedGroups_.data())));
        // The groups must be set before the user id is dropped, because setgroups needs the
        // privilege that is given up next.
        if (!groups.empty() && ::setgroups(groups.size(), groups.data()) != 0)
            throw std::runtime_error("cannot set the groups");
        if (::seteuid(kNobody) != 0)
            throw std::runtime_error("cannot drop root");
    }
    ~AsOrdinaryUser()
    {
        // Undone in reverse: root first, since the groups can only be restored as root. Going on
        // with the wrong ids would distort every later test, so a failure ends the process.
        if (wasRoot_ && (::seteuid(0) != 0 || ::setgroups(savedGroups_.size(), savedGroups_.data()) != 0))
            std::abort();
    }
    // A copy would restore the ids a second time, possibly in the middle of another scope.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool wasRoot_;
    std::vector<gid_t> savedGroups_;
};

// Tells the two ways of writing apart: an in-place write keeps the inode number, a rename brings
// in a new one. Returns 0 when the file cannot be examined.
ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(ReplaceFile, WritesInPlaceWhereNoFileCanTakeTheTargetsPlace)
{
    TempFolder folder;
    const std::string target = folder / "taper1.dat";
    // The file has to exist before its inode can be read, so both happen in one initializer.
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
        // The same inode after both rounds shows that the existing file was overwritten. The new
        // text is shorter than the first content, so the file must also have been cut.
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
        // Limited to this block, because the folder's mode is restored afterwards and only its
        // owner or root may do that.
        AsOrdinaryUser user;
        // The folder's mode 0555 rules out a temporary file, but the target's own 0666 still lets
        // it be opened for writing.
        ReplaceFile(writable, "new settings", WriteErrors::InputOutput);
        // The in-place way needs write permission on the file itself, which 0444 does not give, so
        // the first refusal stands.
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
    // Returns the error number as its result, as posix_fallocate does, and leaves errno alone.
    WriterCalls().Reserve = [](int fd, off_t) {
        // The 11 bytes of old content grow to 64 with zeros before the failure, so the writer must
        // cut the file back to 11 and not just stop.
        EXPECT_EQ(::ftruncate(fd, 64), 0);
        return ENOSPC;
    };
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, std::string(100, 'n'), WriteErrors::InputOutput); }),
              "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes(target), "old content");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
}

// A file that cannot be replaced by a rename, but may be written: the ways
// into the in-place write.
enum class InPlaceBecause { MountPoint, SecondName };

// Makes the target one that is written in place; returns the names that
// must all show the same content afterwards.
std::vector<std::string> WrittenInPlace(InPlaceBecause because, const TempFolder& folder, const std::string& target)
{
    switch (because) {
    case InPlaceBecause::MountPoint:
        // The rename over it fails, as over a file bind-mounted on its own.
        WriterCalls().Rename = [](const char*, const char*) { errno = EBUSY; return -1; };
        return {target};
    case InPlaceBecause::SecondName:
        // Clears a link from an earlier call, since creating a hard link over an existing name
        // fails; removing a name that is absent is no error.
        std::filesystem::remove(folder / "upload.dat");
        // A rename would give the new content to one name only and leave the other on the old
        // file, so both must be written through the shared inode.
        std::filesystem::create_hard_link(target, folder / "upload.dat");
        return {target, folder / "upload.dat"};
    }
    return {};
}

// A reservation that grows the file with zeros past its end, as
// posix_fallocate and some file systems do.
int GrowingReservation(int fd, off_t length)
{
    return ::posix_fallocate(fd, 0, length);
}

// Lets the injected calls strike the target's own file only, so that a
// temporary file written before it gets through.
void OnlyOnTarget(FileCalls& calls, const FileCalls& real, ino_t target)
{
    // Descriptors are told apart by the file behind them, since the number alone does not say
    // whether it is the target or a temporary.
    const auto onTarget = [target](int fd) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && info.st_ino == target;
    };
    // The capture copies the call in place at this moment, so faults have to be injected before
    // this function is called. Faults set later are not limited to the target.
    calls.Write = [=, injected = calls.Write](int fd, const void* data, size_t size) {
        return onTarget(fd) ? injected(fd, data, size) : real.Write(fd, data, size);
    };
    calls.Reserve = [=, injected = calls.Reserve](int fd, off_t length) {
        return onTarget(fd) ? injected(fd, length) : real.Reserve(fd, length);
    };
    calls.Truncate = [=, injected = calls.Truncate](int fd, off_t length) {
        return onTarget(fd) ? injected(fd, length) : real.Truncate(fd, length);
    };
    calls.Sync = [=, injected = calls.Sync](int fd) { return onTarget(fd) ? injected(fd) : real.Sync(fd); };
    // The check runs before the close, while the descriptor can still be examined.
    calls.Close = [=, injected = calls.Close](int fd) { return onTarget(fd) ? injected(fd) : real.Close(fd); };
}

// Each fault strikes once, so the old content can be put back.
struct InPlaceFault {
    const char* name;
    std::string newContent;
    // Receives the set to change and the real calls, so a fault can let part of the work through.
    std::function<void(FileCalls& calls, const FileCalls& real)> inject;
    std::string error;
};

TEST(ReplaceFile, AnInPlaceWriteThatFailsPutsTheOldContentBack)
{
    // 29 bytes, so the 100 byte content makes the file grow and the 3 byte one makes it shrink.
    // Putting the old content back needs a cut in one case and longer writes in the other.
    const std::string oldContent = "old content, twenty-nine byte";
    const std::string longer(100, 'n');
    const std::string shorter = "new";
    const InPlaceFault faults[] = {
        {"write error after the reservation grew the file", longer,
         [](FileCalls& calls, const FileCalls& real) {
             calls.Reserve = GrowingReservation;
             calls.Write = [real, first = true](int fd, const void* data, size_t size) mutable -> ssize_t {
                 if (!first)
                     return real.Write(fd, data, size);
                 first = false;
                 // 50 of the 100 bytes really reach the file, past the end of the 29 old ones,
                 // although the call is about to report failure.
                 const ssize_t half = real.Write(fd, data, size / 2);
                 // Set after the real write, which may change errno itself.
                 errno = EIO;
                 return half < 0 ? half : -1;
             };
         },
         "E/A-Fehler 5"},
        {"full disk at the first byte after the reservation grew the file", oldContent + std::string(13, 'x'),
         [](FileCalls& calls, const FileCalls&) {
             // 29 old bytes and 13 more make 42. The reservation appends 13 zeros, so the file has
             // changed even though no byte of the new content is ever written.
             calls.Reserve = GrowingReservation;
             calls.Write = [](int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; };
         },
         "Zu wenig Speicherplatz"},
        {"half written, then the disk takes nothing", longer,
         [](FileCalls& calls, const FileCalls& real) {
             calls.Write = [real, first = true](int fd, const void* data, size_t size) mutable -> ssize_t {
                 // A result of 0 carries no error number, yet it must be reported as a full disk.
                 if (!first)
                     return 0;
                 first = false;
                 return real.Write(fd, data, size / 2);
             };
         },
         "Zu wenig Speicherplatz"},
        {"cut to the new length fails", shorter,
         [](FileCalls& calls, const FileCalls&) { calls.Truncate = [](int, off_t) { errno = EIO; return -1; }; },
         "E/A-Fehler 5"},
        {"cut, then the flush fails", shorter,
         [](FileCalls& calls, const FileCalls&) { calls.Sync = [](int) { errno = EIO; return -1; }; },
         "E/A-Fehler 5"},
        {"close fails", longer,
         [](FileCalls& calls, const FileCalls& real) {
             calls.Close = [real](int fd) {
                 // The descriptor is really closed first, so only the report is false and nothing
                 // leaks. By now all 100 new bytes are in the file and have to be undone.
                 real.Close(fd);
                 errno = EIO;
                 return -1;
             };
         },
         "E/A-Fehler 5"},
    };
    // Six faults under both reasons for writing in place, each in a fresh folder: twelve rounds.
    for (const InPlaceBecause because : {InPlaceBecause::MountPoint, InPlaceBecause::SecondName}) {
        for (const auto& fault : faults) {
            TempFolder folder;
            const std::string target = folder / "taper1.dat";
            WriteBytes(target, oldContent);
            FileCallsGuard guard;
            // The order counts: the guard comes first, then the reason for writing in place, then
            // the fault, and last the restriction to the target, which wraps the calls the fault
            // has just set.
            const std::vector<std::string> names = WrittenInPlace(because, folder, target);
            fault.inject(WriterCalls(), RealFileCalls());
            OnlyOnTarget(WriterCalls(), RealFileCalls(), InodeOf(target));
            EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, fault.newContent, WriteErrors::InputOutput); }), fault.error)
                << fault.name;
            // For a hard link the old content must be back under both names; for a mount point
            // there is only one.
            for (const std::string& name : names)
                EXPECT_EQ(ReadBytes(name), oldContent) << fault.name << ": " << name;
            EXPECT_EQ(folder.Names().size(), names.size()) << fault.name << ": no temporary file stays";
        }
    }
}

// The in-place write fails, and so does putting the old bytes back, some
// times or every time.
TEST(ReplaceFile, AnInPlaceWriteWhoseOldBytesCannotBePutBackSaysTheFileMayBeMixed)
{
    const std::string oldContent = "old content, twenty-nine byte";
    const std::string newContent(40, 'n');
    const auto halfThenFails = [](FileCalls& calls, const FileCalls& real) {
        calls.Write = [real, first = true](int fd, const void* data, size_t size) mutable -> ssize_t {
            if (!first)
                return real.Write(fd, data, size);
            first = false;
            // Half of the 40 new bytes, 20, land on the old content before the failure is
            // reported.
            real.Write(fd, data, size / 2);
            errno = EIO;
            return -1;
        };
    };
    // Here everything was written before the close fails, so a file that is not put back holds the
    // complete new content.
    const auto closeFails = [](FileCalls& calls, const FileCalls& real) {
        calls.Close = [real](int fd) {
            real.Close(fd);
            errno = EIO;
            return -1;
        };
    };
    const std::string mixed = "E/A-Fehler 5: the file may now be part old, part new";
    const struct {
        const char* what;
        std::function<void(FileCalls&, const FileCalls&)> fault;
        // Number of attempts at putting the old bytes back that fail before one gets through; at
        // kPutBackAttempts none does.
        int putBackFailures;
        std::string error;
        // When half the write landed and nothing could be put back, this is 20 new bytes followed
        // by the last 9 old ones: 29 in all, the old length.
        std::string content;
    } cases[] = {
        {"put back at the second try", halfThenFails, 1, "E/A-Fehler 5", oldContent},
        {"put back at the last try", halfThenFails, ReplacingFile::kPutBackAttempts - 1, "E/A-Fehler 5", oldContent},
        {"never put back", halfThenFails, ReplacingFile::kPutBackAttempts, mixed,
         newContent.substr(0, 20) + oldContent.substr(20)},
        {"closing failed, never put back", closeFails, ReplacingFile::kPutBackAttempts, mixed, newContent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string target = folder / "taper1.dat";
        WriteBytes(target, oldContent);
        FileCallsGuard guard;
        WrittenInPlace(InPlaceBecause::MountPoint, folder, target);
        c.fault(WriterCalls(), RealFileCalls());
        OnlyOnTarget(WriterCalls(), RealFileCalls(), InodeOf(target));
        int tries = 0;
        // Putting back goes through WriteAt, not Write, so it can be made to fail independently of
        // the first fault. It is set after OnlyOnTarget, which does not wrap this call.
        WriterCalls().WriteAt = [&tries, failures = c.putBackFailures](int fd, const void* data, size_t size,
                                                                        off_t offset) -> ssize_t {
            if (++tries <= failures) {
                errno = EIO;
                return -1;
            }
            return RealFileCalls().WriteAt(fd, data, size, offset);
        };
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, newContent, WriteErrors::InputOutput); }), c.error);
        EXPECT_EQ(ReadBytes(target), c.content);
        // One failure means 2 tries, the second being the one that works. With kPutBackAttempts
        // failures the count stops at that limit, not one beyond it.
        EXPECT_EQ(tries, std::min(c.putBackFailures + 1, ReplacingFile::kPutBackAttempts));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
    }
}

TEST(ReplaceFile, AFileWithASecondNameGetsTheNewContentUnderBoth)
{
    TempFolder folder;
    const std::string target = folder / "taper1.dat";
    WriteBytes(target, "old content, longer than the new");
    std::filesystem::create_directory(folder / "upload");
    std::filesystem::create_hard_link(target, folder / "upload/taper1.dat");

    // Three bytes replace a longer content, so the shared file must be cut as well, or the old
    // tail would show under both names.
    ReplaceFile(target, "new", WriteErrors::InputOutput);
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(folder / "upload/taper1.dat"), "new");
    // The two names must still share a file; equal contents alone would not prove that the link
    // survived.
    EXPECT_EQ(InodeOf(target), InodeOf(folder / "upload/taper1.dat"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"taper1.dat", "upload"}));
}

TEST(ReplaceFile, ARenameThatFailsOverANewFileReportsItsOwnError)
{
    // EXDEV and EBUSY lead to an in-place write when an old file exists. Here there is none to
    // write into, so the error of the rename itself has to come out.
    const std::pair<int, const char*> failures[] = {
        {EXDEV, "E/A-Fehler 18"},
        {EBUSY, "E/A-Fehler 16"},
        {EPERM, "Dateizugriff verweigert"},
        {EACCES, "Dateizugriff verweigert"},
    };
    TempFolder folder;
    const std::string target = folder / "new.dat";
    for (const auto& [error, text] : failures) {
        FileCallsGuard guard;
        Inject(Fault{"rename", Step::Rename, error, "", ""});
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, "new", WriteErrors::InputOutput); }), text);
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, "new", WriteErrors::Create); }),
                  "Datei \"" + target + "\" kann nicht erstellt werden. " + std::strerror(error));
        // The temporary was complete when the rename failed, and it must still be removed, in both
        // styles.
        EXPECT_TRUE(folder.Names().empty()) << text;
    }
}

TEST(ReplaceFile, SomeoneElsesFileInAStickyFolderIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    // A shared folder such as /tmp: anyone may create files, but only a
    // file's owner may remove or replace it. This file is root's, and
    // anyone may write it.
    TempFolder shared;
    // The leading 1 is the sticky bit: everyone may add files here, but a rename over another
    // user's file is refused.
    ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
    const std::string target = shared / "taper1.dat";
    WriteBytes(target, "old content, longer than the new");
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const ino_t inode = InodeOf(target);
    {
        AsOrdinaryUser user;
        ReplaceFile(target, "new", WriteErrors::InputOutput);
    }
    EXPECT_EQ(ReadBytes(target), "new");
    // The unchanged inode shows that the fallback was used and the file was not replaced.
    EXPECT_EQ(InodeOf(target), inode);
    EXPECT_EQ(shared.Names(), std::vector<std::string>{"taper1.dat"});
}

TEST(ReplaceFile, AGroupMemberKeepsTheGroupOfTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    constexpr gid_t kTeam = 4242;
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const std::string target = folder / "taper1.dat";
    WriteBytes(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    {
        // Not the owner, who is root, but a member of the file's group, so the 0664 mode grants
        // writing through the group bits.
        AsOrdinaryUser member({kTeam});
        ReplaceFile(target, "new", WriteErrors::InputOutput);
    }
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A new file normally starts with the group of the process that creates it, so the writer has
    // to hand over the old group, which a member of that group may do.
    EXPECT_EQ(info.st_gid, kTeam);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
}

// A replaced file's mode, and its owner and group where this process may
// give them, reach the new file, or the write fails and the old file stays
// as it was.
TEST(ReplaceFile, AModeOrGroupThatCannotBeKeptFailsTheWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    constexpr gid_t kTeam = 4242;
    constexpr uid_t kOther = 4343;
    // Builds an injector that makes both setting the mode and setting the owner fail, while the
    // next one leaves the owner call alone, so that a refused mode is seen by itself.
    const auto failing = [](int error) {
        return [error](FileCalls& calls) {
            calls.Chmod = [error](int, mode_t) { errno = error; return -1; };
            calls.Chown = [error](int, uid_t, gid_t) { errno = error; return -1; };
        };
    };
    const auto chmodFails = [](int error) {
        return [error](FileCalls& calls) { calls.Chmod = [error](int, mode_t) { errno = error; return -1; }; };
    };
    const struct {
        const char* what;
        uid_t owner;
        gid_t group;
        bool asMember;  // written by an ordinary user of the file's group; else by root
        std::function<void(FileCalls&)> inject;
        std::string error;  // empty: written
        // In the last case this is 0 although the file began in kTeam: the ids could not be given,
        // so the new file stays in the group of its creator.
        gid_t groupAfter;
    } cases[] = {
        {"mode refused", 0, 0, false, chmodFails(EPERM), "Dateizugriff verweigert", 0},
        {"mode fails on the disk", 0, 0, false, chmodFails(EIO), "E/A-Fehler 5", 0},
        {"group of a member fails", 0, kTeam, true, failing(EIO), "E/A-Fehler 5", kTeam},
        {"mode of a member refused", 0, kTeam, true, chmodFails(EPERM), "Dateizugriff verweigert", kTeam},
        // Root in a container, whose ids the system cannot map: not the
        // file's to keep, and the mode still is.
        {"ids root may not give", kOther, kTeam, false,
         [](FileCalls& calls) { calls.Chown = [](int, uid_t, gid_t) { errno = EINVAL; return -1; }; }, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // Open to everyone, so that the ordinary user can create the temporary file and the write
        // gets as far as the mode and the group.
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
        const std::string target = folder / "taper1.dat";
        WriteBytes(target, "old");
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
        // 0660 is neither a usual mode for a new file nor affected by the refused writes, so it
        // must be found unchanged in every case.
        ASSERT_EQ(::chmod(target.c_str(), 0660), 0);
        {
            FileCallsGuard guard;
            c.inject(WriterCalls());
            // Optional, because only some cases give up root. Declared after the guard, it ends
            // first, so root is back before the calls are restored.
            std::optional<AsOrdinaryUser> member;
            if (c.asMember)
                member.emplace(std::vector<gid_t>{kTeam});
            EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, "new", WriteErrors::InputOutput); }), c.error);
        }
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(ReadBytes(target), c.error.empty() ? "new" : "old");
        EXPECT_EQ(info.st_mode & 07777, 0660u);
        EXPECT_EQ(info.st_gid, c.groupAfter);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
    }
}

TEST(ReplaceFile, RemovesTheTemporaryFilesOfWritersThatAreGone)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    // Waiting for the child also reaps it; a zombie would still count as an existing process, and
    // its file would not look abandoned.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);

    TempFolder folder;
    // The name carries the writer's process id, which is how a later write can tell whether that
    // writer still exists.
    const std::string stale = TemporaryFileName(folder.Path(), gone, 3);
    // Belongs to this process, which is running, so it has to be left alone.
    const std::string running = TemporaryFileName(folder.Path(), ::getpid(), 1000000);
    // The last two names resemble temporaries, but "notes" and "12x" are no process ids, so these
    // files must survive too.
    for (const std::string& name : {stale, running, folder / ".zr7-notes.tmp", folder / ".zr7-12x-1.tmp"})
        WriteBytes(name, "left over");

    ReplaceFile(folder / "taper1.dat", "new", WriteErrors::InputOutput);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(ReadBytes(running), "left over");
    // The running writer's file, the two lookalikes and the new taper1.dat; only the abandoned one
    // is gone.
    EXPECT_EQ(folder.Names().size(), 4u);
    EXPECT_EQ(ReadBytes(folder / "taper1.dat"), "new");
}

TEST(FileWriters, ReportTheirFailuresByCause)
{
    TempFolder folder;
    // An ordinary file, so a path that goes through it as if it were a folder cannot be opened.
    WriteBytes(folder / "plain", "");
    testing::WorkingDirectory here(folder.Path());
    CellTable table(2, 2, 1, 1);
    table.SetCell(1, 1, "70");

    EXPECT_EQ(ErrorOf([&] { SaveGridToCsv(table, "plain/ZR75_tapering.ini"); }),
              "Ungültiger Dateiname - plain/ZR75_tapering.ini");
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(table, "missing/taper1.dat", 3, 1.0); }),
              "Ungültiger Dateiname - missing/taper1.dat");
    // The folder itself as the target is an access error, not an invalid name.
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(table, ".", 3, 1.0); }), "Dateizugriff verweigert");

    WriteBytes("ZR75_tapering.ini", "old");
    WriteBytes("taper1.dat", "old");
    FileCallsGuard guard;
    Inject(Fault{"disk full", Step::Write, ENOSPC, "", ""});
    EXPECT_EQ(ErrorOf([&] { SaveGridToCsv(table, "ZR75_tapering.ini"); }), "Zu wenig Speicherplatz");
    // Injected anew because the first save used up the one partial write; without this the second
    // writer would meet a full disk at once and never be half done.
    Inject(Fault{"disk full", Step::Write, ENOSPC, "", ""});
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(table, "taper1.dat", 3, 1.0); }), "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes("ZR75_tapering.ini"), "old");
    EXPECT_EQ(ReadBytes("taper1.dat"), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"ZR75_tapering.ini", "plain", "taper1.dat"}));
}

TEST(FileWriters, TheSettingsFileInAFolderOfOthersKeepsItsOldContentOnAFullDisk)
{
    // The user's own settings file in a folder where the user may create no
    // file: it is written in place, and the disk is full.
    TempFolder shared;
    const std::string settings = shared / "ZR75_tapering.ini";
    const std::string oldContent = "\"Setting\",\"Value\",\r\n\"Range1955\",\"70\",\r\n";
    WriteBytes(settings, oldContent);
    ::chmod(settings.c_str(), 0666);
    ::chmod(shared.Path().c_str(), 0555);
    CellTable table(2, 13, 0, 0);
    table.SetCell(1, 1, "75");
    {
        FileCallsGuard guard;
        // The reservation succeeds and the writes then fail at the first byte, so a file that was
        // lengthened must be brought back to its exact old bytes.
        WriterCalls().Reserve = GrowingReservation;
        WriterCalls().Write = [](int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; };
        // Created after the calls are replaced and ended before they are restored; the folder's
        // mode is reset once the block is over.
        AsOrdinaryUser user;
        EXPECT_EQ(ErrorOf([&] { SaveGridToCsv(table, settings); }), "Zu wenig Speicherplatz");
    }
    ::chmod(shared.Path().c_str(), 0700);
    EXPECT_EQ(ReadBytes(settings), oldContent);
    EXPECT_EQ(shared.Names(), std::vector<std::string>{"ZR75_tapering.ini"});
}

// A real small disk: a tmpfs mounted for the test, where the machine allows it.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mounting needs privileges that a plain user or a container may lack, so a refusal skips
        // the test and does not fail it.
        if (::mount("zr7-test", disk.Path().c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is nothing to unmount. MNT_DETACH
        // lets the unmount succeed even if something still holds the disk open.
        if (mounted)
            ::umount2(disk.Path().c_str(), MNT_DETACH);
    }

    // Removed only after TearDown has unmounted the disk from it, since members outlive that call.
    TempFolder disk;
    bool mounted = false;
};

TEST_F(SmallDisk, FullDiskAndReadOnlyDiskKeepTheOldFile)
{
    const std::string target = disk / "taper1.dat";
    WriteBytes(target, "old");

    // 40000 filled rows below row 0 make a taper file larger than the 64 KiB the disk can hold.
    CellTable big(8, 40001, 0, 0);
    for (int row = 1; row <= 40000; ++row)
        big.SetCell(3, row, "1");
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(big, target, 3, 1.0); }), "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(disk.Names(), std::vector<std::string>{"taper1.dat"});

    // A read-only mount stops root as well, which permission bits would not, so this case holds
    // whoever runs it.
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
    // A bind mount of a file needs an existing file to be mounted on; its own content is hidden
    // while the mount lasts.
    WriteBytes(target, "");
    ASSERT_EQ(::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    // Unmounts however the test ends, and before the folder, which was declared earlier, is
    // removed.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{target};

    CellTable small(8, 3, 0, 0);
    small.SetCell(3, 1, "7");
    WriteTaperFile(small, target, 3, 1.0);
    // Read through the source path, because a file that had merely replaced the mount would look
    // right through the target. The table has 3 rows, yet 1024 records are written.
    EXPECT_EQ(testing::ReadRecords(source).size(), 1024u) << "written into the mounted file";
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});

    // More than the small disk holds: the space is not there, nothing is overwritten.
    const std::string before = ReadBytes(source);
    CellTable big(8, 40001, 0, 0);
    // The 40001 rows exceed the disk, and this must be noticed before the first old byte is
    // overwritten, as no temporary can take the target's place.
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(big, target, 3, 1.0); }), "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes(source), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taper1.dat"});
}

}  // namespace
}  // namespace zr7
