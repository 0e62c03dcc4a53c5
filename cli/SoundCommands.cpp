#include "cli/SoundCommands.h"

#include <charconv>
#include <memory>

#include "calc/TaperTableView.h"
#include "cli/OutputFiles.h"
#include "cli/TaperCommands.h"
#include "core/DesignerState.h"
#include "sound/KeyRun.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneSynthesizer.h"
#include "sound/VoiceTable.h"

namespace zr7 {

namespace {

// The voices of the request's set and registration, from the tables loaded
// as the window loads them.
std::unique_ptr<VoiceTable> LoadVoices(const TaperRun& run)
{
    const SoundOptions& sound = run.Request.Sound;
    DesignerState state;
    LoadDesigner(state, run);
    auto voices = std::make_unique<VoiceTable>();
    BuildVoiceTable(TaperTableView(state.TaperTable), run.Request.Set, sound.Drawbars, sound.TgTuning, *voices);
    return voices;
}

// A level with two decimals and a full stop whatever the locale, since a
// decimal comma would split the CSV field; "-inf" for a silent key.
std::string DecibelText(double level)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, level, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

}  // namespace

void RunRender(const TaperRun& run)
{
    const TaperRequest& request = run.Request;
    const std::string& fileName = *request.Output;
    const std::unique_ptr<VoiceTable> voices = LoadVoices(run);
    KeyRun keys;
    keys.Keys = request.Sound.Keys.empty() ? AllKeys() : request.Sound.Keys;
    keys.NoteSeconds = request.Sound.NoteSeconds;
    SoundFileEncoder encoder(SoundFormatForOutput(fileName, request.SoundFormat), kSampleRate);
    RenderKeyRun(*voices, keys, [&encoder](const float* samples, int frames) { encoder.Write(samples, frames); });
    OutputFile file(fileName, WriteErrors::Create);
    file.Commit(encoder.Finish());
}

void RunLoudness(const TaperRun& run)
{
    const std::unique_ptr<VoiceTable> voices = LoadVoices(run);
    const auto levels = LoudnessCurve(*voices, run.Request.Sound.LevelWeighting);
    run.Out << "key,name,level_db\n";
    for (int key = 0; key < kKeyCount; ++key)
        run.Out << key << "," << KeyName(key) << "," << DecibelText(levels[static_cast<size_t>(key)]) << "\n";
}

}  // namespace zr7
