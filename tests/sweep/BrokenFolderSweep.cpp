// The whole program, its window offscreen, started in working folders broken
// the ways a careless disk or a new user's files break them. Each case runs
// the program in a child process of its own, so that a crash or a hang is
// seen as one, answers every error box, closes the window and checks what
// the boxes said, that the program ended cleanly, and that a settings file
// that was not read is as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/WindowStart.h"
#include "calc/Random.h"
#include "files/FilesTestSupport.h"
#include "ui/DesignerProgram.h"
#include "ui/MainWindow.h"

namespace zr7::testing {
namespace {

using ::testing::EndsWith;
using ::testing::Matcher;

// Marks a command line as the child's. RunProgramIn passes it when it starts this same executable
// again, and main looks for it.
constexpr const char* kRunWindow = "--run-window";
constexpr const char* kSettings = "ZR75_tapering.ini";
constexpr const char* kLevels = "GeneratorLevels.csv";
constexpr const char* kWiring = "WiringData.csv";
// The limit for one case, not for the whole sweep. A child still running after it is killed and
// reported as "hung".
constexpr auto kLongestRun = std::chrono::seconds(120);

// ---- The child: the program itself -----------------------------------------

// Runs the designer as its main does, with the folder on its command line;
// every error box's text goes to the report, each followed by a NUL, and
// the box is answered. The window is closed as soon as the start-up has ended.
int RunWindowIn(const char* folder, const char* reportPath)
{
    // Binary, so that the texts and their NULs arrive in the parent byte for byte. The timer's
    // lambda holds a reference to this stream, which therefore has to outlive the window's run.
    std::ofstream report(reportPath, std::ios::binary);
    InitRandomSeed();
    static char name[] = "zr7-tapering-designer";
    static char* argv[] = {name, nullptr};
    // QApplication keeps references to argc and argv for as long as it lives, so both are declared
    // before it and must not be temporaries.
    int argc = 1;
    QApplication application(argc, argv);
    // ReadWindowStart gets an argument list of its own, with the folder. Qt sees only the
    // program's name.
    const char* const arguments[] = {name, folder};
    const WindowStart start = ReadWindowStart(2, arguments, std::cout, std::cerr);
    // A start that ends before any window is made hands its code to main, so the parent reads it
    // as "exit N".
    if (start.ExitCode)
        return *start.ExitCode;

    DesignerRunHooks hooks;
    hooks.WindowMade = [&report](MainWindow& window) {
        // A modal box runs an event loop of its own while the code that opened it waits. The timer
        // still fires in that loop and can answer the box from inside. As a child of the window,
        // it is destroyed with it.
        auto* answer = new QTimer(&window);
        QObject::connect(answer, &QTimer::timeout, [&report] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Written and flushed before the box is accepted, so the text survives if the
                // program crashes right after the answer. A NUL as the end mark lets a text
                // contain line breaks.
                report << box->text().toStdString() << '\0' << std::flush;
                box->accept();
            }
        });
        answer->start(10);
    };
    // A delay of 0 puts the close off until control is back in the event loop, rather than closing
    // the window from within the hook.
    hooks.StartedUp = [](MainWindow& window) { QTimer::singleShot(0, &window, &QWidget::close); };
    return RunDesignerWindow(hooks);
}

// ---- The parent: folders, cases and checks ---------------------------------

struct Outcome {
    // Otherwise "exit N" with another code, "signal" with the signal's description, or "hung".
    std::string exit;  // "exit 0" for a clean end
    std::vector<std::string> errors;
};

