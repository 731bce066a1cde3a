/*
 * Checks and decodes UTF-8 one character at a time: Decode does the work, and the public functions
 * return its length or code point, or walk a whole text with it.
 */
#include "text/utf8.h"

namespace {

struct TDecoded {
    std::size_t Length;  // 0 when the bytes are not a character
    char32_t Code;
};

TDecoded Decode(std::string_view text)
{
    if (text.empty()) return {0, 0};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    unsigned code = 0, least = 0;
    // least is the smallest code that needs this length. For C3 A9, code starts as 3 and the next
    // byte makes it 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07, least = 0x10000;
    else return {0, 0};
    if (text.size() < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {length, code};
}

}  // namespace

std::size_t Utf8CharLength(std::string_view text) { return Decode(text).Length; }

char32_t Utf8CodePoint(std::string_view text) { return Decode(text).Code; }

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8CharLength(text.substr(i));
        // Without this return a length of 0 would keep the loop at the same byte.
        if (n == 0) return false;
        i += n;
    }
    return true;
}
