#include "files/FileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/DesignerError.h"
#include "files/FileErrors.h"
#include "files/TemporaryFiles.h"

namespace zr7 {

namespace {

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a write to this name lands in: a symbolic link is followed, so
// that the link stays and its target gets the new content. A link to a file
// that does not exist yet is followed by hand, hop by hop, so that the file
// is created where the link points, as opening the name would do.
std::string ResolveTarget(const std::string& fileName)
{
    constexpr int kMaxHops = 40;
    std::string path = fileName;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link)
            return path;
        const std::string next(link, static_cast<size_t>(length));
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return path;
}

bool IsMemberOf(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Gives the temporary file the old file's owner, group and mode; 0 or the
// error number of the step that failed. Only root may give a file away; the
// group may be set by root and by any member of it, so that the group's
// members can go on writing the file. What this process may not give (a
// file of someone else's in a folder of the user's, an id that root in a
// container cannot map) is not the old file's to keep; what it may give and
// fails to, fails the write, and so does the mode.
int KeepOwnerAndMode(int fd, const struct stat& old)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return errno;
    const bool root = ::geteuid() == 0;
    const auto refused = [root] { return root && (errno == EPERM || errno == EINVAL); };
    bool groupKept = made.st_gid == old.st_gid;
    if (made.st_uid != old.st_uid && root) {
        if (WriterCalls().Chown(fd, old.st_uid, old.st_gid) == 0)
            groupKept = true;
        else if (!refused())
            return errno;
    }
    if (!groupKept && (root || IsMemberOf(old.st_gid)) &&
        WriterCalls().Chown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && !refused())
        return errno;
    // A change of owner or group may have dropped the set-id bits: the mode
    // is looked at again.
    if (::fstat(fd, &made) != 0)
        return errno;
    if ((made.st_mode & 07777) != (old.st_mode & 07777) && WriterCalls().Chmod(fd, old.st_mode & 07777) != 0)
        return errno;
    return 0;
}

}  // namespace

