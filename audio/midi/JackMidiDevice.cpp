/*
 * Receives MIDI as a JACK client with one input port and lets the server do the listing and
 * connecting. OpenJackMidi opens the client, and Start registers the port, sets the callbacks and
 * activates the client. From then on events reach the sink in the process cycle, and changes in
 * the graph reach it from JACK's notifications. Disconnect and PortConnect share the set of
 * asked-for disconnections, which tells a wanted disconnection from a lost source.
 */
#include "audio/midi/JackMidiDevice.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>

#include "audio/JackClientThread.h"
#include "audio/JackReasons.h"

namespace zr7 {

namespace {

// libjack reports through one function for the whole process: its messages
// go to the open input's sink (the audio module routes them to its stream
// when it opened JACK last), never to the terminal.
std::mutex reportMutex;
// Guarded by reportMutex; while it is null, messages are dropped.
MidiSink* reportTo = nullptr;

void ReportJackMessage(const char* message)
{
    const std::lock_guard lock(reportMutex);
    if (reportTo != nullptr)
        reportTo->Message(std::string("JACK: ") + message);
}

// Takes over the array from JACK and frees it. The array ends with a null entry, and is itself
// null when there are no ports, which gives an empty list.
std::vector<std::string> PortNames(const char** ports)
{
    std::vector<std::string> names;
    for (const char** port = ports; port != nullptr && *port != nullptr; ++port)
        names.emplace_back(*port);
    jack_free(ports);
    return names;
}

class JackMidiDevice final : public MidiDevice {
public:
    JackMidiDevice(jack_client_t* client, MidiSink& sink) : client_(client), sink_(sink) {}
    ~JackMidiDevice() override
    {
        {
            const std::lock_guard lock(reportMutex);
            // Cleared only if it still points to this device's sink, so that closing one device
            // does not silence another. Holding the lock also means that no message is being
            // delivered to the sink at that moment.
            if (reportTo == &sink_)
                reportTo = nullptr;
        }
        // Set before the client closes, so that changes in the graph caused by closing it are not
        // reported as lost or changed sources.
        closing_.store(true);
        jack_client_close(client_);
    }

    bool Start(std::string& problem);

    std::string PortName() const override { return jack_port_name(port_); }
    std::vector<std::string> Sources() override
    {
        // Sources are output ports in JACK's terms: a keyboard's port puts data out into the
        // graph, and this input takes it in.
        return PortNames(jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput));
    }
    std::vector<std::string> Connected() override { return PortNames(jack_port_get_connections(port_)); }
    bool Connect(const std::string& source, std::string& problem) override
    {
        const int result = jack_connect(client_, source.c_str(), jack_port_name(port_));
        // EEXIST means that the connection is already there, which counts as success.
        if (result == 0 || result == EEXIST)
            return true;
        problem = "JACK did not connect " + source + " to " + PortName();
        return false;
    }
    bool Disconnect(const std::string& source, std::string& problem) override
    {
        {
            // Entered before the request, because PortConnect may run on another thread before
            // jack_disconnect returns. The lock is released first, so that callback can take it.
            const std::lock_guard lock(askedMutex_);
            asked_.insert(source);
        }
        if (jack_disconnect(client_, source.c_str(), jack_port_name(port_)) == 0)
            return true;
        const std::lock_guard lock(askedMutex_);
        // A request that failed must not make a later loss of this source look asked for.
        asked_.erase(source);
        problem = "JACK did not disconnect " + source + " from " + PortName();
        return false;
    }

private:
    static int Process(jack_nframes_t frames, void* self);
    static void PortConnect(jack_port_id_t a, jack_port_id_t b, int connect, void* self);
    static void PortRegistration(jack_port_id_t port, int registered, void* self);
    static void Shutdown(jack_status_t code, const char* reason, void* self);

