/*
 * Runs the program as a child process or drives the same engine in process, and turns both results
 * into text that tests can compare. RunInProcess fills a scripted front end and hands it to
 * RunMessage; PixelLines and ReadoutLines then print what it recorded, for comparison with a
 * child's standard output. The remaining helpers build argument lists and cut output into lines,
 * fields and rows. They share no mutable state.
 */
#include <gtest/gtest.h>

#include "cli_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

TProcessResult RunCli(Args args, const std::string& separator, const TProcessSetup& setup)
{
    args.insert(args.begin(), {"--quiet", "--decimal-separator", separator});
    return RunProgram(TRAJECTORIES_RUN, args, setup);
}

Args With(Args args, const Args& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An empty field between separators is kept, but one after the last separator is not: "a,,b" gives
// three fields, "a,b," only two.
std::vector<std::string> SplitAt(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

TScriptedFrontEnd RunInProcess(const TInProcessRun& run)
{
    TScriptedFrontEnd fe(run.Passes, run.HoldAfter);
    fe.Separator = ".";
    // The defaults go in first, so a field that the arguments don't name keeps its default text.
    fe.Texts = DefaultFieldTexts(".");
    fe.Width = run.Width;
    fe.Height = run.Height;
    fe.Record.Pixels = true;
    fe.Record.Readouts = TScriptedFrontEnd::TReadouts::Last;
    // Arguments are read as option and value pairs; a last option without a value is passed over.
    for (std::size_t i = 0; i + 1 < run.Arguments.size(); i += 2) {
        const auto field =
            std::find_if(Fields.begin(), Fields.end(), [&](const TField& f) { return run.Arguments[i] == f.Option; });
        if (field == Fields.end()) throw std::invalid_argument("not a field option: " + run.Arguments[i]);
        // Field numbers start at 1, the texts at index 0.
        fe.Texts[field->Number - 1] = run.Arguments[i + 1];
    }
    RunMessage(fe);
    return fe;
}

std::string PixelLines(const TScriptedFrontEnd& run)
{
    std::string lines;
    for (const auto& [pass, p] : run.Pixels)
        lines += std::to_string(pass) + " " + std::to_string(p.Body) + " " + std::to_string(p.X) + " " +
                 std::to_string(p.Y) + "\n";
    return lines;
}

std::string ReadoutLines(const TScriptedFrontEnd& run)
{
    std::string lines;
    for (const TReadoutLine& line : run.LastReadout())
        lines += std::to_string(line.YOffset) + (line.Colour == ColourRed ? " red " : " black ") + line.Text + "\n";
    return lines;
}

void PrintArguments(const Args& args, std::ostream* os)
{
    for (const std::string& a : args) *os << " '" << a << "'";
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::map<std::string, std::string>> CsvRows(const std::string& text)
{
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> names = SplitAt(line, ',');
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = SplitAt(line, ',');
        // A mismatch doesn't stop the parsing, so the loop below is bounded by both widths.
        EXPECT_EQ(cells.size(), names.size()) << line;
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (std::size_t c = 0; c < cells.size() && c < names.size(); ++c) row[names[c]] = cells[c];
    }
    return rows;
}
