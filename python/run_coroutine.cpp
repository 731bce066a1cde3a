#include "python/run_coroutine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

[[noreturn]] void Refuse(const char* what)
{
    throw std::runtime_error(std::string("cannot make the run's stack: ") + what + ": " + std::strerror(errno));
}

}  // namespace

TRunCoroutine::TRunCoroutine()
{
    // Reserved, not committed: the pages a run touches are all it costs.
    stack_ = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                  -1, 0);
    if (stack_ == MAP_FAILED) Refuse("mmap");
    // A run that overflows its stack stops at the guard page rather than
    // write over other memory.
    if (mprotect(stack_, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE) != 0) {
        munmap(stack_, kStackBytes);
        Refuse("mprotect");
    }
}

TRunCoroutine::~TRunCoroutine() { munmap(stack_, kStackBytes); }

void TRunCoroutine::Start(std::function<void()> body)
{
    work_ = std::move(body);
    if (getcontext(&body_) != 0) Refuse("getcontext");
    body_.uc_stack.ss_sp = stack_;
    body_.uc_stack.ss_size = kStackBytes;
    body_.uc_link = &caller_;  // where the body's return goes
    // makecontext passes int arguments only: the pointer in two halves.
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    makecontext(&body_, reinterpret_cast<void (*)()>(&Enter), 2, static_cast<unsigned>(self >> 32),
                static_cast<unsigned>(self & 0xFFFFFFFFu));
    started_ = true;
}

void TRunCoroutine::Enter(unsigned high, unsigned low)
{
    auto* self = reinterpret_cast<TRunCoroutine*>((std::uintptr_t{high} << 32) | low);
    self->work_();
    self->finished_ = true;
}

void TRunCoroutine::Resume()
{
    if (!started_ || finished_) return;
    swapcontext(&caller_, &body_);
}

void TRunCoroutine::Yield() { swapcontext(&body_, &caller_); }
