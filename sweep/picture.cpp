#include "sweep/picture.h"

#include <algorithm>
#include <optional>

#include "sweep/chart.h"
#include "sweep/plan.h"
#include "text/abridged.h"
#include "text/number_format.h"

namespace {

std::optional<double> Number(const std::string& text) { return ParseDouble(text); }

}  // namespace

void WriteFigurePicture(const TResults& results, const std::string& figure, const std::string& path)
{
    const auto figureColumn = std::find(results.Columns.begin(), results.Columns.end(), figure);
    if (figureColumn == results.Columns.end())
        throw SweepError("no figure named '" + Abridged(figure) + "' in the results");
    const std::size_t f = static_cast<std::size_t>(figureColumn - results.Columns.begin());
    for (const auto& row : results.Rows)
        if (row.size() != results.Columns.size())
            throw SweepError("the results hold a row of another length than their columns");
    const std::size_t varied = results.Columns.size() - 1 - ResultColumns().size();
    if (varied == 0) throw SweepError("a sweep that varies no field has nothing to chart");

    // Each axis's texts in the order the sweep first meets them.
    auto axis = [&](std::size_t column) {
        TChartAxis a{results.Columns[column], {}};
        for (const auto& row : results.Rows)
            if (std::find(a.Labels.begin(), a.Labels.end(), row[column]) == a.Labels.end())
                a.Labels.push_back(row[column]);
        return a;
    };
    auto position = [](const TChartAxis& a, const std::string& text) {
        return static_cast<std::size_t>(std::find(a.Labels.begin(), a.Labels.end(), text) - a.Labels.begin());
    };
    const TChartAxis x = axis(1);
    if (varied == 1 || x.Labels.size() == results.Rows.size()) {
        std::vector<std::optional<double>> values(x.Labels.size());
        for (const auto& row : results.Rows) values[position(x, row[1])] = Number(row[f]);
        WriteLineChart(path, x, figure, values);
        return;
    }
    const TChartAxis y = axis(2);
    std::vector<std::vector<std::optional<double>>> values(x.Labels.size(),
                                                           std::vector<std::optional<double>>(y.Labels.size()));
    for (const auto& row : results.Rows) values[position(x, row[1])][position(y, row[2])] = Number(row[f]);
    WriteHeatMap(path, x, y, figure, values);
}
