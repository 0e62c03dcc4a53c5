/*
 * Defines the options that several commands share, each as one constant with its names, the word
 * for its value, its help text and a function that puts the value into the TaperRequest. The
 * functions are only stored here and run when a command line is read. File and folder names are
 * stored as typed; cli/TaperTool.cpp later makes them absolute and enters the working folder. The
 * header has to be included, because its extern declarations give these constants external
 * linkage, which a const at namespace scope lacks by default.
 */
#include "cli/TaperOptions.h"

namespace zr7 {

// Reading the option does not change the directory yet. PrepareRequest does that last, so the
// place of --dir among the arguments has no effect on how other paths are resolved.
const OptionInfo kDirOption{"--dir", "", "DIR",
                            "work in the folder DIR instead of the current one: the\n"
                            "tables are read there, the taper files written there",
                            [](const std::string& value, TaperRequest& request) { request.Dir = value; }};

const OptionInfo kGeneratorOption{"--generator", "", "FILE",
                                  "read the generator levels from FILE instead of\n"
                                  "GeneratorLevels.csv, as \"Load Custom\" does",
                                  [](const std::string& value, TaperRequest& request) { request.Generator = value; }};

const OptionInfo kFilterOption{"--filter", "", "on|off", "override the filter switch of ZR75_tapering.ini",
                               [](const std::string& value, TaperRequest& request) {
                                   request.Filter = FilterOf(value);
                               }};

const OptionInfo kDecimalPointOption{"--decimal-point", "", ".|,",
                                     "read and write numbers with this decimal separator\n"
                                     "instead of the locale's (LC_NUMERIC): the same bytes\n"
                                     "on every machine",
                                     [](const std::string& value, TaperRequest& request) {
                                         // Only records the choice. RunTaperTool has already put
                                         // the separator in force by looking the option up
                                         // beforehand, so numbers that stand before
                                         // --decimal-point on the command line are read with it
                                         // too.
                                         request.DecimalPoint = DecimalPointOf(value);
                                     }};

// The empty value word makes this a flag: TakesValue() is false, the help shows the bare name, and
// the function ignores the empty text it is given.
const OptionInfo kStrictOption{"--strict", "", "",
                               "refuse what the tables' lenient rules would silently\n"
                               "read as a default: a number that does not read, a\n"
                               "missing field, a blank line, a NUL character, a\n"
                               "doubled CR, more than 1024 wires",
                               [](const std::string&, TaperRequest& request) { request.Strict = true; }};

const OptionInfo kOutputOption{"--output", "-o", "FILE",
                               "the file to write; - is standard output. A pipe, a\n"
                               "terminal or another character device is written as a\n"
                               "stream, never replaced",
                               [](const std::string& value, TaperRequest& request) {
                                   // Refused here because MakeAbsolute passes an empty name
                                   // through unchanged, and it would reach the command as an
                                   // output without a name.
                                   if (value.empty())
                                       throw UsageError("--output needs a file name");
                                   request.Output = value;
                               }};

const OptionInfo kSetOption{"--set", "", "S",
                            "render, loudness, measure, export-setbfree: the set,\n"
                            "1955 (default), 1961, 1972, recap or test",
                            [](const std::string& value, TaperRequest& request) { request.Set = SetIndexOf(value); }};

// The steps of 3 dB in the help are those of the default organ law; --drawbar-law changes what the
// same digits mean. The default 888000000 sounds the first three drawbars at full level and leaves
// the other six off.
const OptionInfo kDrawbarsOption{"--drawbars", "", "DIGITS",
                                 "render, loudness, measure: the registration of the\n"
                                 "manual, nine drawbar positions 0 to 8, 16' first\n"
                                 "(default 888000000); 8 is 0 dB, each step down 3 dB\n"
                                 "less, 0 off",
                                 [](const std::string& value, TaperRequest& request) {
                                     request.Sound.Drawbars = DrawbarsOf(value);
                                 }};

const OptionInfo kWeightingOption{"--weighting", "", "a|none",
                                  "loudness, measure: A-weighting of IEC 61672 (default)\n"
                                  "or none",
                                  [](const std::string& value, TaperRequest& request) {
                                      request.Sound.LevelWeighting = WeightingOf(value);
                                  }};

// The laws agree at position 8 and part below it. Position 4 is four steps down, so organ gives
// -12 dB, while linear gives 4 / 8 = 0.5, about -6 dB.
const OptionInfo kDrawbarLawOption{"--drawbar-law", "", "organ|linear",
                                   "render, loudness, measure: how a drawbar's position\n"
                                   "sets its gain: organ, 3 dB less a step (default), or\n"
                                   "linear, position / 8, as setBfree plays its drawbars",
                                   [](const std::string& value, TaperRequest& request) {
                                       request.Sound.Law = DrawbarLawOf(value);
                                   }};

}  // namespace zr7
