/*
 * Keeps settings as an ordered list of text pairs, read from an INI file and written back to it.
 * The first lookup or change loads the file once; after that the getters parse the text held in
 * memory and fall back when it does not fit. The typed setters turn their value into text and pass
 * it to Set, which marks the list as unsaved and runs the callback. Save then writes the whole
 * list. Escaped and Unescaped are counterparts: what one writes, the other must be able to read.
 */
#include "application/FeatureSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "calc/NumberText.h"
#include "core/DesignerError.h"
#include "core/Utf8.h"
#include "files/FileWriter.h"
#include "files/TextFile.h"

namespace zr7 {

namespace {

constexpr std::string_view kSection = "[General]";
// More than any settings of these features take: a larger file is no
// settings file, and is not read into memory.
constexpr off_t kMostBytes = off_t{1} << 20;

bool IsKey(std::string_view key)
{
    // The test for empty is needed because all_of is true for an empty range, which would let a
    // line such as "=5" through.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Both positions are inclusive, hence the + 1: in "  ab " they are 2 and 3, which gives a
    // length of 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A value as QSettings writes a string: "\\x" escapes for control
// characters (and for a hex digit right after one), backslashes before
// quotes and backslashes, quotes around a value holding ";", "," or "=" or
// starting or ending in a blank, and one more "@" in front of one that
// starts with "@".
std::string Escaped(std::string_view value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Returns early because front() and back() below need at least one character.
    if (value.empty())
        return {};
    std::string out = value.substr(0, 1) == "@" ? "@" : "";
    bool quoted = false;
    bool hexEscaped = false;  // the last character was written as \x
    for (const char c : value) {
        // Unsigned, so that UTF-8 bytes from 0x80 on do not count as below 0x20 and go out
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        // The reader takes hex digits after \x greedily. Byte 0x01 followed by "a" is therefore
        // written "\x1\x61"; as "\x1a" it would come back as the single character 0x1A. The flag
        // stays set, since this digit too now ends in a hex escape.
        if (hexEscaped && HexDigitValue(c) >= 0) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            continue;
        }
        hexEscaped = false;
        switch (c) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        case ';':
        case ',':
        case '=':
            quoted = true;
            out += c;
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                if (byte >= 0x10)
                    out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
                hexEscaped = true;
            } else {
                out += c;
            }
            break;
        }
    }
    // Blanks at either end need the quotes because ReadValues trims the raw value before it is
    // unescaped. A tab there needs none: it is already written as \t.
    if (quoted || value.front() == ' ' || value.back() == ' ')
        return '"' + out + '"';
    return out;
}

// A value as QSettings reads a string: quotes taken away, escapes read, an
// "@" in front of one that starts with "@" taken away. A list (a "," outside
// quotes) and the other types that QSettings marks with "@" are no string.
std::optional<std::string> Unescaped(std::string_view raw)
{
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            // A quote switches the state wherever it stands, not just at the ends: a"b,c"d reads
            // as ab,cd.
            quoted = !quoted;
            continue;
        }
        if (c == ',' && !quoted)
            return std::nullopt;
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const char e = raw[++i];
        switch (e) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            char32_t code = 0;
            int digits = 0;
            // Takes at most four digits and stops at the first character that is no hex digit, so
            // "\x1\x61" gives 0x01 and then "a".
            while (digits < 4 && i + 1 < raw.size() && HexDigitValue(raw[i + 1]) >= 0) {
                code = code * 16 + static_cast<char32_t>(HexDigitValue(raw[++i]));
                ++digits;
            }
            AppendUtf8(out, code);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                char32_t code = static_cast<char32_t>(e - '0');
                // Up to three octal digits, the first already taken: "\101" is 1 * 64 + 0 * 8 + 1
                // = 65, an "A".
                for (int digits = 1; digits < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++digits)
                    code = code * 8 + static_cast<char32_t>(raw[++i] - '0');
                AppendUtf8(out, code);
            } else {
                out += e;  // \" \\ \' \? and any other
            }
            break;
        }
    }
    // The doubled "@" must be tested first, as it also starts with a single one: "@@x" reads as
    // "@x", while "@x" is no string.
    if (out.substr(0, 2) == "@@")
        return out.substr(1);
    if (out.substr(0, 1) == "@")
        return std::nullopt;
    return out;
}

// The file's bytes, unless it is no plain file of a settings file's size.
std::string ReadSmallFile(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link to a plain file is accepted. Pipes and devices are turned away
    // before they are opened, since reading one could block or never end.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMostBytes)
        return {};
    try {
        return ReadTextFileBytes(path);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::string FeatureSettings::DefaultPath()
{
    std::string folder;
    // A relative path here is ignored, as the XDG convention asks, and the home folder is used
    // instead.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        // Without a usable HOME, the user's entry in the password database gives the home folder.
        if (home == nullptr || home[0] == '\0') {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] == '\0')
            return {};
        folder = std::string(home) + "/.config";
    }
    return folder + "/zr7-tapering-designer/listen.ini";
}

FeatureSettings::FeatureSettings(std::string path, std::function<void()> changed)
    : path_(std::move(path)), changed_(std::move(changed))
{
}

