/*
 * Splits a line into fields and joins cells into a line under one quoting rule: since a blank ends
 * an unquoted field just as a comma does, CommaText quotes each cell that holds a blank, a control
 * character, a comma or a quote.
 */
#include "files/CommaText.h"

namespace zr7 {

namespace {

constexpr char kQuote = '"';
constexpr char kDelimiter = ',';

// Blanks and control characters (codes 1 to 32) that are skipped around fields.
bool IsSkipped(char ch)
{
    const auto code = static_cast<unsigned char>(ch);
    return code >= 1 && code <= 32;
}

}  // namespace

std::vector<std::string> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    SplitFields(line, fields);
    return fields;
}

void SplitFields(std::string_view line, std::vector<std::string>& fields)
{
    // A NUL ends the line's text.
    if (const auto nul = line.find('\0'); nul != std::string_view::npos)
        line = line.substr(0, nul);

    // The caller's vector is emptied for reuse, so the line must not be a view of a text held in
    // it.
    fields.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsSkipped(line[i]))
        ++i;
    while (i < n) {
        std::string field;
        if (line[i] == kQuote) {
            ++i;
            while (i < n) {
                if (line[i] == kQuote) {
                    // A doubled quote stands for one quote inside the field. Without a closing
                    // quote the field runs to the end of the line, blanks and commas included.
                    if (i + 1 < n && line[i + 1] == kQuote) {
                        field += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote
                    break;
                }
                field += line[i++];
            }
        } else {
            const size_t start = i;
            // A NUL would stop this loop and is not passed by IsSkipped either, so the outer loop
            // could not advance if the line had not been cut at it.
            while (i < n && static_cast<unsigned char>(line[i]) > 32 && line[i] != kDelimiter)
                ++i;
            field.assign(line.substr(start, i - start));
        }
        fields.push_back(std::move(field));
        while (i < n && IsSkipped(line[i]))
            ++i;
        if (i < n && line[i] == kDelimiter) {
            // A comma at the very end opens one more, empty field that the loop would not reach:
            // "a," gives "a" and "".
            if (i + 1 == n)
                fields.emplace_back();
            ++i;
            while (i < n && IsSkipped(line[i]))
                ++i;
        }
    }
}

std::string QuotedText(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += kQuote;
    for (const char ch : text) {
        if (ch == kQuote)
            quoted += kQuote;
        quoted += ch;
    }
    quoted += kQuote;
    return quoted;
}

std::string CommaText(const std::vector<std::string>& cells)
{
    std::string text;
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            text += kDelimiter;
        const std::string& cell = cells[c];
        bool needsQuotes = false;
        for (const char ch : cell) {
            if (static_cast<unsigned char>(ch) <= 32 || ch == kQuote || ch == kDelimiter) {
                needsQuotes = true;
                break;
            }
        }
        // The cell a "b" is written as "a ""b""", and an empty cell leaves nothing between its
        // commas.
        text += needsQuotes ? QuotedText(cell) : cell;
    }
    return text;
}

}  // namespace zr7
