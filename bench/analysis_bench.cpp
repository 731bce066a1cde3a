// What the analysis costs: event detection and the periapsis meter per pass,
// against the same run without them (goal: at most 15 % fewer passes per
// second), the plunge watch of a run that no window follows (goal: at most
// 5 % fewer), and each sampled diagnostic per sampled pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "analysis/plunge_watch.h"
#include "analysis/run_analysis.h"
#include "run/scripted_front_end.h"
#include "text/number_format.h"

namespace {

constexpr std::int64_t kPassesPerRun = 20000;

// The default three bodies, followed by the analysis when switched on.
struct FollowedRun : TScriptedFrontEnd {
    explicit FollowedRun(const TAnalysisSwitches& switches)
        : TScriptedFrontEnd(kPassesPerRun), analysis(switches), following(switches.Events || switches.Meter)
    {}
    void RunBegan(const TPassReport& report) override
    {
        if (following) analysis.Begin(report.Run.State);
    }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        if (following) analysis.AfterPass(report.Pass, report.Run.State, report.Run.SimTime, report.Run.Dt);
    }
    TRunAnalysis analysis;
    bool following;
};

void Run(benchmark::State& state, TAnalysisSwitches switches)
{
    for (auto _ : state) {
        FollowedRun fe(switches);
        RunTrajectories(fe);
        benchmark::DoNotOptimize(fe.FinalState().X[1]);
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

// The default three bodies with only the plunges watched.
struct PlungeWatchedRun : TScriptedFrontEnd {
    PlungeWatchedRun() : TScriptedFrontEnd(kPassesPerRun) {}
    void RunBegan(const TPassReport& report) override { watch.Begin(report.Run.State); }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        benchmark::DoNotOptimize(watch.AfterPass(report.Run.State));
    }
    TPlungeWatch watch;
};

void BM_EngineWithPlungeWatch(benchmark::State& state)
{
    for (auto _ : state) {
        PlungeWatchedRun fe;
        RunTrajectories(fe);
        benchmark::DoNotOptimize(fe.FinalState().X[1]);
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

void BM_Engine(benchmark::State& state) { Run(state, {false, false, 100}); }
void BM_EngineWithEvents(benchmark::State& state) { Run(state, {true, false, 100}); }
void BM_EngineWithMeter(benchmark::State& state) { Run(state, {false, true, 100}); }
void BM_EngineWithEventsAndMeter(benchmark::State& state) { Run(state, {true, true, 100}); }

// The state of the default run after a few passes.
TBodyState SampleState()
{
    TScriptedFrontEnd fe(1000);
    RunTrajectories(fe);
    return fe.FinalState();
}

void BM_SampleConserved(benchmark::State& state)
{
    const TBodyState s = SampleState();
    const TConservedBaseline base = BaselineOf(s);
    for (auto _ : state) benchmark::DoNotOptimize(SampleConserved(s, base));
}

void BM_SamplePairs(benchmark::State& state)
{
    const TBodyState s = SampleState();
    for (auto _ : state)
        for (int i = 1; i <= s.BodyCount; ++i)
            for (int j = i + 1; j <= s.BodyCount; ++j) benchmark::DoNotOptimize(PairPhysicsOf(s, i, j));
}

// On a machine shared with other work the least time of the repetitions is
// the least disturbed one.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EngineWithEvents)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EngineWithMeter)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EngineWithEventsAndMeter)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EngineWithPlungeWatch)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_SampleConserved)->ComputeStatistics("min", Least);
BENCHMARK(BM_SamplePairs)->ComputeStatistics("min", Least);

// After the table: each analysed run's pass rate against the plain run's,
// and the cost per pass or per sampled pass, from the least CPU time of the
// repetitions where there are any.
class CostReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool least = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            const std::string name = run.run_name.function_name;
            if (least || (run.run_type == Run::RT_Iteration && !aggregated_.count(name)))
                seconds_[name] = run.GetAdjustedCPUTime() / (name.rfind("BM_Engine", 0) == 0 ? 1e3 : 1e9);
            if (least) aggregated_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double plain = seconds_["BM_Engine"];
        if (plain <= 0) return;
        const std::pair<const char*, int> goals[] = {{"BM_EngineWithEvents", 85},
                                                     {"BM_EngineWithMeter", 85},
                                                     {"BM_EngineWithEventsAndMeter", 85},
                                                     {"BM_EngineWithPlungeWatch", 95}};
        for (const auto& [name, goal] : goals) {
            const double analysed = seconds_[name];
            if (analysed <= 0) continue;
            std::printf("%s: %s %% of the plain pass rate, %s ns per pass (goal: at least %d %%)\n", name,
                        DoubleFixed(100 * plain / analysed, 1).c_str(),
                        DoubleFixed(1e9 * (analysed - plain) / kPassesPerRun, 0).c_str(), goal);
        }
        for (const char* name : {"BM_SampleConserved", "BM_SamplePairs"})
            if (seconds_[name] > 0)
                std::printf("%s: %s ns per sampled pass\n", name, DoubleFixed(1e9 * seconds_[name], 0).c_str());
    }

private:
    std::map<std::string, double> seconds_;
    std::set<std::string> aggregated_;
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
