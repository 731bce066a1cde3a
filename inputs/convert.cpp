#include "inputs/convert.h"

#include <cmath>
#include <string_view>

#include "text/abridged.h"
#include "text/number_format.h"
#include "text/utf8.h"

namespace {

const char* Complaint(ConversionError::TKind kind)
{
    return kind == ConversionError::TKind::Integer ? "' is not a valid integer value"
                                                   : "' is not a valid floating point value";
}

[[noreturn]] void FailInteger(const std::string& text) { throw ConversionError(ConversionError::TKind::Integer, text); }

[[noreturn]] void FailNumber(const std::string& text)
{
    throw ConversionError(ConversionError::TKind::FloatingPoint, text);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no digit of the base: 'a' is 10 in base 16, but in base 10 it
// fails the final comparison.
int DigitValue(char c, int base)
{
    int d = -1;
    if (IsDigit(c)) d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

std::size_t SkipSpaces(const std::string& text, std::size_t i)
{
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// Characters that a reader of a number or a message cannot tell apart from
// the text around them: Unicode's controls (C0, DEL and C1, such as U+0085
// NEXT LINE, which breaks lines), its spaces and its line and paragraph
// separators (classes Zs, Zl and Zp), and its invisible format characters
// (class Cf: soft hyphen, zero widths, direction marks, the byte order
// mark, tags).
struct TCodeRange {
    char32_t First, Last;
};
constexpr TCodeRange kUnseenCharacters[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},
    {0x2066, 0x206F},   {0x3000, 0x3000},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Digits, signs, blanks, exponent letters, hexadecimal digits and marks can
// all stand in a number or a count; unseen characters would hide or break
// the texts they stand in.
bool IsUnfitAsSeparator(char32_t c)
{
    for (const TCodeRange& range : kUnseenCharacters)
        if (c >= range.First && c <= range.Last) return true;
    return c < 0x80 &&
           std::string_view("0123456789+- eE$xXabcdefABCDEF").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

ConversionError::ConversionError(TKind kind, const std::string& text)
    : std::runtime_error("'" + text + Complaint(kind)), kind_(kind), text_(text)
{}

std::string ConversionError::Abridged() const { return "'" + ::Abridged(text_) + Complaint(kind_); }

bool IsDecimalSeparator(std::string_view text)
{
    return !text.empty() && Utf8CharLength(text) == text.size() && !IsUnfitAsSeparator(Utf8CodePoint(text));
}

std::int32_t TextToInt(const std::string& text)
{
    std::size_t i = SkipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty text, a lone sign and a prefix without digits, which would otherwise read
    // as 0.
    if (i == text.size()) FailInteger(text);

    // The limit depends on the sign, so "-2147483648" passes while "2147483648" fails.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) FailInteger(text);
        magnitude = magnitude * base + d;
        // Checked after each digit, so magnitude is at most 0xFFFFFFFF before the next
        // multiplication and cannot overflow 64 bits, however long the text.
        if (magnitude > limit) FailInteger(text);
    }
    // Two's complement in 32 bits, for a negated hexadecimal value as well.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // "-$1" gives 0xFFFFFFFF, that is -1, and "-$FFFFFFFF" gives 1.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

Extended TextToExtended(const std::string& text, const std::string& decimalSeparator)
{
    // The text is checked against the accepted form and rewritten with a
    // full stop, in the form that RoundedExtended reads.
    std::string plain;
    std::size_t i = SkipSpaces(text, 0);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];

    bool separatorSeen = false;
    // Counts digits on both sides of the separator, so with a comma ",5" and "5," pass but ","
    // alone fails.
    int mantissaDigits = 0;
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            plain += text[i++];
            ++mantissaDigits;
        } else if (!separatorSeen && !decimalSeparator.empty() &&
                   text.compare(i, decimalSeparator.size(), decimalSeparator) == 0) {
            plain += '.';
            i += decimalSeparator.size();
            // A second separator ends the mantissa, so "1,2,3" stops at the second comma and fails
            // as left-over text.
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) FailNumber(text);

    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::string exponent = "e";
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            exponent += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits > 0) plain += exponent;  // "1E" and "1E+" read as 1
    }
    if (SkipSpaces(text, i) != text.size()) FailNumber(text);

    const std::optional<Extended> value = RoundedExtended(plain);
    if (!value || std::isinf(*value)) FailNumber(text);
    return *value;
}
