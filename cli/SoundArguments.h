#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/TaperArguments.h"
#include "core/TableLayout.h"
#include "sound/Loudness.h"
#include "sound/Registration.h"
#include "sound/ToneGenerators.h"

namespace zr7 {

enum class SoundCommand { Render, Loudness };

// What a command line of zr7-taper's sound commands asks for.
struct SoundRequest {
    SoundCommand Command = SoundCommand::Loudness;
    // --dir, --generator, --filter and -o, as the other commands hold them.
    TaperRequest Folder;
    int Set = kSet1955;                                          // --set
    Registration Drawbars = *RegistrationFromText("888000000");  // --drawbars
    std::vector<int> Keys;                                       // --keys, all by default
    double NoteSeconds = 0.4;                                    // --note
    Tuning TgTuning = Tuning::Gear;                              // --tuning
    Weighting LevelWeighting = Weighting::A;                     // --weighting
};

// Reads a command line whose command is "render" or "loudness"; nothing for
// any other command line, and for one that asks for help or the version,
// which the other commands' reading answers. Raises UsageError, naming the
// bad value, for a command line that cannot be run.
std::optional<SoundRequest> ReadSoundArguments(const std::vector<std::string>& arguments);

}  // namespace zr7
