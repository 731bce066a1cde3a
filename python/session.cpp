#include "python/session.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "cli/run_state_options.h"
#include "inputs/convert.h"
#include "inputs/fields.h"
#include "numeric/quiet_flags.h"
#include "numeric/x87.h"
#include "text/number_format.h"

// The path under /proc lets code that opens its output by name write into the memory file:
// descriptor 7 becomes "/proc/self/fd/7".
TSession::TMemoryFile TSession::MemoryFile(const char* name)
{
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::string("cannot keep the ") + name + ": " + std::strerror(errno));
    return {fd, "/proc/self/fd/" + ZeroPadded(static_cast<std::uint64_t>(fd), 1)};
}

std::string TSession::ContentsOf(const TMemoryFile& file)
{
    std::string text;
    if (file.Fd < 0) return text;
    char buffer[1 << 16];
    // Reads from an offset of its own, so it starts at the beginning wherever the descriptor's
    // position stands. An interrupted read is repeated.
    for (off_t at = 0;;) {
        const ssize_t got = pread(file.Fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

TSession::TSession(TCaptureOptions capture, std::optional<TAnalysisOptions> analysis)
    : endsAtTarget_(capture.EndsAtTarget), capture_(std::move(capture), turns_)
{
    if (analysis) {
        runOptions_.Analysis = *analysis;
        runOptions_.Every = capture_.Every();
        TAnalysisOptions& a = runOptions_.Analysis;
        const auto route = [](std::optional<std::string>& name, TMemoryFile& file, const char* what) {
            if (!name) return;
            file = MemoryFile(what);
            name = file.Path;
        };
        route(a.Events, events_, "events");
        route(a.Summary, summary_, "summary");
        TRecordKeepers keepers;
        if (a.Diagnostics)
            keepers.Diagnostics = &tables_.Diagnostics.emplace(
                DiagnosticsColumns(), AnalysisLayout, a.Megno ? TOptionalColumns::Written : TOptionalColumns::Left);
        if (a.Pairs) keepers.Pairs = &tables_.Pairs.emplace(PairColumns(), AnalysisLayout);
        if (a.Precession)
            keepers.Precession = &tables_.Precession.emplace(
                PrecessionColumns(), AnalysisLayout, a.MeterError ? TOptionalColumns::Written : TOptionalColumns::Left);
        analysed_ = AnalysedFrontEnd(
            capture_, runOptions_, stdout, [this] { return capture_.StopAsked(); }, nullptr, keepers);
    }
}

TSession::TSession(TCaptureOptions capture, TRunContinuation from)
    : endsAtTarget_(false), continuation_(std::move(from)), capture_(std::move(capture), turns_)
{}

TSession::~TSession()
{
    End();
    for (TMemoryFile* f : {&events_, &summary_})
        if (f->Fd >= 0) close(f->Fd);
}

// Room for the analysis tables' rows, as the states have it: pass 0, every
// `Every`-th pass up to the run's target and the last, made once rather
// than copied as the tables grow; a room that cannot be had (or a count
// that the run will refuse) leaves them to grow as they come.
void TSession::ReserveTables(std::int64_t target)
{
    try {
        const FieldTexts texts = capture_.ReadFieldTexts();
        const std::int64_t bodies =
            std::clamp<std::int64_t>(TextToInt(texts[FieldOf(0, TQuantity::Count).Number - 1]), 0, MaxBodies);
        const auto passes = static_cast<std::size_t>(2 + (target / capture_.Every()));
        if (tables_.Diagnostics) tables_.Diagnostics->Reserve(passes);
        if (tables_.Pairs) tables_.Pairs->Reserve(passes * static_cast<std::size_t>((bodies * (bodies - 1)) / 2));
    } catch (const std::exception&) {}
}

// The run starts with the first target, which a run ends at.
void TSession::Start()
{
    TRunFrontEnd* top = analysed_ ? static_cast<TRunFrontEnd*>(analysed_.get()) : &capture_;
    turns_.Start([this, top] {
        std::exception_ptr error;
        try {
            if (continuation_) ContinueTrajectories(*top, *continuation_);
            else RunTrajectories(*top);
        } catch (...) {
            error = std::current_exception();
        }
        capture_.Finished(error);
    });
}

bool TSession::Advance(std::int64_t target, const std::function<bool()>& interrupted, std::optional<Extended> untilTime)
{
    if (ended_) throw std::invalid_argument("advance on a closed Simulation");
    if (untilTime) {
        if (TimeReached(capture_.Time(), *untilTime)) return false;
        capture_.SetTargetTime(*untilTime);
    }
    // The summary's passes asked for, as the runner's --passes; set before
    // the run may see the target.
    if (endsAtTarget_) runOptions_.Passes = target;
    capture_.SetTarget(target);
    if (!turns_.Started()) {
        runOptions_.Passes = target;  // a run's passes, which the meter's error runs first without the term
        if (endsAtTarget_) ReserveTables(target);
        Start();
    }
    bool stopped = false;
    while (!capture_.AtRest()) {
        turns_.Resume();
        if (!capture_.AtRest() && !stopped && interrupted()) {
            stopped = true;
            capture_.Interrupt();
        }
    }
    interrupted_ = stopped && capture_.Passes() < target;
    return stopped;
}

void TSession::End()
{
    if (ended_) return;
    ended_ = true;
    capture_.Close();
    while (turns_.Started() && !turns_.Finished()) turns_.Resume();
    if (!analysed_) return;
    char* stop = nullptr;
    std::size_t stopSize = 0;
    std::FILE* errors = open_memstream(&stop, &stopSize);
    if (!errors) throw std::runtime_error(std::string("cannot keep the analysis: ") + std::strerror(errno));
    KeepLastCompletedPass();
    TAnalysedFrontEnd::TOutsideEnding outside;
    outside.Interrupted = interrupted_;
    ending_ = analysed_->Finish(errors, outside).Ended;
    std::fclose(errors);
    std::string line(stop, stopSize);
    std::free(stop);
    const std::string program = "trajectories-run: ";
    if (line.rfind(program, 0) == 0) line.erase(0, program.size());
    while (!line.empty() && line.back() == '\n') line.pop_back();
    texts_ = {ContentsOf(events_), ContentsOf(summary_), line};
}

TRunEnd TSession::Ending() const
{
    if (analysed_) return ending_;
    TEndFacts facts;
    if (capture_.Error()) facts.Error = RunErrorMessage(capture_.Error());
    facts.Interrupted = interrupted_;
    return EndingOf(facts);
}

void TSession::SampleNow(TRecordOut<TDiagnosticsRow>* diagnostics, TRecordOut<TPairRow>* pairs) const
{
    UseExtendedRounding();
    TQuietFlags quiet;
    const TCaptureFrontEnd& c = capture_;
    const TBodyState bodies = c.CurrentBodies();
    if (diagnostics)
        diagnostics->Write({c.Passes(), c.Time(), SampleConserved(bodies, c.Baseline()),
                            analysed_ ? analysed_->MegnoValues() : TMegnoValues{}});
    if (pairs)
        for (int i = 1; i <= bodies.BodyCount; ++i)
            for (int j = i + 1; j <= bodies.BodyCount; ++j) {
                const TPairPhysics pair = PairPhysicsOf(bodies, i, j);
                pairs->Write({c.Passes(), c.Time(), pair});
            }
}

// The runner samples no failed pass, which may have moved some bodies
// already: the states end with the last completed one, and so do the
// tables here, which take its records as a run stopped there samples them.
void TSession::KeepLastCompletedPass()
{
    const TCaptureFrontEnd& c = capture_;
    if (!c.Began() || !c.Error() || analysed_->LastSampledPass() == c.Passes()) return;
    SampleNow(tables_.Diagnostics ? &*tables_.Diagnostics : nullptr, tables_.Pairs ? &*tables_.Pairs : nullptr);
}
