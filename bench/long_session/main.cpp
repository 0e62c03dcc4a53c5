// Memory over a long session: the real window (offscreen) on a copy of the
// sample folder, playing through PulseAudio with a null sink that this
// program starts, driven by random user actions for a number of minutes:
// levels typed into the generator table, points dragged in the graph, the
// sliders clicked, held, dragged and keyed, undo and redo, the buttons with
// their file dialogs, the page switches, and on the listening panel keys
// played with the computer keyboard and the mouse, held and let go, the
// registration changed by its drawbars (dragged and keyed), digits and presets, the sets, the
// run, the volume and the note length, the export, and the panel hidden and
// shown again.
//
//   ui_long_session [MINUTES [SEED [no-steps]]]    (default 20 minutes, seed 1)
//
// With "no-steps" it leaves out the actions that make steps of the undo
// history (typing, drags, sliders, undo and redo, the buttons), so that what
// the history holds by design does not hide other growth.
//
// Every 30 seconds it prints the heap in use (malloc's own count, every
// arena) and the resident memory; at the end the peak of both, and the
// growth of the heap from the end of the fifth minute (or the first third
// of a shorter run) to the end. Run it under heaptrack or massif
// (bench/long_session.sh) to see where the memory goes.

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/SoundServers.h"
#include "application/EditHistory.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"
#include "graph/GraphCoordinates.h"
#include "ui/DesignerForm.h"
#include "ui/DrawbarBank.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/KeyboardStrip.h"
#include "ui/ListenPanel.h"
#include "ui/MainWindow.h"
#include "ui/SliderParts.h"

