// JSON strings as every file of the program writes them: set-up files,
// summaries and whatever else quotes a text for another program.
#pragma once

#include <string>
#include <string_view>

// The text in quotes: quote and backslash escaped, line feed, tab and
// carriage return as \n, \t and \r, every other control character and
// DEL as \u00XX, everything else as it is. A byte that is not part of a
// UTF-8 character becomes U+FFFD, so that the result is always UTF-8 and
// always JSON.
std::string JsonQuoted(std::string_view text);
