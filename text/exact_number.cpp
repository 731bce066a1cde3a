/*
 * Turns floating-point values into fixed-width hexadecimal and bytes into base64, and reads both
 * back strictly. Writers copy a value's bytes into unsigned integers and pad their digits through
 * Hex; readers check length and alphabet through HexOf, then copy the integers back. The base64
 * pair works in groups of three bytes and four digits, sharing one digit table. Readers return
 * nothing on a mismatch.
 */
#include "text/exact_number.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "text/number_format.h"

namespace {

// Exactly `digits` lower-case hexadecimal digits.
template <class Unsigned>
std::optional<Unsigned> HexOf(std::string_view text, std::size_t digits)
{
    if (text.size() != digits) return std::nullopt;
    // from_chars would also take upper-case digits, so they are refused here to leave one spelling
    // per value.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    Unsigned v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string Hex(std::uint64_t v, int digits)
{
    char buffer[17];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, 16).ptr;
    std::string text(buffer, end);
    // The subtraction is unsigned: `digits` must be at least the length of the number, as 4 is for
    // 16 bits and 16 for 64.
    return std::string(digits - text.size(), '0') + text;
}

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c)
{
    const char* at = std::strchr(kBase64Digits, c);
    // strchr also finds the terminating zero, so a NUL character needs its own refusal. '=' is not
    // in the table and gives -1.
    return (at && c != '\0') ? static_cast<int>(at - kBase64Digits) : -1;
}

}  // namespace

// The x87 format keeps the significand in the low 8 bytes and the sign and
// exponent in the next 2; the rest of a long double is padding.
std::string ExtendedBits(Extended v)
{
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &v, 8);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return Hex(signAndExponent, 4) + ":" + Hex(significand, 16);
}

std::optional<Extended> ExtendedFromBits(std::string_view text)
{
    // 4 + 1 + 16 characters; checking the length first keeps text[4] and both substr calls within
    // the text.
    if (text.size() != 21 || text[4] != ':') return std::nullopt;
    const auto signAndExponent = HexOf<std::uint16_t>(text.substr(0, 4), 4);
    const auto significand = HexOf<std::uint64_t>(text.substr(5), 16);
    if (!signAndExponent || !significand) return std::nullopt;
    Extended v = 0;
    std::memcpy(&v, &*significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &*signAndExponent, 2);
    return v;
}

std::string DoubleBits(double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    return Hex(bits, 16);
}

std::optional<double> DoubleFromBits(std::string_view text)
{
    const auto bits = HexOf<std::uint64_t>(text, 16);
    if (!bits) return std::nullopt;
    double v = 0;
    std::memcpy(&v, &*bits, 8);
    return v;
}

std::string Base64(std::string_view bytes)
{
    std::string text;
    text.reserve(((bytes.size() + 2) / 3) * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 digits, the rest is '='. The single byte "M" (0x4D) makes the group
        // 0x4D0000, whose digits 19 and 16 give "TQ==".
        for (std::size_t k = 0; k < 4; ++k) text += k <= n ? kBase64Digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

std::optional<std::string> FromBase64(std::string_view text)
{
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve((text.size() / 4) * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may be padded, and a third '=' counts only when the fourth is one
        // too. Any other '=' reaches Base64Value and is refused.
        const std::size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int v = k < 4 - padding ? Base64Value(text[i + k]) : 0;
            if (v < 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(v);
        }
        for (std::size_t k = 0; k < 3 - padding; ++k) bytes += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
        // The bits that the padding leaves over must be 0: one text per bytes.
        if (padding > 0 && (group & ((1u << (8 * padding)) - 1)) != 0) return std::nullopt;
    }
    return bytes;
}
