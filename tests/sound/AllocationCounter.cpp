// The test program's own operator new and delete, counting allocations.
#include "sound/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Calls to operator new pass through one helper, which adds to a counter shared by all threads
// while counting is on. Building an AllocationCount zeroes that counter and switches counting on;
// destroying it switches counting off.
std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment)
{
    // A failed attempt counts too, since the block is requested afterwards.
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 64 become (40 +
    // 63) / 64 * 64 = 64.
    void* block = alignment <= alignof(std::max_align_t)
                      ? std::malloc(size)
                      : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

namespace zr7::testing {

AllocationCount::AllocationCount()
{
    // The state is shared, so a second counter would restart the first one's count.
    allocations = 0;
    counting = true;
}

AllocationCount::~AllocationCount()
{
    counting = false;
}

std::size_t AllocationCount::Count() const
{
    return allocations.load();
}

}  // namespace zr7::testing
