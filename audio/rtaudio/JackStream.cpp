/*
 * Plays the renderer's output through two JACK ports as the same signal left and right.
 * OpenJackStream opens the client and registers ports and callbacks; sound starts with Start,
 * which activates the client and, if the setup asks for it, connects the ports. JACK then calls
 * Process for each block of frames. Pause and Resume only switch an atomic flag that Process
 * reads, so the client stays in the graph and delivers silence. The setup is held by reference and
 * must outlive the stream.
 */
#include "audio/rtaudio/JackStream.h"

#include "audio/JackClientThread.h"
#include "audio/JackReasons.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace zr7 {

namespace {

// libjack reports through one function for the whole process. Its messages
// go to the stream that plays, as its own messages, not to the terminal;
// while no stream plays (a probe, an attempt without a server) they are
// dropped: the status bits of the failed call say why.
std::mutex reportMutex;
// Set by Start and cleared by the destructor, both under reportMutex. It points to the setup
// itself, so a stream recognizes its own entry by address.
const AudioStreamSetup* reportTo = nullptr;

void ReportJackMessage(const char* message)
{
    const std::lock_guard lock(reportMutex);
    if (reportTo != nullptr && reportTo->Message)
        reportTo->Message(std::string("JACK: ") + message);
}

// Called before each client is opened here, because the handlers are process-wide and another JACK
// client in the process may have put in its own.
void RouteJackMessages()
{
    jack_set_error_function(&ReportJackMessage);
    jack_set_info_function([](const char*) {});
}

class JackStream final : public AudioStream {
public:
    JackStream(jack_client_t* client, const AudioStreamSetup& setup) : client_(client), setup_(setup) {}
    ~JackStream() override
    {
        {
            const std::lock_guard lock(reportMutex);
            // A stream started later may have taken over the messages; its entry is left alone.
            if (reportTo == &setup_)
                reportTo = nullptr;
        }
        jack_client_close(client_);
    }

    bool Register(std::string& problem);

    const char* Name() const override { return "JACK"; }
    unsigned SampleRate() const override { return jack_get_sample_rate(client_); }
    unsigned BufferFrames() const override { return jack_get_buffer_size(client_); }
    long LatencyFrames() const override
    {
        jack_latency_range_t range{0, 0};
        jack_port_get_latency_range(left_, JackPlaybackLatency, &range);
        // The longest path to a playback port, where several connections differ in latency.
        return range.max;
    }

    bool Start(std::string& problem) override;
    // Relaxed order is enough, as the flag guards no other data; the change takes effect in a
    // later call of Process.
    void Pause() override { rendering_.store(false, std::memory_order_relaxed); }
    void Resume() override { rendering_.store(true, std::memory_order_relaxed); }
    void ConnectPorts(bool connect) override;
    std::string PortName(int channel) const override { return jack_port_name(channel == 0 ? left_ : right_); }

private:
    static int Process(jack_nframes_t frames, void* self);
    static int Xrun(void* self);
    static void Shutdown(jack_status_t code, const char* reason, void* self);

