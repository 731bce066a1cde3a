/*
 * Keeps one shared cancellation per thread; a thread that follows none gets false.
 */
#include "python/cancellation.h"

#include <utility>

namespace {

thread_local std::shared_ptr<TCancellation> followed;

}  // namespace

void FollowCancellation(std::shared_ptr<TCancellation> cancellation) { followed = std::move(cancellation); }

bool CancellationAsked() { return followed && followed->Asked(); }
