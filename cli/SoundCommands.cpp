/*
 * Makes a set audible or measurable: one command renders chosen keys into a sound file, the other
 * prints a level for each key. Both begin with LoadVoices, which reduces the loaded tables and the
 * sound options to one voice table, and work from that table alone. The option entries here only
 * store a parsed value in the request. For render, Check has to pass before Lock and RunRender,
 * since both use the output name without testing that it is there.
 */
#include "cli/SoundCommands.h"

#include <memory>

#include "calc/NumberText.h"
#include "calc/TaperTableView.h"
#include "cli/CommandTable.h"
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
    // The designer's state ends with this call while the voices live on, so the voice table must
    // not keep references into the state's tables.
    const SoundOptions& sound = run.Request.Sound;
    DesignerState state;
    LoadDesigner(state, run);
    auto voices = std::make_unique<VoiceTable>();
    BuildVoiceTable(TaperTableView(state.TaperTable), run.Request.Set, sound.Drawbars, sound.TgTuning, *voices,
                    sound.Law);
    return voices;
}

// ---- Options ---------------------------------------------------------------

const OptionInfo kSoundFormatOption{"--format", "", "wav|flac",
                                    "render: the sound format (default: by FILE's\n"
                                    "extension, .wav or .flac); needed for -o -",
                                    [](const std::string& value, TaperRequest& request) {
                                        request.SoundFormat = SoundFormatOf(value);
                                    }};

// The order given is the order played, so 12-0 and 0-12 make different files.
const OptionInfo kKeysOption{"--keys", "", "KEYS",
                             "render: all (default), FROM-TO (downwards when FROM\n"
                             "is the higher key) or a list N[,N...] of at most 61;\n"
                             "a key is a number 0 to 60 or a name C2 to C7, sharps\n"
                             "as C#2 and flats as Db2",
                             [](const std::string& value, TaperRequest& request) {
                                 request.Sound.Keys = KeysOf(value);
                             }};

// The text becomes a number as soon as the callback runs, so the decimal separator in force at
// that moment decides how it reads.
const OptionInfo kNoteOption{"--note", "", "SECONDS",
                             "render: how long each key is held, 0.01 to 10\n"
                             "(default 0.4); 0.1 s of silence follows each key",
                             [](const std::string& value, TaperRequest& request) {
                                 request.Sound.NoteSeconds = NoteSecondsOf(value);
                             }};

const OptionInfo kRateOption{"--rate", "", "HZ",
                             "render: the sample rate in Hz, 8000 to 192000\n"
                             "(default 48000)",
                             [](const std::string& value, TaperRequest& request) {
                                 request.Sound.SampleRate = SampleRateOf(value);
                             }};

const OptionInfo kTuningOption{"--tuning", "", "gear|equal",
                               "render, loudness: TG frequencies from the tone\n"
                               "wheels' gears (default) or equal temperament with\n"
                               "A = 440 Hz at TG 46",
                               [](const std::string& value, TaperRequest& request) {
                                   request.Sound.TgTuning = TuningOf(value);
                               }};

}  // namespace

void RunRender(const TaperRun& run)
{
    const TaperRequest& request = run.Request;
    // Used without a test because the command's Check refuses a request without -o.
    const std::string& fileName = *request.Output;
    const std::unique_ptr<VoiceTable> voices = LoadVoices(run);
    KeyRun keys;
    // An empty list can only mean that --keys was not given: KeysOf returns at least one key or
    // raises.
    keys.Keys = request.Sound.Keys.empty() ? AllKeys() : request.Sound.Keys;
    keys.NoteSeconds = request.Sound.NoteSeconds;
    keys.SampleRate = request.Sound.SampleRate;
    // The encoder must get the rate the keys are rendered at; with another one the file would play
    // at the wrong speed and pitch.
    SoundFileEncoder encoder(SoundFormatForOutput(fileName, request.SoundFormat), keys.SampleRate);
    // The callback passes each block of samples on to the encoder, which it holds by reference.
    // Finish may be called only after this has returned, when the last block is in.
    RenderKeyRun(*voices, keys, [&encoder](const float* samples, int frames) { encoder.Write(samples, frames); });
    // Made after rendering, so a failure up to here leaves an existing file as it was. Commit
    // takes the sound in one piece, which can be large: 61 keys of 10 s, each with 0.1 s of
    // silence, at 192000 Hz are about 118 million samples, or 355 MB as 24-bit WAV.
    OutputFile file(fileName, WriteErrors::Create);
    file.Commit(encoder.Finish());
}

