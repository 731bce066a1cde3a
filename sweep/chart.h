// Pictures of one figure of a sweep over its varied fields, as PNG: a line
// chart for one field, a heat map for two.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TChartAxis {
    std::string Name;                 // the varied field
    std::vector<std::string> Labels;  // its texts, in sweep order
};

// A figure whose values mean something of their own on a fixed scale
// (MEGNO's mean: 2 for regular motion, more for chaos), with words at
// some values; values beyond the ends take the ends' colours.
struct TFigureScale {
    double Low = 0, High = 1;
    std::vector<std::pair<double, std::string>> Words;
};

// What a figure is drawn with besides its values: its fixed scale, if it
// has one, and a mark for each value that something ended early ("escape"),
// or "" where nothing did; marked values are drawn in the mark's colour,
// which the key names.
template <class Values>
struct TFigureStyle {
    std::optional<TFigureScale> Scale;
    Values Marks;  // as `values`, or empty
};
using TLineStyle = TFigureStyle<std::vector<std::string>>;
using THeatStyle = TFigureStyle<std::vector<std::vector<std::string>>>;

// values[i] for the i-th text of the axis; absent where a job gave none.
void WriteLineChart(const std::string& path, const TChartAxis& x, const std::string& figure,
                    const std::vector<std::optional<double>>& values, const TLineStyle& style = {});

// values[i][j] for the i-th text of x and the j-th of y; `slice` names the
// texts further fields keep in it ("" when there are none).
void WriteHeatMap(const std::string& path, const TChartAxis& x, const TChartAxis& y, const std::string& figure,
                  const std::string& slice, const std::vector<std::vector<std::optional<double>>>& values,
                  const THeatStyle& style = {});
