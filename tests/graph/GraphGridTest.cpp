#include "graph/GraphGrid.h"

#include <string>
#include <vector>

#include <QRect>

#include <gtest/gtest.h>

#include "graph/GraphBitmap.h"

namespace zr7 {
namespace {

constexpr uint32_t kBackground = 0x101010;
constexpr uint32_t kMinor = 0x303030;
constexpr uint32_t kMajor = 0x484848;
constexpr uint32_t kLabel = 0x808080;

TEST(GraphGrid, ClearGraphPaintsTheBackgroundAndSetsTheDrawingState)
{
    GraphBitmap graph;
    graph.SetFillColour(QColor(0xFF, 0, 0));
    graph.FillRect(0, 0, graph.Width(), graph.Height());
    graph.SetFilling(false);
    graph.SetPenWidth(3);
    ClearGraph(graph);
    for (int y = 0; y < graph.Height(); ++y)
        for (int x = 0; x < graph.Width(); ++x)
            ASSERT_EQ(graph.Rgb(x, y), kBackground) << x << "," << y;
    EXPECT_TRUE(graph.Filling());
    EXPECT_EQ(graph.FillColour(), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(graph.PenWidth(), 1);
    EXPECT_EQ(graph.TextColour(), QColor(0x80, 0x80, 0x80));
}

TEST(GraphGrid, LinesLieWhereTheScaleSays)
{
    GraphBitmap graph;
    DrawGraphGrid(graph);
    const struct {
        int x;
        int y;
        uint32_t rgb;
    } cases[] = {
        {20, 280, kMajor},       // vertical lines start at y 280
        {20, 281, kBackground},  // and nothing below
        {20, 1, kMajor},
        {20, 0, kMinor},       // y 0 is the end point; the minor horizontal line lies there
        {480, 105, kMinor},    // minor vertical line 92, the last one visible
        {100, 270, kMajor},    // level 0 drawn over the minor vertical line 16
        {14, 260, kBackground},  // horizontal lines start at x 15
        {15, 260, kMinor},
        {25, 105, kMinor},
        {45, 105, kMajor},
        {26, 105, kBackground},
        {470, 155, kMajor},    // line 90
        {100, 220, kMajor},    // level 5
        {100, 230, kMinor},
        {45, 230, kMinor},     // a minor horizontal line wins over a major vertical one
        {480, 270, kMajor},    // horizontal lines run to the right edge
        {478, 275, kBackground},
    };
    for (const auto& c : cases)
        EXPECT_EQ(graph.Rgb(c.x, c.y), c.rgb) << c.x << "," << c.y;
}

// Every label stands at its place on an opaque cell: outside the label
// cells the margins below and left of the grid are plain background, and
// each cell shows label-coloured pixels.
TEST(GraphGrid, LabelsStandUnderTheMajorLinesOnOpaqueCells)
{
    GraphBitmap graph;
    DrawGraphGrid(graph);

    std::vector<QRect> cells;
    for (int i = 0; i <= 90; i += 5) {
        const std::string text = std::to_string(i);
        const int x = 20 + 5 * i;
        cells.emplace_back(QPoint(i < 10 ? x - 4 : x - 8, 282), graph.TextExtent(text));
    }
    std::vector<QRect> levelCells;
    for (int k = 0; k <= 25; k += 5) {
        const std::string text = std::to_string(k);
        levelCells.emplace_back(QPoint(k < 10 ? 9 : 5, 270 - 10 * k - 7), graph.TextExtent(text));
    }
    auto inCell = [](const std::vector<QRect>& rects, int x, int y) {
        for (const QRect& r : rects)
            if (r.contains(x, y))
                return true;
        return false;
    };

    for (int y = 281; y < graph.Height(); ++y)
        for (int x = 0; x < graph.Width(); ++x)
            if (!inCell(cells, x, y)) {
                ASSERT_EQ(graph.Rgb(x, y), kBackground) << x << "," << y;
            }
    for (int y = 0; y < 281; ++y)
        for (int x = 0; x < 15; ++x)
            if (!inCell(levelCells, x, y)) {
                ASSERT_EQ(graph.Rgb(x, y), kBackground) << x << "," << y;
            }

    cells.insert(cells.end(), levelCells.begin(), levelCells.end());
    for (const QRect& cell : cells) {
        int text = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                text += graph.Rgb(x, y) == kLabel ? 1 : 0;
            }
        EXPECT_GT(text, 0) << cell.x() << "," << cell.y();
    }
}

TEST(GraphGrid, ShowGraphHandsOverTheWholePicture)
{
    GraphBitmap graph;
    DrawGraphGrid(graph);
    QImage shown;
    graph.OnShow = [&](const QImage& image) { shown = image; };
    ShowGraph(graph);
    EXPECT_EQ(shown, graph.Image());
}

}  // namespace
}  // namespace zr7
