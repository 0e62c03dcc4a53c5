#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/TableLayout.h"
#include "sound/Loudness.h"
#include "sound/Registration.h"
#include "sound/SampleRate.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneGenerators.h"

namespace zr7 {

// The options of render and loudness, with their defaults; --set is the
// request's Set.
struct SoundOptions {
    Registration Drawbars = *RegistrationFromText("888000000");  // --drawbars
    DrawbarLaw Law = DrawbarLaw::Organ;                          // --drawbar-law
    std::vector<int> Keys;                                       // --keys; empty: all
    double NoteSeconds = 0.4;                                    // --note
    Tuning TgTuning = Tuning::Gear;                              // --tuning
    Weighting LevelWeighting = Weighting::A;                     // --weighting
    int SampleRate = kDefaultSampleRate;                         // --rate
};

// The values of the options above, each raising UsageError, naming the bad
// value, for one the option does not take: --drawbars (nine positions 0 to
// 8), --keys (all, FROM-TO or N[,N...]), --note (seconds, read with the
// decimal separator in force), --drawbar-law, --tuning, --weighting and --rate
// (whole Hz, kMinSampleRate to kMaxSampleRate, in digits only).
Registration DrawbarsOf(const std::string& text);
DrawbarLaw DrawbarLawOf(const std::string& text);
std::vector<int> KeysOf(const std::string& text);
double NoteSecondsOf(const std::string& text);
Tuning TuningOf(const std::string& text);
Weighting WeightingOf(const std::string& text);
int SampleRateOf(const std::string& text);

// The value of render's --format: wav or flac.
SoundFileFormat SoundFormatOf(const std::string& value);

// The format render writes to FILE: the one --format gives, else the one
// its extension names. Raises UsageError when neither tells it; a stream
// such as standard output ("-") has no extension to tell.
SoundFileFormat SoundFormatForOutput(const std::string& fileName, const std::optional<SoundFileFormat>& given);

}  // namespace zr7
