#pragma once

// A listener on PulseAudio's null sink: a recording of its monitor, in
// blocks of 256 frames, which notes when a block that holds a sample above
// a whisper arrives after Listen.

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <pulse/simple.h>

#include "audio/JackTestClient.h"
#include "audio/SoundServers.h"

namespace zr7::bench {

// A recording of PulseAudio's null sink's monitor in blocks of 256 frames,
// which notes when a block that holds a sample above a whisper arrives
// after Listen: an upper bound of when that sample played, late by at most
// the recording's own block.
class MonitorListener {
public:
    using Clock = std::chrono::steady_clock;

    MonitorListener()
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 1};
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<uint32_t>(-1);
        attributes.fragsize = kBlock * sizeof(float);
        const std::string monitor = std::string(testing::PulseServer::kSink) + ".monitor";
        int error = 0;
        record_ = pa_simple_new(nullptr, "zr7-bench", PA_STREAM_RECORD, monitor.c_str(), "monitor", &spec, nullptr,
                                &attributes, &error);
        if (record_ != nullptr)
            thread_ = std::thread([this] { Run(); });
    }
    ~MonitorListener()
    {
        quit_.store(true);
        if (thread_.joinable())
            thread_.join();
        if (record_ != nullptr)
            pa_simple_free(record_);
    }
    bool Ready() const { return record_ != nullptr; }
    void Listen() { heard_.store(0); listening_.store(true); }
    std::optional<Clock::time_point> Heard() const
    {
        const Clock::rep at = heard_.load();
        return at == 0 ? std::nullopt : std::optional(Clock::time_point(Clock::duration(at)));
    }

private:
    static constexpr size_t kBlock = 256;

    void Run()
    {
        float block[kBlock];
        while (!quit_.load()) {
            int error = 0;
            if (pa_simple_read(record_, block, sizeof block, &error) < 0)
                return;
            if (!listening_.load())
                continue;
            for (const float sample : block) {
                if (std::abs(sample) > testing::JackTestClient::kWhisper) {
                    heard_.store(Clock::now().time_since_epoch().count());
                    listening_.store(false);
                    break;
                }
            }
        }
    }

    pa_simple* record_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> listening_{false};
    std::atomic<Clock::rep> heard_{0};
};

// Where a benchmark hears the designer's output: another JACK client fed by
// its left port, or PulseAudio's null sink's monitor.
class OutputListener {
public:
    using Clock = std::chrono::steady_clock;

    // Why it cannot listen, or nothing.
    std::optional<std::string> Open(bool jack)
    {
        if (jack) {
            jack_ = std::make_unique<testing::JackTestClient>("zr7-bench-listener", 1);
            if (!jack_->Connect(testing::kDesignerLeftPort, jack_->AudioIn(0)))
                return "the listener did not connect";
        } else {
            monitor_ = std::make_unique<MonitorListener>();
            if (!monitor_->Ready())
                return "the monitor did not open";
        }
        return std::nullopt;
    }
    void Listen() { jack_ ? jack_->Listen() : monitor_->Listen(); }
    std::optional<Clock::time_point> Heard() const { return jack_ ? jack_->Heard() : monitor_->Heard(); }

private:
    std::unique_ptr<testing::JackTestClient> jack_;
    std::unique_ptr<MonitorListener> monitor_;
};

}  // namespace zr7::bench
