#pragma once

#include <string>
#include <string_view>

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

// Writes bytes whole to a stream target. A named pipe is opened once a
// reader has it open. A failure raises DesignerError with the input/output
// error for its cause ("Zu wenig Speicherplatz" for a full device,
// "Dateizugriff verweigert" for one that may not be written); for standard
// output ("-", "/dev/stdout", "/dev/fd/1" or "/proc/self/fd/1") an error
// that only numbers the system's error carries its reason too: "E/A-Fehler
// 32 (Broken pipe).".
void WriteToStream(const std::string& fileName, std::string_view bytes);

}  // namespace zr7
