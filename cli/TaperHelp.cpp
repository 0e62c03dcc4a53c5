/*
 * Builds the whole help, a command's help and the version text as strings and leaves printing to
 * the caller. The fixed paragraphs are constants, while the lists of commands and options are
 * taken from the command table and the OptionInfo entries, so a new entry there shows up without a
 * change here. AppendEntry lays out a list entry in two columns, OptionTerm makes the left column
 * of an option, and AppendOptions joins them for both kinds of help.
 */
#include "cli/TaperHelp.h"

#include <sstream>

#include "application/ProgramVersion.h"
#include "cli/CommandTable.h"

namespace zr7 {

namespace {

// Where the descriptions in the lists of commands and options begin.
constexpr size_t kDescriptionColumn = 23;

// This block and the ones below end with a single line break. TaperHelp and CommandHelp add the
// second one that makes the blank line between blocks.
constexpr const char* kIntroduction =
    "Writes and checks the taper files of a ZR7 working folder without a window,\n"
    "and lets you hear them, with the numbers of the ZR7 Tapering Designer: the\n"
    "tables are loaded as the designer loads them at start-up, from\n"
    "GeneratorLevels.csv, WiringData.csv and ZR75_tapering.ini. ZR75_tapering.ini\n"
    "is only read, never written.\n";

// Goes into the whole help and into each command's help, so the wording has to suit commands that
// take only some of these options. The 64 MiB is plain text and does not follow kTableFileLimit:
// change both together.
constexpr const char* kRules =
    "Options may come before or after the command, as --option VALUE or\n"
    "--option=VALUE, each at most once; -- ends the options. Paths of\n"
    "--generator, -o, --output-dir and INPUT are taken from the current\n"
    "directory, not from DIR. Numbers follow the decimal separator of the\n"
    "locale (LC_NUMERIC) unless --decimal-point is given; a number that reads\n"
    "only with the other separator is warned about. Files are replaced as a\n"
    "whole, never left half written, and a command holds a lock (flock) on the\n"
    "folders it reads and writes, so that runs in one folder follow each\n"
    "other. A table file larger than 64 MiB is refused; a named pipe is read\n"
    "once its writer has written it. Errors name the file they concern.\n";

// Each example marked with "$ ", which the manual page shows as a command line.
constexpr const char* kExamples =
    "Examples:\n"
    "  $ zr7-taper save-all --decimal-point . --dir boards/zr7\n"
    "  $ zr7-taper check --decimal-point . --dir boards/zr7 --format json\n"
    "  $ zr7-taper save 1961 -o - | od -A d -t d4 | head\n"
    "  $ zr7-taper render -o run.flac\n"
    "  $ zr7-taper render --set 1961 --drawbars 008000000 --keys C4-C5 -o c4.wav\n"
    "  $ zr7-taper loudness --drawbars 888888888 --weighting none\n"
    "  $ zr7-taper measure organ.flac --drawbars 888888888 --wires\n"
    "  $ zr7-taper measure organ.flac --into-set recap -o GeneratorLevels_0.csv\n"
    "  $ zr7-taper export-setbfree --set 1961 --manuals lower -o organ.cfg\n";

// Typed by hand, so a change of the exit code constants has to be repeated here.
constexpr const char* kExitStatus =
    "Exit status:\n"
    "  0  success\n"
    "  1  a data or file error; for check, a stale or missing taper file\n"
    "  2  a usage error\n"
    "  3  check: a data or file error\n";

// The descriptions are aligned by hand to the same column as the lists: 2 blanks, the 19
// characters of GeneratorLevels.csv and 2 blanks make 23. A new kDescriptionColumn does not move
// them.
constexpr const char* kFiles =
    "Files:\n"
    "  GeneratorLevels.csv  the generator levels, unless --generator\n"
    "  WiringData.csv       the wiring, one line per wire\n"
    "  ZR75_tapering.ini    the scales, the filter factor and the filter switch;\n"
    "                       only read\n"
    "  taper1.dat to taper4.dat\n"
    "                       the taper files of the 1955, 1961, 1972 and Recap sets\n"
    "  taperX.dat           the taper file that save writes for the test set\n"
    "  fir_coeff.dat        the file that fir writes\n"
    "  setBfree-SET.cfg     the file that export-setbfree writes\n";

// An entry of a list: the term, then the description from the description
// column on, its further lines indented to it.
void AppendEntry(std::ostringstream& text, const std::string& term, const std::string& description)
{
    std::string line = "  " + term;
    // A term of up to 19 characters shares its line with the description, as 2 blanks before it
    // and at least 2 after it still fit into 23. "--decimal-point .|," has exactly 19 and stays;
    // "--drawbar-law organ|linear" has 26 and gets a line of its own, with the description
    // starting below it.
    if (line.size() + 2 > kDescriptionColumn) {
        text << line << "\n";
        line.clear();
    }
    // Only ever pads: the line holds at most 21 characters here, or none after a long term.
    line.resize(kDescriptionColumn, ' ');
    std::istringstream lines(description);
    bool first = true;
    // The term is written together with the first line of the description, so a description needs
    // at least one line. A line break at its very end adds no empty line.
    for (std::string part; std::getline(lines, part);) {
        text << (first ? line : std::string(kDescriptionColumn, ' ')) << part << "\n";
        first = false;
    }
}

std::string OptionTerm(const OptionInfo& option)
{
    // Gives "-o, --output FILE" for an option with a short name and a value, and just "--strict"
    // for a flag.
    std::string term = option.Short.empty() ? "" : option.Short + ", ";
    term += option.Name;
    if (option.TakesValue())
        term += " " + option.Value;
    return term;
}

void AppendOptions(std::ostringstream& text, const std::vector<const OptionInfo*>& options, const char* help)
{
    text << "Options:\n";
    for (const OptionInfo* option : options)
        AppendEntry(text, OptionTerm(*option), option->Help);
    // These two are added after the passed list for both callers, so a list that held them as well
    // would show them twice. Only the wording for --help depends on the caller.
    AppendEntry(text, "-h, --help", help);
    AppendEntry(text, "--version", "show the version and the licence and exit");
}

}  // namespace

std::string TaperHelp()
{
    std::ostringstream text;
    text << "Usage: zr7-taper COMMAND [OPTIONS] [--] [OPERAND]\n"
         << "  or:  zr7-taper help [COMMAND]\n\n"
         << kIntroduction << "\nCommands:\n";
    for (const CommandInfo* command : TaperCommands())
        AppendEntry(text, command->Synopsis, command->Summary);
    AppendEntry(text, "help [COMMAND]", "show the help of a command, or this help");
    text << "\n";
    AppendOptions(text, AllOptions(), "show this help, or with a command its help, and exit");
    text << "\nEach command takes the options its help lists: zr7-taper help COMMAND.\n"
         << kRules << "\n"
         << kExitStatus << "\n"
         << kFiles << "\n"
         << kExamples;
    return text.str();
}

std::string CommandHelp(const CommandInfo& command)
{
    std::ostringstream text;
    // The blank line before the options comes from the two breaks added here, so Description
    // should end without one.
    text << "Usage: zr7-taper " << command.Synopsis << " [OPTIONS]\n\n" << command.Description << "\n\n";
    AppendOptions(text, command.Options, "show this help and exit");
    text << "\n" << kRules << "\n" << kExitStatus;
    return text.str();
}

std::string VersionText()
{
    return std::string("zr7-taper (ZR7 Tapering Designer) ") + ProgramVersion() +
           "\n"
           "Copyright (C) 2026 The ZR7 Tapering Designer authors.\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace zr7