    jack_client_t* client_;
    const AudioStreamSetup& setup_;
    jack_port_t* left_ = nullptr;
    jack_port_t* right_ = nullptr;
    std::atomic<bool> rendering_{true};
    // Makes sure that the loss is reported once at most.
    std::atomic<bool> lost_{false};
};

bool JackStream::Register(std::string& problem)
{
    // Both ports are registered before one check covers them; on failure the client's closing in
    // the destructor removes whichever was made.
    left_ = jack_port_register(client_, kLeftPortName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    right_ = jack_port_register(client_, kRightPortName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (left_ == nullptr || right_ == nullptr) {
        problem = "the server refused the output ports";
        return false;
    }
    jack_set_process_callback(client_, &JackStream::Process, this);
    jack_set_xrun_callback(client_, &JackStream::Xrun, this);
    jack_on_info_shutdown(client_, &JackStream::Shutdown, this);
    return true;
}

bool JackStream::Start(std::string& problem)
{
    {
        // Entered before activation, so that messages about a failed activation reach this
        // stream's setup.
        const std::lock_guard lock(reportMutex);
        reportTo = &setup_;
    }
    if (jack_activate(client_) != 0) {
        problem = "the server did not take the client into its graph";
        return false;
    }
    NameJackProcessThread(client_, "jack-output");
    setup_.Counters->RealTime.store(jack_is_realtime(client_) ? 1 : 0, std::memory_order_relaxed);
    // This has to follow the activation, since JACK connects ports only for an active client.
    if (setup_.ConnectJackPorts)
        ConnectPorts(true);
    return true;
}

// Only the connections to the physical playback ports are the stream's
// own: those a patchbay made stay as they are.
void JackStream::ConnectPorts(bool connect)
{
    const char** playback =
        jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    // Null means that there are no physical playback ports, so nothing is to be connected and
    // nothing freed.
    if (playback == nullptr)
        return;
    // One physical port takes the left one alone: the same signal twice
    // into one port would be twice as loud.
    jack_port_t* ours[] = {left_, right_};
    // With four playback ports, left goes to the first and right to the second, and the others
    // stay untouched. Asking for the present state first makes repeated calls harmless.
    for (int channel = 0; channel < 2 && playback[channel] != nullptr; ++channel) {
        const bool connected = jack_port_connected_to(ours[channel], playback[channel]) != 0;
        if (connect && !connected)
            jack_connect(client_, jack_port_name(ours[channel]), playback[channel]);
        else if (!connect && connected)
            jack_disconnect(client_, jack_port_name(ours[channel]), playback[channel]);
    }
    jack_free(playback);
}

int JackStream::Process(jack_nframes_t frames, void* self)
{
    auto& stream = *static_cast<JackStream*>(self);
    auto* left = static_cast<float*>(jack_port_get_buffer(stream.left_, frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(stream.right_, frames));
    // Paused, a key of the realtime source wakes it: a note from a MIDI
    // keyboard sounds without waiting for the window to resume it.
    const HeldKeys* waking = stream.setup_.WakingKeys;
    // Checked in every cycle, so a Pause while such a key is held lasts no longer than until the
    // next call of Process.
    if (waking != nullptr && waking->Bits() != 0)
        stream.rendering_.store(true, std::memory_order_relaxed);
    if (stream.rendering_.load(std::memory_order_relaxed)) {
        (*stream.setup_.Renderer)(left, static_cast<int>(frames));
        stream.setup_.Counters->Blocks.fetch_add(1, std::memory_order_relaxed);
    } else {
        // JACK does not clear output buffers, so silence has to be written; otherwise old samples
        // could sound.
        std::memset(left, 0, sizeof(float) * frames);
    }
    // The renderer fills one channel, and the copy serves both the played and the silent case: 256
    // frames are 1024 bytes of float.
    std::memcpy(right, left, sizeof(float) * frames);
    return 0;
}

int JackStream::Xrun(void* self)
{
    static_cast<JackStream*>(self)->setup_.Counters->Underflows.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void JackStream::Shutdown(jack_status_t, const char* reason, void* self)
{
    auto& stream = *static_cast<JackStream*>(self);
    // The exchange returns the former value, so only the first call goes on to Lost, and only if
    // the setup has such a function.
    if (!stream.lost_.exchange(true) && stream.setup_.Lost)
        stream.setup_.Lost(JackShutdownProblem(reason));
}

}  // namespace

std::unique_ptr<AudioStream> OpenJackStream(const AudioStreamSetup& setup, std::string& problem)
{
    RouteJackMessages();
    jack_status_t status{};
    jack_client_t* client = jack_client_open(kClientName, JackNoStartServer, &status);
    if (client == nullptr) {
        problem = JackOpenProblem(status);
        return nullptr;
    }
    // From here the stream owns the client, so a failed Register closes it through the destructor.
    auto stream = std::make_unique<JackStream>(client, setup);
    if (!stream->Register(problem))
        return nullptr;
    return stream;
}

bool JackServerRuns()
{
    RouteJackMessages();
    jack_status_t status{};
    // Opening a client is the test itself. JackNoStartServer keeps the probe from starting the
    // server it is looking for, and the client is closed again at once.
    jack_client_t* client = jack_client_open("zr7-tapering-designer-probe", JackNoStartServer, &status);
    if (client == nullptr)
        return false;
    jack_client_close(client);
    return true;
}

}  // namespace zr7
