#pragma once

#include <string>
#include <vector>

#include "cli/TaperArguments.h"

namespace zr7 {

// The options of zr7-taper, as the command line reads them and the help
// lists them: one table, so that the two cannot disagree.
struct OptionInfo {
    const char* Name;   // the long name, "--dir"
    const char* Short;  // "-o", or nullptr
    const char* Value;  // what the help calls its value, "DIR"; nullptr for a flag
    const char* Help;   // one line or more, without the indentation
};

// The commands, each with the options it takes.
struct CommandInfo {
    const char* Name;
    TaperCommand Command;
    const char* Operand;      // "SET", "INPUT", or "" for none
    const char* Synopsis;     // the command as the help shows it: "save SET"
    const char* Summary;      // for the list of commands, one line or more
    const char* Description;  // for the command's own help
    std::vector<const OptionInfo*> Options;
};

const std::vector<CommandInfo>& TaperCommands();
const CommandInfo* FindCommand(const std::string& name);
const CommandInfo& InfoOf(TaperCommand command);

// An option by its long or short name; nullptr for one that is none.
const OptionInfo* FindOption(const std::string& name);
bool Takes(const CommandInfo& command, const std::string& longName);

// Every option once, in the order the whole help lists them.
std::vector<const OptionInfo*> AllOptions();

}  // namespace zr7
