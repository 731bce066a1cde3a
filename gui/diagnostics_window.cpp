#include "gui/diagnostics_window.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/records.h"
#include "gui/meter_twin.h"
#include "gui/next_run.h"
#include "gui/number_cells.h"
#include "numeric/quiet_flags.h"

namespace {

const char* const PairColumns[] = {"pair",
                                   "r",
                                   "r / rs",
                                   "rs",
                                   "3 rs (ISCO)",
                                   "2 rs",
                                   "ε",
                                   "ℓ",
                                   "r_p",
                                   "r_a",
                                   "a (apsidal)",
                                   "e (apsidal)",
                                   "a (Kepler)",
                                   "e (Kepler)",
                                   "i (°)",
                                   "Δϖ measured (°)",
                                   "Δϖ predicted (°)",
                                   "T_r measured",
                                   "T_r predicted",
                                   "far-field (°)",
                                   "1st-order GR (°)"};
constexpr int PairColumnCount = sizeof PairColumns / sizeof PairColumns[0];
// At the end, while a run has a Newtonian twin.
const char* const TwinColumns[] = {"Δϖ at rs = 0 (°)", "Δϖ − error (°)"};
constexpr int TwinColumnCount = sizeof TwinColumns / sizeof TwinColumns[0];

}  // namespace

TDiagnosticsWindow::TDiagnosticsWindow(TPaintMeter& meter, TNextRun& nextRun)
    : TAnalysisWindow(meter), nextRun_(nextRun)
{
    setWindowTitle(tr("Diagnostics"));
    auto* layout = new QVBoxLayout(this);
    conserved_ = new QLabel(this);
    conserved_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(conserved_);
    pairs_ = new QTableWidget(0, PairColumnCount, this);
    QStringList headers;
    for (const char* c : PairColumns) headers << QString::fromUtf8(c);
    pairs_->setHorizontalHeaderLabels(headers);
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

void TDiagnosticsWindow::ShowTwinColumns(bool shown)
{
    const int columns = PairColumnCount + (shown ? TwinColumnCount : 0);
    if (pairs_->columnCount() == columns) return;
    pairs_->setColumnCount(columns);
    if (!shown) return;
    for (int n = 0; n < TwinColumnCount; ++n)
        pairs_->setHorizontalHeaderItem(PairColumnCount + n, new QTableWidgetItem(QString::fromUtf8(TwinColumns[n])));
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

QString TDiagnosticsWindow::Number(Extended v) const { return AnalysisNumber(v, separator_); }

void TDiagnosticsWindow::ShowSnapshot(const TAnalysisSnapshot& s)
{
    const TConserved& c = s.Conserved.Now;
    const TConservedErrors& e = s.Conserved.Errors;
    conserved_->setText(
        tr("pass %1   t = %2\nE = %3   dE = %4\nP = (%5, %6, %7)   dP = %8\nL = (%9, %10, %11)   dL = %12")
            .arg(s.Pass)
            .arg(Number(s.T), Number(c.E), Number(e.dE), Number(c.PX), Number(c.PY), Number(c.PZ), Number(e.dP),
                 Number(c.LX), Number(c.LY))
            .arg(Number(c.LZ), Number(e.dL)));
    pairs_->setRowCount(static_cast<int>(s.Pairs.size()));
    for (int row = 0; row < static_cast<int>(s.Pairs.size()); ++row) {
        const TPairPhysics& p = s.Pairs[row];
        const auto period = lastPeriods_.find({p.I, p.J});
        const bool measured = period != lastPeriods_.end();
        auto degrees = [&](Extended radians) { return measured ? Number(radians * DegreesPerRadianExact) : "—"; };
        const QString cells[PairColumnCount] = {QStringLiteral("%1-%2").arg(p.I).arg(p.J),
                                                Number(p.R),
                                                Number(p.ROverRs),
                                                Number(p.Rs),
                                                Number(p.Isco),
                                                Number(p.MarginallyBound),
                                                Number(p.Eps),
                                                Number(p.Ell),
                                                Number(p.Rp),
                                                Number(p.Ra),
                                                Number(p.ApsA),
                                                Number(p.ApsE),
                                                Number(p.KeplerA),
                                                Number(p.KeplerE),
                                                Number(p.Inclination),
                                                degrees(measured ? period->second.Measured.Angle : 0),
                                                degrees(measured ? period->second.Predicted.Angle : 0),
                                                measured ? Number(period->second.Measured.Period) : "—",
                                                measured ? Number(period->second.Predicted.Period) : "—",
                                                degrees(measured ? period->second.FarField : 0),
                                                degrees(measured ? period->second.FirstOrder : 0)};
        for (int column = 0; column < PairColumnCount; ++column) SetCellText(*pairs_, row, column, cells[column]);
        if (twin_) ShowMetersError(row, measured ? &period->second : nullptr);
    }
    shownPass_ = s.Pass;
}

// The twin's advance in the same period of the same pair, once it has got
// there, and the measurement less it, both in degrees as the runner writes
// them.
void TDiagnosticsWindow::ShowMetersError(int row, const TRadialPeriod* period)
{
    QString error = QStringLiteral("—"), corrected = QStringLiteral("—");
    if (period)
        if (const std::optional<Extended> twin = twin_->Advance(period->I, period->J, period->Measured.N)) {
            TQuietFlags quiet;
            const Extended errorDegrees = *twin * DegreesPerRadianExact;
            error = Number(errorDegrees);
            corrected = Number((period->Measured.Angle * DegreesPerRadianExact) - errorDegrees);
        }
    SetCellText(*pairs_, row, PairColumnCount, error);
    SetCellText(*pairs_, row, PairColumnCount + 1, corrected);
}

void TDiagnosticsWindow::AddPeriods(const std::vector<TRadialPeriod>& periods)
{
    for (const TRadialPeriod& p : periods) lastPeriods_[{p.I, p.J}] = p;
}
