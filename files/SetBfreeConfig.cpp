/*
 * Builds the text of a setBfree configuration from a list of taper entries, and a short note on
 * what that configuration leaves out or changes. MakeSetBfreeConfig goes over the entries twice:
 * the first pass counts them by kind, the second writes a line for each. The header and the route
 * statements come between the passes and choose their sentences by those counts, so the counting
 * must be finished before AddHeader runs. SetBfreeNote later reads the same counts from the
 * finished config, which keeps note and header in agreement. Names from the source pass through
 * HeaderName and then AddComment, so that a line feed in one cannot start a statement.
 */
#include "files/SetBfreeConfig.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "calc/NumberText.h"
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
    // The mask keeps the top two bits, which are 10 in every byte of a UTF-8 character after its
    // first. In the two bytes C3 A4, C3 gives C0 and is a start, A4 gives 80 and is a
    // continuation.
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
        // The second range is DEL and the control characters up to U+009F, which UTF-8 writes in
        // two bytes; such a pair becomes a single "?".
        const bool replaced = length == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F);
        // Tested before anything is appended, so the name itself stays within the limit and the
        // dots come on top: 259 bytes at most. With 255 bytes shown, a two-byte character would
        // make 257 and ends the name, while a "?" would still fit.
        if (shown.size() + (replaced ? 1 : length) > kHeaderNameBytes)
            return shown + "...";
        if (replaced)
            shown += '?';
        else
            shown.append(name.substr(at, length));
        // A byte that starts no character has length 0; stepping over it by one keeps the loop
        // moving.
        at += length == 0 ? 1 : length;
    }
    return shown;
}

// Text as comment lines: "# " and words up to kCommentWidth bytes, a word
// longer than a line cut where a character starts.
void AddComment(std::string& text, std::string_view sentence)
{
    // The line starts without a space because each word brings its own. An empty sentence
    // therefore gives a bare "#", which AddParagraph uses as a separator.
    std::string line = "#";
    const auto endLine = [&] {
        text += line + "\n";
        line = "#";
    };
    size_t start = 0;
    while (start < sentence.size()) {
        // Two spaces in a row give an empty word, which adds nothing, so a run of spaces inside a
        // name is shown as one.
        size_t end = sentence.find(' ', start);
        if (end == std::string_view::npos)
            end = sentence.size();
        std::string_view word = sentence.substr(start, end - start);
        // The first test keeps a long word from leaving a bare "#" line before it. A word of 77 to
        // 198 bytes thus stands whole on a line of its own, wider than kCommentWidth but within
        // kCommentLineBytes.
        if (line.size() > 1 && line.size() + 1 + word.size() > kCommentWidth)
            endLine();
        // A word this long has already been moved to a fresh line, so line is "#" here and room is
        // 200 - 1 - 1 = 198. A word of 300 ASCII bytes is cut into 198 and 102.
        while (line.size() + 1 + word.size() > kCommentLineBytes) {
            const size_t room = kCommentLineBytes - line.size() - 1;
            size_t cut = room;
            // The loop condition makes the word longer than room, so word[cut] exists. Stepping
            // back ends at a byte that starts a character, which then opens the next line.
            while (cut > 0 && IsContinuationByte(word[cut]))
                --cut;
            // Only a stretch made up of continuation bytes gets here. Cutting at the full room
            // then takes some bytes in each round; a cut of 0 would repeat for ever.
            if (cut == 0)
                cut = room;
            line += " " + std::string(word.substr(0, cut));
            endLine();
            word.remove_prefix(cut);
        }
        if (!word.empty())
            line += " " + std::string(word);
        // Steps over the space. After the last word this is one past the size, which ends the
        // outer loop.
        start = end + 1;
    }
    text += line + "\n";
}

// The statement for one wire, without a line feed so that the caller can put "# " before it. Key
// 65, bus 9, wheel 13 and gain 0.5 give "osc.taper.k65.b9.t13=0.500000".
std::string EntryLine(const SetBfreeEntry& entry)
{
    return "osc.taper.k" + std::to_string(entry.Key) + ".b" + std::to_string(entry.Bus) + ".t" +
           std::to_string(entry.Wheel) + "=" + FixedText(entry.Gain, 6);
}

// The keyboard of a setBfree key: 0 the upper manual, 1 the lower, 2 the pedal.
int KeyboardOf(int key)
{
    // The higher bound is tested first, since a pedal key also lies above the lower manual's first
    // key.
    if (key >= kSetBfreePedalFirstKey)
        return 2;
    return key >= kSetBfreeLowerFirstKey ? 1 : 0;
}

// Indexed by the result of KeyboardOf, so the order must follow its numbers.
constexpr std::array<const char*, 3> kKeyboardNames = {"Upper manual", "Lower manual", "Pedal"};

