// The checked engine against the same passes in plain, unchecked long double
// arithmetic, on the default three bodies. The goal: the engine costs at
// most 1.15 times the plain passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "inputs/run_inputs.h"
#include "run/scripted_front_end.h"
#include "sim/kernel.h"
#include "sim/setup.h"
#include "sim/step.h"

namespace {

constexpr std::int64_t kPassesPerRun = 20000;

Extended EngineRun()
{
    TScriptedFrontEnd fe(kPassesPerRun);
    RunTrajectories(fe);
    return fe.FinalState().X[1];
}

bool PlainMapToPixel(const TPlotFrame& f, TScreenPoints& p, const TBodyState& s, int k)
{
    p.PrevPixX[k] = p.PixX[k];
    p.PrevPixY[k] = p.PixY[k];
    const auto column = static_cast<std::uint32_t>(static_cast<std::int64_t>(s.X[k] / PixelWidthX));
    const auto row = static_cast<std::uint32_t>(static_cast<std::int64_t>((s.Y[k] * PixelFactorY) / PixelHeightY));
    p.PixX[k] = static_cast<std::int32_t>(column + static_cast<std::uint32_t>(f.CenterX));
    p.PixY[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(f.CenterY) - row);
    return p.PixX[k] != p.PrevPixX[k] || p.PixY[k] != p.PrevPixY[k];
}

// The passes of a run, with every routine on plain long double and no
// fault detection at all.
Extended PlainRun()
{
    const auto run = std::make_unique<TRunState>();
    TBodyState& s = run->State;
    run->Frame = PlotFrameFor(1020, 694);
    PlaceInputs(ReadRunInputs(DefaultFieldTexts(","), ","), s, run->StepDivisor);
    SetUpRun(s, run->StepDivisor);
    for (std::int64_t pass = 1; pass <= kPassesPerRun; ++pass) {
        if (run->SimTime == 0) ComputeAccelJerkIn<Extended>(s);
        run->Dt = ChooseStepIn<Extended>(s, run->StepDivisor);
        ComputeAccelJerkIn<Extended>(s);
        for (int k = 1; k <= s.BodyCount; ++k) {
            SetMotion(s, k, AdvanceBodyIn<Extended>(s, k, run->Dt));
            if (!PlainMapToPixel(run->Frame, run->Points, s, k)) continue;
            benchmark::DoNotOptimize(PlotBody(run->Frame, run->Points, k));
            for (int other = 1; other <= s.BodyCount; ++other) {
                if (other == k) continue;
                const int lo = std::min(k, other), hi = std::max(k, other);
                StorePairEntry(run->Pairs, lo, hi,
                               ComputePairIn<Extended>(s, lo, hi, PairEntry(run->Pairs, lo, hi), run->HoldReference == 1));
            }
        }
        run->SimTime = run->SimTime + run->Dt;
    }
    benchmark::DoNotOptimize(run->Pairs);
    return s.X[1];
}

void BM_CheckedEngine(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(EngineRun());
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

void BM_PlainLongDouble(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PlainRun());
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

BENCHMARK(BM_CheckedEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLongDouble)->Unit(benchmark::kMillisecond);

// Prints the cost ratio of the two after the usual table.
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
        const double checked = seconds_["BM_CheckedEngine"], plain = seconds_["BM_PlainLongDouble"];
        if (checked > 0 && plain > 0)
            std::printf("checked engine / plain long double: %.3f (goal: at most 1.15)\n", checked / plain);
    }

private:
    std::map<std::string, double> seconds_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (EngineRun() != PlainRun()) {
        std::fprintf(stderr, "the checked engine and the plain passes disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
