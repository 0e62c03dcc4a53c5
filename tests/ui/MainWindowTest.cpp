#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

#include "calc/NumberText.h"
#include "ui/ListenPanel.h"
#include "ui/MainWindow.h"
#include "ui/DesignerForm.h"
#include "ui/UiFonts.h"
#include "UiTestApp.h"
#include "files/FilesTestSupport.h"

namespace zr7 {
namespace {

// The window on a form that was never started: its controls hold the design
// values, and the dialogs and error box are replaced by recorders.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        zr7test::UiTestApp();
        window = std::make_unique<MainWindow>(form);
        const auto record = [this](FileDialog& dialog) {
            dialogs.push_back(dialog.Title + " | " + dialog.FileName);
            return false;  // cancelled
        };
        form.State.OpenDialog.Run = record;
        form.State.SaveDialog.Run = record;
        form.Errors.Show = [this](const std::string& caption, const std::string& text) {
            errors.push_back(caption + ": " + text);
        };
    }

    template <typename W = QWidget>
    W* Child(const char* name) const
    {
        W* widget = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The window on the screen with the page, as a click on the page's tab
    // shows it.
    void ShowPage(int page) const
    {
        window->show();
        QCoreApplication::processEvents();  // painted, with the page it shows
        Child<QTabWidget>("PageControl1")->setCurrentIndex(page);
    }

    static void Send(QWidget* widget, QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(widget, &event);
    }

    DesignerForm form;
    std::unique_ptr<MainWindow> window;
    std::vector<std::string> dialogs;
    std::vector<std::string> errors;
};

TEST_F(MainWindowTest, FixedClientAreaAndTitle)
{
    EXPECT_EQ(window->windowTitle(), "ZR7 Tapering Designer");
    // The listening panel beside the fixed area, shown at the first start;
    // hidden, the window is the fixed area alone.
    EXPECT_EQ(window->minimumSize(), QSize(801 + kListenPanelWidth, 700));
    EXPECT_EQ(window->maximumSize(), QSize(801 + kListenPanelWidth, 700));
    window->ShowPanel(false);
    EXPECT_EQ(window->minimumSize(), QSize(801, 700));
    EXPECT_EQ(window->maximumSize(), QSize(801, 700));
    EXPECT_EQ(Child("StatusBar")->geometry(), QRect(0, 678, 801, 22));
    EXPECT_EQ(Child("DrawingBox")->geometry(), QRect(16, 368, 481, 297));
    EXPECT_EQ(Child("StringGridGeneratorLevels")->geometry(), QRect(3, 5, 349, 308));
    EXPECT_EQ(Child<QTabWidget>("PageControl1")->currentIndex(), 1);  // the design page until start-up
}

TEST_F(MainWindowTest, StatusBarHintFallsBackToTheContainer)
{
    const QString slider = "Capacitor dielectric loss/gain - Warning: discards all changes!";
    const QString frame = "Generator/Tapering graph - move TG points with mouse";
    struct HintCase {
        const char* control;
        QString hint;
    };
    const HintCase cases[] = {
        {"Label12", "Show LC Filter Variance/Tapering"},  // label on "Tapering Levels"
        {"TabSheet2", "Show LC Filter Variance/Tapering"},
        {"Memo1", "Edit TG Levels"},  // on "Generator Levels": the page control's hint
        {"Label42", "Edit TG Levels"},  // on "Tools"
        {"StringGrid1", "Calculated Tapering Levels (read only), select age by clicking column"},
        {"EditScale1", ""},  // on the window, which has no hint
        {"DrawingBox", ""},
        {"Label6", ""},
        {"Bevel3", frame},  // an empty spot of the slider frame
        {"Range1955", slider},
        {"EditTGnum", "TG Level at highlighted position "},
    };
    // The window comes on the screen with its design page, "Tapering
    // Levels", then shows Tools: each page's controls are made when it is
    // first shown.
    ShowPage(kPageTools);
    for (const HintCase& c : cases)
        EXPECT_EQ(MainWindow::HintFor(Child(c.control)), c.hint) << c.control;
    EXPECT_EQ(MainWindow::HintFor(Child<QTabWidget>("PageControl1")->tabBar()), "Edit TG Levels");
    // A grid's scroll bar and viewport belong to the grid.
    EXPECT_EQ(MainWindow::HintFor(Child<QAbstractScrollArea>("StringGridTaperLevels")->viewport()),
              "Calculated Tapering Levels (read only), select age by clicking column");

    // The bar follows the pointer: into a label, back out into its page.
    Send(Child("Label12"), QEvent::Enter);
    EXPECT_EQ(window->StatusText(), "Show LC Filter Variance/Tapering");
    Send(Child("Range1955"), QEvent::Enter);
    EXPECT_EQ(window->StatusText(), slider);
    Send(Child("Range1955"), QEvent::Leave);
    EXPECT_EQ(window->StatusText(), "");
    Send(Child("Bevel2"), QEvent::Enter);
    EXPECT_EQ(window->StatusText(), frame);
}

// With the faces the layout was drawn for, no label runs into a neighbour and
// every button and check box shows its whole text.
TEST_F(MainWindowTest, TextsFitTheFixedLayout)
{
    if (UiFontFamily() != "Tahoma")
        GTEST_SKIP() << "no Tahoma-metric faces installed";
    const auto placed = [](const QWidget* widget) {
        return widget->objectName().startsWith("Label") || widget->objectName().startsWith("Edit") ||
               widget->objectName().startsWith("Button") || widget->objectName().startsWith("ComboBox") ||
               widget->objectName().startsWith("CheckBox") || widget->objectName().startsWith("Range") ||
               widget->objectName().startsWith("Variance") || widget->objectName().startsWith("StringGrid") ||
               widget->objectName().startsWith("Slider") || widget->objectName().startsWith("Listen") ||
               widget->objectName() == "Memo1" || widget->objectName() == "DrawingBox";
    };
    ShowPage(kPageTools);
    window->Panel().Build();  // each page's controls are made when it is first shown, and the panel's
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->objectName().startsWith("Label"))
            continue;
        const QRect text(label->pos(), QSize(label->fontMetrics().horizontalAdvance(label->text()),
                                             label->fontMetrics().height()));
        for (const QWidget* other : widgets) {
            if (other != label && other->parentWidget() == label->parentWidget() && placed(other)) {
                EXPECT_FALSE(text.intersects(other->geometry()))
                    << label->objectName().toStdString() << " runs into " << other->objectName().toStdString();
            }
        }
    }
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        if (placed(button)) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
                << button->objectName().toStdString();
        }
    }
    const auto* check = Child<QCheckBox>("CheckBoxFilterCorr");
    EXPECT_LE(check->sizeHint().width(), check->width());
}

