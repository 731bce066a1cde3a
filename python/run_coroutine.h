// A run integrated on a stack of its own, on whichever thread resumes it:
// the run and the interpreter take turns without a switch of threads, so
// that an advance of a few passes costs little more than its passes. Each
// side keeps its own floating-point environment (control word and sticky
// flags), as each thread kept its own.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <functional>

class TRunCoroutine {
public:
    TRunCoroutine();
    ~TRunCoroutine();
    TRunCoroutine(const TRunCoroutine&) = delete;
    TRunCoroutine& operator=(const TRunCoroutine&) = delete;

    // Makes `body` the work of the first Resume; it may not throw.
    void Start(std::function<void()> body);
    bool Started() const { return started_; }
    bool Finished() const { return finished_; }

    // Runs the body until it yields or returns; nothing once it has
    // returned.
    void Resume();
    // From inside the body: back to the Resume that gave it this turn.
    void Yield();

private:
    static void Enter(unsigned high, unsigned low);

    static constexpr std::size_t kStackBytes = std::size_t{8} << 20;
    void* stack_ = nullptr;  // with a guard page at its low end
    ucontext_t caller_{}, body_{};
    std::function<void()> work_;
    bool started_ = false, finished_ = false;
};