// "1 entry", "2 entries".
std::string EntryCount(int count)
{
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// The level's factor as the header names it: "3.016 (+9.59 dB)".
std::string FactorText(const SetBfreeLayout& layout)
{
    // The factor scales an amplitude, hence 20 and not 10: a factor of 2 is shown as +6.02 dB. The
    // logarithm needs a factor above 0.
    const double decibels = 20 * std::log10(layout.FullLevelGain());
    return FixedText(layout.FullLevelGain(), 3) + " (" + (decibels >= 0 ? "+" : "") + FixedText(decibels, 2) +
           " dB)";
}

std::string MappingText(const SetBfreeConfig& config)
{
    const SetBfreeLayout& layout = config.Layout;
    std::string mapping = "Mapping: drawbar d (0 is 16', 8 is 1') at key k (0 to 60) is setBfree's key k on bus d "
                          "on the upper manual";
    // Follows what the entries do, not what the layout asks for, so the text speaks of bus 19 only
    // when the entries use it. The same flag makes Upper16Text write the paragraph referred to
    // here.
    if (config.Upper16OnPedalBus)
        mapping += ", the 16' on bus 19 (see \"Upper 16'\" below)";
    mapping += ", and key 64 + k on bus 9 + d on the lower manual; ";
    mapping += layout.Pedal ? "the pedal drawbar at key k (0 to 31) is key 128 + k on bus 18. "
                            : "the pedal drawbar is not written. ";
    mapping += "The wheel is the wire's TG (1 to 91), the gain its taper level / 255";
    // At the plain taper level there is no factor to name, and LevelText writes no paragraph to
    // refer to.
    if (layout.Level != SetBfreeLevel::Taper)
        mapping += " times " + FixedText(layout.FullLevelGain(), 3) + " (see \"Level\" below)";
    return mapping + ". A wire without a TG has no line. setBfree plays a key named here only through the lines "
                     "given for it: its own wiring of that key is not used.";
}

// What the upper 16' route does in setBfree, and what it costs.
std::string Upper16Text(const SetBfreeConfig& config)
{
    const SetBfreeLayout& layout = config.Layout;
    // The branches are those of AddRouteStatements, in the same order, so the explanation matches
    // the statements written below it. With neither route the result is empty and AddParagraph
    // leaves it out.
    if (config.Upper16OnPedalBus) {
        std::string text =
            "Upper 16': setBfree takes no line for bus 0, the upper manual's 16', so its lines are on bus 19, the "
            "pedal's 5 1/3', which no manual key uses, and midi.controller.upper.70=pedal.drawbar513 gives bus "
            "19's drawbar the upper 16' drawbar's controller, CC 70 on channel 1. What that costs: bus 19's drawbar "
            "starts in, so the upper 16' is silent until CC 70 moves it, since no line of a .cfg file sets a "
            "drawbar; setBfree's programs, -U and its window move setBfree's own upper 16' drawbar instead, which "
            "CC 70 no longer moves and only key 0 still plays; this 16' skips setBfree's vibrato and chorus; and "
            "the pedal's 5 1/3' is used up: the pedal keys sound nothing on bus 19, and the pedal's own 5 1/3' "
            "controller (CC 71 on channel 3) and setBfree's pedal programs move the upper 16'.";
        // The own wiring lines are counted in the first pass; without them the sentence would
        // announce lines that the file does not hold.
        if (config.OwnWiringLines > 0)
            text += " So that the upper 16' drawbar does not sound the pedal's 5 1/3', setBfree's own wiring of its "
                    "32 pedal keys is written out below without bus 19: their other drawbars play as in setBfree.";
        return text;
    }
    // The first literal is made a std::string because two character pointers cannot be joined with
    // +.
    if (layout.Upper16 == SetBfreeUpper16::ChannelSwap)
        return std::string("Upper 16': setBfree takes no line for bus 0, the upper manual's 16', so "
                           "midi.upper.channel=2 and midi.lower.channel=1 swap the manuals' MIDI channels: channel 1 "
                           "plays the lower manual, ") +
               (layout.Manuals == SetBfreeManuals::Upper
                    ? "which this file leaves to setBfree's own taper"
                    : "which carries the whole taper, its 16' and key 0 included") +
               ", with its drawbars on CC 70 to 78 of channel 1. What that costs: channel 1 has no percussion, which "
               "setBfree takes from the upper manual only; setBfree's programs, -U and the upper drawbars of its "
               "window set the upper manual, now on channel 2; and channel 1 starts at setBfree's registration of "
               "the lower manual until CC 70 to 78 move its drawbars.";
    return "";
}

std::string PedalText(const SetBfreeConfig& config)
{
    // PedalLines leaves out the lines of setBfree's own wiring, so a file whose pedal lines are
    // all of that kind gets no such paragraph.
    if (config.PedalLines == 0)
        return "";
    return "Pedal: setBfree plays the 32 pedal keys through these lines alone, which are its pedal 16' (bus 18): "
           "setBfree's pedal 8' and its other pedal drawbars are silenced on them.";
}

std::string LevelText(const SetBfreeLayout& layout)
{
    // MappingText points to this paragraph for every level but Taper, so a further level needs its
    // own text here too.
    if (layout.Level == SetBfreeLevel::SetBfree)
        return "Level: the gains are the taper levels / 255 times " + FactorText(layout) +
               ", at which the sample tables' 1955 set plays as loud as setBfree's own taper: the mean of the "
               "lower manual's 61 keys' A-weighted levels at 888888888 is the same (measured in setBfree 0.8.11).";
    if (layout.Level == SetBfreeLevel::Decibels)
        return "Level: the gains are the taper levels / 255 times " + FactorText(layout) + ".";
    return "";
}

void AddParagraph(std::string& text, const std::string& paragraph)
{
    // Returns before the separator is written, so a text that does not apply leaves no stray "#"
    // line.
    if (paragraph.empty())
        return;
    AddComment(text, "");
    AddComment(text, paragraph);
}

void AddHeader(std::string& text, const SetBfreeSource& source, const SetBfreeConfig& config)
{
    const SetBfreeLayout& layout = config.Layout;
    // Without a file name the usage lines show the placeholder FILE instead of a gap.
    const std::string fileName = source.FileName.empty() ? "FILE" : HeaderName(source.FileName);
    AddComment(text, "setBfree configuration: the taper levels of the set " + HeaderName(source.SetName) +
                         " as setBfree's tapering model, written by " + HeaderName(source.Program) + ".");
    AddComment(text, "Folder: " + HeaderName(source.Folder));
    std::string files;
    for (const std::string& name : source.FileNames)
        files += (files.empty() ? "" : ", ") + HeaderName(name);
    AddComment(text, "Files: " + files);
    AddParagraph(text, "Use: setBfree -c " + fileName + ", or the line config.read=" + fileName +
                           " in another .cfg file.");
    AddParagraph(text, MappingText(config));
    // BusRefused is a part of KeyOrBusRefused, so it has to be tested first. With 1 entry refused
    // for key 0 and 60 for bus 0 the counts are 61 and 60, and the text that covers both is used;
    // the second branch is left for key 0 alone.
    if (config.BusRefused > 0)
        AddParagraph(text, "setBfree 0.8.11 refuses key 0 and bus 0 (\"Key number must be 0--159\", \"Bus number "
                           "must be 0--26\"), so their entries stay comments: key 0 keeps setBfree's own taper, "
                           "while the upper 16' drawbar, which is bus 0, stays silent on keys 1 to 60.");
    else if (config.KeyOrBusRefused > 0)
        AddParagraph(text, "setBfree 0.8.11 refuses key 0 (\"Key number must be 0--159\"), so its entries stay "
                           "comments: key 0 keeps setBfree's own taper.");
    if (config.WheelRefused > 0)
        AddParagraph(text, "setBfree has tone wheels 1 to 91 only (\"Terminal numbers must be 1--91\"), so the "
                           "entries of higher TGs stay comments.");
    if (config.NegativeSilenced > 0)
        AddParagraph(text, "setBfree takes a negative gain as the wire's phase inverted, so the entries of a negative "
                           "taper level have the gain 0, a silent wire.");
    AddParagraph(text, Upper16Text(config));
    AddParagraph(text, PedalText(config));
    AddParagraph(text, LevelText(layout));
}

// The statements of the upper 16' route, each block under its comment.
void AddRouteStatements(std::string& text, const SetBfreeConfig& config)
{
    const SetBfreeLayout& layout = config.Layout;
    // These lines carry no "#" and take effect in setBfree. The line feed in front sets the block
    // off from the header by an empty line.
    if (config.Upper16OnPedalBus)
        text += "\n# The upper 16' drawbar's controller, CC 70 on channel 1, moves bus 19\n"
                "midi.controller.upper.70=pedal.drawbar513\n";
    else if (layout.Upper16 == SetBfreeUpper16::ChannelSwap)
        text += "\n# Channel 1 plays the lower manual, channel 2 the upper\n"
                "midi.upper.channel=2\n"
                "midi.lower.channel=1\n";
}

}  // namespace

