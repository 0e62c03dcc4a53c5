#pragma once

#include <cstddef>

namespace zr7 {

// Asks the system to back a large block of memory with large pages (2 MB on
// x86-64) where it can: a table of 100,000 rows fills some 25 MB that are
// new to the process, and every small page of it costs a fault on first
// touch. Only the part of the block that covers whole large pages is
// advised; where the system has no such pages this does nothing.
void AdviseLargePages(const void* data, std::size_t bytes);

}  // namespace zr7
