#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "calc/Extended.h"
#include "calc/GeneratorSets.h"
#include "calc/NumberText.h"
#include "calc/Random.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"

namespace zr7 {
namespace {

using Row = std::array<std::string, 5>;  // generator columns 3 to 7

// The random state that many steps before the given one; the generator's
// multiplier is odd, so every step can be undone.
uint32_t StepsBack(uint32_t state, int steps)
{
    constexpr uint32_t a = 134775813u;
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    for (int i = 0; i < steps; ++i)
        state = (state - 1u) * inverse;
    return state;
}

uint32_t StepsForward(uint32_t state, int steps)
{
    for (int i = 0; i < steps; ++i)
        state = state * 134775813u + 1u;
    return state;
}

// After this state the next draws with n = 30, 20, 20 are 7, 4 and 3.
constexpr uint32_t kStateOfDraws743 = 1002159340u;

// Sets the random state so that the three draws of row tg are 7, 4 and 3
// (d1 = 1.4, d2 = 0.8, e3 = -0.7 with variance positions 30, 20, 20).
void DrawSevenFourThreeAt(int tg)
{
    RandomSeed = StepsBack(kStateOfDraws743, 3 * (tg - 1) + 1);
}

struct Designer {
    DesignerState state;

    explicit Designer(int rows, const char* ref = "10")
    {
        state.GeneratorTable.SetRowCount(rows);
        for (int tg = 1; tg < rows; ++tg)
            state.GeneratorTable.SetCell(1, tg, ref);
    }
    Row RowOf(int tg) const
    {
        Row out;
        for (int i = 0; i < 5; ++i)
            out[static_cast<size_t>(i)] = state.GeneratorTable.Cell(3 + i, tg);
        return out;
    }
};

TEST(CalcGeneratorSets, BandsWithKnownDraws)
{
    const struct {
        int tg;
        Row expected;
    } cases[] = {
        {100, {"6.38", "8.09", "10", "10.97", "20"}},  // past TG 91: still the range formulas
        {60, {"6.38", "8.09", "10", "10.97", "20"}},
        {49, {"6.38", "8.09", "10", "10.97", "20"}},
        {48, {"9.3", "9.6", "10", "10", "20"}},
        {40, {"9.3", "9.6", "10", "10", "20"}},
        {36, {"9.3", "9.6", "10", "10", "20"}},
        {35, {"9.53", "10", "10", "10", "20"}},
        {30, {"9.53", "10", "10", "10", "20"}},
        {24, {"9.53", "10", "10", "10", "20"}},
        {23, {"10", "10", "10", "10", "20"}},
        {10, {"10", "10", "10", "10", "20"}},
        {1, {"10", "10", "10", "10", "20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tg);
        Designer d(std::max(92, c.tg + 1));
        DrawSevenFourThreeAt(c.tg);
        CalcGeneratorSets(d.state);
        EXPECT_EQ(d.RowOf(c.tg), c.expected);
    }
}

TEST(CalcGeneratorSets, EmptyAndSmallReferences)
{
    const struct {
        int tg;
        const char* ref;
        Row expected;
    } cases[] = {
        {60, "", {"-1.4", "-.8", "", "-.7", "20"}},
        {60, "abc", {"-1.4", "-.8", "", "-.7", "20"}},
        {10, "", {"", "", "", "", "20"}},
        {30, "0.5", {".03", ".5", ".5", ".5", "20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " at " + std::to_string(c.tg));
        Designer d(92, c.ref);
        DrawSevenFourThreeAt(c.tg);
        CalcGeneratorSets(d.state);
        EXPECT_EQ(d.RowOf(c.tg), c.expected);
        EXPECT_EQ(d.state.GeneratorTable.Cell(1, c.tg), c.ref);
    }
}

TEST(CalcGeneratorSets, ZeroVarianceDependsOnlyOnReferenceAndRange)
{
    Designer d(92);
    d.state.Variance1955.SetPosition(0);
    d.state.Variance1961.SetPosition(0);
    d.state.VarianceRecap.SetPosition(0);
    RandomSeed = 12345;
    CalcGeneratorSets(d.state);
    // Three draws per row were made even though each was 0.
    EXPECT_EQ(RandomSeed, StepsForward(12345, 3 * 91));
    for (int tg = 1; tg <= 91; ++tg) {
        SCOPED_TRACE(tg);
        if (tg >= 49)
            EXPECT_EQ(d.RowOf(tg), (Row{"7.78", "8.89", "10", "11.67", "20"}));
        else
            EXPECT_EQ(d.RowOf(tg), (Row{"10", "10", "10", "10", "20"}));
    }
}

TEST(CalcGeneratorSets, DrawsThreePerRowInSetOrder)
{
    // Row 49 starts from state 0, whose draws with 30, 20, 20 are (0, 0, 17),
    // then (6, 5, 13), (9, 3, 7) and (12, 1, 9) for the rows after it.
    Designer d(53);
    RandomSeed = StepsBack(0, 3 * 48);
    CalcGeneratorSets(d.state);
    EXPECT_EQ(d.RowOf(49), (Row{"7.78", "8.89", "10", "12.37", "20"}));
    EXPECT_EQ(d.RowOf(50), (Row{"6.58", "7.89", "10", "11.97", "20"}));
    EXPECT_EQ(d.RowOf(51), (Row{"5.98", "8.29", "10", "11.37", "20"}));
    EXPECT_EQ(d.RowOf(52), (Row{"5.38", "8.69", "10", "11.57", "20"}));
}

TEST(CalcGeneratorSets, CentredRecapVariance)
{
    // VarianceRecap 21: h = 10, so e3 runs from -1.0 to 1.0; at 1 it is 0.
    Designer d(92, "9");
    d.state.Variance1955.SetPosition(0);
    d.state.Variance1961.SetPosition(0);
    d.state.RangeRecap.SetPosition(90);
    d.state.VarianceRecap.SetPosition(21);
    RandomSeed = 99;
    CalcGeneratorSets(d.state);
    for (int tg = 49; tg <= 91; ++tg) {
        const Extended recap = TextToRealOr(d.state.GeneratorTable.Cell(6, tg), -100);
        EXPECT_GE(recap, 8.0L - 1e-9L);
        EXPECT_LE(recap, 10.0L + 1e-9L);
    }
    d.state.VarianceRecap.SetPosition(1);
    CalcGeneratorSets(d.state);
    for (int tg = 49; tg <= 91; ++tg)
        EXPECT_EQ(d.state.GeneratorTable.Cell(6, tg), "9");
}

TEST(CalcGeneratorSets, HeaderOnlyTableMakesNoDraw)
{
    Designer d(1);
    d.state.GeneratorTable.SetCell(3, 0, "1955");
    RandomSeed = 42;
    CalcGeneratorSets(d.state);
    EXPECT_EQ(RandomSeed, 42u);
    EXPECT_EQ(d.state.GeneratorTable.Cell(3, 0), "1955");
}

TEST(CalcGeneratorSets, WritesWithTheCurrentSeparator)
{
    SetDecimalSeparator(",");
    Designer d(92, "12,345");
    CalcGeneratorSets(d.state);
    const Row row = d.RowOf(10);
    SetDecimalSeparator(".");
    EXPECT_EQ(row, (Row{"12,35", "12,35", "12,35", "12,35", "20"}));
}

TEST(CalcGeneratorSets, OverflowStopsTheRunAndKeepsEarlierRows)
{
    const struct {
        const char* name;
        int tg;
        const char* ref;
        int range1955;
        int rangeRecap;
        Row failedRow;  // what the failing row holds afterwards
        int draws;      // draws made before the error
    } cases[] = {
        // The reference is stored first, before any draw of its row.
        {"reference", 3, "1e400", 70, 105, {"old", "old", "old", "old", "old"}, 6},
        // 1.5e308 x 150 / 90 leaves the double range in "1955", after r1.
        {"range product 1955", 60, "1.5e308", 150, 105, {"old", "old", "old", "old", "old"}, 3 * 59 + 1},
        // In "Recap" the cells written before it in the row stay.
        {"range product Recap", 60, "1.5e308", 70, 150,
         {"1.16666666666667E308", "1.33333333333333E308", "1.5E308", "old", "old"}, 3 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Designer d(92);
        d.state.Range1955.SetPosition(c.range1955);
        d.state.RangeRecap.SetPosition(c.rangeRecap);
        d.state.GeneratorTable.SetCell(1, c.tg, c.ref);
        for (int tg = 1; tg < 92; ++tg)
            for (int col = 3; col <= 7; ++col)
                d.state.GeneratorTable.SetCell(col, tg, "old");
        RandomSeed = 0;
        std::string error = "(no error)";
        try {
            CalcGeneratorSets(d.state);
        } catch (const DesignerError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, kFloatOverflow);
        EXPECT_EQ(d.RowOf(c.tg - 1)[2], "10");
        EXPECT_EQ(d.RowOf(c.tg), c.failedRow);
        EXPECT_EQ(d.RowOf(c.tg + 1), (Row{"old", "old", "old", "old", "old"}));
        EXPECT_EQ(RandomSeed, StepsForward(0, c.draws));
    }
}

}  // namespace
}  // namespace zr7
