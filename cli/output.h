// The runner's output with every write and the final flush checked: rows
// lost to a full disk, a closed output or a file-size limit must not pass
// for a finished run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class TCheckedOutput {
public:
    explicit TCheckedOutput(std::FILE* out) : out_(out) {}

    // fprintf, unless a write has failed before: from the first failure on
    // nothing more is written.
    [[gnu::format(printf, 2, 3)]] void Print(const char* format, ...);
    // The text as it is, on the same terms.
    void Write(std::string_view text);
    // Writes what the stream still holds, so that it comes before any message.
    void Flush();

    bool Lost() const { return error_ != 0; }
    // The bytes written so far: what a checkpoint records of standard output.
    std::int64_t Written() const { return written_; }
    // Why, as "cannot write the output: No space left on device".
    std::string LostMessage() const;

private:
    void Fail();

    std::FILE* out_;
    int error_ = 0;
    std::int64_t written_ = 0;
};

// "cannot write 'PATH': REASON", the runner's message for a lost file.
std::string CannotWrite(const std::string& path, const std::string& reason);
