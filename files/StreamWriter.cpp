#include "files/StreamWriter.h"

#include <cerrno>
#include <charconv>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/DesignerError.h"
#include "files/FileErrors.h"

namespace zr7 {

namespace {

// The descriptor a name stands for, when it names one the program was given.
std::optional<int> GivenDescriptor(const std::string& fileName)
{
    if (fileName == "-" || fileName == "/dev/stdout")
        return 1;
    if (fileName == "/dev/stderr")
        return 2;
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        // A bare prefix without a number is no descriptor.
        if (fileName.size() <= prefix.size() || fileName.compare(0, prefix.size(), prefix) != 0)
            continue;
        const char* first = fileName.data() + prefix.size();
        const char* last = fileName.data() + fileName.size();
        int fd = -1;
        const auto [end, error] = std::from_chars(first, last, fd);
        // The number must reach the end of the name: "/dev/fd/3" gives 3, "/dev/fd/3x" gives
        // nothing.
        if (error == std::errc() && end == last)
            return fd;
    }
    return std::nullopt;
}

bool IsStreamMode(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

[[noreturn]] void Fail(const std::string& fileName, int errorNumber)
{
    // Standard output has no name of its own to look into: the system's
    // reason tells what "E/A-Fehler 32" was, a pipe closed (EPIPE) or an
    // output closed before the start (EBADF).
    if (GivenDescriptor(fileName) == STDOUT_FILENO)
        throw DesignerError(IoErrorTextWithReason(errorNumber, fileName));
    throw DesignerError(IoErrorText(errorNumber, fileName));
}

// Writes all bytes; a descriptor that another program left non-blocking is
// waited for rather than given up on.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // The wait has no time limit; afterwards the write is tried again, and that write
            // reports any error of the descriptor.
            if (errno == EAGAIN) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                    return errno;
                continue;
            }
            return errno;
        }
        // Treated as a full device, since retrying a write that takes nothing could loop forever.
        if (written == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

}  // namespace

bool IsStreamTarget(const std::string& fileName)
{
    if (GivenDescriptor(fileName))
        return true;
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && IsStreamMode(info.st_mode);
}

void WriteToStream(const std::string& fileName, std::string_view bytes)
{
    // A given descriptor stays open, as the rest of the program may still use it.
    if (const auto given = GivenDescriptor(fileName)) {
        if (const int error = WriteAll(*given, bytes))
            Fail(fileName, error);
        return;
    }
    // Without O_CREAT a name that has vanished fails instead of becoming a regular file; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        Fail(fileName, errno);
    const int error = WriteAll(fd, bytes);
    // A close error counts only when the writing succeeded, so the first cause is the one
    // reported.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        Fail(fileName, errno);
    if (error != 0)
        Fail(fileName, error);
}

}  // namespace zr7
