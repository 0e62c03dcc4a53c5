/*
 * Names the menu start's working folder and fills it once from the samples. The samples are
 * checked first, then the folder is made, then each file is copied and made writable. The results
 * are texts, with the filesystem errors taken through error codes.
 */
#include "application/MenuFolder.h"

#include <filesystem>
#include <system_error>

#include "files/FileErrors.h"

namespace zr7 {

namespace fs = std::filesystem;

std::string MenuFolder(const std::string& home)
{
    return (fs::path(home) / "zr7-tapering").string();
}

std::string MakeMenuFolder(const std::string& folder, const std::string& samples)
{
    std::error_code error;
    // symlink_status does not follow a link, so even a link that points nowhere counts as
    // something already there.
    if (fs::exists(fs::symlink_status(folder, error)))
        return "";
    // All samples are checked before anything is created, so a missing one leaves no folder
    // behind.
    for (const char* name : kSampleFiles)
        if (!fs::is_regular_file(fs::path(samples) / name, error))
            return "The sample file \"" + (fs::path(samples) / name).string() + "\" is missing";

    // Captures error by reference: the text tells the failure current when the lambda is called.
    const auto problem = [&](const std::string& what) {
        return "Cannot make the folder \"" + folder + "\": " + what + SystemErrorText(error.value());
    };
    fs::create_directories(folder, error);
    if (error)
        return problem("");
    for (const char* name : kSampleFiles) {
        const fs::path copy = fs::path(folder) / name;
        // The designer rewrites its settings file: the copies are the user's
        // own, whatever the installed samples allow.
        fs::copy_file(fs::path(samples) / name, copy, error);
        if (!error)
            fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        if (error) {
            const std::string text = problem(std::string(name) + ": ");
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            return text;
        }
    }
    return "";
}

}  // namespace zr7
