#pragma once

#include <cstddef>
#include <functional>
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

// The same decoding without a string per line: the decoded text and its
// lines as views into it. ANSI text of ASCII bytes only and well-formed
// UTF-8 need no decoding; their lines point into the bytes themselves, which
// must then outlive this object. The views stay where they are, so the
// object is neither copied nor moved.
class TextLines {
public:
    explicit TextLines(std::string_view bytes);
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    const std::vector<std::string_view>& Lines() const { return lines_; }
    size_t Count() const { return lines_.size(); }
    std::string_view operator[](size_t line) const { return lines_[line]; }
    // The decoded text whole, up to the NUL that ends it.
    std::string_view Text() const { return text_; }
    // True when a NUL character ended the text before the end of the bytes.
    bool EndsAtNul() const { return endsAtNul_; }

private:
    bool endsAtNul_ = false;
    std::string decoded_;
    std::string_view text_;
    std::vector<std::string_view> lines_;
};

// Reads the bytes of a text file whole, or up to the NUL that ends its text
// (a device of endless zeros ends at once). A file that cannot be opened or
// read fails with "Datei %s kann nicht geöffnet werden. %s" (full path, the
// system's reason).
std::string ReadTextFileBytes(const std::string& fileName);

// Reads a table file's bytes as ReadTextFileBytes does, with two rules for
// programs that run unattended: a named pipe is read once its writer has
// connected and until the writer closes it (ReadTextFileBytes reads a pipe
// without a writer as empty), and a file of more than maxBytes bytes is
// refused with "larger than N, the most a table file may hold" before it
// is read whole.
std::string ReadTableFileBytes(const std::string& fileName, size_t maxBytes);

// Where a routine that loads a table gets a file's bytes: the window reads
// them with ReadTextFileBytes; a caller can add its own rules.
using TextFileSource = std::function<std::string(const std::string& fileName)>;

// Reads a file's bytes (as ReadTextFileBytes) and decodes them as above.
std::vector<std::string> ReadTextFileLines(const std::string& fileName);

// The bytes of a text file written from lines: ANSI code page without a
// byte-order mark, every line, the last one included, ending in CR LF.
std::string EncodeTextLines(const std::vector<std::string>& lines);

}  // namespace zr7
