#include "files/FileWriter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/DesignerError.h"
#include "files/FileErrors.h"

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

}  // namespace

FileCalls RealFileCalls()
{
    return FileCalls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](int fd, off_t length) { return ::posix_fallocate(fd, 0, length); },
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

    if (!CreateTemporary()) {
        const int errorNumber = errno;
        if (exists && (errorNumber == EACCES || errorNumber == EPERM)) {
            OpenInPlace();
            return;
        }
        Fail(errorNumber == ENOENT ? notFound : errorNumber);
    }
    if (exists) {
        // Keeping mode and owner is best effort: the content matters more.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
        }
        if (::fchmod(fd_, old.st_mode & 07777) != 0) {
        }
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
        temporary_ = directory + "/.zr7-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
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
    // Not truncated yet: the old content stays until the new one has its space.
    fd_ = WriterCalls().Open(target_.c_str(), O_WRONLY | O_CLOEXEC, 0);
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

void ReplacingFile::Fail(int errorNumber)
{
    Discard();
    if (errors_ == WriteErrors::Create)
        throw DesignerError(FormatMessage2(kCannotCreate, FullPathText(fileName_), SystemErrorText(errorNumber)));
    throw DesignerError(IoErrorText(errorNumber, fileName_));
}

void ReplacingFile::WriteBytes()
{
    const char* data = bytes_.data();
    size_t left = bytes_.size();
    while (left > 0) {
        const ssize_t written = WriterCalls().Write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (written == 0)
            Fail(ENOSPC);  // the disk took nothing more
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void ReplacingFile::Close()
{
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail(errno);
}

void ReplacingFile::CommitInPlace()
{
    const auto size = static_cast<off_t>(bytes_.size());
    if (size > 0) {
        struct stat old {};
        const bool sized = ::fstat(fd_, &old) == 0;
        const int reserved = WriterCalls().Reserve(fd_, size);
        if (reserved == ENOSPC || reserved == EDQUOT || reserved == EFBIG) {
            // A reservation that ran out part-way may have grown the file
            // (with zeros past its end): give it back its old length, so
            // that the old content stays exactly as it was.
            if (sized && ::ftruncate(fd_, old.st_size) != 0) {
                // Nothing more can be done here; the full disk is the error to report.
            }
            Fail(reserved);
        }
        // Other answers (a file system that cannot reserve) leave it to the writes.
    }
    WriteBytes();
    if (::ftruncate(fd_, size) != 0)
        Fail(errno);
    if (WriterCalls().Sync(fd_) != 0)
        Fail(errno);
    Close();
}

void ReplacingFile::Commit()
{
    switch (way_) {
    case Way::Device:
        WriteBytes();
        Close();
        return;
    case Way::InPlace:
        CommitInPlace();
        return;
    case Way::Rename:
        break;
    }

    WriteBytes();
    if (WriterCalls().Sync(fd_) != 0)
        Fail(errno);
    Close();
    if (WriterCalls().Rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int errorNumber = errno;
        if (errorNumber != EBUSY && errorNumber != EXDEV)
            Fail(errorNumber);
        // The target is a mount point of its own (a file bind-mounted into a
        // container): no file can take its place, so it is written in place.
        Discard();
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

void ReplaceFile(const std::string& fileName, std::string_view bytes, WriteErrors errors)
{
    ReplacingFile file(fileName, errors);
    file.Write(bytes);
    file.Commit();
}

}  // namespace zr7
