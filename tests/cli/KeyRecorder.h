#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <jack/jack.h>
#include <jack/midiport.h>

#include "cli/PrivateJackServer.h"

namespace zr7::testing {

// A JACK client that plays keys of an organ on the server and records what
// the organ sounds: a MIDI output to press the keys and move the organ's
// controllers, and an audio input to hear them. The recording starts in the first cycle after the request and
// each MIDI message goes out at its frame of it, so that a key sounds a
// fixed number of frames after its message, the same in every run, and no
// key is missed while ports are being connected.
class KeyRecorder {
public:
    explicit KeyRecorder(const PrivateJackServer& server) : client_(server.OpenClient("zr7-recorder"))
    {
        if (client_ == nullptr)
            return;
        midiOut_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        audioIn_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &KeyRecorder::Process, this);
        active_ = midiOut_ != nullptr && audioIn_ != nullptr && jack_activate(client_) == 0;
    }
    ~KeyRecorder()
    {
        if (client_ != nullptr) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    bool Active() const { return active_; }

    // Waits up to fifteen seconds for the organ's MIDI input and audio
    // output (as "client:port") and connects to them; false when they did
    // not appear or the organ ended first.
    bool Connect(const std::string& midiIn, const std::string& audioOut, BackgroundProcess& organ)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (jack_port_by_name(client_, midiIn.c_str()) == nullptr ||
               jack_port_by_name(client_, audioOut.c_str()) == nullptr) {
            if (!organ.Running() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (jack_connect(client_, jack_port_name(midiOut_), midiIn.c_str()) != 0 ||
            jack_connect(client_, audioOut.c_str(), jack_port_name(audioIn_)) != 0)
            return false;
        // The server takes a new connection into its graph at a cycle's
        // start: a key pressed before would be lost. Some cycles with both
        // connections in place make sure.
        connectedCycles_ = 0;
        while (connectedCycles_ < 8) {
            if (!organ.Running() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Waits up to ten seconds until no client of the server has the port
    // (as "client:port"), so that a client of that name started next is
    // the only one; false when it stayed.
    bool PortGone(const std::string& port)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (jack_port_by_name(client_, port.c_str()) != nullptr) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // A MIDI message of three bytes at a frame of a recording.
    struct MidiEvent {
        size_t Frame = 0;
        // 0x90 note on, 0x80 note off, 0xB0 a controller, | the channel - 1
        unsigned char Status = 0;
        unsigned char Note = 0;     // or the controller
        unsigned char Value = 100;  // the velocity, or the controller's value
    };

    // Sends the MIDI events, each at its frame, and returns `frames` frames
    // of the organ's sound from the first cycle after the request on, in
    // which the first frame is frame 0. Events at or beyond `frames` are
    // not sent. Empty when the server stopped playing.
    std::vector<float> Play(std::vector<MidiEvent> events, size_t frames)
    {
        std::stable_sort(events.begin(), events.end(),
                         [](const MidiEvent& a, const MidiEvent& b) { return a.Frame < b.Frame; });
        events_ = std::move(events);
        nextEvent_ = 0;
        samples_.assign(frames, 0.0f);
        frame_ = 0;
        recorded_ = 0;
        phase_ = kPlaying;
        const double seconds = static_cast<double>(frames) / PrivateJackServer::kSampleRate;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(
                                                                      static_cast<int>(seconds * 1000) + 10000);
        while (phase_ != kIdle) {
            if (std::chrono::steady_clock::now() > deadline) {
                phase_ = kIdle;
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return samples_;
    }

    // Holds the MIDI note on the channel (1 to 16) and returns `frames`
    // frames of the organ's sound from `settle` frames after the key went
    // down; the key is released afterwards. Empty when the server stopped
    // playing.
    std::vector<float> Record(int note, size_t settle, size_t frames, int channel = 1)
    {
        const auto key = static_cast<unsigned char>(note);
        const auto on = static_cast<unsigned char>(0x90 | (channel - 1));
        const auto off = static_cast<unsigned char>(0x80 | (channel - 1));
        std::vector<float> sound = Play({{0, on, key}, {settle + frames, off, key}}, settle + frames + 1);
        if (sound.empty())
            return {};
        return std::vector<float>(sound.begin() + static_cast<std::ptrdiff_t>(settle), sound.end() - 1);
    }

    // Sets a controller of the channel (1 to 16) to the value, in the next
    // cycle; false when the server stopped playing.
    bool Control(int channel, int controller, int value)
    {
        return !Play({{0, static_cast<unsigned char>(0xB0 | (channel - 1)), static_cast<unsigned char>(controller),
                       static_cast<unsigned char>(value)}},
                     1)
                    .empty();
    }

private:
    enum Phase { kIdle, kPlaying };

    static int Process(jack_nframes_t frames, void* argument)
    {
        auto& recorder = *static_cast<KeyRecorder*>(argument);
        void* midi = jack_port_get_buffer(recorder.midiOut_, frames);
        jack_midi_clear_buffer(midi);
        const auto* sound = static_cast<const float*>(jack_port_get_buffer(recorder.audioIn_, frames));
        if (jack_port_connected(recorder.midiOut_) > 0 && jack_port_connected(recorder.audioIn_) > 0)
            ++recorder.connectedCycles_;
        else
            recorder.connectedCycles_ = 0;
        if (recorder.phase_ == kPlaying) {
            const size_t first = recorder.frame_;
            while (recorder.nextEvent_ < recorder.events_.size() &&
                   recorder.events_[recorder.nextEvent_].Frame < first + frames &&
                   recorder.events_[recorder.nextEvent_].Frame < recorder.samples_.size()) {
                const MidiEvent& event = recorder.events_[recorder.nextEvent_++];
                const unsigned char message[3] = {event.Status, event.Note, event.Value};
                jack_midi_event_write(midi, static_cast<jack_nframes_t>(event.Frame - first), message, 3);
            }
            for (jack_nframes_t i = 0; i < frames && recorder.recorded_ < recorder.samples_.size(); ++i)
                recorder.samples_[recorder.recorded_++] = sound[i];
            recorder.frame_ += frames;
            if (recorder.recorded_ == recorder.samples_.size())
                recorder.phase_ = kIdle;
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* midiOut_ = nullptr;
    jack_port_t* audioIn_ = nullptr;
    bool active_ = false;

    // Set by the test's thread while the phase is kIdle, read by the
    // process thread after it has seen the phase change.
    std::vector<float> samples_;
    std::vector<MidiEvent> events_;
    size_t nextEvent_ = 0;
    size_t frame_ = 0;
    size_t recorded_ = 0;
    std::atomic<int> phase_{kIdle};
    // Cycles in a row that had both ports connected.
    std::atomic<int> connectedCycles_{0};
};

}  // namespace zr7::testing
