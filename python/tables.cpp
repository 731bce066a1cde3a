/*
 * Reads CSV text line by line into columns. The first line names the columns and fixes which of
 * them hold integers; each later line adds one value to each column, through Append. The row's
 * width is checked before its first value is stored, so finished rows leave the columns equally
 * long.
 */
#include "python/tables.h"

#include <limits>
#include <stdexcept>

#include "text/number_format.h"

namespace {

constexpr std::string_view kAbsent = "\u2014";

bool IsWholeColumn(std::string_view name) { return name == "pass" || name == "i" || name == "j" || name == "n"; }

// The views point into the caller's text. Empty fields are kept: "a,,b" gives three parts, and an
// empty line gives one empty part.
std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        parts.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) return parts;
        from = comma + 1;
    }
}

void Append(TColumn& column, std::string_view text)
{
    if (column.Whole) {
        const auto value = ParseInteger(text);
        if (!value)
            throw std::runtime_error("not a whole number in column " + column.Name + ": '" + std::string(text) + "'");
        column.Integers.push_back(*value);
        return;
    }
    // Tested before the number is parsed, so that a missing value becomes NaN and still takes its
    // row's place.
    if (text == kAbsent) {
        column.Values.push_back(std::numeric_limits<Extended>::quiet_NaN());
        return;
    }
    const auto value = RoundedExtended(text);
    if (!value) throw std::runtime_error("not a number in column " + column.Name + ": '" + std::string(text) + "'");
    column.Values.push_back(*value);
}

}  // namespace

std::vector<TColumn> ParseTable(std::string_view csv)
{
    std::vector<TColumn> columns;
    bool header = true;
    for (std::size_t from = 0; from < csv.size();) {
        std::size_t end = csv.find('\n', from);
        if (end == std::string_view::npos) end = csv.size();
        const std::vector<std::string_view> fields = Split(csv.substr(from, end - from));
        // After a last line without a newline this is one past the size, which the loop's test
        // also accepts as the end.
        from = end + 1;
        if (header) {
            for (std::string_view name : fields) columns.push_back({std::string(name), IsWholeColumn(name), {}, {}});
            header = false;
            continue;
        }
        if (fields.size() != columns.size()) throw std::runtime_error("a row of the wrong width");
        for (std::size_t c = 0; c < fields.size(); ++c) Append(columns[c], fields[c]);
    }
    return columns;
}