// Starts the program on the folder, waits for its end and collects the texts of its error boxes.
// The exec gives the child a fresh process image, so no Qt or test state carries over from one
// case to the next.
Outcome RunProgramIn(const std::filesystem::path& folder)
{
    // Beside the folder, not in it, so the program doesn't find an extra file in its working
    // folder.
    const std::string report = (folder.parent_path() / (folder.filename().string() + ".report")).string();
    const std::string folderText = folder.string();
    const pid_t child = ::fork();
    // The child's arguments make argc 4, as main requires. If the exec fails, _exit leaves without
    // running the exit handlers or flushing the buffers copied from the parent, and the case fails
    // with "exit 127".
    if (child == 0) {
        ::execl("/proc/self/exe", "sweep", kRunWindow, folderText.c_str(), report.c_str(), nullptr);
        ::_exit(127);
    }
    Outcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    // With WNOHANG, waitpid returns 0 as long as the child runs, so the loop polls every 20 ms and
    // can watch the deadline. Once the child has ended, the call reaps it and fills in status.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // After the kill, a blocking waitpid reaps the child so that no zombie stays behind. The
        // report isn't read in this case, so the outcome has no errors.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            outcome.exit = "hung";
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status))
        outcome.exit = "exit " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        outcome.exit = std::string("signal ") + ::strsignal(WTERMSIG(status));
    const std::string texts = ReadBytes(report);
    // Each text ends at its NUL: "a\0b\0" gives "a" and "b". Bytes after the last NUL are not
    // taken as a text.
    for (size_t start = 0, end; (end = texts.find('\0', start)) != std::string::npos; start = end + 1)
        outcome.errors.push_back(texts.substr(start, end - start));
    std::filesystem::remove(report);
    return outcome;
}

// What a folder entry is, for telling whether it was touched.
std::string Snapshot(const std::filesystem::path& path)
{
    // lstat looks at the entry itself. stat would follow a link, and fail on one that points to
    // itself.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "missing";
    if (S_ISLNK(info.st_mode))
        return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISDIR(info.st_mode))
        return "folder";
    // Has to come before the read below, since opening a pipe that has no writer would block the
    // test.
    if (S_ISFIFO(info.st_mode))
        return "pipe";
    return "file " + ReadBytes(path.string());
}

