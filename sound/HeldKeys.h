#pragma once

#include <atomic>
#include <cstdint>

#include "sound/KeyNames.h"

namespace zr7 {

// The keys that one source holds, the window's or a MIDI input's, one bit
// per key in one atomic word: held, let go and read from any thread at any
// time, without a lock, a wait or an allocation, so that a device's
// realtime callback can use it. A key outside the manual is ignored.
class HeldKeys {
public:
    void Hold(int key, bool held)
    {
        if (key < 0 || key >= kKeyCount)
            return;
        if (held)
            bits_.fetch_or(Bit(key), std::memory_order_relaxed);
        else
            bits_.fetch_and(~Bit(key), std::memory_order_relaxed);
    }
    void ReleaseAll() { bits_.store(0, std::memory_order_relaxed); }

    // Bit k for key k.
    uint64_t Bits() const { return bits_.load(std::memory_order_relaxed); }
    bool Held(int key) const { return key >= 0 && key < kKeyCount && (Bits() & Bit(key)) != 0; }

    static uint64_t Bit(int key) { return uint64_t{1} << key; }

private:
    static_assert(kKeyCount <= 64, "the held keys are the bits of one word");
    static_assert(std::atomic<uint64_t>::is_always_lock_free);

    // A cache line of its own, so that the threads that hold keys and the
    // audio thread that reads them do not slow down each other's other work.
    alignas(64) std::atomic<uint64_t> bits_{0};
};

}  // namespace zr7
