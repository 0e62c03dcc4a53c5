/*
 * Turns the text of the sound options into checked values; a text that does not fit ends in a
 * UsageError. The readers share no state and can be called in any order. Whole numbers are
 * screened for digits and length before std::stoi sees them, so it meets no sign, trailing text or
 * overflow. Options with fixed words go through ChoiceOf, while the output format is settled from
 * two sources, the option and the file name.
 */
#include "cli/SoundArguments.h"

#include <cmath>
#include <optional>

#include "calc/NumberText.h"
#include "cli/TaperArguments.h"
#include "core/DesignerError.h"
#include "files/StreamWriter.h"
#include "sound/KeyNames.h"
#include "sound/KeyRun.h"

namespace zr7 {

namespace {

constexpr double kShortestNote = 0.01;
constexpr double kLongestNote = 10;

// A key as a number 0 to 60 or a name C2 to C7.
std::optional<int> KeyOf(const std::string& text)
{
    // At most two digits count as a number: "07" is key 7, while "007" and "61" are no keys. A
    // text with any other character is looked up as a name.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (text.size() > 2)
            return std::nullopt;
        const int key = std::stoi(text);
        return key < kKeyCount ? std::optional<int>(key) : std::nullopt;
    }
    return KeyOfName(text);
}

// Empty parts are kept, so a stray separator is not lost: "0,,4" gives three parts, and an empty
// text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

Registration DrawbarsOf(const std::string& text)
{
    const auto registration = RegistrationFromText(text);
    if (!registration)
        throw UsageError("bad registration " + text + ": give nine drawbar positions 0 to 8, such as 888000000");
    return *registration;
}

// "all", "FROM-TO" (downwards when FROM is the higher) or "N[,N...]".
std::vector<int> KeysOf(const std::string& text)
{
    const UsageError bad("bad keys " + text + ": give all, FROM-TO or N[,N...], with keys 0 to 60 or C2 to C7");
    if (text == "all")
        return AllKeys();
    std::vector<int> keys;
    // A dash makes the whole text a range, so ranges cannot stand inside a list. Without a dash
    // there is one part, and the list below is read.
    const std::vector<std::string> range = Split(text, '-');
    if (range.size() == 2) {
        const auto from = KeyOf(range[0]);
        const auto to = KeyOf(range[1]);
        if (!from || !to)
            throw bad;
        // The loop ends one step past the last key, which works both ways: 4-2 steps by -1, stops
        // at 1 and gives 4, 3, 2. Equal ends give one key.
        const int step = *from <= *to ? 1 : -1;
        for (int key = *from; key != *to + step; key += step)
            keys.push_back(key);
        return keys;
    }
    if (range.size() > 2)
        throw bad;
    for (const std::string& name : Split(text, ',')) {
        const auto key = KeyOf(name);
        if (!key)
            throw bad;
        keys.push_back(*key);
    }
    // Repeated keys are kept in their order and count towards the limit.
    if (keys.size() > static_cast<size_t>(kKeyCount))
        throw UsageError("bad keys " + text + ": a list of at most " + std::to_string(kKeyCount) + " keys");
    return keys;
}

double NoteSecondsOf(const std::string& text)
{
    double seconds = 0;
    try {
        seconds = static_cast<double>(TextToReal(TrimText(text)));
    } catch (const DesignerError&) {
        seconds = NAN;
    }
    // Written as "not within the range" because NAN fails every comparison: a text that is no
    // number is refused here too, where a test for too short or too long would let it pass.
    if (!(seconds >= kShortestNote && seconds <= kLongestNote))
        throw UsageError("bad note length " + text + ": give seconds from 0" + DecimalSeparator() + "01 to 10");
    return seconds;
}

DrawbarLaw DrawbarLawOf(const std::string& text)
{
    return ChoiceOf<DrawbarLaw>("--drawbar-law", text, {{"organ", DrawbarLaw::Organ}, {"linear", DrawbarLaw::Linear}});
}

Tuning TuningOf(const std::string& text)
{
    return ChoiceOf<Tuning>("--tuning", text, {{"gear", Tuning::Gear}, {"equal", Tuning::Equal}});
}

Weighting WeightingOf(const std::string& text)
{
    return ChoiceOf<Weighting>("--weighting", text, {{"a", Weighting::A}, {"none", Weighting::None}});
}

int SampleRateOf(const std::string& text)
{
    constexpr size_t kLongestRate = 6;
    // Six digits are at most 999999, which fits an int. Everything else becomes 0, which is below
    // the lowest rate and is refused with the same message.
    const bool digits = !text.empty() && text.size() <= kLongestRate &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const int rate = digits ? std::stoi(text) : 0;
    if (!IsSampleRate(rate))
        throw UsageError("bad sample rate " + text + ": give " + std::to_string(kMinSampleRate) + " to " +
                         std::to_string(kMaxSampleRate) + " Hz");
    return rate;
}

SoundFileFormat SoundFormatOf(const std::string& value)
{
    return ChoiceOf<SoundFileFormat>("--format", value, {{"wav", SoundFileFormat::Wav}, {"flac", SoundFileFormat::Flac}});
}

SoundFileFormat SoundFormatForOutput(const std::string& fileName, const std::optional<SoundFileFormat>& given)
{
    // The given format wins even over an extension that says otherwise. The stream test further
    // down only chooses the message, as both remaining paths raise.
    if (given)
        return *given;
    if (const auto byName = SoundFileFormatOfName(fileName))
        return *byName;
    if (IsStreamTarget(fileName))
        throw UsageError("render -o " + fileName + " needs --format wav or flac");
    throw UsageError("bad output file " + fileName + ": its name must end in .wav or .flac");
}

}  // namespace zr7
