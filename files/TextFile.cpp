#include "files/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/DesignerError.h"
#include "files/AnsiCodePage.h"
#include "files/FileErrors.h"

namespace zr7 {

namespace {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct Detected {
    Encoding encoding;
    size_t markLength;
};

Detected DetectEncoding(std::string_view bytes)
{
    auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3};
    if (startsWith("\xFF\xFE"))
        return {Encoding::Utf16Le, 2};
    if (startsWith("\xFE\xFF"))
        return {Encoding::Utf16Be, 2};
    return {Encoding::Ansi, 0};
}

// The text up to its first NUL character.
std::string_view CutAtNul(std::string_view text)
{
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// UTF-8 with every invalid sequence replaced by U+FFFD, one per bad byte.
std::string CleanUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const size_t length = NextUtf8(bytes, i, cp);
        if (length != 0) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            AppendUtf8(out, 0xFFFD);
            ++i;
        }
    }
    return out;
}

// UTF-16 to UTF-8 up to the first NUL unit; a lone surrogate becomes U+FFFD
// and an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    const size_t units = bytes.size() / 2;
    auto unitAt = [&](size_t k) {
        const auto a = static_cast<unsigned char>(bytes[2 * k]);
        const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (size_t k = 0; k < units; ++k) {
        const char32_t unit = unitAt(k);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
            const char32_t low = unitAt(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        AppendUtf8(out, unit);  // a lone surrogate gives U+FFFD
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            i += (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// True when the bytes from position from on hold the NUL that ends the
// text, so that reading can stop (a device of endless zeros ends at once).
bool HoldsTerminator(std::string_view bytes, const Detected& detected, size_t from)
{
    if (detected.encoding == Encoding::Utf16Le || detected.encoding == Encoding::Utf16Be) {
        size_t k = detected.markLength;
        if (from > k)
            k += (from - k) & ~size_t{1};
        for (; k + 1 < bytes.size(); k += 2) {
            if (bytes[k] == '\0' && bytes[k + 1] == '\0')
                return true;
        }
        return false;
    }
    return bytes.find('\0', std::max(from, detected.markLength)) != std::string_view::npos;
}

[[noreturn]] void ThrowCannotOpen(const std::string& fileName, int errorNumber)
{
    throw DesignerError(FormatMessage2(kCannotOpen, FullPathText(fileName), SystemErrorText(errorNumber)));
}

}  // namespace

std::vector<std::string> DecodeTextLines(std::string_view bytes)
{
    const Detected detected = DetectEncoding(bytes);
    const std::string_view body = bytes.substr(detected.markLength);
    switch (detected.encoding) {
    case Encoding::Utf8:
        return SplitLines(CleanUtf8(CutAtNul(body)));
    case Encoding::Utf16Le:
        return SplitLines(Utf16ToUtf8(body, false));
    case Encoding::Utf16Be:
        return SplitLines(Utf16ToUtf8(body, true));
    case Encoding::Ansi:
        break;
    }
    return SplitLines(AnsiToUtf8(CutAtNul(body)));
}

std::string ReadTextFileBytes(const std::string& fileName)
{
    // Opened without blocking, so that a named pipe without a writer cannot
    // hang the open; reads then block again, so that they wait for a
    // writer's data instead of failing or ending early.
    const int fd = fileName.empty() ? -1 : ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        ThrowCannotOpen(fileName, fileName.empty() ? ENOENT : errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int errorNumber = errno;
        ::close(fd);
        ThrowCannotOpen(fileName, errorNumber);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int errorNumber = errno;
            ::close(fd);
            ThrowCannotOpen(fileName, errorNumber);
        }
        if (got == 0)
            break;
        const size_t before = bytes.size();
        bytes.append(buffer, static_cast<size_t>(got));
        // The mark is known once three bytes are in; from then on only the
        // new bytes need a look.
        if (bytes.size() >= 3 && HoldsTerminator(bytes, DetectEncoding(bytes), before < 3 ? 0 : before))
            break;
    }
    ::close(fd);
    return bytes;
}

std::vector<std::string> ReadTextFileLines(const std::string& fileName)
{
    return DecodeTextLines(ReadTextFileBytes(fileName));
}

std::string EncodeTextLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += Utf8ToAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace zr7
