// A sweep's progress as plain lines on standard error, for a log rather
// than a terminal (GNU parallel's bar needs one): "progress: 3 of 9 jobs
// finished" each time the count grows, looked for every second, and once
// more when the jobs have ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TProgressLine {
public:
    explicit TProgressLine(std::vector<std::string> jobFolders);
    ~TProgressLine();  // the last line, once the jobs have ended
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
