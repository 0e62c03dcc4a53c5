#pragma once

#include <cstddef>

namespace zr7::testing {

// Counts the allocations through operator new in this test program while
// an AllocationCount lives.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    std::size_t Count() const;
};

}  // namespace zr7::testing
