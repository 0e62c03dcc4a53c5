#pragma once

namespace zr7 {

// A rectangle of grid cells, both corners included.
struct GridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const GridRect&, const GridRect&) = default;
};

inline GridRect SingleCell(int col, int row)
{
    return GridRect{col, row, col, row};
}

}  // namespace zr7
