#pragma once

#include <QFont>
#include <QString>

namespace zr7 {

// The window's fonts. The fixed layout was drawn for Tahoma's widths; where
// no font of that name is installed, Wine's Tahoma-metric regular and bold
// faces are loaded from its font folder, once. Without them the nearest
// sans-serif face of the same pixel height serves.
QFont UiFont(int pixels, bool bold);

// The family the window's texts use ("Tahoma" wherever it can be had).
const QString& UiFontFamily();

// The faces of the window's controls, made once: regular and bold at 11
// pixels, headings bold at 13, small print at 9 (for dialogs: the drawn
// controls of the window draw theirs in the 11-pixel faces, scaled, see
// ui/SmallPrint.h).
const QFont& RegularFont();
const QFont& BoldFont();
const QFont& HeadingFont();
const QFont& SmallFont();

}  // namespace zr7