TEST_F(MainWindowTest, OnlyVarianceRecapShowsItsHintAsToolTip)
{
    ShowPage(kPageTools);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->objectName() == "VarianceRecap")
            EXPECT_EQ(widget->toolTip(), MainWindow::OwnHint(widget));
        else
            EXPECT_TRUE(widget->toolTip().isEmpty()) << widget->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, ButtonsRunTheirHandlersAndErrorsReachTheBox)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ButtonSaveTaper", "Save 1955 TaperLevels data file (DAT): | taper1.dat"},
        {"Button1", "Save 1963 TaperLevels data file (DAT): | taper2.dat"},
        {"Button3", "Save 1972 TaperLevels data file (DAT): | taper3.dat"},
        {"Button2", "Save Recap TaperLevels data file (DAT): | taper4.dat"},
        {"ButtonSaveTest", "Save Test TaperLevels data file (DAT): | taperX.dat"},
        {"Button4", "Save GeneratorLevels file (CSV) | GeneratorLevels_0.csv"},
        {"ButtonFIRconvert", "Open FIR coeff file (COE): | "},  // on "Tools", made when first shown
    };
    ShowPage(kPageTools);
    for (const auto& [button, dialog] : cases) {
        dialogs.clear();
        Child<QPushButton>(button)->click();
        EXPECT_EQ(dialogs, std::vector<std::string>{dialog}) << button;
    }
    EXPECT_TRUE(errors.empty());

    // The user types a scale that is no number: the save stops before its dialog.
    auto* scale = Child<QLineEdit>("EditScale1");
    scale->selectAll();
    scale->insert("abc");
    ASSERT_EQ(form.State.EditScale1.Text(), "abc");
    dialogs.clear();
    Child<QPushButton>("ButtonSaveTaper")->click();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(errors, std::vector<std::string>{"ZR7 Tapering/TG Editor: 'abc' ist kein gültiger Gleitkommawert."});
}

