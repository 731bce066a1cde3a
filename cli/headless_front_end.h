// The run's front end on a command line: keys from the pass count and the
// stop signals, output as CSV rows, trail pixels or the final read-out.
#pragma once

#include <chrono>
#include <cstdio>
#include <vector>

#include "cli/output.h"
#include "cli/run_options.h"
#include "run/pass_rows.h"
#include "run/run.h"
#include "text/stored_lines.h"

// A write that the output refuses counts as Escape: the run ends at the end
// of that pass.
class THeadlessFrontEnd : public TRunFrontEnd {
public:
    THeadlessFrontEnd(const TRunOptions& options, std::string decimalSeparator, TCheckedOutput& out,
                      std::FILE* progress);

    // The read-out as the last DrawReadout left it, for --readout.
    void WriteReadout();
    void EndProgress();
    // The stop signal that ended the run, as it stood when the run ended:
    // 0 when none had come, and when the run had reached its --passes or
    // its time all the same. One that comes later ends nothing.
    int EndingSignal() const { return endingSignal_; }

    // What a snapshot keeps of the rows: where --every stands, the last
    // pass it skipped and the read-out last shown (section "runner.rows").
    void WriteSection(TStoredLines& out) const;
    // Goes on from such a section at the end of pass `pass`, at time
    // `simTime`: no header is written again.
    void ReadSection(TStoredLineReader& in, std::int64_t pass, Extended simTime);

    std::int32_t ClientWidth() override { return options_.Width; }
    std::int32_t ClientHeight() override { return options_.Height; }
    void PaintPlotArea(const TPixelRect&) override {}
    FieldTexts ReadFieldTexts() override { return ResolveFieldTexts(options_, separator_); }
    FieldTexts FieldTextsAsWritten(const FieldTexts&) override
    {
        return ResolveFieldTextsAsWritten(options_, separator_);
    }
    std::string DecimalSeparator() override { return separator_; }
    bool KeyPressed(TKey key) override;
    std::optional<Extended> EndTime() override { return options_.State.StopAtTime; }
    void ProcessMessages() override {}
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout& readout) override;
    void PassEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    void WriteRows(const TPassRows& rows);
    void ShowProgress(std::int64_t pass);

    const TRunOptions& options_;
    std::string separator_;
    TCheckedOutput& out_;
    std::FILE* progress_;  // null when quiet or not a terminal
    std::int64_t passesEnded_ = 0;
    std::int64_t passesToRows_;  // counts down to the next pass that --every writes
    TPassRows lastUnwritten_;    // with --every, the last pass it skipped
    std::vector<TReadoutLine> readout_;
    bool endReached_ = false;  // --until or --stop-at-time: the time has been reached
    int endingSignal_ = 0;
    std::chrono::steady_clock::time_point nextProgress_{};
};
