#pragma once

// Recordings measured through the listening panel, as a user measures
// them: rendered by zr7-taper, chosen in the recording dialog, waited for
// while the window goes on. The ui tests measure nothing themselves: the
// measurement and the reading of sound files are the window's module's, and
// the tests compare with zr7-taper measure.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/RunProcess.h"
#include "cli/TaperFolder.h"
#include "core/DesignerState.h"
#include "ui/MeasureControls.h"

namespace zr7::testing {

// Lets the window's events run until the condition holds, at most a generous
// while for a slow build; whether it came is the caller's to check.
template <typename Condition>
bool ProcessEventsUntil(Condition condition, std::chrono::seconds longest = std::chrono::seconds(120))
{
    const auto end = std::chrono::steady_clock::now() + longest;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return condition();
}

inline MeasureControls* PanelMeasure(QWidget& window)
{
    auto* controls = window.findChild<MeasureControls*>(QStringLiteral("ListenMeasure"));
    EXPECT_NE(controls, nullptr);
    return controls;
}

// "Measure a recording…" with the path chosen in the dialog.
inline void StartMeasuring(QWidget& window, DesignerState& state, const std::string& path)
{
    state.RecordingDialog.Run = [path](FileDialog& dialog) {
        dialog.FileName = path;
        return true;
    };
    window.findChild<QPushButton*>(QStringLiteral("ButtonMeasureRecording"))->click();
}

// The same, waiting until the measurement has ended.
inline void MeasureThroughPanel(QWidget& window, DesignerState& state, const std::string& path)
{
    StartMeasuring(window, state, path);
    MeasureControls* controls = PanelMeasure(window);
    ASSERT_TRUE(ProcessEventsUntil([controls] { return !controls->Measuring(); })) << "the measurement never ended";
}

}  // namespace zr7::testing
