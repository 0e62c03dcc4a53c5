/*
 * Draws on small pictures and compares what comes back pixel by pixel, so that the edges of lines,
 * fills, ellipses and text cells are pinned exactly. Shapes are read back either as a set of
 * non-black pixels or as rows of characters, and both readings count on a new GraphBitmap being
 * black. Pen, fill and filling are state of the bitmap that outlasts a drawing call, so the order
 * of the setters matters: choosing a fill colour also turns filling on. Several tests use
 * coordinates near the limits of int to check that clipping neither overflows nor shifts the
 * visible part.
 */
#include "graph/GraphBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zr7 {
namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

const QColor kWhite(0xFF, 0xFF, 0xFF);

// The pixels of the picture that are not black.
PixelSet LitPixels(const GraphBitmap& graph)
{
    // Black drawn on black is missing from the set, so the shapes tested this way need another
    // colour.
    PixelSet lit;
    for (int y = 0; y < graph.Height(); ++y)
        for (int x = 0; x < graph.Width(); ++x)
            if (graph.Rgb(x, y) != 0)
                lit.insert({x, y});
    return lit;
}

// The picture as rows of characters: '#' for the pen, 'o' for the fill,
// '.' for black.
std::vector<std::string> Picture(const GraphBitmap& graph)
{
    std::vector<std::string> rows;
    for (int y = 0; y < graph.Height(); ++y) {
        std::string row;
        for (int x = 0; x < graph.Width(); ++x) {
            const uint32_t rgb = graph.Rgb(x, y);
            // A blended or wrong colour becomes '?', which no expected picture contains, so it
            // fails the comparison instead of passing for pen or fill.
            row += rgb == 0xFFFFFF ? '#' : rgb == 0x0000FF ? 'o' : rgb == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct LineCase {
    const char* name;
    Pixel from;
    Pixel to;
    // A set holds no drawing order: a line and its reverse differ here only in which end is left
    // out.
    PixelSet expected;
};

// The shallow line from (0, 0) to (4, 2) has ideal heights 0.5 at x 1 and 1.5 at x 3; both ties go
// down, to 0 and 1, and the reversed line must choose the same.
TEST(GraphBitmapLine, DrawsFromStartUpToButExcludingTheEndPoint)
{
    const LineCase cases[] = {
        {"right", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"left", {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {"down", {2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
        {"up", {2, 3}, {2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
        {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {"anti-diagonal", {3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
        // Half-way ties take the smaller y, in either direction.
        {"shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"shallow reversed", {4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {"steep", {0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}}},
        {"single step", {3, 3}, {4, 3}, {{3, 3}}},
        {"zero length", {3, 3}, {3, 3}, {}},
        {"clipped both ends", {-5, 2}, {100, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {"outside", {-5, -1}, {100, -1}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picture for each case, since pixels of an earlier line would be counted with this
        // one.
        GraphBitmap graph(8, 5);
        graph.SetPenColour(kWhite);
        graph.MoveTo(c.from.first, c.from.second);
        graph.LineTo(c.to.first, c.to.second);
        EXPECT_EQ(LitPixels(graph), c.expected);
        // The pen goes to the requested end even where that pixel is unlit or off the picture, as
        // with (100, -1); the next line has to start from there.
        EXPECT_EQ(graph.PenPos(), QPoint(c.to.first, c.to.second));
    }
}

TEST(GraphBitmapLine, ConsecutiveLinesJoinWithoutGapsAndKeepThePenColour)
{
    GraphBitmap graph(8, 8);
    graph.SetPenColour(QColor(0x00, 0xFF, 0x00));
    graph.MoveTo(1, 1);
    graph.LineTo(4, 1);
    // This line starts at (4, 1), the pixel the first one left out, which closes the corner; (4,
    // 4) stays dark as the end of the last line.
    graph.LineTo(4, 4);
    EXPECT_EQ(LitPixels(graph), (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
    EXPECT_EQ(graph.Rgb(4, 1), 0x00FF00u);
}

// Lines far beyond the picture (a coefficient curve can reach millions of
// pixels) are clipped to the visible part and still light the right pixels.
TEST(GraphBitmapLine, FarOffLinesLightOnlyTheirVisiblePixels)
{
    GraphBitmap graph;
    graph.SetPenColour(kWhite);
    graph.MoveTo(2, 148);
    // x would reach 2.5 only near y -4500000, so all 149 visible rows have their pixel at x 2.
    graph.LineTo(3, -9000000);  // y-major: x stays 2 over the first half
    PixelSet expected;
    for (int y = 0; y <= 148; ++y)
        expected.insert({2, y});
    EXPECT_EQ(LitPixels(graph), expected);

    GraphBitmap wide(10, 3);
    wide.SetPenColour(kWhite);
    // The ends lie 4000000000 apart, more than a 32-bit int holds, so their difference has to be
    // taken in a wider type.
    wide.MoveTo(-2000000000, 1);
    wide.LineTo(2000000000, 1);
    EXPECT_EQ(LitPixels(wide).size(), 10u);
}

// Every lit pixel lies within half a pixel of the ideal line along the minor
// axis, one per major step, and a line drawn backwards lights the same
// pixels but for its excluded end point.
TEST(GraphBitmapLine, RandomLinesFollowTheIdealLineInBothDirections)
{
    // The fixed seed repeats the same lines on each run, so a failing trial can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 40);
    for (int trial = 0; trial < 300; ++trial) {
        const Pixel a{coordinate(random), coordinate(random)};
        const Pixel b{coordinate(random), coordinate(random)};
        if (a == b)
            continue;
        // Coordinates run from 0 to 40, so a 41 by 41 picture clips nothing and the pixel count
        // below is exact.
        GraphBitmap forward(41, 41);
        forward.SetPenColour(kWhite);
        forward.MoveTo(a.first, a.second);
        forward.LineTo(b.first, b.second);
        GraphBitmap backward(41, 41);
        backward.SetPenColour(kWhite);
        backward.MoveTo(b.first, b.second);
        backward.LineTo(a.first, a.second);

        PixelSet there = LitPixels(forward);
        PixelSet back = LitPixels(backward);
        const int dx = b.first - a.first;
        const int dy = b.second - a.second;
        // One pixel per major step and no extra one, because the end point is excluded.
        ASSERT_EQ(static_cast<int>(there.size()), std::max(std::abs(dx), std::abs(dy)));
        for (const Pixel& p : there) {
            // Distance along the minor axis, times the major length.
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            // Staying multiplied by the major length avoids a division. For (0, 0) to (4, 2) and
            // the pixel (1, 0) the offset is |0 * 4 - 1 * 2| = 2, which stands for 2 / 4, half a
            // pixel.
            const long offset = xMajor ? std::labs(static_cast<long>(p.second - a.second) * dx - static_cast<long>(p.first - a.first) * dy)
                                       : std::labs(static_cast<long>(p.first - a.first) * dy - static_cast<long>(p.second - a.second) * dx);
            // Doubling keeps the half-pixel limit in whole numbers, and equality is allowed
            // because an exact tie is half a pixel off: 2 * 2 <= 4 in the example.
            ASSERT_LE(2 * offset, static_cast<long>(xMajor ? std::abs(dx) : std::abs(dy)));
        }
        // Each direction leaves out its own end point. With both ends added the sets can only be
        // equal if ties are broken alike in both directions.
        there.insert(b);
        back.insert(a);
        ASSERT_EQ(there, back) << a.first << "," << a.second << " - " << b.first << "," << b.second;
    }
}

TEST(GraphBitmapFill, FillsWithoutRightAndBottomEdgesOnlyWhileFilling)
{
    GraphBitmap graph(6, 4);
    graph.SetFilling(false);
    graph.SetFillColour(kWhite);  // turns filling on again
    EXPECT_TRUE(graph.Filling());
    // Right and bottom are exclusive: x 2 to 4 and y 1 to 2, six pixels.
    graph.FillRect(2, 1, 5, 3);
    EXPECT_EQ(LitPixels(graph), (PixelSet{{2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}));

    GraphBitmap clipped(3, 3);
    clipped.SetFillColour(kWhite);
    clipped.FillRect(-10, -10, 100, 100);
    EXPECT_EQ(LitPixels(clipped).size(), 9u);

    GraphBitmap off(3, 3);
    off.SetFillColour(kWhite);
    // Has to follow SetFillColour, which would turn filling on again.
    off.SetFilling(false);
    off.FillRect(0, 0, 3, 3);
    EXPECT_TRUE(LitPixels(off).empty());
}

struct EllipseCase {
    const char* name;
    int left, top, right, bottom;
    bool filling;
    // Eight rows of eight characters, in the signs that Picture gives.
    std::vector<std::string> picture;
};

// The right and bottom of the box are exclusive here too: 2 to 6 covers pixels 2 to 5. The case
// clipped at the corner shows the lower right quarter of the radius 2 shape, and a box without
// width draws nothing.
TEST(GraphBitmapEllipse, OutlineInPenColourInsideInFillColour)
{
    const EllipseCase cases[] = {
        // The point of radius 2 and of radius 3 around (4, 4).
        {"radius 2", 2, 2, 6, 6, true,
         {"........", "........", "...##...", "..#oo#..", "..#oo#..", "...##...", "........", "........"}},
        {"radius 3", 1, 1, 7, 7, true,
         {"........", "..####..", ".#oooo#.", ".#oooo#.", ".#oooo#.", ".#oooo#.", "..####..", "........"}},
        {"no filling", 1, 1, 7, 7, false,
         {"........", "..####..", ".#....#.", ".#....#.", ".#....#.", ".#....#.", "..####..", "........"}},
        {"swapped corners", 6, 6, 2, 2, true,
         {"........", "........", "...##...", "..#oo#..", "..#oo#..", "...##...", "........", "........"}},
        {"clipped at the corner", -2, -2, 2, 2, true,
         {"o#......", "#.......", "........", "........", "........", "........", "........", "........"}},
        {"wide", 0, 2, 8, 5, true,
         {"........", "........", ".######.", "#oooooo#", ".######.", "........", "........", "........"}},
        {"empty box", 3, 3, 3, 6, true,
         {"........", "........", "........", "........", "........", "........", "........", "........"}},
    };
    for (const EllipseCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphBitmap graph(8, 8);
        graph.SetPenColour(kWhite);
        graph.SetFillColour(QColor(0, 0, 0xFF));
        // Set after the fill colour, or the case without filling would be filled after all.
        graph.SetFilling(c.filling);
        graph.Ellipse(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(Picture(graph), c.picture);
    }
}

TEST(GraphBitmapEllipse, HugeBoxesAreClippedExactly)
{
    GraphBitmap graph(8, 8);
    graph.SetPenColour(kWhite);
    // Wholly above the picture, with a width beyond the range of int; the next box lies far below
    // it and ends at the largest int.
    graph.Ellipse(-2000000000, -2000000000, 2000000000, -1000000000);
    graph.Ellipse(4, 2147483000, 8, 2147483647);
    EXPECT_TRUE(LitPixels(graph).empty());

    // The picture lies deep inside this one: all of it is the inside.
    graph.SetFillColour(QColor(0, 0, 0xFF));
    // The outline runs far outside on all sides, so no pen pixel may appear.
    graph.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(Picture(graph), std::vector<std::string>(8, "oooooooo"));
}

TEST(GraphBitmapText, FillsTheTextCellFirstWhileFilling)
{
    GraphBitmap graph(60, 30);
    EXPECT_EQ(graph.Font().pointSize(), 8);
    const QSize cell = graph.TextExtent("25");
    // The glyphs depend on the font found, so only rough bounds are set. A height under 20 keeps
    // the row just below the cell, at 3 + height, inside the 30 rows.
    ASSERT_GT(cell.width(), 4);
    ASSERT_GT(cell.height(), 6);
    ASSERT_LT(cell.height(), 20);

    // White lies above the 0x80 limit checked below, so a cell pixel that the text background
    // failed to cover is caught.
    graph.SetFillColour(kWhite);
    graph.FillRect(0, 0, 60, 30);
    graph.SetFillColour(QColor(0x10, 0x10, 0x10));
    graph.SetTextColour(QColor(0x80, 0x80, 0x80));
    graph.TextOut(5, 3, "25");
    int text = 0;
    for (int y = 3; y < 3 + cell.height(); ++y)
        for (int x = 5; x < 5 + cell.width(); ++x) {
            const uint32_t rgb = graph.Rgb(x, y);
            const uint32_t grey = rgb & 0xFF;
            // Multiplying by 0x010101 repeats the low byte in all three channels: 0x10 gives
            // 0x101010.
            ASSERT_EQ(rgb, grey * 0x010101u) << x << "," << y;  // only greys of the blend
            ASSERT_GE(grey, 0x10u);
            ASSERT_LE(grey, 0x80u);
            text += grey == 0x80 ? 1 : 0;
        }
    // Some pixels must have the full text colour; a cell that was merely filled would pass the
    // range checks too.
    EXPECT_GT(text, 3);
    // Outside the cell the picture is untouched.
    EXPECT_EQ(graph.Rgb(4, 3), 0xFFFFFFu);
    EXPECT_EQ(graph.Rgb(5 + cell.width(), 3), 0xFFFFFFu);
    EXPECT_EQ(graph.Rgb(5, 2), 0xFFFFFFu);
    EXPECT_EQ(graph.Rgb(5, 3 + cell.height()), 0xFFFFFFu);
}

TEST(GraphBitmapText, KeepsTheBackgroundWithoutFillingAndClipsAtTheEdges)
{
    GraphBitmap graph(40, 20);
    graph.SetFillColour(QColor(0, 0, 0xFF));
    graph.FillRect(0, 0, 40, 20);
    // Switched off only after the blue is laid down, so that the text is drawn straight onto it.
    graph.SetFilling(false);
    graph.SetTextColour(kWhite);
    graph.TextOut(2, 2, "8");
    int background = 0;
    int text = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            background += graph.Rgb(x, y) == 0x0000FF ? 1 : 0;
            text += graph.Rgb(x, y) == 0xFFFFFF ? 1 : 0;
        }
    EXPECT_GT(text, 3);
    // More than 400 of the 800 pixels must still be blue; a single digit covers far less.
    EXPECT_GT(background, 40 * 20 / 2);

    // Nothing is compared after these: text partly or wholly outside only has to return without a
    // fault.
    graph.TextOut(-3, -5, "90");
    graph.TextOut(38, 18, "90");
    graph.TextOut(-2000000000, 2000000000, "90");
}

// A resize to the present size clears the picture in place; a copy that a
// view holds keeps what it showed.
TEST(GraphBitmapResize, GivesABlackPictureAndKeepsTheDrawingState)
{
    GraphBitmap graph(30, 20);
    graph.SetFillColour(QColor(0x40, 0x80, 0xC0));
    graph.FillRect(0, 0, 30, 20);
    // QImage copies share their pixels until one of them is written to, so clearing in place must
    // not reach the data this copy holds.
    const QImage shown = graph.Image();
    // The present size first, then a smaller one, to cover both ways of resizing.
    for (const QSize size : {QSize(30, 20), QSize(12, 7)}) {
        graph.Resize(size.width(), size.height());
        ASSERT_EQ(graph.Image().size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(graph.Rgb(x, y), 0x000000u) << x << "," << y;
        EXPECT_EQ(graph.FillColour(), QColor(0x40, 0x80, 0xC0));
    }
    // The mask drops the alpha byte that pixel() returns on top of the colour.
    EXPECT_EQ(shown.pixel(29, 19) & 0xFFFFFFu, 0x4080C0u);
}

TEST(GraphBitmapShow, HandsThePictureToTheBoundView)
{
    GraphBitmap graph;
    graph.Show();  // nothing bound: nothing happens
    std::vector<QSize> shown;
    graph.OnShow = [&](const QImage& image) { shown.push_back(image.size()); };
    graph.Resize(20, 10);
    graph.Show();
    // A single entry also shows that Resize does not call the view by itself, as OnShow was
    // already bound then.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QSize(20, 10));
    // The default size, which the test of far-off lines relies on.
    EXPECT_EQ(GraphBitmap().Image().size(), QSize(481, 297));
}

}  // namespace
}  // namespace zr7