// The same bytes every run: a fixed seed.
std::string Garbage(unsigned seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes with any
    // library.
    std::minstd_rand random(seed);
    std::string bytes(4096, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string Sample(const char* name)
{
    return ReadBytes((std::filesystem::path(ZR7_EXAMPLES_DIR) / name).string());
}

std::string Utf16LittleEndianWithOddByte(const std::string& ansi)
{
    // The byte order mark, then each character with a zero high byte, then one byte that is half a
    // character: "AB" becomes FF FE 41 00 42 00 41.
    std::string bytes = "\xFF\xFE";
    for (const char ch : ansi) {
        bytes += ch;  // the samples are ASCII
        bytes += '\0';
    }
    return bytes + "\x41";
}

// Untouched compares with the entry as breakFolder left it, AsWritten with the sample file,
// whatever was there before; Any checks nothing.
enum class SettingsAfter { Untouched, AsWritten, Any };

struct SweepCase {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> breakFolder;
    // The texts of the error boxes, in order; a path argument is the folder's.
    std::function<std::vector<Matcher<std::string>>(const std::filesystem::path& folder)> errors;
    SettingsAfter settings;
};

void Write(const std::filesystem::path& folder, const char* name, const std::string& bytes)
{
    WriteBytes((folder / name).string(), bytes);
}

std::string CannotOpen(const std::filesystem::path& folder, const char* name, int error)
{
    // The parent builds this text and the child shows its own, so strerror has to give the same
    // language in both. The locale set in main serves that.
    return "Datei " + (folder / name).string() + " kann nicht geöffnet werden. " + std::strerror(error) + ".";
}

using Texts = std::vector<Matcher<std::string>>;
const std::string kFixedRowsError = "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl.";
const std::string kGridIndexError = "Gitterindex außerhalb des zulässigen Bereichs.";

// Settings that can't be read must stay as they are. When only the levels or the wiring are
// broken, the settings must equal the sample at the end. The UTF-16 case shows that they really
// are written: its file starts in another encoding and must end as the sample's bytes.
const SweepCase kCases[] = {
    {"GarbageLevels", [](auto f) { Write(f, kLevels, Garbage(1)); }, [](auto) { return Texts{}; },
     SettingsAfter::AsWritten},
    {"GarbageWiring", [](auto f) { Write(f, kWiring, Garbage(2)); }, [](auto) { return Texts{}; },
     SettingsAfter::AsWritten},
    {"GarbageSettings", [](auto f) { Write(f, kSettings, Garbage(3)); },
     [](auto) { return Texts{EndsWith("' ist kein gültiger Integerwert.")}; }, SettingsAfter::Untouched},
    {"EmptyLevels", [](auto f) { Write(f, kLevels, ""); }, [](auto) { return Texts{kFixedRowsError}; },
     SettingsAfter::AsWritten},
    {"HeaderOnlyWiring", [](auto f) { Write(f, kWiring, "TG,Div\r\n"); }, [](auto) { return Texts{kFixedRowsError}; },
     SettingsAfter::AsWritten},
    {"EmptySettings", [](auto f) { Write(f, kSettings, ""); }, [](auto) { return Texts{kGridIndexError}; },
     SettingsAfter::Untouched},
    {"HeaderOnlySettings", [](auto f) { Write(f, kSettings, "\"Setting\",\"Value\",\r\n"); },
     [](auto) { return Texts{kGridIndexError}; }, SettingsAfter::Untouched},
    {"MissingWiring", [](auto f) { std::filesystem::remove(f / kWiring); },
     [](auto f) { return Texts{CannotOpen(f, kWiring, ENOENT)}; }, SettingsAfter::AsWritten},
    {"MissingSettings", [](auto f) { std::filesystem::remove(f / kSettings); },
     [](auto f) { return Texts{CannotOpen(f, kSettings, ENOENT)}; }, SettingsAfter::Untouched},
    {"FolderForLevels",
     [](auto f) {
         // The sample file has to go first, because a directory can't be created over it.
         std::filesystem::remove(f / kLevels);
         std::filesystem::create_directory(f / kLevels);
     },
     [](auto f) { return Texts{CannotOpen(f, kLevels, EISDIR)}; }, SettingsAfter::AsWritten},
    {"FolderForSettings",
     [](auto f) {
         std::filesystem::remove(f / kSettings);
         std::filesystem::create_directory(f / kSettings);
     },
     [](auto f) { return Texts{CannotOpen(f, kSettings, EISDIR)}; }, SettingsAfter::Untouched},
    {"PipeForLevels",
     [](auto f) {
         // With no writer, a blocking open of this pipe would never return and the case would end
         // as "hung". The expected error is the one for an empty file.
         std::filesystem::remove(f / kLevels);
         ::mkfifo((f / kLevels).c_str(), 0644);
     },
     [](auto) { return Texts{kFixedRowsError}; }, SettingsAfter::AsWritten},
    {"LinkLoopForSettings",
     [](auto f) {
         std::filesystem::remove(f / kSettings);
         // The target is relative and is the link's own name, so following it leads back to the
         // link until the system gives up with ELOOP.
         std::filesystem::create_symlink(kSettings, f / kSettings);
     },
     [](auto f) { return Texts{CannotOpen(f, kSettings, ELOOP)}; }, SettingsAfter::Untouched},
    {"NulInSettings",
     [](auto f) { Write(f, kSettings, WithLine(Sample(kSettings), 3, std::string("\"Range1961\"\0,\"60\",", 19))); },
     [](auto) { return Texts{"'' ist kein gültiger Integerwert."}; }, SettingsAfter::Untouched},
    {"TwoMegabyteLineInLevels",
     [](auto f) { Write(f, kLevels, WithLine(Sample(kLevels), 1, "1,8,1," + std::string(2 << 20, '8'))); },
     [](auto) { return Texts{}; }, SettingsAfter::AsWritten},
    {"Utf16SettingsWithOddByte", [](auto f) { Write(f, kSettings, Utf16LittleEndianWithOddByte(Sample(kSettings))); },
     [](auto) { return Texts{}; }, SettingsAfter::AsWritten},
    {"LevelOf1e400", [](auto f) { Write(f, kLevels, WithLine(Sample(kLevels), 1, "1,8,1,1e400,8,8,8,20")); },
     [](auto) { return Texts{"Gleitkommaüberlauf."}; }, SettingsAfter::AsWritten},
    {"LevelOf1e4932", [](auto f) { Write(f, kLevels, WithLine(Sample(kLevels), 1, "1,8,1,1e4932,8,8,8,20")); },
     [](auto) { return Texts{"Gleitkommaüberlauf."}; }, SettingsAfter::AsWritten},
    {"LevelOfNaN", [](auto f) { Write(f, kLevels, WithLine(Sample(kLevels), 1, "1,8,1,NaN,8,8,8,20")); },
     [](auto) { return Texts{}; }, SettingsAfter::AsWritten},
    {"SliderOfFFFFFFFF",
     [](auto f) { Write(f, kSettings, WithLine(Sample(kSettings), 1, "\"Range1955\",\"$FFFFFFFF\",")); },
     [](auto) { return Texts{}; }, SettingsAfter::Any},
    {"MegabyteSettingsField",
     [](auto f) { Write(f, kSettings, WithLine(Sample(kSettings), 1, "\"Range1955\"," + std::string(1 << 20, 'x'))); },
     [](auto) {
         // The message quotes only the first kQuotedTextLimit characters of the megabyte, followed
         // by dots.
         return Texts{"'" + std::string(kQuotedTextLimit, 'x') + "...' ist kein gültiger Integerwert."};
     },
     SettingsAfter::Untouched},
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const SweepCase& sweepCase, std::ostream* out)
{
    *out << sweepCase.name;
}

class BrokenFolder : public ::testing::TestWithParam<SweepCase> {};

TEST_P(BrokenFolder, NoCrashTheErrorShownAndACleanExit)
{
    const SweepCase& c = GetParam();
    TempFolder temp;
    // A subfolder, so that the report RunProgramIn puts next to it still lies inside the temporary
    // folder.
    const std::filesystem::path folder = temp.Path() / "work";
    std::filesystem::create_directory(folder);
    for (const char* name : {kLevels, kWiring, kSettings})
        std::filesystem::copy_file(std::filesystem::path(ZR7_EXAMPLES_DIR) / name, folder / name);
    c.breakFolder(folder);
    // Taken after the folder is broken and before the program runs: Untouched means the broken
    // state, not the sample.
    const std::string settingsBefore = Snapshot(folder / kSettings);

    const Outcome outcome = RunProgramIn(folder);

    EXPECT_EQ(outcome.exit, "exit 0");
    // Number and order must match too, so an empty list demands that no box appeared.
    EXPECT_THAT(outcome.errors, ::testing::ElementsAreArray(c.errors(folder)));
    if (c.settings == SettingsAfter::Untouched) {
        EXPECT_EQ(Snapshot(folder / kSettings), settingsBefore);
    } else if (c.settings == SettingsAfter::AsWritten) {
        // Snapshot's "file " prefix also makes this fail if a link, a pipe or a folder stands
        // there.
        EXPECT_EQ(Snapshot(folder / kSettings), "file " + Sample(kSettings));
    }
}

// The case's name becomes the last part of the test's name, so a filter can pick a single case.
// Names must therefore be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sweep, BrokenFolder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SweepCase>& sweepCase) { return std::string(sweepCase.param.name); });

}  // namespace
}  // namespace zr7::testing

int main(int argc, char** argv)
{
    // Decided before GoogleTest starts, so that a child runs the window and no tests.
    if (argc == 4 && std::strcmp(argv[1], zr7::testing::kRunWindow) == 0)
        return zr7::testing::RunWindowIn(argv[2], argv[3]);
    std::setlocale(LC_ALL, "");  // the system's texts in the child's language
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
