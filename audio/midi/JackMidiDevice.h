#pragma once

#include <memory>
#include <string>

#include "audio/MidiDevice.h"

namespace zr7 {

// The MIDI input port as a JACK client of its own, "zr7-tapering-designer-midi"
// with the port "midi_in". Each JACK MIDI event is one complete message and
// goes to the sink as it is, in JACK's process cycle. The client's
// port-connect callback tells when a source goes away. Nothing, with the
// reason, when no server takes the client.
std::unique_ptr<MidiDevice> OpenJackMidi(MidiSink& sink, std::string& problem);

}  // namespace zr7
