#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace zr7 {

// A ring of Capacity values from one producing thread to one consuming
// thread, lock-free and allocation-free: Push never waits and tells when
// the ring is full (the value is then dropped), Take takes what is there.
template <typename Value, size_t Capacity>
class EventRing {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

public:
    // The producer's thread.
    bool Push(const Value& value)
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == Capacity)
            return false;
        values_[head % Capacity] = value;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // The consumer's thread: up to `count` values, oldest first; their number.
    size_t Take(Value* out, size_t count)
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        size_t taken = 0;
        for (; taken < count && tail + taken != head; ++taken)
            out[taken] = values_[(tail + taken) % Capacity];
        tail_.store(tail + taken, std::memory_order_release);
        return taken;
    }

private:
    std::array<Value, Capacity> values_{};
    // Counts of values pushed and taken; they never wrap in practice.
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace zr7
