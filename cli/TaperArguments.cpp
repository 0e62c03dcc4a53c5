/*
 * Turns the words typed after the program name into a TaperRequest in two stages. SplitCommandLine
 * sorts them into options, command name and operands while each value is still text, so that
 * --decimal-point can take effect before a number is read. ReadTaperRequest then looks up the
 * command, lets its entry read the options and the operand, and runs its final check. Wrong input
 * is raised as UsageError; a request for help or the version ends the reading early.
 */
#include "cli/TaperArguments.h"

#include <array>

#include "calc/NumberText.h"
#include "cli/CommandTable.h"

namespace zr7 {

namespace {

// The set names of "save", in set index order.
constexpr std::array<const char*, 5> kSetNames = {"1955", "1961", "1972", "recap", "test"};

// A lone "-" has size 1 and so counts as an operand, while "-5" is option text and needs "--"
// before it to be one.
bool IsOptionText(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

// The operand a command takes, checked against what was given.
void ReadOperands(const CommandInfo& command, const std::vector<std::string>& operands, TaperRequest& request)
{
    // wanted is 0 or 1 and thus also the index of the first operand too many: "save recap test"
    // leaves two operands, and operands[1], "test", is named.
    const size_t wanted = command.Operand ? 1 : 0;
    if (wanted > 0 && operands.empty())
        throw UsageError(command.Name + " " + command.Operand->Missing);
    if (operands.size() > wanted)
        throw UsageError("unexpected argument " + operands[wanted]);
    if (command.Operand)
        command.Operand->Read(operands[0], request);
}

}  // namespace

std::optional<std::string> CommandLine::Value(const std::string& option) const
{
    for (const auto& [name, value] : Options)
        if (name == option)
            return value;
    return std::nullopt;
}

CommandLine SplitCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    // Help and version are looked for ahead of the main loop because its errors depend on them: in
    // "--bogus --help" the unknown option comes first and must already be forgiven.
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h")
            line.Help = true;
        else if (argument == "--version")
            line.Version = true;
    }

    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !IsOptionText(argument)) {
            operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h" || argument == "--version")
            continue;

        const auto equals = argument.find('=');
        // Only a long option is cut at "=": "--scale=1.5" gives "--scale" and "1.5", while "-o=x"
        // is looked up whole.
        const bool inlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
        const std::string name = inlineValue ? argument.substr(0, equals) : argument;
        const OptionInfo* option = FindOption(name);
        if (option == nullptr) {
            if (line.Help || line.Version)
                continue;
            throw UsageError("unknown option " + name);
        }
        std::string value;
        if (!option->TakesValue()) {
            if (inlineValue && !line.Help && !line.Version)
                throw UsageError(option->Name + " takes no value");
        } else if (inlineValue) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, so "--output -" gets its value;
            // ++i keeps it from being read again as an operand.
            value = arguments[++i];
        } else if (!line.Help && !line.Version) {
            throw UsageError(option->Name + " needs a value");
        }
        // Compared and stored under the entry's name, not the typed one, so that "-o a --output b"
        // counts as given twice.
        if (line.Value(option->Name) && !line.Help && !line.Version)
            throw UsageError(option->Name + " is given twice");
        line.Options.emplace_back(option->Name, value);
    }
    if (!operands.empty()) {
        line.CommandName = operands.front();
        line.Operands.assign(operands.begin() + 1, operands.end());
    }
    return line;
}

TaperRequest ReadTaperRequest(const CommandLine& line)
{
    TaperRequest request;
    // Help and Version are never both set: --help clears Version here, and --version keeps the
    // word "help" from being handled below.
    request.Version = line.Version && !line.Help;
    request.Help = line.Help;
    std::vector<std::string> operands = line.Operands;
    std::optional<std::string> commandName = line.CommandName;
    if (commandName == "help" && !line.Version) {
        // "help COMMAND" is "COMMAND --help".
        if (operands.size() > 1)
            throw UsageError("unexpected argument " + operands[1]);
        request.Help = true;
        commandName = operands.empty() ? std::nullopt : std::optional<std::string>(operands.front());
        if (commandName && FindCommand(*commandName) == nullptr)
            throw UsageError("unknown command " + *commandName);
    }
    if (request.Help || request.Version) {
        request.Command = commandName ? FindCommand(*commandName) : nullptr;
        return request;
    }

    if (!commandName)
        throw UsageError("no command given");
    const CommandInfo* command = FindCommand(*commandName);
    if (command == nullptr)
        throw UsageError("unknown command " + *commandName);
    request.Command = command;
    // Foreign options are refused in a loop of their own, so that no value is read before all
    // options are known to belong and Option cannot return null in the next loop.
    for (const auto& [option, value] : line.Options)
        if (command->Option(option) == nullptr)
            throw UsageError(option + " is not an option of " + command->Name);
    for (const auto& [option, value] : line.Options)
        command->Option(option)->Read(value, request);
    ReadOperands(*command, operands, request);
    // Set is still -1 when neither an operand nor an option filled it in. The default goes in
    // before Check sees the request.
    if (request.Set < 0)
        request.Set = kSet1955;
    if (command->Check)
        command->Check(request);
    return request;
}

UsageError NotOneOf(const std::string& option, const std::string& text, const std::vector<std::string>& names)
{
    std::string listed;
    for (size_t i = 0; i < names.size(); ++i) {
        // Three names get ", " before the second and " or " before the last.
        if (i > 0)
            listed += i + 1 == names.size() ? " or " : ", ";
        listed += names[i];
    }
    return UsageError(option + " takes " + listed + ", not " + text);
}

std::string DecimalPointOf(const std::string& value)
{
    if (value == "." || value == ",")
        return value;
    throw UsageError("--decimal-point takes \".\" or \",\", not \"" + value + "\"");
}

int SetIndexOf(std::string name)
{
    // "Recap" becomes "recap" and gives 3, its place in kSetNames.
    name = Lower(name);
    for (size_t i = 0; i < kSetNames.size(); ++i)
        if (name == kSetNames[i])
            return static_cast<int>(i);
    throw UsageError("unknown set " + name + ": use 1955, 1961, 1972, recap or test");
}

bool FilterOf(const std::string& value)
{
    return ChoiceOf<bool>("--filter", value, {{"on", true}, {"off", false}});
}

}  // namespace zr7
