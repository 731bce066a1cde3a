#include "gui/events_window.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/records.h"
#include "gui/analysis_windows.h"

TEventsWindow::TEventsWindow()
{
    setWindowTitle(tr("Events"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(0, 6, this);
    table_->setHorizontalHeaderLabels({tr("t"), tr("pass"), tr("type"), tr("pair"), tr("r"), tr("r / rs")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table_);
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
    log_.clear();
    table_->setRowCount(0);
}

void TEventsWindow::AddEvents(const std::vector<TEvent>& events)
{
    for (const TEvent& e : events) {
        log_.push_back(e);
        const int row = table_->rowCount();
        table_->insertRow(row);
        const QString cells[] = {AnalysisNumber(e.T, separator_), QString::number(e.Pass),
                                 QString::fromLatin1(EventTypeName(e.Type)), QStringLiteral("%1-%2").arg(e.I).arg(e.J),
                                 AnalysisNumber(e.R, separator_), AnalysisNumber(e.ROverRs, separator_)};
        for (int column = 0; column < 6; ++column) table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

bool TEventsWindow::PauseOnEvent() const { return pauseOnEvent_->isChecked(); }
void TEventsWindow::SetPauseOnEvent(bool on) { pauseOnEvent_->setChecked(on); }

bool TEventsWindow::SaveAs(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (const TEvent& e : log_) file.write(QByteArray::fromStdString(EventRecord(e) + "\n"));
    return file.flush();
}

void TEventsWindow::Save()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save events"), QString(), tr("JSON lines (*.jsonl)"));
    if (!name.isEmpty() && !SaveAs(name)) QMessageBox::warning(this, windowTitle(), tr("Cannot write %1.").arg(name));
}
