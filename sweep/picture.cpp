/*
 * Turns gathered rows of text into chart values and hands them to a line chart or a heat map.
 * Columns are known by position: the job stands at 0, the varied fields follow from 1, and the
 * figures begin at the first name of ResultColumns(). The axis labels are collected from the rows
 * first, then each charted row is placed by finding its texts among them. The checks at the top
 * throw SweepError before either chart writer is called.
 */
#include "sweep/picture.h"

#include <algorithm>
#include <optional>

#include "sweep/chart.h"
#include "sweep/picture_slice.h"
#include "sweep/plan.h"
#include "text/abridged.h"
#include "text/number_format.h"

namespace {

std::optional<double> Number(const std::string& text) { return ParseDouble(text); }

// MEGNO's running mean tends to 2 for regular motion and grows with time
// in chaotic motion; 8 and beyond is chaotic by far.
const TFigureScale MeanMegnoScale = {0, 8, {{0, "0"}, {2, "2 regular"}, {8, "8+ chaotic"}}};

bool IsMegnoFigure(const std::string& figure) { return figure == "mean_megno" || figure == "lcn"; }

}  // namespace

void WriteFigurePicture(const TResults& results, const std::string& figure, const std::string& path)
{
    const auto figureColumn = std::find(results.Columns.begin(), results.Columns.end(), figure);
    if (figureColumn == results.Columns.end())
        throw SweepError("no figure named '" + Abridged(figure) + "' in the results" +
                         (IsMegnoFigure(figure) ? " (a sweep with --megno has it)" : ""));
    const std::size_t f = static_cast<std::size_t>(figureColumn - results.Columns.begin());
    // The code below indexes rows by column number without a bounds check, so each row's length is
    // settled here first.
    for (const auto& row : results.Rows)
        if (row.size() != results.Columns.size())
            throw SweepError("the results hold a row of another length than their columns");
    // The varied fields stand between the job and the first figure.
    const auto firstFigure = std::find(results.Columns.begin(), results.Columns.end(), ResultColumns().front().Name);
    // The 1 taken off is the job's column: with the first figure at index 3, columns 1 and 2 are
    // the varied fields.
    const std::size_t varied = static_cast<std::size_t>(firstFigure - results.Columns.begin()) - 1;
    if (varied == 0) throw SweepError("a sweep that varies no field has nothing to chart");
    // The chaos indicators' figures mark the jobs whose indicators an
    // escape, plunge, capture or overflow ended, by its name.
    const auto endedColumn = std::find(results.Columns.begin(), results.Columns.end(), "megno_ended");
    const bool marked = IsMegnoFigure(figure) && endedColumn != results.Columns.end();
    // Without a megno_ended column this index is one past the end of a row, so it may be used only
    // where `marked` is true.
    const std::size_t e = static_cast<std::size_t>(endedColumn - results.Columns.begin());
    std::optional<TFigureScale> scale;
    if (figure == "mean_megno") scale = MeanMegnoScale;

    // Each axis's texts in the order the sweep first meets them.
    auto axis = [&](std::size_t column) {
        // Labels are compared as text, not as numbers, so "1" and "1.0" would take two places on
        // the axis.
        TChartAxis a{results.Columns[column], {}};
        for (const auto& row : results.Rows)
            if (std::find(a.Labels.begin(), a.Labels.end(), row[column]) == a.Labels.end())
                a.Labels.push_back(row[column]);
        return a;
    };
    auto position = [](const TChartAxis& a, const std::string& text) {
        // The search always succeeds, because the labels were collected from the same rows, so the
        // index stays in range.
        return static_cast<std::size_t>(std::find(a.Labels.begin(), a.Labels.end(), text) - a.Labels.begin());
    };
    const TChartAxis x = axis(1);
    if (ChartsAsLine(results)) {
        std::vector<std::optional<double>> values(x.Labels.size());
        TLineStyle style{scale, {}};
        if (marked) style.Marks.resize(x.Labels.size());
        for (const auto& row : results.Rows) {
            // If one field was given the same text twice, both rows land in one slot and the later
            // row wins.
            values[position(x, row[1])] = Number(row[f]);
            if (marked) style.Marks[position(x, row[1])] = row[e];
        }
        WriteLineChart(path, x, figure, values, style);
        return;
    }
    const TChartAxis y = axis(2);
    const auto slice = PictureSlice(results);
    auto inSlice = [&](const std::vector<std::string>& row) {
        // Entry k of the slice belongs to column 3 + k, the order in which PictureSlice fills it.
        for (std::size_t k = 0; k < slice.size(); ++k)
            if (row[3 + k] != slice[k].second) return false;
        return true;
    };
    // Indexed by x first, then y. A pair of texts that no row has keeps its empty value.
    std::vector<std::vector<std::optional<double>>> values(x.Labels.size(),
                                                           std::vector<std::optional<double>>(y.Labels.size()));
    THeatStyle style{scale, {}};
    if (marked) style.Marks.assign(x.Labels.size(), std::vector<std::string>(y.Labels.size()));
    for (const auto& row : results.Rows) {
        // Without this, rows that differ only in a later field would overwrite each other's cell.
        // Three fields of two different texts each give 8 rows, of which 4 are drawn.
        if (!inSlice(row)) continue;
        values[position(x, row[1])][position(y, row[2])] = Number(row[f]);
        if (marked) style.Marks[position(x, row[1])][position(y, row[2])] = row[e];
    }
    WriteHeatMap(path, x, y, figure, SliceText(slice), values, style);
}
