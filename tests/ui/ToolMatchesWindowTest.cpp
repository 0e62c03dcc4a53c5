// zr7-taper against the real window: on the sample folder and on odd
// folders, "zr7-taper save-all" writes the bytes that the window's start-up
// followed by "Save All" writes, and fails with the text of its error box;
// both refuse to write files whose mode they cannot keep.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calc/NumberText.h"
#include "cli/RunProcess.h"
#include "files/CommaText.h"
#include "files/FileWriter.h"
#include "ui/MainWindow.h"
#include "ui/DesignerFormTestSupport.h"

namespace zr7::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string CrLfText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Rewrites each line after the header of a file in the folder.
void EditLines(const fs::path& folder, const std::string& name,
               const std::function<std::string(size_t row, const std::string& line)>& edit)
{
    std::vector<std::string> lines = CrLfLines(ReadBytes((folder / name).string()));
    for (size_t row = 1; row < lines.size(); ++row)
        lines[row] = edit(row, lines[row]);
    WriteBytes((folder / name).string(), CrLfText(lines));
}

// The value of a settings line written as the designer writes it.
void SetSetting(const fs::path& folder, size_t row, const std::string& value)
{
    EditLines(folder, "ZR75_tapering.ini", [&](size_t r, const std::string& line) {
        return r == row ? line.substr(0, line.find(',')) + ",\"" + value + "\"," : line;
    });
}

std::string Field(const std::string& line, size_t index)
{
    return SplitFields(line).at(index);
}

std::string WithField(const std::string& line, size_t index, const std::string& value)
{
    std::vector<std::string> fields = SplitFields(line);
    fields.at(index) = value;
    return CommaText(fields);
}

// ASCII text as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text)
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

