// What the chaos indicators cost: a pass with MEGNO and the Lyapunov number
// following it, against the same run without them (goal: at most about
// twice the time of the plain pass), for two, three and four bodies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "analysis/megno.h"
#include "inputs/fields.h"
#include "run/scripted_front_end.h"
#include "setups/presets.h"
#include "text/number_format.h"

namespace {

constexpr std::int64_t kPassesPerRun = 20000;

// The rosette, the window's default three bodies, and those with a fourth
// body circling them all.
FieldTexts TextsOf(int bodies)
{
    if (bodies == 2) return FindPreset("pseudo-newtonian-rosette")->Setup.Texts;
    FieldTexts texts = DefaultFieldTexts(",");
    if (bodies == 3) return texts;
    auto set = [&](TQuantity q, const char* text) { texts[FieldOf(4, q).Number - 1] = text; };
    texts[FieldNumbered(1).Number - 1] = "4";
    set(TQuantity::Y, "-3"), set(TQuantity::VX, "0,85"), set(TQuantity::Mass, "0,000001");
    return texts;
}

// A set-up, followed by the indicator when asked.
struct FollowedRun : TScriptedFrontEnd {
    FollowedRun(int bodies, bool following) : TScriptedFrontEnd(kPassesPerRun), following(following)
    {
        Texts = TextsOf(bodies);
        Separator = bodies == 2 ? "." : ",";
    }
    void RunBegan(const TPassReport& report) override
    {
        if (following) megno.Begin(report.Run.State);
    }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        if (following) megno.AfterPass(report.Pass, report.Run.State, report.Run.SimTime, report.Run.Dt);
    }
    TMegno megno;
    bool following;
};

void Run(benchmark::State& state, int bodies, bool following)
{
    for (auto _ : state) {
        FollowedRun fe(bodies, following);
        RunTrajectories(fe);
        benchmark::DoNotOptimize(fe.FinalState().X[1]);
        benchmark::DoNotOptimize(fe.megno.Y);
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

void BM_TwoBodies(benchmark::State& state) { Run(state, 2, false); }
void BM_TwoBodiesWithMegno(benchmark::State& state) { Run(state, 2, true); }
void BM_ThreeBodies(benchmark::State& state) { Run(state, 3, false); }
void BM_ThreeBodiesWithMegno(benchmark::State& state) { Run(state, 3, true); }
void BM_FourBodies(benchmark::State& state) { Run(state, 4, false); }
void BM_FourBodiesWithMegno(benchmark::State& state) { Run(state, 4, true); }

// On a machine shared with other work the least time of the repetitions is
// the least disturbed one.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_TwoBodies)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_TwoBodiesWithMegno)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_ThreeBodies)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_ThreeBodiesWithMegno)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_FourBodies)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_FourBodiesWithMegno)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// After the table: each followed run's time per pass against the plain
// run's, from the least CPU time of the repetitions where there are any.
class CostReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool least = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            const std::string name = run.run_name.function_name;
            if (least || (run.run_type == Run::RT_Iteration && !seconds_.count(name + "/min")))
                seconds_[name] = run.GetAdjustedCPUTime() / 1e3;
            if (least) seconds_[name + "/min"] = 1;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* plain : {"BM_TwoBodies", "BM_ThreeBodies", "BM_FourBodies"}) {
            const std::string followed = std::string(plain) + "WithMegno";
            if (seconds_[plain] <= 0 || seconds_[followed] <= 0) continue;
            std::printf("%s: %s x the plain pass, %s ns per pass (goal: at most about 2 x)\n", followed.c_str(),
                        DoubleFixed(seconds_[followed] / seconds_[plain], 2).c_str(),
                        DoubleFixed(1e9 * (seconds_[followed] - seconds_[plain]) / kPassesPerRun, 0).c_str());
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CostReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
