#pragma once

#include <QColor>

#include "core/TableLayout.h"

namespace zr7 {

// A colour from its RGB hex, red first (0x101010), fully opaque.
constexpr QRgb RgbHex(QRgb hex)
{
    return 0xFF000000u | hex;
}

// Every colour the window and its level graph draw, by role, as RGB hex with
// red first. The desktop's own colours (control faces, window text, grey
// text, the selection) are not here: the widgets take them from the palette.

// The level graph: its grid and labels, and its points. The Listen page's
// evenness curve is drawn in the graph's style with the same colours.
inline const QColor kGraphBackground = RgbHex(0x101010);
inline const QColor kGraphMinorLine = RgbHex(0x303030);
inline const QColor kGraphMajorLine = RgbHex(0x484848);
inline const QColor kGraphLabelText = RgbHex(0x808080);
// The outlines of the "Ref B3" points; the comparison set's curve too.
inline const QColor kGraphReferenceColour = RgbHex(0x808080);
// The outlines of the shown set's points; the heard set's curve too.
inline const QColor kGraphSetColour = RgbHex(0x008080);
inline const QColor kGraphPointInside = RgbHex(0x000000);
// The TG under the pointer, its generator and taper points alike.
inline const QColor kGraphHighlight = RgbHex(0xFFFFFF);
// The generator point being dragged.
inline const QColor kGraphDragged = RgbHex(0xFF0000);
// The FIR coefficients of "FIR to DAT", drawn on the graph's background.
inline const QColor kFirCurve = RgbHex(0x00FF00);

// A new picture of the graph and the drawing state it starts with, before
// the graph sets its own.
inline const QColor kBlankPicture = RgbHex(0x000000);
inline const QColor kStartPen = RgbHex(0x000000);
inline const QColor kStartFill = RgbHex(0xFFFFFF);
inline const QColor kStartText = RgbHex(0x000000);

// The drawbars' taper points in the graph, and the Listen page's drawbars,
// by drawbar index: 16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1',
// pedal 16'.
inline const QColor kDrawbarColours[kDrawbarCount] = {
    RgbHex(0x800000), RgbHex(0xFF0000), RgbHex(0xFF8000), RgbHex(0xFFFF00), RgbHex(0x00FF00),
    RgbHex(0x0000FF), RgbHex(0xFF00FF), RgbHex(0x808080), RgbHex(0xC0C0C0), RgbHex(0x808080),
};
// Any other index, as the drawbar selector's "Show All".
inline const QColor kOtherDrawbarColour = RgbHex(0x808080);

inline const QColor& DrawbarColour(int drawbar)
{
    return drawbar >= 0 && drawbar < kDrawbarCount ? kDrawbarColours[drawbar] : kOtherDrawbarColour;
}

// The legend beside the graph names each plot in the plot's colour ("TG mV
// pp" in the set's), except these labels. The legend lies on the window's
// light face, where three of the plot colours made for the dark graph read
// badly.
struct LegendColourException {
    int Drawbar;
    QColor Colour;
};
inline const LegendColourException kLegendColourExceptions[] = {
    {3, RgbHex(0xEED211)},  // 4': the plot's pure yellow all but vanishes on the face
    {4, RgbHex(0x00E600)},  // 2 2/3': the plot's pure green glares on the face
    {8, RgbHex(0x000000)},  // 1': the plot's light grey is hardly darker than the face
};

inline const QColor& LegendColour(int drawbar)
{
    for (const LegendColourException& exception : kLegendColourExceptions) {
        if (exception.Drawbar == drawbar)
            return exception.Colour;
    }
    return DrawbarColour(drawbar);
}

// The window's controls.
inline const QColor kLoadedFileText = RgbHex(0x008000);    // the name of the loaded generator file
inline const QColor kLevelLabel = RgbHex(0x008080);        // "Level" beside the TG level field
inline const QColor kSaveAllText = RgbHex(0xFF0000);       // "Save All", which overwrites four files
inline const QColor kSelectedSetHeader = RgbHex(0xFF0000); // the selected set's column header in both level grids
inline const QColor kGridFixedLine = RgbHex(0x000000);     // grid lines around the fixed cells
inline const QColor kGridDataLine = RgbHex(0xC0C0C0);      // grid lines between the other cells

// The Listen page's keyboard and drawbars.
inline const QColor kWhiteKey = RgbHex(0xFFFFFF);
inline const QColor kBlackKey = RgbHex(0x101010);
inline const QColor kKeyEdge = RgbHex(0x484848);
inline const QColor kPressedWhiteKey = RgbHex(0x80D0D0);
// A pressed black key; with the keyboard's focus, the underline of the keys the
// computer keyboard reaches and the octave names its two rows start on.
inline const QColor kPressedBlackKey = RgbHex(0x008080);
inline const QColor kOctaveName = RgbHex(0x808080);
// The ground of the drawbars, the slots they run in.
inline const QColor kDrawbarSlot = RgbHex(0x101010);
inline const QColor kDrawbarHandleEdge = RgbHex(0x404040);
// The position on a drawbar's handle: dark on the light drawbar colours,
// light on the dark ones.
inline const QColor kDrawbarDigitOnLight = RgbHex(0x000000);
inline const QColor kDrawbarDigitOnDark = RgbHex(0xFFFFFF);

// The listening panel's evenness curve, drawn in the graph's style: a
// measured recording's curve beside the two sets', the key a run plays, and
// the key under the pointer with its points.
inline const QColor kMeasuredCurve = RgbHex(0xD09000);
inline const QColor kRunKeyMarker = RgbHex(0x005050);
inline const QColor kHoverKeyMarker = RgbHex(0x808080);
inline const QColor kHoverPoint = RgbHex(0xFFFFFF);

// The clip light, lit and dark, and its rim.
inline const QColor kClipLightLit = RgbHex(0xFF2020);
inline const QColor kClipLightDark = RgbHex(0x401818);
inline const QColor kClipLightRim = RgbHex(0x202020);

}  // namespace zr7
