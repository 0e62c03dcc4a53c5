#pragma once

namespace zr7 {

// Where things lie on the level graph (481 x 297 pixels, y growing
// downwards). Results beyond the range of int saturate, so that a far-off
// value stays off the picture.

// A 64-bit result clamped to the range of int.
int SaturateToInt(long long value);

// The first and last TG shown.
inline constexpr int kFirstGraphTg = 1;
inline constexpr int kLastGraphTg = 91;

// x = 5 n + 21: TG 1 at 26, TG 91 at 476.
int TgToGraphX(int tg);

// y = 270 - round(10 L), the product formed in extended precision and
// rounded half to even; a y of 0 or less becomes 1.
int GeneratorLevelToGraphY(double level);

// y = 270 - round(1.11 T), the product formed in extended precision with the
// extended value nearest 1.11, rounded half to even; no bounds.
int TaperLevelToGraphY(double level);

// The generator level that a graph y stands for: 27 - y / 10, at least 1,
// stored as a 64-bit value.
double GraphYToLevel(int y);

// The hover test: the point of TG n is under graph x when it lies within
// 2 pixels either side of the TG's x.
bool IsTgUnderX(int tg, int x);

}  // namespace zr7
