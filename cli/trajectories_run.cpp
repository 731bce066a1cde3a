// trajectories-run: the run engine on the command line, for batch runs,
// tests and benchmarks.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/state_file.h"
#include "cli/analysis_front_end.h"
#include "cli/checkpoint_front_end.h"
#include "cli/exit_status.h"
#include "cli/headless_front_end.h"
#include "cli/output.h"
#include "cli/output_targets.h"
#include "cli/picture_front_end.h"
#include "cli/run_ending.h"
#include "cli/run_help.h"
#include "cli/run_options.h"
#include "cli/run_sections.h"
#include "cli/stop_signals.h"
#include "files/atomic_file.h"
#include "files/joint_commit.h"
#include "files/retried_stream.h"
#include "process/standard_descriptors.h"
#include "run/run.h"
#include "system/decimal_separator.h"

namespace {

// Whether the run ends by writing files that take their names then:
// pictures, analysis files, the summary.
bool WritesFiles(const TRunOptions& options)
{
    const auto file = [](const std::optional<std::string>& path) { return path && *path != "-"; };
    const TAnalysisOptions& a = options.Analysis;
    return file(options.Keep.Png) || file(options.Keep.Svg) || file(a.Diagnostics) || file(a.Pairs) ||
           file(a.Precession) || file(a.Events) || file(a.Summary);
}

int PrintText(const std::string& text)
{
    TCheckedOutput out(stdout);
    out.Print("%s", text.c_str());
    out.Flush();
    if (!out.Lost()) return ExitCompleted;
    std::fprintf(stderr, "trajectories-run: %s\n", out.LostMessage().c_str());
    return ExitOutputLost;
}

// The snapshot that --resume names: the file's only one, an archive's last,
// or the latest at or before --at-pass or --at-time. Nothing, with the
// reason on `errors`, when it cannot be read or the options would not make
// the same run of it.
std::optional<TRunSnapshot> Resumed(const TRunOptions& options, std::FILE* errors)
{
    const std::string& path = *options.State.Resume;
    try {
        const TStateFileIndex index = IndexStateFile(path);
        if (!index.Note.empty()) std::fprintf(errors, "trajectories-run: %s\n", index.Note.c_str());
        std::optional<TSnapshotEntry> entry;
        if (options.State.AtPass) entry = LatestAtOrBefore(index, *options.State.AtPass);
        else if (options.State.AtTime) entry = LatestAtOrBeforeTime(index, *options.State.AtTime);
        else if (!index.Snapshots.empty()) entry = index.Snapshots.back();
        if (!entry) throw TStateFileError("'" + path + "': no snapshot at or before the pass or time asked for");
        TRunSnapshot snapshot = ReadSnapshot(path, index, *entry);
        const std::string separator =
            options.DecimalSeparator ? *options.DecimalSeparator : snapshot.Origin.DecimalSeparator;
        std::optional<std::string> refusal = ResumeRefusal(snapshot, options, separator);
        if (!refusal && options.Passes && *options.Passes < snapshot.Pass)
            refusal = "--passes " + std::to_string(*options.Passes) + ": the run stands at pass " +
                      std::to_string(snapshot.Pass) + " already";
        if (refusal) {
            std::fprintf(errors, "trajectories-run: cannot resume from '%s': %s\n", path.c_str(), refusal->c_str());
            return std::nullopt;
        }
        return snapshot;
    } catch (const TStateFileError& e) {
        std::fprintf(errors, "trajectories-run: cannot resume: %s\n", e.what());
    } catch (const TStoredFormatError& e) {
        std::fprintf(errors, "trajectories-run: cannot resume from '%s': %s\n", path.c_str(), e.what());
    }
    return std::nullopt;
}

// Runs (or goes on with a resumed run), writes the output, the pictures and
// the analysis, then says on standard error what went wrong.
int Run(TRunOptions& options)
{
    std::optional<TRunSnapshot> resumed;
    if (options.State.Resume && !(resumed = Resumed(options, stderr))) return ExitUsage;
    const std::string separator = options.DecimalSeparator ? *options.DecimalSeparator
                                  : resumed                ? resumed->Origin.DecimalSeparator
                                                           : SystemDecimalSeparator();
    if (const auto status = PrepareKept(options, separator, stdout, stderr)) return *status;
    std::FILE* progress = (!options.Quiet && isatty(STDERR_FILENO)) ? stderr : nullptr;
    TCheckedOutput out(stdout);
    THeadlessFrontEnd frontEnd(options, separator, out, progress);
    TPictureFrontEnd pictures(frontEnd, options.Keep);
    TRunFrontEnd& drawn = options.Keep.Active() ? static_cast<TRunFrontEnd&>(pictures) : frontEnd;
    std::unique_ptr<TAnalysedFrontEnd> analysed;
    std::unique_ptr<TCheckpointFrontEnd> kept;
    try {
        if (resumed) {
            ReadSnapshotSection(*resumed, RowsSectionName, [&](TStoredLineReader& in) {
                frontEnd.ReadSection(in, resumed->Pass, resumed->Run.SimTime);
            });
            if (options.Keep.Active())
                ReadSnapshotSection(*resumed, PicturesSectionName,
                                    [&](TStoredLineReader& in) { pictures.ReadSection(in, resumed->Run.Frame); });
        } else {
            RemoveEarlierFrames(options);
        }
        analysed = AnalysedFrontEnd(
            drawn, options, stdout, [] { return CaughtStopSignal() != 0; }, resumed ? &*resumed : nullptr);
        TRunFrontEnd& observed = analysed ? static_cast<TRunFrontEnd&>(*analysed) : drawn;
        if (options.State.Keeps())
            kept = std::make_unique<TCheckpointFrontEnd>(
                observed, options,
                TSnapshotSources{frontEnd, out, options.Keep.Active() ? &pictures : nullptr, analysed.get()},
                resumed ? &*resumed : nullptr);
    } catch (const FileError& e) {
        std::fprintf(stderr, "trajectories-run: %s\n", CannotWrite(e.Path, e.Reason).c_str());
        return ExitOutputLost;
    } catch (const TEarlierBytesMissing& e) {
        std::fprintf(stderr, "trajectories-run: cannot resume the output %s\n", e.what());
        return ExitUsage;
    } catch (const TStoredFormatError& e) {
        std::fprintf(stderr, "trajectories-run: cannot resume from '%s': %s\n", options.State.Resume->c_str(),
                     e.what());
        return ExitUsage;
    } catch (const TStateFileError& e) {
        std::fprintf(stderr, "trajectories-run: cannot go on with the archive: %s\n", e.what());
        return ExitUsage;
    }
    if (options.State.Checkpoint) CatchCheckpointSignal();

    TRunFrontEnd& outer = kept       ? static_cast<TRunFrontEnd&>(*kept)
                          : analysed ? static_cast<TRunFrontEnd&>(*analysed)
                                     : drawn;
    std::string failure;
    try {
        if (resumed) ContinueTrajectories(outer, ContinuationOf(*resumed));
        else RunTrajectories(outer);
    } catch (const std::exception&) {
        failure = RunErrorMessage(std::current_exception());
    }
    frontEnd.EndProgress();
    // After a failure the panel stays as the failed run left it, as it does
    // in the window.
    if (options.Mode == TOutputMode::Readout) frontEnd.WriteReadout();
    out.Flush();

    if (!failure.empty()) std::fprintf(stderr, "%s.\n", failure.c_str());
    if (WritesFiles(options)) BeginFinalWrites();
    // Every picture and analysis file is complete before the first takes
    // its name: a second stop signal meanwhile leaves the old files.
    TJointCommit commit;
    std::optional<std::string> lostFile;
    if (out.Lost()) lostFile = "standard output";
    const std::optional<std::string> lostPicture =
        options.Keep.Active() ? pictures.WritePictures(stderr) : std::nullopt;
    if (!lostFile) lostFile = lostPicture;
    if (!lostFile && kept) lostFile = kept->LostFile();
    TAnalysedFrontEnd::TFinish analysis;
    TRunEnd ended;
    if (analysed) {
        TAnalysedFrontEnd::TOutsideEnding outside;
        outside.StopSignal = frontEnd.EndingSignal();
        outside.LostFile = lostFile;
        analysis = analysed->Finish(stderr, outside);
        ended = analysis.Ended;
    } else {
        TEndFacts facts;
        facts.LostFile = lostFile;
        if (!failure.empty()) facts.Error = failure;
        facts.StopSignal = frontEnd.EndingSignal();
        ended = EndingOf(facts);
    }
    for (const FileError& e : commit.Commit()) {
        std::fprintf(stderr, "trajectories-run: %s\n", CannotWrite(e.Path, e.Reason).c_str());
        analysis.Lost = true;
        if (ended.By != TEndedBy::OutputLost) ended.By = TEndedBy::OutputLost, ended.File = e.Path;
    }
    if (analysed && !analysis.Lost) analysed->RemoveEarlierTemporaries();
    if (kept) kept->Lost(stderr);
    if (out.Lost()) std::fprintf(stderr, "trajectories-run: %s\n", out.LostMessage().c_str());
    return ExitStatusOf(ended);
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
        if (!options.Help && !options.Version) CheckOutputTargets(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "trajectories-run: %s\n%s\n", e.what(), RunUsage().c_str());
        return ExitUsage;
    }
    if (options.Help) return PrintText(RunUsage() + "\n\n" + RunHelp());
    if (options.Version) return PrintText(RunVersion() + "\n");
    CatchStopSignals();
    return Run(options);
}