// Entries are written in the order given, without sorting, so the caller's order decides how they
// fall into blocks. The result holds the layout and the counts beside the text, which is all that
// SetBfreeNote needs.
SetBfreeConfig MakeSetBfreeConfig(const std::vector<SetBfreeEntry>& entries, const SetBfreeLayout& layout,
                                  const SetBfreeSource& source)
{
    SetBfreeConfig config;
    config.Layout = layout;
    // Must be set before the header and the route statements, which both choose their text by it.
    config.Upper16OnPedalBus = IsUpper16OnPedalBus(entries);
    for (const SetBfreeEntry& entry : entries) {
        // Each entry adds to exactly one of Lines, WheelRefused and KeyOrBusRefused. The other
        // counts are subsets: NegativeSilenced, OwnWiringLines and PedalLines of Lines, BusRefused
        // of KeyOrBusRefused.
        if (entry.Refusal == SetBfreeRefusal::None) {
            ++config.Lines;
            config.NegativeSilenced += entry.NegativeLevel ? 1 : 0;
            config.OwnWiringLines += entry.OwnWiring ? 1 : 0;
            // The conditional operator binds weakest, so the whole && expression decides between 1
            // and 0.
            config.PedalLines += KeyboardOf(entry.Key) == 2 && !entry.OwnWiring ? 1 : 0;
        } else if (entry.Refusal == SetBfreeRefusal::NoSuchWheel) {
            ++config.WheelRefused;
        } else {
            ++config.KeyOrBusRefused;
            config.BusRefused += entry.Refusal == SetBfreeRefusal::BusZero ? 1 : 0;
        }
    }
    AddHeader(config.Text, source, config);
    AddRouteStatements(config.Text, config);
    // Matches no keyboard, so the first entry always gets a heading.
    int keyboard = -1;
    for (const SetBfreeEntry& entry : entries) {
        // A heading is written at each change of keyboard, so entries that are not grouped by
        // keyboard would repeat headings. The addition about bus 19 comes from the block's first
        // entry and describes the block only if its other entries are of the same kind.
        if (KeyboardOf(entry.Key) != keyboard) {
            keyboard = KeyboardOf(entry.Key);
            config.Text += std::string("\n# ") + kKeyboardNames[static_cast<size_t>(keyboard)] +
                           (entry.OwnWiring ? ": setBfree's own wiring, without bus 19" : "") + "\n";
        }
        // A refused entry stays in the file behind "# ", so the reader sees what was left out
        // while setBfree skips the line.
        config.Text += (entry.Refusal == SetBfreeRefusal::None ? "" : "# ") + EntryLine(entry) + "\n";
    }
    return config;
}

