#include "files/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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

// Cuts a text into lines at CR LF, a lone LF and a lone CR; a break at the
// very end makes no extra line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    // Counted first, so that the list of a long file is made once and in
    // place, not copied as it grows; CR LF counts twice, which costs a
    // little room at most.
    size_t breaks = 1;
    for (const char ch : text)
        breaks += ch == '\r' || ch == '\n';
    std::vector<std::string_view> lines;
    lines.reserve(breaks);
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(text.substr(start, i - start));
            i += (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool HoldsNulUnit(std::string_view bytes)
{
    for (size_t k = 0; k + 1 < bytes.size(); k += 2)
        if (bytes[k] == '\0' && bytes[k + 1] == '\0')
            return true;
    return false;
}

bool IsAscii(std::string_view text)
{
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    return true;
}

bool IsWellFormedUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const size_t length = NextUtf8(text, i, cp);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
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

[[noreturn]] void ThrowTooLarge(size_t maxBytes)
{
    constexpr size_t kMebibyte = size_t{1} << 20;
    const std::string bound = maxBytes % kMebibyte == 0 ? std::to_string(maxBytes / kMebibyte) + " MiB"
                                                        : std::to_string(maxBytes) + " bytes";
    throw DesignerError("larger than " + bound + ", the most a table file may hold");
}

// Waits until a named pipe has data, or a writer that connected has closed
// it again: a pipe that no writer has opened yet reads as ended at once.
int WaitForWriter(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&waiting, 1, -1);
        if (ready > 0)
            return 0;
        if (ready < 0 && errno != EINTR)
            return errno;
    }
}

// Reads a file's bytes whole, or up to the NUL that ends its text. Opened
// without blocking, so that a named pipe without a writer cannot hang the
// open; reads then block again. A pipe is read as it stands, or, with
// waitForWriter, once its writer has connected. With a bound (maxBytes not
// 0), a longer file fails before it is read whole.
std::string ReadBytes(const std::string& fileName, bool waitForWriter, size_t maxBytes)
{
    const int fd = fileName.empty() ? -1 : ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        ThrowCannotOpen(fileName, fileName.empty() ? ENOENT : errno);
    auto fail = [&](int errorNumber) {
        ::close(fd);
        ThrowCannotOpen(fileName, errorNumber);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail(errno);
    std::string bytes;
    if (S_ISREG(info.st_mode)) {
        const auto size = static_cast<size_t>(info.st_size);
        if (maxBytes != 0 && size > maxBytes) {
            ::close(fd);
            ThrowTooLarge(maxBytes);
        }
        bytes.reserve(size);
    }
    if (waitForWriter && S_ISFIFO(info.st_mode)) {
        if (const int error = WaitForWriter(fd))
            fail(error);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        fail(errno);

    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (got == 0)
            break;
        const size_t before = bytes.size();
        bytes.append(buffer, static_cast<size_t>(got));
        if (maxBytes != 0 && bytes.size() > maxBytes) {
            ::close(fd);
            ThrowTooLarge(maxBytes);
        }
        // The mark is known once three bytes are in; from then on only the
        // new bytes need a look.
        if (bytes.size() >= 3 && HoldsTerminator(bytes, DetectEncoding(bytes), before < 3 ? 0 : before))
            break;
    }
    ::close(fd);
    return bytes;
}

}  // namespace

TextLines::TextLines(std::string_view bytes)
{
    const Detected detected = DetectEncoding(bytes);
    const std::string_view body = bytes.substr(detected.markLength);
    switch (detected.encoding) {
    case Encoding::Utf8:
        text_ = CutAtNul(body);
        endsAtNul_ = text_.size() < body.size();
        if (!IsWellFormedUtf8(text_)) {
            decoded_ = CleanUtf8(text_);
            text_ = decoded_;
        }
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        decoded_ = Utf16ToUtf8(body, detected.encoding == Encoding::Utf16Be);
        text_ = decoded_;
        endsAtNul_ = HoldsNulUnit(body);
        break;
    case Encoding::Ansi:
        text_ = CutAtNul(body);
        endsAtNul_ = text_.size() < body.size();
        if (!IsAscii(text_)) {
            decoded_ = AnsiToUtf8(text_);
            text_ = decoded_;
        }
        break;
    }
    lines_ = SplitLines(text_);
}

std::vector<std::string> DecodeTextLines(std::string_view bytes)
{
    const TextLines text(bytes);
    return std::vector<std::string>(text.Lines().begin(), text.Lines().end());
}

std::string ReadTextFileBytes(const std::string& fileName)
{
    return ReadBytes(fileName, false, 0);
}

std::string ReadTableFileBytes(const std::string& fileName, size_t maxBytes)
{
    return ReadBytes(fileName, true, maxBytes);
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
