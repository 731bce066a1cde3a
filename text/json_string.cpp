/*
 * Builds the quoted string one UTF-8 character at a time, with Utf8CharLength deciding how many
 * bytes to copy, escape or replace.
 */
#include "text/json_string.h"

#include "text/number_format.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string JsonQuoted(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8CharLength(text.substr(i));
        if (n == 0) {
            out += ReplacementCharacter;
            // Moves on by one byte only, so a three-byte character cut short after two yields two
            // replacements.
            ++i;
            continue;
        }
        const char c = text[i];
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            // Where char is signed, bytes from 0x80 up are negative and would pass for control
            // characters without the cast.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                out += "\\u" + HexDigits(static_cast<unsigned char>(c), 4);
            else out.append(text.substr(i, n));
        }
        i += n;
    }
    return out + "\"";
}
