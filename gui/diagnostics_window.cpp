#include "gui/diagnostics_window.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/meter_error.h"
#include "analysis/quiet_flags.h"
#include "analysis/records.h"
#include "gui/meter_twin.h"
#include "gui/number_cells.h"
#include "inputs/convert.h"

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
// At the end, while the meter's error is followed: the runner's error_deg,
// extrapolated_deg and newtonian_deg.
const char* const ErrorColumns[] = {"error, two steps (°)", "Δϖ extrapolated (°)", "Δϖ at rs = 0 (°)"};
constexpr int ErrorColumnCount = sizeof ErrorColumns / sizeof ErrorColumns[0];

// The count the texts give, or 0.
int BodyCountOf(const FieldTexts& texts)
{
    try {
        return TextToInt(texts[FieldOf(0, TQuantity::Count).Number - 1]);
    } catch (const ConversionError&) {
        return 0;
    }
}

}  // namespace

TDiagnosticsWindow::TDiagnosticsWindow(TPaintMeter& meter) : TAnalysisWindow(meter)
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
           "Δϖ is the advance per radial period; the prediction is exact for an isolated pair. dE and dL are the "
           "change against |E0| and |L0|, or against a tenth of the size of their terms at the start when that is "
           "larger (E0 or L0 near 0)."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    meterError_ = new QCheckBox(tr("Meter's error (two step parameters) from the next Draw"), this);
    meterError_->setToolTip(
        tr("The same set-up runs beside the run at twice its step parameter: the meter's error falls as the square "
           "of the step, so 4/3 of the difference in the same period is the error, valid wherever both runs follow "
           "one orbit (\"—\" where they have parted). With two bodies the Newtonian twin (rs = 0) runs too; its Δϖ "
           "stands for the error only where rs is at most 1e-4 of a(1 − e²), as for Mercury, and is \"—\" "
           "elsewhere: near rs the twin is another orbit, and a third body advances a Newtonian pair too."));
    layout->addWidget(meterError_);
    errorNote_ = new QLabel(
        tr("error, two steps: 4/3 of the measured Δϖ less that of the run at twice the step parameter in the same "
           "period (the error goes as the step squared), valid wherever both runs follow one orbit, near rs or with "
           "more bodies too; Δϖ extrapolated: the measured Δϖ less it. Δϖ at rs = 0: the Newtonian twin's, only for "
           "two bodies whose rs is at most 1e-4 of a(1 − e²); \"—\" where an estimate does not hold."),
        this);
    errorNote_->setWordWrap(true);
    errorNote_->hide();
    layout->addWidget(errorNote_);
    newtonianRun_ = new QLabel(
        tr("The run is Newtonian (rs = 0): for an isolated pair its measured Δϖ is itself the meter's error."), this);
    newtonianRun_->hide();
    layout->addWidget(newtonianRun_);
    resize(1100, 320);
}

TDiagnosticsWindow::~TDiagnosticsWindow() = default;

void TDiagnosticsWindow::RunBegan(const std::string& decimalSeparator, const FieldTexts& texts, bool newtonian)
{
    doubleStep_.reset();
    twin_.reset();
    const bool meterError = meterError_->isChecked();
    bodyCount_ = BodyCountOf(texts);
    if (meterError)
        doubleStep_ = std::make_unique<TMeterTwin>(TCompanion::DoubleStep, texts, decimalSeparator, newtonian);
    if (meterError && !newtonian && bodyCount_ == 2)
        twin_ = std::make_unique<TMeterTwin>(TCompanion::NewtonianTwin, texts, decimalSeparator, newtonian);
    ShowErrorColumns(meterError);
    newtonianRun_->setVisible(meterError && newtonian);
    separator_ = decimalSeparator;
    lastPeriods_.clear();
    pairs_->setRowCount(0);
    conserved_->clear();
    shownPass_ = -1;
}

void TDiagnosticsWindow::ShowErrorColumns(bool shown)
{
    errorNote_->setVisible(shown);
    const int columns = PairColumnCount + (shown ? ErrorColumnCount : 0);
    if (pairs_->columnCount() == columns) return;
    pairs_->setColumnCount(columns);
    if (!shown) return;
    for (int n = 0; n < ErrorColumnCount; ++n)
        pairs_->setHorizontalHeaderItem(PairColumnCount + n, new QTableWidgetItem(QString::fromUtf8(ErrorColumns[n])));
}

void TDiagnosticsWindow::RunPassed(std::int64_t pass)
{
    for (const auto& companion : {&doubleStep_, &twin_})
        if (*companion) (*companion)->RunReached(pass);
}

void TDiagnosticsWindow::RunEnded()
{
    for (const auto& companion : {&doubleStep_, &twin_})
        if (*companion) (*companion)->Stop();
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
        if (doubleStep_) ShowMetersError(row, measured ? &period->second : nullptr);
    }
    shownPass_ = s.Pass;
}

// The meter's error in the period the row shows, in degrees as the runner
// writes them, once the companions have got there; "—" until then and
// where an estimate does not hold.
void TDiagnosticsWindow::ShowMetersError(int row, const TRadialPeriod* period)
{
    TQuietFlags quiet;
    TMeterError error;
    Extended twin = Absent;
    if (period) {
        const TMeasuredAdvance& measured = period->Measured;
        if (const auto doubled = doubleStep_->Advance(period->I, period->J, measured.N))
            error = TwoStepError(measured, *doubled);
        if (twin_ && TwinHolds(bodyCount_, *period))
            if (const auto atZero = twin_->Advance(period->I, period->J, measured.N)) twin = atZero->Angle;
    }
    const Extended cells[ErrorColumnCount] = {error.Error, error.Extrapolated, twin};
    for (int n = 0; n < ErrorColumnCount; ++n)
        SetCellText(*pairs_, row, PairColumnCount + n, Number(cells[n] * DegreesPerRadianExact));
}

void TDiagnosticsWindow::AddPeriods(const std::vector<TRadialPeriod>& periods)
{
    for (const TRadialPeriod& p : periods) lastPeriods_[{p.I, p.J}] = p;
}
