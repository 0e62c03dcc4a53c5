#pragma once

// The designer's window as the window benchmarks run it: started in a
// working folder with the sample files (the wiring repeated to the number of
// wires asked for) and settings of its own, shown and active; each timed step
// is the user's event together with the frame it causes, and the widgets it
// paints are counted.

#include <QObject>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UserInput.h"
#include "ui/DesignerForm.h"
#include "ui/MainWindow.h"

class QTabBar;

namespace zr7::bench {

inline constexpr int kSampleWires = 640;

// A folder of its own under the temporary folder, removed with its contents.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Settings of their own for the designers made while this lives, in place
// of the user's: the listening panel shows as at a first start.
class PrivateSettings {
public:
    PrivateSettings();
    ~PrivateSettings();
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

private:
    TemporaryFolder folder_;
    std::optional<std::string> old_;
};

// A working folder with the sample files, its wiring repeated to the given
// number of wires.
class WorkingFolder {
public:
    explicit WorkingFolder(int wires);
    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    TemporaryFolder folder_;
};

// Counts the widgets painted in the timed steps, and the pixels they paint
// (a widget's pixels, and those of every widget behind them, count).
class PaintCounter : public QObject {
public:
    PaintCounter();
    ~PaintCounter() override;
    int64_t Paints = 0;
    int64_t Pixels = 0;
    static inline bool counting = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The paints and pixels per step as the benchmark's counters "paints" and
// "kpixels".
void CountFrames(benchmark::State& bench, const PaintCounter& counter);

// The frame that follows an event: everything posted is processed, so the
// widgets that asked for a repaint are painted.
void Frame();

// Processes events until none is left.
void UntilIdle();

// One timed step: the event, then its frame. Kept out of line, so that an
// instruction count can be taken of the steps alone:
//   valgrind --tool=callgrind --toggle-collect='*TimedStep*' ui_window_bench ...
void TimedStep(const std::function<void()>& event);

// Between two steps: with ZR7_BENCH_PAUSE_MS set, the program idles that
// long, untimed, as between a user's keystrokes, so that each step starts
// with the caches as the other programs of the machine left them.
void BetweenSteps(benchmark::State& bench);

// Runs an untimed step: the event and its frame.
void Untimed(benchmark::State& bench, const std::function<void()>& event);

// The designer started in a working folder, as the program starts it, with
// settings of its own (so the listening panel is shown, as at a first
// start), its window shown and active.
class Designer {
public:
    explicit Designer(int wires);
    ~Designer();
    Designer(const Designer&) = delete;
    Designer& operator=(const Designer&) = delete;

    template <typename Widget>
    Widget& Child(const char* name) const
    {
        auto* widget = Window().findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            std::abort();
        return *widget;
    }

    MainWindow& Window() const { return *window_; }
    UserInput& Input() { return input_; }
    DesignerForm& Form() { return form_; }

    // The tab of a page, and its middle.
    QTabBar& Tabs() const;
    QPoint TabMiddle(int page) const;

    // Shows a page as the user does: a click on its tab.
    void ShowPage(int page);

private:
    PrivateSettings settings_;
    WorkingFolder folder_;
    std::filesystem::path saved_;
    DesignerForm form_;
    std::unique_ptr<MainWindow> window_;
    UserInput input_;
};

}  // namespace zr7::bench
