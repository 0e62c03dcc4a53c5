#pragma once

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "application/ExportFormat.h"
#include "cli/MeasureArguments.h"
#include "cli/SoundArguments.h"

namespace zr7 {

struct CommandInfo;

// How "check" prints what it finds.
enum class CheckFormat { Text, Json };

// What one command line of zr7-taper asks for. Paths are as typed until the
// tool makes them absolute before it enters --dir.
struct TaperRequest {
    // The command's entry; none when no command is given.
    const CommandInfo* Command = nullptr;
    // --help, -h or "help": the help of Command, or the whole help without one.
    bool Help = false;
    bool Version = false;

    std::optional<std::string> Dir;           // --dir
    std::optional<std::string> Generator;     // --generator
    std::optional<bool> Filter;               // --filter on|off
    std::optional<std::string> Scale;         // --scale, as typed
    std::optional<std::string> Output;        // -o, --output; "-" is standard output
    std::optional<std::string> OutputDir;     // --output-dir
    std::optional<std::string> DecimalPoint;  // --decimal-point . or ,
    bool Strict = false;                      // --strict
    CheckFormat Format = CheckFormat::Text;   // check --format
    std::optional<SoundFileFormat> SoundFormat;  // render --format
    // save's SET, or --set of render, loudness and the exports (default
    // 0): 0 "1955" to 4 "test".
    int Set = -1;
    ExportSettings Export;                    // an export's own options
    std::string Input;                        // fir's INPUT, measure's RECORDING
    SoundOptions Sound;                       // render, loudness, measure
    MeasureOptions Measure;                   // measure
};

// A command line that cannot be run as it stands; exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error of an option that takes one of a few words given another text:
// it names them all ("--manuals takes upper, lower or both, not x").
UsageError NotOneOf(const std::string& option, const std::string& text, const std::vector<std::string>& names);

// The value of an option that takes one of a few words, or the UsageError
// that names them all.
template <class Value>
Value ChoiceOf(const char* option, const std::string& text,
               std::initializer_list<std::pair<const char*, Value>> choices)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : choices) {
        if (text == name)
            return value;
        names.emplace_back(name);
    }
    throw NotOneOf(option, text, names);
}

// A command line split into its parts, before any value is taken as a
// number: --decimal-point has to be in force first.
struct CommandLine {
    bool Help = false;
    bool Version = false;
    // The first operand, the command, and the operands after it.
    std::optional<std::string> CommandName;
    std::vector<std::string> Operands;
    // Each option by its long name, with its value ("" for a flag), in order.
    std::vector<std::pair<std::string, std::string>> Options;

    // The value of an option, if it was given.
    std::optional<std::string> Value(const std::string& option) const;
};

// Splits the arguments after the program name. Options may come before or
// after the command, as "--option VALUE" or "--option=VALUE" ("-o FILE" for
// the output), each at most once; "--" ends the options, so that every
// argument after it is an operand. --help (-h) and --version win over
// everything else, also over a command line that is wrong otherwise.
// Raises UsageError for an unknown option, a value missing or given to a
// flag, and an option given twice.
CommandLine SplitCommandLine(const std::vector<std::string>& arguments);

// The command line as a request. Raises UsageError for an unknown command,
// an option the command does not take, a missing or unexpected operand and a
// value that is not one of the option's, naming it. Numbers are read with the
// decimal separator in force.
TaperRequest ReadTaperRequest(const CommandLine& commandLine);

// The value of --decimal-point as the separator it names; UsageError for
// any other than "." and ",".
std::string DecimalPointOf(const std::string& value);

// A set's index from its name (1955, 1961, 1972, recap or test, in any case),
// and the value of --filter; UsageError for any other text.
int SetIndexOf(std::string name);
bool FilterOf(const std::string& value);

}  // namespace zr7