// "Export for setBfree..." on the listening panel asks for a name, writes the
// window's set and says so in the status bar; a file it cannot write is an
// error in the box.
TEST_F(MainWindowTest, ExportForSetBfreeAsksWritesAndTellsTheStatusBar)
{
    testing::TempFolder folder;
    std::string choice;
    form.State.ExportDialog.Run = [&](FileDialog& dialog) {
        dialogs.push_back(dialog.Title + " | " + dialog.FileName);
        dialog.FileName = choice;
        return !choice.empty();
    };
    // The export's choices come first; cancelled there, nothing is asked.
    std::optional<std::map<std::string, std::string>> choices;
    form.ChooseSetBfreeExportSettings = [&](std::map<std::string, std::string>& settings) {
        dialogs.push_back("choices " + (settings.count("manuals") ? settings["manuals"] : std::string("-")));
        if (choices)
            settings = *choices;
        return choices.has_value();
    };
    std::vector<std::string> told;
    form.ShowExportNote = [&](const std::string& note) { told.push_back(note); };
    form.State.SelectedSet = kSet1972;
    ShowPage(kPageGeneratorLevels);
    auto* button = Child<QPushButton>("ButtonExportSetBfree");
    EXPECT_EQ(button->text().toStdString(), "Export for setBfree\u2026");

    button->click();
    EXPECT_EQ(dialogs, std::vector<std::string>{"choices -"});
    choices = std::map<std::string, std::string>{};
    dialogs.clear();
    button->click();
    EXPECT_EQ(dialogs, (std::vector<std::string>{"choices -", "Export for setBfree | setBfree-1972.cfg"}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});

    choice = folder / "organ.cfg";
    button->click();
    EXPECT_EQ(window->StatusText(), "Set 1972 exported for setBfree to organ.cfg");
    EXPECT_NE(testing::ReadBytes(choice).find("set 1972"), std::string::npos);
    const std::string both = testing::ReadBytes(choice);
    // The choices made reach the file, and the panel says in full what it
    // wrote.
    choices = std::map<std::string, std::string>{{"manuals", "lower"}, {"level", "taper"}};
    button->click();
    EXPECT_NE(testing::ReadBytes(choice), both);
    EXPECT_TRUE(Child<QLabel>("LabelExportSetBfree")->text().startsWith("Set 1972 exported for setBfree to organ.cfg"))
        << Child<QLabel>("LabelExportSetBfree")->text().toStdString();
    // The note is told in full once per export: in a message box where the
    // panel's line, as sized, cannot show it whole.
    EXPECT_EQ(told, (std::vector<std::string>{"Set 1972 exported for setBfree to organ.cfg",
                                              Child<QLabel>("LabelExportSetBfree")->text().toStdString()}));
    const QString note = QString::fromStdString(told.back());
    EXPECT_TRUE(window->Panel().ShowsExportNoteWhole(note));
    EXPECT_FALSE(window->Panel().ShowsExportNoteWhole(QStringList(8, note).join(QStringLiteral("; "))));
    EXPECT_EQ(dialogs[dialogs.size() - 2], "choices -");
    button->click();
    EXPECT_EQ(dialogs[dialogs.size() - 2], "choices lower") << "the choices made last come back";

    choice = folder / "organ.cfg/x.cfg";
    button->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("ZR7 Tapering/TG Editor: Datei \"" + choice + "\" kann nicht erstellt werden. ", 0), 0u)
        << errors[0];
}

TEST_F(MainWindowTest, ModelValuesShowInTheirWidgets)
{
    form.State.Range1961.SetPosition(99);
    form.State.EditTGlevel.SetText("12.5");
    form.State.ComboBoxDrawbarSelect.SetEnabled(false);
    EXPECT_EQ(Child<QScrollBar>("Range1961")->value(), 99);
    EXPECT_EQ(Child<QLineEdit>("EditTGlevel")->text(), "12.5");
    EXPECT_FALSE(Child("ComboBoxDrawbarSelect")->isEnabled());
}

// The texts that have a colour of their own: the loaded file's name, the
// TG fields' labels, "Save All" and the legend, whose colours are the
// labels' own and not all those of the plots.
TEST_F(MainWindowTest, TextsOfTheirOwnColour)
{
    const struct {
        const char* control;
        QPalette::ColorRole role;
        QRgb rgb;
    } cases[] = {
        {"Memo1", QPalette::Text, 0x008000},          {"Label21", QPalette::WindowText, 0x008080},
        {"Button5", QPalette::ButtonText, 0xFF0000},  {"Label27", QPalette::WindowText, 0x008080},
        {"Label28", QPalette::WindowText, 0x800000},  {"Label29", QPalette::WindowText, 0xFF0000},
        {"Label30", QPalette::WindowText, 0xFF8000},  {"Label31", QPalette::WindowText, 0xEED211},
        {"Label32", QPalette::WindowText, 0x00E600},  {"Label33", QPalette::WindowText, 0x0000FF},
        {"Label34", QPalette::WindowText, 0xFF00FF},  {"Label35", QPalette::WindowText, 0x808080},
        {"Label36", QPalette::WindowText, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(Child(c.control)->palette().color(c.role), QColor(c.rgb));
    }
    EXPECT_EQ(Child("Label22")->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::Disabled, QPalette::WindowText))
        << "\"TG#\" in the desktop's grey text";
    EXPECT_EQ(Child("Label18")->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText))
        << "the other labels in the window text colour";
}

