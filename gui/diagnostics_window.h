// Diagnostics: E, P, L and their errors live, and a table of the pairs'
// pseudo-Newtonian quantities with the measured and predicted periapsis
// advance side by side.
#pragma once

#include <map>
#include <string>
#include <utility>

#include <QWidget>

#include "gui/analysis_windows.h"

class QLabel;
class QTableWidget;

class TDiagnosticsWindow : public QWidget {
    Q_OBJECT
public:
    TDiagnosticsWindow();

    void RunBegan(const std::string& decimalSeparator);
    void ShowSnapshot(const TAnalysisSnapshot& snapshot);
    void AddPeriods(const std::vector<TRadialPeriod>& periods);

    const QTableWidget& PairTable() const { return *pairs_; }
    QString ConservedText() const;

private:
    QString Number(Extended v) const { return AnalysisNumber(v, separator_); }

    std::string separator_ = ".";
    QLabel* conserved_;
    QTableWidget* pairs_;
    std::map<std::pair<int, int>, TRadialPeriod> lastPeriods_;
};
