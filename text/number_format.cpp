#include "text/number_format.h"

#include <charconv>
#include <cmath>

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

}  // namespace

std::string ExtendedText(Extended v, int significantDigits)
{
    return Chars(v, std::chars_format::general, significantDigits);
}

std::string ExtendedScientific(Extended v, int fractionDigits)
{
    return Chars(v, std::chars_format::scientific, fractionDigits);
}

std::string DoubleText(double v, int significantDigits) { return Chars(v, std::chars_format::general, significantDigits); }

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
