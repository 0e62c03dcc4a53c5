/*
 * Receives MIDI through RtMidi's virtual port and uses a second sequencer client to list, make,
 * break and watch the connections to that port. Open sets up both clients, finds the address of
 * RtMidi's port and then starts the watching thread. Messages go from RtMidi's callback straight
 * to the sink, while announcements reach it through Watch. The second client's handle is shared
 * under seqMutex_. A set of addresses tells a disconnection that was asked for from a source that
 * went away by itself.
 */
#include "audio/midi/AlsaMidiDevice.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <RtMidi.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "audio/AudioDevice.h"

namespace zr7 {

namespace {

constexpr const char* kSequencer = "/dev/snd/seq";
constexpr const char* kWatchClientName = "zr7-tapering-designer-watch";

// Client 20 with port 0 gives "20:0", the form that snd_seq_parse_address reads back and the key
// used in asked_.
std::string AddressText(const snd_seq_addr_t& address)
{
    return std::to_string(address.client) + ":" + std::to_string(address.port);
}

class AlsaMidiDevice final : public MidiDevice {
public:
    explicit AlsaMidiDevice(MidiSink& sink) : sink_(sink) {}
    ~AlsaMidiDevice() override
    {
        // The order matters: the write wakes Watch from its endless poll, and the join comes
        // before quit_ and seq_ are closed, because that thread uses both. Each step checks its
        // member, since Open may have failed halfway and left no thread, no descriptor or no
        // client.
        if (quit_ >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(quit_, &one, sizeof one);
        }
        if (watching_.joinable())
            watching_.join();
        if (quit_ >= 0)
            ::close(quit_);
        input_.reset();
        if (seq_ != nullptr)
            snd_seq_close(seq_);
    }

    bool Open(std::string& problem);

    std::string PortName() const override { return std::string(kClientName) + ":" + kMidiPortName; }
    std::vector<std::string> Sources() override;
    std::vector<std::string> Connected() override;
    bool Connect(const std::string& source, std::string& problem) override { return Subscribe(source, true, problem); }
    bool Disconnect(const std::string& source, std::string& problem) override
    {
        return Subscribe(source, false, problem);
    }

private:
    static void Receive(double, std::vector<unsigned char>* message, void* self)
    {
        static_cast<AlsaMidiDevice*>(self)->sink_.Receive(message->data(), message->size());
    }
    static void Report(RtMidiError::Type, const std::string& text, void* self)
    {
        static_cast<AlsaMidiDevice*>(self)->sink_.Message(text);
    }

    bool FindOwnPort();
    std::string NameOf(const snd_seq_addr_t& address);
    bool Subscribe(const std::string& source, bool connect, std::string& problem);
    void Watch();

