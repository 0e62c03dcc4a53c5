// The listening panel in the real window, offscreen, on a working folder
// holding the sample files: the panel and its controls, the levels it
// follows within each event, and what comes out of a real PulseAudio
// server's null sink while the window plays, recorded from its monitor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "audio/JackTestClient.h"
#include "audio/KeyPartials.h"
#include "audio/Recordings.h"
#include "audio/SoundServers.h"
#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "application/FeatureSettings.h"
#include "files/FileWriter.h"
#include "sound/Registration.h"
#include "graph/GraphCoordinates.h"
#include "sound/KeyRun.h"
#include "sound/LiveSound.h"
#include "sound/Loudness.h"
#include "sound/ToneGenerators.h"
#include "sound/SoundTestSupport.h"
#include "ui/DesignerFormTestSupport.h"
#include "ui/DrawbarBank.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/EvennessCurve.h"
#include "ui/FeatureSettingsKeeper.h"
#include "ui/GridView.h"
#include "ui/KeyboardStrip.h"
#include "ui/ListenPanel.h"
#include "ui/MainWindow.h"
#include "ui/MidiControls.h"

namespace zr7::testing {
namespace {

using zr7test::EventsUntil;

// Values of the window's feature settings, as a test keeps them before the
// window starts.
using KeptSettings = std::vector<std::pair<std::string, std::string>>;

class ListenPanelTest : public SampleFolderTest {
protected:
    // The window starts from the settings the test gives, and none an
    // earlier test kept.
    explicit ListenPanelTest(const KeptSettings& kept = {})
    {
        FeatureSettings settings;
        for (const auto& [key, value] : kept)
            settings.SetText(key, value);
        EXPECT_EQ(settings.Save(), std::nullopt);
        SetDecimalSeparator(".");
        window_ = std::make_unique<MainWindow>(form_);
        form_.FormCreate();
        window_->activateWindow();
        active_ = QTest::qWaitForWindowActive(window_.get());
        page_ = &window_->Panel();
    }
    void SetUp() override { ASSERT_TRUE(active_) << "shortcuts and keys need the active window"; }
    ~ListenPanelTest() override { window_.reset(); }

    template <typename W = QWidget>
    W* Child(const char* name) const
    {
        W* widget = window_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    KeyboardStrip* Keyboard() const { return Child<KeyboardStrip>("ListenKeyboard"); }
    GridView* Grid() const { return Child<GridView>("StringGridGeneratorLevels"); }
    DrawingBoxWidget* Box() const { return Child<DrawingBoxWidget>("DrawingBox"); }
    ListenSession& Session() const { return page_->Session(); }

    // The user picks a page by its tab.
    void ShowPage(int index) const { Child<QTabWidget>("PageControl1")->setCurrentIndex(index); }

    void ClickCell(int col, int row) const
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Grid()->CellRect(col, row).center());
    }
    // Selects the cell, opens its editor, types the text over it and closes
    // the editor with Return.
    void TypeIntoCell(int col, int row, const QString& text) const
    {
        if (state_.GeneratorTable.Col() != col || state_.GeneratorTable.Row() != row)
            ClickCell(col, row);
        ClickCell(col, row);
        ASSERT_TRUE(Grid()->EditorOpen());
        Grid()->Editor()->selectAll();
        QTest::keyClicks(Grid()->Editor(), text);
        QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
    }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) const
    {
        const QPointF pos(x, y);
        QMouseEvent event(type, pos, Box()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(Box(), &event);
    }
    void PressKeyWithMouse(int key) const
    {
        QTest::mousePress(Keyboard(), Qt::LeftButton, Qt::NoModifier, Keyboard()->KeyCentre(key));
    }
    void ReleaseMouse(int key) const
    {
        QTest::mouseRelease(Keyboard(), Qt::LeftButton, Qt::NoModifier, Keyboard()->KeyCentre(key));
    }
    QString Status() const { return Child<QLabel>("LabelAudioStatus")->text(); }
    // The MIDI input's controls, which the panel makes just after its first
    // frame.
    MidiControls* Midi() const
    {
        MidiControls* midi = nullptr;
        EXPECT_TRUE(EventsUntil([&] {
            midi = window_->findChild<MidiControls*>(QStringLiteral("MidiControls"));
            return midi != nullptr;
        }));
        return midi;
    }
    // The output opens on a thread of its own: the status line shows what
    // it opened a moment after the key, while the window goes on.
    bool StatusBecomes(const std::function<bool(const QString&)>& shown) const
    {
        return EventsUntil([&] { return shown(Status()); });
    }
    bool StatusBecomes(const QString& text) const
    {
        return StatusBecomes([&](const QString& shown) { return shown == text; });
    }

    // The sample generator file with TG 13's "1955" level replaced.
    std::string CustomLevels(const std::string& level13) const
    {
        std::string sample = Sample("GeneratorLevels.csv");
        size_t line = 0;
        for (int n = 0; n < 13; ++n)
            line = sample.find("\r\n", line) + 2;
        size_t field = line;
        for (int comma = 0; comma < 3; ++comma)
            field = sample.find(',', field) + 1;
        sample.replace(field, sample.find(',', field) - field, level13);
        return sample;
    }

    // What the window's taper table sounds like now in a set, for the
    // registration playing.
    VoiceTable WindowVoices(int set) const
    {
        VoiceTable voices;
        BuildVoiceTable(TaperTableView(state_.TaperTable), set, Session().GetRegistration(), Tuning::Gear, voices);
        return voices;
    }

    // What the window keeps in its feature settings.
    std::string Kept(const char* key) const { return window_->Settings().TextOr(key, ""); }

    std::unique_ptr<MainWindow> window_;
    ListenPanel* page_ = nullptr;
    bool active_ = false;
};

bool SameVoices(const VoiceTable& a, const VoiceTable& b)
{
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyVoice& x = a.Keys[static_cast<size_t>(key)];
        const KeyVoice& y = b.Keys[static_cast<size_t>(key)];
        if (x.TgCount != y.TgCount || x.Tgs != y.Tgs || x.Amplitudes != y.Amplitudes)
            return false;
    }
    return true;
}

// ---- The panel ----------------------------------------------------------------------

// The panel sits beside the specified window, which keeps its three pages;
// shown at the first start, it has made its controls and fills the curve
// and the spread, and still opens no audio output: that waits for a sound.
TEST_F(ListenPanelTest, SitsBesideTheWindowAndWaitsForASound)
{
    auto* pages = Child<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 3);
    const QStringList captions = {"Generator Levels", "Tapering Levels", "Tools"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]);
    EXPECT_EQ(page_->objectName(), "ListenPanel");
    EXPECT_EQ(page_->geometry(), QRect(MainWindow::kClientWidth, 0, kListenPanelWidth, kListenPanelHeight));
    EXPECT_EQ(window_->width(), MainWindow::kClientWidth + kListenPanelWidth);
    EXPECT_EQ(window_->height(), MainWindow::kClientHeight);
    EXPECT_TRUE(page_->isVisible());
    EXPECT_TRUE(Session().Started());
    EXPECT_FALSE(page_->Output().IsOpen());
    // Nothing of the audio side is loaded before the first sound (JACK's
    // library is the test program's own, for its clients).
    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mapped.find("zr7-audio"), std::string::npos);
    EXPECT_EQ(mapped.find("librtaudio"), std::string::npos);
    EXPECT_EQ(mapped.find("libpulse"), std::string::npos);
    const auto* curve = Child<EvennessCurve>("ListenCurve");
    EXPECT_EQ(curve->CurveA(), LoudnessCurve(Session().PlayedVoices(), Weighting::A));
    EXPECT_TRUE(std::isfinite(curve->CurveB()[30]));
    EXPECT_TRUE(Child<QLabel>("LabelSpread")->text().contains(
        QString::number(Session().HearEvenness().SpreadDb, 'f', 1) + " dB"));
    EXPECT_EQ(Child<QComboBox>("ComboBoxHearSet")->currentText(), "1955 (the window's set)");
}

