#pragma once

#include <QString>
#include <cmath>
#include <string>

namespace zr7 {

// The model's texts are UTF-8; Qt's are UTF-16.
inline QString ToQt(const std::string& text)
{
    return QString::fromStdString(text);
}

inline QString ToQt(const char* text)
{
    return QString::fromUtf8(text);
}

// A number as the listening panel writes it: a full stop, and a true minus
// sign unless it rounds to zero.
inline QString PanelNumber(double value, int decimals)
{
    QString text = QString::number(std::abs(value), 'f', decimals);
    if (value < 0 && text != QString::number(0.0, 'f', decimals))
        text.prepend(QChar(0x2212));
    return text;
}

}  // namespace zr7
