#include "cli/TaperArguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace zr7 {

namespace {

struct CommandInfo {
    const char* Name;
    TaperCommand Command;
    // The options it takes, each enclosed in blanks.
    const char* Options;
};

constexpr std::array<CommandInfo, 5> kCommands = {{
    {"save-all", TaperCommand::SaveAll, " --dir --generator --filter "},
    {"save", TaperCommand::Save, " --dir --generator --filter --scale --output "},
    {"check", TaperCommand::Check, " --dir --generator --filter "},
    {"show", TaperCommand::Show, " --dir --generator --filter "},
    {"fir", TaperCommand::Fir, " --output "},
}};

// The options that take a value, in the order of their slots in
// ReadTaperArguments.
constexpr std::array<std::string_view, 5> kOptionNames = {"--dir", "--generator", "--filter", "--scale", "--output"};

// The set names of "save", in set index order.
constexpr std::array<const char*, 5> kSetNames = {"1955", "1961", "1972", "recap", "test"};

const CommandInfo* FindCommand(const std::string& name)
{
    for (const CommandInfo& info : kCommands)
        if (name == info.Name)
            return &info;
    return nullptr;
}

}  // namespace

int SetIndexOf(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (size_t i = 0; i < kSetNames.size(); ++i)
        if (name == kSetNames[i])
            return static_cast<int>(i);
    throw UsageError("unknown set " + name + ": use 1955, 1961, 1972, recap or test");
}

bool FilterOf(const std::string& value)
{
    if (value == "on")
        return true;
    if (value == "off")
        return false;
    throw UsageError("--filter takes on or off, not " + value);
}

namespace {

// The long name of an option, or empty when the text is none.
std::string OptionName(const std::string& argument)
{
    if (argument == "-o")
        return "--output";
    if (argument.rfind("--", 0) == 0)
        return argument.substr(0, argument.find('='));
    return "";
}

void Store(std::optional<std::string>& slot, const std::string& option, const std::string& value)
{
    if (slot)
        throw UsageError(option + " is given twice");
    slot = value;
}

}  // namespace

TaperRequest ReadTaperArguments(const std::vector<std::string>& arguments)
{
    TaperRequest request;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            request.Help = true;
        else if (argument == "--version")
            request.Version = true;
    }
    if (request.Help || request.Version)
        return request;

    std::vector<std::string> positional;
    std::vector<std::string> optionsGiven;
    std::optional<std::string> filter;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string option = OptionName(argument);
        if (option.empty()) {
            if (argument.size() > 1 && argument[0] == '-')
                throw UsageError("unknown option " + argument);
            positional.push_back(argument);
            continue;
        }

        const std::array<std::optional<std::string>*, 5> slots = {&request.Dir, &request.Generator, &filter,
                                                                  &request.Scale, &request.Output};
        const auto known = std::find(kOptionNames.begin(), kOptionNames.end(), option);
        if (known == kOptionNames.end())
            throw UsageError("unknown option " + option);

        std::string value;
        const auto equals = argument.find('=');
        if (argument != "-o" && equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw UsageError(option + " needs a value");
        }

        Store(*slots[static_cast<size_t>(known - kOptionNames.begin())], option, value);
        optionsGiven.push_back(option);
    }

    if (positional.empty())
        throw UsageError("no command given");
    const CommandInfo* info = FindCommand(positional.front());
    if (info == nullptr)
        throw UsageError("unknown command " + positional.front());
    request.Command = info->Command;
    for (const std::string& option : optionsGiven)
        if (std::string_view(info->Options).find(" " + option + " ") == std::string_view::npos)
            throw UsageError(option + " is not an option of " + info->Name);
    if (filter)
        request.Filter = FilterOf(*filter);

    // The operands each command takes after its name.
    const size_t operands = positional.size() - 1;
    const bool wantsOperand = request.Command == TaperCommand::Save || request.Command == TaperCommand::Fir;
    if (wantsOperand && operands == 0)
        throw UsageError(std::string(info->Name) + (request.Command == TaperCommand::Save ? " needs a SET" : " needs an INPUT file"));
    if (operands > (wantsOperand ? 1u : 0u))
        throw UsageError("unexpected argument " + positional[wantsOperand ? 2 : 1]);
    if (request.Command == TaperCommand::Save)
        request.Set = SetIndexOf(positional[1]);
    if (request.Command == TaperCommand::Fir)
        request.Input = positional[1];
    return request;
}

}  // namespace zr7
