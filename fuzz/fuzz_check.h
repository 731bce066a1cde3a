// What the fuzz targets share: a check that ends the process with a
// message libFuzzer reports as a crash, and independent readings of the
// accepted text forms to hold the conversions against.
#pragma once

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "numeric/extended.h"
#include "text/number_format.h"

#define FUZZ_CHECK(condition, ...)                                                             \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                                 \
            std::fputc('\n', stderr);                                                          \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace fuzz {

// The text in a form that shows every byte, for failure messages.
inline std::string Shown(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x" + HexDigits(c, 2);
        }
    }
    return out + "\"";
}

// A value for failure messages: its 21 significant digits, which read back
// to it, and its bits in hexadecimal.
inline std::string Shown(Extended v)
{
    char buffer[128];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 21).ptr;
    *end++ = ' ';
    *end++ = '(';
    end = std::to_chars(end, buffer + sizeof buffer - 1, v, std::chars_format::hex).ptr;
    *end++ = ')';
    return std::string(buffer, end);
}

inline std::string IntegerMessage(const std::string& text) { return "'" + text + "' is not a valid integer value"; }
inline std::string NumberMessage(const std::string& text)
{
    return "'" + text + "' is not a valid floating point value";
}

// A message as an exception carries it: what() is a C string, so a text
// with a NUL byte is named up to that byte.
inline std::string Reported(const std::string& message) { return message.substr(0, message.find('\0')); }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The integer field read by its rules in another way: the digit string is
// compared by length and value after its leading zeros are stripped, so no
// running sum can overflow. Empty when the text is refused.
inline std::optional<std::int32_t> ReferenceInteger(const std::string& text)
{
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    const std::string rest = text.substr(i);

    bool hex = false;
    std::string digits = rest;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        const std::string p = prefix;
        if (rest.compare(0, p.size(), p) == 0) {
            hex = true;
            digits = rest.substr(p.size());
            break;
        }
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (!(hex ? IsHexDigit(c) : IsDigit(c))) return std::nullopt;

    const std::size_t nonZero = digits.find_first_not_of('0');
    const std::string significant = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
    if (significant.size() > (hex ? 8u : 10u)) return std::nullopt;
    std::uint64_t magnitude = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), magnitude, hex ? 16 : 10);
    if (hex) {
        const std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

// A number text that has the accepted form, as its parts.
struct NumberForm {
    bool negative = false;
    bool zero = true;  // the mantissa has no digit other than 0
    // For a non-zero mantissa: the value lies in [10^(order - 1), 10^order).
    // Saturated far beyond the range of Extended in either direction.
    std::int64_t order = 0;
};

// The number field's form: blanks, sign, a mantissa of digits with at most
// one separator, an optional exponent with any number of digits, blanks.
// Empty when the text does not have that form.
inline std::optional<NumberForm> ReferenceNumberForm(const std::string& text, const std::string& separator)
{
    constexpr std::int64_t kFar = 1'000'000'000;  // far beyond Extended's decimal exponents
    NumberForm form;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) form.negative = text[i++] == '-';

    std::string integerDigits, fractionDigits;
    bool separatorSeen = false;
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            (separatorSeen ? fractionDigits : integerDigits) += text[i++];
        } else if (!separatorSeen && text.compare(i, separator.size(), separator) == 0) {
            separatorSeen = true;
            i += separator.size();
        } else {
            break;
        }
    }
    if (integerDigits.empty() && fractionDigits.empty()) return std::nullopt;

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
        for (; i < text.size() && IsDigit(text[i]); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), kFar);
        if (exponentNegative) exponent = -exponent;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return std::nullopt;

    const std::string all = integerDigits + fractionDigits;
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return form;
    form.zero = false;
    // 0.d1d2... x 10^order with d1 the first non-zero digit.
    form.order = static_cast<std::int64_t>(integerDigits.size()) - static_cast<std::int64_t>(first) + exponent;
    return form;
}

// Decimal orders within which a non-zero value must be accepted and beyond
// which it must be refused: Extended's largest value is about 1.19e4932.
constexpr std::int64_t kLargestAcceptedOrder = 4932;  // values below 10^4932
constexpr std::int64_t kSmallestRefusedOrder = 4934;  // values from 10^4933 on

inline bool Finite(Extended v) { return std::isfinite(v); }

// NumberText's 15 digits read back: within 1e-14 of the value, relative,
// and within the spacing of the subnormal values below Extended's normal
// range, where no relative bound can hold.
inline bool ReadsBackClose(Extended original, Extended back)
{
    const Extended difference = std::fabs(back - original);
    return difference <= 1e-14L * std::fabs(original) + LDBL_TRUE_MIN;
}

}  // namespace fuzz
