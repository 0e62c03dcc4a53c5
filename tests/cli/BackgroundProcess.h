#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/RunProcess.h"

namespace zr7::testing {

// A program started by a test that runs beside it, its standard output and
// error caught in one file, until the test stops it by its process id.
class BackgroundProcess {
public:
    // Settings of the form NAME=VALUE are added to the environment.
    BackgroundProcess(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& settings, const std::string& outputFile)
    {
        std::vector<std::string> argumentTexts{program};
        argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment = EnvironmentWith(settings);
        std::vector<char*> argv = TextPointers(argumentTexts);
        std::vector<char*> envp = TextPointers(environment);
        // Emptied before the program starts, so that the file never shows an
        // earlier run's output.
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0)
            throw std::runtime_error("cannot create " + outputFile);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int none = ::open("/dev/null", O_RDONLY);
            if (none < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 || ::dup2(none, 0) < 0)
                ::_exit(127);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
    }
    ~BackgroundProcess() { Stop(SIGKILL); }
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // False once the program has ended (or been stopped).
    bool Running()
    {
        if (pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ > 0;
    }

    // Sends the signal and waits for the program to end; after five seconds
    // it is killed. Returns its exit status as waitpid gives it.
    int Stop(int signal = SIGTERM)
    {
        if (!Running())
            return status_;
        ::kill(pid_, signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Running()) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

}  // namespace zr7::testing
