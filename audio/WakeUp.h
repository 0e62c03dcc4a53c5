#pragma once

namespace zr7 {

// A file descriptor that becomes readable when another thread has something
// for the window: an eventfd, which a window watches with its event loop's
// socket notifier and a test polls. Signal may be called on any thread,
// also a real-time one: it writes eight bytes and never blocks. Clear, on
// the watching thread, makes it unreadable again.
class WakeUp {
public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    int Fd() const { return fd_; }
    void Signal() const;
    void Clear() const;
    // Whether the descriptor is readable, waiting up to the milliseconds given.
    bool Wait(int milliseconds) const;

private:
    int fd_;
};

}  // namespace zr7
