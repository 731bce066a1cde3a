// One run that goes on in turns with the interpreter (run_coroutine.h),
// on the thread that advances it, without the GIL; between turns the
// interpreter looks for Ctrl+C.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/analysis_front_end.h"
#include "python/capture_front_end.h"
#include "python/run_coroutine.h"
#include "python/typed_rows.h"

// What the runner's analysis wrote as text, as it wrote it: its JSON.
struct TAnalysisTexts {
    std::string Events, Summary;
    std::string Stop;  // the line that reports a stop event, without the program's name
};

// The runner's analysis tables, as the arrays of their values; each only
// when asked for.
struct TAnalysisTables {
    std::optional<TTypedRecords<TDiagnosticsRow>> Diagnostics;
    std::optional<TTypedRecords<TPairRow>> Pairs;
    std::optional<TTypedRecords<TPeriodRow>> Precession;
};

// The analysis tables' arrays, packed as they have always been.
constexpr TRowLayout AnalysisLayout = TRowLayout::Packed;

class TSession {
public:
    // With `analysis`, the runner's analysis follows the run and writes
    // what its options switch on (the file names are ignored).
    TSession(TCaptureOptions capture, std::optional<TAnalysisOptions> analysis);
    // A simulation that goes on from `from` (ContinueTrajectories) rather
    // than setting up; its front end restores what it shows before the
    // first advance.
    TSession(TCaptureOptions capture, TRunContinuation from);
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Lets the run go on to the end of pass `target` (a run stops there).
    // `interrupted` is asked now and then in between; when it says so the
    // run stands still at the end of the current pass. Returns whether it
    // did. With `untilTime`, the run stops at the end of the first pass
    // whose time reaches it (TimeReached), if that comes before `target`;
    // a time reached already runs no pass. Refused once the session has
    // ended: its run has returned and runs no second time.
    bool Advance(std::int64_t target, const std::function<bool()>& interrupted,
                 std::optional<Extended> untilTime = std::nullopt);
    // Ends the run and closes the analysis outputs.
    void End();
    bool Ended() const { return ended_; }
    // How the ended run ended, as the summary says (cli/run_ending.h): an
    // advance that Ctrl+C stood still before its target, and that was the
    // last, interrupted it.
    TRunEnd Ending() const;

    const TCaptureFrontEnd& Capture() const { return capture_; }
    TCaptureFrontEnd& Capture() { return capture_; }
    const TAnalysisTexts& Analysis() const { return texts_; }
    TAnalysisTables& Tables() { return tables_; }
    // The analysis records of the bodies as they stand after the last
    // completed pass, as the runner samples them.
    void SampleNow(TRecordOut<TDiagnosticsRow>* diagnostics, TRecordOut<TPairRow>* pairs) const;

private:
    struct TMemoryFile {
        int Fd = -1;
        std::string Path;
    };
    void ReserveTables(std::int64_t target);
    void KeepLastCompletedPass();
    void Start();
    static TMemoryFile MemoryFile(const char* name);
    static std::string ContentsOf(const TMemoryFile& file);

    bool endsAtTarget_;                             // a run, not a simulation: its target is its --passes
    std::optional<TRunContinuation> continuation_;  // where a continued simulation starts
    TRunCoroutine turns_;
    TCaptureFrontEnd capture_;
    TRunOptions runOptions_;  // the analysis front end's options, by reference
    TAnalysisTables tables_;  // where the analysis front end keeps its records
    std::unique_ptr<TAnalysedFrontEnd> analysed_;
    TMemoryFile events_, summary_;
    TAnalysisTexts texts_;
    bool ended_ = false;
    bool interrupted_ = false;  // the last advance stood still before its target
    TRunEnd ending_;            // as the analysis decided it
};
