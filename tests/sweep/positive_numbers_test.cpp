// Every option of trajectories-run and trajectories-sweep that takes a
// positive number reads it by one rule: the whole text a number as files
// write it, nothing around it, above 0; a count a whole one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_options.h"
#include "sweep/options.h"

namespace {

using Args = std::vector<std::string>;

enum class TTool { Runner, Sweep };

struct TOption {
    TTool Tool;
    const char* Name;
    bool Whole;               // a count, else a quantity
    Args Around;              // what it needs beside it
    const char* Before = "";  // written before the number in its value ("W" of "WxH")
    const char* After = "";
};

const Args kSweepNeeds = {"--out", "o", "--preset", "default", "--vary", "step", "1"};
const Args kSlurmSweepNeeds = {"--out", "o", "--preset", "default", "--vary", "step", "1", "--slurm"};

const TOption kOptions[] = {
    {TTool::Runner, "--passes", true, {}},
    {TTool::Runner, "--hold-after", true, {}},
    {TTool::Runner, "--every", true, {}},
    {TTool::Runner, "--frame-every", true, {"--frames", "film"}},
    {TTool::Runner, "--size", true, {}, "", "x100"},
    {TTool::Runner, "--size", true, {}, "100x", ""},
    {TTool::Runner, "--escape-radius", false, {}},
    {TTool::Runner, "--scale", false, {"--pixels"}},
    {TTool::Sweep, "--passes", true, kSweepNeeds},
    {TTool::Sweep, "--every", true, kSweepNeeds},
    {TTool::Sweep, "--escape-radius", false, kSweepNeeds},
    {TTool::Sweep, "--jobs", true, kSweepNeeds},
    {TTool::Sweep, "--chunk", true, kSlurmSweepNeeds},
};

// Parses the option with `number` as its value; the message if refused.
std::string Refusal(const TOption& o, const std::string& number)
{
    Args args = o.Around;
    args.insert(args.end(), {o.Name, o.Before + number + o.After});
    if (o.Tool == TTool::Sweep && std::string(o.Name) != "--passes") args.insert(args.end(), {"--passes", "10"});
    try {
        if (o.Tool == TTool::Runner) ParseRunOptions(args);
        else ParseSweepOptions(args);
    } catch (const OptionError& e) {
        return e.what();
    }
    return "";
}

std::string Expected(const TOption& o, const std::string& number)
{
    return std::string(o.Name) +
           (o.Whole ? " needs a positive whole number, not '" : " needs a positive number such as 2 or 0.25, not '") +
           number + "'";
}

TEST(PositiveNumbers, EveryOptionTakesTheSameTexts)
{
    // Refused by every option: blanks around the number, a sign, a comma,
    // what is not a number, what is not above 0 or not finite.
    const char* refused[] = {" 5",  "5 ",  "\t5", "+5",  "-1",  "0",    "",
                             "abc", "5,5", "1e",  "inf", "nan", "0X10", "1e5000"};
    const char* wholeOnly[] = {"5"};
    const char* quantitiesOnly[] = {"2.5", "0.25", "1e-3", ".5", "1e400"};
    for (const TOption& o : kOptions) {
        const std::string name = std::string(o.Tool == TTool::Runner ? "trajectories-run " : "trajectories-sweep ") +
                                 o.Name + " " + o.Before + "N" + o.After;
        for (const char* text : refused) EXPECT_EQ(Refusal(o, text), Expected(o, text)) << name;
        for (const char* text : wholeOnly) EXPECT_EQ(Refusal(o, text), "") << name << " " << text;
        for (const char* text : quantitiesOnly)
            EXPECT_EQ(Refusal(o, text), o.Whole ? Expected(o, text) : "") << name << " " << text;
    }
}

}  // namespace
