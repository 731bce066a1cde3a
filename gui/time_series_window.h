// Time series: chosen curves over t (per pair the Kepler a, e, i and the
// apsidal a, e; dE and dL), scrolling with the run and frozen while it is
// paused, with "Export CSV…" writing the runner's columns.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "gui/analysis_windows.h"

class QChart;
class QLineSeries;
class QListWidget;
class QValueAxis;

class TTimeSeriesWindow : public QWidget {
    Q_OBJECT
public:
    TTimeSeriesWindow();

    // The snapshots a chart holds at most; the oldest give way.
    static constexpr int KeptSnapshots = 2000;

    void RunBegan();
    void AddSnapshot(const TAnalysisSnapshot& snapshot);

    QStringList CurveNames() const;
    void ShowCurve(const QString& name, bool shown);
    int PointsShown(const QString& name) const;
    // The kept snapshots as the runner's --diagnostics CSV in `fileName` and
    // its --pairs CSV beside it (-pairs.csv); false when they cannot be written.
    bool ExportCsv(const QString& fileName) const;

private:
    struct TCurve {
        QString Name;
        std::function<Extended(const TAnalysisSnapshot&)> Value;
        QLineSeries* Series = nullptr;  // null while not shown
    };
    void MakeCurves(const TAnalysisSnapshot& first);
    void Redraw();
    void Export();

    std::deque<TAnalysisSnapshot> kept_;
    std::vector<TCurve> curves_;
    QStringList shown_{QStringLiteral("dE")};
    QChart* chart_;
    QValueAxis *axisT_, *axisY_;
    QListWidget* list_;
};
