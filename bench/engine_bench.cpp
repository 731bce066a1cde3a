// The checked engine against the leanest honest loop: the same passes, the
// same operations in the same order, written straight on plain long double
// (no fault checks, no front end, no calls that are not inlined), on the
// default three bodies. Both run side by side in one benchmark; the goal is
// that the engine costs at most 1.10 times the lean loop. With
// --lean-passes N the lean loop runs alone as a whole process, to be timed
// against other programs that do the same passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "inputs/run_inputs.h"
#include "numeric/x87.h"
#include "run/scripted_front_end.h"
#include "run/state_rows.h"
#include "sim/kernel.h"
#include "sim/setup.h"
#include "sim/step.h"
#include "text/number_format.h"

namespace {

constexpr std::int64_t kPassesPerRun = 20000;
constexpr double kGoal = 1.10;

// What both runs end with: the bodies, the time, and the shown elements of
// every pair.
struct TOutcome {
    TBodyState State{};
    Extended SimTime = 0;
    Extended Dt = 0;  // of the last pass
    TPairTable SemiMajor{}, Eccentricity{}, Inclination{}, Drift{};
};

// Bit for bit: the 80 bits of each value, so that -0 differs from +0.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

bool SameBits(const TBodyArray& a, const TBodyArray& b)
{
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!SameBits(a[k], b[k])) return false;
    return true;
}

bool SameBits(const TPairTable& a, const TPairTable& b)
{
    for (std::size_t lo = 0; lo < a.size(); ++lo)
        if (!SameBits(a[lo], b[lo])) return false;
    return true;
}

bool SameOutcome(const TOutcome& a, const TOutcome& b)
{
    const TBodyState &s = a.State, &t = b.State;
    for (auto column : {&TBodyState::X, &TBodyState::Y, &TBodyState::Z, &TBodyState::VX, &TBodyState::VY,
                        &TBodyState::VZ, &TBodyState::AX, &TBodyState::AY, &TBodyState::AZ, &TBodyState::JX,
                        &TBodyState::JY, &TBodyState::JZ, &TBodyState::Mass, &TBodyState::NegMass})
        if (!SameBits(s.*column, t.*column)) return false;
    return s.BodyCount == t.BodyCount && SameBits(a.SimTime, b.SimTime) && SameBits(a.Dt, b.Dt) &&
           SameBits(a.SemiMajor, b.SemiMajor) && SameBits(a.Eccentricity, b.Eccentricity) &&
           SameBits(a.Inclination, b.Inclination) && SameBits(a.Drift, b.Drift);
}

// The engine with the scripted front end, which records nothing; its
// outcome is kept only when asked for.
void EngineRun(TOutcome* outcome)
{
    struct TSilent : TScriptedFrontEnd {
        TOutcome* Outcome;
        explicit TSilent(TOutcome* outcome) : TScriptedFrontEnd(kPassesPerRun), Outcome(outcome) {}
        void RunEnded(const TRunEnding& ending) override
        {
            TScriptedFrontEnd::RunEnded(ending);
            if (Outcome == nullptr) return;
            const TRunState& run = ending.Run;
            *Outcome = {
                run.State,      run.SimTime, run.Dt, run.Pairs.SemiMajor, run.Pairs.Eccentricity, run.Pairs.Inclination,
                run.Pairs.Drift};
        }
    } fe(outcome);
    RunTrajectories(fe);
}

// One pair's remembered elements in the lean loop.
struct TLeanPair {
    Extended SemiMajor = 0, Eccentricity = 0, Inclination = 0, SemiMajorRef = 0, EccentricityRef = 0, Drift = 0;
};

