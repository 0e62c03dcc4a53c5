#pragma once

#include <functional>
#include <string>

namespace zr7 {

// The model of an open-file or save-file dialog. The handlers set its
// settings and call Execute; the window binds Run to a real dialog, tests to
// a fake. Settings not set by a handler keep their last values.
class FileDialog {
public:
    enum class Kind { Open, Save };

    FileDialog(Kind kind, std::string filter) : Filter(std::move(filter)), kind_(kind) {}

    Kind DialogKind() const { return kind_; }

    // The caption shown over the dialog.
    std::string Title;
    // Entries "description|pattern|description|pattern...".
    std::string Filter;
    // 1-based entry of Filter; 0 counts as the first entry.
    int FilterIndex = 1;
    std::string DefaultExt;
    // The proposed name before Execute, the chosen full path after it.
    std::string FileName;

    // Shows the dialog; true when the user confirmed a file.
    bool Execute() { return Run ? Run(*this) : false; }

    std::function<bool(FileDialog&)> Run;

private:
    Kind kind_;
};

}  // namespace zr7
