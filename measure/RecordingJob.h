#pragma once

#include <optional>
#include <string>

#include "core/TableContents.h"
#include "measure/Measurement.h"

namespace zr7 {

// A recording to measure as the window asks for it, off the window's
// thread: the file, copies of the tables it is measured against (the
// window goes on editing its own meanwhile), and the decimal separator the
// tables' numbers are read and the findings written with.
struct RecordingJob {
    std::string FileName;
    TableContents Generators;
    TableContents Taper;
    bool FilterCorrection = false;
    MeasureSetup Setup;
    std::string DecimalSeparator = ".";
    // Progress 0 to 1 over the read and the measurement together; the
    // cancel flag is polled by both.
    MeasureControl Control;
};

// What became of a job: its measurement, or why there is none. A refusal
// names the file it concerns, the recording itself for everything its
// measurement finds wrong with it.
struct RecordingOutcome {
    std::optional<Measurement> Result;
    bool Cancelled = false;
    std::string Error;
    std::string ErrorFile;
};

// The share of the progress that reading the file takes.
inline constexpr double kReadShareOfProgress = 0.15;

// Reads the job's recording and measures it; raises nothing.
RecordingOutcome MeasureRecordingFile(const RecordingJob& job);

// The window measures through a module of its own, loaded at its first
// measurement, so that neither libsndfile nor FFTW is loaded at its
// start-up. The module keeps its own number rules, which take the job's
// decimal separator: it runs one job at a time.
using MeasureRecordingFileFunction = void (*)(const RecordingJob* job, RecordingOutcome* outcome);
inline constexpr const char* kMeasureModuleName = "zr7-measure.so";
inline constexpr const char* kMeasureRecordingFileSymbol = "zr7_measure_recording_file";

}  // namespace zr7
