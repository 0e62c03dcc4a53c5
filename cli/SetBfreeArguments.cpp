/*
 * Reads the command line of one command and returns nothing for the others. A first pass looks for
 * help or version options and finds the command name without judging the rest; only when the name
 * matches does a second pass check each option and store its value. Usage errors are thus raised
 * only for lines that belong to this command.
 */
#include "cli/SetBfreeArguments.h"

#include <string_view>

namespace zr7 {

namespace {

constexpr const char* kCommandName = "export-setbfree";

// The options the command takes, each enclosed in blanks.
constexpr std::string_view kOptions = " --dir --generator --filter --set --manuals --output ";

bool IsOption(const std::string& argument)
{
    return argument == "-o" || argument.rfind("--", 0) == 0;
}

// The long name of an option, "-o" as "--output".
std::string OptionName(const std::string& argument)
{
    return argument == "-o" ? "--output" : argument.substr(0, argument.find('='));
}

// "-o" takes its value from the next word only: "-o=x" does not count as an option in IsOption and
// is refused as unknown.
bool TakesValueInline(const std::string& argument)
{
    return argument != "-o" && argument.find('=') != std::string::npos;
}

// The first argument that is no option or an option's value.
std::optional<std::string> CommandName(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The word after an option without "=" is skipped as its value, so "--dir export-setbfree
        // check" names the command check. Options are not checked against kOptions here, as the
        // line may belong to another command.
        if (IsOption(arguments[i])) {
            if (!TakesValueInline(arguments[i]))
                ++i;
        } else if (arguments[i].size() <= 1 || arguments[i][0] != '-') {
            return arguments[i];
        }
    }
    return std::nullopt;
}

SetBfreeManuals ManualsOf(const std::string& text)
{
    if (text == "upper")
        return SetBfreeManuals::Upper;
    if (text == "lower")
        return SetBfreeManuals::Lower;
    if (text == "both")
        return SetBfreeManuals::Both;
    throw UsageError("--manuals takes upper, lower or both, not " + text);
}

// Gets only names that are in kOptions. A name added there but not here would be accepted and its
// value dropped without an error.
void Store(SetBfreeRequest& request, const std::string& option, const std::string& value)
{
    if (option == "--dir")
        request.Folder.Dir = value;
    else if (option == "--generator")
        request.Folder.Generator = value;
    else if (option == "--filter")
        request.Folder.Filter = FilterOf(value);
    else if (option == "--output")
        request.Folder.Output = value;
    else if (option == "--set")
        request.Set = SetIndexOf(value);
    else if (option == "--manuals")
        request.Manuals = ManualsOf(value);
}

}  // namespace

std::optional<SetBfreeRequest> ReadSetBfreeArguments(const std::vector<std::string>& arguments)
{
    // Found anywhere in the line, even in the place of an option's value, as in "--dir --help".
    for (const std::string& argument : arguments)
        if (argument == "-h" || argument == "--help" || argument == "--version")
            return std::nullopt;
    if (CommandName(arguments) != kCommandName)
        return std::nullopt;

    SetBfreeRequest request;
    // Blanks stand around each name, so the search below matches whole names only. OptionName has
    // already turned "-o" into "--output", so giving both counts as twice.
    std::string given = " ";
    bool commandSeen = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!IsOption(argument)) {
            if (argument.size() > 1 && argument[0] == '-')
                throw UsageError("unknown option " + argument);
            if (commandSeen)
                throw UsageError("unexpected argument " + argument);
            commandSeen = true;
            continue;
        }
        const std::string option = OptionName(argument);
        if (kOptions.find(" " + option + " ") == std::string_view::npos)
            throw UsageError(option + " is not an option of " + kCommandName);
        if (given.find(" " + option + " ") != std::string::npos)
            throw UsageError(option + " is given twice");
        given += option + " ";
        // The next word is taken whatever it looks like: "--dir --set" makes "--set" the folder.
        std::string value;
        if (TakesValueInline(argument))
            value = argument.substr(argument.find('=') + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            throw UsageError(option + " needs a value");
        // An empty value comes from "--output=" or from an empty word after the option.
        if (option == "--output" && value.empty())
            throw UsageError("--output needs a file name");
        Store(request, option, value);
    }
    return request;
}

}  // namespace zr7
