#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zr7 {

enum class TaperCommand { None, SaveAll, Save, Check, Show, Fir };

// What one command line of zr7-taper asks for.
struct TaperRequest {
    TaperCommand Command = TaperCommand::None;
    bool Help = false;
    bool Version = false;

    std::optional<std::string> Dir;        // --dir
    std::optional<std::string> Generator;  // --generator
    std::optional<bool> Filter;            // --filter on|off
    std::optional<std::string> Scale;      // --scale, as typed
    std::optional<std::string> Output;     // -o, --output
    int Set = -1;                     // save: 0 "1955" to 4 "test"
    std::string Input;                     // fir
};

// A command line that cannot be run as it stands; exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. --help and --version win over
// everything else; otherwise a command must be given, with only the options
// it takes, each at most once, as "--option VALUE" or "--option=VALUE".
TaperRequest ReadTaperArguments(const std::vector<std::string>& arguments);

// A set's index from its name (1955, 1961, 1972, recap or test, in any case),
// and the value of --filter; UsageError for any other text.
int SetIndexOf(std::string name);
bool FilterOf(const std::string& value);

}  // namespace zr7
