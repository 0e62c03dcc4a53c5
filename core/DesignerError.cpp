#include "core/DesignerError.h"

namespace zr7 {

std::string FormatMessage(const std::string& pattern, const std::string& text)
{
    const auto at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern;
    std::string result = pattern;
    result.replace(at, 2, text);
    return result;
}

}  // namespace zr7
