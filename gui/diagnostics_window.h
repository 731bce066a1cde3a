// Diagnostics: E, P, L and their errors live, and a table of the pairs'
// pseudo-Newtonian quantities with the measured and predicted periapsis
// advance side by side.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "analysis/run_analysis.h"
#include "analysis/snapshot.h"
#include "gui/analysis_window.h"

class QLabel;
class QTableWidget;

class TDiagnosticsWindow : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TDiagnosticsWindow(TPaintMeter& meter);

    void RunBegan(const std::string& decimalSeparator);
    void ShowSnapshot(const TAnalysisSnapshot& snapshot);
    void AddPeriods(const std::vector<TRadialPeriod>& periods);

    const QTableWidget& PairTable() const { return *pairs_; }
    QString ConservedText() const;
    // The pass of the snapshot the window last painted; -1 before any.
    std::int64_t PaintedPass() const { return paintedPass_; }

protected:
    void Painted() override { paintedPass_ = shownPass_; }

private:
    QString Number(Extended v) const;

    std::string separator_ = ".";
    QLabel* conserved_;
    QTableWidget* pairs_;
    std::map<std::pair<int, int>, TRadialPeriod> lastPeriods_;
    std::int64_t shownPass_ = -1, paintedPass_ = -1;
};
