#include "gui/time_series_window.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "analysis/quiet_flags.h"
#include "analysis/records.h"

TTimeSeriesWindow::TTimeSeriesWindow()
{
    setWindowTitle(tr("Time series"));
    chart_ = new QChart;
    axisT_ = new QValueAxis;
    axisT_->setTitleText(tr("t"));
    axisY_ = new QValueAxis;
    chart_->addAxis(axisT_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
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
}

void TTimeSeriesWindow::RunBegan()
{
    kept_.clear();
    for (TCurve& c : curves_)
        if (c.Series) c.Series->clear();
}

// The curves follow the pairs of the run: made at its first snapshot.
void TTimeSeriesWindow::MakeCurves(const TAnalysisSnapshot& first)
{
    for (TCurve& c : curves_) delete c.Series;
    curves_.clear();
    list_->clear();
    curves_.push_back({QStringLiteral("dE"), [](const TAnalysisSnapshot& s) { return s.Conserved.Errors.dE; }});
    curves_.push_back({QStringLiteral("dL"), [](const TAnalysisSnapshot& s) { return s.Conserved.Errors.dL; }});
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
                               }});
    }
    const QSignalBlocker quiet(list_);
    for (const TCurve& c : curves_) {
        auto* item = new QListWidgetItem(c.Name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(shown_.contains(c.Name) ? Qt::Checked : Qt::Unchecked);
    }
    for (const QString& name : QStringList(shown_)) ShowCurve(name, true);
}

void TTimeSeriesWindow::AddSnapshot(const TAnalysisSnapshot& snapshot)
{
    TQuietFlags quiet;
    if (curves_.empty() || (kept_.empty() && curves_.size() != 2 + (5 * snapshot.Pairs.size()))) MakeCurves(snapshot);
    kept_.push_back(snapshot);
    const bool full = static_cast<int>(kept_.size()) > KeptSnapshots;
    if (full) kept_.pop_front();
    for (TCurve& c : curves_) {
        if (!c.Series) continue;
        if (full && c.Series->count() > 0) c.Series->remove(0);
        const Extended v = c.Value(snapshot);
        if (IsFormed(v)) c.Series->append(static_cast<double>(snapshot.T), static_cast<double>(v));
    }
    if (isVisible()) Redraw();
}

// The axes span what the shown curves hold, with room to grow: a new range
// lays the whole chart out again, so it is set only when the data leave the
// axes or fill a small part of them.
void TTimeSeriesWindow::Redraw()
{
    if (kept_.empty()) return;
    const double first = static_cast<double>(kept_.front().T), last = static_cast<double>(kept_.back().T);
    if (last > axisT_->max() || first < axisT_->min() || (last - first) < (axisT_->max() - axisT_->min()) / 2)
        axisT_->setRange(first, last + ((last - first) / 4));
    double lo = INFINITY, hi = -INFINITY;
    for (const TCurve& c : curves_)
        if (c.Series)
            for (const QPointF& p : c.Series->points()) lo = std::min(lo, p.y()), hi = std::max(hi, p.y());
    if (!(lo <= hi)) return;
    const double span = std::max(hi - lo, std::max(std::fabs(hi), 1e-300) * 1e-12);
    if (lo < axisY_->min() || hi > axisY_->max() || span < (axisY_->max() - axisY_->min()) / 4)
        axisY_->setRange(lo - (span / 10), hi + (span / 10));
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
        if (c.Name != name || (c.Series != nullptr) == shown) continue;
        if (!shown) {
            chart_->removeSeries(c.Series);
            delete c.Series;
            c.Series = nullptr;
            continue;
        }
        c.Series = new QLineSeries;
        c.Series->setName(c.Name);
        for (const TAnalysisSnapshot& s : kept_) {
            const Extended v = c.Value(s);
            if (IsFormed(v)) c.Series->append(static_cast<double>(s.T), static_cast<double>(v));
        }
        chart_->addSeries(c.Series);
        c.Series->attachAxis(axisT_);
        c.Series->attachAxis(axisY_);
    }
    Redraw();
}

int TTimeSeriesWindow::PointsShown(const QString& name) const
{
    for (const TCurve& c : curves_)
        if (c.Name == name) return c.Series ? c.Series->count() : 0;
    return 0;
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
    for (const TAnalysisSnapshot& s : kept_) {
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
