// The default three bodies through the trajectory window with its three
// analysis windows open, against the same run headless with the same
// analysis (events and the periapsis meter every pass, a snapshot of the
// conserved quantities and the pairs at the screen's pace). The goal: the
// window keeps at least 85 % of the headless pass rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "analysis/run_analysis.h"
#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/diagnostics_window.h"
#include "gui/events_window.h"
#include "gui/key_source.h"
#include "gui/program.h"
#include "gui/time_series_window.h"
#include "gui/unit2.h"
#include "run/scripted_front_end.h"
#include "text/number_format.h"

namespace {

constexpr std::int64_t kPassesPerRun = 50000;
constexpr auto kScreenFrame = std::chrono::microseconds(16667);

// Stands in for the user who ends a run: it counts the tests of Escape and reports the key as
// pressed from test 50000 on. This matches the headless pass count as long as the run tests Escape
// once per pass.
class TEscapeAfter : public TKeySource {
public:
    // The key is compared first, so tests of other keys are not counted.
    bool KeyPressed(TKey key) override { return key == TKey::Escape && ++escapeTests_ >= kPassesPerRun; }
    // Needed before each run; with the old count left in place, the next run would see Escape at
    // its first test.
    void Reset() { escapeTests_ = 0; }

private:
    std::int64_t escapeTests_ = 0;
};

// The analysis the windows ask for, without windows.
class THeadlessAnalysed : public TScriptedFrontEnd {
public:
    THeadlessAnalysed() : TScriptedFrontEnd(kPassesPerRun) {}
    void RunBegan(const TPassReport& report) override { analysis_.Begin(report.Run.State); }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        const TRunState& run = report.Run;
        analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
        // The pass number is tested first, so the clock is read only on every 256th pass, at most
        // 195 times in 50000 passes.
        if (report.Pass % 256 != 0 || std::chrono::steady_clock::now() < next_) return;
        TAnalysisSnapshot s{report.Pass, run.SimTime, SampleConserved(run.State, analysis_.Baseline()), {}};
        for (int i = 1; i <= run.State.BodyCount; ++i)
            for (int j = i + 1; j <= run.State.BodyCount; ++j) s.Pairs.push_back(PairPhysicsOf(run.State, i, j));
        // Keeps the compiler from dropping a snapshot that nothing else reads.
        benchmark::DoNotOptimize(s);
        // The wait is counted from the end of the snapshot, so its own cost does not bring the
        // next one closer.
        next_ = std::chrono::steady_clock::now() + kScreenFrame;
    }

private:
    TRunAnalysis analysis_{{true, true, 100}};
    std::chrono::steady_clock::time_point next_{};
};

// Least-time pass rates by benchmark name, filled by TRateReporter and read at the end of main.
std::map<std::string, double> rates;

void Rate(benchmark::State& state)
{
    // kIsRate divides the total by the measured time, so 3 iterations count as 150000 passes.
    state.counters["passes/s"] =
        benchmark::Counter(double(kPassesPerRun) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_HeadlessAnalysed(benchmark::State& state)
{
    for (auto _ : state) {
        // A new front end for each iteration, so that the pass count and the analysis start
        // afresh.
        THeadlessAnalysed frontEnd;
        RunTrajectories(frontEnd);
    }
    Rate(state);
}

// The analysis windows are opened before the timed loop, so the loop covers the runs but not the
// opening.
void BM_WindowWithAnalysisWindows(benchmark::State& state)
{
    TEscapeAfter keys;
    f_Form2->SetKeySource(&keys);
    TAnalysisWindows& analysis = *f_Form2->Analysis();
    analysis.Diagnostics().show();
    analysis.Events().show();
    analysis.TimeSeries().show();
    for (auto _ : state) {
        keys.Reset();
        f_Form2->Button2Click();
    }
    Rate(state);
}

// On a machine shared with other work the least time of the repetitions is
// the least disturbed one.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Both benchmarks use the same unit, repetitions and "min" statistic; TRateReporter relies on the
// milliseconds and on that name.
BENCHMARK(BM_HeadlessAnalysed)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(8)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_WindowWithAnalysisWindows)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(8)
    ->ComputeStatistics("min", Least);

// Prints the usual table and also keeps the rate from each "min" aggregate. The time is in
// milliseconds, hence the 1e3: 250 ms gives 50000 / 0.25 = 200000 passes per second.
class TRateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                rates[run.run_name.function_name] = double(kPassesPerRun) / (run.GetAdjustedCPUTime() / 1e3);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // With neither a platform nor a display named, Qt draws off screen. This must be set before
    // the application object exists, because Qt chooses its platform while constructing it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    TProgramWindows windows;
    f_Form2->show();

    benchmark::Initialize(&argc, argv);
    TRateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A benchmark left out by a command-line filter reads as 0 here, and the comparison is then
    // not printed. With 200000 headless and 180000 in the window it shows 90.0 %.
    const double headless = rates["BM_HeadlessAnalysed"], window = rates["BM_WindowWithAnalysisWindows"];
    if (headless > 0 && window > 0)
        std::printf(
            "\nleast CPU times: headless with the analysis %s passes/s, window with its three analysis windows "
            "%s passes/s: %s %% (goal: at least 85 %%)\n",
            DoubleFixed(headless, 0).c_str(), DoubleFixed(window, 0).c_str(),
            DoubleFixed(100.0 * window / headless, 1).c_str());
    return 0;
}
