// trajectories-run: the run engine on the command line, for batch runs,
// tests and benchmarks.
#include <fcntl.h>

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/analysis_front_end.h"
#include "cli/exit_status.h"
#include "cli/headless_front_end.h"
#include "cli/output.h"
#include "cli/output_targets.h"
#include "cli/picture_front_end.h"
#include "cli/run_help.h"
#include "cli/run_options.h"
#include "cli/stop_signals.h"
#include "files/atomic_file.h"
#include "files/retried_stream.h"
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
        RemoveEarlierFrames(options);
        analysed = AnalysedFrontEnd(drawn, options, stdout, [] { return CaughtStopSignal() != 0; });
    } catch (const FileError& e) {
        std::fprintf(stderr, "trajectories-run: %s\n", CannotWrite(e.Path, e.Reason).c_str());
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
    const TAnalysedFrontEnd::TFinish analysis = analysed ? analysed->Finish(stderr) : TAnalysedFrontEnd::TFinish{};
    if (out.Lost()) std::fprintf(stderr, "trajectories-run: %s\n", out.LostMessage().c_str());
    // A lost output outranks every other ending, so that a caller who reads
    // only the status never takes an incomplete file for a finished run.
    if (out.Lost() || !picturesKept || analysis.Lost) return ExitOutputLost;
    if (!failure.empty()) return ExitRunFailed;
    if (const int signal = CaughtStopSignal()) return ExitInterruptedBy(signal);
    if (analysis.Stopped) return ExitStoppedByEvent;
    return ExitCompleted;
}

// A descriptor 0, 1 or 2 that the program was started without would be
// taken by the first file it opens, and the rows meant for standard output
// would land in that file. /dev/null opened for reading fills the gap:
// a write to it still fails as on a closed descriptor.
void FillMissingStandardDescriptors()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
}

}  // namespace

int main(int argc, char** argv)
{
    FillMissingStandardDescriptors();
    // Every row and picture for standard output goes through a stream that
    // no interrupted write can cut (the C library lets a program set
    // stdout). Nothing has been written to the stream it replaces.
    if (std::FILE* retried = OpenRetriedStream(STDOUT_FILENO)) stdout = retried;
    // Beyond a file-size limit a write fails with "File too large", and the
    // output is reported lost, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    TRunOptions options;
    try {
        options = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (!options.Help) CheckOutputTargets(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "trajectories-run: %s\n%s\n", e.what(), RunUsage().c_str());
        return ExitUsage;
    }
    if (options.Help) return PrintHelp();
    CatchStopSignals();
    return Run(options);
}
