#include "cli/SoundCommands.h"

#include <charconv>
#include <memory>

#include "calc/TaperTableView.h"
#include "cli/TaperCommands.h"
#include "core/DesignerState.h"
#include "files/FileWriter.h"
#include "sound/KeyRun.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneSynthesizer.h"
#include "sound/VoiceTable.h"

namespace zr7 {

namespace {

// The voices of the request's set and registration, from the tables loaded
// as the window loads them.
std::unique_ptr<VoiceTable> LoadVoices(const SoundRequest& request)
{
    DesignerState state;
    LoadDesigner(state, request.Folder);
    auto voices = std::make_unique<VoiceTable>();
    BuildVoiceTable(TaperTableView(state.TaperTable), request.Set, request.Drawbars, request.TgTuning,
                    *voices);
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

void RunRender(const SoundRequest& request)
{
    const std::string& fileName = *request.Folder.Output;
    const std::unique_ptr<VoiceTable> voices = LoadVoices(request);
    KeyRun run;
    run.Keys = request.Keys;
    run.NoteSeconds = request.NoteSeconds;
    SoundFileEncoder encoder(*SoundFileFormatOfName(fileName), kSampleRate);
    RenderKeyRun(*voices, run, [&encoder](const float* samples, int frames) { encoder.Write(samples, frames); });
    ReplaceFile(fileName, encoder.Finish(), WriteErrors::Create);
}

void RunLoudness(const SoundRequest& request, std::ostream& out)
{
    const std::unique_ptr<VoiceTable> voices = LoadVoices(request);
    const auto levels = LoudnessCurve(*voices, request.LevelWeighting);
    out << "key,name,level_db\n";
    for (int key = 0; key < kKeyCount; ++key)
        out << key << "," << KeyName(key) << "," << DecibelText(levels[static_cast<size_t>(key)]) << "\n";
}

}  // namespace zr7
