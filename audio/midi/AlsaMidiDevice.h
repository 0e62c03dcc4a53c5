#pragma once

#include <memory>
#include <string>

#include "audio/MidiDevice.h"

namespace zr7 {

// The MIDI input port on the ALSA sequencer, "zr7-tapering-designer:midi_in",
// through RtMidi, which takes sysex, clock and active sensing away and hands
// over complete messages. A second sequencer client of the designer's own,
// without a port others see, follows the system's announcements to tell
// when a source connected to the port goes away, and makes and takes away
// connections. Nothing, with the reason, when there is no sequencer.
std::unique_ptr<MidiDevice> OpenAlsaMidi(MidiSink& sink, std::string& problem);

}  // namespace zr7
