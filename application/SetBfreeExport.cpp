/*
 * Defines the setBfree export as one table of names, help texts and options, plus the function
 * that makes the file's text. Callers get the table from SetBfreeFormat; its Make entry,
 * MakeSetBfreeFile, turns the job's option texts into a SetBfreeLayout, gathers the header's facts
 * in a SetBfreeSource and hands both, with the taper entries of the job's set, to
 * MakeSetBfreeConfig. The option names and choice texts link the table to the conversion
 * functions, so both sides need the same spelling. MakeSetBfreeFile itself writes nothing to disk;
 * it returns the text and a note.
 */
#include "application/SetBfreeExport.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "application/Lifecycle.h"
#include "calc/NumberText.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "files/LevelTableFiles.h"
#include "files/SetBfreeConfig.h"

namespace zr7 {

namespace {

// These names serve both the option table and the lookups in LayoutOf, so a rename here reaches
// both sides at once.
constexpr const char* kManualsOption = "manuals";
constexpr const char* kUpper16Option = "upper-16";
constexpr const char* kPedalOption = "pedal";
constexpr const char* kLevelOption = "level";

// A gain in dB that --level takes: far beyond any that makes sense, but
// never one whose gains setBfree could not read.
constexpr double kLevelDecibelsLimit = 60;

// Uses the error_code form of current_path, which reports a failure, such as a deleted working
// directory, without a filesystem exception. The folder is just a remark in the header, so the
// export goes on with "(unknown)".
std::string WorkingFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? "(unknown)" : folder.string();
}

// Tests two texts and lets everything else, the default "both" included, end as Both. A new choice
// in the option table needs its own test here, or it would export both manuals without a word.
SetBfreeManuals ManualsOf(const std::string& value)
{
    if (value == "upper")
        return SetBfreeManuals::Upper;
    return value == "lower" ? SetBfreeManuals::Lower : SetBfreeManuals::Both;
}

// Falls through like ManualsOf: "pedal-bus" has no test of its own, so it and any unknown text
// give PedalBus.
SetBfreeUpper16 Upper16Of(const std::string& value)
{
    if (value == "channel-swap")
        return SetBfreeUpper16::ChannelSwap;
    return value == "none" ? SetBfreeUpper16::None : SetBfreeUpper16::PedalBus;
}

// A gain in dB as --level takes it, with the decimal separator in force;
// none for any other text.
std::optional<double> LevelDecibelsOf(const std::string& value)
{
    // A text that is no number reads as a gain beyond the limit.
    const auto decibels = static_cast<double>(TextToRealOr(TrimText(value), INFINITY));
    // Both ends are included: 60 and -60 pass, 61 does not. Infinity fails the comparison, and so
    // would NaN, so neither can get into the layout.
    if (std::abs(decibels) <= kLevelDecibelsLimit)
        return decibels;
    return std::nullopt;
}

// Converts the option texts of one export into the typed choices that SetBfreeEntries and
// MakeSetBfreeConfig share.
SetBfreeLayout LayoutOf(const ExportFormat& format, const ExportSettings& settings)
{
    SetBfreeLayout layout;
    layout.Manuals = ManualsOf(format.Value(settings, kManualsOption));
    layout.Upper16 = Upper16Of(format.Value(settings, kUpper16Option));
    layout.Pedal = format.Value(settings, kPedalOption) == kExportFlagOn;
    // Level has three cases: "taper" selects the plain levels, "setbfree" leaves the Level that a
    // new SetBfreeLayout starts with, and other text is read as decibels. So "-6" gives
    // SetBfreeLevel::Decibels with LevelDecibels at -6.
    const std::string level = format.Value(settings, kLevelOption);
    if (level == "taper") {
        layout.Level = SetBfreeLevel::Taper;
    } else if (level != "setbfree") {
        layout.Level = SetBfreeLevel::Decibels;
        // A text that does not read as a gain within the limit counts as 0 dB here, without an
        // error. The message for such a text comes from OtherLevel.
        layout.LevelDecibels = LevelDecibelsOf(level).value_or(0);
    }
    return layout;
}

// Builds the whole export in memory: first the header's facts, then the layout, then the entries
// and the text around them. The note is made from the finished config, so it describes the same
// result as the text.
ExportedFile MakeSetBfreeFile(const ExportJob& job)
{
    SetBfreeSource source;
    source.Program = job.Program;
    source.SetName = ExportSetName(job.Set);
    source.Folder = WorkingFolder();
    source.FileNames = {job.State.LoadedFileField.Text(), kWiringFileName, kSettingsFileName};
    // Keeps the last part of the path, so "/tmp/out/a.cfg" becomes "a.cfg". An empty name stays
    // empty, which is how the header knows that the export has no file name.
    source.FileName = job.FileName.empty() ? "" : std::filesystem::path(job.FileName).filename().string();
    // Calling SetBfreeFormat from its own Make function is no circle: the table's initializer
    // stores the address of this function without calling it, so the table is complete by the time
    // an export runs.
    const SetBfreeLayout layout = LayoutOf(SetBfreeFormat(), job.Settings);
    // The same layout goes into the entries and into the config, since the header has to describe
    // the choices by which the entries were made.
    const SetBfreeConfig config =
        MakeSetBfreeConfig(SetBfreeEntries(TaperTableView(job.State.TaperTable), job.Set, layout), layout, source);
    return {config.Text, SetBfreeNote(config)};
}

// Checks a level text that is not one of the listed choices, by the same reading that LayoutOf
// uses later. The empty text means accepted; anything else is the message for the user.
std::string OtherLevel(const std::string& value)
{
    if (LevelDecibelsOf(value))
        return "";
    // The limits are written out here and again in the option's OtherHint, so a change of
    // kLevelDecibelsLimit has to be repeated in both texts.
    return "--level takes setbfree, taper or a gain in dB from -60 to 60, not " + value;
}

}  // namespace