// What the panel plays is kept for the next start in the feature settings;
// a value broken or out of range there gives way to the design value,
// without an error box.
TEST_F(ListenPanelTest, KeepsWhatItPlaysForTheNextStartAndGivesWayToBrokenValues)
{
    const std::string file = FeatureSettings::DefaultPath();
    auto* digits = Child<QLineEdit>("EditRegistration");
    auto* compare = Child<QComboBox>("ComboBoxCompareSet");
    digits->setFocus();
    digits->selectAll();
    QTest::keyClicks(digits, "864200000");
    auto* hear = Child<QComboBox>("ComboBoxHearSet");
    emit hear->activated(4);  // "Recapped"
    emit compare->activated(0);
    Child<QPushButton>("ButtonHold")->click();
    Child<QSlider>("SliderVolume")->setValue(70);
    Child<QDoubleSpinBox>("EditNoteLength")->setValue(0.25);
    window_->close();
    window_.reset();

    const auto reopen = [&] {
        window_ = std::make_unique<MainWindow>(form_);
        window_->show();
        page_ = &window_->Panel();
        QApplication::processEvents();
    };
    reopen();
    EXPECT_EQ(RegistrationText(Session().GetRegistration()), "864200000");
    EXPECT_EQ(Session().HearSet(), 3);
    EXPECT_EQ(Child<QComboBox>("ComboBoxHearSet")->currentIndex(), 4);
    EXPECT_EQ(Session().CompareSet(), 0);
    EXPECT_EQ(Child<QComboBox>("ComboBoxCompareSet")->currentIndex(), 0);
    EXPECT_TRUE(Child<QPushButton>("ButtonHold")->isChecked());
    EXPECT_TRUE(Keyboard()->Hold());
    EXPECT_EQ(Child<QSlider>("SliderVolume")->value(), 70);
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>("EditNoteLength")->value(), 0.25);
    window_.reset();

    WriteBytes(file, "[General]\nregistration=88x000000\nhear=organ\ncompare=7\nhold=maybe\nvolume=500\n"
                     "note=abc\noutput=speakers\npanel=sideways\n\x01\x02broken line\n");
    reopen();
    EXPECT_EQ(RegistrationText(Session().GetRegistration()), "888000000");
    EXPECT_EQ(Child<QComboBox>("ComboBoxHearSet")->currentIndex(), 0);
    EXPECT_EQ(Session().CompareSet(), 2);
    EXPECT_FALSE(Child<QPushButton>("ButtonHold")->isChecked());
    EXPECT_EQ(Child<QSlider>("SliderVolume")->value(), 50);
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>("EditNoteLength")->value(), 0.4);
    EXPECT_EQ(Child<QComboBox>("ComboBoxOutput")->currentIndex(), 0) << "the default output";
    EXPECT_TRUE(page_->isVisible());
    EXPECT_TRUE(errors_.empty());
}

// Hidden, the panel gives back the fixed window; shown, it leaves every
// pixel of the fixed area as it is, on every page.
TEST_F(ListenPanelTest, HiddenItGivesBackTheFixedWindowPixelForPixel)
{
    const QRect fixed(0, 0, MainWindow::kClientWidth, MainWindow::kClientHeight);
    for (int page : {kPageGeneratorLevels, kPageTaperingLevels, kPageTools}) {
        SCOPED_TRACE(page);
        ShowPage(page);
        QApplication::processEvents();
        const QImage shown = window_->grab(fixed).toImage();
        Child<QPushButton>("ButtonHidePanel")->click();
        QApplication::processEvents();
        EXPECT_FALSE(page_->isVisible());
        EXPECT_EQ(window_->size(), fixed.size());
        const QImage hidden = window_->grab().toImage();
        EXPECT_EQ(hidden, shown);
        QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(page_->isVisible());
        EXPECT_EQ(window_->width(), fixed.width() + kListenPanelWidth);
    }
    EXPECT_TRUE(ListenPanelShownAtStart(window_->Settings()));
}

