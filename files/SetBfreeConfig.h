#pragma once

#include <string>
#include <vector>

#include "files/SetBfreeEntries.h"

namespace zr7 {

// What the header of an export for setBfree names.
struct SetBfreeSource {
    std::string Program;                 // the program and its version
    std::string SetName;                 // "1955" to "Test"
    std::string Folder;                  // the working folder
    std::vector<std::string> FileNames;  // the files the tables were read from
    // The export's own name, for the lines that say how to use it; "FILE"
    // when it has none (written to standard output).
    std::string FileName;
};

// A setBfree configuration file: its text, the layout it was made for, and
// how many entries it holds as lines, how many as comments because setBfree
// would refuse them, how many of its lines are silent because their level
// was negative, and how many are setBfree's own wiring.
struct SetBfreeConfig {
    std::string Text;
    SetBfreeLayout Layout;
    int Lines = 0;
    int KeyOrBusRefused = 0;
    int BusRefused = 0;  // those of KeyOrBusRefused that were refused for bus 0 alone
    int WheelRefused = 0;
    int NegativeSilenced = 0;
    int OwnWiringLines = 0;
    // The lines of the pedal drawbar: setBfree plays the pedal keys through
    // them alone.
    int PedalLines = 0;
    // The upper 16' is written on bus 19, with its controller line.
    bool Upper16OnPedalBus = false;
};

// The configuration file of the entries, made for the layout: a header of comment lines (the program,
// the set, the folder and its files, how to use the file, the mapping, why
// any entries are comments, and what the upper 16' route, the pedal and the
// level do in setBfree), the statements of the upper 16' route, then one
// line "osc.taper.k<key>.b<bus>.t<wheel>=<gain>" per entry, the gain with
// six decimals and a full stop whatever the locale, as setBfree reads it
// with "%lf" in the C locale. An entry setBfree would refuse is written as a
// comment line, one of a negative level with the gain 0. Lines end in LF.
// No line is longer than 200 bytes, far from the 2,047 that setBfree reads
// of a line, so that no name in the header can break out of its comment
// line: a name's bytes that are no UTF-8 and its control characters become
// "?", a name longer than 256 bytes is cut, and a word too long for a line
// goes on in the next, each cut where a character starts.
SetBfreeConfig MakeSetBfreeConfig(const std::vector<SetBfreeEntry>& entries, const SetBfreeLayout& layout,
                                  const SetBfreeSource& source);

// What the user is told about the file, without a final full stop: the
// entries left as comments, the lines written silent, what the upper 16'
// route costs and that the pedal's lines silence setBfree's pedal 8'; the empty
// text when there is nothing to tell.
std::string SetBfreeNote(const SetBfreeConfig& config);

}  // namespace zr7
