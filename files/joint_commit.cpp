/*
 * Holds finished temporaries back until Commit renames them in the order they were added. The
 * thread's current commit is in `active` and each object remembers the one before it, so nested
 * commits must end in reverse order of their creation.
 */
#include "files/joint_commit.h"

#include <csignal>
#include <cstring>

namespace {

thread_local TJointCommit* active = nullptr;

}  // namespace

TJointCommit::TJointCommit() : outer_(active) { active = this; }

TJointCommit::~TJointCommit() { active = outer_; }

TJointCommit* TJointCommit::Active() { return active; }

void TJointCommit::Add(TTemporaryFile temporary, const std::string& target, const std::string& path)
{
    waiting_.push_back({std::move(temporary), target, path});
}

std::vector<FileError> TJointCommit::Commit()
{
    // The renames take microseconds; a signal that comes meanwhile is
    // handled once they are all done.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::vector<FileError> failed;
    for (TWaiting& w : waiting_) {
        // If the second of three fails, the first keeps its new content and the third is not
        // tried.
        if (!failed.empty()) {
            failed.emplace_back(w.Path, "left as it was, since '" + failed.front().Path + "' could not be renamed");
            w.Temporary.Remove();
        } else if (const int error = w.Temporary.Place(w.Target)) {
            failed.emplace_back(w.Path, std::strerror(error), error);
            w.Temporary.Remove();
        }
    }
    waiting_.clear();
    // Restoring the saved mask keeps blocked whatever the caller had blocked.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return failed;
}