namespace {

using namespace zr7;
using Clock = std::chrono::steady_clock;
using zr7test::SliderPart;

// Asked to stop (SIGINT, SIGTERM): the session ends as at its time, so that
// the sound server it started is stopped too.
volatile std::sig_atomic_t stopAsked = 0;

double HeapMegabytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Session {
public:
    Session(unsigned seed, bool withSteps)
        : withSteps_(withSteps), random_(seed), folder_("zr7-soak"), settings_("zr7-soak-settings")
    {
        ::setenv("XDG_CONFIG_HOME", settings_.Path().c_str(), 1);
        const std::filesystem::path examples = ZR7_EXAMPLES_DIR;
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(examples / name, folder_.Path() / name);
        std::filesystem::current_path(folder_.Path());

        window_ = std::make_unique<MainWindow>(form_);
        form_.Errors.Show = [this](const std::string&, const std::string& text) {
            ++errors_;
            std::fprintf(stderr, "error box: %s\n", text.c_str());
        };
        window_->AskToSaveChanges = [] { return UnsavedChoice::Discard; };
        // The window's own file dialogs open; the user picks a name.
        answerer_.setInterval(100);
        QObject::connect(&answerer_, &QTimer::timeout, [this] { AnswerDialogs(); });
        answerer_.start();
        form_.FormCreate();
        window_->show();
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get()))
            std::fprintf(stderr, "the window did not become active: keys may go nowhere\n");
    }

    ~Session()
    {
        window_->close();
        window_.reset();
    }

    // One random action of the user, then a pause as a user makes one.
    void Act()
    {
        // Weights, and whether the action can make a step of the undo history.
        const struct {
            int weight;
            bool step;
            std::function<void()> run;
        } actions[] = {
            {12, true, [this] { TypeLevel(); }},        {10, true, [this] { DragPoint(); }},
            {14, true, [this] { MoveSlider(); }},       {10, true, [this] { UndoOrRedo(); }},
            {4, false, [this] { SwitchPage(); }},       {3, true, [this] { ClickButton(); }},
            {3, false, [this] { ChangeView(); }},       {14, false, [this] { PlayComputerKeys(); }},
            {6, false, [this] { PlayWithMouse(); }},    {8, false, [this] { ChangeRegistration(); }},
            {4, false, [this] { ChangeSets(); }},       {3, false, [this] { PlayRun(); }},
            {3, false, [this] { ChangeVolumeOrLength(); }},
        };
        int total = 0;
        for (const auto& action : actions)
            total += action.step && !withSteps_ ? 0 : action.weight;
        int pick = Below(total);
        for (const auto& action : actions) {
            if (action.step && !withSteps_)
                continue;
            if (pick < action.weight) {
                action.run();
                break;
            }
            pick -= action.weight;
        }
        ++actions_;
        QTest::qWait(20 + Below(180));
    }

    int Actions() const { return actions_; }
    double HistoryMegabytes() const
    {
        return static_cast<double>(window_->History().HeldBytes()) / (1024.0 * 1024.0);
    }
    int Errors() const { return errors_ + unexpected_; }
    int Dialogs() const { return dialogs_; }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    template <typename W>
    W* Child(const QString& name) const
    {
        return window_->findChild<W*>(name);
    }
    QTabWidget* Pages() const { return Child<QTabWidget>("PageControl1"); }

    void ShowPage(int page)
    {
        if (Pages()->currentIndex() == page)
            return;
        QTabBar* bar = Pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    }

    // The page that holds a control, if a page does.
    void ShowPageOf(QWidget* control)
    {
        for (QWidget* widget = control; widget && widget != window_.get(); widget = widget->parentWidget()) {
            if (const int page = Pages()->indexOf(widget); page >= 0) {
                ShowPage(page);
                return;
            }
        }
    }
    // The listening panel, shown again where the user hid it.
    void ListenPageShown()
    {
        if (!window_->PanelShown())
            QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
    }

    static void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    void TypeLevel()
    {
        auto* grid = Child<GridView>("StringGridGeneratorLevels");
        ShowPageOf(grid);
        if (Below(4) == 0) {
            grid->setFocus();
            QTest::keyClick(grid, Below(2) ? Qt::Key_PageDown : Qt::Key_PageUp);
        }
        const int col = SetColumn(Below(kSetCount - 1));
        std::vector<int> rows;
        for (int row = 1; row < form_.State.GeneratorTable.RowCount(); ++row)
            if (grid->viewport()->rect().contains(grid->CellRect(col, row)))
                rows.push_back(row);
        if (rows.empty())
            return;
        const int row = rows[static_cast<size_t>(Below(static_cast<int>(rows.size())))];
        const QPoint at = grid->CellRect(col, row).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (!grid->EditorOpen())
            return;
        grid->Editor()->selectAll();
        QTest::keyClicks(grid->Editor(), QString::number(1 + Below(12000) / 100.0, 'f', Below(3)));
        QTest::keyClick(grid->Editor(), Qt::Key_Return);
    }

    void DragPoint()
    {
        auto* box = Child<DrawingBoxWidget>("DrawingBox");
        const int x = TgToGraphX(1 + Below(91));
        int y = 40 + Below(220);
        Mouse(box, QEvent::MouseMove, {x, y}, Qt::NoButton);
        Mouse(box, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton);
        for (int step = 0, steps = 2 + Below(12); step < steps; ++step) {
            y = std::clamp(y + Below(41) - 20, 5, 290);
            Mouse(box, QEvent::MouseMove, {x + Below(30), y}, Qt::LeftButton);
            QTest::qWait(Below(30));
        }
        Mouse(box, QEvent::MouseButtonRelease, {x, y}, Qt::NoButton);
    }

    void MoveSlider()
    {
        static const char* const kSliders[] = {"Range1955",   "Variance1955", "Range1961",
                                               "Variance1961", "RangeRecap",   "VarianceRecap"};
        auto* bar = Child<QScrollBar>(kSliders[Below(6)]);
        const bool up = Below(2) == 0;
        switch (Below(4)) {
        case 0:  // an arrow clicked
        case 1: {  // an arrow or the track held
            const QPoint at = SliderPart(bar, Below(3) == 0 ? (up ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage)
                                                             : (up ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine));
            Mouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
            QTest::qWait(Below(2) ? 0 : 300 + Below(600));
            Mouse(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
            break;
        }
        case 2: {  // the thumb dragged
            const QPoint thumb = SliderPart(bar, QStyle::SC_ScrollBarSlider);
            Mouse(bar, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
            int dx = 0;
            for (int step = 0, steps = 2 + Below(8); step < steps; ++step) {
                dx += (up ? 1 : -1) * (1 + Below(6));
                Mouse(bar, QEvent::MouseMove, thumb + QPoint(dx, 0), Qt::LeftButton);
            }
            Mouse(bar, QEvent::MouseButtonRelease, thumb + QPoint(dx, 0), Qt::NoButton);
            break;
        }
        default:  // keys
            bar->setFocus();
            for (int key = 0, keys = 1 + Below(6); key < keys; ++key)
                QTest::keyClick(bar, up ? Qt::Key_Right : Qt::Key_Left);
            break;
        }
    }

    void UndoOrRedo()
    {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
        if (Below(3) == 0)
            QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    }

    // A page of the window, or now and then the panel hidden or shown.
    void SwitchPage()
    {
        if (Below(6) == 0)
            QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
        else
            ShowPage(Below(Pages()->count()));
    }

    // A button; the file dialog it opens gets a name and is accepted: a save
    // the name proposed ("taperX.dat") or "custom.csv", "Load Custom" the
    // file saved last or the sample levels, the export its proposed name.
    void ClickButton()
    {
        static const char* const kButtons[] = {"ButtonCalcTaper", "Button5",      "ButtonResetDefaults",
                                               "Button4",         "ButtonLoadCustom", "ButtonSaveTest"};
        auto* button = Child<QPushButton>(kButtons[Below(6)]);
        ShowPageOf(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Every 100 ms: a file dialog that has been open a moment gets its name
    // and is accepted, the export's choices are accepted as offered; any
    // other box that opens is closed, and counted.
    void AnswerDialogs()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || widget == window_.get())
                continue;
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // The export's choices are taken as offered.
            if (widget->objectName() == QLatin1String("DialogExportChoices")) {
                static_cast<QDialog*>(widget)->accept();
                continue;
            }
            if (!dialog) {
                if (auto* box = qobject_cast<QDialog*>(widget); box && box->isModal()) {
                    ++unexpected_;
                    std::fprintf(stderr, "closed an unexpected box: %s\n", qPrintable(box->windowTitle()));
                    box->reject();
                }
                continue;
            }
            if (++dialogTicks_ < 3 + Below(6))
                continue;
            dialogTicks_ = 0;
            const QString proposed = dialog->selectedFiles().value(0);
            QString name = QStringLiteral("custom.csv");
            if (dialog->acceptMode() == QFileDialog::AcceptOpen) {
                if (!std::filesystem::exists(folder_.Path() / "custom.csv"))
                    name = QStringLiteral("GeneratorLevels.csv");
            } else if (proposed.endsWith(".dat") || proposed.endsWith(".cfg")) {
                name = QFileInfo(proposed).fileName();
            }
            dialog->selectFile((folder_.Path() / name.toStdString()).c_str());
            static_cast<QDialog*>(dialog)->accept();
            ++dialogs_;
            // A dialog that would not take the name gives up.
            if (dialog->isVisible())
                dialog->reject();
        }
    }

    void ChangeView()
    {
        static const char* const kCombos[] = {"ComboBoxShowAge", "ComboBoxDrawbarSelect"};
        auto* combo = Child<QComboBox>(kCombos[Below(2)]);
        combo->setFocus();
        QTest::keyClick(combo, Below(2) ? Qt::Key_Down : Qt::Key_Up);
    }

    KeyboardStrip* Keyboard() const { return Child<KeyboardStrip>("ListenKeyboard"); }

    void PlayComputerKeys()
    {
        ListenPageShown();
        static const Qt::Key kKeys[] = {Qt::Key_Z, Qt::Key_S, Qt::Key_X, Qt::Key_D, Qt::Key_C, Qt::Key_V,
                                        Qt::Key_G, Qt::Key_B, Qt::Key_H, Qt::Key_N, Qt::Key_Q, Qt::Key_W,
                                        Qt::Key_E, Qt::Key_R, Qt::Key_T, Qt::Key_Y, Qt::Key_U, Qt::Key_I};
        KeyboardStrip* keyboard = Keyboard();
        keyboard->setFocus();
        if (Below(8) == 0)
            QTest::keyClick(keyboard, Below(2) ? Qt::Key_PageUp : Qt::Key_PageDown);
        std::vector<Qt::Key> held;
        for (int key = 0, keys = 1 + Below(4); key < keys; ++key) {
            const Qt::Key k = kKeys[Below(static_cast<int>(std::size(kKeys)))];
            if (std::find(held.begin(), held.end(), k) != held.end())
                continue;
            QTest::keyPress(keyboard, k);
            held.push_back(k);
            QTest::qWait(Below(60));
        }
        if (Below(4) == 0)
            QTest::keyClick(keyboard, Qt::Key_Space);  // A and B switched while the keys sound
        QTest::qWait(100 + Below(700));
        for (const Qt::Key k : held)
            QTest::keyRelease(keyboard, k);
    }

    void PlayWithMouse()
    {
        ListenPageShown();
        KeyboardStrip* keyboard = Keyboard();
        int key = Below(kKeyCount);
        Mouse(keyboard, QEvent::MouseButtonPress, keyboard->KeyCentre(key), Qt::LeftButton);
        for (int step = 0, steps = Below(6); step < steps; ++step) {
            QTest::qWait(50 + Below(200));
            key = std::clamp(key + Below(7) - 3, 0, kKeyCount - 1);
            Mouse(keyboard, QEvent::MouseMove, keyboard->KeyCentre(key), Qt::LeftButton);
        }
        QTest::qWait(50 + Below(300));
        Mouse(keyboard, QEvent::MouseButtonRelease, keyboard->KeyCentre(key), Qt::NoButton);
        // Keys latched by Hold sound on until All off.
        if (Below(5) == 0) {
            QTest::mouseClick(Child<QPushButton>("ButtonHold"), Qt::LeftButton);
            for (int click = 0, clicks = 1 + Below(3); click < clicks; ++click) {
                const QPoint at = keyboard->KeyCentre(Below(kKeyCount));
                Mouse(keyboard, QEvent::MouseButtonPress, at, Qt::LeftButton);
                Mouse(keyboard, QEvent::MouseButtonRelease, at, Qt::NoButton);
            }
            QTest::qWait(200 + Below(800));
            QTest::mouseClick(Child<QPushButton>("ButtonAllOff"), Qt::LeftButton);
            if (Child<QPushButton>("ButtonHold")->isChecked())
                QTest::mouseClick(Child<QPushButton>("ButtonHold"), Qt::LeftButton);
        }
    }

    void ChangeRegistration()
    {
        ListenPageShown();
        switch (Below(3)) {
        case 0: {
            auto* bank = Child<DrawbarBank>("ListenDrawbars");
            const int drawbar = Below(kManualDrawbarCount);
            if (Below(2) == 0) {  // a drawbar dragged
                QPoint at = bank->HandleCentre(drawbar, bank->Positions()[static_cast<size_t>(drawbar)]);
                Mouse(bank, QEvent::MouseButtonPress, at, Qt::LeftButton);
                for (int step = 0, steps = 1 + Below(4); step < steps; ++step) {
                    at = bank->HandleCentre(drawbar, Below(DrawbarBank::kLastPosition + 1));
                    Mouse(bank, QEvent::MouseMove, at, Qt::LeftButton);
                }
                Mouse(bank, QEvent::MouseButtonRelease, at, Qt::NoButton);
            } else {  // keys: a bar chosen, moved or set by its digit
                static const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                                Qt::Key_0,    Qt::Key_5,     Qt::Key_8};
                bank->setFocus();
                for (int key = 0, keys = 1 + Below(4); key < keys; ++key)
                    QTest::keyClick(bank, kKeys[Below(static_cast<int>(std::size(kKeys)))]);
            }
            break;
        }
        case 1: {
            auto* digits = Child<QLineEdit>("EditRegistration");
            digits->setFocus();
            digits->selectAll();
            QString text;
            for (int drawbar = 0; drawbar < 9; ++drawbar)
                text += QChar('0' + Below(9));
            QTest::keyClicks(digits, text);
            QTest::keyClick(digits, Qt::Key_Return);
            break;
        }
        default: {
            auto* presets = Child<QComboBox>("ComboBoxPreset");
            presets->setFocus();
            QTest::keyClick(presets, Below(2) ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        }
    }

    void ChangeSets()
    {
        ListenPageShown();
        switch (Below(3)) {
        case 0:
        case 1: {
            auto* combo = Child<QComboBox>(Below(2) ? "ComboBoxHearSet" : "ComboBoxCompareSet");
            combo->setFocus();
            QTest::keyClick(combo, Below(2) ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        default:
            QTest::mouseClick(Child<QPushButton>(Below(2) ? "ButtonHearA" : "ButtonHearB"), Qt::LeftButton);
            break;
        }
        if (Below(10) == 0) {
            QTest::mouseClick(Child<QPushButton>("ButtonExportSetBfree"), Qt::LeftButton);
        }
    }

    void PlayRun()
    {
        ListenPageShown();
        auto* run = Child<QPushButton>("ButtonPlayRun");
        QTest::mouseClick(run, Qt::LeftButton);
        QTest::qWait(200 + Below(1500));
        if (run->isChecked())
            QTest::mouseClick(run, Qt::LeftButton);
    }

    void ChangeVolumeOrLength()
    {
        ListenPageShown();
        QWidget* control = Below(2) ? static_cast<QWidget*>(Child<QSlider>("SliderVolume"))
                                    : static_cast<QWidget*>(Child<QDoubleSpinBox>("EditNoteLength"));
        control->setFocus();
        for (int key = 0, keys = 1 + Below(5); key < keys; ++key)
            QTest::keyClick(control, Below(2) ? Qt::Key_Up : Qt::Key_Down);
    }

    bool withSteps_;
    std::mt19937 random_;
    testing::PrivateFolder folder_;
    testing::PrivateFolder settings_;
    DesignerForm form_;
    std::unique_ptr<MainWindow> window_;
    QTimer answerer_;
    int dialogTicks_ = 0;
    int actions_ = 0;
    int errors_ = 0;
    int unexpected_ = 0;
    int dialogs_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 20.0;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    const bool withSteps = argc <= 3 || std::string(argv[3]) != "no-steps";
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, [](int) { stopAsked = 1; });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::PulseServer pulse;
    if (!pulse.Ready()) {
        std::fprintf(stderr, "pulseaudio did not start:\n%s\n", pulse.Log().c_str());
        return 1;
    }
    // The sound server is found as on a desktop, in the runtime folder
    // (XDG_RUNTIME_DIR/pulse/native), not named.
    ::unsetenv("PULSE_SERVER");
    QApplication app(argc, argv);

    struct Sample {
        double minute;
        double heap;
        double history;
        double resident;
    };
    std::vector<Sample> samples;
    double peakHeap = 0;
    double peakResident = 0;
    int actions = 0;
    int errors = 0;
    int dialogs = 0;
    {
        Session session(seed, withSteps);
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double, std::ratio<60>>(minutes);
        auto nextSample = start;
        for (;;) {
            const auto now = Clock::now();
            const double heap = HeapMegabytes();
            const double resident = ResidentMegabytes();
            peakHeap = std::max(peakHeap, heap);
            peakResident = std::max(peakResident, resident);
            if (now >= nextSample || now >= end || stopAsked) {
                const double minute = std::chrono::duration<double, std::ratio<60>>(now - start).count();
                const double history = session.HistoryMegabytes();
                samples.push_back({minute, heap, history, resident});
                std::printf("%6.2f min  heap %7.1f MB (undo history %5.1f MB, the rest %6.1f MB)  resident %7.1f MB"
                            "  %6d actions\n",
                            minute, heap, history, heap - history, resident, session.Actions());
                std::fflush(stdout);
                nextSample += std::chrono::seconds(30);
            }
            if (now >= end || stopAsked)
                break;
            session.Act();
        }
        actions = session.Actions();
        errors = session.Errors();
        dialogs = session.Dialogs();
    }
    const double settled = samples.back().minute >= 15 ? 5.0 : samples.back().minute / 3;
    const auto from = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.minute >= settled; });
    const Sample& last = samples.back();
    std::printf("peak heap %.1f MB, peak resident %.1f MB; from minute %.1f to the end: heap %+.1f MB, undo history "
                "%+.1f MB, the rest %+.1f MB, resident %+.1f MB; %d actions, %d file dialogs, %d error or other boxes\n",
                peakHeap, peakResident, from->minute, last.heap - from->heap, last.history - from->history,
                (last.heap - last.history) - (from->heap - from->history), last.resident - from->resident, actions,
                dialogs, errors);
    return 0;
}
