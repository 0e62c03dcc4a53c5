#include "graph/GraphCoordinates.h"

#include <climits>

#include <gtest/gtest.h>

namespace zr7 {
namespace {

// The TG (1 to 91) whose point is under graph x, 0 for none.
int TgUnder(int x)
{
    int found = 0;
    for (int tg = kFirstGraphTg; tg <= kLastGraphTg; ++tg)
        if (IsTgUnderX(tg, x)) {
            EXPECT_EQ(found, 0) << "two TGs under x " << x;
            found = tg;
        }
    return found;
}

TEST(GraphCoordinates, TgToGraphX)
{
    const struct {
        int tg;
        int x;
    } cases[] = {{1, 26}, {91, 476}, {0, 21}, {-1, 16}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(TgToGraphX(c.tg), c.x) << c.tg;
}

TEST(GraphCoordinates, GeneratorLevelToGraphY)
{
    const struct {
        double level;
        int y;
    } cases[] = {
        {0, 270},
        {0.25, 268},   // 2.5 rounds to the even 2
        {12.25, 148},  // 122.5 rounds to 122
        {12.35, 147},  // the extended product lies just below 123.5
        {-1, 280},
        {26.9, 1},
        {27, 1},  // 0 is raised to 1
        {30, 1},  // -30 is raised to 1
        {-1e12, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneratorLevelToGraphY(c.level), c.y) << c.level;
}

TEST(GraphCoordinates, TaperLevelToGraphY)
{
    const struct {
        double level;
        int y;
    } cases[] = {
        {0, 270},
        {100, 159},
        {150, 104},  // the extended product is exactly 166.5, rounding to 166
        {250, -8},   // off the top, no clamp
        {-10, 281},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaperLevelToGraphY(c.level), c.y) << c.level;
}

TEST(GraphCoordinates, GraphYToLevelHasAFloorOfOne)
{
    const struct {
        int y;
        double level;
    } cases[] = {{123, 14.7}, {1, 26.9}, {0, 27}, {-30, 30}, {260, 1}, {261, 1}, {290, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphYToLevel(c.y), c.level) << c.y;
}

TEST(GraphCoordinates, HoverPicksTheTgWithinTwoPixels)
{
    const struct {
        int x;
        int tg;
    } cases[] = {{28, 1}, {29, 2}, {24, 1}, {23, 0}, {26, 1}, {478, 91}, {479, 0}, {0, 0}, {-5, 0}, {INT_MAX, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TgUnder(c.x), c.tg) << c.x;
    for (int x = 24; x <= 478; ++x)
        EXPECT_NE(TgUnder(x), 0) << x;
}

}  // namespace
}  // namespace zr7