// Gives the header's main points in brief, as one line of clauses. The conditions are the same as
// in AddHeader and the texts it calls, so a change to one of them belongs in both places.
std::string SetBfreeNote(const SetBfreeConfig& config)
{
    const SetBfreeLayout& layout = config.Layout;
    std::vector<std::string> parts;
    // The number shown is KeyOrBusRefused, which takes in the entries refused for either reason,
    // as the clause names both.
    if (config.BusRefused > 0)
        parts.push_back(EntryCount(config.KeyOrBusRefused) +
                        " left as comments, since setBfree refuses key 0 and bus 0: key 0 keeps setBfree's own "
                        "taper, and the upper 16' is silent on keys 1 to 60");
    else if (config.KeyOrBusRefused > 0)
        parts.push_back(EntryCount(config.KeyOrBusRefused) +
                        " left as comments, since setBfree refuses key 0: key 0 keeps setBfree's own taper");
    if (config.WheelRefused > 0)
        parts.push_back(EntryCount(config.WheelRefused) + " left as comments, since setBfree has no tone wheel above 91");
    if (config.NegativeSilenced > 0)
        parts.push_back(EntryCount(config.NegativeSilenced) +
                        " of a negative taper level written with the gain 0, a silent wire, since setBfree plays a "
                        "negative gain with the phase inverted");
    if (config.Upper16OnPedalBus)
        parts.push_back("the upper 16' plays on setBfree's bus 19, moved by CC 70 on channel 1 alone: it starts in, "
                        "follows neither setBfree's programs, -U nor its window, skips vibrato and chorus, and takes "
                        "the pedal's 5 1/3'");
    else if (layout.Upper16 == SetBfreeUpper16::ChannelSwap)
        parts.push_back(std::string("channel 1 plays the lower manual, with ") +
                        (layout.Manuals == SetBfreeManuals::Upper ? "setBfree's own taper" : "the whole taper") +
                        ", and channel 2 the upper: channel 1 has no percussion, and setBfree's programs and -U set "
                        "the upper manual");
    // As in PedalText, lines that repeat setBfree's own wiring do not count here, because they
    // silence none of the drawbars named.
    if (config.PedalLines > 0)
        parts.push_back("setBfree plays the pedal keys through the pedal drawbar's lines alone: its pedal 8' is "
                        "silenced");
    // The separator goes before each clause but the first: two clauses give "a; b", and none gives
    // an empty note.
    std::string note;
    for (const std::string& part : parts)
        note += (note.empty() ? "" : "; ") + part;
    return note;
}

}  // namespace zr7
