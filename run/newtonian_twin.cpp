/*
 * Repeats a set-up run with the Newtonian switch held on and measures its periapsis advances.
 * After each pass the analysis is brought up to date, the listener sees its periods, and the
 * answer is kept until the run tests Escape. NewtonianTwinAdvances uses the same path with a
 * listener that fills a map.
 */
#include "run/newtonian_twin.h"

#include <limits>

#include "numeric/quiet_flags.h"
#include "run/scripted_front_end.h"

namespace {

// No pass count of its own: the listener says when it ends.
class TNewtonianTwin : public TScriptedFrontEnd {
public:
    explicit TNewtonianTwin(TTwinListener& listener)
        : TScriptedFrontEnd(std::numeric_limits<std::int64_t>::max()), listener_(listener)
    {}

    bool Newtonian() override { return true; }
    // ended_ starts false and changes only in PassEnded, so at least one pass is run unless an
    // error comes first.
    bool KeyPressed(TKey key) override { return key == TKey::Escape ? ended_ : TScriptedFrontEnd::KeyPressed(key); }
    void RunBegan(const TPassReport& report) override { analysis_.Begin(report.Run.State); }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        const TRunState& run = report.Run;
        analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
        ended_ = listener_.AfterPass(report.Pass, analysis_.Periods());
    }

private:
    TTwinListener& listener_;
    TRunAnalysis analysis_{TAnalysisSwitches{false, true, 100}};
    bool ended_ = false;
};

// Keeps every advance until a set number of passes, or a stop.
class TKeptAdvances : public TTwinListener {
public:
    TKeptAdvances(std::int64_t passes, const std::function<bool()>& stopped) : passes_(passes), stopped_(stopped) {}
    TTwinAdvances Advances;

    bool AfterPass(std::int64_t pass, const std::vector<TRadialPeriod>& periods) override
    {
        // The key is the pair and its period number, so a period reported again replaces its entry
        // instead of adding one.
        for (const TRadialPeriod& p : periods) Advances[{p.I, p.J, p.Measured.N}] = p.Measured.Angle;
        // The count is tested first; once it is reached, stopped_ is no longer asked.
        return pass >= passes_ || stopped_();
    }

private:
    std::int64_t passes_;
    const std::function<bool()>& stopped_;
};

}  // namespace

std::string RunNewtonianTwin(const FieldTexts& texts, const std::string& separator, TTwinListener& listener)
{
    TQuietFlags quiet;
    TNewtonianTwin twin(listener);
    twin.Texts = texts;
    twin.Separator = separator;
    return RunMessage(twin);
}

TTwinAdvances NewtonianTwinAdvances(const FieldTexts& texts, const std::string& separator, std::int64_t passes,
                                    const std::function<bool()>& stopped)
{
    TKeptAdvances kept(passes, stopped);
    // The error message is dropped here: after a failure the caller gets the advances gathered so
    // far, with no sign that they are incomplete.
    RunNewtonianTwin(texts, separator, kept);
    return kept.Advances;
}