FeatureSettings::Values FeatureSettings::ReadValues(std::string_view bytes)
{
    Values values;
    bool inGeneral = true;  // keys before any section are QSettings' general ones
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a line break ends with the bytes; start then lies past the end and
        // the loop stops.
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        // Has to go before trimming, because Trimmed takes away blanks and tabs only.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trimmed(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other section header switches reading off until a "[General]", in whatever case,
            // switches it on again.
            inGeneral = Lower(line) == "[general]";
            continue;
        }
        // The first "=" divides the line, so "key=a=b" gives the value "a=b".
        const auto equals = line.find('=');
        if (!inGeneral || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::optional<std::string> value = Unescaped(Trimmed(line.substr(equals + 1)));
        if (!IsKey(key) || !value)
            continue;
        // Of a repeated key the last value wins, but it keeps the place of the first: a=1, b=2,
        // a=3 gives a=3, b=2.
        const auto same = std::find_if(values.begin(), values.end(), [&](const auto& entry) { return entry.first == key; });
        if (same != values.end())
            same->second = *value;
        else
            values.emplace_back(std::string(key), *value);
    }
    return values;
}

std::string FeatureSettings::FileBytes(const Values& values)
{
    std::string bytes = std::string(kSection) + "\n";
    for (const auto& [key, value] : values)
        bytes += key + "=" + Escaped(value) + "\n";
    return bytes;
}

void FeatureSettings::Load() const
{
    if (loaded_)
        return;
    // Set before reading, so the file is tried once even when it is missing, and later changes to
    // it on disk are not picked up.
    loaded_ = true;
    values_ = ReadValues(ReadSmallFile(path_));
}

// The pointer leads into values_, and a later Set may change or move what it points to. The
// getters therefore use it at once and keep none.
const std::string* FeatureSettings::Find(std::string_view key) const
{
    Load();
    for (const auto& [name, value] : values_)
        if (name == key)
            return &value;
    return nullptr;
}

int FeatureSettings::IntOr(std::string_view key, int fallback, int min, int max) const
{
    const std::string* text = Find(key);
    int value = 0;
    if (text == nullptr)
        return fallback;
    // The whole text must be the number: "12px", "+5", an empty text and a number too large for an
    // int all give the fallback. Both limits are inclusive; the fallback itself is not checked
    // against them.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    return error == std::errc() && end == text->data() + text->size() && value >= min && value <= max ? value
                                                                                                     : fallback;
}

double FeatureSettings::DoubleOr(std::string_view key, double fallback, double min, double max) const
{
    const std::string* text = Find(key);
    double value = 0;
    if (text == nullptr)
        return fallback;
    // from_chars ignores the locale, so the decimal sign is a point whatever the user's language.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Also no NaN: it lies in no range.
    return error == std::errc() && end == text->data() + text->size() && value >= min && value <= max ? value
                                                                                                     : fallback;
}

bool FeatureSettings::BoolOr(std::string_view key, bool fallback) const
{
    const std::string* text = Find(key);
    // Compared exactly: "True" or "yes" gives the fallback.
    if (text != nullptr && (*text == "true" || *text == "1"))
        return true;
    if (text != nullptr && (*text == "false" || *text == "0"))
        return false;
    return fallback;
}

std::string FeatureSettings::TextOr(std::string_view key, std::string_view fallback) const
{
    const std::string* text = Find(key);
    return text ? *text : std::string(fallback);
}

int FeatureSettings::ChoiceOr(std::string_view key, std::initializer_list<std::string_view> choices,
                              int fallback) const
{
    const std::string* text = Find(key);
    if (text == nullptr)
        return fallback;
    const auto found = std::find(choices.begin(), choices.end(), *text);
    return found == choices.end() ? fallback : static_cast<int>(found - choices.begin());
}

void FeatureSettings::Set(std::string_view key, std::string value)
{
    // Must come first: a later Load would replace values_ and lose this change, and a Save without
    // it would drop the file's other keys.
    Load();
    const auto same = std::find_if(values_.begin(), values_.end(), [&](const auto& entry) { return entry.first == key; });
    // An equal value is no change, so it neither asks for a save nor runs the callback.
    if (same != values_.end() && same->second == value)
        return;
    if (same != values_.end())
        same->second = std::move(value);
    else
        values_.emplace_back(std::string(key), std::move(value));
    // Set before the callback, so that a callback which calls Save finds something to write.
    unsaved_ = true;
    if (changed_)
        changed_();
}

void FeatureSettings::SetInt(std::string_view key, int value)
{
    Set(key, std::to_string(value));
}

void FeatureSettings::SetDouble(std::string_view key, double value)
{
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // 0.1 as "0.1". That takes at most 24 characters, so the buffer suffices.
    const auto result = std::to_chars(text, text + sizeof text, value);
    Set(key, std::string(text, result.ptr));
}

void FeatureSettings::SetBool(std::string_view key, bool value)
{
    Set(key, value ? "true" : "false");
}

void FeatureSettings::SetText(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

std::optional<std::string> FeatureSettings::Save()
{
    if (!unsaved_)
        return std::nullopt;
    // The folder is made the first time; where that fails, the write says why.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    try {
        ReplaceFile(path_, FileBytes(values_), WriteErrors::Create);
    } catch (const DesignerError& error) {
        return error.Message();
    } catch (const std::bad_alloc&) {
        return std::string("Zu wenig Arbeitsspeicher");
    }
    // Reached only after a successful write. The returns above leave the flag set, so the next
    // Save tries again.
    unsaved_ = false;
    return std::nullopt;
}

}  // namespace zr7
