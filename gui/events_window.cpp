/*
 * Shows a run's events in a table and keeps them all for saving. RunBegan has to come first for
 * each run, since it empties the log, the waiting events and the table together. AddEvents then
 * feeds the log and a bounded queue, and ShowAdded moves that queue into the table, so widget work
 * happens at its caller's pace. Saving reads the log, not the table.
 */
#include "gui/events_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/records.h"
#include "files/atomic_file.h"
#include "gui/number_cells.h"
#include "gui/record_cells.h"

namespace {

const std::vector<const TColumn<TEvent>*>& Columns()
{
    static const auto columns = ShownColumns(EventColumns());
    return columns;
}

}  // namespace

TEventsWindow::TEventsWindow(TPaintMeter& meter) : TAnalysisWindow(meter)
{
    setWindowTitle(tr("Events"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(0, static_cast<int>(Columns().size()), this);
    table_->setHorizontalHeaderLabels(LabelsOf(Columns()));
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShowCellsWhole(*table_);
    layout->addWidget(table_);
    count_ = new QLabel(this);
    layout->addWidget(count_);
    auto* row = new QHBoxLayout;
    pauseOnEvent_ = new QCheckBox(tr("Pause on event (Space resumes)"), this);
    row->addWidget(pauseOnEvent_);
    row->addStretch();
    auto* save = new QPushButton(tr("Save as JSON lines…"), this);
    connect(save, &QPushButton::clicked, this, &TEventsWindow::Save);
    row->addWidget(save);
    layout->addLayout(row);
    resize(640, 360);
}

void TEventsWindow::RunBegan(const std::string& decimalSeparator)
{
    separator_ = decimalSeparator;
    log_.Clear();
    added_.clear();
    table_->setRowCount(0);
    count_->clear();
}

void TEventsWindow::AddEvents(const std::vector<TEvent>& events)
{
    for (const TEvent& e : events) {
        log_.Add(e);
        // With 1500 events between two showings the first 500 are dropped here, though the log has
        // them.
        if (added_.size() == KeptRows) added_.pop_front();
        added_.push_back(e);
    }
}

// The oldest rows give way; the new ones are made at once.
void TEventsWindow::ShowAdded()
{
    if (added_.empty()) return;
    // At most KeptRows, so the limit below is never negative: 900 rows and 250 new ones drop 150
    // old rows and end at 1000.
    const int added = static_cast<int>(added_.size());
    while (table_->rowCount() > KeptRows - added) table_->removeRow(0);
    int row = table_->rowCount();
    table_->setRowCount(row + added);
    for (const TEvent& e : added_) {
        int column = 0;
        for (const TColumn<TEvent>* c : Columns()) SetCellText(*table_, row, column++, CellText(*c, e, separator_));
        ++row;
    }
    added_.clear();
    // Up to 1000 events the table is complete and the label stays empty, as RunBegan left it.
    if (log_.Count() > KeptRows)
        count_->setText(
            tr("The latest %1 of %2 events; Save as JSON lines… saves every one.").arg(KeptRows).arg(log_.Count()));
}

bool TEventsWindow::PauseOnEvent() const { return pauseOnEvent_->isChecked(); }
void TEventsWindow::SetPauseOnEvent(bool on) { pauseOnEvent_->setChecked(on); }

void TEventsWindow::Save()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save events"), QString(), tr("JSON lines (*.jsonl)"));
    if (name.isEmpty()) return;
    // An exception must not leave a slot through Qt's event loop, so a failed save ends in a
    // message box.
    try {
        SaveAs(name.toStdString());
    } catch (const FileError& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error.what()));
    }
}
