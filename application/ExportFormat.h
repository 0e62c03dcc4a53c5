#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileWriter.h"

namespace zr7 {

struct DesignerState;

// One option of an export format: "--Name VALUE" on the command line, and a
// choice that the window can offer.
struct ExportOption {
    std::string Name{};   // "manuals", the command line's --manuals
    std::string Label{};  // what the window calls it, "Manuals"
    // What the command line's help calls its value, "M". A flag has none:
    // it takes no value and is "on" when given.
    std::string ValueName{};
    std::string Help{};  // the command line's help of it, its lines as shown
    // The values it takes, as typed and as the window shows them.
    std::vector<std::string> Choices{};
    std::string Default{};  // the value when it is not given
    // For an option that also takes values besides its Choices (a number,
    // say): why such a value is not taken, or "" when it is. None: the
    // Choices alone are taken.
    std::function<std::string(const std::string& value)> OtherValue{};
    // What the window says where the option is chosen: of the option, and
    // of each choice what it does (for a flag, when off and when on), and
    // of another value.
    std::string Hint{};
    std::vector<std::string> ChoiceHints{};
    std::string OtherHint{};

    bool IsFlag() const { return ValueName.empty(); }
};

// The value of a flag that is given.
inline constexpr const char* kExportFlagOn = "on";

// The values of a format's options given for one export, by option name.
using ExportSettings = std::map<std::string, std::string>;

// What one export is made of: the tables, the set, the options and the file.
struct ExportJob {
    const DesignerState& State;
    int Set = 0;
    ExportSettings Settings;
    // The program and its version, as the file may name its maker.
    std::string Program;
    // The name the file is written under, for a file that says how to use
    // it; empty for one without a name (standard output).
    std::string FileName;
};

// An export as it was made.
struct ExportedFile {
    std::string Bytes;
    // What the user is told about the file besides where it went: the
    // entries it left out and why, without a final full stop; empty when
    // there is nothing to tell.
    std::string Note;
};

// A file format that a set's taper is exported to. The command line makes
// a command "export-<Name>" of it, with its options, and the window's
// export dialog takes its title, filter and proposed name from it; both
// make the file with Make and write it with WriteExport.
struct ExportFormat {
    std::string Name{};  // "setbfree"
    // The file's name unless the user picks another, with "SET" in place of
    // the set's name in lower case: "setBfree-SET.cfg".
    std::string FileNamePattern{};
    // The window's export dialog.
    std::string DialogTitle{};
    std::string DialogFilter{};  // "description|pattern|..."
    std::string DefaultExt{};
    // What the status bar says of a written file: "Set 1961 exported for
    // setBfree to organ.cfg".
    std::string Exported{};
    // The command's help: its line in the list of commands, and its own.
    std::string Summary{};
    std::string Description{};
    std::vector<ExportOption> Options{};
    // How a failed write reads.
    WriteErrors Errors = WriteErrors::Create;
    // The file of a job; writes nothing.
    std::function<ExportedFile(const ExportJob& job)> Make{};

    // The file name proposed for a set.
    std::string FileName(int set) const;
    // The value of an option for the settings: the one given, else its
    // default.
    std::string Value(const ExportSettings& settings, const std::string& option) const;
};

// The name of a set as exports name it: "1955", "1961", "1972", "Recap" or
// "Test".
std::string ExportSetName(int set);

// Makes the job's file and writes its bytes with `write`, by default
// replacing the file job.FileName as a whole or not at all (ReplaceFile,
// failing as the format's Errors say). Returns what was written.
ExportedFile WriteExport(const ExportFormat& format, const ExportJob& job,
                         const std::function<void(std::string_view bytes)>& write = nullptr);

// The window's export: the export dialog gets the format's title, filter,
// default extension and the proposed name of the window's set
// (SelectedSet); when the user picks a file, that set is exported to it
// with the options chosen, the others at their defaults. Returns the note
// for the status bar, which names the set, the file and what the export's
// own note tells; none when the user cancelled. A file that cannot be written fails as
// WriteExport does and leaves an existing one as it was.
std::optional<std::string> ExportWindowSet(DesignerState& state, const ExportFormat& format,
                                           const ExportSettings& settings = {});

// The name of the designer with its version, as its exports name it.
std::string DesignerProgramName();

// Every export format, in the order the command line's help lists them.
const std::vector<const ExportFormat*>& ExportFormats();
// A format by its name; nullptr for none.
const ExportFormat* FindExportFormat(std::string_view name);

}  // namespace zr7
