/*
 * Checks how settings are read from an INI file, changed in memory and saved again. The tests
 * write raw bytes into a temporary folder, build a FeatureSettings on that path and compare the
 * getters' values or the bytes that Save leaves. For failing saves, single file calls of the
 * writer are replaced for the length of one block. The last test changes the process environment,
 * so it first copies the two variables and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "application/FeatureSettings.h"
#include "files/FileWriter.h"
#include "files/FilesTestSupport.h"

namespace zr7 {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// What the getters give for a file's text: a missing key, an unreadable
// value or one out of range gives the fallback.
TEST(FeatureSettings, ReadsWhatItCanAndFallsBackOnTheRest)
{
    // The values 50, 0.5, false, "none" and 0 are the fallbacks passed below, so a row that
    // expects them says the text gave nothing usable. One bad value does not spoil its neighbours:
    // the lower-case [general] row falls back on volume yet still reads its port.
    const struct {
        const char* what;
        std::string text;
        int volume;          // IntOr("volume", 50, 0, 100)
        double length;       // DoubleOr("length", 0.5, 0.05, 2)
        bool hold;           // BoolOr("hold", false)
        std::string port;    // TextOr("port", "none")
        int output;          // ChoiceOr("output", {"default", "jack"}, 0)
    } cases[] = {
        {"empty file", "", 50, 0.5, false, "none", 0},
        {"all values", "[General]\nvolume=70\nlength=0.25\nhold=true\nport=Midi Through\noutput=jack\n", 70, 0.25, true,
         "Midi Through", 1},
        {"keys before any section, CR LF lines, blanks around",
         "volume = 71\r\n  hold=1\r\n[General]\r\noutput= jack \r\n", 71, 0.5, true, "none", 1},
        {"out of range or no number", "[General]\nvolume=101\nlength=3\nhold=yes\noutput=pulse\n", 50, 0.5, false,
         "none", 0},
        {"a number with more behind it", "[General]\nvolume=7x\nlength=0.25s\nhold=false\n", 50, 0.5, false, "none",
         0},
        {"not a number", "[General]\nlength=nan\nvolume=\n", 50, 0.5, false, "none", 0},
        {"another section's keys", "[Other]\nvolume=70\n[general]\nport=a\n", 50, 0.5, false, "a", 0},
        {"lines that are no key and value", "[General]\nvolume\n=70\nbad key=1\n;port=x\n#hold=true\n\x01\xff\n", 50,
         0.5, false, "none", 0},
        {"the last of a key counts", "[General]\nvolume=10\nvolume=20\n", 20, 0.5, false, "none", 0},
        {"quoted, with escapes", "[General]\nport=\" a, b \\\"c\\\" \\\\ \\x41\\t\"\n", 50, 0.5, false,
         " a, b \"c\" \\ A\t", 0},
        {"an at sign doubled, another type, a list",
         "[General]\nport=@@at\noutput=@Invalid()\nvolume=1, 2\n", 50, 0.5, false, "@at", 0},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(folder / "listen.ini", c.text);
        // Built anew after each write, so that no value of the case before can carry over.
        const FeatureSettings settings(folder / "listen.ini");
        EXPECT_EQ(settings.IntOr("volume", 50, 0, 100), c.volume);
        EXPECT_EQ(settings.DoubleOr("length", 0.5, 0.05, 2), c.length);
        EXPECT_EQ(settings.BoolOr("hold", false), c.hold);
        EXPECT_EQ(settings.TextOr("port", "none"), c.port);
        EXPECT_EQ(settings.ChoiceOr("output", {"default", "jack"}, 0), c.output);
    }
}

// Whatever stands at the file's place, nothing is read and nothing waits.
TEST(FeatureSettings, AFileThatIsNoneGivesNoValues)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.ini");
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that just
    // opened the path would hang the test here.
    ASSERT_EQ(::mkfifo((folder / "pipe.ini").c_str(), 0600), 0);
    // The valid volume comes first, followed by 2 MiB of line ends. Getting 50 and not 70 shows
    // that the size rules out the whole file, not only its tail.
    WriteBytes(folder / "huge.ini", "[General]\nvolume=70\n" + std::string(2 << 20, '\n'));
    for (const char* name : {"missing.ini", "folder.ini", "pipe.ini", "huge.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FeatureSettings(folder / name).IntOr("volume", 50, 0, 100), 50);
    }
    EXPECT_EQ(FeatureSettings("").IntOr("volume", 50, 0, 100), 50);
}

TEST(FeatureSettings, SavesWhatWasSetAndReadsItBack)
{
    TempFolder folder;
    // Neither folder in this path is created by the test, so Save has to make them.
    const std::string path = folder / "config/zr7-tapering-designer/listen.ini";
    int changes = 0;
    FeatureSettings settings(path, [&changes] { ++changes; });
    // Each text strains the file format in its own way: separators, blanks at the ends, quotes and
    // backslashes, the leading at sign, control characters, UTF-8. The literal is split after \x01
    // because a hex escape takes in every hex digit that follows, and the "a" would become part of
    // it.
    const std::vector<std::string> texts = {
        "plain", "a, b; c=d", " lead", "trail ", "quote \" and \\", "@at", "tab\tline\nx\x01" "a\x7f", "Grüße", "",
    };
    for (size_t i = 0; i < texts.size(); ++i)
        settings.SetText("text" + std::to_string(i), texts[i]);
    settings.SetInt("volume", -7);
    settings.SetDouble("length", 0.1);
    settings.SetBool("hold", true);
    // The callback runs once for each value set: nine texts and three others make 12.
    EXPECT_EQ(changes, static_cast<int>(texts.size()) + 3);
    settings.SetInt("volume", -7);
    EXPECT_EQ(changes, static_cast<int>(texts.size()) + 3) << "the same value is no change";

    ASSERT_TRUE(settings.Unsaved());
    EXPECT_EQ(settings.Save(), std::nullopt);
    EXPECT_FALSE(settings.Unsaved());
    // A second object has only the file to go by, so the values below cannot come from the memory
    // of the first.
    const FeatureSettings again(path);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(again.TextOr("text" + std::to_string(i), "?"), texts[i]) << texts[i];
    EXPECT_EQ(again.IntOr("volume", 0, -10, 10), -7);
    // Compared exactly: the number must be written with enough digits to give the same double
    // again.
    EXPECT_EQ(again.DoubleOr("length", 0, 0, 1), 0.1);
    EXPECT_TRUE(again.BoolOr("hold", false));
    // The 37 characters end inside the second text: 10 for the section line, 12 for text0 and 15
    // of text1. They show that keys stand in the order they were set and that only a text that
    // needs quotes gets them.
    EXPECT_EQ(ReadBytes(path).substr(0, 37), "[General]\ntext0=plain\ntext1=\"a, b; c=");
}

TEST(FeatureSettings, WritesOnlyAfterAChangeAndKeepsTheKeysOfOthers)
{
    TempFolder folder;
    const std::string path = folder / "listen.ini";
    // The blanks around the equals sign and the CR LF would be lost in a rewrite, so the unchanged
    // bytes prove that Save left the file alone.
    WriteBytes(path, "output = default\r\n");
    FeatureSettings untouched(path);
    untouched.SetText("output", "default");
    EXPECT_EQ(untouched.Save(), std::nullopt);
    EXPECT_EQ(ReadBytes(path), "output = default\r\n") << "nothing changed, nothing written";

    WriteBytes(path, "[General]\nmidi=14:0\noutput=default\n[Other]\nx=1\n");
    FeatureSettings settings(path);
    settings.SetText("output", "jack");
    settings.SetInt("volume", 70);
    EXPECT_EQ(settings.Save(), std::nullopt);
    // The midi key, which this object never set, survives; output changes in its place and volume
    // goes to the end. The [Other] section is not carried over.
    EXPECT_EQ(ReadBytes(path), "[General]\nmidi=14:0\noutput=jack\nvolume=70\n");
    // With the file gone, a Save that wrote despite having no new change would bring it back.
    std::filesystem::remove(path);
    EXPECT_EQ(settings.Save(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path)) << "saved already";
}

// A save that fails on the disk keeps the old file, never an empty one, says
// why, and keeps the values for the next save.
TEST(FeatureSettings, AFailedSaveKeepsTheOldFileAndTheValues)
{
    // Gives a function that swaps the write call for one failing as the system does, with -1 and
    // errno set. The error is captured by value because the replacement runs after this call has
    // returned.
    const auto writeFails = [](int error) {
        return [error](FileCalls& calls) {
            calls.Write = [error](int, const void*, size_t) -> ssize_t {
                errno = error;
                return -1;
            };
        };
    };
    // Here the writes succeed and only the flush fails, so Save must not take written bytes for a
    // finished file.
    const auto syncFails = [](int error) {
        return [error](FileCalls& calls) {
            calls.Sync = [error](int) {
                errno = error;
                return -1;
            };
        };
    };
    const struct {
        const char* what;
        std::function<void(FileCalls&)> inject;
        int error;
    } faults[] = {
        {"disk full", writeFails(ENOSPC), ENOSPC},
        {"write error", writeFails(EIO), EIO},
        {"half written, then nothing taken",
         [](FileCalls& calls) {
             // The first call really writes half of what it gets, 11 of 22 bytes, and later calls
             // return 0 without setting errno. The writer has to end its loop there and report a
             // full disk by itself.
             calls.Write = [first = true](int fd, const void* data, size_t size) mutable -> ssize_t {
                 if (!first)
                     return 0;
                 first = false;
                 return RealFileCalls().Write(fd, data, size / 2);
             };
         },
         ENOSPC},
        {"flush error", syncFails(EIO), EIO},
        {"flush on a full disk", syncFails(ENOSPC), ENOSPC},
        {"rename error",
         [](FileCalls& calls) {
             // By this point the new content has been written, but the old file must still be the
             // one under the name.
             calls.Rename = [](const char*, const char*) {
                 errno = EIO;
                 return -1;
             };
         },
         EIO},
    };
    // Each fault runs twice, over an existing file and with none, where a failed save must not
    // leave a new one.
    for (const bool first : {false, true}) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(fault.what) + (first ? ", no file before" : ""));
            TempFolder folder;
            const std::string path = folder / "listen.ini";
            const std::string old = "[General]\noutput=default\n";
            if (!first)
                WriteBytes(path, old);
            FeatureSettings settings(path);
            settings.SetText("output", "jack");
            {
                // The block ends the guard before the second Save below, which is expected to
                // succeed and so must not meet the fault.
                FileCallsGuard guard;
                fault.inject(WriterCalls());
                EXPECT_EQ(settings.Save(), "Datei \"" + path + "\" kann nicht erstellt werden. " +
                                               std::strerror(fault.error));
            }
            // The exact list of names also catches a temporary file left behind by the failed
            // save.
            EXPECT_EQ(folder.Names(), first ? std::vector<std::string>{} : std::vector<std::string>{"listen.ini"});
            if (!first) {
                EXPECT_EQ(ReadBytes(path), old);
            }
            // Still marked as unsaved, the value reaches the disk at the next Save without being
            // set again.
            EXPECT_TRUE(settings.Unsaved());
            EXPECT_EQ(settings.Save(), std::nullopt);
            EXPECT_EQ(ReadBytes(path), "[General]\noutput=jack\n");
        }
    }
}

// The folder of the user's configuration, as QSettings finds it.
TEST(FeatureSettings, TheUsersFileLiesUnderTheConfigurationFolder)
{
    // Copies the value, since the pointer from getenv may not outlive a later setenv, and keeps
    // "not set" apart from any text.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> config = saved("XDG_CONFIG_HOME");
    const std::optional<std::string> home = saved("HOME");
    // Only an absolute XDG_CONFIG_HOME counts; with a relative one or none, the path is built from
    // HOME and .config.
    const struct {
        const char* config;  // nullptr: not set
        const char* home;
        std::string path;
    } cases[] = {
        {"/etc/xdg-user", "/home/jane", "/etc/xdg-user/zr7-tapering-designer/listen.ini"},
        {"relative/folder", "/home/jane", "/home/jane/.config/zr7-tapering-designer/listen.ini"},
        {nullptr, "/home/jane", "/home/jane/.config/zr7-tapering-designer/listen.ini"},
        {"", "/home/jane", "/home/jane/.config/zr7-tapering-designer/listen.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "(not set)");
        if (c.config)
            ::setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", c.home, 1);
        // The cases run in one process and expect different paths, so the environment has to be
        // read at each call.
        EXPECT_EQ(FeatureSettings::DefaultPath(), c.path);
    }
    // Tests that run later in this process see the same environment. A failed EXPECT_EQ above does
    // not leave the test, so this is reached all the same.
    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"HOME", home}}) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

}  // namespace
}  // namespace zr7
