/*
 * Decides from the columns and texts of the results whether a line can show them and, if not, at
 * which texts the fields after the second are held. WriteFigurePicture draws only the rows that
 * match this slice.
 */
#include "sweep/picture_slice.h"

#include <algorithm>

namespace {

// Takes the job's column and all of ResultColumns() off the width, so the results must hold every
// one of those columns.
std::size_t VariedCount(const TResults& results) { return results.Columns.size() - 1 - ResultColumns().size(); }

}  // namespace

bool ChartsAsLine(const TResults& results)
{
    if (VariedCount(results) == 1) return true;
    std::vector<std::string> first;
    for (const auto& row : results.Rows)
        if (std::find(first.begin(), first.end(), row[1]) == first.end()) first.push_back(row[1]);
    // Equal sizes mean that no first text repeats. Results without rows also pass, as 0 equals 0.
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
