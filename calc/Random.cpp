#include "calc/Random.h"

#include <chrono>

namespace zr7 {

uint32_t RandomSeed = 0;

void InitRandomSeed()
{
    // Taken once per process: later calls keep the running sequence.
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    RandomSeed = static_cast<uint32_t>(static_cast<uint64_t>(ticks));
}

uint32_t RandomBelow(uint32_t n)
{
    // Linear congruential step modulo 2^32; the result is the high half of
    // the 64-bit product n * state.
    RandomSeed = RandomSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * RandomSeed) >> 32);
}

}  // namespace zr7
