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

#include "files/atomic_file.h"
#include "gui/number_cells.h"

namespace {

constexpr int ColumnCount = 6;

}  // namespace

TEventsWindow::TEventsWindow(TPaintMeter& meter) : TAnalysisWindow(meter)
{
    setWindowTitle(tr("Events"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setHorizontalHeaderLabels({tr("t"), tr("pass"), tr("type"), tr("pair"), tr("r"), tr("r / rs")});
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
    table_->setRowCount(0);
    count_->clear();
}

void TEventsWindow::AddEvents(const std::vector<TEvent>& events)
{
    for (const TEvent& e : events) {
        log_.Add(e);
        if (table_->rowCount() == KeptRows) table_->removeRow(0);
        const int row = table_->rowCount();
        table_->insertRow(row);
        const QString cells[ColumnCount] = {AnalysisNumber(e.T, separator_),
                                            QString::number(e.Pass),
                                            QString::fromLatin1(EventTypeName(e.Type)),
                                            QString::fromStdString(EventBodiesText(e)),
                                            AnalysisNumber(e.R, separator_),
                                            AnalysisNumber(e.ROverRs, separator_)};
        for (int column = 0; column < ColumnCount; ++column) SetCellText(*table_, row, column, cells[column]);
    }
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
    try {
        SaveAs(name.toStdString());
    } catch (const FileError& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error.what()));
    }
}
