/*
 * Gathers the commands of the tool into one list and answers lookups of commands and options from
 * it. The lookups by name and the list of all options start from TaperCommands, so a command added
 * there is found by each of them. The lock helpers and the shared option list serve the commands'
 * own entries.
 */
#include "cli/CommandTable.h"

#include <algorithm>

#include "cli/ExportCommands.h"
#include "cli/FolderLocks.h"
#include "cli/MeasureCommand.h"
#include "cli/OutputFiles.h"
#include "cli/SoundCommands.h"
#include "cli/TaperCommands.h"

namespace zr7 {

const OptionInfo* CommandInfo::Option(const std::string& longName) const
{
    const auto found = std::find_if(Options.begin(), Options.end(),
                                    [&](const OptionInfo* option) { return option->Name == longName; });
    return found == Options.end() ? nullptr : *found;
}

std::vector<const OptionInfo*> TableOptions(std::initializer_list<const OptionInfo*> own)
{
    std::vector<const OptionInfo*> options = {&kDirOption, &kGeneratorOption, &kFilterOption, &kDecimalPointOption,
                                              &kStrictOption};
    options.insert(options.end(), own.begin(), own.end());
    return options;
}

void LockWorkingFolder(const TaperRequest&, const std::string& here, FolderLocks& locks)
{
    locks.Add(here, false);
}

void LockWorkingFolderAndOutput(const std::string& here, const std::string& fileName, FolderLocks& locks)
{
    locks.Add(here, false);
    // For an output in the working folder itself, this exclusive wish wins over the shared one
    // just added.
    locks.Add(FolderOfReplacedFile(fileName), true);
}

const std::vector<const CommandInfo*>& TaperCommands()
{
    // Built on the first call and kept. The pointers into ExportCommands stay good because that
    // list is static too and is not changed once built.
    static const std::vector<const CommandInfo*> commands = [] {
        std::vector<const CommandInfo*> table = {
            &SaveAllCommand(), &SaveCommand(), &CheckCommand(),    &ShowCommand(),
            &FirCommand(),     &RenderCommand(), &LoudnessCommand(), &MeasureCommand(),
        };
        // Then the export command of each export format.
        for (const CommandInfo& command : ExportCommands())
            table.push_back(&command);
        return table;
    }();
    return commands;
}

const CommandInfo* FindCommand(const std::string& name)
{
    for (const CommandInfo* command : TaperCommands())
        if (name == command->Name)
            return command;
    return nullptr;
}

std::vector<const OptionInfo*> AllOptions()
{
    std::vector<const OptionInfo*> options;
    // Options are told apart by address, so separate options of one name that belong to different
    // commands both stay in the list.
    for (const CommandInfo* command : TaperCommands())
        for (const OptionInfo* option : command->Options)
            if (std::find(options.begin(), options.end(), option) == options.end())
                options.push_back(option);
    return options;
}

const OptionInfo* FindOption(const std::string& name)
{
    // Without the test for an empty short name, an empty name would match the first option that
    // has none.
    for (const OptionInfo* option : AllOptions())
        if (name == option->Name || (!option->Short.empty() && name == option->Short))
            return option;
    return nullptr;
}

}  // namespace zr7
