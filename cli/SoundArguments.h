#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/TableLayout.h"
#include "sound/Loudness.h"
#include "sound/Registration.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneGenerators.h"

namespace zr7 {

// The options of render and loudness, with their defaults; --set is the
// request's Set.
struct SoundOptions {
    Registration Drawbars = *RegistrationFromText("888000000");  // --drawbars
    std::vector<int> Keys;                                       // --keys; empty: all
    double NoteSeconds = 0.4;                                    // --note
    Tuning TgTuning = Tuning::Gear;                              // --tuning
    Weighting LevelWeighting = Weighting::A;                     // --weighting
};

// Takes the value of one of the options above (given by its long name) into
// the options; false for an option that is none of them. Raises UsageError,
// naming the bad value, for a value the option does not take. --note is read
// with the decimal separator in force.
bool ReadSoundOption(const std::string& option, const std::string& value, SoundOptions& sound);

// The value of render's --format: wav or flac.
SoundFileFormat SoundFormatOf(const std::string& value);

// The format render writes to FILE: the one --format gives, else the one
// its extension names. Raises UsageError when neither tells it; a stream
// such as standard output ("-") has no extension to tell.
SoundFileFormat SoundFormatForOutput(const std::string& fileName, const std::optional<SoundFileFormat>& given);

}  // namespace zr7
