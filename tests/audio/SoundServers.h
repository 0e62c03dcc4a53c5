#pragma once

// Real sound servers for the tests, each started by the test in a private
// folder and stopped by its process id: PulseAudio with a null sink whose
// monitor parec records, and JACK with its dummy driver. While a server
// lives, this process's environment points the audio libraries at it.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/AudioDevice.h"
#include "audio/JackTestServerName.h"
#include "audio/MidiDevice.h"

extern char** environ;

namespace zr7::testing {

// The designer's JACK ports by their full names: its output's two and its
// MIDI input's.
inline const std::string kDesignerLeftPort = std::string(kClientName) + ":" + kLeftPortName;
inline const std::string kDesignerRightPort = std::string(kClientName) + ":" + kRightPortName;
inline const std::string kDesignerMidiPort = std::string(kJackMidiClientName) + ":" + kMidiPortName;

// A folder of its own under the temporary folder, removed with its
// contents; only its owner may enter it, as a runtime folder must be.
class PrivateFolder {
public:
    explicit PrivateFolder(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A program started with this process's environment and a few more
// variables, its output into a file; stopped by its id with SIGTERM, and
// SIGKILL if it has not ended after five seconds.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& outputFile)
    {
        std::vector<std::string> variables = environment;
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : variables)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0)
            pid_ = -1;
    }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Ends it at once, as a crash would, without a chance to clean up.
    void Kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool Running()
    {
        return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
    }

    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Waits for a condition, up to ten seconds unless told.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The exit status of a program run to its end, its output in a file.
inline int RunToEnd(const std::vector<std::string>& arguments, const std::string& outputFile)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// PulseAudio with one null sink, 48000 Hz mono float like the live sound,
// so that its monitor records the samples as they were played. XDG_RUNTIME_DIR
// and PULSE_SERVER point at it while it lives.
class PulseServer {
public:
    static constexpr const char* kSink = "zr7test";

    PulseServer()
        : folder_("zr7-pulse"),
          runtime_("XDG_RUNTIME_DIR", folder_.Path().string()),
          server_("PULSE_SERVER", "unix:" + folder_ / "pulse/native"),
          daemon_({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                   "--log-target=stderr", "-L", "module-native-protocol-unix auth-anonymous=1",
                   "-L",
                   std::string("module-null-sink sink_name=") + kSink + " rate=48000 channels=1 format=float32le"},
                  {"HOME=" + folder_.Path().string()}, folder_ / "pulseaudio.log")
    {
        ready_ = daemon_.Started() &&
                 WaitFor([&] { return RunToEnd({"pactl", "list", "short", "sinks"}, folder_ / "sinks.txt") == 0 &&
                                      ReadFile(folder_ / "sinks.txt").find(kSink) != std::string::npos; });
    }
    ~PulseServer() { daemon_.Stop(); }

    bool Ready() const { return ready_; }
    std::string Log() const { return ReadFile(folder_ / "pulseaudio.log"); }
    const PrivateFolder& Folder() const { return folder_; }
    pid_t Pid() const { return daemon_.Pid(); }
    void Stop() { daemon_.Stop(); }

private:
    PrivateFolder folder_;
    ScopedEnvironment runtime_;
    ScopedEnvironment server_;
    ChildProcess daemon_;
    bool ready_ = false;
};

// parec recording the null sink's monitor as raw float samples, from its
// start until Stop.
class MonitorRecording {
public:
    explicit MonitorRecording(const PulseServer& server)
        : file_(server.Folder() / "monitor.raw"),
          parec_({"parec", std::string("--device=") + PulseServer::kSink + ".monitor", "--format=float32le",
                  "--rate=48000", "--channels=1", "--raw", "--latency-msec=10", file_},
                 {}, server.Folder() / "parec.log"),
          folder_(server.Folder())
    {
        // Recording once its stream is connected to the monitor.
        ready_ = parec_.Started() && WaitFor([&] {
                     return RunToEnd({"pactl", "list", "short", "source-outputs"}, folder_ / "outputs.txt") == 0 &&
                            !ReadFile(folder_ / "outputs.txt").empty();
                 });
    }

    bool Ready() const { return ready_; }

    // The frames recorded so far. The null sink's clock runs slow on a busy
    // machine (at half speed or less), so tests wait for frames, not time.
    size_t Frames() const
    {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(file_, error);
        return error ? 0 : static_cast<size_t>(bytes) / sizeof(float);
    }

    std::vector<float> Stop()
    {
        parec_.Stop();
        const std::string bytes = ReadFile(file_);
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

private:
    std::string file_;
    ChildProcess parec_;
    const PrivateFolder& folder_;
    bool ready_ = false;
};

// jackd with the dummy driver, which keeps real time, under a server name
// of its own: 48000 Hz (or another rate), 256 frames a period, without
// real-time scheduling unless asked for. JACK_DEFAULT_SERVER names it while
// it lives, and it holds the names under which the designer connects (its
// output, the output's probe and its MIDI input), so that no test's
// designer connects to another server under them at the same time.
class JackServer {
public:
    explicit JackServer(int rate = 48000, bool realTime = false)
        : folder_("zr7-jack"), name_(serverName_.Get()), server_("JACK_DEFAULT_SERVER", name_)
    {
        ready_ = serverName_.StartServer(
            [&] {
                jackd_.emplace(std::vector<std::string>{"jackd", realTime ? "--realtime" : "--no-realtime", "-n",
                                                        name_, "-d", "dummy", "-r", std::to_string(rate), "-p", "256"},
                               std::vector<std::string>{}, folder_ / "jackd.log");
                return jackd_->Pid();
            },
            [&] {
                return jackd_->Started() &&
                       RunToEnd({"jack_wait", "--server", name_, "--name", UniqueJackClientName("zr7-wait", name_),
                                 "--wait", "--timeout", "10"},
                                folder_ / "wait.log") == 0;
            },
            [&] { jackd_->Stop(); }, folder_ / "jackd.log");
    }
    ~JackServer() { Stop(); }

    bool Ready() const { return ready_; }
    std::string Log() const { return ReadFile(folder_ / "jackd.log"); }
    void Stop()
    {
        if (jackd_)
            jackd_->Stop();
    }

private:
    PrivateFolder folder_;
    // Held until the server has stopped.
    JackTestServerName serverName_;
    JackClientNameLock output_{kClientName};
    JackClientNameLock outputProbe_{"zr7-tapering-designer-probe"};
    JackClientNameLock midi_{kJackMidiClientName};
    std::string name_;
    ScopedEnvironment server_;
    std::optional<ChildProcess> jackd_;
    bool ready_ = false;
};

}  // namespace zr7::testing
