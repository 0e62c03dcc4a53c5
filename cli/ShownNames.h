#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zr7 {

// How the tool names a file in its messages: as the user typed it, although
// it works with absolute paths once it has entered --dir. The working
// folder's own files keep their plain names ("taper3.dat").
class ShownNames {
public:
    // A path made absolute and the text typed for it. A file inside it, as
    // a taper file inside --output-dir, is shown under the typed folder.
    void Add(const std::string& absolute, const std::string& typed);
    std::string Of(const std::string& fileName) const;

private:
    std::vector<std::pair<std::string, std::string>> names_;
};

}  // namespace zr7