void RunLoudness(const TaperRun& run)
{
    const std::unique_ptr<VoiceTable> voices = LoadVoices(run);
    // The curve is indexed by key number and covers the whole keyboard, whatever keys the request
    // holds.
    const auto levels = LoudnessCurve(*voices, run.Request.Sound.LevelWeighting);
    run.Out << "key,name,level_db\n";
    // The level must not carry a decimal comma: a row such as 0,C2,-3,01 would have four fields
    // under a header of three.
    for (int key = 0; key < kKeyCount; ++key)
        run.Out << key << "," << KeyName(key) << "," << FixedText(levels[static_cast<size_t>(key)], 2) << "\n";
}

const CommandInfo& RenderCommand()
{
    static const CommandInfo command{
        .Name = "render",
        .Synopsis = "render -o FILE",
        .Summary = "play keys of a set one after another into a sound\nfile, WAV or FLAC (-o FILE)",
        .Description = "Plays keys of a set one after another into a sound file: mono 24-bit at\n"
                       "48 kHz (or --rate), each key with a raised-cosine attack and release of\n"
                       "4 ms; a TG at or above half the rate is left out. Every file is written at\n"
                       "the same gain, at which nine drawbars at level 255 just reach full scale,\n"
                       "so that files can be compared; only where levels above 255 would clip is a\n"
                       "file written softer.\n"
                       "\n"
                       "A key sounds the wires of its drawbars: drawbar d (0 is 16') at key k is\n"
                       "wire 64*d + k of the taper table, a sine at the frequency of the wire's TG\n"
                       "with the amplitude gain * level / 255, level being the wire's taper level\n"
                       "in the set. Wires of a key that reach the same TG add in phase; a wire\n"
                       "without a TG is silent. The pedal drawbar is not played.",
        .Options = TableOptions({&kOutputOption, &kSoundFormatOption, &kSetOption, &kDrawbarsOption,
                                 &kDrawbarLawOption, &kKeysOption, &kNoteOption, &kRateOption, &kTuningOption}),
        .Check =
            [](TaperRequest& request) {
                // This test comes first because the next statement dereferences the name.
                if (!request.Output)
                    throw UsageError("render needs -o FILE");
                // The format itself is dropped; the call is made for its UsageError, so that -o -
                // without --format is refused before any table is loaded or key rendered.
                // RunRender asks again with the same values and gets the same answer.
                SoundFormatForOutput(*request.Output, request.SoundFormat);
            },
        .Lock =
            [](const TaperRequest& request, const std::string& here, FolderLocks& locks) {
                // Relies on Check having refused a request without an output name.
                LockWorkingFolderAndOutput(here, *request.Output, locks);
            },
        .Run = Succeeds<RunRender>,
    };
    return command;
}

const CommandInfo& LoudnessCommand()
{
    // The result goes to run.Out and no file is written, so there is no output name to check and
    // only the working folder is locked. Options that shape a recording, such as --keys, --note
    // and --rate, are left out because RunLoudness does not read them.
    static const CommandInfo command{
        .Name = "loudness",
        .Synopsis = "loudness",
        .Summary = "print the level of every key as CSV: key,name,level_db",
        .Description = "Prints the level of every key as CSV, key,name,level_db: per key\n"
                       "10*log10(sum over its TGs of (amplitude * W)^2 / 2), W being the weighting\n"
                       "at the TG's frequency. A sine of amplitude 1 at 1 kHz is -3.01 dB, a\n"
                       "silent key -inf. The levels always have a full stop, which keeps the CSV\n"
                       "fields whole.",
        .Options =
            TableOptions({&kSetOption, &kDrawbarsOption, &kDrawbarLawOption, &kTuningOption, &kWeightingOption}),
        .Lock = LockWorkingFolder,
        .Run = Succeeds<RunLoudness>,
    };
    return command;
}

}  // namespace zr7
