/*
 * Repeats a run without a window under the Newtonian switch and collects the periapsis advances it
 * measures. The run calls back into the twin, which feeds its own analysis after each pass and
 * copies the periods into a map.
 */
#include "cli/newtonian_twin.h"

#include "analysis/quiet_flags.h"
#include "analysis/run_analysis.h"
#include "run/scripted_front_end.h"

namespace {

class TNewtonianTwin : public TScriptedFrontEnd {
public:
    explicit TNewtonianTwin(std::int64_t passes) : TScriptedFrontEnd(passes) {}
    TTwinAdvances Advances;

    bool Newtonian() override { return true; }
    void RunBegan(const TPassReport& report) override { analysis_.Begin(report.Run.State); }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        const TRunState& run = report.Run;
        analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
        // Keyed by pair and period number, so a period reported again overwrites its own entry.
        for (const TRadialPeriod& p : analysis_.Periods()) Advances[{p.I, p.J, p.Measured.N}] = p.Measured.Angle;
    }

private:
    TRunAnalysis analysis_{TAnalysisSwitches{false, true, 100}};
};

}  // namespace

TTwinAdvances NewtonianTwinAdvances(const FieldTexts& texts, const std::string& separator, std::int64_t passes)
{
    // Declared before the twin, so it outlives it and covers the whole run.
    TQuietFlags quiet;
    TNewtonianTwin twin(passes);
    twin.Texts = texts;
    twin.Separator = separator;
    RunMessage(twin);
    return twin.Advances;
}
