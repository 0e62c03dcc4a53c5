#include "graph/LevelPlots.h"
#include "graph/PointDragging.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/NumberText.h"
#include "core/DesignerState.h"
#include "graph/GeneratorCellSelection.h"
#include "graph/GraphBitmap.h"
#include "graph/GraphCoordinates.h"
#include "graph/GraphGrid.h"

namespace zr7 {
namespace {

constexpr uint32_t kBackground = 0x101010;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kReferenceGrey = 0x808080;
constexpr uint32_t kSetTeal = 0x008080;

// A small designer: every TG at reference level 10 and set levels 5 to 9
// (set s at 5 + s), TG 2 of set 0 at 7.5 and column 2 at 20; a few wires
// (all others unfed) and the grid drawn once. The generator grid's
// select-cell handler is the window's, after it records the row and the
// row's "1955" text as it finds them.
class LevelPlots : public ::testing::Test {
protected:
    LevelPlots()
    {
        CellTable& gen = state.GeneratorTable;
        gen.SetRowCount(92);
        for (int tg = 1; tg <= 91; ++tg) {
            gen.SetCell(0, tg, IntText(tg));
            gen.SetCell(1, tg, "10");
            gen.SetCell(2, tg, "20");
            for (int set = 0; set < kSetCount; ++set)
                gen.SetCell(SetColumn(set), tg, IntText(5 + set));
        }
        gen.SetCell(3, 2, "7.5");

        CellTable& taper = state.TaperTable;
        taper.SetRowCount(641);
        Wire(2, 0, 10, 100);  // 8' key 0: TG 10, level 100 at y 159
        Wire(0, 0, 20, 50);   // 16' key 0: TG 20 at y 214
        Wire(9, 0, 20, 50);   // pedal at the same place, under the 16'
        Wire(5, 3, 2, 30);    // 2' key 3: TG 2 at y 237

        state.Pages.SetTabIndex(kPageTaperingLevels);
        state.GeneratorTable.OnSelectCell = [this](int col, int row, bool&) {
            selections.push_back(row);
            levelsAtSelect.push_back(state.GeneratorTable.Cell(3, row));
            SelectGeneratorCell(state, graph, col, row);
        };
        graph.OnShow = [this](const QImage&) { ++shows; };
        DrawGraphGrid(graph);
    }

    void Wire(int drawbar, int key, int tg, int level)
    {
        const int row = TaperRow(drawbar, key);
        state.TaperTable.SetCell(1, row, IntText(tg));
        state.TaperTable.SetCell(2, row, "1");
        state.TaperTable.SetCell(3, row, IntText(level));
    }

    // The outline and inside colours of the point centred at (x, y).
    uint32_t Outline(int x, int y, int radius) const { return graph.Rgb(x - radius, y); }
    uint32_t Inside(int x, int y) const { return graph.Rgb(x, y); }

