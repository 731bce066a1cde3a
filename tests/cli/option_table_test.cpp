// The runner's options as its users read about them: its manual page's option
// table lists exactly the options the runner takes, with the same meanings,
// and --help shows every one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cli/option_table.h"
#include "cli_support.h"

namespace {

using TRow = std::pair<std::string, std::string>;  // synopsis, meaning

// The cells of a markdown table row, "\|" read as "|".
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    for (std::string& c : cells) {
        c.erase(0, c.find_first_not_of(' '));
        c.erase(c.find_last_not_of(' ') + 1);
    }
    return cells;
}

std::string WithoutCodeMarks(std::string text)
{
    std::erase(text, '`');
    return text;
}

// The table under the header "| option | meaning |", up to its first line
// that is not a table row.
std::vector<TRow> ReadmeOptionRows()
{
    std::ifstream readme(TRAJECTORIES_RUN_PAGE);
    std::vector<TRow> rows;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| option | meaning |") {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (!line.starts_with("|")) break;
        if (line.starts_with("|---")) continue;
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() != 2) {
            ADD_FAILURE() << "not two cells: " << line;
            continue;
        }
        rows.emplace_back(WithoutCodeMarks(cells[0]), cells[1]);
    }
    return rows;
}

// "|" as a markdown cell writes it.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    return escaped;
}

// How a row would read in the manual page, for the failure message.
std::string MarkdownRow(const TRunOption& option)
{
    return "| `" + Escaped(option.Synopsis) + "` | " + Escaped(option.Meaning) + " |";
}

TEST(OptionTable, TheReadmeListsExactlyTheOptionsWithTheirMeanings)
{
    const std::vector<TRow> readme = ReadmeOptionRows();
    const TRunOptionTable& table = RunOptionTable();
    std::vector<TRow> expected;
    for (const TRunOption& option : table) expected.emplace_back(option.Synopsis, option.Meaning);
    EXPECT_EQ(readme, expected) << [&] {
        std::string rows = "the manual page's table would read:\n";
        for (const TRunOption& option : table) rows += MarkdownRow(option) + "\n";
        return rows;
    }();
}

TEST(OptionTable, HelpShowsEveryOption)
{
    const TProcessResult help = RunProgram(TRAJECTORIES_RUN, {"--help"});
    ASSERT_EQ(help.Status, 0) << help.Err;
    // Each option starts a line, its meaning beside it or on the next line.
    for (const TRunOption& option : RunOptionTable()) {
        const std::size_t at = help.Out.find("\n  " + option.Synopsis);
        ASSERT_NE(at, std::string::npos) << option.Synopsis;
        const std::size_t after = at + 3 + option.Synopsis.size();
        EXPECT_TRUE(help.Out[after] == ' ' || help.Out[after] == '\n') << option.Synopsis;
    }
}

}  // namespace
