#include "text/number_format.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Room for the longest printf form: sign, 1 digit, point, up to ~40
// fraction digits, "e-4951"; fixed notation of a double is bounded by the
// caller's decimals and 309 integer digits.
constexpr std::size_t kRoom = 512;

template <typename T, typename... Format>
std::string Chars(T v, Format... format)
{
    char buffer[kRoom];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, format...);
    if (error != std::errc{}) return "?";  // cannot happen with kRoom
    return std::string(buffer, end);
}

bool IsDecimalStart(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

template <typename T>
std::optional<T> Parse(std::string_view text)
{
    // from_chars takes "inf", "nan" and a leading '-' only; refuse the
    // first two by their first character, and '+' is refused by it.
    if (text.empty() || !IsDecimalStart(text[0])) return std::nullopt;
    if (text[0] == '-' && (text.size() == 1 || !IsDecimalStart(text[1]) || text[1] == '-')) return std::nullopt;
    T v{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The C library's "C" locale, named explicitly, so that its readers follow
// no locale that the process has set.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

template <typename Unsigned>
std::string Padded(Unsigned value, int base, int digits)
{
    std::string text = Chars(value, base);
    if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

}  // namespace

std::string ExtendedText(Extended v, int significantDigits)
{
    return Chars(v, std::chars_format::general, significantDigits);
}

std::string ExtendedScientific(Extended v, int fractionDigits)
{
    return Chars(v, std::chars_format::scientific, fractionDigits);
}

std::string DoubleText(double v, int significantDigits)
{
    return Chars(v, std::chars_format::general, significantDigits);
}

std::string DoubleFixed(double v, int decimals) { return Chars(v, std::chars_format::fixed, decimals); }

std::optional<Extended> ParseExtended(std::string_view text) { return Parse<Extended>(text); }

std::optional<double> ParseDouble(std::string_view text) { return Parse<double>(text); }

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    std::int64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<Extended> RoundedExtended(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
    // from_chars refuses what lies beyond the range, so the C library's
    // correctly rounding reader does it, in the "C" locale.
    const std::string terminated(text);
    char* end = nullptr;
    const Extended v = strtold_l(terminated.c_str(), &end, CLocale());
    if (end != terminated.c_str() + terminated.size()) return std::nullopt;
    return v;
}

std::string ZeroPadded(std::uint64_t value, int digits) { return Padded(value, 10, digits); }

std::string HexDigits(std::uint32_t value, int digits, TLetterCase letters)
{
    std::string text = Padded(value, 16, digits);
    if (letters == TLetterCase::Upper)
        for (char& c : text)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
