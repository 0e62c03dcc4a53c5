/*
 * Checks what TgFrequency gives for TG numbers in both tunings: in gear tuning against GearHz, and
 * in equal temperament against 440 Hz at TG 46 and a constant step between neighbours.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sound/SoundTestSupport.h"
#include "sound/ToneGenerators.h"

namespace zr7::testing {
namespace {

TEST(ToneGenerators, GearTuningComesFromShaftGearsAndTeeth)
{
    // The pairs 12 and 13, 72 and 73, and 84 and 85 straddle changes in the number of teeth.
    const struct {
        int tg;
        double hz;
    } cases[] = {
        {1, GearHz(85, 104, 2)},     {2, GearHz(71, 82, 2)},     {5, GearHz(103, 100, 2)},
        {12, GearHz(108, 70, 2)},    {13, GearHz(85, 104, 4)},   {46, GearHz(88, 64, 16)},
        {72, GearHz(108, 70, 64)},   {73, GearHz(85, 104, 128)}, {84, GearHz(108, 70, 128)},
        {85, GearHz(84, 77, 192)},   {86, GearHz(74, 64, 192)},  {91, GearHz(108, 70, 192)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TgFrequency(c.tg, Tuning::Gear), c.hz) << "TG " << c.tg;
    // 20 × 85 / 104 × 2 = 32.6923, a check that doesn't rest on GearHz.
    EXPECT_NEAR(TgFrequency(1, Tuning::Gear), 32.692, 0.0005);
    for (int tg : {0, -1, kTgCount + 1})
        EXPECT_EQ(TgFrequency(tg, Tuning::Gear), 0) << "TG " << tg;
}

TEST(ToneGenerators, EqualTemperamentHasTg46AtExactly440Hz)
{
    EXPECT_EQ(TgFrequency(46, Tuning::Equal), 440.0);
    // Twelve TGs up or down is an octave, so the frequency doubles or halves.
    EXPECT_EQ(TgFrequency(58, Tuning::Equal), 880.0);
    EXPECT_EQ(TgFrequency(34, Tuning::Equal), 220.0);
    EXPECT_NEAR(TgFrequency(1, Tuning::Equal), 32.7032, 0.0001);  // C1
    EXPECT_NEAR(TgFrequency(85, Tuning::Equal), 4186.01, 0.01);    // C8
    for (int tg = 2; tg <= kTgCount; ++tg)
        EXPECT_NEAR(TgFrequency(tg, Tuning::Equal) / TgFrequency(tg - 1, Tuning::Equal), std::exp2(1.0 / 12), 1e-12);
}

}  // namespace
}  // namespace zr7::testing
