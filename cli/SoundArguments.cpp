#include "cli/SoundArguments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "calc/NumberText.h"
#include "core/DesignerError.h"
#include "sound/KeyNames.h"
#include "sound/KeyRun.h"
#include "sound/SoundFileEncoder.h"

namespace zr7 {

namespace {

struct SoundCommandInfo {
    const char* Name;
    SoundCommand Command;
    // The options it takes, each enclosed in blanks.
    const char* Options;
};

constexpr std::array<SoundCommandInfo, 2> kSoundCommands = {{
    {"render", SoundCommand::Render, " --dir --generator --filter --set --drawbars --keys --note --tuning --output "},
    {"loudness", SoundCommand::Loudness, " --dir --generator --filter --set --drawbars --tuning --weighting "},
}};

// Options of zr7-taper's other commands, which these do not take.
constexpr std::string_view kOtherOptions = " --scale ";

constexpr double kShortestNote = 0.01;
constexpr double kLongestNote = 10;

bool IsOption(const std::string& argument)
{
    return argument == "-o" || argument.rfind("--", 0) == 0;
}

// The long name of an option, "-o" as "--output".
std::string OptionName(const std::string& argument)
{
    return argument == "-o" ? "--output" : argument.substr(0, argument.find('='));
}

bool TakesValueInline(const std::string& argument)
{
    return argument != "-o" && argument.find('=') != std::string::npos;
}

// The first argument that is no option or an option's value: the command.
std::optional<std::string> CommandName(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (IsOption(argument)) {
            if (!TakesValueInline(argument))
                ++i;
        } else if (argument.size() <= 1 || argument[0] != '-') {
            return argument;
        }
    }
    return std::nullopt;
}

const SoundCommandInfo* FindSoundCommand(const std::string& name)
{
    for (const SoundCommandInfo& info : kSoundCommands)
        if (name == info.Name)
            return &info;
    return nullptr;
}

bool TakesOption(std::string_view options, const std::string& option)
{
    return options.find(" " + option + " ") != std::string_view::npos;
}

using OptionValues = std::vector<std::pair<std::string, std::string>>;

// The options and their values in the order given, each option at most
// once; the command itself is the only other argument allowed.
OptionValues ReadOptions(const std::vector<std::string>& arguments, const SoundCommandInfo& command)
{
    OptionValues options;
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
        if (!TakesOption(command.Options, option)) {
            auto takenBy = [&](const SoundCommandInfo& info) { return TakesOption(info.Options, option); };
            const bool known = TakesOption(kOtherOptions, option) ||
                               std::any_of(kSoundCommands.begin(), kSoundCommands.end(), takenBy);
            throw UsageError(known ? option + " is not an option of " + command.Name : "unknown option " + option);
        }
        std::string value;
        if (TakesValueInline(argument))
            value = argument.substr(argument.find('=') + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            throw UsageError(option + " needs a value");
        const bool given = std::any_of(options.begin(), options.end(),
                                       [&](const auto& earlier) { return earlier.first == option; });
        if (given)
            throw UsageError(option + " is given twice");
        options.emplace_back(option, value);
    }
    return options;
}

Registration DrawbarsOf(const std::string& text)
{
    const auto registration = RegistrationFromText(text);
    if (!registration)
        throw UsageError("bad registration " + text + ": give nine drawbar positions 0 to 8, such as 888000000");
    return *registration;
}

// A key as a number 0 to 60 or a name C2 to C7.
std::optional<int> KeyOf(const std::string& text)
{
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (text.size() > 2)
            return std::nullopt;
        const int key = std::stoi(text);
        return key < kKeyCount ? std::optional<int>(key) : std::nullopt;
    }
    return KeyOfName(text);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "all", "FROM-TO" (downwards when FROM is the higher) or "N[,N...]".
std::vector<int> KeysOf(const std::string& text)
{
    const UsageError bad("bad keys " + text + ": give all, FROM-TO or N[,N...], with keys 0 to 60 or C2 to C7");
    if (text == "all")
        return AllKeys();
    std::vector<int> keys;
    const std::vector<std::string> range = Split(text, '-');
    if (range.size() == 2) {
        const auto from = KeyOf(range[0]);
        const auto to = KeyOf(range[1]);
        if (!from || !to)
            throw bad;
        const int step = *from <= *to ? 1 : -1;
        for (int key = *from; key != *to + step; key += step)
            keys.push_back(key);
        return keys;
    }
    if (range.size() > 2)
        throw bad;
    for (const std::string& name : Split(text, ',')) {
        const auto key = KeyOf(name);
        if (!key)
            throw bad;
        keys.push_back(*key);
    }
    if (keys.size() > static_cast<size_t>(kKeyCount))
        throw UsageError("bad keys " + text + ": a list of at most " + std::to_string(kKeyCount) + " keys");
    return keys;
}

double NoteSecondsOf(const std::string& text)
{
    double seconds = 0;
    try {
        seconds = static_cast<double>(TextToReal(TrimText(text)));
    } catch (const DesignerError&) {
        seconds = NAN;
    }
    if (!(seconds >= kShortestNote && seconds <= kLongestNote))
        throw UsageError("bad note length " + text + ": give seconds from 0" + DecimalSeparator() + "01 to 10");
    return seconds;
}

Tuning TuningOf(const std::string& text)
{
    if (text == "gear")
        return Tuning::Gear;
    if (text == "equal")
        return Tuning::Equal;
    throw UsageError("--tuning takes gear or equal, not " + text);
}

Weighting WeightingOf(const std::string& text)
{
    if (text == "a")
        return Weighting::A;
    if (text == "none")
        return Weighting::None;
    throw UsageError("--weighting takes a or none, not " + text);
}

std::string OutputOf(const std::string& text)
{
    if (!SoundFileFormatOfName(text))
        throw UsageError("bad output file " + text + ": its name must end in .wav or .flac");
    return text;
}

}  // namespace

std::optional<SoundRequest> ReadSoundArguments(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments)
        if (argument == "-h" || argument == "--help" || argument == "--version")
            return std::nullopt;
    const auto name = CommandName(arguments);
    const SoundCommandInfo* command = name ? FindSoundCommand(*name) : nullptr;
    if (command == nullptr)
        return std::nullopt;

    SoundRequest request;
    request.Command = command->Command;
    request.Keys = AllKeys();
    for (const auto& [option, value] : ReadOptions(arguments, *command)) {
        if (option == "--dir")
            request.Folder.Dir = value;
        else if (option == "--generator")
            request.Folder.Generator = value;
        else if (option == "--filter")
            request.Folder.Filter = FilterOf(value);
        else if (option == "--output")
            request.Folder.Output = OutputOf(value);
        else if (option == "--set")
            request.Set = SetIndexOf(value);
        else if (option == "--drawbars")
            request.Drawbars = DrawbarsOf(value);
        else if (option == "--keys")
            request.Keys = KeysOf(value);
        else if (option == "--note")
            request.NoteSeconds = NoteSecondsOf(value);
        else if (option == "--tuning")
            request.TgTuning = TuningOf(value);
        else if (option == "--weighting")
            request.LevelWeighting = WeightingOf(value);
    }
    if (request.Command == SoundCommand::Render && !request.Folder.Output)
        throw UsageError("render needs -o FILE");
    return request;
}

}  // namespace zr7
