/*
 * Turns absolute paths back into the text typed for them. The first added pair that fits wins, so
 * an inner folder must be added before the one around it; a path that fits none comes back
 * unchanged.
 */
#include "cli/ShownNames.h"

namespace zr7 {

void ShownNames::Add(const std::string& absolute, const std::string& typed)
{
    names_.emplace_back(absolute, typed);
}

std::string ShownNames::Of(const std::string& fileName) const
{
    for (const auto& [absolute, typed] : names_) {
        if (fileName == absolute)
            return typed;
        // The slash test keeps /a/out from matching /a/outer/x, while /a/out/x, typed as "out",
        // becomes out/x.
        if (fileName.size() > absolute.size() && fileName.compare(0, absolute.size(), absolute) == 0 &&
            fileName[absolute.size()] == '/') {
            const std::string rest = fileName.substr(absolute.size() + 1);
            return typed.empty() || typed.back() == '/' ? typed + rest : typed + "/" + rest;
        }
    }
    return fileName;
}

}  // namespace zr7
