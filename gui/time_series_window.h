// Time series: chosen curves over simulated time t, those the record tables
// name (analysis/records.h: per pair the Kepler a, e, i and the apsidal a, e
// on the left axis; the relative errors dE and dL as magnitudes on a
// logarithmic axis of their own on the right), sampled at
// even steps of t, scrolling over the latest samples, broken where the run
// was not followed, and cleared at a new run. "Export CSV…" writes the
// runner's columns.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QList>
#include <QPointF>
#include <QString>

#include "analysis/snapshot.h"
#include "gui/analysis_window.h"

class QChart;
class QLineSeries;
class QListWidget;
class QLogValueAxis;
class QValueAxis;

class TTimeSeriesWindow : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TTimeSeriesWindow(TPaintMeter& meter);

    // The samples the window holds at most; the oldest give way.
    static constexpr int KeptSamples = 2000;

    void RunBegan();
    void AddSample(const TAnalysisSnapshot& sample, bool afterGap);
    // Shows the samples taken since the last call.
    void Redraw();

    QStringList CurveNames() const;
    void ShowCurve(const QString& name, bool shown);
    int PointsShown(const QString& name) const;
    // The points of a shown curve, piece after piece: (t, value) as drawn.
    QList<QPointF> PointsOf(const QString& name) const;
    // The pieces a shown curve is drawn in: one more after each gap.
    int PiecesShown(const QString& name) const;
    // The simulated times of the kept samples, oldest first.
    std::vector<Extended> SampleTimes() const;
    // The kept samples as the runner's --diagnostics CSV in `fileName` and
    // its --pairs CSV beside it (-pairs.csv), both whole or both as they
    // were; throws FileError naming the file that cannot be written.
    void ExportCsv(const QString& fileName) const;
    // Asks for a file and exports to it; an error box says why it cannot.
    void Export();

private:
    struct TSample {
        TAnalysisSnapshot Snapshot;
        bool AfterGap = false;
    };
    struct TCurve {
        QString Name;
        std::function<Extended(const TAnalysisSnapshot&)> Value;
        bool Logarithmic = false;          // drawn as |value| on the right axis
        std::vector<QLineSeries*> Pieces;  // none while not shown
    };
    void MakeCurves(const TAnalysisSnapshot& first);
    void DrawCurve(TCurve& curve);
    // Adds the latest samples to a drawn curve and drops what scrolled out;
    // false when the curve has to be drawn anew.
    bool ExtendCurve(TCurve& curve);
    void SetAxes();

    std::deque<TSample> kept_;
    bool changed_ = false;
    // Since the last redraw: samples added, and whether one of them came
    // after a gap (which needs the curves drawn anew).
    int added_ = 0;
    bool gapAdded_ = false;
    std::vector<TCurve> curves_;
    QStringList shown_{QStringLiteral("dE")};
    QChart* chart_;
    QValueAxis *axisT_, *axisY_;
    QLogValueAxis* axisLog_;
    QListWidget* list_;
};
