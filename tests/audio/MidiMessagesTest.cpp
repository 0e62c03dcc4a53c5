/*
 * Checks how raw MIDI bytes become designer commands, using two tables of cases that share no
 * state. The first passes each message, its length and a channel filter to ReadMidiMessage and
 * compares the whole MidiCommand that comes back. The second gives DrawbarPositionOfController the
 * values at both ends of every position's range. A failing row doesn't stop the rows after it, and
 * PrintTo from MidiPrinting.h spells out the commands that differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/MidiMessages.h"
#include "audio/MidiPrinting.h"

namespace zr7::testing {
namespace {

using Kind = MidiCommand::Kind;

struct MessageCase {
    const char* Name;
    // A vector, so that the length passed on is the message's real one: cut short, empty or two
    // messages run together.
    std::vector<unsigned char> Bytes;
    // Counted from 1 to 16, while the status byte's low four bits count from 0: 0x94 is channel 5.
    int Channel;  // 0 every channel
    // Fields left out of a row keep their defaults; {} is the command that asks nothing.
    MidiCommand Expected;
};

// The few messages the designer reads, on every channel or one, and what
// is not well formed or not for it, which asks nothing.
TEST(MidiMessages, ReadsNotesControllersAndNothingElse)
{
    // Keys count from note 36, so note 60 gives 60 - 36 = 24 and 96 gives the last key, 60.
    // NoteOutside carries the note number itself, and only a note on reports it. Drawbars count
    // from controller 70, and their positions run against the value: 0 pulls to 8, 127 pushes to
    // 0.
    const MessageCase cases[] = {
        {"note on C2 is key 0", {0x90, 36, 100}, 0, {Kind::KeyDown, 0}},
        {"note on C4 is key 24", {0x90, 60, 100}, 0, {Kind::KeyDown, 24}},
        {"note on C7 is key 60", {0x90, 96, 100}, 0, {Kind::KeyDown, 60}},
        {"velocity 1 sounds as loud", {0x90, 60, 1}, 0, {Kind::KeyDown, 24}},
        {"note on velocity 0 is a note off", {0x90, 60, 0}, 0, {Kind::KeyUp, 24}},
        {"note off", {0x80, 60, 64}, 0, {Kind::KeyUp, 24}},
        {"note off velocity 0", {0x80, 96, 0}, 0, {Kind::KeyUp, 60}},
        {"note on below C2", {0x90, 35, 100}, 0, {Kind::NoteOutside, 35}},
        {"note on above C7", {0x90, 97, 100}, 0, {Kind::NoteOutside, 97}},
        {"note off outside", {0x80, 35, 0}, 0, {}},
        {"note on velocity 0 outside", {0x90, 0, 0}, 0, {}},
        {"channel 5 on every channel", {0x94, 60, 100}, 0, {Kind::KeyDown, 24}},
        {"channel 5 on channel 5", {0x94, 60, 100}, 5, {Kind::KeyDown, 24}},
        {"channel 5 on channel 4", {0x94, 60, 100}, 4, {}},
        {"channel 16 on channel 16", {0x8F, 60, 0}, 16, {Kind::KeyUp, 24}},
        {"controller of channel 2 on channel 1", {0xB1, 72, 0}, 1, {}},
        {"CC 70 is the 16' drawbar", {0xB0, 70, 0}, 0, {Kind::Drawbar, 0, 8}},
        {"CC 72 is the 8' drawbar", {0xB0, 72, 127}, 0, {Kind::Drawbar, 2, 0}},
        {"CC 78 is the 1' drawbar", {0xB0, 78, 64}, 0, {Kind::Drawbar, 8, 4}},
        {"CC 69 is none", {0xB0, 69, 0}, 0, {}},
        {"CC 79 is none", {0xB0, 79, 0}, 0, {}},
        {"CC 7 is the volume", {0xB0, 7, 100}, 0, {Kind::Volume, 0, 100}},
        {"CC 120 all sound off", {0xB0, 120, 0}, 0, {Kind::AllOff}},
        {"CC 123 all notes off", {0xB0, 123, 0}, 0, {Kind::AllOff}},
        {"CC 121 reset controllers", {0xB0, 121, 0}, 0, {}},
        {"CC 64 sustain", {0xB0, 64, 127}, 0, {}},
        {"program change", {0xC0, 5}, 0, {}},
        {"pitch bend", {0xE0, 0, 64}, 0, {}},
        {"poly aftertouch", {0xA0, 60, 100}, 0, {}},
        {"sysex", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 0, {}},
        {"sysex without its end", {0xF0, 0x7E, 0x7F}, 0, {}},
        {"clock", {0xF8}, 0, {}},
        {"active sensing", {0xFE}, 0, {}},
        {"running status: data bytes alone", {60, 100}, 0, {}},
        {"stray data bytes", {60, 100, 64}, 0, {}},
        {"note on cut short", {0x90, 60}, 0, {}},
        {"note on and note off in one message", {0x90, 60, 100, 0x80, 60, 0}, 0, {}},
        {"data byte of 128 or more", {0x90, 0xBC, 100}, 0, {}},
        {"controller value of 128 or more", {0xB0, 72, 0xC8}, 0, {}},
        {"nothing", {}, 0, {}},
    };
    for (const MessageCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // For the empty message data() may be null, so the length has to be looked at before any
        // byte.
        EXPECT_EQ(ReadMidiMessage(test.Bytes.data(), test.Bytes.size(), test.Channel), test.Expected);
    }
}

// setBfree's quantization of a drawbar controller, as the setBfree of
// Debian 12 does it (the table it prints puts every boundary 8 values
// lower): the values on either side of every boundary.
TEST(MidiMessages, QuantizesDrawbarControllersAsSetBfree)
{
    // Pairs of controller value and position. The two end positions span 8 values, the others 16,
    // which fits 8 - (value + 8) / 16 in whole numbers: 23 gives 8 - 1 = 7, 24 gives 8 - 2 = 6.
    const int boundaries[][2] = {{0, 8},   {7, 8},   {8, 7},    {23, 7},   {24, 6},  {39, 6},
                                 {40, 5},  {55, 5},  {56, 4},   {71, 4},   {72, 3},  {87, 3},
                                 {88, 2},  {103, 2}, {104, 1},  {119, 1},  {120, 0}, {127, 0}};
    for (const auto& [value, position] : boundaries) {
        SCOPED_TRACE("controller value " + std::to_string(value));
        EXPECT_EQ(DrawbarPositionOfController(value), position);
    }
}

}  // namespace
}  // namespace zr7::testing
