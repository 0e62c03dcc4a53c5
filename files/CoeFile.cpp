/*
 * Turns the lines of a COE file into signed 32-bit coefficients. ReadCoeVector drops the comment
 * lines, joins the rest and cuts it into tokens, then looks for the vector's keyword before it
 * interprets anything else, so a text without one gives no result and no error. The radix and
 * width declared ahead of the vector then decide how ValueOf and SignExtended read each word. The
 * tokens are views into the joined text, which has to stay unchanged while they are in use.
 */
#include "files/CoeFile.h"

#include <initializer_list>
#include <string_view>

#include "calc/NumberText.h"
#include "core/DesignerError.h"

namespace zr7 {

namespace {

// IsKeyword lowers only the word from the file, so the keywords in these lists have to be in lower
// case.
const std::initializer_list<std::string_view> kVectorKeywords = {"coefdata", "memory_initialization_vector"};
const std::initializer_list<std::string_view> kRadixKeywords = {"radix", "memory_initialization_radix"};
const std::initializer_list<std::string_view> kWidthKeywords = {"coefficient_width"};

const char* const kUnknownRadix = "Unknown COE radix '%s': use 2, 10 or 16";
const char* const kVectorNotClosed = "COE vector '%s' has no closing ';'";

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

bool IsCommentLine(const std::string& line)
{
    for (const char c : line) {
        if (!IsBlank(c))
            return c == ';';
    }
    return false;
}

// A word, an "=" or the ";" that ends a statement. Commas and blanks only
// separate words.
struct Token {
    enum Kind { Word, Equals, End } kind;
    std::string_view text;
};

std::vector<Token> Tokens(std::string_view text)
{
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (IsBlank(c) || c == ',') {
            ++at;
        } else if (c == '=' || c == ';') {
            tokens.push_back({c == '=' ? Token::Equals : Token::End, text.substr(at, 1)});
            ++at;
        } else {
            const size_t start = at;
            while (at < text.size() && !IsBlank(text[at]) && text[at] != ',' && text[at] != '=' && text[at] != ';')
                ++at;
            tokens.push_back({Token::Word, text.substr(start, at - start)});
        }
    }
    return tokens;
}

bool IsKeyword(std::string_view word, const std::initializer_list<std::string_view>& keywords)
{
    for (const std::string_view keyword : keywords) {
        if (word.size() != keyword.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i) {
            char c = word[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            same = c == keyword[i];
        }
        if (same)
            return true;
    }
    return false;
}

int RadixOf(std::string_view text)
{
    // The text itself is compared, so "016" or an empty text is refused like an unknown radix.
    for (const int radix : {2, 10, 16}) {
        if (text == std::to_string(radix))
            return radix;
    }
    throw DesignerError(FormatMessage(kUnknownRadix, MessageExcerpt(text)));
}

int32_t ValueOf(std::string_view word, int radix)
{
    const bool negative = radix == 10 && word.starts_with('-');
    const std::string_view digits = negative ? word.substr(1) : word;
    // The largest magnitude: the signed 32-bit range in radix 10, a 32-bit
    // pattern in the others. Leading zeros never count against it.
    const uint64_t limit = radix != 10 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    // The limit is checked after each digit, so the magnitude is at most FFFFFFFF when the next
    // digit multiplies it by at most 16, and 64 bits cannot overflow however long the word is.
    uint64_t magnitude = 0;
    bool readable = !digits.empty();
    for (size_t i = 0; i < digits.size() && readable; ++i) {
        const int digit = HexDigitValue(digits[i]);
        readable = digit >= 0 && digit < radix;
        magnitude = magnitude * static_cast<uint64_t>(radix) + static_cast<uint64_t>(readable ? digit : 0);
        readable = readable && magnitude <= limit;
    }
    if (!readable)
        RaiseNotAnInteger(MessageExcerpt(word));
    const auto pattern = static_cast<uint32_t>(magnitude);
    // The negation is done unsigned because 2147483648 has no positive int32_t; -2147483648 ends
    // as the pattern 80000000.
    return static_cast<int32_t>(negative ? 0u - pattern : pattern);
}

// The declared coefficient width, 1 to 32 bits; 0 for none or for a text
// that is no such width, which leaves the patterns as they are.
int WidthOf(std::string_view text)
{
    int width = 0;
    for (const char c : text) {
        // Stopping once the width has passed 32 keeps a long run of digits from overflowing int;
        // an excess that comes with the last digit is caught by the return.
        if (c < '0' || c > '9' || width > 32)
            return 0;
        width = width * 10 + (c - '0');
    }
    return width <= 32 ? width : 0;
}

// A pattern of radix 2 or 16 that fits the declared width is that many bits
// of two's complement: at width 16, FFF4 is -12. Wider patterns stay as read.
int32_t SignExtended(int32_t value, int width)
{
    const auto pattern = static_cast<uint32_t>(value);
    // Width 32 has no bits left to extend, and testing it first keeps the shift below 32, where it
    // would be undefined.
    if (width <= 0 || width >= 32 || pattern >> width != 0)
        return value;
    // At width 16 the sign bit is 8000 and the bits added are FFFF0000, so FFF4 becomes FFFFFFF4,
    // while 0022 lacks the sign bit and stays 34.
    const uint32_t sign = 1u << (width - 1);
    return static_cast<int32_t>(pattern & sign ? pattern | ~((sign << 1) - 1) : pattern);
}

}  // namespace

std::optional<std::vector<int32_t>> ReadCoeVector(const std::vector<std::string>& lines)
{
    // The line break put after each line keeps its last word apart from the first word of the next
    // line.
    std::string text;
    for (const std::string& line : lines) {
        if (!IsCommentLine(line))
            text.append(line).append("\n");
    }
    const std::vector<Token> tokens = Tokens(text);
    auto startsStatement = [&](size_t i, const std::initializer_list<std::string_view>& keywords) {
        return i + 1 < tokens.size() && tokens[i].kind == Token::Word && tokens[i + 1].kind == Token::Equals &&
               IsKeyword(tokens[i].text, keywords);
    };

    size_t vector = 0;
    while (vector < tokens.size() && !startsStatement(vector, kVectorKeywords))
        ++vector;
    if (vector == tokens.size())
        return std::nullopt;

    // These hold when nothing is declared; if a keyword is repeated before the vector, its last
    // statement counts.
    int radix = 10;
    int width = 0;
    for (size_t i = 0; i < vector; ++i) {
        const Token& value = tokens[i + 2];  // the vector's keyword follows at the latest
        // A statement without a value gives an empty text, which RadixOf refuses and WidthOf takes
        // as no width.
        const std::string_view valueText = value.kind == Token::Word ? value.text : std::string_view();
        if (startsStatement(i, kRadixKeywords))
            radix = RadixOf(valueText);
        else if (startsStatement(i, kWidthKeywords))
            width = WidthOf(valueText);
    }

    std::vector<int32_t> values;
    for (size_t i = vector + 2; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == Token::End)
            return values;
        // A keyword statement inside the values means the ";" before it is missing.
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Equals)
            break;
        const int32_t value = ValueOf(token.text, radix);
        values.push_back(radix == 10 ? value : SignExtended(value, width));
    }
    // Reached when the tokens run out, or another statement begins, before the closing ";".
    throw DesignerError(FormatMessage(kVectorNotClosed, MessageExcerpt(tokens[vector].text)));
}

}  // namespace zr7
