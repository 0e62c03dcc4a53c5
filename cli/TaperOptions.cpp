#include "cli/TaperOptions.h"

namespace zr7 {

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
                                         request.DecimalPoint = DecimalPointOf(value);
                                     }};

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
                                   if (value.empty())
                                       throw UsageError("--output needs a file name");
                                   request.Output = value;
                               }};

const OptionInfo kSetOption{"--set", "", "S",
                            "render, loudness, export-setbfree: the set, 1955\n"
                            "(default), 1961, 1972, recap or test",
                            [](const std::string& value, TaperRequest& request) { request.Set = SetIndexOf(value); }};

}  // namespace zr7
