#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zr7 {

// Splits one line of a comma-separated file into its fields: the comma
// delimits, the double quote quotes, and outside quotes any character with
// code 0 to 32 also ends a field. Blanks and control characters before a
// field and after it are skipped; a comma at the very end of the line adds
// one empty field; an empty line has no field.
std::vector<std::string> SplitFields(std::string_view line);
// The same into a list that is reused line after line.
void SplitFields(std::string_view line, std::vector<std::string>& fields);

// One row as comma text: the cell texts joined by single commas. A text that
// holds a double quote, a comma or a character with code 0 to 32 is enclosed
// in double quotes with its quotes doubled; others, the empty text included,
// are written as they are.
std::string CommaText(const std::vector<std::string>& cells);

// A cell text enclosed in double quotes with each double quote inside doubled.
std::string QuotedText(std::string_view text);

}  // namespace zr7
