#include "cli/analysis_front_end.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "analysis/records.h"
#include "cli/output.h"
#include "cli/run_sections.h"
#include "numeric/quiet_flags.h"

namespace {

TAnalysisSwitches SwitchesOf(const TAnalysisOptions& a)
{
    TAnalysisSwitches s;
    s.Events = a.FindsEvents();
    s.Meter = a.Precession.has_value();
    if (a.EscapeRadius) s.EscapeRadius = *a.EscapeRadius;
    return s;
}

// A record's rows as the lines of a CSV file, which holds its header.
template <class Record>
class TCsvLines : public TRecordOut<Record> {
public:
    TCsvLines(TStreamedFile& file, TRecordTable<Record> table, TOptionalColumns optional)
        : file_(file), table_(table), optional_(optional)
    {}
    void Write(const Record& record) override { file_.Write(CsvRow(table_, record, optional_)); }

private:
    TStreamedFile& file_;
    TRecordTable<Record> table_;
    TOptionalColumns optional_;
};

}  // namespace

TAnalysedFrontEnd::TAnalysedFrontEnd(TRunFrontEnd& inner, const TRunOptions& options, std::FILE* standardOutput,
                                     std::function<bool()> stopAsked, const TRunSnapshot* resumed,
                                     const TRecordKeepers& keepers)
    : TForwardingFrontEnd(inner), options_(options), stopAsked_(std::move(stopAsked)),
      analysis_(SwitchesOf(options.Analysis)), started_(std::chrono::steady_clock::now())
{
    const TAnalysisOptions& a = options.Analysis;
    // What each output held at the snapshot; nothing for a new run or one
    // whose outputs start afresh.
    const std::optional<TSnapshotOutputs> earlier =
        resumed && !options.State.RestartOutputs ? std::optional(SnapshotOutputsOf(*resumed)) : std::nullopt;
    auto held = [&](const char* option) -> std::optional<TEarlierOutput> {
        if (!earlier) return std::nullopt;
        const auto found = earlier->Files.find(option);
        return found == earlier->Files.end() ? std::nullopt : std::optional(found->second);
    };
    const TOptionalColumns meterError = a.MeterError ? TOptionalColumns::Written : TOptionalColumns::Left;
    const TOptionalColumns megno = a.Megno ? TOptionalColumns::Written : TOptionalColumns::Left;
    diagnostics_ = OpenRecords(a.Diagnostics, standardOutput, keepers.Diagnostics, DiagnosticsColumns(), megno,
                               held("diagnostics"));
    pairs_ = OpenRecords(a.Pairs, standardOutput, keepers.Pairs, PairColumns(), TOptionalColumns::Left, held("pairs"));
    precession_ = OpenRecords(a.Precession, standardOutput, keepers.Precession, PrecessionColumns(), meterError,
                              held("precession"));
    events_ = Open(a.Events, standardOutput, "", held("events"));
    // The summary is written whole at the end: it never goes on from earlier bytes.
    summaryOut_ = Open(a.Summary, standardOutput, "", held("summary"));
    summary_.Newtonian = a.Newtonian;
    if (a.Megno) megno_ = std::make_unique<TMegno>(a.EscapeRadius.value_or(TMegno().EscapeRadius));
    summary_.Megno = a.Megno;
    // Absent until the run has a state to measure.
    summary_.E0 = summary_.FinalE = Absent;
    summary_.LargestDE = summary_.LargestDP = summary_.LargestDL = Absent;
    following_ = a.FindsEvents() || precession_.Out != nullptr;
    nextSample_ = options.Every;
    if (resumed) ReadSections(*resumed);
}

TAnalysedFrontEnd::TOutput TAnalysedFrontEnd::Open(const std::optional<std::string>& name, std::FILE* standardOutput,
                                                   const std::string& header,
                                                   const std::optional<TEarlierOutput>& earlier)
{
    if (!name) return nullptr;
    if (*name == "-") {
        // Standard output goes on with what follows, as the state rows do.
        TOutput o = std::make_unique<TStreamedFile>(standardOutput, *name);
        if (!earlier) o->Write(header);
        return o;
    }
    if (earlier) return std::make_unique<TStreamedFile>(*name, *earlier);
    TOutput o = std::make_unique<TStreamedFile>(*name);
    o->Write(header);
    return o;
}

template <class Record>
TAnalysedFrontEnd::TRecords<Record> TAnalysedFrontEnd::OpenRecords(
    const std::optional<std::string>& name, std::FILE* standardOutput, TRecordOut<Record>* keeper,
    TRecordTable<Record> table, TOptionalColumns optional, const std::optional<TEarlierOutput>& earlier)
{
    TRecords<Record> records;
    if (!name) return records;
    records.Out = keeper;
    if (!keeper) {
        records.File = Open(name, standardOutput, CsvHeader(table, optional), earlier);
        records.Lines = std::make_unique<TCsvLines<Record>>(*records.File, table, optional);
        records.Out = records.Lines.get();
    }
    return records;
}

