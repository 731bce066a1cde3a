// The runner's checkpoints and archive: the outermost front end, which at
// the end of a pass (its Escape test, when every other front end has done
// with the pass) puts the run's whole state and every observer's into a
// snapshot, and writes it as --checkpoint and --archive ask.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "archive/state_file.h"
#include "cli/analysis_front_end.h"
#include "cli/headless_front_end.h"
#include "cli/picture_front_end.h"
#include "run/forwarding_front_end.h"

// The front ends whose state a snapshot keeps.
struct TSnapshotSources {
    THeadlessFrontEnd& Rows;
    TCheckedOutput& Out;
    TPictureFrontEnd* Pictures;   // null without pictures or a view
    TAnalysedFrontEnd* Analysis;  // null without analysis options
};

class TCheckpointFrontEnd : public TForwardingFrontEnd {
public:
    // `resumed`: the snapshot the run goes on from, whose origin it keeps;
    // null for a new run. Throws TStateFileError for an --archive that is
    // not one to go on with.
    TCheckpointFrontEnd(TRunFrontEnd& inner, const TRunOptions& options, TSnapshotSources sources,
                        const TRunSnapshot* resumed);

    // After the run: a checkpoint or archive that could not be written
    // (status 4), reported on `errors`.
    bool Lost(std::FILE* errors) const;
    // That checkpoint or archive, if one was lost.
    std::optional<std::string> LostFile() const
    {
        return lost_.empty() ? std::nullopt : std::optional<std::string>(lostFile_);
    }

    FieldTexts ReadFieldTexts() override { return origin_.Texts = inner_.ReadFieldTexts(); }
    std::string DecimalSeparator() override { return origin_.DecimalSeparator = inner_.DecimalSeparator(); }
    bool KeyPressed(TKey key) override;
    void RunBegan(const TPassReport& report) override;
    void RunResumed(const TPassReport& report) override;
    void PassEnded(const TPassReport& report) override;

private:
    // Every observer's section, with the outputs synced to the disk first;
    // false when an output is lost, so that no snapshot claims its bytes.
    bool Gather(TRunSnapshot& snapshot);
    void CountFrom(std::int64_t pass);
    void Keep(std::int64_t pass, bool checkpoint, bool archive);

    const TRunOptions& options_;
    TSnapshotSources sources_;
    TRunOrigin origin_;
    const TRunState* run_ = nullptr;  // the run's own state, from its reports
    std::int64_t pass_ = 0;
    // Passes to the next checkpoint and snapshot of --checkpoint-every and
    // --archive-every: a countdown, since a division per pass would cost
    // more than the rest of the pass's bookkeeping.
    std::int64_t toCheckpoint_ = 0, toArchive_ = 0;
    std::unique_ptr<TArchiveWriter> archive_;
    bool earlierInUse_;  // the outputs went on from a killed run's temporaries
    std::string lost_;   // why a checkpoint or archive could not be written
    std::string lostFile_;
};