// Each change that recalculates the taper levels reaches the voices of the
// held keys and the curve before the event that made it returns: a cell
// edit, a drag step (from the page's own taper calculation; the window's
// comes at the release), a slider step, "Apply", undo and redo, a load and
// a reset.
TEST_F(ListenPanelTest, EveryRecalculationReachesTheHeldKeysAndTheCurveWithinItsEvent)
{
    WriteBytes(Here("custom.csv"), CustomLevels("3.25"));
    PressKeyWithMouse(12);
    const auto* curve = Child<EvennessCurve>("ListenCurve");
    const int x13 = TgToGraphX(13);

    const struct {
        const char* action;
        std::function<void()> run;
        bool dragStep;
    } cases[] = {
        {"cell edit", [&] { TypeIntoCell(SetColumn(0), 13, "5"); }, false},
        {"undo", [&] { QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier); }, false},
        {"redo", [&] { QTest::keyClick(window_.get(), Qt::Key_Y, Qt::ControlModifier); }, false},
        {"Apply",
         [&] {
             ShowPage(kPageTaperingLevels);
             Child<QPushButton>("ButtonCalcTaper")->click();
             ShowPage(kPageGeneratorLevels);
         },
         false},
        {"slider step", [&] { Child<QScrollBar>("Range1955")->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
         false},
        {"drag step",
         [&] {
             Mouse(QEvent::MouseMove, x13, 100, Qt::NoButton, Qt::NoButton);
             Mouse(QEvent::MouseButtonPress, x13, 100, Qt::LeftButton, Qt::LeftButton);
             Mouse(QEvent::MouseMove, x13, 200, Qt::NoButton, Qt::LeftButton);
         },
         true},
        {"drag release", [&] { Mouse(QEvent::MouseButtonRelease, x13, 230, Qt::LeftButton, Qt::NoButton); }, false},
        {"load",
         [&] {
             state_.OpenDialog.Run = [this](FileDialog& dialog) {
                 dialog.FileName = Here("custom.csv");
                 return true;
             };
             Child<QPushButton>("ButtonLoadCustom")->click();
         },
         false},
        {"reset", [&] { Child<QPushButton>("ButtonResetDefaults")->click(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const VoiceTable before = Session().PlayedVoices();
        c.run();
        // No event processed since: what follows the levels is up to date.
        const VoiceTable& now = Session().PlayedVoices();
        EXPECT_FALSE(SameVoices(now, before));
        if (c.dragStep) {
            CellTable taper(kTaperColumns, 2, 0, 1);
            taper.RestoreContents(state_.TaperTable.Contents());
            CalcTaperLevels(state_.GeneratorTable, taper, state_.CheckBoxFilterCorr.Checked());
            VoiceTable expected;
            BuildVoiceTable(TaperTableView(taper), Session().PlayedSet(), Session().GetRegistration(), Tuning::Gear,
                            expected);
            EXPECT_TRUE(SameVoices(now, expected));
        } else {
            EXPECT_TRUE(SameVoices(now, WindowVoices(Session().PlayedSet())));
        }
        EXPECT_EQ(curve->CurveA(), LoudnessCurve(now, Weighting::A));
        EXPECT_TRUE(Session().KeyHeld(12));
    }
    EXPECT_TRUE(errors_.empty());
    ReleaseMouse(12);
}

// A level being typed is heard when the typing pauses, or at once when the
// editor closes, never as the partial value of each keystroke; the table
// follows every keystroke as it always has.
TEST_F(ListenPanelTest, ATypedLevelIsHeardWhenTheTypingPausesOrTheEditorCloses)
{
    PressKeyWithMouse(12);
    const VoiceTable before = Session().PlayedVoices();
    const int column = SetColumn(Session().PlayedSet());
    ClickCell(column, 13);
    ClickCell(column, 13);
    ASSERT_TRUE(Grid()->EditorOpen());
    Grid()->Editor()->selectAll();
    QTest::keyClicks(Grid()->Editor(), "1");
    EXPECT_EQ(state_.GeneratorTable.Cell(column, 13), "1");
    EXPECT_TRUE(SameVoices(Session().PlayedVoices(), before));
    QTest::keyClicks(Grid()->Editor(), "2");
    EXPECT_TRUE(SameVoices(Session().PlayedVoices(), before)) << "not at each keystroke";
    EXPECT_TRUE(EventsUntil([&] { return !SameVoices(Session().PlayedVoices(), before); }));
    EXPECT_TRUE(SameVoices(Session().PlayedVoices(), WindowVoices(Session().PlayedSet())));

    const VoiceTable twelve = Session().PlayedVoices();
    QTest::keyClicks(Grid()->Editor(), "5");
    EXPECT_TRUE(SameVoices(Session().PlayedVoices(), twelve));
    QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
    EXPECT_FALSE(Grid()->EditorOpen());
    EXPECT_TRUE(SameVoices(Session().PlayedVoices(), WindowVoices(Session().PlayedSet()))) << "at the close";
    EXPECT_FALSE(SameVoices(Session().PlayedVoices(), twelve));
    ReleaseMouse(12);
}

// The set to hear follows the window's until another is chosen; A and B
// switch between it and the comparison set, by button or space bar.
TEST_F(ListenPanelTest, HearsTheWindowsSetOrTheChosenOneAndSwitchesAB)
{
    ClickCell(SetColumn(1), 20);  // the window's set becomes "1961"
    EXPECT_EQ(Session().HearSet(), 1);
    EXPECT_EQ(Child<QComboBox>("ComboBoxHearSet")->currentText(), "1961 (the window's set)");
    EXPECT_TRUE(Child<EvennessCurve>("ListenCurve")->isVisible());

    auto* hear = Child<QComboBox>("ComboBoxHearSet");
    hear->setCurrentIndex(3);  // as the user picks "1972"
    emit hear->activated(3);
    EXPECT_EQ(Session().HearSet(), 2);
    ClickCell(SetColumn(0), 20);
    EXPECT_EQ(Session().HearSet(), 2);
    EXPECT_TRUE(SameVoices(Session().PlayedVoices(), WindowVoices(2)));

    auto* compare = Child<QComboBox>("ComboBoxCompareSet");
    compare->setCurrentIndex(3);
    emit compare->activated(3);
    Child<QPushButton>("ButtonHearB")->click();
    EXPECT_EQ(Session().PlayedSet(), 3);
    EXPECT_TRUE(SameVoices(Session().PlayedVoices(), WindowVoices(3)));
    Keyboard()->setFocus();
    QTest::keyClick(Keyboard(), Qt::Key_Space);
    EXPECT_TRUE(Child<QPushButton>("ButtonHearA")->isChecked());
    EXPECT_EQ(Session().PlayedSet(), 2);
}

// Drawbars, digits and presets show one registration, and the curve follows.
TEST_F(ListenPanelTest, DrawbarsDigitsAndPresetsShowOneRegistration)
{
    auto* digits = Child<QLineEdit>("EditRegistration");
    auto* presets = Child<QComboBox>("ComboBoxPreset");
    EXPECT_EQ(digits->text(), "888000000");
    EXPECT_EQ(presets->currentText(), "888000000");

    auto* bank = Child<DrawbarBank>("ListenDrawbars");
    QTest::mouseClick(bank, Qt::LeftButton, Qt::NoModifier, bank->HandleCentre(0, 4));
    EXPECT_EQ(digits->text(), "488000000");
    EXPECT_EQ(presets->currentIndex(), -1);
    EXPECT_EQ(RegistrationText(Session().GetRegistration()), "488000000");
    EXPECT_EQ(Child<EvennessCurve>("ListenCurve")->CurveA(), Session().HearEvenness().Levels);

    digits->setFocus();
    digits->selectAll();
    QTest::keyClicks(digits, "0080000009");  // the 9 is refused, the tenth digit too
    EXPECT_EQ(digits->text(), "008000000");
    EXPECT_EQ(bank->Positions()[2], 8);
    EXPECT_EQ(bank->Positions()[0], 0);
    digits->selectAll();
    QTest::keyClicks(digits, "12");  // unfinished: the registration stays
    Keyboard()->setFocus();
    EXPECT_EQ(digits->text(), "008000000");

    presets->setCurrentIndex(2);
    emit presets->activated(2);
    EXPECT_EQ(RegistrationText(Session().GetRegistration()), "888888888");
    EXPECT_EQ(bank->Positions()[8], 8);
}

// The drawbar law the panel plays with is chosen beside the drawbars and
// named under them: position 4 is half the gain under setBfree's linear
// law, 12 dB down under the organ's.
TEST_F(ListenPanelTest, TheDrawbarLawIsChosenAndNamed)
{
    auto* digits = Child<QLineEdit>("EditRegistration");
    digits->setFocus();
    digits->selectAll();
    QTest::keyClicks(digits, "400000000");
    const auto gain = [this] { return Session().PlayedVoices().Keys[24].Amplitudes[0]; };
    const double organ = gain();
    auto* law = Child<QComboBox>("ComboBoxDrawbarLaw");
    emit law->activated(1);
    EXPECT_EQ(Session().Law(), DrawbarLaw::Linear);
    EXPECT_EQ(Child<DrawbarBank>("ListenDrawbars")->LawText(), "linear, position / 8");
    EXPECT_NEAR(Decibels(gain() / organ), Decibels(0.5 / DrawbarGain(4, DrawbarLaw::Organ)), 1e-9);
    EXPECT_EQ(Child<EvennessCurve>("ListenCurve")->CurveA(), Session().HearEvenness().Levels);
    emit law->activated(0);
    EXPECT_EQ(Child<DrawbarBank>("ListenDrawbars")->LawText(), "-3 dB a step");
    EXPECT_DOUBLE_EQ(gain(), organ);
}

// The mouse holds the key under it and moves the note with it; computer
// keys play several at once in the tracker layout, an octave shift moves
// the next ones, and a key let go after the focus moved on still ends.
TEST_F(ListenPanelTest, MouseAndComputerKeysHoldKeys)
{
    KeyboardStrip* keyboard = Keyboard();
    const auto held = [this] {
        std::set<int> keys;
        for (int key = 0; key < kKeyCount; ++key) {
            if (Session().KeyHeld(key))
                keys.insert(key);
        }
        return keys;
    };

    PressKeyWithMouse(24);
    EXPECT_EQ(held(), std::set<int>{24});
    EXPECT_EQ(keyboard->Sounding(), uint64_t{1} << 24);
    const QPointF next(keyboard->KeyCentre(25));
    QMouseEvent drag(QEvent::MouseMove, next, keyboard->mapToGlobal(next), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(keyboard, &drag);
    EXPECT_EQ(held(), std::set<int>{25});
    ReleaseMouse(25);
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(keyboard->Sounding(), 0u);

    keyboard->setFocus();
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_C, Qt::Key_B, Qt::Key_2})
        QTest::keyPress(keyboard, key);
    EXPECT_EQ(held(), (std::set<int>{12, 16, 19, 25}));
    QTest::keyClick(keyboard, Qt::Key_PageUp);
    QTest::keyPress(keyboard, Qt::Key_Q);
    EXPECT_EQ(held(), (std::set<int>{12, 16, 19, 25, 36}));
    QTest::keyRelease(keyboard, Qt::Key_Z);  // the note it started
    EXPECT_EQ(held(), (std::set<int>{16, 19, 25, 36}));

    // The user goes to another page and types there: the keys still held
    // end with their release, wherever it goes; typing plays nothing.
    ShowPage(kPageGeneratorLevels);
    QWidget* elsewhere = Child("EditTGlevel");
    elsewhere->setFocus();
    for (Qt::Key key : {Qt::Key_C, Qt::Key_B, Qt::Key_2, Qt::Key_Q})
        QTest::keyRelease(elsewhere, key);
    EXPECT_TRUE(held().empty());
    QTest::keyClick(elsewhere, Qt::Key_X);
    EXPECT_TRUE(held().empty());
}

// A computer key held on the keyboard while the user goes to a page, clicks
// a level cell and drags a TG: its repeats, wherever the focus went, type
// nothing; only the dragged level changes; the key sounds on, and Ctrl+Z
// undoes the drag. (The same through a real X server's auto-repeat:
// tests/x11.)
TEST_F(ListenPanelTest, AHeldComputerKeyTypesNothingAndSoundsOnThroughADragAndItsUndo)
{
    Keyboard()->setFocus();
    QTest::keyPress(Keyboard(), Qt::Key_Q);
    ASSERT_TRUE(Session().KeyHeld(24));
    const TableContents before = state_.GeneratorTable.Contents();
    ShowPage(kPageTaperingLevels);
    ShowPage(kPageGeneratorLevels);
    ClickCell(SetColumn(0), 5);
    for (int repeat = 0; repeat < 10; ++repeat) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"), true);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    EXPECT_FALSE(Grid()->EditorOpen());
    EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), before));

    const int x = TgToGraphX(30);
    Mouse(QEvent::MouseMove, x, 60, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, x, 60, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, x, 250, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, x, 250, Qt::LeftButton, Qt::NoButton);
    const TableContents after = state_.GeneratorTable.Contents();
    for (int row = 0; row < before.RowCount; ++row) {
        for (int col = 0; col < state_.GeneratorTable.ColCount(); ++col) {
            if (row != 30 || col != SetColumn(state_.SelectedSet)) {
                EXPECT_EQ(after.Text(col, row), before.Text(col, row)) << col << "," << row;
            }
        }
    }
    EXPECT_NE(after.Text(SetColumn(state_.SelectedSet), 30), before.Text(SetColumn(state_.SelectedSet), 30));
    EXPECT_TRUE(Session().KeyHeld(24));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), before));
    EXPECT_TRUE(Session().KeyHeld(24));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Q);
    EXPECT_FALSE(Session().KeyHeld(24));
}

