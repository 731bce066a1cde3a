// The session as Python holds it. While one thread advances it without the
// GIL, no other may read or move it. And it belongs to the process that
// made it: a fork copies the session's memory into the child, but its run
// goes on (or stands still) in the parent only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "python/session.h"

class TSessionHandle {
public:
    explicit TSessionHandle(std::unique_ptr<TSession> session);
    ~TSessionHandle();
    TSessionHandle(const TSessionHandle&) = delete;
    TSessionHandle& operator=(const TSessionHandle&) = delete;

    // The session standing still between advances, in the process that
    // made it; otherwise a RuntimeError that says why.
    TSession& Still();
    // The session's advance without the GIL; Ctrl+C, or the cancellation
    // this thread follows, stops it at the end of a pass and raises
    // KeyboardInterrupt.
    void Advance(std::int64_t target, std::optional<Extended> untilTime = std::nullopt);
    // Ends the run and its thread. In a child of a fork it lets go of the
    // parent's run, which this process cannot end.
    void End();
    bool Closed() const { return !session_ || session_->Ended(); }

private:
    bool Forked() const;
    void LetGo();

    std::unique_ptr<TSession> session_;
    std::uint64_t forks_;  // the forks this process came from when it made the session
    bool advancing_ = false;
};
