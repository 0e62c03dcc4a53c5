/*
 * Writes a command's output either to a stream or as the replacement of a whole file. The
 * constructor makes that choice once, and Commit follows it by whether replacing_ is set.
 */
#include "cli/OutputFiles.h"

#include <filesystem>

#include "core/DesignerError.h"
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
            WriteToStream(fileName_, bytes);
            return;
        }
        replacing_->Write(bytes);
        replacing_->Commit();
    });
}

std::string FolderOfReplacedFile(const std::string& fileName)
{
    if (IsStreamTarget(fileName))
        return "";
    // Made absolute first, because the parent path of a plain name such as taper3.dat is empty.
    const std::filesystem::path folder = std::filesystem::absolute(fileName).parent_path();
    return folder.string();
}

}  // namespace zr7
