// Diagnostics: E, P, L and their errors live, and a table of the pairs'
// pseudo-Newtonian quantities with the measured and predicted periapsis
// advance side by side.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "analysis/records.h"
#include "analysis/run_analysis.h"
#include "analysis/snapshot.h"
#include "gui/analysis_window.h"
#include "inputs/fields.h"

class QCheckBox;
class QLabel;
class QTableWidget;
class TMeterTwin;
class TNextRun;

class TDiagnosticsWindow : public TAnalysisWindow {
    Q_OBJECT
public:
    // Its box shows the next run's switch for the meter's error.
    TDiagnosticsWindow(TPaintMeter& meter, TNextRun& nextRun);
    ~TDiagnosticsWindow() override;

    // The texts and separator the run has read, and whether it runs with
    // rs = 0: with the meter's error asked for, its companion at twice the
    // step parameter starts beside it, and for two bodies without rs = 0
    // its Newtonian twin (companions of an earlier run stop). A run that
    // goes on from a checkpoint (not `fromSetUp`) has none: its meter counts
    // radial periods from there, the companions' from the set-up.
    void RunBegan(const std::string& decimalSeparator, const FieldTexts& texts, bool newtonian, bool fromSetUp);
    // Every pass of the run, which lets its companions go on.
    void RunPassed(std::int64_t pass);
    // The companions stop; what they measured stays in the table.
    void RunEnded();
    void ShowSnapshot(const TAnalysisSnapshot& snapshot);
    void AddPeriods(const std::vector<TRadialPeriod>& periods);

    // The next run's switch for the meter's error.
    QCheckBox& MeterErrorBox() const { return *meterError_; }
    // The companions of the current or last run, if it has them.
    const TMeterTwin* DoubleStep() const { return doubleStep_.get(); }
    const TMeterTwin* Twin() const { return twin_.get(); }

    const QTableWidget& PairTable() const { return *pairs_; }
    QString ConservedText() const;
    // The pass of the snapshot the window last painted; -1 before any.
    std::int64_t PaintedPass() const { return paintedPass_; }

protected:
    void Painted() override { paintedPass_ = shownPass_; }

private:
    void ShowErrorColumns(bool shown);
    TPeriodRow PeriodRow(const TRadialPeriod& period) const;

    TNextRun& nextRun_;
    std::string separator_ = ".";
    QLabel* conserved_;
    QTableWidget* pairs_;
    QCheckBox* meterError_;
    QLabel* errorNote_;     // which estimates of the meter's error are shown, and where each holds
    QLabel* newtonianRun_;  // says why a Newtonian run has no twin
    std::unique_ptr<TMeterTwin> doubleStep_, twin_;
    int bodyCount_ = 0;
    std::map<std::pair<int, int>, TRadialPeriod> lastPeriods_;
    std::int64_t shownPass_ = -1, paintedPass_ = -1;
};
