// The records' columns as their users read about them. Every list of
// column names in the documentation (README.md and the pages under docs/,
// inline code such as `pass,t,E,…`) is a record table's list or a run of
// one, every table's list is there in full, and --help lists them: a column
// added to a table, or taken from it, fails this until the documentation
// says so. The lists are read from the files, not generated into them, so
// that the documentation stays plain text that people edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "cli_support.h"
#include "run/state_rows.h"
#include "sweep/gather.h"
#include "sweep/status.h"

namespace fs = std::filesystem;

namespace {

using TNames = std::vector<std::string>;

struct TKnownList {
    std::string Record;
    TNames Names;
    bool Required;  // the documentation lists it in full somewhere
};

TNames Split(std::string list)
{
    list = std::regex_replace(list, std::regex(", "), ",");
    TNames names;
    for (std::size_t from = 0;;) {
        const std::size_t comma = list.find(',', from);
        names.push_back(list.substr(from, comma - from));
        if (comma == std::string::npos) return names;
        from = comma + 1;
    }
}

std::vector<TKnownList> KnownLists()
{
    TNames eventTypes, results, megnoResults, status;
    for (TEventType type : EventTypes) eventTypes.emplace_back(EventTypeName(type));
    for (const TResultColumn& c : ResultColumns()) {
        if (!c.Megno) results.emplace_back(c.Name);
        megnoResults.emplace_back(c.Name);
    }
    for (const TStatusColumn& c : StatusColumns()) status.emplace_back(c.Name);
    return {
        {"the state rows", Split(ColumnList(StateColumns())), true},
        {"--diagnostics", Split(ColumnList(DiagnosticsColumns())), true},
        {"--pairs", Split(ColumnList(PairColumns())), true},
        {"--precession", Split(ColumnList(PrecessionColumns())), true},
        {"--precession --meter-error", Split(ColumnList(PrecessionColumns(), TOptionalColumns::Written)), false},
        {"--diagnostics --megno", Split(ColumnList(DiagnosticsColumns(), TOptionalColumns::Written)), false},
        {"the event types", eventTypes, true},
        {"the sweep's results", results, true},
        {"the sweep's results with --megno", megnoResults, false},
        {"the sweep's status", status, true},
    };
}

struct TSpan {
    std::string File;
    int Line;
    std::string Text;
};

// The inline code of README.md and docs/**/*.md, outside fenced blocks.
std::vector<TSpan> CodeSpans()
{
    std::vector<fs::path> files = {TRAJECTORIES_README};
    const fs::path docs = fs::path(TRAJECTORIES_README).parent_path() / "docs";
    if (fs::is_directory(docs))
        for (const auto& entry : fs::recursive_directory_iterator(docs))
            if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::vector<TSpan> spans;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        bool fenced = false;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.starts_with("```")) fenced = !fenced;
            if (fenced) continue;
            for (std::size_t open = line.find('`'); open != std::string::npos;) {
                const std::size_t close = line.find('`', open + 1);
                if (close == std::string::npos) break;
                spans.push_back({file.filename().string(), number, line.substr(open + 1, close - open - 1)});
                open = line.find('`', close + 1);
            }
        }
    }
    return spans;
}

// Three names or more, at commas with or without a blank after them.
bool IsNameList(const std::string& text)
{
    static const std::regex list("[A-Za-z_][A-Za-z0-9_]*(, ?[A-Za-z_][A-Za-z0-9_]*){2,}");
    return std::regex_match(text, list);
}

std::string ColumnListText(const TNames& names)
{
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
    return text;
}

bool IsRunOf(const TNames& run, const TNames& names)
{
    return std::search(names.begin(), names.end(), run.begin(), run.end()) != names.end();
}

TEST(RecordDocs, EveryListOfColumnsIsATablesAndEveryTableIsListed)
{
    const std::vector<TKnownList> known = KnownLists();
    std::vector<bool> listed(known.size(), false);
    bool eventsShown = false;
    for (const TSpan& span : CodeSpans()) {
        const std::string where = span.File + ":" + std::to_string(span.Line) + ": `" + span.Text + "`";
        // An event's shape, from its first member on.
        const std::string shape = JsonShape(EventColumns());
        if (span.Text.starts_with(shape.substr(0, shape.find(':') + 1))) {
            EXPECT_EQ(span.Text, shape) << where << " is not the shape of an event";
            eventsShown = eventsShown || span.Text == shape;
            continue;
        }
        if (!IsNameList(span.Text)) continue;
        const TNames names = Split(span.Text);
        bool found = false;
        for (std::size_t k = 0; k < known.size(); ++k) {
            found = found || IsRunOf(names, known[k].Names);
            if (names == known[k].Names) listed[k] = true;
        }
        EXPECT_TRUE(found) << where << " lists columns that no record has in that order";
    }
    for (std::size_t k = 0; k < known.size(); ++k)
        if (known[k].Required)
            EXPECT_TRUE(listed[k]) << "the documentation does not list " << known[k].Record << " as `"
                                   << ColumnListText(known[k].Names) << "`";
    EXPECT_TRUE(eventsShown) << "the documentation does not show an event as `" << JsonShape(EventColumns()) << "`";
}

// --help, from the process: each analysis option's columns, and what
// --meter-error adds.
TEST(RecordDocs, HelpListsEachRecordsColumns)
{
    const TProcessResult help = RunProgram(TRAJECTORIES_RUN, {"--help"});
    ASSERT_EQ(help.Status, 0) << help.Err;
    const std::string lists[] = {ColumnList(DiagnosticsColumns()),        ColumnList(PairColumns()),
                                 ColumnList(PrecessionColumns()),         JsonShape(EventColumns()),
                                 OptionalColumnList(PrecessionColumns()), OptionalColumnList(DiagnosticsColumns())};
    for (const std::string& list : lists) EXPECT_NE(help.Out.find("'" + list + "'"), std::string::npos) << list;
}

}  // namespace
