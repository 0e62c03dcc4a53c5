#pragma once

#include <functional>
#include <string>

#include "cli/TaperArguments.h"

namespace zr7 {

// An option of zr7-taper, as the command line reads it and the help lists
// it: one declaration, so that the two cannot disagree. A command names the
// options it takes in its entry (CommandInfo); an option that several
// commands take is declared once, below.
struct OptionInfo {
    std::string Name;   // the long name, "--dir"
    std::string Short;  // "-o", or empty
    // What the help calls its value, "DIR"; empty for a flag, which takes
    // no value.
    std::string Value;
    std::string Help;  // one line or more, without the indentation
    // Takes the value ("" for a flag) into the request; raises UsageError,
    // naming the option, for a value it does not take. Numbers are read with
    // the decimal separator in force.
    std::function<void(const std::string& value, TaperRequest& request)> Read;

    bool TakesValue() const { return !Value.empty(); }
};

// The options that several commands take. Each command's own options are
// declared with the command.
extern const OptionInfo kDirOption;
extern const OptionInfo kGeneratorOption;
extern const OptionInfo kFilterOption;
extern const OptionInfo kDecimalPointOption;
extern const OptionInfo kStrictOption;
extern const OptionInfo kOutputOption;
extern const OptionInfo kSetOption;
extern const OptionInfo kDrawbarsOption;
extern const OptionInfo kWeightingOption;
extern const OptionInfo kDrawbarLawOption;

}  // namespace zr7
