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

}  // namespace zr7
