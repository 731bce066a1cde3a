/*
 * Steps through the text one UTF-8 character at a time and cuts only when a 61st begins, so
 * exactly 60 stay whole.
 */
#include "text/abridged.h"

#include "text/utf8.h"

std::string Abridged(std::string_view text)
{
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++characters) {
        if (characters == QuotedCharacters) return std::string(text.substr(0, end)) + "\u2026";
        const std::size_t length = Utf8CharLength(text.substr(end));
        end += length == 0 ? 1 : length;
    }
    return std::string(text);
}
