/*
 * Converts between key numbers and note names by counting twelve semitones to the octave from key
 * 0, the C of octave 2.
 */
#include "sound/KeyNames.h"

#include <array>
#include <cctype>

namespace zr7 {

namespace {

constexpr int kLowestOctave = 2;
constexpr std::array<const char*, 12> kNoteNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Semitones above C of the natural notes, A to G.
constexpr std::array<int, 7> kLetterSemitones = {9, 11, 0, 2, 4, 5, 7};

}  // namespace

std::string KeyName(int key)
{
    // Key 37 has remainder 1 and quotient 3, which gives "C#5". A negative key would index outside
    // the names.
    return std::string(kNoteNames[static_cast<size_t>(key % 12)]) + std::to_string(kLowestOctave + key / 12);
}

std::optional<int> KeyOfName(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int semitone = kLetterSemitones[static_cast<size_t>(letter - 'A')];
    size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    // The octave is one digit; the manual spans octaves 2 to 7.
    if (name.size() != at + 1 || !std::isdigit(static_cast<unsigned char>(name[at])))
        return std::nullopt;
    const int octave = name[at] - '0';
    const int key = (octave - kLowestOctave) * 12 + semitone;
    // Checked after the accidental is added, since that can cross an octave: "Cb3" is 12 - 1 = 11,
    // the same key as "B2", while "Cb2" comes to -1 and is refused.
    if (key < 0 || key >= kKeyCount)
        return std::nullopt;
    return key;
}

}  // namespace zr7
