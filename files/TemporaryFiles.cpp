/*
 * Names temporary files after the process that writes them and clears away those whose process has
 * ended. The cleanup parses each name in the folder back into a process id and asks the system
 * whether that process exists. Building and parsing share the same prefix and suffix, so a change
 * to the name's form must be made in both.
 */
#include "files/TemporaryFiles.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace zr7 {

namespace {

constexpr std::string_view kPrefix = ".zr7-";
constexpr std::string_view kSuffix = ".tmp";

bool IsDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a temporary file's name, or 0 for any other name.
pid_t WriterOf(std::string_view name)
{
    // The length test also keeps prefix and suffix from overlapping and leaves at least one
    // character between them.
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return 0;
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || !IsDigits(name.substr(0, dash)) || !IsDigits(name.substr(dash + 1)))
        return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    // ".zr7-123-4.tmp" gives 123; a number too large for a process id gives 0.
    return error == std::errc() && end == name.data() + dash ? pid : 0;
}

bool ProcessIsGone(pid_t pid)
{
    // Signal 0 only probes. A process of another user fails with EPERM, not ESRCH, and so counts
    // as running.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string TemporaryFileName(const std::string& directory, pid_t pid, unsigned number)
{
    return directory + "/" + std::string(kPrefix) + std::to_string(pid) + "-" + std::to_string(number) +
           std::string(kSuffix);
}

void RemoveStaleTemporaries(const std::string& directory)
{
    DIR* folder = ::opendir(directory.c_str());
    if (folder == nullptr)
        return;
    const int folderFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t pid = WriterOf(entry->d_name);
        // The test for 0 comes first because kill with 0 addresses the caller's own process group.
        if (pid > 0 && ProcessIsGone(pid))
            (void)::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

}  // namespace zr7