// The output chosen and whether the panel is shown are read from the
// settings file when the window is made, and written there; a save that
// fails keeps the old file and says so in the window's status bar, and the
// window's closing saves what is unsaved.
class ListenSettingsTest : public SampleFolderTest {};

TEST_F(ListenSettingsTest, TheOutputChoiceIsKeptInTheSettingsFile)
{
    const std::string file = std::string(std::getenv("XDG_CONFIG_HOME")) + "/zr7-tapering-designer/listen.ini";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    WriteBytes(file, "[General]\noutput=jack\npanel=shown\n");
    MainWindow window(form_);
    form_.FormCreate();
    auto* output = window.findChild<QComboBox*>("ComboBoxOutput");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->currentIndex(), 1);
    {
        FileCallsGuard guard;
        WriterCalls().Write = [](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        QTest::keyClick(output, Qt::Key_Up);
        ASSERT_EQ(output->currentIndex(), 0);
        QTest::qWait(FeatureSettingsKeeper::kSaveDelayMs + 200);
        EXPECT_EQ(window.StatusText().toStdString(), "Listening settings not saved: Datei \"" + file +
                                                         "\" kann nicht erstellt werden. " + std::strerror(ENOSPC));
        EXPECT_EQ(ReadBytes(file), "[General]\noutput=jack\npanel=shown\n");
    }
    window.close();
    EXPECT_EQ(ReadBytes(file), "[General]\noutput=default\npanel=shown\n");
    std::filesystem::remove(file);
}

// ---- With and without a sound server -----------------------------------------

// Where no sound server runs and no card is there, the first sound says so
// on the status line; keys still show, the run does not start, nothing
// breaks and no error box comes.
TEST_F(ListenPanelTest, WithoutASoundServerSaysSoAndWorksOn)
{
    if (std::filesystem::exists("/dev/snd"))
        GTEST_SKIP() << "this machine has a sound card, which ALSA would open";
    PrivateFolder empty("zr7-empty");
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", empty.Path().string());
    ScopedEnvironment server("PULSE_SERVER", "unix:" + empty / "no-server");
    ScopedEnvironment jack("JACK_DEFAULT_SERVER", "zr7-no-server");
    EXPECT_EQ(Status(), "");

    PressKeyWithMouse(30);
    EXPECT_TRUE(StatusBecomes("No audio output device")) << Status().toStdString();
    EXPECT_EQ(Keyboard()->Sounding(), uint64_t{1} << 30);
    ReleaseMouse(30);
    Child<QPushButton>("ButtonPlayRun")->click();
    EXPECT_FALSE(Child<QPushButton>("ButtonPlayRun")->isChecked());
    EXPECT_FALSE(Session().RunPlaying());
    TypeIntoCell(SetColumn(0), 13, "5");
    QTest::qWait(100);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(Status(), "No audio output device");
}

// The device goes away while a key sounds and a run plays: the status line
// says so, and the run stops with its button up.
TEST_F(ListenPanelTest, SaysSoWhenTheDeviceGoesAway)
{
    PulseServer pulse;
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    MonitorRecording recording(pulse);  // keeps the null sink's clock going
    PressKeyWithMouse(30);
    EXPECT_TRUE(StatusBecomes([](const QString& shown) { return shown.startsWith("PulseAudio, 256 frames"); }))
        << Status().toStdString();
    auto* playRun = Child<QPushButton>("ButtonPlayRun");
    playRun->click();
    EXPECT_TRUE(playRun->isChecked());
    pulse.Stop();
    EXPECT_TRUE(EventsUntil([&] { return Status() == "No audio output device"; }));
    EXPECT_FALSE(playRun->isChecked());
    EXPECT_FALSE(Session().RunPlaying() && page_->Output().IsOpen());
    ReleaseMouse(30);
    EXPECT_TRUE(errors_.empty());
}

// Silent for a few seconds, the output pauses: its audio thread renders no
// more blocks; the next key plays again.
TEST_F(ListenPanelTest, PausesTheOutputInSilenceAndPlaysAtTheNextKey)
{
    PulseServer pulse;
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    MonitorRecording recording(pulse);  // keeps the null sink's clock going
    ASSERT_TRUE(recording.Ready());
    const AudioOutput& output = page_->Output();
    PressKeyWithMouse(30);
    ASSERT_TRUE(StatusBecomes("PulseAudio, 256 frames")) << Status().toStdString();
    ASSERT_TRUE(EventsUntil([&] { return output.Blocks() > 20; })) << "the stream does not play";
    ReleaseMouse(30);
    ASSERT_TRUE(WaitFor(
        [&] {
            const uint64_t blocks = output.Blocks();
            QTest::qWait(500);
            return output.Blocks() == blocks;
        },
        std::chrono::seconds(30)))
        << "still playing after " << output.Blocks() << " blocks";

    PressKeyWithMouse(30);
    const uint64_t paused = output.Blocks();
    EXPECT_TRUE(EventsUntil([&] { return output.Blocks() > paused + 10; }));
    EXPECT_EQ(Status(), "PulseAudio, 256 frames");
    ReleaseMouse(30);
    EXPECT_TRUE(errors_.empty());
}

// ---- What comes out -------------------------------------------------------------

// The first sample louder than a whisper.
size_t FirstSound(const std::vector<float>& samples)
{
    size_t i = 0;
    while (i < samples.size() && std::abs(samples[i]) < 1e-3f)
        ++i;
    return i;
}

// Each TG of the keys, measured in the recording and in the core's render
// over the same stretch from their first sound on: every partial within
// 0.5 dB, and so their ratios.
void ExpectSamePartials(const std::vector<float>& recorded, size_t recordedStart, const std::vector<float>& rendered,
                        size_t renderedStart, size_t n, const VoiceTable& voices, const std::vector<int>& keys)
{
    ASSERT_LE(recordedStart + 2 * n, recorded.size()) << "recorded " << recorded.size() << " samples";
    ASSERT_LE(renderedStart + 2 * n, rendered.size());
    std::map<int, std::pair<double, double>> partials;  // by TG: recorded, rendered
    for (int key : keys) {
        const KeyVoice& voice = voices.Keys[static_cast<size_t>(key)];
        for (int i = 0; i < voice.TgCount; ++i) {
            const int tg = voice.Tgs[static_cast<size_t>(i)];
            const double hz = voices.Frequencies[static_cast<size_t>(tg)];
            partials[tg] = {MeasurePartial(recorded, recordedStart, n, hz).Amplitude,
                            MeasurePartial(rendered, renderedStart, n, hz).Amplitude};
        }
    }
    ASSERT_FALSE(partials.empty());
    const auto strongest = std::max_element(partials.begin(), partials.end(), [](const auto& a, const auto& b) {
        return a.second.second < b.second.second;
    });
    for (const auto& [tg, levels] : partials) {
        EXPECT_NEAR(Decibels(levels.first / levels.second), 0, 0.5) << "TG " << tg;
        EXPECT_NEAR(Decibels(levels.first / strongest->second.first),
                    Decibels(levels.second / strongest->second.second), 0.5)
            << "TG " << tg << " against TG " << strongest->first;
    }
}