void ToUtf16(const fs::path& file, bool bigEndian)
{
    WriteBytes(file.string(), Utf16(ReadBytes(file.string()), bigEndian));
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

struct OddFolder {
    const char* name;
    std::function<void(const fs::path&)> make;
    // A generator file of the folder that "Load Custom" picks, or none.
    const char* generator = nullptr;
    // The filter switch set by a click after start-up, or none.
    const char* filter = nullptr;
};

// Filter factors other than 1, so that the filter switch matters.
void SpreadFilterFactors(const fs::path& folder)
{
    EditLines(folder, "GeneratorLevels.csv", [](size_t row, const std::string& line) {
        return WithField(line, 2, row % 3 == 0 ? "0.9" : row % 3 == 1 ? "1.07" : "0.5");
    });
}

const std::vector<OddFolder>& OddFolders()
{
    static const std::vector<OddFolder> folders = {
        {"samples", [](const fs::path&) {}},
        {"hexadecimal TG numbers, one beyond the generator table",
         [](const fs::path& f) {
             EditLines(f, "WiringData.csv", [](size_t row, const std::string& line) {
                 const int tg = TextToIntOr(Field(line, 0), 0);
                 std::ostringstream hex;
                 hex << (row % 3 == 0 ? "$" : row % 3 == 1 ? "0x" : "x") << std::hex << (row == 7 ? 200 : tg);
                 return WithField(line, 0, tg > 0 ? hex.str() : Field(line, 0));
             });
         }},
        {"unreadable and small divisors",
         [](const fs::path& f) {
             EditLines(f, "WiringData.csv", [](size_t row, const std::string& line) {
                 const char* divisors[] = {"abc", "", "0.5", "-3", "1,5", "2"};
                 return row % 5 == 0 ? WithField(line, 1, divisors[(row / 5) % 6]) : line;
             });
         }},
        {"a divisor beyond the double range", [](const fs::path& f) {
             EditLines(f, "WiringData.csv",
                       [](size_t row, const std::string& line) { return row == 3 ? WithField(line, 1, "1e999") : line; });
         }},
        {"scale field abc", [](const fs::path& f) { SetSetting(f, 9, "abc"); }},
        {"slider value abc", [](const fs::path& f) { SetSetting(f, 2, "abc"); }},
        {"no wiring file", [](const fs::path& f) { fs::remove(f / "WiringData.csv"); }},
        {"UTF-16 files",
         [](const fs::path& f) {
             ToUtf16(f / "GeneratorLevels.csv", false);
             ToUtf16(f / "WiringData.csv", true);
             ToUtf16(f / "ZR75_tapering.ini", false);
         }},
        {"filter switched on after start-up",
         [](const fs::path& f) {
             SpreadFilterFactors(f);
             SetSetting(f, 12, "0");
         },
         nullptr, "on"},
        {"filter switched off after start-up",
         [](const fs::path& f) {
             SpreadFilterFactors(f);
             SetSetting(f, 12, "1");
         },
         nullptr, "off"},
        {"custom generator file",
         [](const fs::path& f) {
             fs::copy_file(f / "GeneratorLevels.csv", f / "custom.csv");
             EditLines(f, "custom.csv", [](size_t row, const std::string& line) {
                 const double level = TextToRealOr(Field(line, 4), 0);
                 return WithField(line, 4, RealText(level * (row % 2 == 0 ? 0.8 : 1.3)));
             });
         },
         "custom.csv"},
    };
    return folders;
}

// The tool runs with the test's locale for messages, as the window does,
// and with "." as its decimal separator, which the window is given.
const std::vector<std::string> kToolLocale = {"LC_ALL=", "LC_NUMERIC=C"};

// What the window showed and wrote.
struct WindowRun {
    std::vector<std::string> startErrors;
    std::vector<std::string> saveErrors;
    std::vector<std::string> taperRows;  // the taper table as comma text
};

WindowRun RunWindow(const fs::path& folder, const OddFolder& odd)
{
    zr7test::UiTestApp();
    SetDecimalSeparator(".");
    WorkingDirectory here(folder);
    WindowRun run;
    std::vector<std::string>* errors = &run.startErrors;

    DesignerForm form;
    auto window = std::make_unique<MainWindow>(form);
    form.Errors.Show = [&errors](const std::string&, const std::string& text) { errors->push_back(text); };
    form.State.OpenDialog.Run = [&](FileDialog& dialog) {
        dialog.FileName = (folder / odd.generator).string();
        return true;
    };
    form.FormCreate();
    if (odd.generator)
        window->findChild<QPushButton*>("ButtonLoadCustom")->click();
    if (odd.filter) {
        window->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(kPageTaperingLevels);
        auto* box = window->findChild<QCheckBox*>("CheckBoxFilterCorr");
        if (box->isChecked() != (std::string(odd.filter) == "on"))
            box->click();
    }
    if (run.startErrors.empty()) {
        errors = &run.saveErrors;
        window->findChild<QPushButton*>("Button5")->click();
    }
    for (int row = 0; row < form.State.TaperTable.RowCount(); ++row)
        run.taperRows.push_back(CommaText(form.State.TaperTable.RowTexts(row)));
    window->close();
    QCoreApplication::processEvents();
    return run;
}

TEST(ToolMatchesWindow, SaveAllWritesTheWindowsBytesAndFailsWithItsText)
{
    SetDecimalSeparator(".");
    for (const OddFolder& odd : OddFolders()) {
        SCOPED_TRACE(odd.name);
        TempFolder windowFolder;
        TempFolder toolFolder;
        for (const fs::path* folder : {&windowFolder.Path(), &toolFolder.Path()}) {
            for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
                fs::copy_file(fs::path(ZR7_EXAMPLES_DIR) / name, *folder / name);
            odd.make(*folder);
        }
        const auto before = Contents(toolFolder.Path());

        const WindowRun window = RunWindow(windowFolder.Path(), odd);
        std::vector<std::string> options{"--dir", toolFolder.Path().string()};
        if (odd.generator)
            options.insert(options.end(), {"--generator", toolFolder / odd.generator});
        if (odd.filter)
            options.insert(options.end(), {"--filter", odd.filter});
        std::vector<std::string> saveAll{"save-all"};
        saveAll.insert(saveAll.end(), options.begin(), options.end());
        const ProcessResult tool = RunTaper(saveAll, kToolLocale);
        // The window's texts name its own folder; the tool puts the name of
        // the file an error concerns in front of the window's text.
        auto asTool = [&](std::string text) {
            const std::string from = windowFolder.Path().string();
            for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at))
                text.replace(at, from.size(), toolFolder.Path().string());
            return ": " + text + "\n";
        };
        auto endsWith = [](const std::string& text, const std::string& end) {
            return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
        };

        if (!window.startErrors.empty()) {
            // Nothing is written from tables that did not load.
            EXPECT_EQ(tool.ExitCode, 1);
            EXPECT_EQ(tool.Err.rfind("zr7-taper: ", 0), 0u) << tool.Err;
            EXPECT_TRUE(endsWith(tool.Err, asTool(window.startErrors.front()))) << tool.Err;
            EXPECT_EQ(Contents(toolFolder.Path()), before);
            continue;
        }
        if (window.saveErrors.empty()) {
            EXPECT_EQ(Contents(toolFolder.Path()), Contents(windowFolder.Path()));
            EXPECT_EQ(tool.ExitCode, 0);
            // A divisor of the other decimal separator is warned about only.
            for (const std::string& line : CrLfLines(tool.Err))
                EXPECT_EQ(line.rfind("zr7-taper: warning: WiringData.csv: ", 0), 0u) << line;
        } else {
            // The window has written the files before the failing one; the
            // tool checks every scale first and writes none.
            EXPECT_EQ(Contents(toolFolder.Path()), before);
            EXPECT_EQ(tool.ExitCode, 1);
            EXPECT_EQ(tool.Err, "zr7-taper: ZR75_tapering.ini" + asTool(window.saveErrors.front()));
        }

        std::vector<std::string> show{"show"};
        show.insert(show.end(), options.begin(), options.end());
        const ProcessResult shown = RunTaper(show, kToolLocale);
        EXPECT_EQ(shown.ExitCode, 0) << shown.Err;
        std::string expected;
        for (const std::string& row : window.taperRows)
            expected += row + "\n";
        EXPECT_EQ(shown.Out, expected);
    }
}

