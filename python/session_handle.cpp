// Python's headers before Qt's, whose `slots` macro would rename a field of theirs.
#include <pybind11/pybind11.h>

#include "python/session_handle.h"

#include "python/cancellation.h"

#include <cxxabi.h>
#include <pthread.h>

#include <atomic>
#include <stdexcept>
#include <utility>

namespace py = pybind11;

namespace {

// How many forks lie between the first process that made a session and
// this one: a child's count is one more than its parent's at the fork.
std::atomic<std::uint64_t> forks{0};

std::uint64_t ForksSoFar()
{
    [[maybe_unused]] static const bool counting = [] {
        pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1, std::memory_order_relaxed); });
        return true;
    }();
    return forks.load(std::memory_order_relaxed);
}

// Sets a flag for as long as it lives, however the scope is left.
class TRaised {
public:
    explicit TRaised(bool& flag) : flag_(flag) { flag_ = true; }
    ~TRaised() { flag_ = false; }
    TRaised(const TRaised&) = delete;
    TRaised& operator=(const TRaised&) = delete;

private:
    bool& flag_;
};

// Runs `work` without the GIL, handing it this thread's own state to take
// the GIL back for a moment, as the interpreter's own threads take it back
// after a blocking call. While the interpreter finalizes, and after, a
// daemon thread that asks for the GIL is ended there by an unwinding of its
// stack (pthread_exit), which no destructor may start again: so the GIL is
// taken back by plain calls rather than a scoped release, and not at all
// once the thread is being ended. (pybind11's scoped acquire would look the
// state up by a key that a finished interpreter has deleted, and make a new
// one on the freed interpreter.)
template <class Work>
void WithoutGil(Work&& work)
{
    PyThreadState* const state = PyEval_SaveThread();
    try {
        work(state);
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        PyEval_RestoreThread(state);
        throw;
    }
    PyEval_RestoreThread(state);
}

}  // namespace

TSessionHandle::TSessionHandle(std::unique_ptr<TSession> session) : session_(std::move(session)), forks_(ForksSoFar())
{}

TSessionHandle::~TSessionHandle()
{
    if (Forked()) LetGo();
}

bool TSessionHandle::Forked() const { return ForksSoFar() != forks_; }

// The child's copy of a session is never destroyed: ending it would end the
// copy of a run that another thread of the parent may have left in the
// middle of a pass, and write the run's end into analysis files that are
// the parent's (the memory files are shared across the fork).
void TSessionHandle::LetGo() { (void)session_.release(); }

TSession& TSessionHandle::Still()
{
    if (Forked())
        throw std::runtime_error(
            "this Simulation was made before os.fork(), and its run goes on in the parent process only; "
            "make a new Simulation in the child");
    if (advancing_) throw std::runtime_error("the run is advancing in another thread");
    return *session_;
}

void TSessionHandle::Advance(std::int64_t target, std::optional<Extended> untilTime)
{
    TSession& session = Still();
    bool interrupted = false;
    const TRaised advancing(advancing_);
    try {
        WithoutGil([&](PyThreadState* state) {
            interrupted = session.Advance(
                target,
                [state] {
                    PyEval_RestoreThread(state);
                    bool raised = PyErr_CheckSignals() != 0;
                    if (!raised && CancellationAsked()) {
                        PyErr_SetNone(PyExc_KeyboardInterrupt);
                        raised = true;
                    }
                    PyEval_SaveThread();
                    return raised;
                },
                untilTime);
        });
    } catch (abi::__forced_unwind&) {
        // The finalizing interpreter ends this thread. Nobody can ask the
        // run for more, so it ends too rather than integrate on while the
        // process exits; and as nobody is left to tell, a failure to close
        // its analysis is dropped.
        try {
            session.End();
        } catch (...) {}
        throw;
    }
    if (interrupted) throw py::error_already_set();
}

void TSessionHandle::End()
{
    if (Forked()) return LetGo();
    TSession& session = Still();
    WithoutGil([&](PyThreadState*) { session.End(); });
}
