// Runs a program and prints what it cost, for the start-up measurement
// (startup.sh): the CPU time of the whole process, user and system, in
// microseconds, its peak resident memory in kilobytes and the wall time from
// start to exit in microseconds, on one line. Exits with the program's
// status, or 127 when it cannot be started.
//
//   run_measured PROGRAM [ARGUMENTS...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

int64_t Microseconds(const timeval& time)
{
    return static_cast<int64_t>(time.tv_sec) * 1'000'000 + time.tv_usec;
}

int64_t NowMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_measured PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int64_t start = NowMicroseconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run_measured: fork");
        return 127;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("run_measured: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("run_measured: wait");
        return 127;
    }
    const int64_t wall = NowMicroseconds() - start;
    std::printf("%lld %ld %lld\n", static_cast<long long>(Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime)),
                usage.ru_maxrss, static_cast<long long>(wall));
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