std::array<std::pair<const char*, TAnalysedFrontEnd::TOutput*>, 5> TAnalysedFrontEnd::Outputs()
{
    return {{{"diagnostics", &diagnostics_.File},
             {"pairs", &pairs_.File},
             {"precession", &precession_.File},
             {"events", &events_},
             {"summary", &summaryOut_}}};
}

std::array<std::pair<const char*, const TAnalysedFrontEnd::TOutput*>, 5> TAnalysedFrontEnd::Outputs() const
{
    return {{{"diagnostics", &diagnostics_.File},
             {"pairs", &pairs_.File},
             {"precession", &precession_.File},
             {"events", &events_},
             {"summary", &summaryOut_}}};
}

bool TAnalysedFrontEnd::WriteFailed() const
{
    for (const auto& [name, output] : Outputs())
        if (*output && (*output)->Failed()) return true;
    return false;
}

// The wrapped front end is asked first, whatever the analysis has found, so it sees every key
// test.
bool TAnalysedFrontEnd::KeyPressed(TKey key)
{
    const bool pressed = inner_.KeyPressed(key);
    // A lost analysis write ends the run at the end of its pass, as a stop
    // event does.
    return pressed || (key == TKey::Escape && (summary_.StopEvent.has_value() || WriteFailed()));
}

void TAnalysedFrontEnd::RunBegan(const TPassReport& report)
{
    inner_.RunBegan(report);
    TQuietFlags quiet;
    analysis_.Begin(report.Run.State);
    began_ = true;
    if (megno_) megno_->Begin(report.Run.State);
    summary_.E0 = analysis_.Baseline().At0.E;
    // The texts and separator are those the run has just read.
    StartCompanions(report.Run.State);
    Sample(0, report.Run);
}

void TAnalysedFrontEnd::RunResumed(const TPassReport& report)
{
    inner_.RunResumed(report);
    began_ = true;
    // The texts and separator are the snapshot's.
    StartCompanions(report.Run.State);
}

// The companion runs come before the first pass whether the run is resumed
// or not, and a resumed run makes them again from pass 0: they depend only
// on the texts, the separator, the Newtonian switch and the passes of the
// whole run, so they measure the same advances, and a snapshot need not
// hold them.
void TAnalysedFrontEnd::StartCompanions(const TBodyState& state)
{
    bodyCount_ = state.BodyCount;
    if (!options_.Analysis.MeterError) return;
    const bool newtonian = options_.Analysis.Newtonian;
    doubleStep_ = CompanionAdvances(TCompanion::DoubleStep, summary_.Fields, summary_.Separator, newtonian,
                                    *options_.Passes, stopAsked_);
    // A third body advances a Newtonian pair's periapsis too.
    if (bodyCount_ == 2 && !stopAsked_())
        twin_ = CompanionAdvances(TCompanion::NewtonianTwin, summary_.Fields, summary_.Separator, newtonian,
                                  *options_.Passes, stopAsked_);
}

void TAnalysedFrontEnd::PassEnded(const TPassReport& report)
{
    inner_.PassEnded(report);
    TQuietFlags quiet;
    Follow(report);
    // Equality needs the passes reported one by one: a number stepped over would leave nextSample_
    // behind for good.
    if (report.Pass == nextSample_) {
        Sample(report.Pass, report.Run);
        nextSample_ += options_.Every;
    }
}

// Events and the periapsis meter look at every pass.
void TAnalysedFrontEnd::Follow(const TPassReport& report)
{
    const TRunState& run = report.Run;
    if (run.Dt < smallestStep_) smallestStep_ = run.Dt;
    if (run.Dt > largestStep_) largestStep_ = run.Dt;
    // The summary's largest errors are over every pass, whatever --every is.
    if (summaryOut_) NoteLargestErrors(largestErrors_, run.State, analysis_.Baseline());
    if (megno_) megno_->AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
    if (!following_) return;

    analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
    const std::vector<TEventType>& stopOn = options_.Analysis.StopOn;
    for (const TEvent& e : analysis_.Events()) {
        ++summary_.Events[static_cast<int>(e.Type)];
        if (events_) events_->Write(JsonObject(EventColumns(), e) + "\n");
        if (!summary_.StopEvent && std::find(stopOn.begin(), stopOn.end(), e.Type) != stopOn.end())
            summary_.StopEvent = e;
    }
    if (precession_.Out)
        for (const TRadialPeriod& p : analysis_.Periods()) precession_.Out->Write(PrecessionRow(p));
}

