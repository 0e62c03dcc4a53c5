#include "audio/MidiMessages.h"

namespace zr7 {

namespace {

constexpr unsigned char kNoteOff = 0x80;
constexpr unsigned char kNoteOn = 0x90;
constexpr unsigned char kControlChange = 0xB0;

}  // namespace

// setBfree's --help and manual page print its quantization as
//   0:8 (loudest), 1-15:7, 16-31:6,  32-47:5, 48-63:4, 64-79:3, 80-92:2,
//   96-110:1, 111-127:0(off)
// but the setBfree 0.8.11 of Debian 12 rounds (127 - value) * 8 / 127 to
// the nearest position, which is what a controller set up for it meets:
// 0-7:8, 8-23:7, 24-39:6, 40-55:5, 56-71:4, 72-87:3, 88-103:2, 104-119:1,
// 120-127:0. The quotient never lies halfway between two positions, so
// rounding its numerator up by half the denominator is exact.
int DrawbarPositionOfController(int value)
{
    const int reversed = 127 - (value < 0 ? 0 : value > 127 ? 127 : value);
    return (reversed * 16 + 127) / 254;
}

MidiCommand ReadMidiMessage(const unsigned char* bytes, size_t size, int channel)
{
    using Kind = MidiCommand::Kind;
    if (size != 3 || bytes[0] < 0x80 || bytes[1] >= 0x80 || bytes[2] >= 0x80)
        return {};
    const unsigned char status = bytes[0] & 0xF0;
    if (status != kNoteOff && status != kNoteOn && status != kControlChange)
        return {};
    if (channel != 0 && (bytes[0] & 0x0F) + 1 != channel)
        return {};
    const int data = bytes[1];
    const int value = bytes[2];
    if (status == kControlChange) {
        if (data >= kFirstDrawbarController && data < kFirstDrawbarController + 9)
            return {Kind::Drawbar, static_cast<uint8_t>(data - kFirstDrawbarController),
                    static_cast<uint8_t>(DrawbarPositionOfController(value))};
        if (data == kVolumeController)
            return {Kind::Volume, 0, static_cast<uint8_t>(value)};
        if (data == kAllSoundOffController || data == kAllNotesOffController)
            return {Kind::AllOff};
        return {};
    }
    const bool down = status == kNoteOn && value > 0;
    if (data < kLowestKeyNote || data > kHighestKeyNote)
        return down ? MidiCommand{Kind::NoteOutside, static_cast<uint8_t>(data)} : MidiCommand{};
    return {down ? Kind::KeyDown : Kind::KeyUp, static_cast<uint8_t>(data - kLowestKeyNote)};
}

}  // namespace zr7
