#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/FilesTestSupport.h"
#include "ui/DesignerForm.h"
#include "ui/UiTestApp.h"

namespace zr7::testing {

// A working folder holding copies of the sample files, made the working
// directory for the life of the fixture, and a window logic whose error box
// and graph copies are recorded.
class SampleFolderTest : public ::testing::Test {
protected:
    SampleFolderTest() : cwd_(folder_.Path())
    {
        zr7test::UiTestApp();
        const std::filesystem::path examples = ZR7_EXAMPLES_DIR;
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(examples / name, folder_.Path() / name);
        form_.Errors.Show = [this](const std::string& caption, const std::string& text) {
            errors_.push_back(text);
            captions_.push_back(caption);
        };
        form_.Graph.OnShow = [this](const QImage&) { ++shows_; };
    }

    std::string Sample(const std::string& name) const
    {
        return ReadBytes((std::filesystem::path(ZR7_EXAMPLES_DIR) / name).string());
    }

    std::string Here(const std::string& name) const { return folder_ / name; }

    TempFolder folder_;
    WorkingDirectory cwd_;
    DesignerForm form_;
    DesignerState& state_ = form_.State;
    std::vector<std::string> errors_;
    std::vector<std::string> captions_;
    int shows_ = 0;
};

}  // namespace zr7::testing