// The core's render of keys held together, at the volume the page plays.
std::vector<float> RenderChord(const VoiceTable& voices, const std::vector<int>& keys, size_t frames)
{
    ToneSynthesizer synthesizer;
    synthesizer.SetVoices(&voices);
    for (int key : keys)
        synthesizer.Press(key);
    std::vector<float> samples(frames);
    synthesizer.Render(samples.data(), static_cast<int>(frames));
    for (float& sample : samples)
        sample *= static_cast<float>(LiveSound::kGain);
    return samples;
}

class ListenRecordingTest : public ListenPanelTest {
protected:
    void SetUp() override
    {
        ListenPanelTest::SetUp();
        ASSERT_TRUE(pulse_.Ready()) << pulse_.Log();
        Keyboard()->setFocus();
        recording_ = std::make_unique<MonitorRecording>(pulse_);
        ASSERT_TRUE(recording_->Ready());
    }

    // Lets the window play until the recording has grown by so many frames.
    void PlayFrames(size_t frames) const
    {
        const size_t target = recording_->Frames() + frames;
        EXPECT_TRUE(EventsUntil([&] { return recording_->Frames() >= target; }, std::chrono::seconds(60)))
            << "recorded " << recording_->Frames() << " of " << target;
    }

    PulseServer pulse_;
    std::unique_ptr<MonitorRecording> recording_;
};

constexpr int kC4 = 24;
constexpr int kE4 = 28;
constexpr size_t kSettle = kDefaultSampleRate / 10;  // past the attack
constexpr size_t kWindow = kDefaultSampleRate / 4;

// A chord held on the computer keyboard comes out as the core renders it.
TEST_F(ListenRecordingTest, AHeldChordSoundsAsTheCoreRendersIt)
{
    const std::vector<int> keys = {12, 19, 28};
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_B, Qt::Key_E})
        QTest::keyPress(Keyboard(), key);
    EXPECT_TRUE(StatusBecomes("PulseAudio, 256 frames")) << Status().toStdString();
    PlayFrames(kDefaultSampleRate * 3 / 2);
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_B, Qt::Key_E})
        QTest::keyRelease(Keyboard(), key);
    PlayFrames(kDefaultSampleRate / 2);  // the release, and silence after it
    const std::vector<float> recorded = recording_->Stop();

    const VoiceTable voices = Session().PlayedVoices();
    const std::vector<float> rendered = RenderChord(voices, keys, kSettle + 2 * kWindow);
    const std::optional<size_t> steady =
        GapFreeStretch(recorded, FirstSound(recorded) + kSettle, recorded.size() - kWindow, kWindow);
    ASSERT_TRUE(steady) << "no stretch without a gap in " << recorded.size() << " samples";
    ExpectSamePartials(recorded, *steady, rendered, kSettle, kWindow, voices, keys);
}

// "Play run" plays from C2 up, each note as the core renders it, and stops
// on a second press.
TEST_F(ListenRecordingTest, AShortRunSoundsAsTheCoreRendersIt)
{
    constexpr double kNote = 0.3;
    Child<QDoubleSpinBox>("EditNoteLength")->setValue(kNote);
    auto* playRun = Child<QPushButton>("ButtonPlayRun");
    playRun->click();
    EXPECT_TRUE(playRun->isChecked());
    ASSERT_TRUE(EventsUntil([&] { return Session().RunKey() >= 4; }));
    EXPECT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() != 0; })) << "the run's key shows pressed";
    playRun->click();
    EXPECT_FALSE(Session().RunPlaying());
    PlayFrames(kDefaultSampleRate / 2);
    EXPECT_FALSE(playRun->isChecked());
    EXPECT_EQ(Keyboard()->Sounding(), 0u);
    const std::vector<float> recorded = recording_->Stop();

    const VoiceTable voices = Session().PlayedVoices();
    const KeyRun run{{0, 1, 2, 3, 4}, kNote, kNote / 4};
    // The core's render of the run for a file, at the live sound's gain.
    const double toLive = LiveSound::kGain / KeyRunGain(voices, run);
    std::vector<float> rendered;
    RenderKeyRun(voices, run, [&](const float* s, int frames) {
        for (int i = 0; i < frames; ++i)
            rendered.push_back(static_cast<float>(s[i] * toLive));
    });
    // Each note after its gap, at the run's pace (later where the stream ran
    // dry for a moment); where a note starts to sound above a whisper depends
    // on the phase of its lowest TG, within a few milliseconds.
    const size_t period = static_cast<size_t>(std::lround(kNote * 1.25 * kDefaultSampleRate));
    const size_t window = kDefaultSampleRate / 5;
    const size_t attack = kDefaultSampleRate * 3 / 100;
    // A gap inside a note is no new note: a note starts a period or more
    // after the one before.
    std::vector<size_t> onsets;
    for (size_t onset : Onsets(recorded, kDefaultSampleRate / 50)) {
        if (onsets.empty() || onset + kDefaultSampleRate / 100 >= onsets.back() + period)
            onsets.push_back(onset);
    }
    const std::vector<size_t> renderedOnsets = Onsets(rendered, kDefaultSampleRate / 50);
    ASSERT_GE(onsets.size(), 4u);
    int compared = 0;
    for (int key = 0; key < 4; ++key) {
        SCOPED_TRACE(key);
        const size_t onset = onsets[static_cast<size_t>(key)];
        const std::optional<size_t> steady = GapFreeStretch(recorded, onset + attack, onset + period, window);
        if (!steady || *steady != onset + attack)
            continue;
        ExpectSamePartials(recorded, *steady, rendered, renderedOnsets[static_cast<size_t>(key)] + attack, window,
                           voices, {key});
        ++compared;
    }
    EXPECT_GE(compared, 3) << "notes without a gap";
}

// A key held while the user edits the level of one of its TGs in the
// generator grid: its partial of that TG moves to the new level at the
// edit, the others stay, each as the core renders it.
// "All off", clicked with the mouse while a run plays over two keys latched
// with Hold, lets go of every key and stops the run; the computer keyboard
// keeps the focus, so that it plays on.
TEST_F(ListenRecordingTest, AllOffLetsGoOfEveryKeyAndStopsTheRun)
{
    QTest::mouseClick(Child<QPushButton>("ButtonHold"), Qt::LeftButton);
    PressKeyWithMouse(kC4);
    ReleaseMouse(kC4);
    PressKeyWithMouse(kE4);
    ReleaseMouse(kE4);
    auto* playRun = Child<QPushButton>("ButtonPlayRun");
    QTest::mouseClick(playRun, Qt::LeftButton);
    ASSERT_TRUE(EventsUntil([&] { return Session().RunKey() >= 1; }));
    EXPECT_TRUE(Session().KeyHeld(kC4) && Session().KeyHeld(kE4));

    QTest::mouseClick(Child<QPushButton>("ButtonAllOff"), Qt::LeftButton);
    EXPECT_FALSE(Session().RunPlaying());
    EXPECT_FALSE(Session().KeyHeld(kC4) || Session().KeyHeld(kE4));
    PlayFrames(kDefaultSampleRate / 10);
    EXPECT_FALSE(playRun->isChecked());
    EXPECT_EQ(Keyboard()->Sounding(), 0u);
    EXPECT_TRUE(Keyboard()->hasFocus()) << "the keyboard keeps the focus through the clicks";
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ListenRecordingTest, AHeldKeyFollowsAnEditOfItsLevel)
{
    const int key = 12;
    QTest::keyPress(Keyboard(), Qt::Key_Z);
    const VoiceTable before = Session().PlayedVoices();
    const KeyVoice& voice = before.Keys[key];
    const auto loudest = std::max_element(voice.Amplitudes.begin(), voice.Amplitudes.begin() + voice.TgCount);
    const int tg = voice.Tgs[static_cast<size_t>(loudest - voice.Amplitudes.begin())];
    PlayFrames(kDefaultSampleRate * 3 / 2);

    ShowPage(kPageGeneratorLevels);
    const double level = TextToRealOr(state_.GeneratorTable.Cell(SetColumn(Session().PlayedSet()), tg), 0);
    const size_t edited = recording_->Frames();
    TypeIntoCell(SetColumn(Session().PlayedSet()), tg, QString::number(level / 2, 'f', 2));
    const VoiceTable after = Session().PlayedVoices();
    PlayFrames(kDefaultSampleRate * 3 / 2);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Z);
    EXPECT_FALSE(Session().KeyHeld(key));
    PlayFrames(kDefaultSampleRate / 2);  // the release, and silence after it
    const std::vector<float> recorded = recording_->Stop();

    size_t end = recorded.size();
    while (end > 0 && std::abs(recorded[end - 1]) < 1e-3f)
        --end;
    // A stretch of the key before the edit, and one after it: the edit
    // comes out of the monitor some milliseconds after the recording had
    // as many frames as when it was made.
    const size_t start = FirstSound(recorded);
    ASSERT_GT(end, edited + kDefaultSampleRate) << "recorded " << recorded.size() << " samples";
    const std::optional<size_t> early =
        GapFreeStretch(recorded, start + kSettle, edited - kDefaultSampleRate / 10, kWindow);
    const std::optional<size_t> late =
        GapFreeStretch(recorded, edited + kDefaultSampleRate * 3 / 10, end - kSettle, kWindow);
    ASSERT_TRUE(early && late) << "no stretches without a gap";
    ExpectSamePartials(recorded, *early, RenderChord(before, {key}, kSettle + 2 * kWindow), kSettle, kWindow, before,
                       {key});
    ExpectSamePartials(recorded, *late, RenderChord(after, {key}, kSettle + 2 * kWindow), kSettle, kWindow, after,
                       {key});
    const double hz = before.Frequencies[static_cast<size_t>(tg)];
    const double moved = Decibels(MeasurePartial(recorded, *late, kWindow, hz).Amplitude /
                                  MeasurePartial(recorded, *early, kWindow, hz).Amplitude);
    EXPECT_LT(moved, -3) << "TG " << tg;
}