// Where the mode of the taper files cannot be given to their new content,
// neither the tool nor the window writes them: the tool exits with 1, the
// window shows its error box, and the old files keep their bytes and mode.
TEST(ToolMatchesWindow, SaveAllFailsWhereTheModeCannotBeKept)
{
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "tool");
        TempFolder folder;
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            fs::copy_file(fs::path(ZR7_EXAMPLES_DIR) / name, folder.Path() / name);
        for (const char* name : {"taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"}) {
            WriteBytes(folder / name, "old");
            fs::permissions(folder.Path() / name, fs::perms(0640));
        }
        const auto before = Contents(folder.Path());
        if (window) {
            FileCallsGuard guard;
            WriterCalls().Chmod = [](int, mode_t) {
                errno = EPERM;
                return -1;
            };
            EXPECT_EQ(RunWindow(folder.Path(), OddFolder{"samples", nullptr}).saveErrors,
                      std::vector<std::string>{"Dateizugriff verweigert."});
        } else {
            const char* asan = std::getenv("ASAN_OPTIONS");
            const ProcessResult tool =
                RunTaper({"save-all", "--dir", folder.Path().string()},
                         {"LC_ALL=C", std::string("LD_PRELOAD=") + ZR7_FAILING_CALLS_PATH, "ZR7_FAIL_CALL=fchmod:1",
                          // The sanitizers' run-time comes after the preloaded library.
                          std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"});
            EXPECT_EQ(tool.ExitCode, 1);
            EXPECT_EQ(tool.Err, "zr7-taper: taper1.dat: Dateizugriff verweigert.\n");
        }
        EXPECT_EQ(Contents(folder.Path()), before);
        for (const char* name : {"taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"})
            EXPECT_EQ(fs::status(folder.Path() / name).permissions(), fs::perms(0640)) << name;
    }
}

}  // namespace
}  // namespace zr7::testing
