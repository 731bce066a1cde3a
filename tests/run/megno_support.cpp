/*
 * Keeps each set-up in two matching forms, field texts for runs inside the test process and
 * command-line arguments for the runner, and extracts from the runs what tests compare. Followed
 * hands the texts to the driver, while RunnerEnding starts the runner as a process and scans its
 * output for an ending. ShadowLcn uses neither: it runs the engine twice through TKeptRun, on the
 * set-up and then on shifted texts. The second run reads the first one's steps, so that order is
 * fixed.
 */
#include "tests/run/megno_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "run/scripted_front_end.h"
#include "setups/presets.h"
#include "sim/kernel.h"
#include "tests/cli/run_process.h"
#include "text/number_format.h"

TSetupTexts Preset(const std::string& id)
{
    const TPreset* p = FindPreset(id);
    if (!p) throw std::runtime_error("no built-in set-up " + id);
    return {id, p->Setup.Texts, p->Setup.DecimalSeparator, {"--preset", id}};
}

// Each pair goes into both forms: {"--x1", "0.5"} replaces one text, at Number - 1 because field
// numbers start at 1, and adds two runner arguments.
TSetupTexts Custom(const std::string& name, const std::vector<std::pair<std::string, std::string>>& options)
{
    TSetupTexts s{name, DefaultFieldTexts("."), ".", {"--decimal-separator", "."}};
    for (const auto& [option, text] : options) {
        for (const TField& f : Fields)
            if (option == f.Option) s.Texts[f.Number - 1] = text;
        s.RunnerArguments.insert(s.RunnerArguments.end(), {option, text});
    }
    return s;
}

TSetupTexts PythagoreanAtStepOne()
{
    TSetupTexts s = Preset("pythagorean");
    s.Name += " at step parameter 1";
    for (const TField& f : Fields)
        if (std::string(f.Option) == "--step") s.Texts[f.Number - 1] = "1";
    s.RunnerArguments.insert(s.RunnerArguments.end(), {"--step", "1"});
    return s;
}

TSetupTexts WithNewtonianSwitch(TSetupTexts setup)
{
    setup.Name += ", Newtonian";
    // Followed looks only at Newtonian and RunnerEnding only at the arguments, so both must be
    // set.
    setup.RunnerArguments.push_back("--newtonian");
    setup.Newtonian = true;
    return setup;
}

TMegnoRun Followed(const TSetupTexts& setup, std::int64_t passes, std::int64_t every, Extended escapeRadius)
{
    return RunWithMegno(setup.Texts, setup.Separator, setup.Newtonian, passes, every, escapeRadius);
}

bool SameBits(const std::vector<Extended>& a, const std::vector<Extended>& b)
{
    // Comparing bytes tells 0 from -0 and lets identical NaNs match, which == would not. The
    // padding after these 10 bytes may differ between equal values.
    constexpr std::size_t valueBytes = 10;  // 64-bit significand, sign and 15-bit exponent
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n)
        if (std::memcmp(&a[n], &b[n], valueBytes) != 0) return false;
    return true;
}

TMegnoRow RowAt(const TMegnoRun& run, std::int64_t pass)
{
    for (const TMegnoRow& row : run.Rows)
        if (row.Pass == pass) return row;
    ADD_FAILURE() << "no row at pass " << pass;
    return {pass, 0, {}};
}

namespace {

// The digits that follow "key": in a line of the events file.
std::int64_t IntegerAfter(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return -1;
    // Skips the key, its two quotes and the colon: 4 + 3 = 7 characters for "pass".
    std::size_t begin = at + key.size() + 3, end = begin;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    return ParseInteger(line.substr(begin, end - begin)).value_or(-1);
}

}  // namespace

std::optional<TRunnerEvent> RunnerEnding(const TSetupTexts& setup, std::int64_t passes)
{
    std::vector<std::string> args = setup.RunnerArguments;
    args.insert(args.end(), {"--quiet", "--passes", std::to_string(passes), "--every", std::to_string(passes),
                             "--events", "-", "--stop-on", "escape,plunge,capture"});
    const TProcessResult r = RunProgram(TRAJECTORIES_RUN, args);
    std::size_t begin = 0;
    while (begin < r.Out.size()) {
        const std::size_t end = r.Out.find('\n', begin);
        const std::string line = r.Out.substr(begin, end - begin);
        // A last line without a newline gives npos; substr has then clipped to the end of the
        // output, and setting begin to its size ends the loop.
        begin = end == std::string::npos ? r.Out.size() : end + 1;
        for (const char* type : {"escape", "plunge", "capture"})
            if (line.find(std::string("\"type\":\"") + type + "\"") != std::string::npos)
                return TRunnerEvent{type, IntegerAfter(line, "pass"), static_cast<int>(IntegerAfter(line, "i")),
                                    static_cast<int>(IntegerAfter(line, "j"))};
    }
    return std::nullopt;
}

