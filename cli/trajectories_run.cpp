// trajectories-run: the run engine on the command line, for batch runs,
// tests and benchmarks.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/analysis_front_end.h"
#include "cli/exit_status.h"
#include "cli/headless_front_end.h"
#include "cli/output.h"
#include "cli/picture_front_end.h"
#include "cli/run_help.h"
#include "cli/run_options.h"
#include "cli/stop_signals.h"
#include "system/decimal_separator.h"

namespace {

int PrintHelp()
{
    TCheckedOutput out(stdout);
    out.Print("%s\n\n%s", RunUsage().c_str(), RunHelp().c_str());
    out.Flush();
    if (!out.Lost()) return ExitCompleted;
    std::fprintf(stderr, "trajectories-run: %s\n", out.LostMessage().c_str());
    return ExitOutputLost;
}

// Runs, writes the output, the pictures and the analysis, then says on
// standard error what went wrong.
int Run(TRunOptions& options)
{
    const std::string separator = options.DecimalSeparator ? *options.DecimalSeparator : SystemDecimalSeparator();
    if (const auto status = PrepareKept(options, separator, stdout, stderr)) return *status;
    std::FILE* progress = (!options.Quiet && isatty(STDERR_FILENO)) ? stderr : nullptr;
    TCheckedOutput out(stdout);
    THeadlessFrontEnd frontEnd(options, separator, out, progress);
    TPictureFrontEnd pictures(frontEnd, options.Keep);
    TRunFrontEnd& drawn = options.Keep.Active() ? static_cast<TRunFrontEnd&>(pictures) : frontEnd;
    std::unique_ptr<TAnalysedFrontEnd> analysed;
    try {
        analysed = AnalysedFrontEnd(drawn, options, stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trajectories-run: %s\n", e.what());
        return ExitOutputLost;
    }

    std::string failure;
    try {
        RunTrajectories(analysed ? static_cast<TRunFrontEnd&>(*analysed) : drawn);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    frontEnd.EndProgress();
    // After a failure the panel stays as the failed run left it, as it does
    // in the window.
    if (options.Mode == TOutputMode::Readout) frontEnd.WriteReadout();
    out.Flush();

    if (!failure.empty()) std::fprintf(stderr, "%s.\n", failure.c_str());
    const bool picturesKept = !options.Keep.Active() || pictures.WritePictures(stderr);
    const int analysis = analysed ? analysed->Finish(stderr) : ExitCompleted;
    if (out.Lost()) {
        std::fprintf(stderr, "trajectories-run: %s\n", out.LostMessage().c_str());
        return ExitOutputLost;
    }
    if (!failure.empty()) return ExitRunFailed;
    if (!picturesKept || analysis == ExitOutputLost) return ExitOutputLost;
    if (const int signal = CaughtStopSignal()) return ExitInterruptedBy(signal);
    return analysis;
}

}  // namespace

int main(int argc, char** argv)
{
    TRunOptions options;
    try {
        options = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "trajectories-run: %s\n%s\n", e.what(), RunUsage().c_str());
        return ExitUsage;
    }
    if (options.Help) return PrintHelp();
    CatchStopSignals();
    return Run(options);
}
