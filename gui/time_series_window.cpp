/*
 * Keeps the latest samples of a run and plots chosen quantities of them against time. AddSample
 * stores a sample and notes what changed; Redraw later updates the shown curves, through
 * ExtendCurve where points were merely added at the end or dropped at the start, and through
 * DrawCurve otherwise. A curve is a list of line series, one for each stretch between gaps, and a
 * hidden curve has none. The choice of curves is held by name in shown_, so it outlasts the curves
 * themselves. Redraw and ShowCurve both end by fitting the axes.
 */
#include "gui/time_series_window.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QLogValueAxis>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "analysis/records.h"
#include "files/atomic_file.h"
#include "gui/application.h"
#include "numeric/quiet_flags.h"

namespace {

// Five ticks bound four intervals, which is why LinearLabelFormat divides by TickCount - 1.
constexpr int TickCount = 5;

// The curves the record tables name: those of the conserved quantities,
// with the chaos indicators' where the run follows them, and those of each
// pair.
const std::vector<const TColumn<TDiagnosticsRow>*>& ConservedCurves(bool megno = false)
{
    // Both lists are built once and live as long as the program, so the returned reference stays
    // valid.
    static const auto without = CurveColumns(DiagnosticsColumns());
    static const auto with = CurveColumns(DiagnosticsColumns(), TOptionalColumns::Written);
    return megno ? with : without;
}

const std::vector<const TColumn<TPairRow>*>& PairCurves()
{
    static const auto curves = CurveColumns(PairColumns());
    return curves;
}

// The number of curves MakeCurves would form for this sample; AddSample compares it with those it
// has. With 3 pairs and 2 curves to a pair, 6 are added to the conserved ones.
std::size_t CurveCount(const TAnalysisSnapshot& s)
{
    return ConservedCurves(s.Megno.has_value()).size() + (s.Pairs.size() * PairCurves().size());
}

// "|dE|, |dL|": the magnitudes the logarithmic axis shows.
QString LogarithmicTitle()
{
    QStringList names;
    // The title is formed once, in the constructor, from the curves without the chaos indicators,
    // as no sample is there yet to tell whether a run follows them.
    for (const auto* c : ConservedCurves())
        if (c->Curve.Logarithmic) names << QStringLiteral("|%1|").arg(QString::fromUtf8(c->Curve.Name));
    for (const auto* c : PairCurves())
        if (c->Curve.Logarithmic) names << QStringLiteral("|%1|").arg(QString::fromUtf8(c->Curve.Name));
    return names.join(QStringLiteral(", "));
}

// Digits enough to tell the ticks of [lo, hi] apart, and no more: fixed
// decimals for values of ordinary size (values near 1,3 that vary in the
// eighth digit get nine decimals), scientific notation for the very large
// and the very small.
QString LinearLabelFormat(double lo, double hi)
{
    const double step = (hi - lo) / (TickCount - 1);
    const double largest = std::max(std::fabs(lo), std::fabs(hi));
    // Written as negations so that NaN ends here too, along with an empty range and one that is
    // all zero; the logarithms below need positive numbers.
    if (!(step > 0) || !(largest > 0)) return QStringLiteral("%.2f");
    const int largestDigit = static_cast<int>(std::floor(std::log10(largest)));
    const int stepDigit = static_cast<int>(std::floor(std::log10(step)));
    // From 0 to 8e7 the step is 2e7: both digits are 7, so one decimal is asked for and the format
    // is "%.1e", with labels such as 2.0e+07.
    if (largestDigit < -3 || largestDigit > 6)
        return QStringLiteral("%.%1e").arg(std::clamp((largestDigit - stepDigit) + 1, 1, 16));
    // From 0 to 10 the step is 2.5 with digit 0, which gives one decimal, "%.1f". From 0 to 1000
    // the step is 250 with digit 2, and 1 - 2 is raised to 0 decimals.
    return QStringLiteral("%.%1f").arg(std::clamp(1 - stepDigit, 0, 17));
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
    axisLog_->setTitleText(LogarithmicTitle());
    axisLog_->setLabelFormat(QStringLiteral("%.0e"));
    // The axes join the chart here because DrawCurve can attach a series only to an axis the chart
    // already has.
    chart_->addAxis(axisT_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    chart_->addAxis(axisLog_, Qt::AlignRight);
    auto* view = new QChartView(chart_, this);
    view->setRenderHint(QPainter::Antialiasing, false);  // fast enough to follow a run
    list_ = new QListWidget(this);
    list_->setMaximumWidth(150);
    // itemChanged also comes when the code sets a check mark, not just on a click, so the places
    // that do so block the list's signals.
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
    // Redraw returns at once unless this is set. With no samples left it empties each shown curve
    // down to one empty piece and resets the counters; the curves themselves stay until the first
    // sample of the new run.
    changed_ = true;
    gapAdded_ = true;  // nothing of the last run stays
    Redraw();
}

// The curves follow the pairs of the run: made at its first sample.
void TTimeSeriesWindow::MakeCurves(const TAnalysisSnapshot& first)
{
    for (TCurve& c : curves_)
        for (QLineSeries* piece : c.Pieces) {
            // removeSeries hands the series back to the caller, who must then delete it.
            chart_->removeSeries(piece);
            delete piece;
        }
    curves_.clear();
    list_->clear();
    for (const TColumn<TDiagnosticsRow>* c : ConservedCurves(first.Megno.has_value()))
        curves_.push_back({QString::fromUtf8(c->Curve.Name),
                           [c](const TAnalysisSnapshot& s) {
                               // The default only fills the record: when the first sample has no
                               // indicators, no curve is made for them.
                               return NumericValue(*c, {s.Pass, s.T, s.Conserved, s.Megno.value_or(TMegnoValues{})});
                           },
                           c->Curve.Logarithmic,
                           {}});
    for (std::size_t n = 0; n < first.Pairs.size(); ++n) {
        // The pair's numbers make the name unique among the pairs, as in " 1-2" after the
        // quantity's name. ShowCurve and shown_ find curves by this text.
        const QString pair = QStringLiteral(" %1-%2").arg(first.Pairs[n].I).arg(first.Pairs[n].J);
        for (const TColumn<TPairRow>* c : PairCurves())
            curves_.push_back({QString::fromUtf8(c->Curve.Name) + pair,
                               [n, c](const TAnalysisSnapshot& s) {
                                   // A later sample may hold fewer pairs than the first; the curve
                                   // then gets Absent instead of reading past the end.
                                   return n < s.Pairs.size() ? NumericValue(*c, {s.Pass, s.T, s.Pairs[n]}) : Absent;
                               },
                               c->Curve.Logarithmic,
                               {}});
    }
    // Otherwise each check mark set below would call ShowCurve, which changes shown_ while it is
    // being read here.
    const QSignalBlocker quiet(list_);
    for (const TCurve& c : curves_) {
        auto* item = new QListWidgetItem(c.Name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(shown_.contains(c.Name) ? Qt::Checked : Qt::Unchecked);
    }
}

void TTimeSeriesWindow::AddSample(const TAnalysisSnapshot& sample, bool afterGap)
{
    // Curves are remade only at the first sample of a run, and only if their number no longer
    // fits; otherwise the existing curves, with their series and colours, serve the new run.
    if (curves_.empty() || (kept_.empty() && curves_.size() != CurveCount(sample))) MakeCurves(sample);
    kept_.push_back({sample, afterGap && !kept_.empty()});
    // The new front may carry AfterGap. DrawCurve opens no extra piece for it, since nothing has
    // been collected before it.
    if (static_cast<int>(kept_.size()) > KeptSamples) kept_.pop_front();
    changed_ = true;
    // Counts samples since the last Redraw, including ones already dropped again, so it can exceed
    // the number kept.
    ++added_;
    gapAdded_ = gapAdded_ || kept_.back().AfterGap;
}

void TTimeSeriesWindow::Redraw()
{
    if (!changed_) return;
    changed_ = false;
    for (TCurve& c : curves_)
        if (shown_.contains(c.Name) && !ExtendCurve(c)) DrawCurve(c);
    // Cleared only after the loop, because every curve extended there reads the same count.
    added_ = 0;
    gapAdded_ = false;
    SetAxes();
}

// Most redraws add a few samples at the end and drop as many at the start:
// only those points change. Each piece that changes is given its points
// whole, once: a series laid out again for every point appended or removed
// would cost the square of the points kept.
bool TTimeSeriesWindow::ExtendCurve(TCurve& curve)
{
    // A new gap needs a new piece, which only DrawCurve makes. If more samples came than are kept,
    // none of the drawn points remain, and kept_.end() - added_ would lie before the beginning.
    if (curve.Pieces.empty() || kept_.empty() || gapAdded_ || added_ > static_cast<int>(kept_.size())) return false;
    TQuietFlags quiet;
    QList<QPointF> points;
    for (auto s = kept_.end() - added_; s != kept_.end(); ++s) {
        const Extended v = curve.Value(s->Snapshot);
        const Extended shown = curve.Logarithmic ? std::fabs(v) : v;
        // A logarithmic axis has no place for zero, so such points are left out, as are values
        // that could not be formed.
        if (!IsFormed(shown) || (curve.Logarithmic && !(shown > 0))) continue;
        points.append(QPointF(static_cast<double>(s->Snapshot.T), static_cast<double>(shown)));
    }
    QLineSeries* first = curve.Pieces.front();
    // Points are dropped by time and not by number of samples, since skipped values leave fewer
    // points than samples. With the oldest kept sample at t = 2 and points at 1, 1.5 and 2, two
    // are dropped.
    const double oldest = static_cast<double>(kept_.front().Snapshot.T);
    int dropped = 0;
    while (dropped < first->count() && first->at(dropped).x() < oldest) ++dropped;
    // The whole first piece has gone out of the kept samples, so the list of pieces itself must
    // change. Nothing has been altered yet, and DrawCurve can start over.
    if (dropped == first->count() && curve.Pieces.size() > 1) return false;
    QLineSeries* last = curve.Pieces.back();
    if (dropped > 0 && first != last) first->replace(first->points().mid(dropped));
    // With a single piece both ends change in one call: 500 points less 3 dropped plus 3 new ones
    // are again 500. With several, the first has lost its points above and the last only gains.
    if (dropped > 0 || !points.isEmpty()) last->replace(last->points().mid(first == last ? dropped : 0) + points);
    return true;
}

// One piece from each gap to the next, all in the colour of the first.
void TTimeSeriesWindow::DrawCurve(TCurve& curve)
{
    TQuietFlags quiet;
    // Starts with one piece, so back() is valid and a curve without points still has one empty
    // series.
    std::vector<QList<QPointF>> pieces(1);
    for (const TSample& s : kept_) {
        // The gap is seen before the value is tested, so it parts the line even if this sample's
        // own value is skipped below. Points at t = 1 and 2, a gap, then 5 and 6 make two pieces.
        if (s.AfterGap && !pieces.back().isEmpty()) pieces.emplace_back();
        const Extended v = curve.Value(s.Snapshot);
        const Extended shown = curve.Logarithmic ? std::fabs(v) : v;
        // A skipped value opens no new piece: the line runs straight from the point before it to
        // the one after.
        if (!IsFormed(shown) || (curve.Logarithmic && !(shown > 0))) continue;
        pieces.back().append(QPointF(static_cast<double>(s.Snapshot.T), static_cast<double>(shown)));
    }
    // Surplus pieces go from the back, so the first, which holds the colour and the legend entry,
    // stays.
    while (curve.Pieces.size() > pieces.size()) {
        chart_->removeSeries(curve.Pieces.back());
        delete curve.Pieces.back();
        curve.Pieces.pop_back();
    }
    while (curve.Pieces.size() < pieces.size()) {
        auto* piece = new QLineSeries;
        piece->setName(curve.Name);
        // The series must be in the chart before its axes are attached. The chart also gives it a
        // colour on entry, so a later piece takes the first one's colour only after this.
        chart_->addSeries(piece);
        piece->attachAxis(axisT_);
        piece->attachAxis(curve.Logarithmic ? static_cast<QAbstractAxis*>(axisLog_) : axisY_);
        if (!curve.Pieces.empty()) {
            piece->setColor(curve.Pieces.front()->color());
            // One legend entry for the curve, however many pieces it has.
            for (QLegendMarker* marker : chart_->legend()->markers(piece)) marker->setVisible(false);
        }
        curve.Pieces.push_back(piece);
    }
    for (std::size_t n = 0; n < pieces.size(); ++n) curve.Pieces[n]->replace(pieces[n]);
}

// The axes span what the shown curves hold, with room to grow: a new range
// or label format lays the whole chart out again, so it is set only when
// the data leave the axes or fill a small part of them.
void TTimeSeriesWindow::SetAxes()
{
    const auto setFormat = [](QValueAxis* axis, const QString& format) {
        if (axis->labelFormat() != format) axis->setLabelFormat(format);
    };
    if (!kept_.empty()) {
        const double first = static_cast<double>(kept_.front().Snapshot.T);
        const double last = static_cast<double>(kept_.back().Snapshot.T);
        const double span = axisT_->max() - axisT_->min();
        // Samples from 0 to 100 set the axis to 0 to 125. It is then left alone until a time
        // passes 125, one falls below 0, or the samples span less than 62.5. A single sample has
        // no span and changes nothing.
        if (last > first && (last > axisT_->max() || first < axisT_->min() || (last - first) < span / 2)) {
            axisT_->setRange(first, last + ((last - first) / 4));
            setFormat(axisT_, LinearLabelFormat(first, last + ((last - first) / 4)));
        }
    }
    // The limits start reversed, so without points lo <= hi is false and the axis keeps its range.
    double lo = INFINITY, hi = -INFINITY, logLo = INFINITY, logHi = -INFINITY;
    for (const TCurve& c : curves_)
        for (const QLineSeries* piece : c.Pieces)
            for (const QPointF& p : piece->points()) {
                if (c.Logarithmic) logLo = std::min(logLo, p.y()), logHi = std::max(logHi, p.y());
                else lo = std::min(lo, p.y()), hi = std::max(hi, p.y());
            }
    if (lo <= hi) {
        // A constant curve still needs an axis of some height: a steady 5 gets a span of 5e-12,
        // and a steady 0 a tiny one through the 1e-300.
        const double span = std::max(hi - lo, std::max(std::fabs(hi), 1e-300) * 1e-12);
        if (lo < axisY_->min() || hi > axisY_->max() || span < (axisY_->max() - axisY_->min()) / 4) {
            // Values from 0 to 10 give an axis from -1 to 11, which is set anew when a value
            // leaves it or the values span less than 3.
            const double from = lo - (span / 10), to = hi + (span / 10);
            axisY_->setRange(from, to);
            setFormat(axisY_, LinearLabelFormat(from, to));
        }
    }
    // Values from 1e-12 to 1e-9 give 5e-13 to 2e-9. Halving keeps the lower end above zero, as the
    // axis needs. The range also shrinks once the largest value is under a thousandth of the
    // axis's top.
    if (logLo <= logHi && (logLo < axisLog_->min() || logHi > axisLog_->max() || logHi * 1e3 < axisLog_->max()))
        axisLog_->setRange(logLo / 2, logHi * 2);
}

QStringList TTimeSeriesWindow::CurveNames() const
{
    QStringList names;
    for (const TCurve& c : curves_) names << c.Name;
    return names;
}

void TTimeSeriesWindow::ShowCurve(const QString& name, bool shown)
{
    // Removed before it is added, so a name stands in the list at most once.
    shown_.removeAll(name);
    if (shown) shown_ << name;
    {
        // The call may come from the list or from code. Setting the mark with signals on would
        // call ShowCurve again from within itself.
        const QSignalBlocker quiet(list_);
        for (QListWidgetItem* item : list_->findItems(name, Qt::MatchExactly))
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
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
        // SetAxes below walks the pieces, so the deleted ones must be out of the list by then.
        c.Pieces.clear();
    }
    SetAxes();
}

// Counts drawn points, not samples: skipped values are missing, and a hidden or unknown curve
// gives 0.
int TTimeSeriesWindow::PointsShown(const QString& name) const
{
    int points = 0;
    for (const TCurve& c : curves_)
        if (c.Name == name)
            for (const QLineSeries* piece : c.Pieces) points += static_cast<int>(piece->count());
    return points;
}

// The pieces' points follow one another in a single list, with no mark where a gap lies.
QList<QPointF> TTimeSeriesWindow::PointsOf(const QString& name) const
{
    QList<QPointF> points;
    for (const TCurve& c : curves_)
        if (c.Name == name)
            for (const QLineSeries* piece : c.Pieces) points.append(piece->points());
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

void TTimeSeriesWindow::ExportCsv(const QString& fileName) const
{
    QString pairsName = fileName;
    // "run.csv" gives "run-pairs.csv"; a name without the ending gets the same suffix after its
    // whole text.
    if (pairsName.endsWith(QStringLiteral(".csv"))) pairsName.chop(4);
    pairsName += QStringLiteral("-pairs.csv");
    // With the chaos indicators' columns where the samples hold them, as --megno writes them.
    const TOptionalColumns megno =
        !kept_.empty() && kept_.front().Snapshot.Megno ? TOptionalColumns::Written : TOptionalColumns::Left;
    std::string diagnostics = CsvHeader(DiagnosticsColumns(), megno), pairs = CsvHeader(PairColumns());
    for (const TSample& sample : kept_) {
        const TAnalysisSnapshot& s = sample.Snapshot;
        diagnostics +=
            CsvRow(DiagnosticsColumns(), {s.Pass, s.T, s.Conserved, s.Megno.value_or(TMegnoValues{})}, megno);
        for (const TPairPhysics& p : s.Pairs) pairs += CsvRow(PairColumns(), {s.Pass, s.T, p});
    }
    const TFileContent files[] = {{fileName.toStdString(), diagnostics}, {pairsName.toStdString(), pairs}};
    // Both files go into one call, so that they are written together.
    WriteFilesAtomically(files);
}

void TTimeSeriesWindow::Export()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Export CSV"), QString(), tr("CSV (*.csv)"));
    if (name.isEmpty()) return;
    TApplication::RunHandler([&] {
        try {
            ExportCsv(name);
        } catch (const FileError& e) {
            // ExportCsv lets FileError through to a direct caller; the words for the user are
            // added only on this path.
            throw std::runtime_error("Cannot export the time series " + std::string(e.what()));
        }
    });
}
