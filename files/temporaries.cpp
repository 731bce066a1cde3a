#include "files/temporaries.h"

#include <unistd.h>

#include <atomic>

namespace {

// Lock-free slots, so that a signal handler may read them at any moment;
// a program writes a handful of files at once.
constexpr int SlotCount = 64;
std::atomic<const char*> slots[SlotCount];
static_assert(std::atomic<const char*>::is_always_lock_free);

}  // namespace

void KeepTemporary(const char* path)
{
    for (std::atomic<const char*>& slot : slots) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path)) return;
    }
}

void ForgetTemporary(const char* path)
{
    for (std::atomic<const char*>& slot : slots) {
        const char* kept = path;
        if (slot.compare_exchange_strong(kept, nullptr)) return;
    }
}

void RemoveTemporaries()
{
    for (std::atomic<const char*>& slot : slots)
        if (const char* path = slot.load()) unlink(path);
}
