#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <jack/jack.h>
#include <jack/midiport.h>

#include "cli/PrivateJackServer.h"

namespace zr7::testing {

// A JACK client that plays one key of an organ on the server and records
// what the organ sounds: a MIDI output to press the key and an audio input
// to hear it. The key goes down in the first cycle after the request, so
// the recording starts a fixed number of frames after it, the same in every
// run, and no key is missed while ports are being connected.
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

    // Holds the MIDI note on channel 1 and returns `frames` frames of the
    // organ's sound from `settle` frames after the key went down; the key is
    // released afterwards. Empty when the server stopped playing.
    std::vector<float> Record(int note, size_t settle, size_t frames)
    {
        samples_.assign(frames, 0.0f);
        note_ = note;
        settle_ = settle;
        frame_ = 0;
        recorded_ = 0;
        phase_ = kPress;
        const double seconds = static_cast<double>(settle + frames) / PrivateJackServer::kSampleRate;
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

private:
    enum Phase { kIdle, kPress, kRecording, kRelease };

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
        const int phase = recorder.phase_;
        if (phase == kPress || phase == kRelease) {
            const unsigned char message[3] = {static_cast<unsigned char>(phase == kPress ? 0x90 : 0x80),
                                              static_cast<unsigned char>(recorder.note_), 100};
            jack_midi_event_write(midi, 0, message, 3);
            recorder.phase_ = phase == kPress ? kRecording : kIdle;
        } else if (phase == kRecording) {
            for (jack_nframes_t i = 0; i < frames && recorder.recorded_ < recorder.samples_.size(); ++i)
                if (recorder.frame_++ >= recorder.settle_)
                    recorder.samples_[recorder.recorded_++] = sound[i];
            if (recorder.recorded_ == recorder.samples_.size())
                recorder.phase_ = kRelease;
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
    int note_ = 0;
    size_t settle_ = 0;
    size_t frame_ = 0;
    size_t recorded_ = 0;
    std::atomic<int> phase_{kIdle};
    // Cycles in a row that had both ports connected.
    std::atomic<int> connectedCycles_{0};
};

}  // namespace zr7::testing
