// The options of trajectories-sweep: what the table parses, and that the
// manual page's option table lists exactly the options the program takes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "sweep/options.h"
#include "text/option_value.h"

namespace {

using Args = std::vector<std::string>;

// This is what a sweep needs apart from something to vary, so these words alone are refused with
// "give at least one --vary FIELD TEXT...". The cases below add their own --vary.
const Args Needed = {"--out", "o", "--preset", "default", "--passes", "10"};

// Appends to a copy of Needed, so "--passes", "10" comes before whatever a case adds. It can only
// add: a case that leaves out or changes one of the needed options has to write its arguments in
// full.
Args With(Args more)
{
    Args args = Needed;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(SweepOptions, FieldTextsRunUpToTheNextOption)
{
    // A field's texts end only at a word that begins with two dashes. "-0,5", "-x" and the empty
    // text therefore belong to vy1, and "--vary" and "--zip" close the two lists.
    const TOptions o =
        ParseSweepOptions(With({"--vary", "vy1", "-0,5", "-x", "", "--vary", "m3", "lin", "1", "2", "3", "--zip"}));
    ASSERT_EQ(o.Vary.size(), 2u);
    EXPECT_EQ(o.Vary[0], (std::pair<std::string, Args>{"vy1", {"-0,5", "-x", ""}}));
    EXPECT_EQ(o.Vary[1], (std::pair<std::string, Args>{"m3", {"lin", "1", "2", "3"}}));
    EXPECT_EQ(o.Sweep.Combine, TCombine::Zip);
    // Only --passes is handed on to the runs; --out, --preset, --vary and --zip stay with the
    // sweep.
    EXPECT_EQ(o.Sweep.RunOptions, (Args{"--passes", "10"}));
}

TEST(SweepOptions, RunOptionsPassAsGivenInOrder)
{
    const TOptions o =
        ParseSweepOptions(With({"--vary", "step", "1", "--newtonian", "--stop-on", "escape", "--every", "5"}));
    // "--stop-on" and "--every" keep their values right behind them, as the runs have to parse
    // this list again.
    EXPECT_EQ(o.Sweep.RunOptions, (Args{"--passes", "10", "--newtonian", "--stop-on", "escape", "--every", "5"}));
}

TEST(SweepOptions, RefusesWithTheOptionNamed)
{
    struct Case {
        const char* name;
        Args args;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown option", With({"--vary", "step", "1", "--fast"}), "unknown option '--fast'"},
        {"a gather option", With({"--vary", "step", "1", "--png", "p.png"}), "unknown option '--png'"},
        {"a value missing", With({"--vary", "step", "1", "--jobs"}), "--jobs needs a value"},
        {"a count of none", With({"--vary", "step", "1", "--chunk", "0"}),
         "--chunk needs a positive whole number, not '0'"},
        {"a line break in the folder",
         {"--out", "a\nb", "--preset", "default", "--passes", "1", "--vary", "step", "1"},
         "--out cannot hold a line break"},
        {"a carriage return in an sbatch option", With({"--vary", "step", "1", "--sbatch-option", "--time=1\r"}),
         "--sbatch-option cannot hold a line break"},
        {"no passes", {"--out", "o", "--preset", "default", "--vary", "step", "1"}, "a sweep needs --passes N"},
        {"two bases", With({"--setup", "f", "--vary", "step", "1"}), "give one of --setup FILE and --preset NAME"},
        {"nothing varied", Needed, "give at least one --vary FIELD TEXT..."},
        {"chaos indicators with checkpoints", With({"--vary", "step", "1", "--megno", "--checkpoint-every", "10"}),
         "--megno cannot go with --checkpoint-every: a job's checkpoint does not keep the chaos indicators"},
    };
    for (const Case& c : cases) {
        try {
            // Parsing has to throw for the next line to be skipped. The failure there does not end
            // the test, so the remaining cases still run.
            ParseSweepOptions(c.args);
            ADD_FAILURE() << c.name << ": taken";
        } catch (const OptionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
    EXPECT_THROW(ParseGatherOptions({"--out", "o"}), OptionError);
}

TEST(SweepOptions, GatherTakesItsOwn)
{
    const TOptions o = ParseGatherOptions({"--figure", "final_t", "--png", "f.png", "--partial"});
    EXPECT_EQ(o.Figure, "final_t");
    EXPECT_EQ(o.Png, "f.png");
    EXPECT_TRUE(o.Partial);
}

// The manual page's table: "| `--out` | DIR | sweep | meaning |" rows after its
// header, up to the first line that is not a row.
std::map<std::string, std::pair<std::string, std::string>> ReadmeTable()
{
    std::ifstream readme(TRAJECTORIES_SWEEP_PAGE);
    std::map<std::string, std::pair<std::string, std::string>> rows;
    std::string line;
    // Skips to the table's header, which must match to the letter. Without it, or without the
    // page, the map stays empty and the comparison with the program's options fails.
    while (std::getline(readme, line) && line != "| sweep option | value | with | meaning |") {}
    std::getline(readme, line);  // the header's rule
    while (std::getline(readme, line) && line.starts_with("|")) {
        std::vector<std::string> cells;
        // `start` is the blank after a bar and `end` the blank before the next one. For "| `--out`
        // | DIR |" they are 1 and 9, which gives the 7 characters from 2, "`--out`"; the next cell
        // starts from 11.
        for (std::size_t start = 1, end; (end = line.find(" |", start)) != std::string::npos; start = end + 2)
            cells.push_back(line.substr(start + 1, end - start - 1));
        // A name needs at least one character between its backticks, so that the cut below leaves
        // something.
        if (cells.size() != 4 || cells[0].size() < 3) {
            ADD_FAILURE() << "not a row of the option table: " << line;
            continue;
        }
        const std::string name = cells[0].substr(1, cells[0].size() - 2);  // in backticks
        // The map keeps the first row of a name, so a second one would go unnoticed without this
        // check.
        if (!rows.emplace(name, std::pair{cells[1], cells[2]}).second) ADD_FAILURE() << name << " is listed twice";
    }
    return rows;
}

TEST(SweepOptions, TheReadmeListsExactlyTheseOptions)
{
    std::map<std::string, std::pair<std::string, std::string>> expected;
    for (const TSweepOption& s : OptionTable()) {
        std::string with;
        // The commands are joined in this fixed order, so the page has to write "sweep, gather"
        // and not the reverse.
        for (const auto& [command, name] : {std::pair{ForSweep, "sweep"}, {ForGather, "gather"}, {ForStatus, "status"}})
            if (s.Commands & command) with += (with.empty() ? "" : ", ") + std::string(name);
        // What follows the first blank is the value, as "DIR" in "--out DIR"; a synopsis without a
        // blank has an empty one.
        const std::size_t blank = s.Synopsis.find(' ');
        const std::string value = blank == std::string::npos ? "" : s.Synopsis.substr(blank + 1);
        expected.emplace(s.Names.front(), std::pair{value, with});
    }
    // Comparing whole maps finds options missing from either side as well as differing values or
    // commands. The order of the rows and the wording of the meanings do not count.
    EXPECT_EQ(ReadmeTable(), expected);
}

}  // namespace
