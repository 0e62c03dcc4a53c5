#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zr7 {

// A thread of its own that runs the tasks posted to it one after another,
// so that the window never waits for a device. Started at the first Post;
// it sleeps while nothing is posted. Post and WaitUntilDone from any
// thread but its own.
class TaskThread {
public:
    TaskThread() = default;
    ~TaskThread();  // runs what was posted, then ends the thread
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    void Post(std::function<void()> task);
    // Waits until every task posted so far has run.
    void WaitUntilDone();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    uint64_t posted_ = 0;
    uint64_t done_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace zr7
