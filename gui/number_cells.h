// Table cells that show numbers whole: no wrapping, no eliding, columns at
// least as wide as their texts, the full text on hover and on copy (Ctrl+C or the
// table's context menu), so that a value such as 1,97033415635833E-8 is
// never read as "1," or without its exponent.
#pragma once

#include <string>

#include <QString>

#include "numeric/extended.h"

class QTableWidget;

// "—" for a value that cannot be formed, else the program's number text.
QString AnalysisNumber(Extended v, const std::string& decimalSeparator);

void ShowCellsWhole(QTableWidget& table);
// Sets the cell's text and tooltip, making the cell where there is none.
void SetCellText(QTableWidget& table, int row, int column, const QString& text);
// The selected cells, rows by line feeds and columns by tabs.
QString SelectedCellsText(const QTableWidget& table);
