#include "sweep/picture_slice.h"

#include <algorithm>

namespace {

// The varied fields stand between the job and the first figure (the
// figures' columns may hold optional ones, such as the chaos indicators').
std::size_t VariedCount(const TResults& results)
{
    const auto firstFigure = std::find(results.Columns.begin(), results.Columns.end(), ResultColumns().front().Name);
    return firstFigure == results.Columns.begin() ? 0
                                                  : static_cast<std::size_t>(firstFigure - results.Columns.begin()) - 1;
}

}  // namespace

bool ChartsAsLine(const TResults& results)
{
    if (VariedCount(results) == 1) return true;
    std::vector<std::string> first;
    for (const auto& row : results.Rows)
        if (std::find(first.begin(), first.end(), row[1]) == first.end()) first.push_back(row[1]);
    return first.size() == results.Rows.size();
}

std::vector<std::pair<std::string, std::string>> PictureSlice(const TResults& results)
{
    std::vector<std::pair<std::string, std::string>> slice;
    if (results.Rows.empty() || ChartsAsLine(results)) return slice;
    for (std::size_t column = 3; column <= VariedCount(results); ++column)
        slice.emplace_back(results.Columns[column], results.Rows.front()[column]);
    return slice;
}

std::string SliceText(const std::vector<std::pair<std::string, std::string>>& slice)
{
    std::string text;
    for (const auto& [column, value] : slice) text += (text.empty() ? "" : ", ") + column + " = " + value;
    return text;
}
