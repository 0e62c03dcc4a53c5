#pragma once

#include <string>

namespace zr7 {

// Texts of the file errors shown in the window's error box.
inline constexpr const char* kFileNotFound = "Die angegebene Datei wurde nicht gefunden";
inline constexpr const char* kInvalidFileName = "Ungültiger Dateiname - %s";
inline constexpr const char* kTooManyOpenFiles = "Zu viele geöffnete Dateien";
inline constexpr const char* kAccessDenied = "Dateizugriff verweigert";
inline constexpr const char* kDiskFull = "Zu wenig Speicherplatz";
inline constexpr const char* kOtherIoError = "E/A-Fehler %d";
inline constexpr const char* kCannotOpen = "Datei %s kann nicht geöffnet werden. %s";
inline constexpr const char* kCannotCreate = "Datei \"%s\" kann nicht erstellt werden. %s";

// The input/output error text for a system error number of a file written
// line by line or record by record; fileName fills the invalid-name text.
std::string IoErrorText(int errorNumber, const std::string& fileName);

// The same, with the system's reason after a text that names the error by
// its number alone, and a full stop: "E/A-Fehler 32 (Broken pipe).".
std::string IoErrorTextWithReason(int errorNumber, const std::string& fileName);

// The operating system's text for an error number.
std::string SystemErrorText(int errorNumber);

// The full path of a file name: relative names resolved against the working
// directory, "." and ".." removed. The empty name stays empty.
std::string FullPathText(const std::string& fileName);

}  // namespace zr7
