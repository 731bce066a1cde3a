#include "cli/checkpoint_front_end.h"

#include <algorithm>

#include "analysis/analysis_section.h"
#include "cli/output.h"
#include "cli/run_sections.h"
#include "cli/stop_signals.h"

TCheckpointFrontEnd::TCheckpointFrontEnd(TRunFrontEnd& inner, const TRunOptions& options, TSnapshotSources sources,
                                         const TRunSnapshot* resumed)
    : TForwardingFrontEnd(inner), options_(options), sources_(sources), earlierInUse_(resumed != nullptr)
{
    if (resumed) origin_ = resumed->Origin;
    origin_.View = options.Keep.View;
    // A resumed run goes on with the archive it came from; a new one starts its own.
    if (options.State.Archive)
        archive_ = std::make_unique<TArchiveWriter>(*options.State.Archive, options.State.Resume.has_value());
}

// The passes from `pass` to the next multiple of each interval.
void TCheckpointFrontEnd::CountFrom(std::int64_t pass)
{
    const TRunStateOptions& s = options_.State;
    if (s.CheckpointEvery) toCheckpoint_ = *s.CheckpointEvery - (pass % *s.CheckpointEvery);
    if (s.ArchiveEvery) toArchive_ = *s.ArchiveEvery - (pass % *s.ArchiveEvery);
}

void TCheckpointFrontEnd::RunBegan(const TPassReport& report)
{
    inner_.RunBegan(report);
    run_ = &report.Run;
    pass_ = 0;
    CountFrom(0);
    if (archive_) Keep(0, false, true);
}

void TCheckpointFrontEnd::RunResumed(const TPassReport& report)
{
    inner_.RunResumed(report);
    run_ = &report.Run;
    pass_ = report.Pass;
    CountFrom(report.Pass);
}

void TCheckpointFrontEnd::PassEnded(const TPassReport& report)
{
    run_ = &report.Run;
    pass_ = report.Pass;
    --toCheckpoint_;
    --toArchive_;
    inner_.PassEnded(report);
}

// Tested once per pass, after the pass and its pause: the state is then the
// one the next pass starts from, and every front end has done with the pass.
bool TCheckpointFrontEnd::KeyPressed(TKey key)
{
    const bool pressed = inner_.KeyPressed(key);
    if (key != TKey::Escape || !run_) return pressed;
    const TRunStateOptions& s = options_.State;
    const bool asked = s.Checkpoint && TakeCheckpointSignal();
    const bool checkpoint =
        s.Checkpoint && (pressed || asked || (s.CheckpointEvery && pass_ % *s.CheckpointEvery == 0));
    const bool archive = archive_ && (pressed || pass_ % *s.ArchiveEvery == 0);
    if (checkpoint || archive) Keep(pass_, checkpoint, archive);
    return pressed || !lost_.empty();
}

bool TCheckpointFrontEnd::Gather(TRunSnapshot& snapshot)
{
    TCheckedOutput& out = sources_.Out;
    out.Flush();
    if (out.Lost() || (sources_.Pictures && sources_.Pictures->Lost())) return false;
    TStoredLines options, rows, pictures, analysis, summary, outputs;
    WriteOptionsSection(options, options_);
    sources_.Rows.WriteSection(rows);
    if (sources_.Pictures) sources_.Pictures->WriteSection(pictures);
    TSnapshotOutputs held;
    held.StandardOutput = out.Written();
    if (sources_.Analysis) {
        if (!sources_.Analysis->Sync() || sources_.Analysis->WriteFailed()) return false;
        sources_.Analysis->WriteSections(analysis, summary, held, run_->State.BodyCount);
    }
    WriteOutputsSection(outputs, held);

    snapshot.Sections.push_back({OptionsSectionName, options.Take()});
    snapshot.Sections.push_back({OutputsSectionName, outputs.Take()});
    snapshot.Sections.push_back({RowsSectionName, rows.Take()});
    if (sources_.Pictures) snapshot.Sections.push_back({PicturesSectionName, pictures.Take()});
    if (sources_.Analysis) {
        snapshot.Sections.push_back({AnalysisSectionName, analysis.Take()});
        snapshot.Sections.push_back({SummarySectionName, summary.Take()});
    }
    return true;
}

void TCheckpointFrontEnd::Keep(std::int64_t pass, bool checkpoint, bool archive)
{
    if (!lost_.empty()) return;
    TRunSnapshot snapshot;
    snapshot.Origin = origin_;
    snapshot.Pass = pass;
    snapshot.Run = *run_;
    if (!Gather(snapshot)) return;  // the lost output ends the run with its own message
    try {
        if (checkpoint) WriteCheckpoint(*options_.State.Checkpoint, snapshot);
        if (archive) archive_->Append(snapshot);
    } catch (const FileError& e) {
        lost_ = CannotWrite(e.Path, e.Reason);
        lostFile_ = e.Path;
        return;
    }
    // The checkpoint now names this run's temporaries: the killed run's
    // are no longer needed, nor a checkpoint it was killed in writing.
    if (checkpoint && earlierInUse_) {
        if (sources_.Analysis) sources_.Analysis->RemoveEarlierTemporaries();
        RemoveLeftTemporariesOf(*options_.State.Checkpoint);
        earlierInUse_ = false;
    }
}

bool TCheckpointFrontEnd::Lost(std::FILE* errors) const
{
    if (lost_.empty()) return false;
    std::fprintf(errors, "trajectories-run: %s\n", lost_.c_str());
    return true;
}
