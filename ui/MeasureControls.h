#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/Signal.h"

class QLabel;
class QPushButton;

namespace zr7 {

class DesignerForm;
class EvennessCurve;
class ListenSession;
struct RecordingOutcome;
struct TakenMeasurement;

// The listening panel's measurement of a recording: "Measure a recording…"
// asks for a sound file (the state's recording dialog) and measures it off
// the window's thread against the set heard (A) with the registration
// playing, A-weighted as the evenness curve is; the progress is drawn
// between the buttons, and "Cancel", shown meanwhile, stops it at once. The
// measured curve then lies on the panel's evenness curve, the line below
// the buttons says its spread, its largest difference from the set and
// where, and the speed found stands between the buttons; a recording that
// cannot be measured is said on the line with why, naming the file. "Take
// into set…" is the window's user action of that name.
//
// Choosing a file while a measurement runs cancels it for the new one; a
// measurement cancelled, or one that fails, leaves the last one measured as
// it was. Nothing of the measurement is loaded, and no thread started,
// before the first.
class MeasureControls : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 44;

    explicit MeasureControls(QWidget* parent = nullptr);
    ~MeasureControls() override;

    // The window's logic, whose measurement it holds; what the panel plays,
    // which a measurement is made for; and the curve it shows on.
    void Bind(DesignerForm& form, const ListenSession& session, EvennessCurve& curve);

    bool Measuring() const { return run_ != nullptr; }
    // How far the running measurement has come, 0 to 1.
    double Progress() const { return shownProgress_; }
    // The line below the buttons, and the speed found beside them.
    QString Line() const;
    QString Speed() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Run;

    void Measure();
    void Cancel();
    void Start(const std::string& fileName);
    // Stops the measurement running on its thread and waits for it.
    void EndRun();
    void ShowProgress(uint64_t id);
    void Finish(uint64_t id, RecordingOutcome& outcome);
    void ShowMeasured();
    void ShowTaken(const TakenMeasurement& taken);
    void SetLine(const QString& name, const QString& rest, const QString& hint);
    void SetSpeed(const QString& speed);
    void ShowIdle();

    QPushButton* measure_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* take_ = nullptr;
    QLabel* line_ = nullptr;
    QLabel* speed_ = nullptr;
    DesignerForm* form_ = nullptr;
    const ListenSession* session_ = nullptr;
    EvennessCurve* curve_ = nullptr;
    std::vector<Connection> formFollowers_;

    // The measurement running, shared with its thread; a result is taken
    // only from the run of the present id.
    std::shared_ptr<Run> run_;
    std::thread worker_;
    uint64_t lastId_ = 0;
    double shownProgress_ = 0;
    // What to show again when a measurement is cancelled.
    QString idleLine_;
    QString idleHint_;
    QString idleSpeed_;
};

}  // namespace zr7
