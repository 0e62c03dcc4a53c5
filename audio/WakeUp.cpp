/*
 * Wraps a nonblocking eventfd whose counter carries the signal: Signal adds one, Wait polls for a
 * count above zero, and Clear takes it back to zero.
 */
#include "audio/WakeUp.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace zr7 {

WakeUp::WakeUp() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

WakeUp::~WakeUp()
{
    ::close(fd_);
}

void WakeUp::Signal() const
{
    const uint64_t one = 1;
    // Full only after 2^64 - 1 signals without a Clear; then it is readable anyway.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void WakeUp::Clear() const
{
    uint64_t count = 0;
    // One read takes the whole count, so three signals need one Clear; at zero it returns at once.
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
}

bool WakeUp::Wait(int milliseconds) const
{
    pollfd watched{fd_, POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) > 0;
}

}  // namespace zr7
