// The runner's analysis CSV as columns: whole numbers for the counters and
// pair numbers, Extended for the rest, NaN where the runner writes "—".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/extended.h"

struct TColumn {
    std::string Name;
    bool Whole = false;
    std::vector<std::int64_t> Integers;
    std::vector<Extended> Values;
};

// Throws std::runtime_error on a field that is neither.
std::vector<TColumn> ParseTable(std::string_view csv);