    DesignerState state;
    GraphBitmap graph;
    std::vector<int> selections;
    std::vector<std::string> levelsAtSelect;
    int shows = 0;
};

TEST_F(LevelPlots, ReferenceAndSetPointsWithoutHighlight)
{
    state.Pages.SetTabIndex(kPageGeneratorLevels);
    RedrawGraph(state, graph, 0);
    EXPECT_EQ(shows, 1);
    const int x = TgToGraphX(40);
    EXPECT_EQ(Outline(x, 170, 2), kReferenceGrey);  // reference level 10
    EXPECT_EQ(Inside(x, 170), kBlack);
    EXPECT_EQ(Outline(x, 220, 3), kSetTeal);  // set level 5
    EXPECT_EQ(Inside(x, 220), kBlack);
    EXPECT_EQ(Inside(TgToGraphX(2), 195), kBlack);  // TG 2 at 7.5
    EXPECT_EQ(Outline(TgToGraphX(91), 220, 3), kSetTeal);
    EXPECT_EQ(graph.Rgb(TgToGraphX(91) + 3, 219), kBackground);
    // No TG under HoverX 0: nothing highlighted, the fields keep their text.
    EXPECT_EQ(state.SelectedTg, 0);
    EXPECT_EQ(state.EditTGnum.Text(), "0");
    // Not the "Tapering Levels" page: no taper points.
    EXPECT_EQ(Inside(TgToGraphX(10), 159), kBackground);

    RedrawGraph(state, graph, 3);  // set 3 at level 8
    EXPECT_EQ(Outline(x, 190, 3), kSetTeal);
}

TEST_F(LevelPlots, HighlightFollowsTheHoverAndFillsTheFields)
{
    state.HoverX = 28;
    state.DragY = -1;
    RedrawGraph(state, graph, 0);
    EXPECT_EQ(state.SelectedTg, 1);
    EXPECT_EQ(state.EditTGnum.Text(), "1");
    EXPECT_EQ(state.EditTGlevel.Text(), "5");  // the set pass runs last
    EXPECT_EQ(Outline(TgToGraphX(1), 170, 2), kWhite);
    EXPECT_EQ(Inside(TgToGraphX(1), 220), kWhite);

    state.HoverX = 29;
    RedrawGraph(state, graph, 0);
    EXPECT_EQ(state.SelectedTg, 2);
    EXPECT_EQ(state.EditTGnum.Text(), "2");
    EXPECT_EQ(state.EditTGlevel.Text(), "7.5");
    EXPECT_EQ(Inside(TgToGraphX(2), 195), kWhite);
    // The taper point of TG 2 is white too; the others keep their colour.
    EXPECT_EQ(Inside(TgToGraphX(2), 237), kWhite);
    EXPECT_EQ(Inside(TgToGraphX(10), 159), 0xFF8000u);

    // No TG under the hover: SelectedTg stays.
    state.HoverX = 479;
    RedrawGraph(state, graph, 0);
    EXPECT_EQ(state.SelectedTg, 2);
}

TEST_F(LevelPlots, DrawbarFilterColoursAndOrder)
{
    const struct {
        int chosen;
        bool eight;    // 8' point at TG 10
        bool sixteen;  // 16' (over the pedal) at TG 20
        bool pedal;    // the pedal alone
    } cases[] = {{10, true, true, false}, {2, true, false, false}, {9, false, false, true}, {-1, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        state.ComboBoxDrawbarSelect.SetItemIndex(c.chosen);
        state.SelectedTg = 5;
        DrawGraphGrid(graph);
        RedrawGraph(state, graph, 0);
        EXPECT_EQ(Inside(TgToGraphX(10), 159), c.eight ? 0xFF8000u : kBackground);
        EXPECT_EQ(Inside(TgToGraphX(20), 214), c.sixteen ? 0x800000u : c.pedal ? 0x808080u : kBackground);
    }
}

TEST_F(LevelPlots, UnfedWiresPlotAtTgZeroWhiteWhileNoTgIsSelected)
{
    state.ComboBoxDrawbarSelect.SetItemIndex(1);  // 5 1/3': all 61 rows unfed
    RedrawGraph(state, graph, 0);
    EXPECT_EQ(Inside(21, 270), kWhite);
    state.SelectedTg = 5;
    RedrawGraph(state, graph, 0);
    EXPECT_EQ(Inside(21, 270), 0xFF0000u);  // the block's own colour
}

// Levels and TG numbers far beyond the picture put their points far off it:
// nothing of them may show, neither as a point nor as a band across the graph.
TEST_F(LevelPlots, FarOffPointsLeaveThePictureAlone)
{
    state.GeneratorTable.SetCell(1, 40, "-1e12");  // reference pass
    state.GeneratorTable.SetCell(3, 60, "-1e12");  // set pass
    Wire(2, 1, 2147483647, 100);                   // a TG far right, at the height of level 100
    Wire(3, 1, -2147483647, 100);                  // and one far left
    GraphBitmap grid;
    DrawGraphGrid(grid);
    RedrawGraph(state, graph, 0);
    // Above the points of TGs 40 and 60, and along the row of taper level 100
    // (y 159) away from the wired TG 10, the picture is the bare grid.
    for (const int tg : {40, 60})
        for (int y = 0; y < 160; ++y)
            for (int x = TgToGraphX(tg) - 3; x <= TgToGraphX(tg) + 3; ++x)
                ASSERT_EQ(graph.Rgb(x, y), grid.Rgb(x, y)) << x << "," << y;
    for (int y = 156; y <= 162; ++y)
        for (int x = TgToGraphX(12); x < graph.Width(); ++x)
            ASSERT_EQ(graph.Rgb(x, y), grid.Rgb(x, y)) << x << "," << y;
}

TEST_F(LevelPlots, SetIndexMinusOnePlotsColumnTwoAndNeverDrags)
{
    state.HoverX = TgToGraphX(2);
    state.DragY = 100;
    state.GeneratorTable.SetCell(2, 4, "12.35");
    RedrawGraph(state, graph, -1);
    EXPECT_EQ(Outline(TgToGraphX(40), 70, 3), kSetTeal);  // column 2 at 20
    EXPECT_EQ(Inside(TgToGraphX(4), 147), kBlack);
    EXPECT_EQ(Outline(TgToGraphX(4), 147, 3), kSetTeal);
    EXPECT_EQ(Inside(TgToGraphX(2), 70), kRed);  // dragging colour, yet no drag
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(state.GeneratorTable.Cell(2, 2), "20");
    EXPECT_EQ(state.GeneratorTable.Cell(1, 2), "10");
    EXPECT_EQ(state.GeneratorTable.Row(), 1);
}

TEST_F(LevelPlots, DragWritesTheLevelOfTheHeight)
{
    const struct {
        int y;
        const char* written;  // nullptr: the cell keeps "7.5"
    } cases[] = {{1, "26.9"}, {123, "14.7"}, {250, "2"}, {260, "1"}, {300, "1"}, {0, nullptr}, {-5, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        state.GeneratorTable.SetCell(3, 2, "7.5");
        DrawingBoxMouseMove(state, graph, false, TgToGraphX(2), 200);
        DrawingBoxMouseMove(state, graph, true, 300, c.y);
        EXPECT_EQ(state.GeneratorTable.Cell(3, 2), c.written ? c.written : "7.5");
        EXPECT_EQ(state.GeneratorTable.Cell(3, 3), "5");
        EXPECT_EQ(state.GeneratorTable.Cell(4, 2), "6");
    }
}

TEST_F(LevelPlots, DragFromPressToRelease)
{
    // Hover over TG 2, then drag it with the pointer wandering off sideways.
    DrawingBoxMouseMove(state, graph, false, TgToGraphX(2) + 1, 40);
    EXPECT_EQ(state.SelectedTg, 2);
    EXPECT_EQ(state.DragY, -1);

    DrawingBoxMouseMove(state, graph, true, 400, 123);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 2), "14.7");
    EXPECT_EQ(state.GeneratorTable.Row(), 2);  // the grid's row followed
    EXPECT_EQ(selections, std::vector<int>{2});
    EXPECT_EQ(state.DragY, -1);  // set by the select-cell handler

    DrawingBoxMouseMove(state, graph, true, 400, 100);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 2), "17");
    EXPECT_EQ(selections.size(), 1u);  // the row is already 2
    EXPECT_EQ(state.EditTGlevel.Text(), "17");
    // The point at its previous level is red: the trail of the drag.
    EXPECT_EQ(Inside(TgToGraphX(2), 123), kRed);

