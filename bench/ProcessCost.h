#pragma once

// What a process costs while it idles, read from /proc: the wake-ups of its
// threads and the CPU time they take. Read it twice, some seconds apart;
// the differences are the cost over that time.

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zr7::bench {

// Context switches (each a wake-up of a thread that slept or was put
// aside) and CPU nanoseconds of the threads of a process.
struct ProcessCost {
    double Switches = 0;
    double CpuNanoseconds = 0;
};

struct ThreadCost {
    pid_t Id = 0;
    std::string Name;
    ProcessCost Cost;
};

inline std::vector<ThreadCost> ThreadCostsOf(pid_t pid)
{
    std::vector<ThreadCost> threads;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        ThreadCost thread;
        thread.Id = static_cast<pid_t>(std::stol(task.path().filename().string()));
        std::ifstream(task.path() / "comm") >> thread.Name;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                thread.Cost.Switches += std::stod(line.substr(line.find(':') + 1));
        }
        std::ifstream schedstat(task.path() / "schedstat");
        double running = 0;
        if (schedstat >> running)
            thread.Cost.CpuNanoseconds = running;
        threads.push_back(thread);
    }
    return threads;
}

// Every thread of the process but the one given (the one measuring, whose
// own sleeps are not the process's cost) and those whose name starts with
// the prefix given (JACK's process threads, "jack-", which JACK wakes every
// period for as long as a client is in its graph).
inline ProcessCost CostOf(pid_t pid, pid_t measuring = 0, const std::string& leftOut = {})
{
    ProcessCost cost;
    for (const ThreadCost& thread : ThreadCostsOf(pid)) {
        if (thread.Id == measuring || (!leftOut.empty() && thread.Name.rfind(leftOut, 0) == 0))
            continue;
        cost.Switches += thread.Cost.Switches;
        cost.CpuNanoseconds += thread.Cost.CpuNanoseconds;
    }
    return cost;
}

// One thread of the process: the window's is the process's own id.
inline ProcessCost CostOfThread(pid_t pid, pid_t thread)
{
    for (const auto& each : ThreadCostsOf(pid)) {
        if (each.Id == thread)
            return each.Cost;
    }
    return {};
}

}  // namespace zr7::bench
