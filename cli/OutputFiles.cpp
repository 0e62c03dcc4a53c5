#include "cli/OutputFiles.h"

#include <filesystem>

#include "core/DesignerError.h"
#include "files/FileErrors.h"
#include "files/StreamWriter.h"

namespace zr7 {

OutputFile::OutputFile(const std::string& fileName, WriteErrors errors) : fileName_(fileName)
{
    if (!IsStreamTarget(fileName))
        ForFile(fileName, [&] { replacing_ = std::make_unique<ReplacingFile>(fileName, errors); });
}

OutputFile::~OutputFile() = default;
OutputFile::OutputFile(OutputFile&&) noexcept = default;

void OutputFile::Commit(std::string_view bytes)
{
    ForFile(fileName_, [&] {
        if (!replacing_) {
            WriteStream(bytes);
            return;
        }
        replacing_->Write(bytes);
        replacing_->Commit();
    });
}

void OutputFile::WriteStream(std::string_view bytes) const
{
    try {
        WriteToStream(fileName_, bytes);
    } catch (const StreamWriteError& error) {
        // Standard output has no name of its own to look into: the system's
        // reason tells what "E/A-Fehler 32" was, a pipe closed (EPIPE) or an
        // output closed before the start (EBADF).
        if (!IsStandardOutput(fileName_))
            throw;
        throw DesignerError(IoErrorTextWithReason(error.ErrorNumber(), fileName_));
    }
}

std::string FolderOfReplacedFile(const std::string& fileName)
{
    if (IsStreamTarget(fileName))
        return "";
    const std::filesystem::path folder = std::filesystem::absolute(fileName).parent_path();
    return folder.string();
}

}  // namespace zr7
