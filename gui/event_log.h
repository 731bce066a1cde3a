// Every event of a run as the runner's JSON lines, kept in a scratch file
// rather than in memory, so that a run of any length costs the same memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/events.h"
#include "files/scratch_file.h"

class TEventLog {
public:
    TEventLog();

    void Clear();
    void Add(const TEvent& event);
    std::int64_t Count() const { return count_; }

    // The whole log; throws FileError naming `path` and the reason.
    void SaveAs(const std::string& path) const;

private:
    std::unique_ptr<TScratchFile> file_;
    std::int64_t count_ = 0;
};
