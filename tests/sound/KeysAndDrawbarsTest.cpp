// Key names and drawbar registrations, as the command line reads them.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/KeyNames.h"
#include "sound/Registration.h"

namespace zr7::testing {
namespace {

// Checks key names and nine-digit registrations in both directions, and the gain of each drawbar
// position. Valid texts must survive the round trip; malformed or out-of-range ones must give no
// value instead of a near match.
TEST(KeyNames, NameEveryKeyFromC2ToC7AndReadThemBack)
{
    EXPECT_EQ(KeyName(0), "C2");
    EXPECT_EQ(KeyName(1), "C#2");
    EXPECT_EQ(KeyName(33), "A4");
    EXPECT_EQ(KeyName(60), "C7");
    for (int key = 0; key < kKeyCount; ++key)
        EXPECT_EQ(KeyOfName(KeyName(key)), key) << KeyName(key);

    // An accidental may cross the octave or the range's edge: B1 lies below key 0, yet B#1 is key
    // 0, and Cb3 is 12 - 1 = 11.
    const struct {
        const char* name;
        std::optional<int> key;
    } cases[] = {
        {"Db2", 1}, {"c#3", 13}, {"e4", 28}, {"B#1", 0}, {"Cb3", 11},
        {"B1", std::nullopt}, {"C#7", std::nullopt}, {"H2", std::nullopt}, {"C", std::nullopt},
        {"C10", std::nullopt}, {"C2x", std::nullopt}, {"", std::nullopt}, {"#2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyOfName(c.name), c.key) << c.name;
}

TEST(Registration, NineDigitsZeroToEightWithThreeDecibelsAStep)
{
    const auto registration = RegistrationFromText("876543210");
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->Positions, (std::array<int, 9>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(RegistrationText(*registration), "876543210");
    for (const char* bad : {"", "88800000", "8880000000", "888000009", "88800000a", "888 00000", "-88000000"})
        EXPECT_FALSE(RegistrationFromText(bad)) << bad;

    EXPECT_EQ(DrawbarGain(8), 1.0);
    EXPECT_EQ(DrawbarGain(0), 0.0);
    // Position 6 must give -3 * (8 - 6) = -6 dB. Position 0 is checked apart, as a gain of 0 has
    // no finite logarithm.
    for (int position = 1; position <= 8; ++position)
        EXPECT_NEAR(20 * std::log10(DrawbarGain(position)), -3.0 * (8 - position), 1e-12) << position;
}

}  // namespace
}  // namespace zr7::testing
