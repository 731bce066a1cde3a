// trajectories-run: the run engine on the command line, for batch runs,
// tests and benchmarks.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/headless_front_end.h"
#include "cli/picture_front_end.h"
#include "cli/run_options.h"

namespace {

THeadlessFrontEnd* activeRun = nullptr;

// Ctrl+C stands in for Escape: the run ends at the end of its pass.
extern "C" void OnInterrupt(int) { if (activeRun) activeRun->RequestStop(); }

std::string LocaleDecimalSeparator()
{
    std::setlocale(LC_NUMERIC, "");
    const std::string separator = std::localeconv()->decimal_point;
    std::setlocale(LC_NUMERIC, "C");
    return separator.empty() ? "." : separator;
}

}  // namespace

int main(int argc, char** argv)
{
    TRunOptions options;
    try {
        options = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "trajectories-run: %s\n%s\n", e.what(), RunUsage);
        return 2;
    }
    if (options.Help) {
        std::printf("%s\n", RunUsage);
        return 0;
    }

    const std::string separator = options.DecimalSeparator ? *options.DecimalSeparator : LocaleDecimalSeparator();
    if (const auto status = PrepareKept(options.Keep, separator, stdout, stderr)) return *status;
    std::FILE* progress = (!options.Quiet && isatty(STDERR_FILENO)) ? stderr : nullptr;
    THeadlessFrontEnd frontEnd(options, separator, stdout, progress);
    TPictureFrontEnd pictures(frontEnd, options.Keep);

    activeRun = &frontEnd;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;  // a second Ctrl+C ends the program at once
    sigaction(SIGINT, &action, nullptr);

    int status = 0;
    try {
        RunTrajectories(options.Keep.WantsPictures() ? static_cast<TRunFrontEnd&>(pictures) : frontEnd);
        frontEnd.EndProgress();
        if (options.Mode == TOutputMode::Readout) frontEnd.WriteReadout();
    } catch (const std::exception& e) {
        frontEnd.EndProgress();
        // The panel stays as the failed run left it, as it does in the window.
        if (options.Mode == TOutputMode::Readout) frontEnd.WriteReadout();
        std::fflush(stdout);
        std::fprintf(stderr, "%s.\n", e.what());
        status = 1;
    }
    activeRun = nullptr;
    if (options.Keep.WantsPictures() && !pictures.WritePictures(stderr) && status == 0) status = 3;
    std::fflush(stdout);
    return status;
}
