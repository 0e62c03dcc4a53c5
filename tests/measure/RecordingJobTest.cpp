// A recording measured as the window asks for it: read from its file and
// measured against copies of the tables, its progress across the read and
// the measurement, a cancel at any point of either, and every refusal
// naming its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "measure/MeasureTestSupport.h"
#include "measure/RecordingJob.h"

namespace zr7::testing {
namespace {

// Each test has JobFor build a job, runs it through MeasureRecordingFile and checks the outcome's
// result, cancel flag and error. The job points back into the fixture: its progress callback
// appends to told and, once cancelAt is reached, sets the cancel flag that the job's control
// points to. The fixture must therefore outlive the job, and a test that runs several jobs with
// cancels has to reset this state between them.
class RecordingJobs : public SampleRecordings {
protected:
    RecordingJob JobFor(const std::string& path)
    {
        RecordingJob job;
        job.FileName = path;
        job.Generators = State().GeneratorTable.Contents();
        job.Taper = State().TaperTable.Contents();
        job.FilterCorrection = State().CheckBoxFilterCorr.Checked();
        job.Setup = Drawbars("888000000");
        job.Control.Cancel = &cancel;
        job.Control.Progress = [this](double done) {
            told.push_back(done);
            if (done >= cancelAt)
                cancel = true;
        };
        return job;
    }

    std::atomic<bool> cancel{false};
    // A finished job's progress ends at 1, so 2 is never reached and the job runs to its end
    // unless a test sets a lower value.
    double cancelAt = 2;
    std::vector<double> told;
};

TEST_F(RecordingJobs, AJobMeasuresAsTheMeasurementDoesWithItsProgressAcrossReadAndMeasurement)
{
    const std::string path = Render("run.flac");
    const RecordingOutcome outcome = MeasureRecordingFile(JobFor(path));
    ASSERT_TRUE(outcome.Result.has_value()) << outcome.Error;
    EXPECT_FALSE(outcome.Cancelled);
    EXPECT_TRUE(outcome.Error.empty());
    // Measure passes no control, so told still holds the job's progress alone.
    const Measurement direct = Measure(path, Drawbars("888000000"));
    ASSERT_EQ(outcome.Result->Keys.size(), direct.Keys.size());
    // Equal without a tolerance: both ways measure the same file with the same tables and setup.
    for (size_t i = 0; i < direct.Keys.size(); ++i)
        EXPECT_EQ(outcome.Result->Keys[i].LevelDb, direct.Keys[i].LevelDb) << i;
    EXPECT_EQ(outcome.Result->SpeedRatio, direct.SpeedRatio);

    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_LE(told.front(), kReadShareOfProgress);
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](double done) { return done > 0 && done < kReadShareOfProgress; }))
        << "the read tells its progress";
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](double done) { return done > 0.5 && done < 1; }))
        << "the measurement tells its progress";
    EXPECT_DOUBLE_EQ(told.back(), 1);
}

// Asked to stop while it reads or while it measures, the job stops at its
// next step, tells nothing more and reports a cancel, not an error.
TEST_F(RecordingJobs, ACancelWhileReadingOrMeasuringEndsTheJobCancelled)
{
    const std::string path = Render("run.flac");
    for (const double at : {0.01, 0.3, 0.9}) {
        SCOPED_TRACE(at);
        // The flag is still set from the case before and would stop this job too early; old
        // entries in told would spoil the checks of its last value and its count.
        cancel = false;
        cancelAt = at;
        told.clear();
        const RecordingOutcome outcome = MeasureRecordingFile(JobFor(path));
        EXPECT_TRUE(outcome.Cancelled);
        EXPECT_FALSE(outcome.Result.has_value());
        EXPECT_TRUE(outcome.Error.empty()) << outcome.Error;
        ASSERT_FALSE(told.empty());
        EXPECT_GE(told.back(), at);
        // The call that reaches the mark sets the flag and is the only one allowed: for 0.3,
        // progress of 0.28 then 0.31 counts one, a further 0.33 would make two.
        EXPECT_LT(std::count_if(told.begin(), told.end(), [at](double done) { return done >= at; }), 2)
            << "progress told after the cancel";
    }
}

TEST_F(RecordingJobs, RefusalsNameTheFileTheyConcern)
{
    WriteBytes(folder / "notes.txt", "C2 C#2 D2\n");
    // With -n sox reads no input, and trim cuts two seconds of its silence: a file that decodes,
    // so that the refusal comes from its content.
    Sox({"-n", "-r", "48000", "-c", "1", folder / "silent.flac", "trim", "0", "2"});
    const struct {
        const char* Name;
        std::string Path;
        std::string Error;
    } cases[] = {
        {"missing", folder / "missing.flac", "cannot be opened: No such file or directory"},
        {"no sound file", folder / "notes.txt", "is no sound file that can be read: "},
        {"silent", folder / "silent.flac", "is silent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const RecordingOutcome outcome = MeasureRecordingFile(JobFor(c.Path));
        EXPECT_FALSE(outcome.Result.has_value());
        EXPECT_FALSE(outcome.Cancelled);
        // Only the beginning is compared, as the message for notes.txt goes on after its colon.
        EXPECT_EQ(outcome.Error.substr(0, c.Error.size()), c.Error);
        EXPECT_EQ(outcome.ErrorFile, c.Path);
    }
}

}  // namespace
}  // namespace zr7::testing
