/*
 * Decodes a sound file, measures it against tables restored from the job's copies, and turns
 * whatever is thrown on the way into fields of the outcome. Reading and measuring run one after
 * the other, share the job's cancel flag, and report on one progress scale. The tables live in a
 * state local to the call.
 */
#include "measure/RecordingJob.h"

#include <new>

#include "core/DesignerError.h"
#include "core/DesignerState.h"

namespace zr7 {

namespace {

Measurement Measure(const RecordingJob& job)
{
    const MeasureControl& control = job.Control;
    const DecodedSound sound = DecodeSoundFile(job.FileName, RecordingLimits(), [&control](double read) {
        Poll(control);
        if (control.Progress)
            control.Progress(kReadShareOfProgress * read);
    });
    Poll(control);
    DesignerState tables;
    tables.GeneratorTable.RestoreContents(job.Generators);
    tables.TaperTable.RestoreContents(job.Taper);
    // Progress stays empty when the job has none, so the wrapper below never calls an empty
    // function.
    MeasureControl measuring{nullptr, control.Cancel};
    if (control.Progress)
        measuring.Progress = [&control](double done) {
            // A measurement half done reports 0.15 + 0.85 · 0.5 = 0.575.
            control.Progress(kReadShareOfProgress + (1 - kReadShareOfProgress) * done);
        };
    return ForFile(job.FileName, [&] {
        return MeasureRecording(sound, tables.GeneratorTable, tables.TaperTable, job.FilterCorrection, job.Setup,
                                measuring);
    });
}

}  // namespace

RecordingOutcome MeasureRecordingFile(const RecordingJob& job)
{
    RecordingOutcome outcome;
    try {
        outcome.Result = Measure(job);
    } catch (const MeasureCancelled&) {
        outcome.Cancelled = true;
    } catch (const DesignerError& error) {
        outcome.Error = error.Message();
        outcome.ErrorFile = error.FileName();
    } catch (const std::bad_alloc&) {
        // This handler must precede the one for std::exception, which bad_alloc derives from.
        outcome.Error = "Zu wenig Arbeitsspeicher";
        outcome.ErrorFile = job.FileName;
    } catch (const std::exception& error) {
        outcome.Error = error.what();
        outcome.ErrorFile = job.FileName;
    }
    return outcome;
}

}  // namespace zr7
