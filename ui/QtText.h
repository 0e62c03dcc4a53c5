#pragma once

#include <QString>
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

}  // namespace zr7