// With --meter-error, the meter's error from the run at twice the step
// parameter and, where it holds, the Newtonian twin's reading.
TPeriodRow TAnalysedFrontEnd::PrecessionRow(const TRadialPeriod& p) const
{
    if (!options_.Analysis.MeterError) return {p};
    const auto doubled = doubleStep_.find({p.I, p.J, p.Measured.N});
    const TMeterError error = doubled == doubleStep_.end() ? TMeterError{} : TwoStepError(p.Measured, doubled->second);
    const auto twin = twin_.find({p.I, p.J, p.Measured.N});
    const bool holds = twin != twin_.end() && TwinHolds(bodyCount_, p);
    return {p, error, holds ? twin->second.Angle : Absent};
}

// The sampled passes: pass 0, those of the state rows, and the last.
void TAnalysedFrontEnd::Sample(std::int64_t pass, const TRunState& run)
{
    lastSampledPass_ = pass;
    if (diagnostics_.Out || summaryOut_) {
        const TConservedSample sample = SampleConserved(run.State, analysis_.Baseline());
        if (diagnostics_.Out)
            diagnostics_.Out->Write({pass, run.SimTime, sample, megno_ ? megno_->Values() : TMegnoValues{}});
        summary_.FinalE = sample.Now.E;
    }
    if (pairs_.Out)
        for (int i = 1; i <= run.State.BodyCount; ++i)
            for (int j = i + 1; j <= run.State.BodyCount; ++j) {
                const TPairPhysics pair = PairPhysicsOf(run.State, i, j);
                pairs_.Out->Write({pass, run.SimTime, pair});
            }
}

void TAnalysedFrontEnd::RunEnded(const TRunEnding& ending)
{
    inner_.RunEnded(ending);
    TQuietFlags quiet;
    if (!ending.Error && ending.PassesCompleted != lastSampledPass_) Sample(ending.PassesCompleted, ending.Run);
    summary_.Passes = ending.PassesCompleted;
    summary_.PassesAsked = options_.Passes;
    if (ending.PassesCompleted > 0) summary_.SmallestStep = smallestStep_, summary_.LargestStep = largestStep_;
    summary_.FinalT = ending.Run.SimTime;
    if (began_) {
        const TConservedErrors largest = LargestErrorsOf(largestErrors_, analysis_.Baseline());
        summary_.LargestDE = largest.dE, summary_.LargestDP = largest.dP, summary_.LargestDL = largest.dL;
    }
    if (ending.Error) {
        summary_.Error = RunErrorMessage(ending.Error);
        summary_.FinalE = Absent;
    }
    if (megno_) summary_.MegnoValues = megno_->Values(), summary_.MegnoEnding = megno_->Ending;
    summary_.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

TAnalysedFrontEnd::TFinish TAnalysedFrontEnd::Finish(std::FILE* errors, const TOutsideEnding& outside)
{
    TFinish finish;
    if (summary_.StopEvent) {
        std::fprintf(errors, "trajectories-run: stopped after pass %lld: %s\n",
                     static_cast<long long>(summary_.StopEvent->Pass), EventDescription(*summary_.StopEvent).c_str());
    }
    std::optional<std::string> lostFile = outside.LostFile;
    const auto complete = [&](TOutput& o) {
        if (!o || o->Finish()) return;
        std::fprintf(errors, "trajectories-run: %s\n", CannotWrite(o->Path(), o->Reason()).c_str());
        finish.Lost = true;
        if (!lostFile) lostFile = o->Path();
    };
    // The summary comes last, so that it can say which file was lost.
    for (const auto& [name, o] : Outputs())
        if (o != &summaryOut_) complete(*o);
    const auto ending = [&] {
        TEndFacts facts;
        facts.LostFile = lostFile;
        facts.Error = summary_.Error;
        facts.StopEvent = summary_.StopEvent;
        facts.StopSignal = outside.StopSignal;
        facts.Interrupted = outside.Interrupted;
        return EndingOf(facts);
    };
    summary_.Ended = ending();
    if (summaryOut_) summaryOut_->Write(SummaryText(summary_));
    complete(summaryOut_);
    // A summary that could not be written is itself the lost file.
    finish.Ended = ending();
    return finish;
}

std::unique_ptr<TAnalysedFrontEnd> AnalysedFrontEnd(TRunFrontEnd& inner, const TRunOptions& options,
                                                    std::FILE* standardOutput, std::function<bool()> stopAsked,
                                                    const TRunSnapshot* resumed, const TRecordKeepers& keepers)
{
    if (!options.Analysis.Any()) return nullptr;
    return std::make_unique<TAnalysedFrontEnd>(inner, options, standardOutput, std::move(stopAsked), resumed, keepers);
}
