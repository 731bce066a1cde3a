#include "gui/time_series_window.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QLogValueAxis>
#include <QMessageBox>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "analysis/quiet_flags.h"
#include "analysis/records.h"

namespace {

constexpr int TickCount = 5;

// Significant digits enough to tell the ticks of [lo, hi] apart, and no
// more: values near 1,3 that vary in the eighth digit get eight or nine.
QString LinearLabelFormat(double lo, double hi)
{
    const double step = (hi - lo) / (TickCount - 1);
    const double largest = std::max(std::fabs(lo), std::fabs(hi));
    if (!(step > 0) || !(largest > 0)) return QStringLiteral("%.3g");
    const int digits = static_cast<int>(std::floor(std::log10(largest)) - std::floor(std::log10(step))) + 2;
    return QStringLiteral("%.%1g").arg(std::clamp(digits, 2, 17));
}

}  // namespace

TTimeSeriesWindow::TTimeSeriesWindow(TPaintMeter& meter) : TAnalysisWindow(meter)
{
    setWindowTitle(tr("Time series"));
    chart_ = new QChart;
    chart_->setLocalizeNumbers(true);  // tick labels in the user's form of numbers
    axisT_ = new QValueAxis;
    axisT_->setTitleText(tr("t"));
    axisT_->setTickCount(TickCount);
    axisY_ = new QValueAxis;
    axisY_->setTickCount(TickCount);
    axisLog_ = new QLogValueAxis;
    axisLog_->setTitleText(tr("|dE|, |dL|"));
    axisLog_->setLabelFormat(QStringLiteral("%.0e"));
    chart_->addAxis(axisT_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    chart_->addAxis(axisLog_, Qt::AlignRight);
    auto* view = new QChartView(chart_, this);
    view->setRenderHint(QPainter::Antialiasing, false);  // fast enough to follow a run
    list_ = new QListWidget(this);
    list_->setMaximumWidth(150);
    connect(list_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { ShowCurve(item->text(), item->checkState() == Qt::Checked); });
    auto* exportButton = new QPushButton(tr("Export CSV…"), this);
    connect(exportButton, &QPushButton::clicked, this, &TTimeSeriesWindow::Export);

    auto* side = new QVBoxLayout;
    side->addWidget(list_);
    side->addWidget(exportButton);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(view, 1);
    resize(900, 480);
    SetAxes();
}

void TTimeSeriesWindow::RunBegan()
{
    kept_.clear();
    changed_ = true;
    Redraw();
}

// The curves follow the pairs of the run: made at its first sample.
void TTimeSeriesWindow::MakeCurves(const TAnalysisSnapshot& first)
{
    for (TCurve& c : curves_)
        for (QLineSeries* piece : c.Pieces) delete piece;
    curves_.clear();
    list_->clear();
    curves_.push_back({QStringLiteral("dE"), [](const TAnalysisSnapshot& s) { return s.Conserved.Errors.dE; }, true, {}});
    curves_.push_back({QStringLiteral("dL"), [](const TAnalysisSnapshot& s) { return s.Conserved.Errors.dL; }, true, {}});
    for (std::size_t n = 0; n < first.Pairs.size(); ++n) {
        const QString pair = QStringLiteral(" %1-%2").arg(first.Pairs[n].I).arg(first.Pairs[n].J);
        using Field = Extended TPairPhysics::*;
        const std::pair<const char*, Field> fields[] = {{"a", &TPairPhysics::KeplerA},
                                                        {"e", &TPairPhysics::KeplerE},
                                                        {"i", &TPairPhysics::Inclination},
                                                        {"a_aps", &TPairPhysics::ApsA},
                                                        {"e_aps", &TPairPhysics::ApsE}};
        for (const auto& [name, field] : fields)
            curves_.push_back({QString::fromLatin1(name) + pair, [n, field = field](const TAnalysisSnapshot& s) {
                                   return n < s.Pairs.size() ? s.Pairs[n].*field : Absent;
                               }, false, {}});
    }
    const QSignalBlocker quiet(list_);
    for (const TCurve& c : curves_) {
        auto* item = new QListWidgetItem(c.Name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(shown_.contains(c.Name) ? Qt::Checked : Qt::Unchecked);
    }
}

void TTimeSeriesWindow::AddSample(const TAnalysisSnapshot& sample, bool afterGap)
{
    if (curves_.empty() || (kept_.empty() && curves_.size() != 2 + (5 * sample.Pairs.size()))) MakeCurves(sample);
    kept_.push_back({sample, afterGap && !kept_.empty()});
    if (static_cast<int>(kept_.size()) > KeptSamples) kept_.pop_front();
    changed_ = true;
}

void TTimeSeriesWindow::Redraw()
{
    if (!changed_) return;
    changed_ = false;
    for (TCurve& c : curves_)
        if (shown_.contains(c.Name)) DrawCurve(c);
    SetAxes();
}

// One piece from each gap to the next, all in the colour of the first.
void TTimeSeriesWindow::DrawCurve(TCurve& curve)
{
    TQuietFlags quiet;
    std::vector<QList<QPointF>> pieces(1);
    for (const TSample& s : kept_) {
        if (s.AfterGap && !pieces.back().isEmpty()) pieces.emplace_back();
        const Extended v = curve.Value(s.Snapshot);
        const Extended shown = curve.Logarithmic ? std::fabs(v) : v;
        if (!IsFormed(shown) || (curve.Logarithmic && !(shown > 0))) continue;
        pieces.back().append(QPointF(static_cast<double>(s.Snapshot.T), static_cast<double>(shown)));
    }
    while (curve.Pieces.size() > pieces.size()) {
        chart_->removeSeries(curve.Pieces.back());
        delete curve.Pieces.back();
        curve.Pieces.pop_back();
    }
    while (curve.Pieces.size() < pieces.size()) {
        auto* piece = new QLineSeries;
        piece->setName(curve.Name);
        chart_->addSeries(piece);
        piece->attachAxis(axisT_);
        piece->attachAxis(curve.Logarithmic ? static_cast<QAbstractAxis*>(axisLog_) : axisY_);
        if (!curve.Pieces.empty()) {
            piece->setColor(curve.Pieces.front()->color());
            for (QLegendMarker* marker : chart_->legend()->markers(piece)) marker->setVisible(false);
        }
        curve.Pieces.push_back(piece);
    }
    for (std::size_t n = 0; n < pieces.size(); ++n) curve.Pieces[n]->replace(pieces[n]);
}

// The time axis spans the kept samples; each value axis what its shown
// curves hold, and is hidden while it has none.
void TTimeSeriesWindow::SetAxes()
{
    if (!kept_.empty()) {
        const double first = static_cast<double>(kept_.front().Snapshot.T);
        const double last = static_cast<double>(kept_.back().Snapshot.T);
        if (last > first) {
            axisT_->setRange(first, last);
            axisT_->setLabelFormat(LinearLabelFormat(first, last));
        }
    }
    double lo = INFINITY, hi = -INFINITY, logLo = INFINITY, logHi = -INFINITY;
    bool linear = false, logarithmic = false;
    for (const TCurve& c : curves_)
        for (const QLineSeries* piece : c.Pieces) {
            (c.Logarithmic ? logarithmic : linear) = true;
            for (const QPointF& p : piece->points()) {
                if (c.Logarithmic)
                    logLo = std::min(logLo, p.y()), logHi = std::max(logHi, p.y());
                else
                    lo = std::min(lo, p.y()), hi = std::max(hi, p.y());
            }
        }
    axisY_->setVisible(linear);
    axisLog_->setVisible(logarithmic);
    if (lo <= hi) {
        const double span = std::max(hi - lo, std::max(std::fabs(hi), 1e-300) * 1e-12);
        const double from = lo - (span / 10), to = hi + (span / 10);
        axisY_->setRange(from, to);
        axisY_->setLabelFormat(LinearLabelFormat(from, to));
    }
    if (logLo <= logHi) axisLog_->setRange(logLo / 2, logHi * 2);
}

QStringList TTimeSeriesWindow::CurveNames() const
{
    QStringList names;
    for (const TCurve& c : curves_) names << c.Name;
    return names;
}

void TTimeSeriesWindow::ShowCurve(const QString& name, bool shown)
{
    shown_.removeAll(name);
    if (shown) shown_ << name;
    for (TCurve& c : curves_) {
        if (c.Name != name) continue;
        if (shown) {
            DrawCurve(c);
            continue;
        }
        for (QLineSeries* piece : c.Pieces) {
            chart_->removeSeries(piece);
            delete piece;
        }
        c.Pieces.clear();
    }
    SetAxes();
}

int TTimeSeriesWindow::PointsShown(const QString& name) const
{
    int points = 0;
    for (const TCurve& c : curves_)
        if (c.Name == name)
            for (const QLineSeries* piece : c.Pieces) points += static_cast<int>(piece->count());
    return points;
}

int TTimeSeriesWindow::PiecesShown(const QString& name) const
{
    for (const TCurve& c : curves_)
        if (c.Name == name) return static_cast<int>(c.Pieces.size());
    return 0;
}

std::vector<Extended> TTimeSeriesWindow::SampleTimes() const
{
    std::vector<Extended> times;
    for (const TSample& s : kept_) times.push_back(s.Snapshot.T);
    return times;
}

bool TTimeSeriesWindow::ExportCsv(const QString& fileName) const
{
    QString pairsName = fileName;
    if (pairsName.endsWith(QStringLiteral(".csv"))) pairsName.chop(4);
    pairsName += QStringLiteral("-pairs.csv");
    QFile diagnostics(fileName), pairs(pairsName);
    if (!diagnostics.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !pairs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    diagnostics.write(DiagnosticsHeader);
    pairs.write(PairsHeader);
    for (const TSample& sample : kept_) {
        const TAnalysisSnapshot& s = sample.Snapshot;
        diagnostics.write(QByteArray::fromStdString(DiagnosticsRecord(s.Pass, s.T, s.Conserved)));
        for (const TPairPhysics& p : s.Pairs) pairs.write(QByteArray::fromStdString(PairRecord(s.Pass, s.T, p)));
    }
    return diagnostics.flush() && pairs.flush();
}

void TTimeSeriesWindow::Export()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Export CSV"), QString(), tr("CSV (*.csv)"));
    if (!name.isEmpty() && !ExportCsv(name)) QMessageBox::warning(this, windowTitle(), tr("Cannot write %1.").arg(name));
}
