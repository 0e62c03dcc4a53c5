#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/FileWriter.h"

namespace zr7 {

// A file a command writes. A stream target ("-", /dev/stdout, a pipe, a
// terminal, another character device; see IsStreamTarget) is written as a
// stream when committed. Any other file is replaced as a whole, and its
// temporary file is made at once, so that a command writing several files
// can make sure that all can be created before it changes any. Errors name
// the file; those of standard output that only number the system's error
// carry its reason too.
class OutputFile {
public:
    OutputFile(const std::string& fileName, WriteErrors errors);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&&) noexcept;

    void Commit(std::string_view bytes);

private:
    std::string fileName_;
    std::unique_ptr<ReplacingFile> replacing_;  // none for a stream
};

// The folder a command writes a file into, absolute; empty for a stream
// target, which is written where it stands.
std::string FolderOfReplacedFile(const std::string& fileName);

}  // namespace zr7