// A chord held on the computer keyboard while the user drags one TG's level
// in the graph: that TG's partial moves with the drag, already before the
// release, and every other partial of the chord stays where it was.
TEST_F(ListenRecordingTest, AChordHeldWhileADragMovesOnlyTheDraggedPartial)
{
    const std::vector<int> keys = {12, 16, 19};
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_C, Qt::Key_B})
        QTest::keyPress(Keyboard(), key);
    const VoiceTable before = Session().PlayedVoices();
    // The strongest TG of the chord's lowest key that no other key reaches.
    std::map<int, int> users;
    for (int key : keys)
        for (int i = 0; i < before.Keys[key].TgCount; ++i)
            ++users[before.Keys[key].Tgs[static_cast<size_t>(i)]];
    int dragged = 0;
    double strongest = 0;
    for (int i = 0; i < before.Keys[12].TgCount; ++i) {
        const int tg = before.Keys[12].Tgs[static_cast<size_t>(i)];
        if (users[tg] == 1 && before.Keys[12].Amplitudes[static_cast<size_t>(i)] > strongest) {
            dragged = tg;
            strongest = before.Keys[12].Amplitudes[static_cast<size_t>(i)];
        }
    }
    ASSERT_GT(dragged, 0);
    PlayFrames(kDefaultSampleRate);

    const int x = TgToGraphX(dragged);
    Mouse(QEvent::MouseMove, x, 150, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(state_.SelectedTg, dragged);
    const size_t drag = recording_->Frames();
    Mouse(QEvent::MouseButtonPress, x, 150, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, x, 270, Qt::NoButton, Qt::LeftButton);
    // The dragged level sounds before the release.
    PlayFrames(kDefaultSampleRate);
    const size_t released = recording_->Frames();
    Mouse(QEvent::MouseButtonRelease, x, 270, Qt::LeftButton, Qt::NoButton);
    const VoiceTable after = Session().PlayedVoices();
    PlayFrames(kDefaultSampleRate);
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_C, Qt::Key_B})
        QTest::keyRelease(Keyboard(), key);
    const std::vector<float> recorded = recording_->Stop();
    EXPECT_TRUE(errors_.empty());

    const std::optional<size_t> early =
        GapFreeStretch(recorded, FirstSound(recorded) + kSettle, drag - kDefaultSampleRate / 10, kWindow);
    const std::optional<size_t> during =
        GapFreeStretch(recorded, drag + kDefaultSampleRate * 3 / 10, released, kWindow);
    const std::optional<size_t> late = GapFreeStretch(recorded, released + kDefaultSampleRate * 3 / 10,
                                                      recorded.size() - kWindow, kWindow);
    ASSERT_TRUE(early && during && late) << "no stretches without a gap in " << recorded.size() << " samples";
    for (const auto& [tg, count] : users) {
        SCOPED_TRACE(tg);
        const double hz = before.Frequencies[static_cast<size_t>(tg)];
        const double was = MeasurePartial(recorded, *early, kWindow, hz).Amplitude;
        for (const size_t stretch : {*during, *late}) {
            const double moved = Decibels(MeasurePartial(recorded, stretch, kWindow, hz).Amplitude / was);
            if (tg == dragged)
                EXPECT_LT(moved, -3);
            else
                EXPECT_NEAR(moved, 0, 0.5);
        }
    }
    ExpectSamePartials(recorded, *late, RenderChord(after, keys, kSettle + 2 * kWindow), kSettle, kWindow, after,
                       keys);
}

// ---- Settings ------------------------------------------------------------------------

struct DeviceSettingsCase {
    const char* Name;
    KeptSettings Kept;
    bool Midi;
    int Channel;
    const char* Source;
    bool ConnectJack;
};

class ListenDeviceSettingsTest : public ListenPanelTest, public ::testing::WithParamInterface<DeviceSettingsCase> {
protected:
    ListenDeviceSettingsTest() : ListenPanelTest(GetParam().Kept) {}
};

// The MIDI input's choices and the JACK ports' connection come back from
// the panel's settings, a value that is broken falling back to its default
// without a word; what the user changes is kept.
TEST_P(ListenDeviceSettingsTest, ShowTheKeptChoicesOrTheDefaults)
{
    const DeviceSettingsCase& c = GetParam();
    // The MIDI input follows its settings once the first frame is painted.
    const MidiControls* controls = Midi();
    ASSERT_NE(controls, nullptr);
    auto* midi = Child<QCheckBox>("CheckBoxMidi");
    auto* sources = Child<QComboBox>("ComboBoxMidiSource");
    auto* channels = Child<QComboBox>("ComboBoxMidiChannel");
    ASSERT_TRUE(EventsUntil([&] {
        return controls->GetChoices().On == c.Midi && sources->currentText() == c.Source &&
               (!c.Midi || !controls->LineText().isEmpty());
    })) << sources->currentText().toStdString();
    EXPECT_EQ(midi->isChecked(), c.Midi);
    EXPECT_EQ(channels->currentIndex(), c.Channel);
    EXPECT_EQ(Child<QCheckBox>("CheckBoxConnectJack")->isChecked(), c.ConnectJack);
    EXPECT_TRUE(errors_.empty());

    midi->click();
    EXPECT_EQ(Kept("midi"), c.Midi ? "false" : "true");
    channels->setCurrentIndex(3);
    emit channels->activated(3);
    EXPECT_EQ(Kept("midi-channel"), "3");
    channels->setCurrentIndex(0);
    emit channels->activated(0);
    EXPECT_EQ(Kept("midi-channel"), "0");
    Child<QCheckBox>("CheckBoxConnectJack")->click();
    EXPECT_EQ(Kept("jack-connect"), c.ConnectJack ? "false" : "true");
}

INSTANTIATE_TEST_SUITE_P(
    Panel, ListenDeviceSettingsTest,
    ::testing::Values(DeviceSettingsCase{"kept",
                                   {{"midi", "false"},
                                    {"midi-source", "zr7-keyboard:midi_out"},
                                    {"midi-channel", "5"},
                                    {"jack-connect", "false"}},
                                   false,
                                   5,
                                   "zr7-keyboard:midi_out",
                                   false},
                      DeviceSettingsCase{"broken",
                                   {{"midi", "sometimes"}, {"midi-channel", "99"}, {"jack-connect", "maybe"}},
                                   true,
                                   0,
                                   "No source",
                                   true}),
    [](const ::testing::TestParamInfo<DeviceSettingsCase>& param) { return std::string(param.param.Name); });

