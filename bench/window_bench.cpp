// The default three bodies run through the trajectory window, on the
// offscreen platform, against the same passes in the headless engine. The
// goal: the window keeps at least 90 % of the headless pass rate.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "gui/application.h"
#include "gui/key_source.h"
#include "gui/program.h"
#include "gui/unit2.h"
#include "run/scripted_front_end.h"
#include "text/number_format.h"

namespace {

constexpr std::int64_t kPassesPerRun = 50000;

// Escape is tested once per pass: it counts as pressed after kPassesPerRun.
class TEscapeAfter : public TKeySource {
public:
    bool KeyPressed(TKey key) override { return key == TKey::Escape && ++escapeTests_ >= kPassesPerRun; }
    void Reset() { escapeTests_ = 0; }

private:
    std::int64_t escapeTests_ = 0;
};

double headlessRate = 0, windowRate = 0;

void BM_HeadlessPasses(benchmark::State& state)
{
    for (auto _ : state) {
        TScriptedFrontEnd frontEnd(kPassesPerRun);
        RunTrajectories(frontEnd);
    }
    state.counters["passes/s"] =
        benchmark::Counter(double(kPassesPerRun) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_WindowPasses(benchmark::State& state)
{
    TEscapeAfter keys;
    f_Form2->SetKeySource(&keys);
    for (auto _ : state) {
        keys.Reset();
        f_Form2->Button2Click();
    }
    state.counters["passes/s"] =
        benchmark::Counter(double(kPassesPerRun) * state.iterations(), benchmark::Counter::kIsRate);
}

// Medians of several repetitions, so that a busy machine disturbs less.
BENCHMARK(BM_HeadlessPasses)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_WindowPasses)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

class TRateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("passes/s");
            if (rate == run.counters.end() || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const double perSecond = rate->second.value;  // already divided by the time
            if (run.benchmark_name().find("Headless") != std::string::npos) headlessRate = perSecond;
            if (run.benchmark_name().find("Window") != std::string::npos) windowRate = perSecond;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    TProgramWindows windows;
    f_Form2->show();

    benchmark::Initialize(&argc, argv);
    TRateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (headlessRate > 0 && windowRate > 0)
        std::printf(
            "\nmedians: headless %s passes/s, window %s passes/s: "
            "the window keeps %s %% (goal: at least 90 %%)\n",
            DoubleFixed(headlessRate, 0).c_str(), DoubleFixed(windowRate, 0).c_str(),
            DoubleFixed(100.0 * windowRate / headlessRate, 1).c_str());
    return 0;
}