FileCalls RealFileCalls()
{
    return FileCalls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](int fd, off_t length) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0 ? 0 : errno; },
        [](int fd, off_t length) { return ::ftruncate(fd, length); },
        [](int fd) { return ::close(fd); },
        [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
        [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
        [](int fd, const void* data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
    };
}

FileCalls& WriterCalls()
{
    static FileCalls calls = RealFileCalls();
    return calls;
}

ReplacingFile::ReplacingFile(const std::string& fileName, WriteErrors errors)
    : fileName_(fileName), errors_(errors), target_(ResolveTarget(fileName))
{
    // Creating a file fails with "not found" only when its folder is missing
    // or the name is empty: a path that cannot be used.
    const int notFound = errors == WriteErrors::InputOutput ? ENOTDIR : ENOENT;
    if (fileName.empty())
        Fail(notFound);

    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    // A name that cannot be looked up fails as opening it would: a loop of
    // links is left alone instead of being replaced by a plain file.
    if (!exists && errno != ENOENT)
        Fail(errno);
    // A file that may not be written is not replaced behind its back either.
    if (exists && S_ISDIR(old.st_mode))
        Fail(EISDIR);
    if (exists && ::access(target_.c_str(), W_OK) != 0)
        Fail(errno);

    if (exists && !S_ISREG(old.st_mode)) {
        way_ = Way::Device;
        fd_ = WriterCalls().Open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0);
        if (fd_ < 0)
            Fail(errno);
        return;
    }
    // A rename would give only this name the new content; the file's other
    // names would keep the old one.
    if (exists && old.st_nlink > 1) {
        OpenInPlace();
        return;
    }

    RemoveStaleTemporaries(DirectoryOf(target_));
    if (!CreateTemporary()) {
        const int errorNumber = errno;
        if (exists && (errorNumber == EACCES || errorNumber == EPERM)) {
            OpenInPlace();
            return;
        }
        Fail(errorNumber == ENOENT ? notFound : errorNumber);
    }
    if (exists) {
        if (const int error = KeepOwnerAndMode(fd_, old))
            Fail(error);
    }
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::CreateTemporary()
{
    static std::atomic<unsigned> counter{0};
    const std::string directory = DirectoryOf(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = TemporaryFileName(directory, ::getpid(), counter++);
        fd_ = WriterCalls().Open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    temporary_.clear();
    return false;
}

void ReplacingFile::OpenInPlace()
{
    way_ = Way::InPlace;
    // Read as well, for keeping the old content; not truncated, so that the
    // old content stays until the new one has its room.
    fd_ = WriterCalls().Open(target_.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd_ < 0)
        Fail(errno);
}

void ReplacingFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void ReplacingFile::Fail(int errorNumber, std::string_view after)
{
    Discard();
    std::string text = errors_ == WriteErrors::Create
                           ? FormatMessage2(kCannotCreate, FullPathText(fileName_), SystemErrorText(errorNumber))
                           : IoErrorText(errorNumber, fileName_);
    throw DesignerError(text.append(after));
}

void ReplacingFile::FailInPlace(int errorNumber)
{
    bool putBack = false;
    for (int attempt = 0; attempt < kPutBackAttempts && !putBack; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kPutBackPause);
        if (fd_ >= 0) {
            putBack = PutOldContentBack(fd_);
        } else {
            // Closing failed: the file is opened again for putting it back.
            const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
            putBack = fd >= 0 && PutOldContentBack(fd);
            if (fd >= 0)
                ::close(fd);
        }
    }
    // The failure that led here is the one reported; new bytes that could
    // not be taken back are said to be there.
    Fail(errorNumber, putBack || !overwritten_ ? "" : kMaybeMixed);
}

// Writes the old bytes back once writing has begun, gives the file its old
// length and flushes it; false when a step failed.
bool ReplacingFile::PutOldContentBack(int fd)
{
    const size_t length = overwritten_ ? old_.size() : 0;
    size_t done = 0;
    while (done < length) {
        const ssize_t put = WriterCalls().WriteAt(fd, old_.data() + done, length - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return ::ftruncate(fd, static_cast<off_t>(old_.size())) == 0 && ::fsync(fd) == 0;
}

int ReplacingFile::ReadOldContent()
{
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && info.st_size > 0)
        old_.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(old_.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        old_.append(buffer, static_cast<size_t>(got));
    }
}

int ReplacingFile::WriteBytes()
{
    while (written_ < bytes_.size()) {
        const ssize_t put = WriterCalls().Write(fd_, bytes_.data() + written_, bytes_.size() - written_);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (put == 0)
            return ENOSPC;  // the disk took nothing more
        written_ += static_cast<size_t>(put);
    }
    return 0;
}

int ReplacingFile::Close()
{
    const int fd = fd_;
    fd_ = -1;
    return WriterCalls().Close(fd) == 0 ? 0 : errno;
}

void ReplacingFile::CommitInPlace()
{
    if (const int error = ReadOldContent())
        Fail(error);
    const auto size = static_cast<off_t>(bytes_.size());
    if (size > 0) {
        const int reserved = WriterCalls().Reserve(fd_, size);
        // A full disk: nothing has been written; a reservation that got
        // part-way is given back with the old length. Other answers (a file
        // system that cannot reserve) leave it to the writes.
        if (reserved == ENOSPC || reserved == EDQUOT || reserved == EFBIG)
            FailInPlace(reserved);
    }
    // From the first write until the cut, a kill leaves a mix (see the header).
    overwritten_ = true;
    if (const int error = WriteBytes())
        FailInPlace(error);
    if (WriterCalls().Truncate(fd_, size) != 0)
        FailInPlace(errno);
    if (WriterCalls().Sync(fd_) != 0)
        FailInPlace(errno);
    if (const int error = Close())
        FailInPlace(error);
}

void ReplacingFile::CommitByRename()
{
    if (const int error = WriteBytes())
        Fail(error);
    if (WriterCalls().Sync(fd_) != 0)
        Fail(errno);
    if (const int error = Close())
        Fail(error);
    if (WriterCalls().Rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int errorNumber = errno;
        // The target is a mount point of its own (a file bind-mounted into a
        // container), or someone else's file in a sticky folder: no file can
        // take its place, but it may still be written. A new file has no
        // place to be written in.
        const bool writableInPlace = errorNumber == EBUSY || errorNumber == EXDEV || errorNumber == EPERM ||
                                     errorNumber == EACCES;
        struct stat info {};
        if (!writableInPlace || ::stat(target_.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            Fail(errorNumber);
        Discard();
        written_ = 0;
        OpenInPlace();
        CommitInPlace();
        return;
    }
    temporary_.clear();

    // Make the rename itself durable; a folder that cannot be synced changes
    // nothing about the file already in place.
    const int dir = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

void ReplacingFile::Commit()
{
    switch (way_) {
    case Way::Device:
        if (const int error = WriteBytes())
            Fail(error);
        if (const int error = Close())
            Fail(error);
        return;
    case Way::InPlace:
        CommitInPlace();
        return;
    case Way::Rename:
        CommitByRename();
        return;
    }
}

void ReplaceFile(const std::string& fileName, std::string_view bytes, WriteErrors errors)
{
    ReplacingFile file(fileName, errors);
    file.Write(bytes);
    file.Commit();
}

void ReplaceFileWith(const std::string& fileName, WriteErrors errors, const std::function<std::string()>& makeBytes)
{
    ReplacingFile file(fileName, errors);
    file.Write(makeBytes());
    file.Commit();
}

}  // namespace zr7
