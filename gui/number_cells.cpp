#include "gui/number_cells.h"

#include <map>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include "display/number_text.h"
#include "numeric/quiet_flags.h"

QString AnalysisNumber(Extended v, const std::string& decimalSeparator)
{
    return IsFormed(v) ? QString::fromStdString(NumberText(v, decimalSeparator)) : QStringLiteral("—");
}

namespace {

// Room beside the text for the grid line and rounding.
constexpr int CellSlack = 4;

}  // namespace

void ShowCellsWhole(QTableWidget& table)
{
    table.setWordWrap(false);
    table.setTextElideMode(Qt::ElideNone);
    // Each column starts as wide as its heading and grows with its texts
    // (SetCellText): measuring only the text that changed keeps a table that
    // changes many times a second cheap.
    table.resizeColumnsToContents();
    auto* copy = new QAction(QObject::tr("Copy"), &table);
    copy->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the table that has the focus, so that two tables in one window do not
    // compete for it.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, &table,
                     [&table] { QApplication::clipboard()->setText(SelectedCellsText(table)); });
    table.addAction(copy);
    table.setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SetCellText(QTableWidget& table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = table.item(row, column);
    if (!item) table.setItem(row, column, item = new QTableWidgetItem);
    if (item->text() == text) return;
    item->setText(text);
    item->setToolTip(text);
    // With a style margin of 2 this is 2 × (2 + 1) = 6, and a text 90 pixels wide needs 90 + 6 + 4
    // = 100. A shorter text later leaves the width alone, so columns do not jitter as values
    // change.
    const int margins = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
    const int needed = table.fontMetrics().horizontalAdvance(text) + margins + CellSlack;
    if (needed > table.columnWidth(column)) table.setColumnWidth(column, needed);
}

QString SelectedCellsText(const QTableWidget& table)
{
    // Qt promises no order for the selected items; the nested maps sort them by row, then by
    // column.
    std::map<int, std::map<int, QString>> rows;
    for (const QTableWidgetItem* item : table.selectedItems()) rows[item->row()][item->column()] = item->text();
    QStringList lines;
    for (const auto& [row, cells] : rows) {
        QStringList texts;
        for (const auto& [column, text] : cells) texts << text;
        lines << texts.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}
