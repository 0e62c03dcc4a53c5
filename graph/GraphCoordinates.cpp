#include "graph/GraphCoordinates.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "calc/Extended.h"
#include "calc/NumberText.h"

namespace zr7 {

namespace {

// x = 5 n + 21, worked out wide.
int64_t TgX(int tg)
{
    return 5 * static_cast<int64_t>(tg) + 21;
}

// 270 - round(factor * level) with the product kept in extended precision.
int64_t LevelToY(Extended factor, double level)
{
    const Extended product = factor * static_cast<Extended>(level);
    const int64_t rounded = RoundHalfEven(product);
    // 270 - rounded cannot overflow unless rounded is near the int64 minimum.
    if (rounded < std::numeric_limits<int64_t>::min() + 270)
        return std::numeric_limits<int64_t>::max();
    return 270 - rounded;
}

}  // namespace

int SaturateToInt(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TgToGraphX(int tg)
{
    return SaturateToInt(TgX(tg));
}

int GeneratorLevelToGraphY(double level)
{
    const int64_t y = LevelToY(10.0L, level);
    return y <= 0 ? 1 : SaturateToInt(y);
}

int TaperLevelToGraphY(double level)
{
    return SaturateToInt(LevelToY(1.11L, level));
}

double GraphYToLevel(int y)
{
    const Extended level = 27.0L - static_cast<Extended>(y) / 10.0L;
    return static_cast<double>(level < 1.0L ? 1.0L : level);
}

bool IsTgUnderX(int tg, int x)
{
    const int64_t tgX = TgX(tg);
    return tgX - 3 < x && x < tgX + 3;
}

}  // namespace zr7
