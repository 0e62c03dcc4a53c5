#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/RunProcess.h"
#include "files/CommaText.h"
#include "files/FilesTestSupport.h"

namespace zr7::testing {

inline const std::vector<std::string> kSampleFiles = {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"};
inline const std::vector<std::string> kTaperFiles = {"taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"};

inline std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The bytes of a little-endian 32-bit record.
inline std::string RecordBytes(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((bits >> shift) & 0xFF);
    return bytes;
}

inline void CopySamples(const std::filesystem::path& folder)
{
    for (const std::string& name : kSampleFiles)
        std::filesystem::copy_file(std::filesystem::path(ZR7_EXAMPLES_DIR) / name, folder / name);
}

// zr7-taper render of the working folder's tables into it, with the
// options; the file's path.
inline std::string RenderRun(const std::filesystem::path& folder, const std::string& name,
                             const std::vector<std::string>& options = {})
{
    const std::string path = folder / name;
    std::vector<std::string> arguments = {"render", "--dir", folder.string(), "-o", path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult rendered = RunTaper(arguments);
    EXPECT_EQ(rendered.ExitCode, 0) << rendered.Err;
    return path;
}

// A working folder holding copies of the sample files.
class TaperFolder : public ::testing::Test {
protected:
    TaperFolder() { CopySamples(folder.Path()); }

    std::string Dir() const { return folder.Path().string(); }

    // A run rendered from the folder into it; the file's path.
    std::string Render(const std::string& name, const std::vector<std::string>& options = {}) const
    {
        return RenderRun(folder.Path(), name, options);
    }

    // The taper table as the tool shows it, split into cells.
    std::vector<std::vector<std::string>> ShownTable()
    {
        const ProcessResult shown = RunTaper({"show", "--dir", Dir()});
        EXPECT_EQ(shown.ExitCode, 0) << shown.Err;
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : Lines(shown.Out))
            rows.push_back(SplitFields(line));
        return rows;
    }

    // The bytes of the four taper files in a folder.
    static std::vector<std::string> TaperSet(const std::filesystem::path& where)
    {
        std::vector<std::string> set;
        for (const std::string& name : kTaperFiles)
            set.push_back(ReadBytes((where / name).string()));
        return set;
    }

    TempFolder folder;
};

}  // namespace zr7::testing