// The passes of a run written straight. The set-up is the library's (once
// per run); everything inside the pass loop is spelled out here.
[[gnu::noinline]] void LeanRun(TOutcome* outcome, std::int64_t passes = kPassesPerRun)
{
    TBodyState s;
    Extended StepDivisor = 0;
    PlaceInputs(ReadRunInputs(DefaultFieldTexts(","), ","), s, StepDivisor);
    SetUpRun(s, StepDivisor);
    const int n = s.BodyCount;
    const TPlotFrame frame = PlotFrameFor(1020, 694);
    std::int32_t PixX[MaxBodies + 1] = {}, PixY[MaxBodies + 1] = {};
    TLeanPair pair[MaxBodies + 1][MaxBodies + 1];
    std::int64_t plotted = 0;
    Extended SimTime = 0, Dt = 0;

    auto accelJerk = [&] {
        for (int i = 1; i <= n; ++i) {
            s.AX[i] = s.AY[i] = s.AZ[i] = s.JX[i] = s.JY[i] = s.JZ[i] = 0;
            for (int j = 1; j <= n; ++j) {
                if (j == i) continue;
                const Extended dx = s.X[i] - s.X[j], dy = s.Y[i] - s.Y[j], dz = s.Z[i] - s.Z[j];
                const Extended r = std::sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
                const int h = s.Mass[i] > s.Mass[j] ? i : j;
                const Extended rs = (s.NegMass[h] * -2) / LightSpeedSquared;
                const Extended cj = s.NegMass[j] / r / r / (r - rs) / (r - rs) / (r - rs);
                const Extended ca = (s.NegMass[j] / r) / ((r - rs) * (r - rs));
                s.AX[i] = dx * ca + s.AX[i];
                s.AY[i] = dy * ca + s.AY[i];
                s.AZ[i] = dz * ca + s.AZ[i];
                const Extended rdot =
                    (((s.X[j] - s.X[i]) * (s.VX[j] - s.VX[i]) + (s.Y[j] - s.Y[i]) * (s.VY[j] - s.VY[i])) +
                     (s.Z[j] - s.Z[i]) * (s.VZ[j] - s.VZ[i])) /
                    r;
                s.JX[i] = ((((s.VX[i] - s.VX[j]) * r) * (r - rs)) - ((dx * (r * 3 - rs)) * rdot)) * cj + s.JX[i];
                s.JY[i] = ((((s.VY[i] - s.VY[j]) * r) * (r - rs)) - ((dy * (r * 3 - rs)) * rdot)) * cj + s.JY[i];
                s.JZ[i] = ((((s.VZ[i] - s.VZ[j]) * r) * (r - rs)) - ((dz * (r * 3 - rs)) * rdot)) * cj + s.JZ[i];
            }
        }
    };

    auto updatePair = [&](int lo, int hi) {
        const Extended mL = s.Mass[lo], mH = s.Mass[hi], nL = s.NegMass[lo], nH = s.NegMass[hi];
        TLeanPair& p = pair[lo][hi];
        p.EccentricityRef = p.Eccentricity;  // never held: the run has no pause
        p.SemiMajorRef = p.SemiMajor;
        const Extended DX = s.X[hi] - s.X[lo], DY = s.Y[hi] - s.Y[lo], DZ = s.Z[hi] - s.Z[lo];
        const Extended Dist = std::sqrt(((DX * DX) + (DY * DY)) + (DZ * DZ));
        const Extended DVX = s.VX[hi] - s.VX[lo], DVY = s.VY[hi] - s.VY[lo], DVZ = s.VZ[hi] - s.VZ[lo];
        const Extended Speed = std::sqrt(((DVX * DVX) + (DVY * DVY)) + (DVZ * DVZ));
        const Extended a = Dist / ((((((Speed * Speed) * Dist) / nL) / (mH + mL)) * mL) + 2);
        const Extended mu = (mL * mH) / (mL + mH);
        const Extended HX = mu * ((DY * DVZ) - (DVY * DZ));
        const Extended HY = mu * ((DZ * DVX) - (DVZ * DX));
        const Extended HZ = mu * ((DX * DVY) - (DVX * DY));
        const Extended H2 = ((HX * HX) + (HY * HY)) + (HZ * HZ);
        const Extended e = std::sqrt(((((((H2 / mL) / mH) * (mH + mL)) / a) / nH) / mL) + 1);
        const Extended x = HZ / std::sqrt(H2);
        p.Inclination = std::atan2(std::sqrt((1 + x) * (1 - x)), x) * DegreesPerRadian;
        const Extended aRef = p.SemiMajorRef, eRef = p.EccentricityRef;
        Extended drift = (((a - aRef) / (a + aRef)) * (a - aRef)) / (a + aRef);
        drift = ((((e - eRef) / (e + eRef)) * (e - eRef)) / (e + eRef)) + drift;
        p.Drift = e > 1 ? 1 : drift;
        p.SemiMajor = a;
        p.Eccentricity = e;
    };

    for (std::int64_t pass = 1; pass <= passes; ++pass) {
        if (SimTime == 0) accelJerk();
        Extended MinRatio = StartingMinRatio;
        for (int k = 1; k <= n; ++k) {
            const Extended ax = s.AX[k], ay = s.AY[k], az = s.AZ[k], jx = s.JX[k], jy = s.JY[k], jz = s.JZ[k];
            const Extended q = (((ax * ax) + (ay * ay)) + (az * az)) / (((jx * jx) + (jy * jy)) + (jz * jz));
            const Extended ratio = std::sqrt(q);
            if (ratio < MinRatio) MinRatio = ratio;
        }
        Dt = MinRatio / StepDivisor;
        accelJerk();
        for (int k = 1; k <= n; ++k) {
            const Extended dt = Dt;
            s.X[k] = ((s.VX[k] * dt + s.X[k]) + ((s.AX[k] * dt) * dt) / 2) + (((s.JX[k] * dt) * dt) * dt) / 6;
            s.Y[k] = ((s.VY[k] * dt + s.Y[k]) + ((s.AY[k] * dt) * dt) / 2) + (((s.JY[k] * dt) * dt) * dt) / 6;
            s.Z[k] = ((s.VZ[k] * dt + s.Z[k]) + ((s.AZ[k] * dt) * dt) / 2) + (((s.JZ[k] * dt) * dt) * dt) / 6;
            s.VX[k] = (s.AX[k] * dt + s.VX[k]) + ((s.JX[k] * dt) * dt) / 2;
            s.VY[k] = (s.AY[k] * dt + s.VY[k]) + ((s.JY[k] * dt) * dt) / 2;
            s.VZ[k] = (s.AZ[k] * dt + s.VZ[k]) + ((s.JZ[k] * dt) * dt) / 2;

            const std::int32_t oldX = PixX[k], oldY = PixY[k];
            // One x87 truncation each (fisttp), the fastest there is.
            const auto column = static_cast<std::uint32_t>(TruncateToInt64(s.X[k] / PixelWidthX));
            const auto row = static_cast<std::uint32_t>(TruncateToInt64((s.Y[k] * PixelFactorY) / PixelHeightY));
            PixX[k] = static_cast<std::int32_t>(column + static_cast<std::uint32_t>(frame.CenterX));
            PixY[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(frame.CenterY) - row);
            if (PixX[k] == oldX && PixY[k] == oldY) continue;
            if (k <= 4 && PlotLeftMargin < PixX[k] && PixX[k] < frame.Right - PlotRightMargin) ++plotted;
            for (int m = 1; m <= n; ++m)
                if (m != k) updatePair(std::min(k, m), std::max(k, m));
        }
        SimTime = SimTime + Dt;
    }
    benchmark::DoNotOptimize(plotted);
    if (outcome == nullptr) return;
    *outcome = {s, SimTime, Dt};
    for (int lo = 1; lo <= MaxBodies; ++lo)
        for (int hi = 1; hi <= MaxBodies; ++hi) {
            outcome->SemiMajor[lo][hi] = pair[lo][hi].SemiMajor;
            outcome->Eccentricity[lo][hi] = pair[lo][hi].Eccentricity;
            outcome->Inclination[lo][hi] = pair[lo][hi].Inclination;
            outcome->Drift[lo][hi] = pair[lo][hi].Drift;
        }
}

