#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cli/ExitCodes.h"
#include "cli/TaperArguments.h"
#include "cli/TaperOptions.h"
#include "cli/TaperRun.h"

namespace zr7 {

class FolderLocks;

// The operand a command takes after its name.
struct OperandInfo {
    std::string Missing;  // the end of the error without it: "needs a SET"
    // Takes it into the request; raises UsageError for one it does not take.
    std::function<void(const std::string& operand, TaperRequest& request)> Read;
};

// One command of zr7-taper: everything the command line, the help and the
// run know of it. Each command declares its entry beside its run; the table
// (TaperCommands) lists the entries, and the parser, the help and the
// dispatch read it.
struct CommandInfo {
    std::string Name{};
    std::string Synopsis{};     // the command as the help shows it: "save SET"
    std::string Summary{};      // for the list of commands, one line or more
    std::string Description{};  // for the command's own help
    // The options it takes, in the order its help lists them.
    std::vector<const OptionInfo*> Options{};
    std::optional<OperandInfo> Operand{};
    // What the options alone cannot tell, checked once they are all read
    // (render needs -o); raises UsageError. None: nothing more to check.
    std::function<void(TaperRequest& request)> Check{};
    // Adds the folders it reads (a shared lock) and writes (an exclusive
    // one); `here` is the working folder, absolute.
    std::function<void(const TaperRequest& request, const std::string& here, FolderLocks& locks)> Lock{};
    // Runs it and returns its exit code.
    std::function<int(const TaperRun& run)> Run{};
    // The exit code of a data or file error.
    int DataErrorExit = kExitDataError;

    // The option of that long name, if the command takes it.
    const OptionInfo* Option(const std::string& longName) const;
};

// Every command, in the order the help lists them.
const std::vector<const CommandInfo*>& TaperCommands();
const CommandInfo* FindCommand(const std::string& name);

// An option of any command by its long or short name; nullptr for one that
// is none. Options of one name take a value in every command or in none.
const OptionInfo* FindOption(const std::string& name);

// Every option once, in the order the whole help lists them: the commands'
// in turn, each option where it is first named.
std::vector<const OptionInfo*> AllOptions();

// The options of a command that loads the tables, --dir, --generator,
// --filter, --decimal-point and --strict, followed by its own.
std::vector<const OptionInfo*> TableOptions(std::initializer_list<const OptionInfo*> own);

// The lock of a command that only reads the working folder.
void LockWorkingFolder(const TaperRequest& request, const std::string& here, FolderLocks& locks);
// The locks of one that reads the working folder and writes one file.
void LockWorkingFolderAndOutput(const std::string& here, const std::string& fileName, FolderLocks& locks);

// Wraps a command's run that returns nothing, for a command that ends
// with kExitSuccess when it does not raise.
template <void (*RunCommand)(const TaperRun&)>
int Succeeds(const TaperRun& run)
{
    RunCommand(run);
    return kExitSuccess;
}

}  // namespace zr7