namespace {

// A run that keeps its bodies after one pass and the sum of its steps'
// differences from another run's steps until then.
class TKeptRun : public TScriptedFrontEnd {
public:
    TKeptRun(std::int64_t pass, const std::vector<Extended>* steps) : TScriptedFrontEnd(pass), steps_(steps)
    {
        // Only the first run, which is given no steps, records its own. The second keeps a pointer
        // to them, so the first must outlive it and complete at least as many passes.
        Record.Steps = steps == nullptr;
    }
    TBodyState Start{};
    Extended Lead = 0;

    void RunBegan(const TPassReport& report) override { Start = report.Run.State; }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        // Passes count from 1, steps from index 0. A step of 0.0103 against 0.0100 adds 0.0003 to
        // the lead.
        if (steps_) Lead = Lead + (report.Run.Dt - (*steps_)[report.Pass - 1]);
    }

private:
    const std::vector<Extended>* steps_;
};

// |(x' - x - lead v, v' - v - lead a)| over the bodies.
Extended Separation(const TBodyState& main, const TBodyState& shadow, Extended lead)
{
    // The accelerations are computed in a copy, as main is const. With lead 0.001 and VX = 2, an X
    // difference of 0.003 counts as 0.003 - 0.002 = 0.001; a lead of 0 gives the plain distance.
    TBodyState rates = main;
    ComputeAccelJerk(rates);
    Extended sum = 0;
    for (int k = 1; k <= main.BodyCount; ++k) {
        const Extended d[] = {
            (shadow.X[k] - main.X[k]) - (lead * main.VX[k]),    (shadow.Y[k] - main.Y[k]) - (lead * main.VY[k]),
            (shadow.Z[k] - main.Z[k]) - (lead * main.VZ[k]),    (shadow.VX[k] - main.VX[k]) - (lead * rates.AX[k]),
            (shadow.VY[k] - main.VY[k]) - (lead * rates.AY[k]), (shadow.VZ[k] - main.VZ[k]) - (lead * rates.AZ[k])};
        for (const Extended v : d) sum = sum + (v * v);
    }
    return std::sqrt(sum);
}

}  // namespace

Extended ShadowLcn(const TSetupTexts& setup, std::int64_t pass, Extended offset)
{
    // The shifted texts pass through ParseExtended and ExtendedText, neither of which is given a
    // separator.
    EXPECT_EQ(setup.Separator, ".");
    TKeptRun main(pass, nullptr);
    main.Texts = setup.Texts, main.Separator = setup.Separator;
    EXPECT_EQ(RunMessage(main), "");

    FieldTexts texts = setup.Texts;
    const int bodies = main.Start.BodyCount;
    const TTangent direction = InitialTangent(bodies);
    const std::pair<TQuantity, const TBodyArray*> columns[] = {
        {TQuantity::X, &direction.X},   {TQuantity::Y, &direction.Y},   {TQuantity::Z, &direction.Z},
        {TQuantity::VX, &direction.VX}, {TQuantity::VY, &direction.VY}, {TQuantity::VZ, &direction.VZ}};
    for (int k = 1; k <= bodies; ++k)
        for (const auto& [quantity, column] : columns) {
            std::string& text = texts[FieldOf(k, quantity).Number - 1];
            text = ExtendedText(*ParseExtended(text) + (offset * (*column)[k]));
        }
    TKeptRun shadow(pass, &main.Steps);
    shadow.Texts = texts, shadow.Separator = setup.Separator;
    EXPECT_EQ(RunMessage(shadow), "");

    // The starting distance is measured from the two states, not taken from offset, and must not
    // be 0. If it grows by a factor of e^2 by t = 10, the result is 2 / 10 = 0.2.
    const Extended start = Separation(main.Start, shadow.Start, 0);
    const Extended now = Separation(main.FinalState(), shadow.FinalState(), shadow.Lead);
    return std::log(now / start) / main.FinalSimTime();
}
