// The listening panel's measurement of a recording in the real window,
// offscreen, on a working folder holding the sample files: recordings that
// zr7-taper renders, measured through "Measure a recording…" and set beside
// what zr7-taper measure prints of them; a cancel and a second file while
// one is measured; files that cannot be measured; and "Take into set…" with
// its undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "cli/TaperFolder.h"
#include "files/CommaText.h"
#include "files/LevelTableFiles.h"
#include "sound/KeyNames.h"
#include "ui/DesignerFormTestSupport.h"
#include "ui/EvennessCurve.h"
#include "ui/ListenPanel.h"
#include "ui/MainWindow.h"
#include "ui/PanelMeasuring.h"
#include "ui/QtText.h"
#include "ui/WindowLayout.h"

namespace zr7::testing {
namespace {

std::string MappedFiles()
{
    std::ifstream maps("/proc/self/maps");
    return std::string((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
}

// A key's levels as zr7-taper measure prints them.
struct PrintedKey {
    double Level = 0;
    double Designed = 0;
};

class MeasureControlsTest : public SampleFolderTest {
protected:
    ~MeasureControlsTest() override
    {
        window_.reset();
        SetDecimalSeparator(".");
    }

    void OpenWindow(const char* separator = ".")
    {
        SetDecimalSeparator(separator);
        window_ = std::make_unique<MainWindow>(form_);
        form_.FormCreate();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        controls_ = PanelMeasure(*window_);
        curve_ = Child<EvennessCurve>("ListenCurve");
    }

    template <typename W = QWidget>
    W* Child(const char* name) const
    {
        W* widget = window_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }
    QString LineHint() const { return MainWindow::OwnHint(Child("LabelMeasure")); }
    int MeasuredKeys() const
    {
        const EvennessCurve::Levels& levels = curve_->MeasuredCurve();
        return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](double db) { return std::isfinite(db); }));
    }

    // The user gives the registration and picks the set to hear.
    void Play(const QString& registration, int hearSetIndex) const
    {
        auto* edit = Child<QLineEdit>("EditRegistration");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, registration);
        auto* hear = Child<QComboBox>("ComboBoxHearSet");
        hear->setCurrentIndex(hearSetIndex);
        emit hear->activated(hearSetIndex);
    }

    // zr7-taper measure's keys of a recording, by key, its speed and its
    // warnings.
    std::map<int, PrintedKey> PrintedKeys(const std::string& path, const std::vector<std::string>& arguments,
                                          std::vector<std::string>& warnings, std::string& speed,
                                          std::string& cents) const
    {
        std::vector<std::string> measure = {"measure", path, "--dir", folder_.Path().string()};
        measure.insert(measure.end(), arguments.begin(), arguments.end());
        const ProcessResult printed = RunTaper(measure);
        EXPECT_EQ(printed.ExitCode, 0) << printed.Err;
        const std::string prefix = "zr7-taper: warning: " + path + ": ";
        for (const std::string& line : Lines(printed.Err)) {
            EXPECT_EQ(line.substr(0, prefix.size()), prefix);
            warnings.push_back(line.substr(prefix.size()));
        }
        std::map<int, PrintedKey> keys;
        const std::vector<std::string> lines = Lines(printed.Out);
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> row = SplitFields(lines[i]);
            keys[std::stoi(row[0])] = {std::stod(row[2]), std::stod(row[3])};
            speed = row[5];
            cents = row[6];
        }
        return keys;
    }

    std::unique_ptr<MainWindow> window_;
    MeasureControls* controls_ = nullptr;
    EvennessCurve* curve_ = nullptr;
};

// The window starts without anything of the measurement: its module, with
// libsndfile and FFTW, comes with the first.
TEST_F(MeasureControlsTest, NothingOfTheMeasurementIsLoadedBeforeTheFirst)
{
    OpenWindow();
    for (const char* library : {"zr7-measure", "libsndfile", "libfftw3f"})
        EXPECT_EQ(MappedFiles().find(library), std::string::npos) << library;
    EXPECT_FALSE(controls_->Measuring());
    EXPECT_FALSE(Button("ButtonCancelMeasure")->isVisible());
    EXPECT_FALSE(Button("ButtonTakeIntoSet")->isEnabled());
    EXPECT_EQ(controls_->Line(), "");

    MeasureThroughPanel(*window_, state_, RenderRun(folder_.Path(), "run.flac", {"--keys", "C2-E2"}));
    for (const char* library : {"zr7-measure", "libsndfile", "libfftw3f"})
        EXPECT_NE(MappedFiles().find(library), std::string::npos) << library;
    EXPECT_TRUE(Button("ButtonTakeIntoSet")->isEnabled());
}

