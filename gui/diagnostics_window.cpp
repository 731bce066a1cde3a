/*
 * Shows a run's conserved quantities as text and its pairs as a table, both refreshed from
 * snapshots. RunBegan comes first: it sets the separator, the column set, the companion runs and
 * an empty store of periods, which the other methods read. During the run AddPeriods keeps the
 * latest radial period of each pair and RunPassed drives the companions. ShowSnapshot then joins
 * the snapshot's pairs with the stored periods, so a new period reaches the table only with the
 * next snapshot. RunEnded stops the companions but keeps them, so their advances can still be read
 * afterwards.
 */
#include "gui/diagnostics_window.h"

#include <string_view>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/meter_error.h"
#include "analysis/records.h"
#include "gui/meter_twin.h"
#include "gui/next_run.h"
#include "gui/number_cells.h"
#include "gui/record_cells.h"
#include "inputs/convert.h"
#include "numeric/quiet_flags.h"

namespace {

// The table's columns: each pair's physics, then what the meter measured
// in its last radial period; the meter's error at the end while it is
// followed.
const std::vector<const TColumn<TPairRow>*>& PhysicsColumns()
{
    // Built on the first call and kept, because callers receive a reference that has to outlive
    // the call.
    static const auto columns = ShownColumns(PairColumns());
    return columns;
}

// The header, the column count and the cells each ask for this list separately, so they must pass
// the same flag or values land under the wrong labels.
const std::vector<const TColumn<TPeriodRow>*>& PeriodColumns(bool withError)
{
    static const auto without = ShownColumns(PrecessionColumns());
    static const auto with = ShownColumns(PrecessionColumns(), TOptionalColumns::Written);
    return withError ? with : without;
}

// Physics columns come first and period columns after them; the header labels and the running
// column index in ShowSnapshot follow the same order.
int ColumnCount(bool withError) { return static_cast<int>(PhysicsColumns().size() + PeriodColumns(withError).size()); }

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
    // The inner loop advances n. It takes at least one column, since c's label equals itself, so
    // the outer loop ends and values[0] exists.
    for (std::size_t n = 0; n < columns.size();) {
        const TColumn<TDiagnosticsRow>& c = *columns[n];
        // Only the first column of a label group is asked for a break, and a break before any text
        // adds no empty line.
        if (c.BreakBefore && !line.isEmpty()) {
            text += line + QStringLiteral("\n");
            line.clear();
        }
        QStringList values;
        // Only neighbouring columns with the same label are joined: three in a row labelled P with
        // values 1, 2 and 3 become "P = (1, 2, 3)".
        for (; n < columns.size() && std::string_view(columns[n]->Label) == c.Label; ++n)
            values << CellText(*columns[n], row, separator);
        const QString value =
            values.size() > 1 ? QStringLiteral("(%1)").arg(values.join(QStringLiteral(", "))) : values[0];
        const bool count = c.Value.Kind() == TColumnKind::Whole;
        line += (line.isEmpty() ? QString() : QStringLiteral("   ")) + QString::fromUtf8(c.Label) +
                (count ? QStringLiteral(" ") : QStringLiteral(" = ")) + value;
    }
    // The last line is still in `line`, because a line moves to `text` only when a later break
    // follows it.
    return text + line;
}

// The count the texts give, or 0.
int BodyCountOf(const FieldTexts& texts)
{
    try {
        // Field numbers start at 1 and the texts at index 0, hence the subtraction.
        return TextToInt(texts[FieldOf(0, TQuantity::Count).Number - 1]);
    } catch (const ConversionError&) {
        // A count of 0 fails RunBegan's test for exactly two bodies, so an unreadable count starts
        // no Newtonian twin.
        return 0;
    }
}

}  // namespace

// The window is the parent of every widget made here and deletes them, so the raw pointers need no
// clean-up. The table starts without the error columns and both notes start hidden; RunBegan
// decides about them for each run.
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
    ShowMeterErrorSwitch(nextRun_, *meterError_);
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

// Defined here because the header only declares TMeterTwin, and the unique_ptr members need the
// complete type to delete it.
TDiagnosticsWindow::~TDiagnosticsWindow() = default;