// ---- Played from MIDI, through JACK -------------------------------------------------

constexpr uint64_t kChord = (uint64_t{1} << kC4) | (uint64_t{1} << kE4);
constexpr int k8FootDrawbar = 2;

// What a window test needs before its window starts: the environment its
// audio and MIDI find their servers by.
struct JackServerFirst {
    explicit JackServerFirst(int rate) : jack(rate) {}
    JackServer jack;
};

// The window with a JACK server of the test's own (at a rate given),
// started before it, so that the panel's MIDI input opens on it after the
// first frame, and JACK chosen as the output. A keyboard, a JACK client of
// the test's with a MIDI output and two audio inputs, plays and records.
class ListenOnJackTest : protected JackServerFirst, public ListenPanelTest {
protected:
    explicit ListenOnJackTest(int rate = 48000, KeptSettings kept = {})
        : JackServerFirst(rate), ListenPanelTest(WithJackChosen(std::move(kept)))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(jack.Ready()) << jack.Log();
        ListenPanelTest::SetUp();
        ASSERT_TRUE(keyboard_.Active());
        ASSERT_TRUE(MidiLineBecomes("JACK")) << MidiLine().toStdString();
    }

    static KeptSettings WithJackChosen(KeptSettings kept)
    {
        kept.emplace_back("output", "jack");
        return kept;
    }

    QString MidiLine() const
    {
        const MidiControls* midi = Midi();
        return midi != nullptr ? midi->LineText() : QString();
    }
    bool MidiLineBecomes(const QString& text) const
    {
        return EventsUntil([&] { return MidiLine() == text; });
    }

    // The user opens the list of MIDI sources, which is read again as it
    // opens, and picks one; the input connects it.
    void ChooseMidiSource(const std::string& source) const
    {
        auto* list = Child<QComboBox>("ComboBoxMidiSource");
        const QString name = QString::fromStdString(source);
        // A program's port appears a moment after the program starts.
        ASSERT_TRUE(EventsUntil([&] {
            QTest::mousePress(list, Qt::LeftButton);
            QTest::qWait(20);
            list->hidePopup();
            return list->findText(name) >= 0;
        })) << source;
        const int index = list->findText(name);
        list->setCurrentIndex(index);
        emit list->activated(index);
        ASSERT_TRUE(EventsUntil([&] {
            const std::vector<std::string> connected = keyboard_.ConnectionsOf(kDesignerMidiPort);
            return std::find(connected.begin(), connected.end(), source) != connected.end();
        }));
        EXPECT_EQ(Kept("midi-source"), source);
    }

    JackTestClient keyboard_{"zr7-keyboard", 2};
};

class ListenOnJackAt44kHzTest : public ListenOnJackTest {
protected:
    ListenOnJackAt44kHzTest() : ListenOnJackTest(44100) {}
};

// A keyboard plays the window's MIDI port on a server at 44.1 kHz: C4 and
// E4 held show on the strip and sound on both ports with the TG partials
// that the core renders for them at that rate, at the gear frequencies; CC
// 72 = 127 pushes the 8' drawbar in, on the drawbar bank too, and takes its
// partials away; the note offs leave silence; then a burst of messages that
// play nothing (sysex, clock, active sensing, stray data bytes, note offs
// without note ons, notes outside the manual) holds no key, and the MIDI
// line counts the notes outside. The channel chosen, Escape and the volume
// controller follow.
TEST_F(ListenOnJackAt44kHzTest, AMidiKeyboardPlaysTheTaperAtTheServersRate)
{
    constexpr int kRate = 44100;
    constexpr size_t kPastAttack = kRate / 20;
    constexpr size_t kHalf = kRate / 2;
    ChooseMidiSource(keyboard_.MidiOut());
    ASSERT_NE(keyboard_.Send({{0x90, 60, 100}, {0x90, 64, 90}}), 0u);
    ASSERT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == kChord; })) << Keyboard()->Sounding();
    ASSERT_TRUE(StatusBecomes("JACK, 44100 Hz, 256 frames")) << Status().toStdString();
    ASSERT_TRUE(keyboard_.Connect(kDesignerLeftPort, keyboard_.AudioIn(0)));
    ASSERT_TRUE(keyboard_.Connect(kDesignerRightPort, keyboard_.AudioIn(1)));

    const std::vector<int> chord = {kC4, kE4};
    std::vector<std::vector<float>> held = keyboard_.Record(kPastAttack + 3 * kHalf);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], held[1]) << "both ports carry the one mono signal";
    held[0].erase(held[0].begin(), held[0].begin() + kPastAttack);
    const VoiceTable allOut = Session().PlayedVoices();
    const std::map<int, double> played = Partials(held[0], allOut, chord, kRate);
    const std::map<int, double> rendered = Partials(
        CoreRender(state_, Session().GetRegistration(), chord, kPastAttack, 2 * kHalf, kRate), allOut, chord, kRate);
    ASSERT_EQ(played.size(), 6u) << "three drawbars out, two keys";
    const std::optional<size_t> steady = GapFreeStretch(held[0], 0, held[0].size(), 2 * kHalf);
    ASSERT_TRUE(steady);
    for (const auto& [tg, amplitude] : played) {
        SCOPED_TRACE("TG " + std::to_string(tg));
        EXPECT_GT(amplitude, 1e-3);
        EXPECT_NEAR(Decibels(amplitude / rendered.at(tg)), 0, 0.5);
        const double gear = TgFrequency(tg, Tuning::Gear);
        EXPECT_NEAR(MeasurePartial(held[0], *steady, kHalf, gear, kRate).Frequency, gear, 0.05);
    }

    ASSERT_NE(keyboard_.Send({{0xB0, 72, 127}}), 0u);
    ASSERT_TRUE(EventsUntil([&] { return Child<DrawbarBank>("ListenDrawbars")->Positions()[k8FootDrawbar] == 0; }));
    EXPECT_EQ(Child<QLineEdit>("EditRegistration")->text(), "880000000");
    keyboard_.WaitCycles(4);
    const std::vector<std::vector<float>> pushedIn = keyboard_.Record(3 * kHalf);
    ASSERT_EQ(pushedIn.size(), 2u);
    ExpectEightFootGone(pushedIn[0], played, allOut, state_, Session().PlayedSet(), chord, kRate);

    ASSERT_NE(keyboard_.Send({{0x80, 60, 0}, {0x90, 64, 0}}), 0u);
    ASSERT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == 0; }));
    EXPECT_EQ(Session().Sound().RealtimeKeys().Bits(), 0u);
    keyboard_.WaitCycles(4);
    const std::vector<std::vector<float>> after = keyboard_.Record(kRate / 5);
    ASSERT_EQ(after.size(), 2u);
    const float loudest = std::abs(*std::max_element(after[0].begin(), after[0].end(),
                                                     [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LT(loudest, 1e-6f) << "silence after the note offs (below -120 dB)";

    ASSERT_NE(keyboard_.Send({{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                              {60, 100},
                              {0x80, 61, 0},
                              {0x90, 30, 100},
                              {0xF8},
                              {0x90, 62, 0},
                              {0xFE},
                              {0x90, 100, 100},
                              {0x80, 100, 0},
                              {0xF0, 0x43, 0x10}}),
              0u);
    EXPECT_TRUE(MidiLineBecomes("2 notes outside C2\u2013C7")) << MidiLine().toStdString();
    EXPECT_EQ(Keyboard()->Sounding(), 0u);
    EXPECT_EQ(Session().Sound().RealtimeKeys().Bits(), 0u);

    // One channel chosen, the others are not heard; Escape on the strip
    // lets go of the MIDI keys too; CC 7 moves the volume slider.
    auto* channels = Child<QComboBox>("ComboBoxMidiChannel");
    channels->setCurrentIndex(2);
    emit channels->activated(2);
    ASSERT_NE(keyboard_.Send({{0x90, 60, 100}, {0x91, 64, 100}}), 0u);
    ASSERT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == uint64_t{1} << kE4; })) << Keyboard()->Sounding();
    QTest::keyClick(Keyboard(), Qt::Key_Escape);
    EXPECT_EQ(Session().Sound().RealtimeKeys().Bits(), 0u);
    EXPECT_EQ(Keyboard()->Sounding(), 0u);
    // All off (CC 123) lets go of a key latched with the mouse too; a note
    // right after it, in the same period, holds.
    auto* hold = Child<QPushButton>("ButtonHold");
    hold->click();
    PressKeyWithMouse(kC4);
    ReleaseMouse(kC4);
    ASSERT_EQ(Keyboard()->Sounding(), uint64_t{1} << kC4);
    ASSERT_NE(keyboard_.Send({{0xB1, 123, 0}, {0x91, 64, 100}}), 0u);
    ASSERT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == uint64_t{1} << kE4; })) << Keyboard()->Sounding();
    keyboard_.WaitCycles(8);
    EXPECT_EQ(Keyboard()->Sounding(), uint64_t{1} << kE4);
    EXPECT_EQ(Session().Sound().RealtimeKeys().Bits(), uint64_t{1} << kE4);
    ASSERT_NE(keyboard_.Send({{0x81, 64, 0}}), 0u);
    ASSERT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == 0; }));
    hold->click();
    ASSERT_NE(keyboard_.Send({{0xB1, 7, 0}}), 0u);
    EXPECT_TRUE(EventsUntil([&] { return Child<QSlider>("SliderVolume")->value() == 0; }));
    EXPECT_TRUE(errors_.empty());
}

