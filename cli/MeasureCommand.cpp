/*
 * Runs the measure command: it loads the tables, decodes the recording, has it measured against a
 * set's taper and then either prints the result or writes a generator table. The command's own
 * options fill the request's Measure part while the command line is read, and CheckMeasureOptions
 * then refuses combinations that make no sense, on which RunMeasure relies. The result is one
 * Measurement, which the CSV and JSON writers only format. Findings go to standard error in each
 * case, so standard output holds nothing but data.
 */
#include "cli/MeasureCommand.h"

#include <string>
#include <vector>

#include "calc/NumberText.h"
#include "cli/CommandTable.h"
#include "cli/OutputFiles.h"
#include "cli/ReportText.h"
#include "cli/TaperCommands.h"
#include "cli/ToolMessages.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"
#include "files/LevelTableFiles.h"
#include "measure/Measurement.h"
#include "sound/KeyNames.h"

namespace zr7 {

namespace {

const OptionInfo kReferenceOption{"--reference", "", "TG=MV",
                                  "measure: calibrate the taper levels by the level of\n"
                                  "one TG in mV, such as 46=12 (default: by the set's\n"
                                  "taper levels)",
                                  [](const std::string& value, TaperRequest& request) {
                                      // Only a valid reference gets into the request, since
                                      // ReferenceOf raises UsageError for any other; "46=12"
                                      // becomes TG 46 at 12 mV.
                                      request.Measure.Reference = ReferenceOf(value);
                                  }};

const OptionInfo kMeasureFormatOption{"--format", "", "csv|json",
                                      "measure: CSV (default), one line per key or wire, or a\n"
                                      "JSON object that also holds the warnings",
                                      [](const std::string& value, TaperRequest& request) {
                                          // Even "csv", the default, leaves the optional filled.
                                          // CheckMeasureOptions can thus tell a format that was
                                          // asked for from none given.
                                          request.Measure.Json =
                                              ChoiceOf<bool>("--format", value, {{"csv", false}, {"json", true}});
                                      }};

const OptionInfo kWiresOption{"--wires", "", "",
                              "measure: print each wire of the measured keys instead\n"
                              "of each key",
                              [](const std::string&, TaperRequest& request) { request.Measure.Wires = true; }};

const OptionInfo kIntoSetOption{"--into-set", "", "S",
                                "measure: write the generator table with the set's\n"
                                "column replaced by the measured levels to -o FILE,\n"
                                "as \"Save Custom\" writes it; the set is also the\n"
                                "one measured against unless --set",
                                [](const std::string& value, TaperRequest& request) {
                                    request.Measure.IntoSet = SetIndexOf(value);
                                    // A negative set means that none has been chosen so far. A set
                                    // that --set has already put there is kept, so one set can be
                                    // measured against while another one's column is replaced.
                                    if (request.Set < 0)
                                        request.Set = *request.Measure.IntoSet;
                                }};

// FixedText without the sign of a value that rounds to zero: "0.00", not
// "-0.00", for a difference or a speed that is none.
std::string Number(double value, int decimals)
{
    std::string text = FixedText(value, decimals);
    // The sign goes only when no digit other than 0 is left after rounding. With 2 decimals,
    // -0.004 gives "-0.00" and becomes "0.00", while -0.05 keeps its sign because of the 5.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// --into-set and -o are accepted only together, so RunMeasure can use the output name without
// testing it whenever a set is to be written.
void CheckMeasureOptions(TaperRequest& request)
{
    const MeasureOptions& measure = request.Measure;
    if (measure.IntoSet && !request.Output)
        throw UsageError("measure --into-set needs -o FILE");
    if (request.Output && !measure.IntoSet)
        throw UsageError("measure -o FILE needs --into-set S");
    // Json is tested for being given at all, not for its value, so --format csv is refused here
    // just as --format json is.
    if (measure.IntoSet && (measure.Wires || measure.Json))
        throw UsageError("measure --into-set writes a generator file and prints nothing: --wires and --format "
                         "do not go with it");
}

std::string KeysCsv(const Measurement& measurement)
{
    // The speed is found once for the whole recording, so its two columns are made once and
    // repeated at the end of every row.
    const std::string speed = "," + Number(measurement.SpeedRatio, 6) + "," + Number(measurement.SpeedCents, 2);
    std::string csv = "key,name,level_db,designed_db,difference_db,speed_ratio,speed_cents\n";
    // The difference is taken before rounding and can therefore differ in the last digit from that
    // of the two printed levels: -10.004 and -12.006 print as -10.00 and -12.01, but their
    // difference prints as 2.00.
    for (const MeasuredKey& key : measurement.Keys)
        csv += std::to_string(key.Key) + "," + KeyName(key.Key) + "," + Number(key.LevelDb, 2) + "," +
               Number(key.DesignedDb, 2) + "," + Number(key.LevelDb - key.DesignedDb, 2) + speed + "\n";
    return csv;
}

// The wires of a group on one TG, "0+128"; empty for a wire of its own.
std::string SharedText(const MeasuredWire& wire, const char* separator)
{
    std::string text;
    // The separator comes before each wire but the first. Wires 0 and 128 give "0+128" for the CSV
    // and "0, 128" for the JSON, where the caller adds the brackets, so that a wire of its own
    // gives an empty array.
    for (size_t i = 0; i < wire.SharedWith.size(); ++i)
        text += (i > 0 ? separator : "") + std::to_string(wire.SharedWith[i]);
    return text;
}

// The shared wires are joined by a plus sign, which keeps them in one CSV field. For a wire of its
// own that last field is empty and the row ends in a comma.
std::string WiresCsv(const Measurement& measurement)
{
    std::string csv = "wire,drawbar,key,tg,frequency_hz,measured_taper,designed_taper,shared\n";
    for (const MeasuredWire& wire : measurement.Wires)
        csv += std::to_string(wire.Wire) + "," + std::to_string(wire.Drawbar) + "," + std::to_string(wire.Key) + "," +
               std::to_string(wire.Tg) + "," + Number(wire.Frequency, 3) + "," + Number(wire.Taper, 1) + "," +
               Number(wire.DesignedTaper, 1) + "," + SharedText(wire, "+") + "\n";
    return csv;
}

// The items as the elements of a JSON array, one a line.
std::string JsonArray(const std::vector<std::string>& items)
{
    std::string json = "[";
    // The line break belongs to the separator before each item, so the last item has no comma
    // after it and an empty list stays "[]" on one line.
    for (size_t i = 0; i < items.size(); ++i)
        json += (i == 0 ? "\n  " : ",\n  ") + items[i];
    return json + (items.empty() ? "]" : "\n]");
}

// Builds either the wires or the keys as items, never both, and names the array after the choice.
// The speed stands once in the head of the object instead of in each item as in the CSV of the
// keys.
std::string MeasurementJson(const Measurement& measurement, const std::string& recording, bool wires)
{
    std::vector<std::string> items;
    if (wires) {
        for (const MeasuredWire& wire : measurement.Wires)
            items.push_back("{\"wire\": " + std::to_string(wire.Wire) + ", \"drawbar\": " + std::to_string(wire.Drawbar) +
                            ", \"key\": " + std::to_string(wire.Key) + ", \"tg\": " + std::to_string(wire.Tg) +
                            ", \"frequency_hz\": " + Number(wire.Frequency, 3) +
                            ", \"measured_taper\": " + Number(wire.Taper, 1) +
                            ", \"designed_taper\": " + Number(wire.DesignedTaper, 1) + ", \"shared_with\": [" +
                            SharedText(wire, ", ") + "]}");
    } else {
        for (const MeasuredKey& key : measurement.Keys)
            items.push_back("{\"key\": " + std::to_string(key.Key) + ", \"name\": " + JsonString(KeyName(key.Key)) +
                            ", \"level_db\": " + Number(key.LevelDb, 2) +
                            ", \"designed_db\": " + Number(key.DesignedDb, 2) +
                            ", \"difference_db\": " + Number(key.LevelDb - key.DesignedDb, 2) + "}");
    }
    std::vector<std::string> warnings;
    // These are the same findings that RunMeasure reports on standard error; here they are quoted
    // as JSON strings.
    for (const std::string& finding : measurement.Findings)
        warnings.push_back(JsonString(finding));
    return "{\"recording\": " + JsonString(recording) + ", \"sample_rate\": " + std::to_string(measurement.SampleRate) +
           ", \"seconds\": " + Number(measurement.Seconds, 3) +
           ", \"speed_ratio\": " + Number(measurement.SpeedRatio, 6) +
           ", \"speed_cents\": " + Number(measurement.SpeedCents, 2) + ",\n\"" + (wires ? "wires" : "keys") +
           "\": " + JsonArray(items) + ",\n\"warnings\": " + JsonArray(warnings) + "}\n";
}

}  // namespace

// The order matters: the tables must be loaded before the recording can be compared with them, and
// the generator table may be changed only after the measurement has read it.
void RunMeasure(const TaperRun& run)
{
    const TaperRequest& request = run.Request;
    DesignerState state;
    LoadDesigner(state, run);
    const std::string& recording = request.Input;
    const DecodedSound sound = DecodeSoundFile(recording, RecordingLimits());
    MeasureSetup setup;
    setup.Drawbars = request.Sound.Drawbars;
    setup.Law = request.Sound.Law;
    setup.Set = request.Set;
    setup.LevelWeighting = request.Sound.LevelWeighting;
    setup.Reference = request.Measure.Reference;
    // The state of the filter correction box goes along with both tables, so the measurement knows
    // whether the taper levels were designed with the correction.
    const Measurement measurement = ForFile(recording, [&] {
        return MeasureRecording(sound, state.GeneratorTable, state.TaperTable, state.CheckBoxFilterCorr.Checked(),
                                setup);
    });
    // Reported before either kind of output, so the warnings also appear with --into-set, which
    // prints nothing to standard output.
    for (const std::string& finding : measurement.Findings)
        ReportWarning(run.Err, run.Names, recording, finding);

    if (const auto set = request.Measure.IntoSet) {
        // Changes the generator table in memory only; the loaded file stays as it is unless -o
        // names it. The measured levels replace those in the column of the set given by
        // --into-set, which need not be the set measured against.
        TakeIntoSet(state.GeneratorTable, MeasuredGeneratorLevels(measurement, *set), *set);
        // The output name is certain to be there, because CheckMeasureOptions refuses --into-set
        // without -o.
        OutputFile file(*request.Output, WriteErrors::Create);
        file.Commit(GeneratorLevelsFileBytes(state.GeneratorTable));
        return;
    }
    const bool wires = request.Measure.Wires;
    // No --format counts as CSV. The JSON carries the recording's name as run.Names gives it,
    // while the CSV forms do not name the recording at all.
    if (request.Measure.Json.value_or(false))
        run.Out << MeasurementJson(measurement, run.Names.Of(recording), wires);
    else
        run.Out << (wires ? WiresCsv(measurement) : KeysCsv(measurement));
}

const CommandInfo& MeasureCommand()
{
    // Built on the first call and kept for the rest of the run, since the command table stores its
    // address rather than a copy.
    static const CommandInfo command{
        .Name = "measure",
        .Synopsis = "measure RECORDING",
        .Summary = "measure a recording of keys played one after another\n"
                   "against a set's taper: each key's level beside the\n"
                   "designed one, each wire's taper level (--wires), or the\n"
                   "generator levels for a set (--into-set S -o FILE)",
        .Description =
            "Measures a recording of keys played one after another, such as a run\n"
            "C2 to C7 of an organ, of the module or of render, against the taper of a\n"
            "set for the registration it was played with. RECORDING is any sound file\n"
            "that libsndfile reads (WAV, FLAC, AIFF, Ogg), mono or with its channels\n"
            "averaged, 16 to 192 kHz, at most 20 minutes.\n"
            "\n"
            "The notes are found from the sound's envelope and, where keys follow one\n"
            "another without a gap, where the pitch changes; each note is told by its\n"
            "partials at the TG frequencies of each key's wires, so that a key left\n"
            "out or played twice does not shift the others, and at least 0.1 s is\n"
            "needed. The generator's speed is found once, from the strongest partials,\n"
            "within 4 semitones of the gears' own; every partial is fitted at its TG's\n"
            "frequency times that speed by least squares over the note's steady\n"
            "middle. A wire's level is its TG's amplitude over its drawbar's gain, on\n"
            "the 0 to 255 scale of the taper through one factor: the one that best\n"
            "matches the set's taper levels (their mean in dB), or the one that\n"
            "--reference gives. Wires of a key that reach the same TG cannot be told\n"
            "apart and are given as their sum.\n"
            "\n"
            "Prints per key as CSV: key,name,level_db,designed_db,difference_db,\n"
            "speed_ratio,speed_cents, the level as loudness gives it for the same\n"
            "registration and weighting. With --wires: wire,drawbar,key,tg,\n"
            "frequency_hz,measured_taper,designed_taper,shared, drawbar 0 being 16' and\n"
            "shared naming the wires of a sum (0+128). The numbers always have a full\n"
            "stop. A note that matches no key, a key missing or played twice, a\n"
            "partial more than 20 cents off, wires that share a TG and clipping are\n"
            "warned about on standard error.\n"
            "\n"
            "With --into-set S -o FILE, writes the generator table as \"Save Custom\"\n"
            "writes it, with set S's column holding for each measured TG the level that\n"
            "gives its measured taper levels through the wiring's divisors (the mean\n"
            "over its wires in dB); TGs the recording does not sound keep theirs.",
        .Options = TableOptions({&kSetOption, &kDrawbarsOption, &kDrawbarLawOption, &kWeightingOption,
                                 &kReferenceOption, &kMeasureFormatOption, &kWiresOption, &kIntoSetOption,
                                 &kOutputOption}),
        .Operand = OperandInfo{"needs a RECORDING",
                               [](const std::string& operand, TaperRequest& request) { request.Input = operand; }},
        .Check = CheckMeasureOptions,
        .Lock =
            [](const TaperRequest& request, const std::string& here, FolderLocks& locks) {
                // An output is given only with --into-set, so a run that just prints takes no more
                // than the shared lock on the working folder and does not hold up others that only
                // read it.
                if (request.Output)
                    LockWorkingFolderAndOutput(here, *request.Output, locks);
                else
                    LockWorkingFolder(request, here, locks);
            },
        .Run = Succeeds<RunMeasure>,
    };
    return command;
}

}  // namespace zr7
