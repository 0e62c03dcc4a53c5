#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zr7 {

// The three tables a working folder holds.
enum class TableKind { Settings, Generator, Wiring };

// One thing of a table file that the lenient rules would silently read as
// a default. Lines and fields count from 1; field 0 means the whole line.
struct TableProblem {
    size_t Line = 0;
    size_t Field = 0;
    std::string Text;

    bool operator==(const TableProblem&) const = default;
};

// What --strict finds in one file: the first problems, and how many there
// are in all.
struct StrictFindings {
    std::vector<TableProblem> First;
    size_t Count = 0;
};

// How many problems of a file are kept to be shown.
inline constexpr size_t kShownProblems = 20;

// Checks a table file's bytes as --strict reads them, with the decimal
// separator in use:
// - every file: a NUL character, which ends the text early, and a doubled CR,
//   which makes a blank line of its own;
// - the generator file: a blank line, which makes a TG of level 0, and each
//   of the fields 2 to 8 (reference level, filter factor, the five sets) that
//   is missing or is not a number;
// - the wiring file: a blank line, which adds a wire fed by no TG, a TG
//   number (field 1) or a divisor (field 2) that is missing or does not
//   read, and more than 1024 wires, which a taper file cannot hold.
// The header line is not checked, nor the settings' values, which are read
// strictly anyway.
StrictFindings StrictTableProblems(TableKind kind, std::string_view bytes);

// The problems of a table file, raised before the table is used.
class StrictTableError : public std::runtime_error {
public:
    StrictTableError(std::string fileName, StrictFindings findings);
    const std::string& FileName() const { return fileName_; }
    const StrictFindings& Findings() const { return findings_; }

private:
    std::string fileName_;
    StrictFindings findings_;
};

}  // namespace zr7
