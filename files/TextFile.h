#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zr7 {

// Decodes the bytes of a text file into its lines (UTF-8). A byte-order mark
// selects UTF-8, UTF-16 little-endian or UTF-16 big-endian and is dropped;
// without one the bytes are in the ANSI code page. A NUL character ends the
// text. Lines are cut at CR LF, a lone LF and a lone CR; a break at the very
// end makes no extra line, so an empty text has no lines.
std::vector<std::string> DecodeTextLines(std::string_view bytes);

// Reads the bytes of a text file whole, or up to the NUL that ends its text
// (a device of endless zeros ends at once). A file that cannot be opened or
// read fails with "Datei %s kann nicht geöffnet werden. %s" (full path, the
// system's reason).
std::string ReadTextFileBytes(const std::string& fileName);

// Reads a file's bytes (as ReadTextFileBytes) and decodes them as above.
std::vector<std::string> ReadTextFileLines(const std::string& fileName);

// The bytes of a text file written from lines: ANSI code page without a
// byte-order mark, every line, the last one included, ending in CR LF.
std::string EncodeTextLines(const std::vector<std::string>& lines);

}  // namespace zr7
