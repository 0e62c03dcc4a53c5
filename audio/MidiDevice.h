#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zr7 {

// The MIDI systems an input port can be opened on.
enum class MidiSystem { AlsaSequencer, Jack };

// The input port's name; its client is named like the audio output's
// client on the ALSA sequencer ("zr7-tapering-designer:midi_in"). On JACK,
// where the audio output's client holds that name, the MIDI input is a
// client of its own: "zr7-tapering-designer-midi:midi_in".
inline constexpr const char* kMidiPortName = "midi_in";
inline constexpr const char* kJackMidiClientName = "zr7-tapering-designer-midi";

// Where the MIDI device delivers. Its vtable lives in the program, so that
// the module calls into it without linking it.
class MidiSink {
public:
    virtual ~MidiSink() = default;
    // One complete message, on the MIDI system's thread (JACK's real-time
    // one): it must not wait, allocate or lock.
    virtual void Receive(const unsigned char* bytes, size_t size) = 0;
    // A source connected to the port went away (its client ended, or it
    // was disconnected; asked: by Disconnect), on a thread of the MIDI
    // system's that is not the real-time one. Notes from it will never be
    // released by it.
    virtual void SourceLost(const std::string& source, bool asked) = 0;
    // A source was connected to the port, by anyone; on the same thread.
    virtual void SourceConnected(const std::string& source) = 0;
    // A port came or went anywhere in the MIDI system, so that the sources
    // may be others now (a keyboard switched on); on the same thread.
    virtual void SourcesChanged() = 0;
    // The MIDI system itself went away (the JACK server shut down).
    virtual void SystemLost(const std::string& reason) = 0;
    // The MIDI library's own messages, which it would print on the terminal.
    virtual void Message(const std::string& message) = 0;
};

// One open input port. It lives in a module of its own, loaded when MIDI is
// first opened, so that a start-up pays nothing for the MIDI libraries.
// Everything here runs on one thread at a time, none of it real-time.
class MidiDevice {
public:
    virtual ~MidiDevice() = default;  // closes the port

    // The port's full name, as other programs connect to it.
    virtual std::string PortName() const = 0;
    // The system's MIDI output ports that can be connected to ours, and
    // those connected to it now, by the names the system gives them.
    virtual std::vector<std::string> Sources() = 0;
    virtual std::vector<std::string> Connected() = 0;
    virtual bool Connect(const std::string& source, std::string& problem) = 0;
    virtual bool Disconnect(const std::string& source, std::string& problem) = 0;
};

// The module's one entry: the port opened on the system, delivering to the
// sink (which outlives it), or null with the reason in problem.
using CreateMidiDeviceFunction = MidiDevice* (*)(MidiSystem system, MidiSink* sink, std::string* problem);
inline constexpr const char* kCreateMidiDeviceSymbol = "zr7_create_midi_device";

// The module's file name.
inline constexpr const char* kMidiModuleName = "zr7-midi.so";

}  // namespace zr7