// A render measured in the window lies on the curve as zr7-taper measure
// prints it, against the set heard and with the panel's drawbar law; the
// line says the measured curve's spread, its largest difference from the set
// and where, and the warnings, which its hint tells; the speed stands beside
// the buttons. The render of another set than the one heard differs from it
// as the tool says.
TEST_F(MeasureControlsTest, AMeasuredRenderLiesOnTheCurveAsTheToolMeasuresIt)
{
    OpenWindow();
    const struct {
        const char* Name;
        QString Registration;
        int HearSetIndex;  // 0 for the window's set, 1955
        const char* Rendered;
        const char* Law;  // the panel's drawbar law: the selector's first or second
    } cases[] = {
        {"the set heard", "888000000", 0, "1955", "organ"},
        {"another set", "888888888", 3, "1955", "organ"},  // heard: 1972
        {"the linear law", "846000000", 0, "1955", "linear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Play(c.Registration, c.HearSetIndex);
        auto* law = Child<QComboBox>("ComboBoxDrawbarLaw");
        const int lawIndex = std::string(c.Law) == "linear" ? 1 : 0;
        law->setCurrentIndex(lawIndex);
        emit law->activated(lawIndex);
        const std::string name = std::string("run-") + c.Name[4] + ".flac";
        const std::string path = RenderRun(folder_.Path(), name,
                                           {"--drawbars", c.Registration.toStdString(), "--set", c.Rendered,
                                            "--drawbar-law", c.Law});
        MeasureThroughPanel(*window_, state_, path);
        std::vector<std::string> warnings;
        std::string speed;
        std::string cents;
        const std::map<int, PrintedKey> printed =
            PrintedKeys(path,
                        {"--drawbars", c.Registration.toStdString(), "--set", c.HearSetIndex == 0 ? "1955" : "1972",
                         "--drawbar-law", c.Law},
                        warnings, speed, cents);
        ASSERT_EQ(printed.size(), 61u);

        const EvennessCurve::Levels& measured = curve_->MeasuredCurve();
        double loudest = -1e9;
        double softest = 1e9;
        int furthest = 0;
        for (const auto& [key, levels] : printed) {
            SCOPED_TRACE(KeyName(key));
            const auto k = static_cast<size_t>(key);
            EXPECT_NEAR(measured[k], levels.Level, 0.005 + 1e-9);
            EXPECT_NEAR(curve_->CurveA()[k], levels.Designed, 0.005 + 1e-9) << "measured against the set heard";
            loudest = std::max(loudest, measured[k]);
            softest = std::min(softest, measured[k]);
            const auto f = static_cast<size_t>(furthest);
            if (std::abs(measured[k] - curve_->CurveA()[k]) > std::abs(measured[f] - curve_->CurveA()[f]))
                furthest = key;
        }
        const double difference = measured[static_cast<size_t>(furthest)] - curve_->CurveA()[static_cast<size_t>(furthest)];
        QString expected = ToQt(name) + QStringLiteral(": spread ") + PanelNumber(loudest - softest, 1) +
                           QStringLiteral(" dB, largest difference ") +
                           (difference > 0.005 ? QStringLiteral("+") : QString()) + PanelNumber(difference, 2) +
                           QStringLiteral(" dB at ") + ToQt(KeyName(furthest)) + QStringLiteral(" (") +
                           (c.HearSetIndex == 0 ? QStringLiteral("1955") : QStringLiteral("1972")) +
                           QStringLiteral(")");
        ASSERT_FALSE(warnings.empty()) << "drawbars of the sample wiring share TGs";
        expected += warnings.size() == 1 ? QStringLiteral(", 1 warning")
                                         : QStringLiteral(", %1 warnings").arg(warnings.size());
        EXPECT_EQ(controls_->Line(), expected);
        EXPECT_EQ(controls_->Speed(), QStringLiteral("speed ") + ToQt(speed) + QStringLiteral(" (") +
                                          ToQt(cents).replace(QLatin1Char('-'), QChar(0x2212)) +
                                          QStringLiteral(" cents)"));
        if (c.HearSetIndex != 0) {
            EXPECT_GT(std::abs(difference), 0.5) << "1955 measured against 1972";
        }
        for (const std::string& warning : warnings)
            EXPECT_TRUE(LineHint().contains(ToQt(warning))) << warning;
        EXPECT_TRUE(errors_.empty());
    }
}

// Cancel ends a long measurement within its event, the window having gone
// on meanwhile; nothing of it arrives afterwards. A file chosen while one is
// measured takes over from it.
TEST_F(MeasureControlsTest, CancelEndsALongMeasurementAndAFileChosenMeanwhileTakesOver)
{
    OpenWindow();
    const std::string run = RenderRun(folder_.Path(), "run.flac");
    const std::string longRun = folder_ / "long.flac";
    const ProcessResult sox = RunProcess(SystemProgram("sox"), {run, longRun, "repeat", "19"});  // 10 minutes
    ASSERT_EQ(sox.ExitCode, 0) << sox.Err;
    const std::string shortRun = RenderRun(folder_.Path(), "short.flac", {"--keys", "C2-E2"});

    StartMeasuring(*window_, state_, longRun);
    EXPECT_TRUE(controls_->Measuring());
    EXPECT_EQ(controls_->Line(), "long.flac: measuring\u2026");
    EXPECT_TRUE(Button("ButtonCancelMeasure")->isVisible());
    // Its progress reaches the window while it measures.
    ASSERT_TRUE(EventsUntil([this] { return controls_->Progress() > 0; }, kMeasuringWait));
    EXPECT_TRUE(controls_->Measuring());
    Button("ButtonCancelMeasure")->click();
    EXPECT_FALSE(controls_->Measuring());
    EXPECT_FALSE(Button("ButtonCancelMeasure")->isVisible());
    EXPECT_EQ(controls_->Line(), "");
    QTest::qWait(300);
    QApplication::processEvents();
    EXPECT_EQ(MeasuredKeys(), 0);
    EXPECT_FALSE(form_.Measured.has_value());

    StartMeasuring(*window_, state_, longRun);
    ASSERT_TRUE(EventsUntil([this] { return controls_->Progress() > 0; }, kMeasuringWait));
    MeasureThroughPanel(*window_, state_, shortRun);
    QTest::qWait(300);
    QApplication::processEvents();
    EXPECT_EQ(MeasuredKeys(), 5) << "the long run's measurement came back";
    ASSERT_TRUE(form_.Measured.has_value());
    EXPECT_EQ(form_.Measured->FileName, shortRun);
    EXPECT_TRUE(controls_->Line().startsWith("short.flac: spread ")) << controls_->Line().toStdString();
    EXPECT_TRUE(errors_.empty());
}

// What cannot be measured is said on the line with why, naming the file,
// with no error box; the recording measured before stays on the curve and
// can still be taken into a set.
TEST_F(MeasureControlsTest, ARecordingThatCannotBeMeasuredIsSaidOnTheLineNamingIt)
{
    OpenWindow();
    MeasureThroughPanel(*window_, state_, RenderRun(folder_.Path(), "run.flac", {"--keys", "C2-E2"}));
    const auto sox = [this](const std::string& name, const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"-n", "-r", "16000", "-c", "1", folder_ / name};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const ProcessResult made = RunProcess(SystemProgram("sox"), all);
        EXPECT_EQ(made.ExitCode, 0) << made.Err;
        return std::string(folder_ / name);
    };
    WriteBytes(Here("notes.txt"), "C2 C#2 D2\n");
    WriteBytes(Here("empty.wav"), "");
    const struct {
        const char* Name;
        std::string Path;
        QString Line;
    } cases[] = {
        {"no sound file", Here("notes.txt"), "notes.txt: is no sound file that can be read: "},
        {"empty", Here("empty.wav"), "empty.wav: is empty"},
        {"silent", sox("silent.flac", {"trim", "0", "2"}), "silent.flac: is silent"},
        {"21 minutes", sox("long.flac", {"trim", "0", "21:00"}),
         "long.flac: lasts 21 min, longer than the 20 min a recording may last"},
        {"gone", Here("gone.flac"), "gone.flac: cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MeasureThroughPanel(*window_, state_, c.Path);
        EXPECT_EQ(controls_->Line().left(c.Line.size()), c.Line);
        EXPECT_EQ(MeasuredKeys(), 5);
        EXPECT_TRUE(Button("ButtonTakeIntoSet")->isEnabled());
    }
    EXPECT_TRUE(errors_.empty());
}

// "Take into set…" writes the measured levels into the chosen set's column:
// the generator table is then what zr7-taper measure --into-set writes of
// the same recording, the taper is calculated from it, and Ctrl+Z puts the
// set and its taper back.
class TakeIntoSetTest : public MeasureControlsTest {
protected:
    void TakeAndUndo(int set, const std::vector<std::string>& numbers)
    {
        // The 1972 set played, measured against 1955, the window's set.
        std::vector<std::string> render = {"--set", "1972"};
        render.insert(render.end(), numbers.begin(), numbers.end());
        const std::string path = RenderRun(folder_.Path(), "run.flac", render);
        MeasureThroughPanel(*window_, state_, path);
        const TableContents levels = state_.GeneratorTable.Contents();
        const TableContents taper = state_.TaperTable.Contents();
        int proposed = -1;
        form_.ChooseSetToTakeInto = [&proposed, set](int offered) {
            proposed = offered;
            return set;
        };
        Button("ButtonTakeIntoSet")->click();
        EXPECT_EQ(proposed, kSet1955) << "the set measured against is offered";

        const std::string written = folder_ / "measured.csv";
        std::vector<std::string> measure = {"measure",  path, "--dir", folder_.Path().string(), "--set", "1955",
                                            "--into-set", std::string(kSetNames[static_cast<size_t>(set)]), "-o",
                                            written};
        measure.insert(measure.end(), numbers.begin(), numbers.end());
        const ProcessResult tool = RunTaper(measure);
        ASSERT_EQ(tool.ExitCode, 0) << tool.Err;
        EXPECT_EQ(GeneratorLevelsFileBytes(state_.GeneratorTable), ReadBytes(written));
        EXPECT_FALSE(SameContents(state_.GeneratorTable.Contents(), levels));
        CellTable calculated = state_.TaperTable;
        CalcTaperLevels(state_.GeneratorTable, calculated, state_.CheckBoxFilterCorr.Checked());
        EXPECT_TRUE(SameContents(state_.TaperTable.Contents(), calculated.Contents())) << "the taper is not refreshed";
        EXPECT_FALSE(SameContents(state_.TaperTable.Contents(), taper));
        EXPECT_TRUE(controls_->Line().startsWith("run.flac: the levels of "));
        EXPECT_TRUE(controls_->Line().endsWith(QStringLiteral(" TGs taken into ") + ToQt(kListenSetNames[set])))
            << controls_->Line().toStdString();

        window_->setFocus();
        QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window_->StatusText(), "Undo: Take into set");
        EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), levels));
        EXPECT_TRUE(SameContents(state_.TaperTable.Contents(), taper));
        EXPECT_TRUE(errors_.empty());
    }

    static constexpr const char* kSetNames[] = {"1955", "1961", "1972", "recap", "test"};
};