    // Held by reference and called from RtMidi's thread and the watching thread, so it must
    // outlive the device.
    MidiSink& sink_;
    std::unique_ptr<RtMidiIn> input_;
    snd_seq_t* seq_ = nullptr;  // the watching client
    // The watching thread and the input's thread share it: one at a time.
    std::mutex seqMutex_;
    int watchPort_ = -1;
    snd_seq_addr_t own_{};  // RtMidi's port
    int quit_ = -1;
    std::thread watching_;
    // Senders whose disconnection was asked for and not yet announced.
    std::mutex askedMutex_;
    // Holds addresses and not names, because the name of a port that is gone can no longer be
    // looked up. Where both mutexes are needed, seqMutex_ is taken first.
    std::set<std::string> asked_;
};

bool AlsaMidiDevice::Open(std::string& problem)
{
    std::error_code error;
    // With the error code given, exists does not throw; a failed check counts as a missing
    // sequencer.
    if (!std::filesystem::exists(kSequencer, error)) {
        problem = std::string("no ALSA sequencer (") + kSequencer + " is missing)";
        return false;
    }
    try {
        input_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
        input_->setErrorCallback(&AlsaMidiDevice::Report, this);
        input_->ignoreTypes(true, true, true);
        // The callbacks are set before the port opens, so that the first message already finds
        // them.
        input_->setCallback(&AlsaMidiDevice::Receive, this);
        input_->openVirtualPort(kMidiPortName);
    } catch (const RtMidiError& failure) {
        problem = failure.getMessage();
        return false;
    }
    // Nonblocking is essential to Watch: it reads events until none is left, and a blocking read
    // would then sleep with seqMutex_ held and stall Connect, Disconnect and Connected.
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
        // Null keeps the destructor from closing a handle that was not opened.
        seq_ = nullptr;
        problem = "the ALSA sequencer refused a second client";
        return false;
    }
    snd_seq_set_client_name(seq_, kWatchClientName);
    // The write capability lets the system client deliver to this port; no-export keeps other
    // clients from routing connections to it.
    watchPort_ = snd_seq_create_simple_port(seq_, "announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                            SND_SEQ_PORT_TYPE_APPLICATION);
    // FindOwnPort can succeed only after openVirtualPort, which creates the port it looks for.
    if (watchPort_ < 0 ||
        snd_seq_connect_from(seq_, watchPort_, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0 ||
        !FindOwnPort()) {
        problem = "the ALSA sequencer's announcements cannot be followed";
        return false;
    }
    // Made before the thread starts, as Watch puts it into its poll set.
    quit_ = ::eventfd(0, EFD_CLOEXEC);
    watching_ = std::thread([this] { Watch(); });
    return true;
}

// RtMidi's client: this process's client of that name, and its port.
bool AlsaMidiDevice::FindOwnPort()
{
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // A client number of -1 starts the enumeration before the first client, as the port number -1
    // does for the ports below.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        // The process id tells this client from that of another running instance with the same
        // name.
        if (snd_seq_client_info_get_pid(client) != ::getpid() ||
            std::string(snd_seq_client_info_get_name(client)) != kClientName)
            continue;
        snd_seq_port_info_set_client(port, snd_seq_client_info_get_client(client));
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0) {
            if (std::string(snd_seq_port_info_get_name(port)) == kMidiPortName) {
                own_ = *snd_seq_port_info_get_addr(port);
                return true;
            }
        }
    }
    return false;
}

// A port as RtMidi names it: "client:port client-number:port-number".
std::string AlsaMidiDevice::NameOf(const snd_seq_addr_t& address)
{
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // A port may be gone by the time it is looked up, for instance when its loss is being
    // reported; the bare address, such as "20:0", then stands for the name. Callers hold
    // seqMutex_, since the lookup goes through seq_.
    if (snd_seq_get_any_client_info(seq_, address.client, client) < 0 ||
        snd_seq_get_any_port_info(seq_, address.client, address.port, port) < 0)
        return AddressText(address);
    return std::string(snd_seq_client_info_get_name(client)) + ":" + snd_seq_port_info_get_name(port) + " " +
           AddressText(address);
}

std::vector<std::string> AlsaMidiDevice::Sources()
{
    std::vector<std::string> sources;
    try {
        // This asks RtMidi's own client, not seq_, so seqMutex_ is not needed. If RtMidi throws,
        // the names read so far are returned and the sink gets the message.
        const unsigned count = input_->getPortCount();
        for (unsigned i = 0; i < count; ++i)
            sources.push_back(input_->getPortName(i));
    } catch (const RtMidiError& failure) {
        sink_.Message(failure.getMessage());
    }
    return sources;
}

std::vector<std::string> AlsaMidiDevice::Connected()
{
    const std::lock_guard lock(seqMutex_);
    std::vector<std::string> connected;
    snd_seq_query_subscribe_t* query;
    snd_seq_query_subscribe_alloca(&query);
    snd_seq_query_subscribe_set_root(query, &own_);
    // The write type lists the ports that send to own_.
    snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_WRITE);
    snd_seq_query_subscribe_set_index(query, 0);
    // The query fails once the index is past the last subscriber: with two sources, indices 0 and
    // 1 succeed and 2 ends the loop.
    while (snd_seq_query_port_subscribers(seq_, query) >= 0) {
        connected.push_back(NameOf(*snd_seq_query_subscribe_get_addr(query)));
        snd_seq_query_subscribe_set_index(query, snd_seq_query_subscribe_get_index(query) + 1);
    }
    return connected;
}

