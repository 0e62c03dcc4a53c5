#pragma once

#include <chrono>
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
// mode, and its owner and group as far as the writer may set them: the group
// alone when the owner is someone else. A name that cannot be looked up (a
// loop of symbolic links, say) fails as opening it would, and the name stays
// as it was. Temporary files that a killed writer left in the folder are
// removed on the way (see RemoveStaleTemporaries).
//
// Some files are written in place instead:
// - a device or pipe, which a rename would replace by a plain file; it has
//   no old content to keep;
// - a file with more than one name (hard links), so that every name gets
//   the new content;
// - an existing file that may be written in a folder where no new file may
//   be created (the temporary file fails with EACCES or EPERM);
// - an existing file over which the rename fails: a mount point of its own
//   (EBUSY or EXDEV), or someone else's file in a sticky folder (EPERM or
//   EACCES). The temporary file is removed first. Over a new file, the
//   rename's failure is reported.
// A plain file written in place keeps the same promise. Its old content is
// read into memory before the first byte is written (so a file that may be
// written but not read fails as one that may not be written), and the room for the
// new content is reserved without changing the file. Any failure after that
// (writing, cutting the file to its new length, flushing, closing) writes
// the old bytes back, gives the file its old length and reports the first
// failure. Putting them back is tried kPutBackAttempts times; when every
// try fails as well, the report of the first failure ends in kMaybeMixed.
// The other thing that cannot be undone is a kill while the new content goes in:
// killed after the first write began and before the file was cut to its new
// length, the file holds new bytes followed by old ones or by nothing. The
// new content goes in with one write call where the system takes it whole,
// then the cut, so that window is that short.
//
// A replaced file's mode, and its owner and group as far as this process may
// set them, go to the temporary file before any byte; a failure there fails
// the write as any other step does.
class ReplacingFile {
public:
    ReplacingFile(const std::string& fileName, WriteErrors errors);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(std::string_view bytes) { bytes_.append(bytes); }
    void Commit();

    static constexpr int kPutBackAttempts = 4;
    static constexpr std::chrono::milliseconds kPutBackPause{25};
    static constexpr std::string_view kMaybeMixed = ": the file may now be part old, part new";

private:
    enum class Way { Rename, InPlace, Device };

    // Reports the failure; the text ends in after.
    [[noreturn]] void Fail(int errorNumber, std::string_view after = {});
    [[noreturn]] void FailInPlace(int errorNumber);
    void Discard();
    bool CreateTemporary();
    void OpenInPlace();
    int WriteBytes();
    int Close();
    void CommitByRename();
    void CommitInPlace();
    int ReadOldContent();
    bool PutOldContentBack(int fd);

    std::string fileName_;
    WriteErrors errors_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    Way way_ = Way::Rename;
    std::string bytes_;
    // Bytes of the new content the system has taken.
    size_t written_ = 0;
    // In place: the old content, and whether writing it over has begun.
    std::string old_;
    bool overwritten_ = false;
};

// Writes bytes as the whole new content of a file (see ReplacingFile).
void ReplaceFile(const std::string& fileName, std::string_view bytes, WriteErrors errors);

// The same with bytes that are made only once the replacement is under way,
// so that a file that cannot be created fails before they are computed and
// an error while computing them leaves the file as it was.
void ReplaceFileWith(const std::string& fileName, WriteErrors errors, const std::function<std::string()>& makeBytes);

// The system calls the writer uses. Tests replace them to make a call fail
// on cue; FileCallsGuard puts the real ones back.
struct FileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> Open;
    std::function<ssize_t(int fd, const void* data, size_t size)> Write;
    std::function<int(int fd)> Sync;
    std::function<int(const char* from, const char* to)> Rename;
    // Reserves room for length bytes from the start without changing the
    // file's length; 0 or an error number.
    std::function<int(int fd, off_t length)> Reserve;
    std::function<int(int fd, off_t length)> Truncate;
    std::function<int(int fd)> Close;
    std::function<int(int fd, uid_t owner, gid_t group)> Chown;
    std::function<int(int fd, mode_t mode)> Chmod;
    // Writes at an offset: putting the old bytes back after a failed
    // in-place write.
    std::function<ssize_t(int fd, const void* data, size_t size, off_t offset)> WriteAt;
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
