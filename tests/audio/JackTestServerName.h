#pragma once

// The names of the tests' JACK servers and clients.
//
// A server's name: JACK keeps at most eight servers in its registry in
// /dev/shm, and the entry of a server that was killed instead of stopped (a
// test run ended by force) stays there; JACK takes it back only for a
// server of the same name. A name of its own per process would fill the
// registry after eight such runs, and every JACK test after them would fail
// with "Too many servers already active". So the tests use eight names, each
// held through a lock file for as long as its server lives: a name's stale
// entry is taken back by the next server of that name. Where eight servers
// of the tests run at once (the tests of several programs under ctest -j),
// a ninth would find the registry full: it waits for a name to come free.
//
// A server that outlived its test (the test program aborted, or was killed
// by a timeout, before it could stop the server) keeps its name: the next
// test that takes the name would find it answering, at its rate, in place
// of its own. So the holder of a name writes its server's process id into
// the lock file, and the next holder stops that process, if it is still
// that name's jackd, before it starts its own.
//
// A client's name: while a client connects, its server reaches it through a
// socket in /dev/shm named after the client alone, not after its server.
// Two clients of one name that connect to two servers at once take each
// other's socket, and both fail ("Cannot connect client socket"; setBfree
// says "could not connect to JACK.: File exists"). So a client that a test
// names gets a name of its own server's (UniqueJackClientName), and a
// program whose client name is fixed (setBfree, the designer's output and
// the probes of its audio library) connects while the test holds that name
// for the whole machine (JackClientNameLock), which tests of every program
// take in the same way.

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zr7::testing {

class JackTestServerName {
public:
    JackTestServerName()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        do {
            for (int slot = 0; slot < kNames; ++slot) {
                const std::string lock =
                    (std::filesystem::temp_directory_path() / ("zr7-jack-name-" + std::to_string(slot))).string();
                const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                if (fd < 0)
                    continue;
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    lock_ = fd;
                    name_ = "zr7test" + std::to_string(slot);
                    StopLeftOverServer();
                    return;
                }
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        // No name came free (a holder that hangs): a name of this process's
        // own, with which jackd says why it cannot start.
        name_ = "zr7test-" + std::to_string(::getpid());
    }
    ~JackTestServerName()
    {
        if (lock_ >= 0)
            ::close(lock_);
    }
    JackTestServerName(const JackTestServerName&) = delete;
    JackTestServerName& operator=(const JackTestServerName&) = delete;

    const std::string& Get() const { return name_; }

    // The server started under the name, to be stopped by the next holder
    // should it outlive this one.
    void Hold(pid_t server) const
    {
        if (lock_ < 0 || ::ftruncate(lock_, 0) != 0)
            return;
        const std::string text = std::to_string(server);
        [[maybe_unused]] const ssize_t written = ::pwrite(lock_, text.data(), text.size(), 0);
    }

    // What jackd writes to its log when JACK's registry of eight servers is
    // full.
    static constexpr const char* kRegistryFull = "Too many servers already active";

    // Starts a server under the name and holds it: `start` starts it and
    // gives its process id, `answers` says whether it answers, and `stop`
    // stops it; jackd writes its log to `log`. Servers outside the tests'
    // names can fill JACK's registry: while jackd says so, the server is
    // stopped and started again half a second later, once one of them has
    // ended, for up to two minutes. Whether it answers.
    template <typename Start, typename Answers, typename Stop>
    bool StartServer(Start start, Answers answers, Stop stop, const std::filesystem::path& log) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (;;) {
            Hold(start());
            if (answers())
                return true;
            std::ifstream in(log, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find(kRegistryFull) == std::string::npos || std::chrono::steady_clock::now() > deadline)
                return false;
            stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

private:
    // The last holder's server, if it still runs as this name's jackd.
    void StopLeftOverServer() const
    {
        char text[32] = {};
        if (::pread(lock_, text, sizeof text - 1, 0) <= 0)
            return;
        const pid_t server = static_cast<pid_t>(std::atol(text));
        if (server <= 0 || !IsServerOfName(server))
            return;
        ::kill(server, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::kill(server, 0) == 0 && IsServerOfName(server)) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(server, SIGKILL);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A server killed leaves its entry in JACK's registry, which the
        // next server of the name takes back.
        while (::kill(server, 0) == 0 && IsServerOfName(server))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Whether the process is a jackd started under this name (and not a
    // zombie, or another program that got its id since).
    bool IsServerOfName(pid_t process) const
    {
        std::ifstream cmdline("/proc/" + std::to_string(process) + "/cmdline", std::ios::binary);
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(cmdline, argument, '\0');)
            arguments.push_back(argument);
        if (arguments.empty() || std::filesystem::path(arguments[0]).filename() != "jackd")
            return false;
        for (size_t i = 0; i + 1 < arguments.size(); ++i) {
            if ((arguments[i] == "-n" || arguments[i] == "--name") && arguments[i + 1] == name_)
                return true;
        }
        return false;
    }

    static constexpr int kNames = 8;
    int lock_ = -1;
    std::string name_;
};

// A client name of the server's own: no client of another test's server
// has it while this server lives.
inline std::string UniqueJackClientName(const std::string& client, const std::string& serverName)
{
    return client + "-" + serverName;
}

// Holds a JACK client name for the whole machine, through a lock file, from
// construction to destruction: a program that connects under that name
// while the lock is held is the only client of that name connecting to any
// server. Within one process the lock is shared, so that two holders of one
// name there never wait for each other. A lock not had within five minutes
// (a holder that hangs) is given up, and the test goes on without it.
class JackClientNameLock {
public:
    explicit JackClientNameLock(const std::string& client) : client_(client)
    {
        std::lock_guard<std::mutex> guard(Mutex());
        Held& held = Holders()[client_];
        if (held.Count++ > 0)
            return;
        std::string file;
        for (const char c : client_)
            file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        const std::string path =
            (std::filesystem::temp_directory_path() / ("zr7-jack-client-" + file)).string();
        held.Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (held.Fd >= 0 && ::flock(held.Fd, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::close(held.Fd);
                held.Fd = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~JackClientNameLock()
    {
        std::lock_guard<std::mutex> guard(Mutex());
        Held& held = Holders()[client_];
        if (--held.Count == 0 && held.Fd >= 0) {
            ::close(held.Fd);
            held.Fd = -1;
        }
    }
    JackClientNameLock(const JackClientNameLock&) = delete;
    JackClientNameLock& operator=(const JackClientNameLock&) = delete;

private:
    struct Held {
        int Count = 0;
        int Fd = -1;
    };
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<std::string, Held>& Holders()
    {
        static std::map<std::string, Held> holders;
        return holders;
    }

    std::string client_;
};

}  // namespace zr7::testing