void BM_CheckedEngine(benchmark::State& state)
{
    for (auto _ : state) EngineRun(nullptr);
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

void BM_LeanLoop(benchmark::State& state)
{
    for (auto _ : state) LeanRun(nullptr);
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

BENCHMARK(BM_CheckedEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeanLoop)->Unit(benchmark::kMillisecond);

// Prints both figures and their ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The median of repetitions where there are any, else the one run.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name)))
                seconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            if (median) medians_.insert(run.run_name.function_name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double checked = seconds_["BM_CheckedEngine"], lean = seconds_["BM_LeanLoop"];
        if (checked > 0 && lean > 0)
            std::printf(
                "checked engine %s ms, lean loop %s ms per run of %lld passes (CPU time)\n"
                "checked engine / lean loop: %s (goal: at most %s)\n",
                DoubleFixed(checked, 3).c_str(), DoubleFixed(lean, 3).c_str(), static_cast<long long>(kPassesPerRun),
                DoubleFixed(checked / lean, 3).c_str(), DoubleFixed(kGoal, 2).c_str());
    }

private:
    std::map<std::string, double> seconds_;
    std::set<std::string> medians_;
};

// The lean loop alone as a whole process, for timing it against other
// programs: its last rows as trajectories-run writes them with
// --every N --decimal-separator . (the same bytes).
void PrintLeanRows(std::int64_t passes)
{
    const auto outcome = std::make_unique<TOutcome>();
    LeanRun(outcome.get(), passes);
    TRunState run;
    run.State = outcome->State;
    run.SimTime = outcome->SimTime;
    run.Dt = outcome->Dt;
    TPassRows rows;
    KeepPassRows(rows, passes, run);
    std::fputs(CsvHeader(StateColumns()).c_str(), stdout);
    ForEachBodyRow(rows, [](const TBodyRow& row) { std::fputs(CsvRow(StateColumns(), row).c_str(), stdout); });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--lean-passes") == 0) {
        const std::optional<std::int64_t> passes = ParseInteger(argv[2]);
        if (!passes || *passes < 1) {
            std::fprintf(stderr, "--lean-passes takes a whole number of passes from 1\n");
            return 2;
        }
        PrintLeanRows(*passes);
        return 0;
    }
    const auto engine = std::make_unique<TOutcome>(), lean = std::make_unique<TOutcome>();
    EngineRun(engine.get());
    LeanRun(lean.get());
    if (!SameOutcome(*engine, *lean)) {
        std::fprintf(stderr, "the checked engine and the lean loop disagree\n");
        return 1;
    }
    // Repetitions of the two take turns, so that both meet the same load on
    // a shared machine; a flag given on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