// Builds the table at the first call and returns the same object from then on, so references to it
// stay valid for the rest of the run.
const ExportFormat& SetBfreeFormat()
{
    // Each ChoiceHints list follows the order of its Choices; the pedal flag has no Choices, and
    // its hints stand for off, then on. The hints with FixedText are made once, when the table is
    // built.
    static const ExportFormat format{
        .Name = "setbfree",
        .FileNamePattern = "setBfree-SET.cfg",
        .DialogTitle = "Export for setBfree",
        .DialogFilter = "setBfree configuration|*.cfg|All files (*.*)|*.*",
        .DefaultExt = "*.cfg",
        .Exported = "exported for setBfree",
        .Summary = "write a set's taper as a configuration file of\n"
                   "setBfree, the tonewheel organ (setBfree-SET.cfg\n"
                   "unless -o)",
        .Description = "Writes a set's taper as osc.taper.k<key>.b<bus>.t<wheel>=<gain> lines for\n"
                       "setBfree, the free tonewheel organ: drawbar d (0 is 16') at key k is\n"
                       "setBfree's key k on bus d on the upper manual and key 64 + k on bus 9 + d\n"
                       "on the lower manual; with --pedal, the pedal drawbar at key k (0 to 31) is\n"
                       "key 128 + k on bus 18, setBfree's pedal 16'. The wheel is the wire's TG,\n"
                       "the gain its taper level / 255 times the --level factor, with six\n"
                       "decimals and a full stop. A wire without a TG has no line. setBfree plays\n"
                       "a key of the file only through its lines. setBfree 0.8.11 refuses key 0\n"
                       "and bus 0: those entries become comments, so key 0 keeps setBfree's own\n"
                       "taper, and --upper-16 chooses how the upper 16', bus 0, plays instead.\n"
                       "The file's header says what the choices cost in setBfree. Use the file\n"
                       "with setBfree -c FILE, or config.read=FILE in another .cfg file.",
        .Options =
            {
                {
                    .Name = kManualsOption,
                    .Label = "Manuals",
                    .ValueName = "M",
                    .Help = "export-setbfree: upper, lower or both (default)",
                    .Choices = {"upper", "lower", "both"},
                    .Default = "both",
                    .Hint = "The manuals whose taper setBfree plays",
                    .ChoiceHints =
                        {"setBfree's upper manual (channel 1) plays the taper, its 16' as chosen below; the lower "
                         "keeps setBfree's own",
                         "setBfree's lower manual (channel 2) plays the whole taper; the upper, 16' included, keeps "
                         "setBfree's own",
                         "Both play the taper: the lower (channel 2) whole, the upper's 16' as chosen below"},
                },
                {
                    .Name = kUpper16Option,
                    .Label = "Upper 16'",
                    .ValueName = "ROUTE",
                    .Help = "export-setbfree: how the upper 16' plays, which\n"
                            "setBfree takes no line for: pedal-bus (default), on\n"
                            "bus 19 through CC 70; channel-swap, channel 1\n"
                            "playing the lower manual; or none, silent",
                    .Choices = {"pedal-bus", "channel-swap", "none"},
                    .Default = "pedal-bus",
                    .Hint = "How the upper manual's 16' plays in setBfree, which takes no line for its bus 0",
                    .ChoiceHints =
                        {"On setBfree's bus 19, moved by CC 70 on channel 1 alone: it starts in, skips vibrato and "
                         "chorus, and takes the pedal's 5 1/3'",
                         "Silent; channel 1 plays the lower manual instead, 16' included, without percussion, "
                         "programs or -U",
                         "Silent on keys 1 to 60: setBfree takes no line for bus 0"},
                },
                {
                    .Name = kPedalOption,
                    .Label = "Pedal",
                    .Help = "export-setbfree: write the pedal drawbar on setBfree's\n"
                            "pedal 16', which silences setBfree's pedal 8'",
                    .Hint = "The pedal drawbar's taper on setBfree's pedal 16'",
                    .ChoiceHints = {"setBfree's own pedal plays",
                                    "The pedal drawbar's taper on setBfree's pedal 16'; its pedal 8' is silenced"},
                },
                {
                    .Name = kLevelOption,
                    .Label = "Level",
                    .ValueName = "L",
                    .Help = "export-setbfree: setbfree (default), as loud as\n"
                            "setBfree's own taper; taper, the taper levels / 255;\n"
                            "or a gain in dB on those",
                    .Choices = {"setbfree", "taper"},
                    .Default = "setbfree",
                    .OtherValue = OtherLevel,
                    .Hint = "How loud the export plays in setBfree",
                    .ChoiceHints = {"As loud as setBfree's own taper: the taper levels / 255, +" +
                                        FixedText(kSetBfreeOwnLevelDecibels, 2) + " dB",
                                    "The taper levels / 255, " + FixedText(kSetBfreeOwnLevelDecibels, 2) +
                                        " dB softer than setBfree's own taper with the sample 1955 set"},
                    .OtherHint = "A gain in dB on the taper levels / 255, -60 to 60",
                },
            },
        .Errors = WriteErrors::Create,
        .Make = MakeSetBfreeFile,
    };
    return format;
}

}  // namespace zr7
