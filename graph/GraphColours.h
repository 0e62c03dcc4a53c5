#pragma once

#include <QColor>

namespace zr7 {

// The level graph's colours: its grid and labels, the outlines of the
// reference and set points, as the graph draws them and the Listen page's
// evenness curve draws in the graph's style.
inline const QColor kGraphBackground(0x10, 0x10, 0x10);
inline const QColor kGraphMinorLine(0x30, 0x30, 0x30);
inline const QColor kGraphMajorLine(0x48, 0x48, 0x48);
inline const QColor kGraphLabelText(0x80, 0x80, 0x80);
inline const QColor kGraphReferenceColour(0x80, 0x80, 0x80);
inline const QColor kGraphSetColour(0x00, 0x80, 0x80);

}  // namespace zr7