    jack_client_t* client_;
    MidiSink& sink_;
    jack_port_t* port_ = nullptr;
    std::atomic<bool> closing_{false};
    // Sources whose disconnection was asked for and not yet seen.
    std::mutex askedMutex_;
    std::set<std::string> asked_;
};

bool JackMidiDevice::Start(std::string& problem)
{
    port_ = jack_port_register(client_, kMidiPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port_ == nullptr) {
        problem = "the JACK server refused the MIDI input port";
        return false;
    }
    // JACK wants callbacks set before the client is activated, and port_ must exist by then
    // because Process and PortConnect use it.
    jack_set_process_callback(client_, &JackMidiDevice::Process, this);
    jack_set_port_connect_callback(client_, &JackMidiDevice::PortConnect, this);
    jack_set_port_registration_callback(client_, &JackMidiDevice::PortRegistration, this);
    jack_on_info_shutdown(client_, &JackMidiDevice::Shutdown, this);
    if (jack_activate(client_) != 0) {
        problem = "the JACK server did not take the MIDI client into its graph";
        return false;
    }
    NameJackProcessThread(client_, "jack-midi-in");
    // Messages go to the sink only once the start has succeeded; until then this device's sink is
    // not entered in reportTo.
    const std::lock_guard lock(reportMutex);
    reportTo = &sink_;
    return true;
}

// Real-time: every event of the cycle to the sink, as JACK holds it.
int JackMidiDevice::Process(jack_nframes_t frames, void* self)
{
    auto& device = *static_cast<JackMidiDevice*>(self);
    void* buffer = jack_port_get_buffer(device.port_, frames);
    const jack_nframes_t events = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < events; ++i) {
        jack_midi_event_t event;
        // An event that cannot be read is skipped and the rest of the cycle still delivered. The
        // bytes lie in JACK's buffer and hold only for this cycle, so the sink must take what it
        // needs before it returns.
        if (jack_midi_event_get(&event, buffer, i) == 0)
            device.sink_.Receive(event.buffer, event.size);
    }
    return 0;
}

// On JACK's notification thread, for every connection in the server's graph.
void JackMidiDevice::PortConnect(jack_port_id_t a, jack_port_id_t b, int connect, void* self)
{
    auto& device = *static_cast<JackMidiDevice*>(self);
    if (device.closing_.load())
        return;
    // The input may be either end of the pair, so both are compared, and connections between other
    // ports are ignored.
    jack_port_t* first = jack_port_by_id(device.client_, a);
    jack_port_t* second = jack_port_by_id(device.client_, b);
    if (first != device.port_ && second != device.port_)
        return;
    jack_port_t* other = first == device.port_ ? second : first;
    // The other port may no longer be found by its id, hence the general wording in place of a
    // name.
    const std::string source = other != nullptr ? jack_port_name(other) : "a MIDI source";
    if (connect != 0) {
        device.sink_.SourceConnected(source);
        return;
    }
    bool asked = false;
    {
        const std::lock_guard lock(device.askedMutex_);
        // Erasing uses up the request: one asked-for disconnection explains one loss, and the next
        // without a request is reported as unasked.
        asked = device.asked_.erase(source) > 0;
    }
    device.sink_.SourceLost(source, asked);
}

// On JACK's notification thread, for every port registered or unregistered.
void JackMidiDevice::PortRegistration(jack_port_id_t, int, void* self)
{
    auto& device = *static_cast<JackMidiDevice*>(self);
    if (!device.closing_.load())
        device.sink_.SourcesChanged();
}

void JackMidiDevice::Shutdown(jack_status_t, const char* reason, void* self)
{
    auto& device = *static_cast<JackMidiDevice*>(self);
    device.sink_.SystemLost(JackShutdownProblem(reason));
}

}  // namespace

std::unique_ptr<MidiDevice> OpenJackMidi(MidiSink& sink, std::string& problem)
{
    // Set before the client opens, so that messages from a failed attempt do not reach the
    // terminal either.
    jack_set_error_function(&ReportJackMessage);
    jack_set_info_function([](const char*) {});
    jack_status_t status{};
    jack_client_t* client = jack_client_open(kJackMidiClientName, JackNoStartServer, &status);
    if (client == nullptr) {
        problem = JackOpenProblem(status);
        return nullptr;
    }
    // The device owns the client from here on, so a failed Start closes it through the destructor.
    auto device = std::make_unique<JackMidiDevice>(client, sink);
    if (!device->Start(problem))
        return nullptr;
    return device;
}

}  // namespace zr7