    // Release over TG 2: its level is set, the taper levels recalculated.
    state.TaperTable.SetCell(3, TaperRow(5, 3), "999");
    const int showsBefore = shows;
    DrawingBoxMouseUp(state, graph, TgToGraphX(2), 250);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 2), "2");
    EXPECT_EQ(state.TaperTable.Cell(3, TaperRow(5, 3)), "180");  // 2 / 1 * 90
    EXPECT_EQ(state.TaperTable.Cell(3, TaperRow(2, 0)), "255");  // TG 10 at 5
    EXPECT_EQ(state.DragY, -1);
    EXPECT_EQ(shows - showsBefore, 2);
    // Both redraws of the release still count as dragging: the new level is
    // drawn red.
    EXPECT_EQ(Inside(TgToGraphX(2), 250), kRed);
}

// A TG beyond the table's rows is dragged in the level field alone: the
// grid's row stays and no cell is written.
TEST_F(LevelPlots, DragOfATgBeyondTheTableOnlyShowsTheLevel)
{
    state.GeneratorTable.SetRowCount(50);
    const int row = state.GeneratorTable.Row();
    DrawingBoxMouseMove(state, graph, false, TgToGraphX(60), 40);
    EXPECT_EQ(state.SelectedTg, 60);
    EXPECT_NO_THROW(DrawingBoxMouseMove(state, graph, true, TgToGraphX(60), 123));
    EXPECT_EQ(state.EditTGlevel.Text(), "14.7");
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(state.GeneratorTable.Row(), row);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 60), "5");
}

