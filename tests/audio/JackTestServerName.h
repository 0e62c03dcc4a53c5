#pragma once

// The server name of a test's JACK server. JACK keeps at most eight servers
// in its registry in /dev/shm, and the entry of a server that was killed
// instead of stopped (a test run ended by force) stays there; JACK takes it
// back only for a server of the same name. A name of its own per process
// would fill the registry after eight such runs, and every JACK test after
// them would fail with "Too many servers already active". So the tests use
// eight names, each held through a lock file for as long as its server
// lives: a name's stale entry is taken back by the next server of that name.

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zr7::testing {

class JackTestServerName {
public:
    JackTestServerName()
    {
        for (int slot = 0; slot < kNames; ++slot) {
            const std::string lock =
                (std::filesystem::temp_directory_path() / ("zr7-jack-name-" + std::to_string(slot))).string();
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                lock_ = fd;
                name_ = "zr7test" + std::to_string(slot);
                return;
            }
            ::close(fd);
        }
        // Eight servers of the tests at once: a name of this process's own.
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

private:
    static constexpr int kNames = 8;
    int lock_ = -1;
    std::string name_;
};

}  // namespace zr7::testing
