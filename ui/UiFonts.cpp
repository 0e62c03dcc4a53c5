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

// Loads the two faces straight from their files; true when the regular one
// gave the family.
bool LoadWineTahoma()
{
    const QString folder = QString::fromLatin1(kWineFontFolder);
    const int regular = QFontDatabase::addApplicationFont(folder + QStringLiteral("tahoma.ttf"));
    QFontDatabase::addApplicationFont(folder + QStringLiteral("tahomabd.ttf"));
    return regular >= 0 &&
           QFontDatabase::applicationFontFamilies(regular).contains(QString::fromLatin1(kTahoma), Qt::CaseInsensitive);
}

// A family is looked up in the list of the installed ones: asking the font
// database whether it has a family (QFontDatabase::hasFamily) first runs the
// name through fontconfig's substitution rules, a million instructions a
// name at start-up.
QString ChooseFamily()
{
    const QStringList installed = QFontDatabase::families();
    const auto listed = [&installed](const char* name) {
        return installed.contains(QString::fromLatin1(name), Qt::CaseInsensitive);
    };
    if (listed(kTahoma) || LoadWineTahoma())
        return QString::fromLatin1(kTahoma);
    // Liberation Sans is the closest in width of the common fallbacks.
    for (const char* name : {"Liberation Sans", "Arimo", "DejaVu Sans"})
        if (listed(name))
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
