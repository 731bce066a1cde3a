/*
 * Lays out one option's entry for --help: the synopsis, then its meaning wrapped word by word into
 * an indented column.
 */
#include "text/option_parser.h"

// Without a blank, find gives npos and the whole synopsis is the name.
std::string OptionName(const std::string& synopsis) { return synopsis.substr(0, synopsis.find(' ')); }

namespace {

std::string Plain(std::string text)
{
    for (char& c : text)
        if (c == '`') c = '\'';
    return text;
}

std::string Wrapped(const std::string& text, std::size_t column, std::size_t width)
{
    const std::string indent(column, ' ');
    std::string lines, line;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t blank = text.find(' ', from);
        if (blank == std::string::npos) blank = text.size();
        const std::string word = text.substr(from, blank - from);
        // `column` counts towards the width because each line is indented by it. A word too long
        // for any line is not split but stands alone.
        if (!line.empty() && column + line.size() + 1 + word.size() > width) {
            lines += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        from = blank + 1;
    }
    return lines + line;
}

}  // namespace

std::string OptionHelpLines(const std::string& synopsis, const std::string& meaning, std::size_t meaningColumn,
                            std::size_t lineWidth)
{
    std::string line = "  " + synopsis;
    // At least one blank must separate the two: with column 24, a line of 23 characters still
    // fits, one of 24 moves the meaning down.
    if (line.size() + 1 > meaningColumn) line += "\n" + std::string(meaningColumn, ' ');
    else line += std::string(meaningColumn - line.size(), ' ');
    return line + Wrapped(Plain(meaning), meaningColumn, lineWidth) + "\n";
}
