#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace zr7 {

// How a writer reports a failure.
enum class WriteErrors {
    // Files written record by record or line by line: the input/output error
    // text for the cause ("Dateizugriff verweigert", "Zu wenig Speicherplatz", ...).
    InputOutput,
    // Files written whole from lines: "Datei "%s" kann nicht erstellt werden. %s"
    // with the full path and the system's reason.
    Create,
};

// Replaces a file as a whole. The constructor creates a temporary file
// beside the target, so that a file that cannot be created fails before
// anything else happens; Write collects the bytes; Commit writes them, flushes
// them to the disk and renames the temporary file over the target. Any
// failure leaves the old file exactly as it was and removes the temporary
// file. A new file gets mode 0644 less the umask; a replaced file keeps its
// mode. A name that cannot be looked up (a loop of symbolic links, say) fails
// as opening it would, and the name stays as it was.
//
// Some files are written in place instead:
// - a device or pipe, which a rename would replace by a plain file;
// - an existing file that may be written in a folder where no new file may
//   be created (the temporary file fails with EACCES or EPERM);
// - a file that is a mount point of its own, over which the rename fails
//   (EBUSY or EXDEV): the temporary file is removed first.
// A file written in place has the space for its new content reserved before
// its old content is overwritten, so a full disk still leaves it as it was.
class ReplacingFile {
public:
    ReplacingFile(const std::string& fileName, WriteErrors errors);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(std::string_view bytes) { bytes_.append(bytes); }
    void Commit();

private:
    enum class Way { Rename, InPlace, Device };

    [[noreturn]] void Fail(int errorNumber);
    void Discard();
    bool CreateTemporary();
    void OpenInPlace();
    void WriteBytes();
    void Close();
    void CommitInPlace();

    std::string fileName_;
    WriteErrors errors_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    Way way_ = Way::Rename;
    std::string bytes_;
};

// Writes bytes as the whole new content of a file (see ReplacingFile).
void ReplaceFile(const std::string& fileName, std::string_view bytes, WriteErrors errors);

// The system calls the writer uses. Tests replace them to make a call fail
// on cue; FileCallsGuard puts the real ones back.
struct FileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> Open;
    std::function<ssize_t(int fd, const void* data, size_t size)> Write;
    std::function<int(int fd)> Sync;
    std::function<int(const char* from, const char* to)> Rename;
    // Reserves room for length bytes from the start; 0 or an error number.
    std::function<int(int fd, off_t length)> Reserve;
};
FileCalls& WriterCalls();
FileCalls RealFileCalls();

class FileCallsGuard {
public:
    FileCallsGuard() : saved_(WriterCalls()) {}
    ~FileCallsGuard() { WriterCalls() = saved_; }
    FileCallsGuard(const FileCallsGuard&) = delete;
    FileCallsGuard& operator=(const FileCallsGuard&) = delete;

private:
    FileCalls saved_;
};

}  // namespace zr7
