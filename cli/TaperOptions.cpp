/*
 * Holds the vocabulary of the command line as constant tables and answers lookups in it. Each
 * option is one constant, and a command's entry points at the constants it takes, so an option
 * shared by several commands is described once. AllOptions gathers its list from the commands, and
 * FindOption searches that list, so an option that no command lists is neither shown nor found.
 * The tables do not change after start-up, which lets the functions hand out pointers and
 * references into them.
 */
#include "cli/TaperOptions.h"

#include <algorithm>

namespace zr7 {

namespace {

// ---- Options ---------------------------------------------------------------

constexpr OptionInfo kDir{"--dir", nullptr, "DIR",
                          "work in the folder DIR instead of the current one: the\n"
                          "tables are read there, the taper files written there"};
constexpr OptionInfo kGenerator{"--generator", nullptr, "FILE",
                                "read the generator levels from FILE instead of\n"
                                "GeneratorLevels.csv, as \"Load Custom\" does"};
constexpr OptionInfo kFilter{"--filter", nullptr, "on|off", "override the filter switch of ZR75_tapering.ini"};
// The one option that every command lists, fir included. RunTaperTool puts it in force before the
// request is read, so its place on the command line does not matter: with "," a --scale 1,5 before
// or after it reads the same.
constexpr OptionInfo kDecimalPoint{"--decimal-point", nullptr, ".|,",
                                   "read and write numbers with this decimal separator\n"
                                   "instead of the locale's (LC_NUMERIC): the same bytes\n"
                                   "on every machine"};
// A flag: without a value name the help shows just "--strict". Findings end the run as a
// StrictTableError, reported with a line for each problem that was kept.
constexpr OptionInfo kStrict{"--strict", nullptr, nullptr,
                             "refuse what the tables' lenient rules would silently\n"
                             "read as a default: a number that does not read, a\n"
                             "missing field, a blank line, a NUL character, a\n"
                             "doubled CR, more than 1024 wires"};
// The text is tried out in PrepareRequest, so a scale that does not read is a usage error (2) and
// not a data error (1).
constexpr OptionInfo kScale{"--scale", nullptr, "S",
                            "save: the scale to write with (default: the set's\n"
                            "scale field in ZR75_tapering.ini; 1.0 for test)"};
// The only option with a short name; FindOption returns this same entry for "-o" and "--output".
constexpr OptionInfo kOutput{"--output", "-o", "FILE",
                             "the file to write; - is standard output. A pipe, a\n"
                             "terminal or another character device is written as a\n"
                             "stream, never replaced"};
// The folder must exist beforehand, or PrepareRequest raises a usage error. It is locked for
// writing, while the working folder then needs only a lock for reading.
constexpr OptionInfo kOutputDir{"--output-dir", nullptr, "DIR",
                                "save-all: write the four files into the folder DIR\n"
                                "instead of the working folder; the tables are still\n"
                                "read there"};
// Two options share the name --format, this one for check and the next for render, each with its
// own values and help. They are separate constants, so the whole help lists both.
constexpr OptionInfo kCheckFormat{"--format", nullptr, "text|json",
                                  "check: text (default), one line per stale file with\n"
                                  "its first differing record; json, every stale file\n"
                                  "with its size and all differing records"};
constexpr OptionInfo kSoundFormat{"--format", nullptr, "wav|flac",
                                  "render: the sound format (default: by FILE's\n"
                                  "extension, .wav or .flac); needed for -o -"};
constexpr OptionInfo kSet{"--set", nullptr, "S",
                          "render, loudness, export-setbfree: the set, 1955\n"
                          "(default), 1961, 1972, recap or test"};
constexpr OptionInfo kManuals{"--manuals", nullptr, "M",
                              "export-setbfree: upper, lower or both (default); the\n"
                              "pedal is always written"};
// By the 3 dB steps position 7 is -3 dB, 5 is -9 dB and 1 is -21 dB; 0 is silence and not a
// further step.
constexpr OptionInfo kDrawbars{"--drawbars", nullptr, "DIGITS",
                               "render, loudness: the registration of the manual,\n"
                               "nine drawbar positions 0 to 8, 16' first (default\n"
                               "888000000); 8 is 0 dB, each step down 3 dB less, 0 off"};
// The names run over five octaves of twelve keys: C2 is key 0, C4 is 24 and C7 is 60, so C4-C5
// plays the 13 keys 24 to 36.
constexpr OptionInfo kKeys{"--keys", nullptr, "KEYS",
                           "render: all (default), FROM-TO (downwards when FROM\n"
                           "is the higher key) or a list N[,N...] of at most 61;\n"
                           "a key is a number 0 to 60 or a name C2 to C7, sharps\n"
                           "as C#2 and flats as Db2"};
// With the default a key takes 0.4 + 0.1 = 0.5 s, so all 61 keys make about 30.5 s of sound.
constexpr OptionInfo kNote{"--note", nullptr, "SECONDS",
                           "render: how long each key is held, 0.01 to 10\n"
                           "(default 0.4); 0.1 s of silence follows each key"};
constexpr OptionInfo kTuning{"--tuning", nullptr, "gear|equal",
                             "render, loudness: TG frequencies from the tone\n"
                             "wheels' gears (default) or equal temperament with\n"
                             "A = 440 Hz at TG 46"};
// The choice makes no difference at 1 kHz, where A-weighting is 0 dB: a sine of amplitude 1 gives
// 10*log10(1/2) = -3.01 dB either way.
constexpr OptionInfo kWeighting{"--weighting", nullptr, "a|none",
                                "loudness: A-weighting of IEC 61672 (default) or none"};

// ---- Commands --------------------------------------------------------------

const std::vector<CommandInfo> kCommands = {
    {"save-all", TaperCommand::SaveAll, "", "save-all", "write taper1.dat to taper4.dat as \"Save All\" does",
     "Writes taper1.dat to taper4.dat, the sets 1955, 1961, 1972 and Recap, as\n"
     "\"Save All\" does, with the scales and the filter switch of\n"
     "ZR75_tapering.ini. All four scales are read before any file is written,\n"
     "and each file is replaced as a whole.",
     {&kDir, &kGenerator, &kFilter, &kDecimalPoint, &kStrict, &kOutputDir}},
    {"save", TaperCommand::Save, "SET", "save SET",
     "write one set: 1955, 1961, 1972, recap or test\n(to taper1.dat to taper4.dat or taperX.dat unless -o)",
     "Writes one set, 1955, 1961, 1972, recap or test, to the name the designer\n"
     "proposes (taper1.dat to taper4.dat, taperX.dat) or to FILE.",
     {&kDir, &kGenerator, &kFilter, &kDecimalPoint, &kStrict, &kScale, &kOutput}},
    {"check", TaperCommand::Check, "", "check",
     "compare taper1.dat to taper4.dat with the tables;\nprints each stale file and its first differing record",
     "Recalculates taper1.dat to taper4.dat and compares them with the files in\n"
     "the folder. Prints each stale or missing file with its first differing\n"
     "record, such as \"taper2.dat: wire 130: expected 255, found 87\". Exit\n"
     "status 1 when a file is stale or missing, 3 for a data or file error.",
     {&kDir, &kGenerator, &kFilter, &kDecimalPoint, &kStrict, &kCheckFormat}},
    {"show", TaperCommand::Show, "", "show",
     "print the taper table as CSV: wire, TG, divisor and\nthe levels of the five sets, one line per wire",
     "Prints the taper table as CSV: wire, TG, divisor and the levels of the\n"
     "five sets, one line per wire, the header first.",
     {&kDir, &kGenerator, &kFilter, &kDecimalPoint, &kStrict}},
    {"fir", TaperCommand::Fir, "INPUT", "fir INPUT",
     "convert FIR coefficients, a COE file or a text of\none integer per line, to fir_coeff.dat (or -o FILE)",
     "Converts FIR coefficients, a COE file or a text of one integer per line,\n"
     "to fir_coeff.dat (or FILE) as \"FIR to DAT\" on the Tools page does: one\n"
     "4-byte record per coefficient holding its low 16 bits.",
     {&kDecimalPoint, &kOutput}},
    {"render", TaperCommand::Render, "", "render -o FILE",
     "play keys of a set one after another into a sound\nfile, WAV or FLAC (-o FILE)",
     "Plays keys of a set one after another into a sound file: 48 kHz mono\n"
     "24-bit, each key with a raised-cosine attack and release of 4 ms. Every\n"
     "file is written at the same gain, at which nine drawbars at level 255 just\n"
     "reach full scale, so that files can be compared; only where levels above\n"
     "255 would clip is a file written softer.\n"
     "\n"
     "A key sounds the wires of its drawbars: drawbar d (0 is 16') at key k is\n"
     "wire 64*d + k of the taper table, a sine at the frequency of the wire's TG\n"
     "with the amplitude gain * level / 255, level being the wire's taper level\n"
     "in the set. Wires of a key that reach the same TG add in phase; a wire\n"
     "without a TG is silent. The pedal drawbar is not played.",
     {&kDir, &kGenerator, &kFilter, &kDecimalPoint, &kStrict, &kOutput, &kSoundFormat, &kSet, &kDrawbars, &kKeys,
      &kNote, &kTuning}},
    {"loudness", TaperCommand::Loudness, "", "loudness", "print the level of every key as CSV: key,name,level_db",
     "Prints the level of every key as CSV, key,name,level_db: per key\n"
     "10*log10(sum over its TGs of (amplitude * W)^2 / 2), W being the weighting\n"
     "at the TG's frequency. A sine of amplitude 1 at 1 kHz is -3.01 dB, a\n"
     "silent key -inf. The levels always have a full stop, which keeps the CSV\n"
     "fields whole.",
     {&kDir, &kGenerator, &kFilter, &kDecimalPoint, &kStrict, &kSet, &kDrawbars, &kTuning, &kWeighting}},
    {"export-setbfree", TaperCommand::ExportSetBfree, "", "export-setbfree",
     "write a set's taper as a configuration file of\nsetBfree, the tonewheel organ (setBfree-SET.cfg\nunless -o)",
     "Writes a set's taper as osc.taper.k<key>.b<bus>.t<wheel>=<gain> lines for\n"
     "setBfree, the free tonewheel organ: drawbar d (0 is 16') at key k is\n"
     "setBfree's key k on bus d on the upper manual and key 64 + k on bus 9 + d\n"
     "on the lower manual; the pedal drawbar at key k (0 to 31) is key 128 + k on\n"
     "bus 18. The wheel is the wire's TG, the gain its taper level / 255 with six\n"
     "decimals and a full stop. A wire without a TG has no line. setBfree plays a\n"
     "key of the file only through its lines. setBfree 0.8.11 refuses key 0 and\n"
     "bus 0: those entries become comments, so key 0 keeps setBfree's own taper\n"
     "and the upper 16' is silent on keys 1 to 60 (use --manuals lower to keep\n"
     "setBfree's upper manual as it is). Use the file with setBfree -c FILE, or\n"
     "config.read=FILE in another .cfg file.",
     {&kDir, &kGenerator, &kFilter, &kDecimalPoint, &kStrict, &kSet, &kManuals, &kOutput}},
};

}  // namespace

// The order is that of the command list in the help, and it also fixes the order of AllOptions.
const std::vector<CommandInfo>& TaperCommands()
{
    return kCommands;
}

// Compares the whole name, with case, so an abbreviation gives nullptr. So does "help", which has
// no entry in the table.
const CommandInfo* FindCommand(const std::string& name)
{
    for (const CommandInfo& info : kCommands)
        if (name == info.Name)
            return &info;
    return nullptr;
}

const CommandInfo& InfoOf(TaperCommand command)
{
    for (const CommandInfo& info : kCommands)
        if (info.Command == command)
            return info;
    // A reference has to refer to something, so a command without an entry, TaperCommand::None,
    // gets the first one, save-all. Callers have to deal with None before they ask.
    return kCommands.front();
}

// Walks the commands in table order and keeps the first sight of each option. Options are told
// apart by address and not by name, so the two --format entries both stay, while --dir, shared by
// seven commands, appears once.
std::vector<const OptionInfo*> AllOptions()
{
    std::vector<const OptionInfo*> options;
    for (const CommandInfo& command : kCommands)
        for (const OptionInfo* option : command.Options)
            if (std::find(options.begin(), options.end(), option) == options.end())
                options.push_back(option);
    return options;
}

const OptionInfo* FindOption(const std::string& name)
{
    // The list is a temporary, but the pointers in it lead to the constants above, so the one
    // returned stays valid. For "--format" the entry of check comes first and is the one found;
    // both entries take a value, so either tells that one must follow.
    for (const OptionInfo* option : AllOptions())
        if (name == option->Name || (option->Short != nullptr && name == option->Short))
            return option;
    return nullptr;
}

// Asks by long name and not by address, so it does not matter which --format entry FindOption
// returned: render is seen to take "--format" although the entry found is that of check. A short
// name such as "-o" matches nothing here.
bool Takes(const CommandInfo& command, const std::string& longName)
{
    return std::any_of(command.Options.begin(), command.Options.end(),
                       [&](const OptionInfo* option) { return longName == option->Name; });
}

}  // namespace zr7
