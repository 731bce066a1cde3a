// Every event of a run as the runner's JSON lines, kept in a temporary file
// rather than in memory, so that a run of any length costs the same memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/events.h"

class QTemporaryFile;

class TEventLog {
public:
    TEventLog();
    ~TEventLog();

    void Clear();
    void Add(const TEvent& event);
    std::int64_t Count() const { return count_; }

    // The whole log; throws FileError naming `path` and the reason.
    void SaveAs(const std::string& path) const;

private:
    std::unique_ptr<QTemporaryFile> file_;
    std::int64_t count_ = 0;
    std::string lost_;  // why events could not be kept, if so
};
