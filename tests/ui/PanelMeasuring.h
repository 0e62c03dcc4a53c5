#pragma once

// Recordings measured through the listening panel, as a user measures
// them: rendered by zr7-taper, chosen in the recording dialog, waited for
// while the window goes on. The ui tests measure nothing themselves: the
// measurement and the reading of sound files are the window's module's, and
// the tests compare with zr7-taper measure.

#include <gtest/gtest.h>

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
#include "ui/UiTestApp.h"

namespace zr7::testing {

using zr7test::EventsUntil;

// The longest a test lets the window's events run for a measurement to
// progress or end: a generous while for a slow build.
inline constexpr std::chrono::seconds kMeasuringWait{120};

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
    ASSERT_TRUE(EventsUntil([controls] { return !controls->Measuring(); }, kMeasuringWait))
        << "the measurement never ended";
}

}  // namespace zr7::testing
