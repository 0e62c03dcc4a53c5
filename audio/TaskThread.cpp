/*
 * Runs queued tasks in posting order on one worker thread. The mutex guards the queue, the
 * counters and the quit flag; the condition variable wakes worker and waiters alike, so each
 * change notifies all.
 */
#include "audio/TaskThread.h"

namespace zr7 {

TaskThread::~TaskThread()
{
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TaskThread::Post(std::function<void()> task)
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++posted_;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void TaskThread::WaitUntilDone()
{
    std::unique_lock lock(mutex_);
    // Later posts do not lengthen the wait: with 3 posted and 1 done, it ends at done_ 3.
    const uint64_t posted = posted_;
    changed_.wait(lock, [&] { return done_ >= posted; });
}

void TaskThread::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || !tasks_.empty(); });
        if (tasks_.empty())
            return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Unlocked, so others can post while the task runs.
        lock.unlock();
        task();
        lock.lock();
        ++done_;
        changed_.notify_all();
    }
}

}  // namespace zr7
