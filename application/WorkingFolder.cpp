/*
 * Changes the process's working directory after checking the folder, so that the common mistakes
 * get a plain message and the rest the system's reason.
 */
#include "application/WorkingFolder.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "files/FileErrors.h"

namespace zr7 {

std::string EnterWorkingFolder(const std::string& folder)
{
    struct stat status {};
    // An empty name skips stat, so errno is not set by it; the next line therefore tests for empty
    // before errno.
    if (folder.empty() || ::stat(folder.c_str(), &status) != 0) {
        if (folder.empty() || errno == ENOENT || errno == ENOTDIR)
            return "The folder \"" + folder + "\" does not exist";
        return "Cannot work in the folder \"" + folder + "\": " + SystemErrorText(errno);
    }
    if (!S_ISDIR(status.st_mode))
        return "\"" + folder + "\" is not a folder";
    if (::chdir(folder.c_str()) != 0)
        return "Cannot work in the folder \"" + folder + "\": " + SystemErrorText(errno);
    return "";
}

}  // namespace zr7
