/*
 * Pins the random generator to exact numbers: each draw first steps the shared RandomSeed to seed
 * * 134775813 + 1 mod 2^32, then returns the high half of range * new seed.
 */
#include <gtest/gtest.h>

#include "calc/Random.h"

namespace zr7 {
namespace {

TEST(RandomBelow, SequenceFromStateZero)
{
    RandomSeed = 0;
    const uint32_t draws[] = {0, 1, 43, 10, 13, 33};
    const uint32_t states[] = {1, 134775814, 3698175007u, 870078620, 1172187917, 2884733762u};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(RandomBelow(50), draws[i]) << "call " << i;
        EXPECT_EQ(RandomSeed, states[i]) << "call " << i;
    }
}

TEST(RandomBelow, ZeroAndOneStillAdvanceTheState)
{
    RandomSeed = 0;
    // A range of 0 or 1 keeps the product below 2^32, so the draw is 0, yet the seed still steps
    // on.
    EXPECT_EQ(RandomBelow(0), 0u);
    EXPECT_EQ(RandomSeed, 1u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(RandomBelow(1), 0u);
    // The full range uses the high half of the 64-bit product.
    RandomSeed = 0xFFFFFFFFu - 1u;  // next state: (2^32 - 2) * 134775813 + 1 mod 2^32
    const uint32_t next = (0xFFFFFFFFu - 1u) * 134775813u + 1u;
    EXPECT_EQ(RandomBelow(0xFFFFFFFFu), static_cast<uint32_t>((uint64_t{0xFFFFFFFFu} * next) >> 32));
}

TEST(InitRandomSeed, TakesTheClockOnlyOnce)
{
    InitRandomSeed();
    RandomSeed = 7;
    InitRandomSeed();
    EXPECT_EQ(RandomSeed, 7u);
}

}  // namespace
}  // namespace zr7
