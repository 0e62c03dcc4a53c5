#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <jack/jack.h>
#include <unistd.h>

#include "audio/JackTestServerName.h"
#include "cli/BackgroundProcess.h"
#include "cli/RunProcess.h"
#include "files/FilesTestSupport.h"

namespace zr7::testing {

// A JACK server of the test's own, "jackd -d dummy" under a private name,
// which plays in real time without a sound card: its clients find it by
// name, and their home, configuration and runtime folders are a private
// temporary folder, so that nothing of the user's (a setBfree configuration
// in ~/.config, another JACK server) takes part. Stopped by its process id.
class PrivateJackServer {
public:
    static constexpr int kSampleRate = 48000;

    // Starts the server and waits until a client can connect; Problem()
    // says why when it could not be started.
    PrivateJackServer() : name_(serverName_.Get())
    {
        // libjack reports every failed attempt while the server starts.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        const std::string jackd = SystemProgram("jackd");
        if (jackd.empty()) {
            problem_ = "jackd is missing: scripts/install-deps.sh installs jackd2";
            return;
        }
        const bool answers = serverName_.StartServer(
            [&] {
                jackd_ = std::make_unique<BackgroundProcess>(
                    jackd,
                    std::vector<std::string>{"--no-realtime", "--sync", "--timeout", "10000", "--name", name_, "-d",
                                             "dummy", "-r", std::to_string(kSampleRate), "-p", "256"},
                    ClientSettings(), runtime_ / "jackd.log");
                return jackd_->Pid();
            },
            [&] {
                jack_client_t* client = OpenClient("zr7-probe");
                if (client != nullptr)
                    jack_client_close(client);
                return client != nullptr;
            },
            [&] { jackd_->Stop(); }, runtime_ / "jackd.log");
        if (!answers)
            problem_ = "jackd did not start: " + ReadBytes(runtime_ / "jackd.log");
    }
    ~PrivateJackServer()
    {
        if (jackd_)
            jackd_->Stop();
    }
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    const std::string& Problem() const { return problem_; }
    const TempFolder& Folder() const { return runtime_; }

    // The environment of a program that is to be a client of this server.
    std::vector<std::string> ClientSettings() const
    {
        const std::string folder = runtime_.Path().string();
        return {"JACK_DEFAULT_SERVER=" + name_, "JACK_NO_START_SERVER=1", "JACK_NO_AUDIO_RESERVATION=1",
                "XDG_RUNTIME_DIR=" + folder, "HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
                "LC_ALL=C"};
    }

    // A client of this server, its name made the server's own
    // (UniqueJackClientName), or null when none could connect within ten
    // seconds; the caller closes it.
    jack_client_t* OpenClient(const char* clientName) const
    {
        const std::string unique = UniqueJackClientName(clientName, name_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            jack_status_t status;
            jack_client_t* client =
                jack_client_open(unique.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                 &status, name_.c_str());
            if (client != nullptr)
                return client;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline && jackd_ && jackd_->Running());
        return nullptr;
    }

    // A program of the system's PATH; empty when there is none.
    static std::string SystemProgram(const std::string& name) { return testing::SystemProgram(name); }

private:
    TempFolder runtime_;
    // Held until the server has stopped.
    JackTestServerName serverName_;
    std::string name_;
    std::unique_ptr<BackgroundProcess> jackd_;
    std::string problem_;
};

}  // namespace zr7::testing
