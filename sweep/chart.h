// Pictures of one figure of a sweep over its varied fields, as PNG: a line
// chart for one field, a heat map for two.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TChartAxis {
    std::string Name;                 // the varied field
    std::vector<std::string> Labels;  // its texts, in sweep order
};

// values[i] for the i-th text of the axis; absent where a job gave none.
void WriteLineChart(const std::string& path, const TChartAxis& x, const std::string& figure,
                    const std::vector<std::optional<double>>& values);

// values[i][j] for the i-th text of x and the j-th of y; `slice` names the
// texts further fields keep in it ("" when there are none).
void WriteHeatMap(const std::string& path, const TChartAxis& x, const TChartAxis& y, const std::string& figure,
                  const std::string& slice, const std::vector<std::vector<std::optional<double>>>& values);
