#pragma once

#include <cstdint>

namespace zr7 {

// State of the random source used by the generator set synthesis.
extern uint32_t RandomSeed;

// Sets RandomSeed once at start-up from the low 32 bits of a high-resolution clock.
void InitRandomSeed();

// Advances RandomSeed and returns an integer in 0 .. n - 1 (0 when n is 0).
uint32_t RandomBelow(uint32_t n);

}  // namespace zr7
