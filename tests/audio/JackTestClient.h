#pragma once

// A JACK client of the test's own, on the server that JACK_DEFAULT_SERVER
// names: a MIDI output that sends messages in one process cycle, and audio
// inputs that record in the same loop, so that what was sent and what came
// back are told apart by frame, not by the clock.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <jack/jack.h>
#include <jack/midiport.h>

#include "audio/JackTestServerName.h"

namespace zr7::testing {

class JackTestClient {
public:
    using Message = std::vector<unsigned char>;
    static constexpr float kWhisper = 1e-4f;

    // The client's name is made its server's own (UniqueJackClientName):
    // `name` with the server's name after it.
    JackTestClient(const char* name, int audioInputs)
    {
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        const std::string unique = UniqueJackClientName(name, server != nullptr ? server : "default");
        jack_status_t status{};
        client_ = jack_client_open(unique.c_str(), JackNoStartServer, &status);
        if (client_ == nullptr)
            return;
        midiOut_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        for (int i = 0; i < audioInputs; ++i) {
            inputs_.push_back(jack_port_register(client_, ("in_" + std::to_string(i)).c_str(),
                                                 JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        }
        recordings_.resize(inputs_.size());
        jack_set_process_callback(client_, &JackTestClient::Process, this);
        active_ = midiOut_ != nullptr && jack_activate(client_) == 0;
    }
    ~JackTestClient()
    {
        if (client_ != nullptr) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool Active() const { return active_; }
    jack_client_t* Client() const { return client_; }
    unsigned Rate() const { return jack_get_sample_rate(client_); }
    unsigned Period() const { return jack_get_buffer_size(client_); }
    std::string MidiOut() const { return jack_port_name(midiOut_); }
    std::string AudioIn(int input) const { return jack_port_name(inputs_[static_cast<size_t>(input)]); }

    // Connects two ports of the server, waiting up to ten seconds for the
    // source to appear, and then until the server runs a few cycles with
    // the connection in place (a connection joins the graph at a cycle's
    // start).
    bool Connect(const std::string& source, const std::string& destination)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (jack_port_by_name(client_, source.c_str()) == nullptr) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const int result = jack_connect(client_, source.c_str(), destination.c_str());
        WaitCycles(4);
        return result == 0 || result == EEXIST;
    }

    // The names of the ports connected to a port of the server.
    std::vector<std::string> ConnectionsOf(const std::string& port) const
    {
        std::vector<std::string> names;
        jack_port_t* found = jack_port_by_name(client_, port.c_str());
        if (found == nullptr)
            return names;
        const char** connections = jack_port_get_all_connections(client_, found);
        for (const char** name = connections; name != nullptr && *name != nullptr; ++name)
            names.emplace_back(*name);
        jack_free(connections);
        return names;
    }
    bool HasPort(const std::string& port) const { return jack_port_by_name(client_, port.c_str()) != nullptr; }

    // Sends the messages, in this order, all at the first frame of the next
    // cycle; returns that frame (JACK's frame time), or 0 when the server
    // stopped playing.
    uint64_t Send(std::vector<Message> messages)
    {
        if (!WaitFor([&] { return !sending_.load(); }))
            return 0;
        messages_ = std::move(messages);
        sending_.store(true);
        if (!WaitFor([&] { return !sending_.load(); }))
            return 0;
        return sentAt_.load();
    }

    // Records `frames` frames of every input from the next cycle on and
    // returns them, or nothing when the server stopped playing. The first
    // frame's time is in RecordedFrom.
    std::vector<std::vector<float>> Record(size_t frames)
    {
        if (!WaitFor([&] { return !recording_.load(); }))
            return {};
        for (std::vector<float>& recording : recordings_)
            recording.assign(frames, 0.0f);
        recorded_ = 0;
        recording_.store(true);
        const auto seconds = std::chrono::milliseconds(frames * 1000 / Rate() + 10000);
        if (!WaitFor([&] { return !recording_.load(); }, seconds))
            return {};
        return recordings_;
    }
    uint64_t RecordedFrom() const { return recordedFrom_.load(); }

    // From now on, the moment the first sample on input 0 above a whisper
    // (-80 dB: a released key leaves rounding noise far below) reaches this
    // client's process cycle.
    void Listen()
    {
        heardAt_.store(0);
        listening_.store(true);
    }
    std::optional<std::chrono::steady_clock::time_point> Heard() const
    {
        const uint64_t at = heardAt_.load();
        if (at == 0)
            return std::nullopt;
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(heardWhen_.load()));
    }

    // Sends the messages at the first frame of the next cycle and waits up
    // to a second for the first sample on input 0 above a whisper: the
    // frames from the one to the other, or nothing.
    std::optional<uint64_t> SendAndHear(std::vector<Message> messages)
    {
        Listen();
        const uint64_t sent = Send(std::move(messages));
        const bool heard = sent != 0 && WaitFor([&] { return heardAt_.load() != 0; }, std::chrono::milliseconds(1000));
        listening_.store(false);
        return heard ? std::optional<uint64_t>(heardAt_.load() - sent) : std::nullopt;
    }

    // Sends the messages of the pattern one after another, over and over,
    // at the rate given, spread over each cycle, until StopStreaming; the
    // number sent.
    void StartStreaming(std::vector<Message> pattern, double perSecond)
    {
        StopStreaming();
        pattern_ = std::move(pattern);
        perCycle_ = perSecond * Period() / Rate();
        streamed_.store(0);
        streaming_.store(true);
    }
    uint64_t StopStreaming()
    {
        streaming_.store(false);
        WaitCycles(2);
        return streamed_.load();
    }

    void WaitCycles(int cycles)
    {
        const uint64_t from = cycles_.load();
        WaitFor([&] { return cycles_.load() >= from + static_cast<uint64_t>(cycles); });
    }

private:
    template <typename Condition>
    static bool WaitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    static int Process(jack_nframes_t frames, void* argument)
    {
        auto& client = *static_cast<JackTestClient*>(argument);
        const uint64_t now = jack_last_frame_time(client.client_);
        void* midi = jack_port_get_buffer(client.midiOut_, frames);
        jack_midi_clear_buffer(midi);
        if (client.sending_.load()) {
            for (const Message& message : client.messages_)
                jack_midi_event_write(midi, 0, message.data(), message.size());
            client.sentAt_.store(now);
            client.sending_.store(false);
        }
        if (client.streaming_.load() && !client.pattern_.empty()) {
            client.owed_ += client.perCycle_;
            const auto count = static_cast<jack_nframes_t>(client.owed_);
            client.owed_ -= count;
            for (jack_nframes_t i = 0; i < count; ++i) {
                const Message& message = client.pattern_[client.next_++ % client.pattern_.size()];
                jack_midi_event_write(midi, i * frames / count, message.data(), message.size());
            }
            client.streamed_.fetch_add(count);
        }
        if (client.listening_.load() && client.heardAt_.load() == 0 && !client.inputs_.empty()) {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(client.inputs_[0], frames));
            for (jack_nframes_t i = 0; i < frames; ++i) {
                if (std::abs(in[i]) > kWhisper) {
                    client.heardWhen_.store(std::chrono::steady_clock::now().time_since_epoch().count());
                    client.heardAt_.store(now + i);
                    client.listening_.store(false);
                    break;
                }
            }
        }
        if (client.recording_.load()) {
            if (client.recorded_ == 0)
                client.recordedFrom_.store(now);
            const size_t length = client.recordings_.empty() ? 0 : client.recordings_[0].size();
            const size_t count = std::min<size_t>(frames, length - client.recorded_);
            for (size_t input = 0; input < client.inputs_.size(); ++input) {
                const auto* in = static_cast<const float*>(jack_port_get_buffer(client.inputs_[input], frames));
                std::copy(in, in + count, client.recordings_[input].begin() + static_cast<long>(client.recorded_));
            }
            client.recorded_ += count;
            if (client.recorded_ == length)
                client.recording_.store(false);
        }
        client.cycles_.fetch_add(1);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* midiOut_ = nullptr;
    std::vector<jack_port_t*> inputs_;
    bool active_ = false;

    // Written by the test's thread while the flag is down, read by the
    // process thread while it is up.
    std::vector<Message> messages_;
    std::atomic<bool> sending_{false};
    std::atomic<uint64_t> sentAt_{0};
    std::vector<std::vector<float>> recordings_;
    size_t recorded_ = 0;
    std::atomic<bool> recording_{false};
    std::atomic<uint64_t> recordedFrom_{0};
    std::atomic<uint64_t> cycles_{0};
    std::atomic<bool> listening_{false};
    std::atomic<uint64_t> heardAt_{0};
    std::atomic<std::chrono::steady_clock::rep> heardWhen_{0};
    std::vector<Message> pattern_;
    double perCycle_ = 0;
    std::atomic<bool> streaming_{false};
    std::atomic<uint64_t> streamed_{0};
    // The process thread's own.
    double owed_ = 0;
    size_t next_ = 0;
};

}  // namespace zr7::testing