class ListenOnJackUnconnectedTest : public ListenOnJackTest {
protected:
    ListenOnJackUnconnectedTest() : ListenOnJackTest(48000, {{"jack-connect", "false"}}) {}
};

// With "Auto-connect" off in the settings the output's ports are left to a
// patchbay; turned on, they go to the first two playback ports, and off
// again, they leave them; the choice is kept.
TEST_F(ListenOnJackUnconnectedTest, ConnectsItsPortsToThePlaybackPortsOrLeavesThemToAPatchbay)
{
    using Ports = std::vector<std::vector<std::string>>;
    const auto ports = [&] {
        return Ports{keyboard_.ConnectionsOf(kDesignerLeftPort), keyboard_.ConnectionsOf(kDesignerRightPort)};
    };
    auto* connect = Child<QCheckBox>("CheckBoxConnectJack");
    EXPECT_FALSE(connect->isChecked());
    PressKeyWithMouse(kC4);
    ASSERT_TRUE(StatusBecomes("JACK, 256 frames")) << Status().toStdString();
    ReleaseMouse(kC4);
    keyboard_.WaitCycles(4);
    EXPECT_EQ(ports(), (Ports{{}, {}}));

    connect->click();
    EXPECT_EQ(Kept("jack-connect"), "true");
    EXPECT_TRUE(EventsUntil([&] { return ports() == Ports{{"system:playback_1"}, {"system:playback_2"}}; }));
    connect->click();
    EXPECT_EQ(Kept("jack-connect"), "false");
    EXPECT_TRUE(EventsUntil([&] { return ports() == Ports{{}, {}}; }));
}

// The source chosen, switched off and on again (its program ended and
// started again, as a keyboard's client does), is connected again by
// itself: no click, no look at the list.
TEST_F(ListenOnJackTest, TheChosenSourceIsConnectedAgainWhenItComesBack)
{
    std::optional<JackTestClient> keyboard(std::in_place, "zr7-late-keyboard", 0);
    ASSERT_TRUE(keyboard->Active());
    const std::string source = keyboard->MidiOut();
    ChooseMidiSource(source);
    keyboard.reset();
    ASSERT_TRUE(MidiLineBecomes(QString::fromStdString(source) + " went away")) << MidiLine().toStdString();

    keyboard.emplace("zr7-late-keyboard", 0);
    ASSERT_TRUE(keyboard->Active());
    EXPECT_TRUE(EventsUntil([&] {
        const std::vector<std::string> connected = keyboard_.ConnectionsOf(kDesignerMidiPort);
        return std::find(connected.begin(), connected.end(), source) != connected.end();
    }));
    ASSERT_NE(keyboard->Send({{0x90, 60, 100}}), 0u);
    EXPECT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == uint64_t{1} << kC4; })) << Keyboard()->Sounding();
    ASSERT_NE(keyboard->Send({{0x80, 60, 0}}), 0u);
    EXPECT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == 0; }));
    EXPECT_EQ(Kept("midi-source"), source);
    EXPECT_TRUE(errors_.empty());
}

// A source's program killed while it holds two notes: the keys let go, the
// strip shows none, and the MIDI line names the source that went away.
TEST_F(ListenOnJackTest, ReleasesTheKeysOfAMidiSourceThatGoesAwayAndSaysSo)
{
    // jack_midiseq presses C4 and E4 3 s after its start, once in 20 s, and
    // holds them for 15 s.
    PrivateFolder folder("zr7-sequencer");
    ChildProcess sequencer(
        {"jack_midiseq", "zr7-sequencer", "960000", "144000", "60", "720000", "144000", "64", "720000"}, {},
        folder / "sequencer.log");
    ASSERT_TRUE(sequencer.Started());
    ChooseMidiSource("zr7-sequencer:out");
    ASSERT_TRUE(EventsUntil([&] { return Keyboard()->Sounding() == kChord; }, std::chrono::seconds(30)))
        << ReadFile(folder / "sequencer.log");

    sequencer.Kill();
    EXPECT_TRUE(
        EventsUntil([&] { return Session().Sound().RealtimeKeys().Bits() == 0 && Keyboard()->Sounding() == 0; }));
    EXPECT_TRUE(MidiLineBecomes("zr7-sequencer:out went away")) << MidiLine().toStdString();
}

// What a window test needs before its window starts: JACK chosen, no JACK
// server under the name the audio libraries look for, and a PulseAudio
// server to fall back on.
struct NoJackServerFirst {
    ScopedEnvironment noJack{"JACK_DEFAULT_SERVER", "zr7-no-server-yet"};
    PulseServer pulse;
};

class ListenWithoutJackTest : protected NoJackServerFirst, public ListenPanelTest {
protected:
    ListenWithoutJackTest() : ListenPanelTest({{"output", "jack"}}) {}
};

// JACK chosen without a server: the status line says why, then what plays
// instead; once a server runs, the next key plays through JACK, and the
// MIDI input, which found no system at the start, opens on it.
TEST_F(ListenWithoutJackTest, SaysWhyJackIsNotUsedAndUsesItOnceItsServerRuns)
{
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    const MidiControls* midi = Midi();
    ASSERT_NE(midi, nullptr);
    if (!std::filesystem::exists("/dev/snd/seq")) {
        EXPECT_TRUE(EventsUntil([&] {
            return midi->LineText() == "No MIDI input: no JACK server runs that a client can join; no ALSA "
                                       "sequencer (/dev/snd/seq is missing)";
        })) << midi->LineText().toStdString();
    }
    // JACK is tried again a moment after the last attempt, at a key or when
    // "JACK" is chosen again.
    auto* output = Child<QComboBox>("ComboBoxOutput");
    for (const bool chosenAgain : {false, true}) {
        SCOPED_TRACE(chosenAgain ? "JACK chosen again" : "a key");
        PressKeyWithMouse(kC4);
        EXPECT_TRUE(StatusBecomes("JACK: no JACK server runs that a client can join \u2014 PulseAudio, 256 frames"))
            << Status().toStdString();
        ReleaseMouse(kC4);

        std::optional<JackServer> jack(std::in_place);
        ASSERT_TRUE(jack->Ready()) << jack->Log();
        QTest::qWait(static_cast<int>(AudioOutput::kJackRetryInterval.count()) + 100);
        if (chosenAgain) {
            output->setCurrentIndex(1);
            emit output->activated(1);
        } else {
            PressKeyWithMouse(kC4);
            ReleaseMouse(kC4);
        }
        EXPECT_TRUE(StatusBecomes("JACK, 256 frames")) << Status().toStdString();
        EXPECT_TRUE(EventsUntil([&] { return midi->LineText() == "JACK"; })) << midi->LineText().toStdString();
        jack.reset();
        EXPECT_TRUE(EventsUntil([&] { return !Status().startsWith(QStringLiteral("JACK, ")); }))
            << Status().toStdString();
        // A lost output is opened again at a key a moment later.
        QTest::qWait(static_cast<int>(ListenPanel::kRetryAfter.count()) + 100);
    }
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace zr7::testing
