// The window's feature settings: their file as QSettings reads and writes
// it, and the keeper that saves them a moment after each change.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "application/FeatureSettings.h"
#include "files/FileWriter.h"
#include "files/FilesTestSupport.h"
#include "ui/FeatureSettingsKeeper.h"
#include "ui/UiTestApp.h"

namespace zr7::testing {
namespace {

// Texts that QSettings quotes or escapes, or reads apart.
const std::vector<std::string> kTexts = {
    "plain", "Midi Through:Midi Through Port-0 14:0", "a, b; c=d", " lead", "trail ", "quote \" and \\",
    "@at", "@@two", "tab\tline\nx\x01" "a\x7f", "Grüße", "",
};

// Goes both ways, since a single mistake shared by our own reader and writer would cancel out if
// FeatureSettings only read back its own file.
TEST(FeatureSettingsFile, IsWhatQSettingsReadsAndWrites)
{
    zr7test::UiTestApp();
    TempFolder folder;
    const std::string ours = folder / "ours.ini";
    FeatureSettings written(ours);
    for (size_t i = 0; i < kTexts.size(); ++i)
        written.SetText("text" + std::to_string(i), kTexts[i]);
    written.SetInt("volume", 70);
    written.SetDouble("length", 0.1);
    written.SetBool("hold", true);
    // Has to hold before the reading: QSettings reports NoError for a missing file too, and would
    // only give empty values.
    ASSERT_EQ(written.Save(), std::nullopt);
    {
        const QSettings read(QString::fromStdString(ours), QSettings::IniFormat);
        ASSERT_EQ(read.status(), QSettings::NoError);
        // An unquoted comma would make QSettings read a list, whose toString is empty, and an
        // unescaped "@@two" would lose one of its @ signs.
        for (size_t i = 0; i < kTexts.size(); ++i)
            EXPECT_EQ(read.value(QString::fromStdString("text" + std::to_string(i))).toString().toStdString(), kTexts[i]);
        EXPECT_EQ(read.value("volume").toInt(), 70);
        // Compared exactly, so the file must hold enough digits to give back the same double.
        EXPECT_EQ(read.value("length").toDouble(), 0.1);
        EXPECT_TRUE(read.value("hold").toBool());
    }

    const std::string theirs = folder / "theirs.ini";
    {
        // QSettings may hold its changes back until it is destroyed, so this block has to end
        // before the file is read below.
        QSettings write(QString::fromStdString(theirs), QSettings::IniFormat);
        for (size_t i = 0; i < kTexts.size(); ++i)
            write.setValue(QString::fromStdString("text" + std::to_string(i)), QString::fromStdString(kTexts[i]));
        write.setValue("volume", 70);
        write.setValue("length", 0.1);
        write.setValue("hold", true);
    }
    const FeatureSettings read(theirs);
    // The fallback "?" tells a missing entry from the last text, which is stored empty.
    for (size_t i = 0; i < kTexts.size(); ++i)
        EXPECT_EQ(read.TextOr("text" + std::to_string(i), "?"), kTexts[i]);
    EXPECT_EQ(read.IntOr("volume", 0, 0, 100), 70);
    EXPECT_EQ(read.DoubleOr("length", 0, 0, 1), 0.1);
    EXPECT_TRUE(read.BoolOr("hold", false));
}

// The keeper on a file of a test folder, its status bar notes recorded and
// the renames of the writer counted.
class KeeperTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so the keeper already exists when the old file
    // is written. The "output=default" kept in the first test needs the keeper to take in the file
    // later than in its constructor.
    KeeperTest()
    {
        zr7test::UiTestApp();
        WriteBytes(path, kOld);
        // Counts and then passes the call on, so the file is still really replaced.
        WriterCalls().Rename = [this](const char* from, const char* to) {
            ++renames;
            return RealFileCalls().Rename(from, to);
        };
    }

    // qWait runs the event loop, which the delayed save needs; a plain sleep would hold it up. The
    // 200 ms are a margin for a late timer.
    void WaitForTheSave() const { QTest::qWait(FeatureSettingsKeeper::kSaveDelayMs + 200); }
    void FailWrites(bool fail) const
    {
        // Fails as a full disk does, with -1 and errno set; the expected note ends with the text
        // of that errno.
        WriterCalls().Write = fail ? [](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        } : RealFileCalls().Write;
    }

    static constexpr const char* kOld = "[General]\noutput=default\n";
    TempFolder folder;
    const std::string path = folder / "listen.ini";
    FileCallsGuard guard;
    int renames = 0;
    std::vector<std::string> notes;
    // Declared last and so destroyed first: a save or note made while the keeper goes still finds
    // the folder, the path, the counter and the notes.
    std::unique_ptr<FeatureSettingsKeeper> keeper = std::make_unique<FeatureSettingsKeeper>(
        [this](const QString& note) { notes.push_back(note.toStdString()); }, nullptr, path);
};

TEST_F(KeeperTest, SavesOnceAfterABurstOfChangesAndWhenItGoes)
{
    for (int volume = 1; volume <= 5; ++volume)
        keeper->Values().SetInt("volume", volume);
    // No event has been processed since the changes, so only a save made directly by SetInt could
    // have altered the file.
    EXPECT_EQ(ReadBytes(path), kOld) << "not before the delay";
    WaitForTheSave();
    // Five changes, one rename: the burst ends in a single save holding the last value, 5.
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(ReadBytes(path), "[General]\noutput=default\nvolume=5\n");

    keeper->Values().SetText("output", "jack");
    // The change is still waiting for its delay, so the destructor has to save it.
    keeper.reset();
    EXPECT_EQ(ReadBytes(path), "[General]\noutput=jack\nvolume=5\n");
    EXPECT_TRUE(notes.empty());
}

TEST_F(KeeperTest, AFailingSaveKeepsTheOldFileAndSaysSoOnce)
{
    const std::string note = "Listening settings not saved: Datei \"" + path + "\" kann nicht erstellt werden. " +
                             std::strerror(ENOSPC);
    FailWrites(true);
    // Each text differs from the one before, so each round is a real change with a failing save of
    // its own.
    for (const char* output : {"jack", "default", "jack"}) {
        keeper->Values().SetText("output", output);
        WaitForTheSave();
        EXPECT_EQ(ReadBytes(path), kOld);
    }
    // One more failure, this time on request, which must not add a second note.
    keeper->SaveNow();
    EXPECT_EQ(notes, std::vector<std::string>{note});
    // A failed write must leave no partly written file beside the old one.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"listen.ini"});

    FailWrites(false);
    // Nothing was changed since the failures, so this works only if a failed save leaves "jack"
    // still to be saved.
    keeper->SaveNow();
    EXPECT_EQ(ReadBytes(path), "[General]\noutput=jack\n");
    // Failing again after a save that succeeded is news again.
    FailWrites(true);
    keeper->Values().SetText("output", "default");
    WaitForTheSave();
    EXPECT_EQ(notes, (std::vector<std::string>{note, note}));
    EXPECT_EQ(ReadBytes(path), "[General]\noutput=jack\n");
}

}  // namespace
}  // namespace zr7::testing
