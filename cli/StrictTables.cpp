/*
 * Checks the bytes of one table file and gathers what a strict reading objects to.
 * StrictTableProblems walks the lines, looks at their breaks and hands the data lines to the
 * generator or the wiring check; a settings file gets only the tests for NUL and doubled CR. All
 * findings go into one Findings object in the order they are met, and that order decides which are
 * shown.
 */
#include "cli/StrictTables.h"

#include <array>
#include <utility>

#include "calc/NumberText.h"
#include "files/CommaText.h"
#include "files/TextFile.h"

namespace zr7 {

namespace {

// A taper file holds this many wire records at most.
constexpr size_t kMostWires = 1024;

// The fields of a generator line that are read as numbers, by their names.
constexpr std::array<const char*, 7> kGeneratorFieldNames = {"Ref B3", "FiltC", "1955", "1961",
                                                             "1972",   "Recap", "Test"};

// Entries beyond the first kShownProblems are only counted: 25 calls of Add leave 20 entries and a
// Count of 25.
class Findings {
public:
    void Add(size_t line, size_t field, std::string text)
    {
        if (findings_.First.size() < kShownProblems)
            findings_.First.push_back({line, field, std::move(text)});
        ++findings_.Count;
    }
    StrictFindings Result() { return std::move(findings_); }

private:
    StrictFindings findings_;
};

std::string OtherSeparator()
{
    return DecimalSeparator() == "." ? "," : ".";
}

// Why a field's text is no number: said with the separator when the other
// one would read it.
std::string NotANumber(const std::string& text, const char* what)
{
    std::string problem = "\"" + text + "\" is not " + what;
    if (ReadsAsReal(text, OtherSeparator()))
        problem += " with the decimal separator \"" + DecimalSeparator() + "\"";
    return problem;
}

void CheckNumberField(Findings& findings, size_t line, const std::vector<std::string>& fields, size_t index,
                      const std::string& name)
{
    const std::string field = "field " + std::to_string(index + 1) + " (" + name + ")";
    if (index >= fields.size())
        findings.Add(line, index + 1, field + " is missing");
    else if (!ReadsAsReal(fields[index], DecimalSeparator()))
        findings.Add(line, index + 1, field + ": " + NotANumber(fields[index], "a number"));
}

void CheckGeneratorLine(Findings& findings, size_t line, const std::vector<std::string>& fields)
{
    if (fields.empty()) {
        findings.Add(line, 0, "blank line: it makes TG " + std::to_string(line - 1) + " a TG of level 0");
        return;
    }
    // Starts at 1 because the first field is not checked; index 1 is "Ref B3", reported as field
    // 2.
    for (size_t index = 1; index <= kGeneratorFieldNames.size(); ++index)
        CheckNumberField(findings, line, fields, index, kGeneratorFieldNames[index - 1]);
}

void CheckWiringLine(Findings& findings, size_t line, const std::vector<std::string>& fields)
{
    const size_t wire = line - 2;
    if (fields.empty()) {
        findings.Add(line, 0, "blank line: it adds wire " + std::to_string(wire) + ", fed by no TG");
        return;
    }
    // A text that is no integer gives whichever default it is asked for.
    const bool tgReads = TextToIntOr(fields[0], 0) != 0 || TextToIntOr(fields[0], 1) != 1;
    // For "x" the two calls give 0 and 1, so neither test holds; for "0" both give 0 and the
    // second test holds.
    if (!tgReads)
        findings.Add(line, 1, "field 1 (TG): \"" + fields[0] + "\" is not a TG number");
    CheckNumberField(findings, line, fields, 1, "divisor");
}

}  // namespace

StrictFindings StrictTableProblems(TableKind kind, std::string_view bytes)
{
    Findings findings;
    const TextLines text(bytes);
    const std::string_view whole = text.Text();

    if (text.EndsAtNul()) {
        const bool endsWithBreak = whole.empty() || whole.back() == '\n' || whole.back() == '\r';
        findings.Add(endsWithBreak ? text.Count() + 1 : text.Count(), 0,
                     "a NUL character ends the table here; what follows is not read");
    }

    std::vector<std::string> fields;
    bool afterDoubledCr = false;
    for (size_t r = 0; r < text.Count(); ++r) {
        const std::string_view line = text[r];
        const size_t lineNumber = r + 1;
        // The break behind the line starts right after its text.
        const size_t breakAt = static_cast<size_t>(line.data() - whole.data()) + line.size();
        // In "a\r\r\n" the first CR is a break by itself, and the CR LF after it ends an empty
        // line.
        const bool doubledCr = breakAt + 1 < whole.size() && whole[breakAt] == '\r' && whole[breakAt + 1] == '\r';
        if (doubledCr)
            findings.Add(lineNumber, 0, "doubled CR: the line break counts twice and adds a blank line");

        // The header line is free text; a blank line that a doubled CR made
        // is told about already.
        const bool madeByDoubledCr = afterDoubledCr;
        // Set before the continue below, so that the next line knows of this one even if its
        // fields go unchecked.
        afterDoubledCr = doubledCr;
        if (r == 0 || kind == TableKind::Settings || (madeByDoubledCr && line.empty()))
            continue;
        SplitFields(line, fields);
        if (kind == TableKind::Generator)
            CheckGeneratorLine(findings, lineNumber, fields);
        else
            CheckWiringLine(findings, lineNumber, fields);
    }

    if (kind == TableKind::Wiring && text.Count() > kMostWires + 1) {
        const size_t more = text.Count() - 1 - kMostWires;
        findings.Add(kMostWires + 2, 0,
                     "wire " + std::to_string(kMostWires) + (more > 1 ? " and the " + std::to_string(more - 1) + " after it" : "") +
                         ": a taper file holds " + std::to_string(kMostWires) + " wires");
    }
    return findings.Result();
}

// what() gives only this fixed sentence; the details are in FileName() and Findings().
StrictTableError::StrictTableError(std::string fileName, StrictFindings findings)
    : std::runtime_error("the table does not read strictly"), fileName_(std::move(fileName)),
      findings_(std::move(findings))
{
}

}  // namespace zr7
