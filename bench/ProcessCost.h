#pragma once

// What a process costs while it idles, read from /proc: the wake-ups of its
// threads and the CPU time they take. Read it twice, some seconds apart;
// the differences are the cost over that time.

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zr7::bench {

// Context switches (each a wake-up of a thread that slept or was put
// aside) and CPU nanoseconds of the threads of a process.
struct ProcessCost {
    double Switches = 0;
    double CpuNanoseconds = 0;
};

// Every thread of the process but the one given (the one measuring, whose
// own sleeps are not the process's cost).
inline ProcessCost CostOf(pid_t pid, pid_t measuring = 0)
{
    ProcessCost cost;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        if (task.path().filename() == std::to_string(measuring))
            continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                cost.Switches += std::stod(line.substr(line.find(':') + 1));
        }
        std::ifstream schedstat(task.path() / "schedstat");
        double running = 0;
        if (schedstat >> running)
            cost.CpuNanoseconds += running;
    }
    return cost;
}

}  // namespace zr7::bench