bool AlsaMidiDevice::Subscribe(const std::string& source, bool connect, std::string& problem)
{
    const std::lock_guard lock(seqMutex_);
    // The address is the name's last word; a bare address or client name does too.
    const size_t space = source.rfind(' ');
    // "Keys:Keys MIDI 1 20:0" becomes "20:0"; text without a space is parsed whole.
    const std::string text = space == std::string::npos ? source : source.substr(space + 1);
    snd_seq_addr_t sender{};
    if (snd_seq_parse_address(seq_, &sender, text.c_str()) < 0) {
        problem = "no ALSA sequencer port " + source;
        return false;
    }
    snd_seq_port_subscribe_t* subscription;
    snd_seq_port_subscribe_alloca(&subscription);
    snd_seq_port_subscribe_set_sender(subscription, &sender);
    snd_seq_port_subscribe_set_dest(subscription, &own_);
    // Noted before the request is made, so that the announcement it causes finds the entry and is
    // reported as asked for.
    if (!connect) {
        const std::lock_guard asking(askedMutex_);
        asked_.insert(AddressText(sender));
    }
    const int result = connect ? snd_seq_subscribe_port(seq_, subscription) : snd_seq_unsubscribe_port(seq_, subscription);
    // EBUSY on connecting means that the subscription already exists, which is what the caller
    // wanted.
    if (result >= 0 || (connect && result == -EBUSY))
        return true;
    // No announcement will follow a failed request. An entry left behind would make a later, real
    // loss of this source look asked for.
    if (!connect) {
        const std::lock_guard asking(askedMutex_);
        asked_.erase(AddressText(sender));
    }
    problem = std::string("the ALSA sequencer did not ") + (connect ? "connect " : "disconnect ") + source + ": " +
              snd_strerror(result);
    return false;
}

// The watching thread: a subscription to the port taken away (by its
// client's end, its port's removal or a disconnection anywhere) is a source
// lost; one made, a source connected; a port made or removed anywhere, a
// change of the sources.
void AlsaMidiDevice::Watch()
{
    const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    // One slot more than the sequencer needs, the last, is for quit_.
    std::vector<pollfd> watched(static_cast<size_t>(count) + 1);
    snd_seq_poll_descriptors(seq_, watched.data(), static_cast<unsigned>(count), POLLIN);
    watched.back() = {quit_, POLLIN, 0};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            return;
        if ((watched.back().revents & POLLIN) != 0)
            return;
        // Taken only after the poll, so that connecting is not held up while the thread sleeps. It
        // stays held during the sink's calls below, so the sink must not call Connect, Disconnect
        // or Connected from inside them.
        const std::lock_guard lock(seqMutex_);
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(seq_, &event) >= 0 && event != nullptr) {
            // The connect fields mean something only in the two subscription events, and only
            // there is this value used.
            const bool ours = event->data.connect.dest.client == own_.client &&
                              event->data.connect.dest.port == own_.port;
            if (event->type == SND_SEQ_EVENT_PORT_START || event->type == SND_SEQ_EVENT_PORT_EXIT)
                sink_.SourcesChanged();
            if (event->type == SND_SEQ_EVENT_PORT_SUBSCRIBED && ours)
                sink_.SourceConnected(NameOf(event->data.connect.sender));
            if (event->type == SND_SEQ_EVENT_PORT_UNSUBSCRIBED && ours) {
                bool asked = false;
                {
                    const std::lock_guard asking(askedMutex_);
                    // Erasing both answers the question and uses up the entry, so the next loss of
                    // the same sender counts as unasked unless it is requested again.
                    asked = asked_.erase(AddressText(event->data.connect.sender)) > 0;
                }
                sink_.SourceLost(NameOf(event->data.connect.sender), asked);
            }
        }
    }
}

}  // namespace

std::unique_ptr<MidiDevice> OpenAlsaMidi(MidiSink& sink, std::string& problem)
{
    auto device = std::make_unique<AlsaMidiDevice>(sink);
    // On failure the device is destroyed here, and its destructor releases whatever Open had set
    // up.
    if (!device->Open(problem))
        return nullptr;
    return device;
}

}  // namespace zr7