// The release sets the TG under the pointer, not the one dragged. The grid's
// row moves to it before its cell is written, and the select-cell handler
// ends the drag, so the second redraw of the release draws it white.
TEST_F(LevelPlots, ReleaseOverAnotherTgSetsThatTg)
{
    DrawingBoxMouseMove(state, graph, false, TgToGraphX(2), 40);
    DrawingBoxMouseMove(state, graph, true, 400, 123);
    ASSERT_EQ(state.GeneratorTable.Cell(3, 2), "14.7");
    ASSERT_EQ(selections, std::vector<int>{2});

    DrawingBoxMouseUp(state, graph, TgToGraphX(5), 250);
    EXPECT_EQ(state.SelectedTg, 5);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 5), "2");
    EXPECT_EQ(state.GeneratorTable.Cell(3, 2), "14.7");
    EXPECT_EQ(state.GeneratorTable.Row(), 5);
    EXPECT_EQ(selections, (std::vector<int>{2, 5}));
    EXPECT_EQ(levelsAtSelect, (std::vector<std::string>{"7.5", "5"}));  // the old texts
    EXPECT_EQ(Inside(TgToGraphX(5), 250), kWhite);
    EXPECT_EQ(state.DragY, -1);
}

// While a TG is dragged its generator points are red, its taper points stay
// white.
TEST_F(LevelPlots, DraggedTgKeepsItsTaperPointsWhite)
{
    DrawingBoxMouseMove(state, graph, false, TgToGraphX(2), 40);
    DrawingBoxMouseMove(state, graph, true, TgToGraphX(2), 123);  // moves the grid's row to TG 2
    ASSERT_EQ(state.GeneratorTable.Row(), 2);
    DrawGraphGrid(graph);
    DrawingBoxMouseMove(state, graph, true, TgToGraphX(2), 100);  // the row stays: still dragging
    ASSERT_EQ(state.DragY, 100);
    EXPECT_EQ(Inside(TgToGraphX(2), 123), kRed);    // the set point at 14.7
    EXPECT_EQ(Inside(TgToGraphX(2), 170), kRed);    // the reference point
    EXPECT_EQ(Inside(TgToGraphX(2), 237), kWhite);  // the 2' taper point
    EXPECT_EQ(Outline(TgToGraphX(2), 237, 2), kWhite);
}

TEST_F(LevelPlots, ReleaseBeyondTheRightEdgeSetsTheLastHighlightedTg)
{
    DrawingBoxMouseMove(state, graph, false, TgToGraphX(7), 40);
    DrawingBoxMouseUp(state, graph, 479, 170);
    EXPECT_EQ(state.SelectedTg, 7);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 7), "10");
    EXPECT_EQ(state.TaperTable.Cell(3, TaperRow(5, 3)), "255");  // recalculated
}

TEST_F(LevelPlots, ReleaseAboveTheGraphWritesNoLevelButRecalculates)
{
    DrawingBoxMouseMove(state, graph, false, TgToGraphX(2), 40);
    state.TaperTable.SetCell(3, TaperRow(5, 3), "999");
    const int showsBefore = shows;
    DrawingBoxMouseUp(state, graph, TgToGraphX(2), 0);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 2), "7.5");
    EXPECT_EQ(state.TaperTable.Cell(3, TaperRow(5, 3)), "255");  // 7.5 * 90, capped
    EXPECT_EQ(state.DragY, -1);
    EXPECT_EQ(shows - showsBefore, 2);
    EXPECT_TRUE(selections.empty());
}

TEST_F(LevelPlots, MouseEventsOnTheToolsPageChangeNothing)
{
    state.Pages.SetTabIndex(kPageTools);
    state.HoverX = 28;
    state.DragY = 7;
    state.TaperTable.SetCell(3, TaperRow(5, 3), "999");
    DrawingBoxMouseMove(state, graph, false, TgToGraphX(2), 40);
    DrawingBoxMouseMove(state, graph, true, TgToGraphX(2), 40);
    DrawingBoxMouseUp(state, graph, TgToGraphX(2), 40);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(state.HoverX, 28);
    EXPECT_EQ(state.DragY, 7);
    EXPECT_EQ(state.SelectedTg, 0);
    EXPECT_EQ(state.GeneratorTable.Cell(3, 2), "7.5");
    EXPECT_EQ(state.TaperTable.Cell(3, TaperRow(5, 3)), "999");
}

}  // namespace
}  // namespace zr7
