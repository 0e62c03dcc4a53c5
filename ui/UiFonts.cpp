#include "ui/UiFonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <initializer_list>

namespace zr7 {

namespace {

const char* const kTahoma = "Tahoma";

// Where Debian's fonts-wine package puts its faces; fontconfig does not list
// this folder, so the two faces the window needs are loaded by hand.
const char* const kWineFontFolder = "/usr/share/wine/fonts/";

void LoadWineTahoma()
{
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(kWineFontFolder) + QString::fromLatin1(file));
}

QString ChooseFamily()
{
    if (!QFontDatabase::hasFamily(QString::fromLatin1(kTahoma)))
        LoadWineTahoma();
    // Liberation Sans is the closest in width of the common fallbacks.
    for (const char* name : {kTahoma, "Liberation Sans", "Arimo", "DejaVu Sans"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

const QString& UiFontFamily()
{
    static const QString family = ChooseFamily();
    return family;
}

QFont UiFont(int pixels, bool bold)
{
    QFont font(UiFontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

const QFont& RegularFont()
{
    static const QFont font = UiFont(11, false);
    return font;
}

const QFont& BoldFont()
{
    static const QFont font = UiFont(11, true);
    return font;
}

const QFont& HeadingFont()
{
    static const QFont font = UiFont(13, true);
    return font;
}

const QFont& SmallFont()
{
    static const QFont font = UiFont(9, false);
    return font;
}

}  // namespace zr7
