#include "ui/ComputerKeys.h"

#include <Qt>

namespace zr7 {

namespace {

struct KeyPlace {
    int QtKey;
    unsigned int ScanCode;  // the evdev key code + 8, as X11 and Wayland report it
    int Step;
};

constexpr KeyPlace kPlaces[] = {
    // Bottom letter row and the sharps above it.
    {Qt::Key_Z, 52, 0}, {Qt::Key_S, 39, 1}, {Qt::Key_X, 53, 2}, {Qt::Key_D, 40, 3}, {Qt::Key_C, 54, 4},
    {Qt::Key_V, 55, 5}, {Qt::Key_G, 42, 6}, {Qt::Key_B, 56, 7}, {Qt::Key_H, 43, 8}, {Qt::Key_N, 57, 9},
    {Qt::Key_J, 44, 10}, {Qt::Key_M, 58, 11}, {Qt::Key_Comma, 59, 12}, {Qt::Key_L, 46, 13},
    {Qt::Key_Period, 60, 14}, {Qt::Key_Semicolon, 47, 15}, {Qt::Key_Slash, 61, 16},
    // Top letter row and the digits above it, an octave higher.
    {Qt::Key_Q, 24, 12}, {Qt::Key_2, 11, 13}, {Qt::Key_W, 25, 14}, {Qt::Key_3, 12, 15}, {Qt::Key_E, 26, 16},
    {Qt::Key_R, 27, 17}, {Qt::Key_5, 14, 18}, {Qt::Key_T, 28, 19}, {Qt::Key_6, 15, 20}, {Qt::Key_Y, 29, 21},
    {Qt::Key_7, 16, 22}, {Qt::Key_U, 30, 23}, {Qt::Key_I, 31, 24}, {Qt::Key_9, 18, 25}, {Qt::Key_O, 32, 26},
    {Qt::Key_0, 19, 27}, {Qt::Key_P, 33, 28}, {Qt::Key_BracketLeft, 34, 29}, {Qt::Key_Equal, 21, 30},
    {Qt::Key_BracketRight, 35, 31},
};

}  // namespace

std::optional<int> ComputerKeyStep(int qtKey, unsigned int nativeScanCode, bool scanCodesArePlaces)
{
    for (const KeyPlace& place : kPlaces) {
        if (scanCodesArePlaces ? place.ScanCode == nativeScanCode : place.QtKey == qtKey)
            return place.Step;
    }
    return std::nullopt;
}

}  // namespace zr7
