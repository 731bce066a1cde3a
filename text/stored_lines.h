// Records as lines of named values, each exact: the text form of the run
// states the program keeps (docs/run-state.md). A line is the name, one
// blank and the value:
//   Extended  NAME SSSS:MMMMMMMMMMMMMMMM DECIMAL   (ExtendedBits, then 21 digits for people)
//   double    NAME HHHHHHHHHHHHHHHH DECIMAL        (DoubleBits, then 17 digits)
//   integer   NAME -123                            (decimal; a flag is 0 or 1)
//   text      NAME "..."                           (bytes 0x20-0x7e but " and \ as they are, others \xHH)
//   bytes     NAME LENGTH BASE64
// Every line ends with a line feed. The reader takes exactly the lines the
// writer writes, in the same order, and refuses anything else with the
// line's number and the reason.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numeric/extended.h"

class TStoredLines {
public:
    void ExtendedValue(std::string_view name, Extended v);
    void DoubleValue(std::string_view name, double v);
    void Integer(std::string_view name, std::int64_t v);
    void Flag(std::string_view name, bool v) { Integer(name, v ? 1 : 0); }
    void Text(std::string_view name, std::string_view text);
    void Bytes(std::string_view name, std::string_view bytes);
    // A line of the caller's own, without its line feed.
    void Line(std::string_view line);

    const std::string& Lines() const { return lines_; }
    std::string Take() { return std::move(lines_); }

private:
    void Start(std::string_view name);
    std::string lines_;
};

// A line that is not what the reader expects: Line() is its number in the
// whole file, what() "line N: REASON".
class TStoredFormatError : public std::runtime_error {
public:
    TStoredFormatError(std::int64_t line, const std::string& reason)
        : std::runtime_error("line " + std::to_string(line) + ": " + reason), Line(line), Reason(reason)
    {}
    std::int64_t Line;
    std::string Reason;
};

// The version of the run states' format (docs/run-state.md) that the
// program writes, which the first line of their files names. Readers read
// it and every earlier version.
constexpr int LatestStoredFormat = 2;

class TStoredLineReader {
public:
    // `text` is whole lines; its first is line `firstLine` of the file,
    // whose format is of version `format`.
    TStoredLineReader(std::string_view text, std::int64_t firstLine, int format = LatestStoredFormat)
        : text_(text), line_(firstLine), format_(format)
    {}

    Extended ExtendedValue(std::string_view name);
    double DoubleValue(std::string_view name);
    std::int64_t Integer(std::string_view name);
    // An integer from `least` to `most`.
    std::int64_t Integer(std::string_view name, std::int64_t least, std::int64_t most);
    bool Flag(std::string_view name) { return Integer(name, 0, 1) == 1; }
    std::string Text(std::string_view name);
    std::string Bytes(std::string_view name);
    // The next line whole, without its line feed.
    std::string_view Line();

    bool AtEnd() const { return at_ >= text_.size(); }
    // What is left to read, and a stretch of it (whole lines) passed over.
    std::string_view Remaining() const { return text_.substr(at_); }
    void Skip(std::string_view lines);
    // Throws unless every line has been read.
    void ExpectEnd();
    // The version of the format the lines are in: a record that changed
    // since an earlier version is read as that version has it.
    int Format() const { return format_; }
    // The number of the line read last.
    std::int64_t LineNumber() const { return line_ - 1; }
    [[noreturn]] void Fail(const std::string& reason) const { throw TStoredFormatError(LineNumber(), reason); }

private:
    // The value part of the next line, which must be named `name`.
    std::string_view ValueOf(std::string_view name);

    std::string_view text_;
    std::size_t at_ = 0;
    std::int64_t line_;
    int format_;
};
