// The runner's analysis: a front end that passes everything on to the one
// it wraps, follows the run with the analysis library and writes what the
// options ask for.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "analysis/records.h"
#include "analysis/run_analysis.h"
#include "archive/snapshot.h"
#include "cli/analysis_writers.h"
#include "cli/run_options.h"
#include "cli/run_sections.h"
#include "files/streamed_file.h"
#include "run/forwarding_front_end.h"
#include "run/meter_companions.h"

// The records that a front end keeps as values itself (the Python
// module): a record given a keeper goes to it, and to no file.
struct TRecordKeepers {
    TRecordOut<TDiagnosticsRow>* Diagnostics = nullptr;
    TRecordOut<TPairRow>* Pairs = nullptr;
    TRecordOut<TPeriodRow>* Precession = nullptr;
};

class TAnalysedFrontEnd : public TForwardingFrontEnd {
public:
    // Opens the outputs ("-" is `standardOutput`); throws FileError for a
    // file that cannot be written. `stopAsked` tells whether the run has
    // been asked to stop (a stop signal, Ctrl+C in Python): the companion
    // runs of --meter-error, which come before the first pass, end then.
    // A run resumed from `resumed` goes on with its outputs from the bytes
    // they held at the snapshot (TEarlierBytesMissing when they are not
    // there), or afresh with --restart-outputs, and with the analysis and
    // the summary's values as the snapshot keeps them (TStoredFormatError).
    TAnalysedFrontEnd(TRunFrontEnd& inner, const TRunOptions& options, std::FILE* standardOutput,
                      std::function<bool()> stopAsked, const TRunSnapshot* resumed = nullptr,
                      const TRecordKeepers& keepers = {});

    // What ended the run that the front end cannot see: a stop signal or
    // an interruption in Python that came before the run reached its end
    // (else none), and the first output of the caller's own that could not
    // be written in full.
    struct TOutsideEnding {
        int StopSignal = 0;
        bool Interrupted = false;
        std::optional<std::string> LostFile;
    };
    // After the run: completes the outputs, then decides how the run ended
    // (cli/run_ending.h) and writes the summary saying so, and reports on
    // `errors` a stop event and every output that could not be written in
    // full.
    struct TFinish {
        bool Lost = false;  // an output could not be written
        TRunEnd Ended;
    };
    TFinish Finish(std::FILE* errors, const TOutsideEnding& outside);

    // An output could not be written: the run ends at the end of its pass.
    bool WriteFailed() const;
    // The pass the diagnostics and pairs were last sampled after; -1
    // before the set-up.
    std::int64_t LastSampledPass() const { return lastSampledPass_; }
    // The chaos indicators after the last pass they followed (--megno);
    // Absent without.
    TMegnoValues MegnoValues() const { return megno_ ? megno_->Values() : TMegnoValues{}; }
    // What a snapshot keeps: the analysis (section "analysis"), the
    // summary's running values ("runner.summary"), and of each output file
    // the bytes written so far, which Sync puts on the disk first (false
    // when that fails).
    void WriteSections(TStoredLines& analysis, TStoredLines& summary, TSnapshotOutputs& outputs, int bodies) const;
    bool Sync();
    // The temporaries of the earlier run that the outputs went on from, once
    // a checkpoint or the outputs themselves no longer need them.
    void RemoveEarlierTemporaries();

    FieldTexts ReadFieldTexts() override { return summary_.Fields = inner_.ReadFieldTexts(); }
    std::string DecimalSeparator() override { return summary_.Separator = inner_.DecimalSeparator(); }
    bool Newtonian() override { return options_.Analysis.Newtonian; }
    bool KeyPressed(TKey key) override;
    void RunBegan(const TPassReport& report) override;
    void RunResumed(const TPassReport& report) override;
    void PassEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    using TOutput = std::unique_ptr<TStreamedFile>;  // null when not asked for
    // Where a record's rows go: the keeper's, or CSV lines of a file.
    template <class Record>
    struct TRecords {
        TOutput File;
        std::unique_ptr<TRecordOut<Record>> Lines;
        TRecordOut<Record>* Out = nullptr;  // null when not asked for
    };
    // A file resumed from `earlier` goes on after the bytes it held, its
    // header among them.
    static TOutput Open(const std::optional<std::string>& name, std::FILE* standardOutput, const std::string& header,
                        const std::optional<TEarlierOutput>& earlier);
    template <class Record>
    static TRecords<Record> OpenRecords(const std::optional<std::string>& name, std::FILE* standardOutput,
                                        TRecordOut<Record>* keeper, TRecordTable<Record> table,
                                        TOptionalColumns optional, const std::optional<TEarlierOutput>& earlier);
    void ReadSections(const TRunSnapshot& resumed);
    // The output files by the names of their options, which a snapshot
    // keeps; a record given to a keeper has none.
    std::array<std::pair<const char*, TOutput*>, 5> Outputs();
    std::array<std::pair<const char*, const TOutput*>, 5> Outputs() const;
    void Sample(std::int64_t pass, const TRunState& run);
    void Follow(const TPassReport& report);
    void StartCompanions(const TBodyState& state);
    TPeriodRow PrecessionRow(const TRadialPeriod& period) const;

    const TRunOptions& options_;
    std::function<bool()> stopAsked_;
    TRecords<TDiagnosticsRow> diagnostics_;
    TRecords<TPairRow> pairs_;
    TRecords<TPeriodRow> precession_;
    TOutput events_, summaryOut_;
    TRunAnalysis analysis_;
    // With --meter-error: the run at twice its step parameter, and the
    // Newtonian twin of a two-body run.
    TCompanionAdvances doubleStep_, twin_;
    int bodyCount_ = 0;
    std::unique_ptr<TMegno> megno_;  // with --megno
    TRunSummary summary_;
    bool began_ = false;
    TLargestErrors largestErrors_;  // over every pass, for the summary
    bool following_ = false;        // events or the periapsis meter: every pass
    std::int64_t nextSample_ = 0;
    std::int64_t lastSampledPass_ = -1;
    Extended smallestStep_ = std::numeric_limits<Extended>::infinity();
    Extended largestStep_ = -std::numeric_limits<Extended>::infinity();
    std::chrono::steady_clock::time_point started_;
};

// The wrapped front end when some analysis option is given, else null.
std::unique_ptr<TAnalysedFrontEnd> AnalysedFrontEnd(TRunFrontEnd& inner, const TRunOptions& options,
                                                    std::FILE* standardOutput, std::function<bool()> stopAsked,
                                                    const TRunSnapshot* resumed = nullptr,
                                                    const TRecordKeepers& keepers = {});