// Disabled controls still show their own hint: the drawbar selector on
// "Generator Levels", the TG fields on the other pages.
TEST_F(MainWindowTest, DisabledControlsShowTheirOwnHint)
{
    const std::pair<const char*, QString> cases[] = {
        {"ComboBoxDrawbarSelect", "Graph display content selector, single busbar or all"},
        {"EditTGnum", "TG Level at highlighted position "},
        {"EditTGlevel", "TG Level at highlighted position "},
    };
    for (int page : {kPageGeneratorLevels, kPageTaperingLevels}) {
        form.State.Pages.SetTabIndex(page);
        form.PagesChange();
        for (const auto& [control, hint] : cases) {
            Send(Child(control), QEvent::Enter);
            EXPECT_EQ(window->StatusText(), hint) << control << " on page " << page;
        }
    }
    EXPECT_TRUE(Child("ComboBoxDrawbarSelect")->isEnabled());
    EXPECT_FALSE(Child("EditTGnum")->isEnabled());
}

// The tab key walks the window's controls, entering the shown page right
// after the page control and skipping disabled controls.
TEST_F(MainWindowTest, TabKeyFollowsTheFocusOrder)
{
    const std::vector<std::string> window1 = {"EditTGlevel", "EditTGnum", "Button3", "ButtonSaveTest", "Button2",
                                              "Button1", "ButtonSaveTaper", "VarianceRecap", "Variance1961",
                                              "Variance1955", "RangeRecap", "Range1961", "Range1955", "Button5",
                                              "EditScale1", "EditScale2", "EditScale3", "EditScale4"};
    const struct {
        int page;
        std::vector<std::string> controls;
    } cases[] = {
        {0, {"StringGridGeneratorLevels", "ButtonLoadCustom", "Button4", "ButtonResetDefaults", "Memo1"}},
        {1, {"StringGridTaperLevels", "CheckBoxFilterCorr", "EditFilterFac", "ButtonCalcTaper"}},
        {2, {"ButtonFIRconvert", "StringGrid1"}},
    };
    // The listening panel follows the window's controls. Of the exclusive
    // pair A and B the shown window's Tab reaches the checked one, A.
    const std::vector<std::string> panel = {
        "ButtonListenHelp", "ButtonHidePanel", "ListenKeyboard", "ButtonHold", "ButtonAllOff", "ButtonHearA",
        "ButtonPlayRun", "EditNoteLength", "ComboBoxHearSet", "ComboBoxCompareSet", "ListenDrawbars",
        "EditRegistration", "ComboBoxPreset", "SliderVolume", "ComboBoxOutput", "CheckBoxConnectJack",
        "ComboBoxDrawbarLaw", "ButtonExportSetBfree",
        // "Cancel" and "Take into set…" wait for a measurement.
        "ButtonMeasureRecording", "CheckBoxMidi"};
    // The MIDI input's selectors where they can be used: while the input is
    // open, or on its way, and not on a machine without a MIDI system.
    const std::vector<std::string> midi = {"ComboBoxMidiSource", "ComboBoxMidiChannel"};
    window->show();
    // The devices' controls come just after the first frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QWidget*>(QStringLiteral("CheckBoxMidi")) != nullptr; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        form.State.Pages.SetTabIndex(c.page);
        std::vector<std::string> expected = {"ComboBoxShowAge", "ComboBoxDrawbarSelect", "PageControl1"};
        expected.insert(expected.end(), c.controls.begin(), c.controls.end());
        expected.insert(expected.end(), window1.begin(), window1.end());
        expected.insert(expected.end(), panel.begin(), panel.end());
        for (const std::string& name : midi) {
            const QWidget* selector = window->findChild<QWidget*>(QString::fromStdString(name));
            if (selector != nullptr && selector->isVisible() && selector->isEnabled())
                expected.push_back(name);
        }

        Child("ComboBoxShowAge")->setFocus(Qt::TabFocusReason);
        std::vector<std::string> seen;
        for (size_t i = 0; i < expected.size(); ++i) {
            QWidget* focus = window->focusWidget();
            ASSERT_NE(focus, nullptr);
            // The tab bar and a grid's viewport stand for their control.
            while ((focus->objectName().isEmpty() || focus->objectName().startsWith("qt_")) && focus->parentWidget())
                focus = focus->parentWidget();
            seen.push_back(focus->objectName().toStdString());
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(window->focusWidget(), &tab);
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(MainWindowTest, LocaleChangeReadsTheDecimalSeparatorAgain)
{
    const std::string before = DecimalSeparator();
    SetDecimalSeparator("#");
    Send(window.get(), QEvent::LocaleChange);
    EXPECT_NE(DecimalSeparator(), "#");
    SetDecimalSeparator(before);
}

}  // namespace
}  // namespace zr7