void TDiagnosticsWindow::RunBegan(const std::string& decimalSeparator, const FieldTexts& texts, bool newtonian,
                                  bool fromSetUp)
{
    // Both are cleared before anything else, so an earlier run's companions are gone before new
    // ones are built, and a run without companions leaves both null, which the other methods test
    // for.
    doubleStep_.reset();
    twin_.reset();
    // Read once per run: a change of the switch during a run has no effect here until the next
    // RunBegan.
    const bool meterError = nextRun_.MeterError();
    // A continued run's meter counts its radial periods from the checkpoint,
    // the companions' from the set-up: it has none.
    const bool companions = meterError && fromSetUp;
    bodyCount_ = BodyCountOf(texts);
    if (companions)
        doubleStep_ = std::make_unique<TMeterTwin>(TCompanion::DoubleStep, texts, decimalSeparator, newtonian);
    if (companions && !newtonian && bodyCount_ == 2)
        twin_ = std::make_unique<TMeterTwin>(TCompanion::NewtonianTwin, texts, decimalSeparator, newtonian);
    ShowErrorColumns(companions);
    // This follows the switch rather than `companions`, so a Newtonian run continued from a
    // checkpoint shows the note too.
    newtonianRun_->setVisible(meterError && newtonian);
    separator_ = decimalSeparator;
    lastPeriods_.clear();
    pairs_->setRowCount(0);
    conserved_->clear();
    shownPass_ = -1;
}

// A header that is already right stays as it is.
void TDiagnosticsWindow::ShowErrorColumns(bool shown)
{
    // Set before the early return below, so the note is right even when the column count doesn't
    // change.
    errorNote_->setVisible(shown);
    const int columns = ColumnCount(shown);
    if (pairs_->columnCount() == columns) return;
    pairs_->setColumnCount(columns);
    const QStringList labels = LabelsOf(PhysicsColumns()) + LabelsOf(PeriodColumns(shown));
    for (int n = 0; n < columns; ++n) {
        // Columns just added have no header item yet, so the pointer can be null.
        const QTableWidgetItem* header = pairs_->horizontalHeaderItem(n);
        if (!header || header->text() != labels[n]) pairs_->setHorizontalHeaderItem(n, new QTableWidgetItem(labels[n]));
    }
}

void TDiagnosticsWindow::RunPassed(std::int64_t pass)
{
    // The list holds pointers to the members because a unique_ptr can't be copied into it.
    for (const auto& companion : {&doubleStep_, &twin_})
        if (*companion) (*companion)->RunReached(pass);
}

void TDiagnosticsWindow::RunEnded()
{
    // Stopped but not reset: ShowSnapshot still takes a non-null doubleStep_ as the sign that the
    // error columns are shown.
    for (const auto& companion : {&doubleStep_, &twin_})
        if (*companion) (*companion)->Stop();
}

QString TDiagnosticsWindow::ConservedText() const { return conserved_->text(); }

void TDiagnosticsWindow::ShowSnapshot(const TAnalysisSnapshot& s)
{
    TQuietFlags quiet;
    // Without chaos indicators the default values only fill the row; the flag beside them keeps
    // their columns out of the text.
    conserved_->setText(
        ConservedLines({s.Pass, s.T, s.Conserved, s.Megno.value_or(TMegnoValues{})}, s.Megno.has_value(), separator_));
    pairs_->setRowCount(static_cast<int>(s.Pairs.size()));
    for (int row = 0; row < static_cast<int>(s.Pairs.size()); ++row) {
        const TPairPhysics& p = s.Pairs[row];
        int column = 0;
        for (const TColumn<TPairRow>* c : PhysicsColumns())
            SetCellText(*pairs_, row, column++, CellText(*c, {s.Pass, s.T, p}, separator_));
        // The key is the pair in the order (I, J), as AddPeriods stores it.
        const auto period = lastPeriods_.find({p.I, p.J});
        const bool measured = period != lastPeriods_.end();
        // doubleStep_ is non-null exactly when RunBegan asked for the error columns, so the cells
        // match the header.
        for (const TColumn<TPeriodRow>* c : PeriodColumns(doubleStep_ != nullptr)) {
            const QString text = measured ? CellText(*c, PeriodRow(period->second), separator_) : QStringLiteral("—");
            SetCellText(*pairs_, row, column++, text);
        }
    }
    shownPass_ = s.Pass;
}

// The period with the meter's error in it, as the runner writes it, once
// the companions have got there; absent until then and where an estimate
// does not hold.
TPeriodRow TDiagnosticsWindow::PeriodRow(const TRadialPeriod& period) const
{
    TPeriodRow row{period};
    // Returning here skips no twin, since RunBegan makes one only together with doubleStep_.
    if (!doubleStep_) return row;
    const TMeasuredAdvance& measured = period.Measured;
    // The companion is asked for the same pair and the same N as the measured period, so like is
    // compared with like.
    if (const auto doubled = doubleStep_->Advance(period.I, period.J, measured.N))
        row.Error = TwoStepError(measured, *doubled);
    if (twin_ && TwinHolds(bodyCount_, period))
        if (const auto atZero = twin_->Advance(period.I, period.J, measured.N)) row.Newtonian = atZero->Angle;
    return row;
}

void TDiagnosticsWindow::AddPeriods(const std::vector<TRadialPeriod>& periods)
{
    // A later period of a pair replaces the earlier one: of two entries for pair (0, 1) in one
    // batch, the second stays.
    for (const TRadialPeriod& p : periods) lastPeriods_[{p.I, p.J}] = p;
}