TEST_F(TakeIntoSetTest, TheSetGetsTheMeasuredLevelsAndUndoPutsItBack)
{
    OpenWindow();
    TakeAndUndo(kSet1955, {});
}

// With a decimal comma the measurement reads the tables, and tells its
// findings, as the window does, and the levels it gives are written with it.
TEST_F(TakeIntoSetTest, WithADecimalCommaTheLevelsAreMeasuredAndWrittenAsTheWindowReadsThem)
{
    for (const std::string& name : kSampleFiles) {
        std::string text;
        for (const std::string& line : Lines(ReadBytes(Here(name)))) {
            std::vector<std::string> fields = SplitFields(line.substr(0, line.find('\r')));
            for (std::string& field : fields)
                std::replace(field.begin(), field.end(), '.', ',');
            text += CommaText(fields) + "\r\n";
        }
        WriteBytes(Here(name), text);
    }
    OpenWindow(",");
    TakeAndUndo(kSetRecap, {"--decimal-point", ","});
    // A repeated key is told with its times as the window writes numbers.
    MeasureThroughPanel(*window_, state_,
                        RenderRun(folder_.Path(), "twice.flac", {"--keys", "C2,C#2,C#2,D2", "--decimal-point", ","}));
    EXPECT_TRUE(LineHint().contains("key C#2 is played 2 times (at 0,50 s, 1,00 s)")) << LineHint().toStdString();
}

}  // namespace
}  // namespace zr7::testing
