#include "files/SetBfreeConfig.h"

#include <array>
#include <charconv>
#include <string_view>

#include "core/Utf8.h"

namespace zr7 {

namespace {

// Comment lines are filled with words up to this many bytes.
constexpr size_t kCommentWidth = 78;
// No comment line is longer than this many bytes, a tenth of the 2,047 that
// setBfree reads of a line: the rest of a longer line would be read as a
// line of its own, a statement. A word too long for it goes on in the next
// lines.
constexpr size_t kCommentLineBytes = 200;
// A longer name is cut.
constexpr size_t kHeaderNameBytes = 256;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A name as the header shows it: a byte that starts no UTF-8 character and
// a control character (a line feed in a file name, say) each become "?", and
// a name of more than kHeaderNameBytes bytes is cut where a character
// starts, with "..." after it.
std::string HeaderName(std::string_view name)
{
    std::string shown;
    for (size_t at = 0; at < name.size();) {
        char32_t c = 0;
        const size_t length = NextUtf8(name, at, c);
        const bool replaced = length == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (shown.size() + (replaced ? 1 : length) > kHeaderNameBytes)
            return shown + "...";
        if (replaced)
            shown += '?';
        else
            shown.append(name.substr(at, length));
        at += length == 0 ? 1 : length;
    }
    return shown;
}

// Text as comment lines: "# " and words up to kCommentWidth bytes, a word
// longer than a line cut where a character starts.
void AddComment(std::string& text, std::string_view sentence)
{
    std::string line = "#";
    const auto endLine = [&] {
        text += line + "\n";
        line = "#";
    };
    size_t start = 0;
    while (start < sentence.size()) {
        size_t end = sentence.find(' ', start);
        if (end == std::string_view::npos)
            end = sentence.size();
        std::string_view word = sentence.substr(start, end - start);
        if (line.size() > 1 && line.size() + 1 + word.size() > kCommentWidth)
            endLine();
        while (line.size() + 1 + word.size() > kCommentLineBytes) {
            const size_t room = kCommentLineBytes - line.size() - 1;
            size_t cut = room;
            while (cut > 0 && IsContinuationByte(word[cut]))
                --cut;
            if (cut == 0)
                cut = room;
            line += " " + std::string(word.substr(0, cut));
            endLine();
            word.remove_prefix(cut);
        }
        if (!word.empty())
            line += " " + std::string(word);
        start = end + 1;
    }
    text += line + "\n";
}

std::string GainText(double gain)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, gain, std::chars_format::fixed, 6);
    return std::string(digits, result.ptr);
}

std::string EntryLine(const SetBfreeEntry& entry)
{
    return "osc.taper.k" + std::to_string(entry.Key) + ".b" + std::to_string(entry.Bus) + ".t" +
           std::to_string(entry.Wheel) + "=" + GainText(entry.Gain);
}

// The keyboard of a setBfree key: 0 the upper manual, 1 the lower, 2 the pedal.
int KeyboardOf(int key)
{
    if (key >= kSetBfreePedalFirstKey)
        return 2;
    return key >= kSetBfreeLowerFirstKey ? 1 : 0;
}

constexpr std::array<const char*, 3> kKeyboardNames = {"Upper manual", "Lower manual", "Pedal"};

// "1 entry", "2 entries".
std::string EntryCount(int count)
{
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

void AddHeader(std::string& text, const SetBfreeSource& source, const SetBfreeConfig& config)
{
    const std::string fileName = source.FileName.empty() ? "FILE" : HeaderName(source.FileName);
    AddComment(text, "setBfree configuration: the taper levels of the set " + HeaderName(source.SetName) +
                         " as setBfree's tapering model, written by " + HeaderName(source.Program) + ".");
    AddComment(text, "Folder: " + HeaderName(source.Folder));
    std::string files;
    for (const std::string& name : source.FileNames)
        files += (files.empty() ? "" : ", ") + HeaderName(name);
    AddComment(text, "Files: " + files);
    AddComment(text, "");
    AddComment(text, "Use: setBfree -c " + fileName + ", or the line config.read=" + fileName +
                         " in another .cfg file.");
    AddComment(text, "");
    AddComment(text, "Mapping: drawbar d (0 is 16', 8 is 1') at key k (0 to 60) is setBfree's key k on bus d "
                     "on the upper manual, and key 64 + k on bus 9 + d on the lower manual; the pedal drawbar at "
                     "key k (0 to 31) is key 128 + k on bus 18. The wheel is the wire's TG (1 to 91), the gain "
                     "its taper level / 255. A wire without a TG has no line. setBfree plays a key named here "
                     "only through the lines given for it: its own wiring of that key is not used.");
    if (config.KeyOrBusRefused > 0) {
        AddComment(text, "");
        AddComment(text, "setBfree 0.8.11 refuses key 0 and bus 0 (\"Key number must be 0--159\", \"Bus number "
                         "must be 0--26\"), so their entries stay comments: key 0 keeps setBfree's own taper, "
                         "while the upper 16' drawbar, which is bus 0, stays silent on keys 1 to 60.");
    }
    if (config.WheelRefused > 0) {
        AddComment(text, "");
        AddComment(text, "setBfree has tone wheels 1 to 91 only (\"Terminal numbers must be 1--91\"), so the "
                         "entries of higher TGs stay comments.");
    }
    if (config.NegativeSilenced > 0) {
        AddComment(text, "");
        AddComment(text, "setBfree takes a negative gain as the wire's phase inverted, so the entries of a negative "
                         "taper level have the gain 0, a silent wire.");
    }
}

}  // namespace

SetBfreeConfig MakeSetBfreeConfig(const std::vector<SetBfreeEntry>& entries, const SetBfreeSource& source)
{
    SetBfreeConfig config;
    for (const SetBfreeEntry& entry : entries) {
        if (entry.Refusal == SetBfreeRefusal::None) {
            ++config.Lines;
            config.NegativeSilenced += entry.NegativeLevel ? 1 : 0;
        }
        else if (entry.Refusal == SetBfreeRefusal::NoSuchWheel)
            ++config.WheelRefused;
        else
            ++config.KeyOrBusRefused;
    }
    AddHeader(config.Text, source, config);
    int keyboard = -1;
    for (const SetBfreeEntry& entry : entries) {
        if (KeyboardOf(entry.Key) != keyboard) {
            keyboard = KeyboardOf(entry.Key);
            config.Text += std::string("\n# ") + kKeyboardNames[static_cast<size_t>(keyboard)] + "\n";
        }
        config.Text += (entry.Refusal == SetBfreeRefusal::None ? "" : "# ") + EntryLine(entry) + "\n";
    }
    return config;
}

std::string SetBfreeRefusalNote(const SetBfreeConfig& config)
{
    std::string note;
    if (config.KeyOrBusRefused > 0)
        note = EntryCount(config.KeyOrBusRefused) +
               " left as comments, since setBfree refuses key 0 and bus 0: key 0 keeps setBfree's own "
               "taper, and the upper 16' is silent on keys 1 to 60";
    if (config.WheelRefused > 0)
        note += (note.empty() ? "" : "; ") + EntryCount(config.WheelRefused) +
                " left as comments, since setBfree has no tone wheel above 91";
    if (config.NegativeSilenced > 0)
        note += (note.empty() ? "" : "; ") + EntryCount(config.NegativeSilenced) +
                " of a negative taper level written with the gain 0, a silent wire, since setBfree plays a "
                "negative gain with the phase inverted";
    return note;
}

}  // namespace zr7
