#include "gui/diagnostics_window.h"

#include <string_view>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/records.h"
#include "gui/meter_twin.h"
#include "gui/next_run.h"
#include "gui/number_cells.h"
#include "gui/record_cells.h"
#include "numeric/quiet_flags.h"

namespace {

// The table's columns: each pair's physics, then what the meter measured
// in its last radial period; the meter's error at the end while a run has
// a Newtonian twin.
const std::vector<const TColumn<TPairRow>*>& PhysicsColumns()
{
    static const auto columns = ShownColumns(PairColumns());
    return columns;
}

const std::vector<const TColumn<TPeriodRow>*>& PeriodColumns(bool withTwin)
{
    static const auto without = ShownColumns(PrecessionColumns());
    static const auto with = ShownColumns(PrecessionColumns(), TOptionalColumns::Written);
    return withTwin ? with : without;
}

int ColumnCount(bool withTwin) { return static_cast<int>(PhysicsColumns().size() + PeriodColumns(withTwin).size()); }

// "pass 5   t = …" on a line, then a line for E, P and L each: a count as
// "label value", a quantity as "label = value", the components of a
// vector, which share its label, as "(x, y, z)".
// With the chaos indicators, their values on a line of their own.
QString ConservedLines(const TDiagnosticsRow& row, bool megno, const std::string& separator)
{
    static const auto without = ShownColumns(DiagnosticsColumns());
    static const auto with = ShownColumns(DiagnosticsColumns(), TOptionalColumns::Written);
    const auto& columns = megno ? with : without;
    QString text, line;
    for (std::size_t n = 0; n < columns.size();) {
        const TColumn<TDiagnosticsRow>& c = *columns[n];
        if (c.BreakBefore && !line.isEmpty()) {
            text += line + QStringLiteral("\n");
            line.clear();
        }
        QStringList values;
        for (; n < columns.size() && std::string_view(columns[n]->Label) == c.Label; ++n)
            values << CellText(*columns[n], row, separator);
        const QString value =
            values.size() > 1 ? QStringLiteral("(%1)").arg(values.join(QStringLiteral(", "))) : values[0];
        const bool count = c.Value.Kind() == TColumnKind::Whole;
        line += (line.isEmpty() ? QString() : QStringLiteral("   ")) + QString::fromUtf8(c.Label) +
                (count ? QStringLiteral(" ") : QStringLiteral(" = ")) + value;
    }
    return text + line;
}

}  // namespace

TDiagnosticsWindow::TDiagnosticsWindow(TPaintMeter& meter, TNextRun& nextRun)
    : TAnalysisWindow(meter), nextRun_(nextRun)
{
    setWindowTitle(tr("Diagnostics"));
    auto* layout = new QVBoxLayout(this);
    conserved_ = new QLabel(this);
    conserved_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(conserved_);
    pairs_ = new QTableWidget(0, ColumnCount(false), this);
    pairs_->setHorizontalHeaderLabels(LabelsOf(PhysicsColumns()) + LabelsOf(PeriodColumns(false)));
    pairs_->verticalHeader()->hide();
    pairs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShowCellsWhole(*pairs_);
    layout->addWidget(pairs_);
    auto* note = new QLabel(
        tr("rs = 2·max(m_i, m_j)/c² comes from the heavier mass m_h of a pair (c² = 101505625), so the far-field "
           "advance 4π m_h/(c² a(1 − e²)) is (2/3)·m_h/μ of the first-order relativistic 6π μ/(c² a(1 − e²)). "
           "Δϖ is the advance per radial period; the prediction is exact for an isolated pair."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    meterError_ = new QCheckBox(tr("Meter's error (Newtonian twin) from the next Draw"), this);
    meterError_->setToolTip(
        tr("The same set-up runs with rs = 0 beside the run: its measured Δϖ in the same period is the meter's own "
           "error, where rs hardly changes the orbit (as for Mercury); where it does, the twin is another orbit."));
    ShowMeterErrorSwitch(nextRun_, *meterError_);
    layout->addWidget(meterError_);
    newtonianRun_ = new QLabel(tr("The run is Newtonian (rs = 0): its measured Δϖ is the meter's own error."), this);
    newtonianRun_->hide();
    layout->addWidget(newtonianRun_);
    resize(1100, 320);
}

TDiagnosticsWindow::~TDiagnosticsWindow() = default;

void TDiagnosticsWindow::RunBegan(const std::string& decimalSeparator, const FieldTexts& texts, bool newtonian)
{
    twin_.reset();
    const bool meterError = nextRun_.MeterError();
    if (meterError && !newtonian) twin_ = std::make_unique<TMeterTwin>(texts, decimalSeparator);
    ShowTwinColumns(twin_ != nullptr);
    newtonianRun_->setVisible(meterError && newtonian);
    separator_ = decimalSeparator;
    lastPeriods_.clear();
    pairs_->setRowCount(0);
    conserved_->clear();
    shownPass_ = -1;
}

// A header that is already right stays as it is.
void TDiagnosticsWindow::ShowTwinColumns(bool shown)
{
    const int columns = ColumnCount(shown);
    if (pairs_->columnCount() == columns) return;
    pairs_->setColumnCount(columns);
    const QStringList labels = LabelsOf(PhysicsColumns()) + LabelsOf(PeriodColumns(shown));
    for (int n = 0; n < columns; ++n) {
        const QTableWidgetItem* header = pairs_->horizontalHeaderItem(n);
        if (!header || header->text() != labels[n]) pairs_->setHorizontalHeaderItem(n, new QTableWidgetItem(labels[n]));
    }
}

void TDiagnosticsWindow::RunPassed(std::int64_t pass)
{
    if (twin_) twin_->RunReached(pass);
}

void TDiagnosticsWindow::RunEnded()
{
    if (twin_) twin_->Stop();
}

QString TDiagnosticsWindow::ConservedText() const { return conserved_->text(); }

void TDiagnosticsWindow::ShowSnapshot(const TAnalysisSnapshot& s)
{
    TQuietFlags quiet;
    conserved_->setText(
        ConservedLines({s.Pass, s.T, s.Conserved, s.Megno.value_or(TMegnoValues{})}, s.Megno.has_value(), separator_));
    pairs_->setRowCount(static_cast<int>(s.Pairs.size()));
    for (int row = 0; row < static_cast<int>(s.Pairs.size()); ++row) {
        const TPairPhysics& p = s.Pairs[row];
        int column = 0;
        for (const TColumn<TPairRow>* c : PhysicsColumns())
            SetCellText(*pairs_, row, column++, CellText(*c, {s.Pass, s.T, p}, separator_));
        const auto period = lastPeriods_.find({p.I, p.J});
        const bool measured = period != lastPeriods_.end();
        for (const TColumn<TPeriodRow>* c : PeriodColumns(twin_ != nullptr)) {
            const QString text = measured ? CellText(*c, {period->second, TwinAdvance(period->second)}, separator_)
                                          : QStringLiteral("—");
            SetCellText(*pairs_, row, column++, text);
        }
    }
    shownPass_ = s.Pass;
}

// The twin's advance in the same period of the same pair, once it has got
// there.
Extended TDiagnosticsWindow::TwinAdvance(const TRadialPeriod& period) const
{
    if (!twin_) return Absent;
    return twin_->Advance(period.I, period.J, period.Measured.N).value_or(Absent);
}

void TDiagnosticsWindow::AddPeriods(const std::vector<TRadialPeriod>& periods)
{
    for (const TRadialPeriod& p : periods) lastPeriods_[{p.I, p.J}] = p;
}
