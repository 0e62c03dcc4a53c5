#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/DesignerError.h"

namespace zr7::testing {

// A text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr7-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // The names in the folder, for checking that no temporary file stays.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Makes a folder the working directory for one scope and restores the old one.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder) : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

inline void WriteBytes(const std::string& fileName, const std::string& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a file of CR LF lines with line `row` replaced.
inline std::string WithLine(const std::string& text, int row, const std::string& line)
{
    std::string out;
    size_t start = 0;
    for (int index = 0; start < text.size(); ++index) {
        const size_t end = text.find("\r\n", start) + 2;
        out += index == row ? line + "\r\n" : text.substr(start, end - start);
        start = end;
    }
    return out;
}

// The little-endian 32-bit records of a binary file.
inline std::vector<int32_t> ReadRecords(const std::string& fileName)
{
    const std::string bytes = ReadBytes(fileName);
    std::vector<int32_t> records;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t bits = 0;
        for (int k = 3; k >= 0; --k)
            bits = (bits << 8) | static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
        records.push_back(static_cast<int32_t>(bits));
    }
    return records;
}

// The message of the DesignerError an action raises, or "" if it raises none.
inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DesignerError& error) {
        return error.Message();
    }
    return "";
}

}  // namespace zr7::testing
