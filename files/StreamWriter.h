#pragma once

#include <string>
#include <string_view>

#include "core/DesignerError.h"

namespace zr7 {

// Targets that are written as a stream: the bytes are sent as they come,
// nothing is replaced, and what lies beyond them stays (a file that the
// shell opened for appending is appended to).
//
// "-" is standard output. "/dev/stdout", "/dev/stderr", "/dev/fd/N" and
// "/proc/self/fd/N" are descriptors the program was given; they are written
// as they are, not opened again, since opening them again fails for a pipe
// and starts a file from its beginning. Any other name is a stream target
// when it names a pipe, a terminal or another character device.
bool IsStreamTarget(const std::string& fileName);

// Whether a stream target is the program's standard output: "-",
// "/dev/stdout", "/dev/fd/1" or "/proc/self/fd/1".
bool IsStandardOutput(const std::string& fileName);

// A write to a stream that failed: the input/output error for its cause,
// which also knows the system's error number.
class StreamWriteError : public DesignerError {
public:
    StreamWriteError(const std::string& message, int errorNumber)
        : DesignerError(message), errorNumber_(errorNumber)
    {
    }
    int ErrorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

// Writes bytes whole to a stream target. A named pipe is opened once a
// reader has it open. A failure raises StreamWriteError with the
// input/output error for its cause ("Zu wenig Speicherplatz" for a full
// device, "Dateizugriff verweigert" for one that may not be written).
void WriteToStream(const std::string& fileName, std::string_view bytes);

}  // namespace zr7
