// The MIDI input's device side, built as the module that MidiInput loads
// when MIDI is first opened: JACK MIDI as a client of the designer's own,
// the ALSA sequencer through RtMidi.
#include "audio/MidiDevice.h"
#include "audio/midi/AlsaMidiDevice.h"
#include "audio/midi/JackMidiDevice.h"

extern "C" __attribute__((visibility("default"))) zr7::MidiDevice* zr7_create_midi_device(zr7::MidiSystem system,
                                                                                         zr7::MidiSink* sink,
                                                                                         std::string* problem)
{
    std::unique_ptr<zr7::MidiDevice> device = system == zr7::MidiSystem::Jack ? zr7::OpenJackMidi(*sink, *problem)
                                                                              : zr7::OpenAlsaMidi(*sink, *problem);
    return device.release();
}
