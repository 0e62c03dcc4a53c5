/*
 * Turns error numbers and file names into the wording of error messages. IoErrorText groups the
 * numbers into fixed texts, and IoErrorTextWithReason builds on its result. Nothing here reads
 * errno, so callers pass the number in.
 */
#include "files/FileErrors.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/DesignerError.h"

namespace zr7 {

namespace {

// "E/A-Fehler %d" for an error number.
std::string OtherIoErrorText(int errorNumber)
{
    // Room for a sign and the ten digits of a 32-bit int; to_chars adds no terminator, hence the
    // end pointer.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, errorNumber).ptr;
    std::string text = kOtherIoError;
    text.replace(text.find("%d"), 2, std::string(digits, end));
    return text;
}

}  // namespace

std::string IoErrorText(int errorNumber, const std::string& fileName)
{
    switch (errorNumber) {
    case ENOENT:
        return kFileNotFound;
    // ReplacingFile passes ENOTDIR for a missing folder under WriteErrors::InputOutput, which
    // gives this text instead of "not found".
    case ENOTDIR:
    case EINVAL:
    case ENAMETOOLONG:
    case ELOOP:
        return FormatMessage(kInvalidFileName, fileName);
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kDiskFull;
    default:
        return OtherIoErrorText(errorNumber);
    }
}

std::string IoErrorTextWithReason(int errorNumber, const std::string& fileName)
{
    const std::string text = IoErrorText(errorNumber, fileName);
    // Equality means the default case was taken, so new cases above need no change here.
    if (text != OtherIoErrorText(errorNumber))
        return text;
    return text + " (" + SystemErrorText(errorNumber) + ").";
}

std::string SystemErrorText(int errorNumber)
{
    return std::strerror(errorNumber);
}

std::string FullPathText(const std::string& fileName)
{
    if (fileName.empty())
        return fileName;
    std::error_code error;
    const auto full = std::filesystem::absolute(std::filesystem::path(fileName), error);
    if (error)
        return fileName;
    std::string text = full.lexically_normal().string();
    // The size test keeps the root "/" whole.
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();  // "folder/." names the folder itself
    return text;
}

}  // namespace zr7
