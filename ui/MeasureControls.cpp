/*
 * Measures one sound file at a time on a worker thread and shows its progress and result. Start
 * fills a Run with the form's and session's present state and hands it to the thread, which
 * answers by queued calls to ShowProgress and Finish, so the widgets are touched on the window's
 * thread alone. run_ tells whether a measurement is being shown, worker_ whether a thread must
 * still be joined; after Cancel the first is empty while the second is not. A finished result
 * moves into the form, and ShowMeasured reads it there for the curve, the line and the speed. Bind
 * has to come before any measuring.
 */
#include "ui/MeasureControls.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/AudioModule.h"
#include "calc/NumberText.h"
#include "core/DesignerState.h"
#include "measure/RecordingJob.h"
#include "sound/ListenSession.h"
#include "ui/DesignerForm.h"
#include "ui/EvennessCurve.h"
#include "ui/ListenPanelLayout.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"
#include "ui/WindowLayout.h"

namespace zr7 {

namespace {

constexpr int kRowHeight = 21;
// The window is told of the progress at most this many times a measurement:
// the bar's width in pixels.
constexpr int kProgressSteps = 160;
// The line's row ends at 23 + 21 = 44, the widget's kHeight.
constexpr int kLineTop = 23;
const QRect kMeasureButton(0, 0, 140, kRowHeight);
// Shares its place with the speed label, x 146 to 310: while the bar is drawn the speed's text is
// empty, and with no run no bar is drawn.
const QRect kProgressBar(146, 3, 164, 15);
const QRect kSpeedLabel(146, 0, 164, kRowHeight);
const QRect kCancelButton(316, 0, 56, kRowHeight);
// Ends at 380 + 100 = 480, the widget's kWidth.
const QRect kTakeButton(380, 0, 100, kRowHeight);

// The measured curve's legend beside the sets' on the curve.
constexpr int kLegendWidth = 120;

constexpr const char* kLineHint = "What the last measurement found: its curve lies on the evenness curve";

// The name a recording is shown by: its file's name without its folder.
QString ShownName(const std::string& fileName)
{
    return QFileInfo(ToQt(fileName)).fileName();
}

// A difference with its sign, "+0.38" or "−0.38".
QString SignedNumber(double value, int decimals)
{
    const QString text = PanelNumber(value, decimals);
    // A positive value whose text is the same as zero's gets no plus, so a difference too small
    // for its decimals does not look like a gain.
    return value > 0 && text != PanelNumber(0, decimals) ? QLatin1Char('+') + text : text;
}

}  // namespace

// A measurement on its thread: the job and what the thread tells the
// window of it.
struct MeasureControls::Run {
    // Compared with the id a queued call brings along: a call from a run since cancelled or
    // replaced finds another id, or no run, and is dropped.
    uint64_t Id = 0;
    // Filled in before the thread starts and left unchanged by the window afterwards, so that
    // Finish can still read the file name and the set from it.
    RecordingJob Job;
    // Set by the window's thread and reached by the measurement through Job.Control.Cancel, a
    // pointer into this same Run; it holds as long as the Run does.
    std::atomic<bool> Cancel{false};
    std::atomic<double> Done{0};
    // A progress is on its way to the window: the next waits for it.
    std::atomic<bool> ProgressPosted{false};
    // The last step of the bar told, of kProgressSteps.
    std::atomic<int> StepTold{0};
};

MeasureControls::MeasureControls(QWidget* parent) : QWidget(parent)
{
    const auto addButton = [this](const char* name, const QRect& place, const char* text, const char* hint) {
        QPushButton* button = AddButton(this, name, place.x(), place.y(), place.width(), text, hint);
        // Reached by Tab; a click leaves the keyboard focus where it was, on
        // the keyboard as a rule, which goes on playing.
        button->setFocusPolicy(Qt::TabFocus);
        // Only measure_ and cancel_ are connected to a handler in this constructor.
        return button;
    };
    measure_ = addButton("ButtonMeasureRecording", kMeasureButton, "Measure a recording\u2026",
                         "Measure a recording of keys played one after another, such as the run C2 to C7, with the "
                         "registration shown, against the set heard (A)");
    cancel_ = addButton("ButtonCancelMeasure", kCancelButton, "Cancel", "Stop the measurement");
    cancel_->hide();
    take_ = addButton("ButtonTakeIntoSet", kTakeButton, "Take into set\u2026",
                      "Write the measured generator levels into a set's column (Ctrl+Z puts them back)");
    take_->setEnabled(false);
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("LabelMeasure"));
    // File names and error texts appear on this label, and as plain text any markup characters in
    // them are shown as they are.
    line_->setTextFormat(Qt::PlainText);
    line_->setFont(RegularFont());
    line_->setGeometry(0, kLineTop, kWidth, kRowHeight);
    line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetHint(line_, kLineHint);
    speed_ = new QLabel(this);
    speed_->setObjectName(QStringLiteral("LabelMeasureSpeed"));
    speed_->setTextFormat(Qt::PlainText);
    speed_->setFont(RegularFont());
    speed_->setGeometry(kSpeedLabel);
    speed_->setAlignment(Qt::AlignCenter);
    SetHint(speed_, "The generator's speed found in the recording, against the gears' own");
    connect(measure_, &QPushButton::clicked, this, [this] { Measure(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
}

MeasureControls::~MeasureControls()
{
    // The callback set in Bind captures this widget, so the form must not keep it once the widget
    // is gone. The form therefore has to outlive the widget.
    if (form_)
        form_->ChooseSetToTakeInto = nullptr;
    // The thread uses this widget as the target of its queued calls and must have ended before the
    // widget goes; destroying a std::thread still joinable would also end the program.
    EndRun();
}

// Keeps the addresses of all three, which must stay valid while this widget uses them.
void MeasureControls::Bind(DesignerForm& form, const ListenSession& session, EvennessCurve& curve)
{
    form_ = &form;
    session_ = &session;
    curve_ = &curve;
    // Asks with a menu below the button and returns the set's index, 0 to kSetCount - 1, or
    // nothing when the menu is closed without a choice. A proposed set outside that range is
    // simply not marked.
    form.ChooseSetToTakeInto = [this](int proposed) -> std::optional<int> {
        QMenu menu(this);
        std::vector<QAction*> sets;
        for (int set = 0; set < kSetCount; ++set)
            sets.push_back(menu.addAction(ListenSetName(set) + (set == proposed ? QStringLiteral(" (measured against)")
                                                                                : QString())));
        if (proposed >= 0 && proposed < kSetCount)
            menu.setActiveAction(sets[static_cast<size_t>(proposed)]);
        // The menu runs an event loop of its own, so a running measurement can finish while it is
        // open.
        QAction* chosen = menu.exec(take_->mapToGlobal(QPoint(0, take_->height())));
        const auto found = std::find(sets.begin(), sets.end(), chosen);
        if (chosen == nullptr || found == sets.end())
            return std::nullopt;
        return static_cast<int>(found - sets.begin());
    };
    formFollowers_.push_back(
        form.MeasurementTaken.Connect([this](const TakenMeasurement& taken) { ShowTaken(taken); }));
    // The form may already hold a measurement when it is bound.
    take_->setEnabled(form.Measured.has_value());
}

QString MeasureControls::Line() const
{
    return line_->text();
}

QString MeasureControls::Speed() const
{
    return speed_->text();
}

// ---- Measuring --------------------------------------------------------------------

void MeasureControls::Measure()
{
    if (!form_)
        return;
    FileDialog& dialog = form_->State.RecordingDialog;
    dialog.Title = "Measure a recording";
    dialog.DefaultExt.clear();
    dialog.FilterIndex = 1;
    // Dismissing the dialog changes nothing: a measurement already running goes on.
    if (!dialog.Execute())
        return;
    Start(dialog.FileName);
}

void MeasureControls::Start(const std::string& fileName)
{
    std::string problem;
    // The entry is looked up before EndRun, so a module that fails to load does not stop a
    // measurement under way. The cast is unchecked: the function type must match the one exported
    // under this symbol.
    const auto measureFile = reinterpret_cast<MeasureRecordingFileFunction>(
        LoadModuleEntry(kMeasureModuleName, kMeasureRecordingFileSymbol, problem));
    // During a run the line reads "measuring…", which is nothing to go back to. Starting B while A
    // runs therefore keeps the texts from before A, and cancelling B brings those back.
    if (!Measuring()) {
        idleLine_ = line_->text();
        idleHint_ = line_->property(kHintProperty).toString();
        idleSpeed_ = speed_->text();
    }
    if (measureFile == nullptr) {
        SetLine(QString(), QStringLiteral("The measurement cannot be loaded: ") + ToQt(problem), ToQt(kLineHint));
        return;
    }
    // Joins the earlier thread, cancelled or not, since assigning to a worker_ still joinable
    // would end the program. The window waits here until that thread has stopped.
    EndRun();

    auto run = std::make_shared<Run>();
    run->Id = ++lastId_;
    RecordingJob& job = run->Job;
    const DesignerState& state = form_->State;
    job.FileName = fileName;
    job.Generators = state.GeneratorTable.Contents();
    job.Taper = state.TaperTable.Contents();
    job.FilterCorrection = state.CheckBoxFilterCorr.Checked();
    job.Setup.Drawbars = session_->GetRegistration();
    job.Setup.Law = session_->Law();
    // Fixed for this run: Finish takes the set from the job, so hearing another set meanwhile does
    // not change what the result is said to be measured against.
    job.Setup.Set = session_->HearSet();
    job.Setup.LevelWeighting = Weighting::A;
    job.DecimalSeparator = DecimalSeparator();
    job.Control.Cancel = &run->Cancel;
    // Told on the measurement's thread; the window is told again only once
    // it has taken the last.
    Run* told = run.get();
    // This function is stored inside the Run it refers to. It captures a plain pointer because a
    // shared one would make the Run own itself and never be freed.
    job.Control.Progress = [this, told](double done) {
        told->Done.store(done, std::memory_order_relaxed);
        // With 160 steps, 0.5 gives step 80, 0.505 gives 80.8 and so 80 again, which is not told,
        // and 0.507 gives 81, which is. Progress below 1/160 stays at step 0 and is not told
        // either.
        const int step = static_cast<int>(done * kProgressSteps);
        if (step <= told->StepTold.load(std::memory_order_relaxed))
            return;
        told->StepTold.store(step, std::memory_order_relaxed);
        // exchange returns the old value, so only the call that turns the flag from false to true
        // posts. Steps passed over meanwhile cost nothing, as ShowProgress reads the latest Done
        // and not the value that caused the post.
        if (!told->ProgressPosted.exchange(true))
            QMetaObject::invokeMethod(this, [this, id = told->Id] { ShowProgress(id); }, Qt::QueuedConnection);
    };

    run_ = run;
    shownProgress_ = 0;
    SetLine(ShownName(fileName), QStringLiteral(": measuring\u2026"), ToQt(kLineHint));
    SetSpeed(QString());
    cancel_->show();
    update(kProgressBar);
    // The thread holds its own share of the Run, which keeps the job, the cancel flag and the
    // progress alive after Cancel has let go of run_. The outcome travels within the queued call
    // and so outlives the thread.
    worker_ = std::thread([this, run, measureFile] {
        auto outcome = std::make_shared<RecordingOutcome>();
        measureFile(&run->Job, outcome.get());
        QMetaObject::invokeMethod(this, [this, id = run->Id, outcome] { Finish(id, *outcome); }, Qt::QueuedConnection);
    });
}

void MeasureControls::EndRun()
{
    if (run_) {
        run_->Cancel = true;
        run_.reset();
    }
    // Tested apart from run_, because after Cancel the thread may still need joining with no run
    // left. The thread's own calls to the window are queued, so waiting for it here does not block
    // them.
    if (worker_.joinable())
        worker_.join();
}

void MeasureControls::Cancel()
{
    if (!run_)
        return;
    // The thread stops at its next step and is waited for at the next
    // measurement; what it still tells is for a run no longer shown.
    run_->Cancel = true;
    // From here Measuring() is false: the bar is no longer painted, and calls already queued by
    // the thread are dropped.
    run_.reset();
    ShowIdle();
    SetLine(QString(), idleLine_, idleHint_);
    SetSpeed(idleSpeed_);
}

void MeasureControls::ShowProgress(uint64_t id)
{
    if (!run_ || run_->Id != id)
        return;
    // Cleared before Done is read, so progress that arrives from now on posts a call of its own.
    run_->ProgressPosted = false;
    shownProgress_ = run_->Done.load(std::memory_order_relaxed);
    update(kProgressBar);
}

void MeasureControls::Finish(uint64_t id, RecordingOutcome& outcome)
{
    if (!run_ || run_->Id != id)
        return;
    // Copied first, as run_ may hold the last share of the Run and the reset below would destroy
    // it.
    const std::string fileName = run_->Job.FileName;
    const int set = run_->Job.Setup.Set;
    run_.reset();
    // This is the matching run's thread, since Start joins any earlier one before replacing it.
    // Posting this call was the last thing it did, so the wait is short.
    worker_.join();
    ShowIdle();
    // There are three ends: a result, an error, or neither, which puts the idle texts back as a
    // cancel does. Only a result replaces form_->Measured, so after the other two the earlier
    // measurement can still be taken into a set.
    if (outcome.Result) {
        form_->Measured = DesignerForm::HeldMeasurement{fileName, set, std::move(*outcome.Result)};
        take_->setEnabled(true);
        ShowMeasured();
    } else if (!outcome.Error.empty()) {
        // The hint names the file with its folder.
        const std::string& file = outcome.ErrorFile.empty() ? fileName : outcome.ErrorFile;
        SetLine(ShownName(file), QStringLiteral(": ") + ToQt(outcome.Error), ToQt(file + ": " + outcome.Error));
        SetSpeed(QString());
    } else {
        SetLine(QString(), idleLine_, idleHint_);
        SetSpeed(idleSpeed_);
    }
}

// Leaves the texts to the caller, which has emptied run_ beforehand so that the coming repaint
// draws no bar.
void MeasureControls::ShowIdle()
{
    cancel_->hide();
    shownProgress_ = 0;
    update(kProgressBar);
}

// ---- What the line says -----------------------------------------------------------

void MeasureControls::ShowMeasured()
{
    const DesignerForm::HeldMeasurement& held = *form_->Measured;
    const Measurement& measured = held.Result;
    EvennessCurve::Levels levels;
    // Keys the recording did not yield stay NaN and so carry no level. Each key.Key is used as an
    // index and must lie within the array.
    levels.fill(std::numeric_limits<double>::quiet_NaN());
    double loudest = -std::numeric_limits<double>::infinity();
    double softest = std::numeric_limits<double>::infinity();
    const MeasuredKey* furthest = nullptr;
    for (const MeasuredKey& key : measured.Keys) {
        levels[static_cast<size_t>(key.Key)] = key.LevelDb;
        loudest = std::max(loudest, key.LevelDb);
        softest = std::min(softest, key.LevelDb);
        // Compares sizes without their signs: of +0.30 and −0.38 the second is kept, and its sign
        // is shown. The comparison is strict, so of equal differences the first key stays.
        if (!furthest || std::abs(key.LevelDb - key.DesignedDb) > std::abs(furthest->LevelDb - furthest->DesignedDb))
            furthest = &key;
    }
    const QString name = ShownName(held.FileName);
    curve_->SetMeasuredCurve(levels, QFontMetrics(SmallFont()).elidedText(name, Qt::ElideMiddle, kLegendWidth));

    // The spread is loudest less softest: keys at −20.0, −18.5 and −19.0 dB give 1.5.
    QString rest = QStringLiteral(": spread %1 dB").arg(PanelNumber(loudest - softest, 1));
    if (furthest)
        rest += QStringLiteral(", largest difference %1 dB at %2 (%3)")
                    .arg(SignedNumber(furthest->LevelDb - furthest->DesignedDb, 2), ToQt(KeyName(furthest->Key)),
                         ListenSetName(held.Set));
    SetSpeed(QStringLiteral("speed %1 (%2 cents)")
                 .arg(QString::number(measured.SpeedRatio, 'f', 6), SignedNumber(measured.SpeedCents, 2)));
    QString hint = ToQt(kLineHint);
    if (!measured.Findings.empty()) {
        rest += measured.Findings.size() == 1 ? QStringLiteral(", 1 warning")
                                              : QStringLiteral(", %1 warnings").arg(measured.Findings.size());
        // The line only counts the findings; their texts follow one another in the hint, parted by
        // semicolons.
        for (const std::string& finding : measured.Findings)
            hint += QStringLiteral("; ") + ToQt(finding);
    }
    SetLine(name, rest, hint);
}

// Said of what was taken, which a measurement finished since may no longer
// be.
void MeasureControls::ShowTaken(const TakenMeasurement& taken)
{
    // The hint is passed back unchanged, so what it said before can still be read.
    SetLine(ShownName(taken.FileName),
            QStringLiteral(": the levels of %1 TGs taken into %2").arg(taken.TgCount).arg(ListenSetName(taken.Set)),
            line_->property(kHintProperty).toString());
}

// The name and what follows it on the line. Where both do not fit, the
// name is shortened in its middle, down to a third of the line, and then
// what follows at its end.
void MeasureControls::SetLine(const QString& name, const QString& rest, const QString& hint)
{
    const QFontMetrics metrics(line_->font());
    const int width = line_->width();
    const int room = std::max(width - metrics.horizontalAdvance(rest), std::min(metrics.horizontalAdvance(name), width / 3));
    line_->setText(metrics.elidedText(metrics.elidedText(name, Qt::ElideMiddle, room) + rest, Qt::ElideRight, width));
    line_->setProperty(kHintProperty, hint);
}

// The speed, shortened at its end where it does not fit.
void MeasureControls::SetSpeed(const QString& speed)
{
    speed_->setText(QFontMetrics(speed_->font()).elidedText(speed, Qt::ElideRight, speed_->width()));
}

// ---- The progress ---------------------------------------------------------------------

void MeasureControls::paintEvent(QPaintEvent*)
{
    if (!Measuring())
        return;
    QPainter painter(this);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so this
    // keeps it within kProgressBar.
    const QRect bar = kProgressBar.adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(bar);
    // The bar is 163 wide here, leaving 162 pixels inside the outline: half done fills 81. The
    // clamp keeps a value outside 0 to 1 from painting past the frame.
    const int filled = static_cast<int>(std::lround(std::clamp(shownProgress_, 0.0, 1.0) * (bar.width() - 1)));
    if (filled > 0)
        painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 1),
                         palette().color(QPalette::Highlight));
}

}  // namespace zr7
