#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/KeyNames.h"

namespace zr7 {

// The MIDI notes of the manual's keys: note 36 (C2) is key 0, note 96 (C7)
// key 60, as on setBfree's upper manual.
inline constexpr int kLowestKeyNote = 36;
inline constexpr int kHighestKeyNote = kLowestKeyNote + kKeyCount - 1;

// The controllers of setBfree's default mapping: 70 to 78 the upper
// manual's nine drawbars, 16' to 1'; 7 the volume; 120 (all sound off) and
// 123 (all notes off) release every key.
inline constexpr int kFirstDrawbarController = 70;
inline constexpr int kVolumeController = 7;
inline constexpr int kAllSoundOffController = 120;
inline constexpr int kAllNotesOffController = 123;

// What one MIDI message asks of the designer.
struct MidiCommand {
    enum class Kind : uint8_t {
        None,         // anything else, or a message that is not well formed
        KeyDown,      // Index: the key
        KeyUp,        // Index: the key
        NoteOutside,  // a note on outside C2 to C7; Index: the MIDI note
        Drawbar,      // Index: the drawbar 0 (16') to 8 (1'); Value: its position 0 to 8
        Volume,       // Value: 0 to 127
        AllOff,
    };
    Kind What = Kind::None;
    uint8_t Index = 0;
    uint8_t Value = 0;

    bool operator==(const MidiCommand&) const = default;
};

// The drawbar position of a controller value 0 to 127, quantized as setBfree
// quantizes it; the range is reversed like a fader that pulls the drawbar
// out as it goes down: 0 is 8 (all out), 127 is 0 (in).
int DrawbarPositionOfController(int value);

// Reads one complete message, as the MIDI library delivers it, for the
// channel given (1 to 16) or every channel (0). Velocity is ignored, as on
// the organ; a note on with velocity 0 is a note off. A message with a
// data byte where its status byte belongs (running status, which the MIDI
// system resolves before), with more or fewer bytes than its kind has, or
// with a data byte of 128 or more, is not well formed and asks nothing.
MidiCommand ReadMidiMessage(const unsigned char* bytes, size_t size, int channel);

}  // namespace zr7
