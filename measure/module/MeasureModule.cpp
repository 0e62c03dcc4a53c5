// The measurement of a recording as a module of its own, which the window
// loads at its first measurement: it links libsndfile and FFTW, which the
// window's start-up would otherwise load.
#include "calc/NumberText.h"
#include "measure/RecordingJob.h"

extern "C" [[gnu::visibility("default")]] void zr7_measure_recording_file(const zr7::RecordingJob* job,
                                                                          zr7::RecordingOutcome* outcome)
{
    // The module's number rules are its own copy: they take the window's
    // separator for each job.
    zr7::SetDecimalSeparator(job->DecimalSeparator);
    *outcome = zr7::MeasureRecordingFile(*job);
}

// The entry has the type the window loads it as.
[[maybe_unused]] static constexpr zr7::MeasureRecordingFileFunction kEntry = &zr7_measure_recording_file;
