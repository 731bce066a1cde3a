// The analysis windows of the trajectory window (Diagnostics, Events, Time
// series) and the Newtonian switch: opened from a context menu on the
// read-out column or by the shortcuts it shows. They are windows of their
// own; the trajectory window keeps its controls, plot and read-out as they
// are.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "analysis/run_analysis.h"
#include "analysis/snapshot.h"
#include "gui/analysis_window.h"
#include "gui/next_run.h"
#include "inputs/fields.h"

class QAction;
class QMenu;
class QPoint;
class Tf_Form2;
class TDiagnosticsWindow;
class TEventsWindow;
class TTimeSeriesWindow;

class TAnalysisWindows : public QObject {
    Q_OBJECT
public:
    explicit TAnalysisWindows(Tf_Form2& form);
    ~TAnalysisWindows() override;

    // The context menu's entries, with their shortcuts.
    QAction* DiagnosticsAction() const { return diagnosticsAction_; }
    QAction* EventsAction() const { return eventsAction_; }
    QAction* TimeSeriesAction() const { return timeSeriesAction_; }
    QAction* NewtonianAction() const { return newtonianAction_; }
    QAction* MeterErrorAction() const { return meterErrorAction_; }
    QAction* MegnoAction() const { return megnoAction_; }
    // What the windows write, each opening its window first so that the
    // user sees what is written: the time series as CSV, the events as
    // JSON lines.
    QAction* ExportTimeSeriesAction() const { return exportTimeSeriesAction_; }
    QAction* SaveEventsAction() const { return saveEventsAction_; }
    QMenu* Menu() const { return menu_.get(); }

    TDiagnosticsWindow& Diagnostics() const { return *diagnostics_; }
    TEventsWindow& Events() const { return *events_; }
    TTimeSeriesWindow& TimeSeries() const { return *timeSeries_; }

    // The switches of the next run, which the menu's entries and the
    // Diagnostics window's box show.
    TNextRun& NextRun() { return nextRun_; }
    // The trajectory window whose runs they follow.
    Tf_Form2& Form() const { return form_; }
    // Read by a run when it starts.
    bool Newtonian() const { return nextRun_.Newtonian(); }
    bool Megno() const { return nextRun_.Megno(); }
    // Whether some window is open.
    bool Watching() const;
    bool PauseOnEvent() const;
    // Whether a run is to be followed pass by pass: for the open windows, or
    // to pause on events even with every window closed.
    bool Following() const { return Watching() || PauseOnEvent(); }

    // The clock the windows' painting is timed by.
    TPaintMeter& Meter() { return meter_; }
    // Paints the open windows now: a paused run processes no messages.
    void PaintNow();

    // What a run tells them: the texts and separator it read, and whether
    // it runs with rs = 0; `fromSetUp` false for a run that goes on from a
    // checkpoint.
    void RunBegan(const std::string& decimalSeparator, const FieldTexts& texts, bool newtonian, bool fromSetUp = true);
    // Every pass, followed or not.
    void RunPassed(std::int64_t pass);
    void RunEnded();
    // Hands each window what it shows when its turn has come: Diagnostics
    // the snapshot, made only then; Time series the samples taken since its
    // last turn; Events the events since (closed too, so that its table
    // stays short of work). Each window is paced on its own painting time:
    // a frame of the screen apart at the soonest, and each of the open ones
    // within its share of the windows' part of the run's time.
    void ShowDue(const std::function<TAnalysisSnapshot()>& snapshot);
    // The same for every window now, whoever's turn it is.
    void ShowAll(const TAnalysisSnapshot& snapshot);
    // A sample of the time series; after a gap when the run was not followed
    // since the previous one.
    void AddSample(const TAnalysisSnapshot& sample, bool afterGap);
    void ShowPauseReason(const QString& reason);
    // And the first plunge of the run to the status line at once.
    void AddEvents(const std::vector<TEvent>& events);
    // A plunge seen while no window follows the run.
    void ShowPlunge(int i, int j, std::int64_t pass);
    void AddPeriods(const std::vector<TRadialPeriod>& periods);

private:
    void ShowMenu(const QPoint& at);

    Tf_Form2& form_;
    TPaintMeter meter_;
    std::chrono::steady_clock::duration frame_{};  // of the screen, when the run began
    TNextRun nextRun_;
    std::unique_ptr<QMenu> menu_;
    QAction *diagnosticsAction_, *eventsAction_, *timeSeriesAction_, *newtonianAction_, *meterErrorAction_,
        *megnoAction_;
    QAction *exportTimeSeriesAction_, *saveEventsAction_;
    std::unique_ptr<TDiagnosticsWindow> diagnostics_;
    std::unique_ptr<TEventsWindow> events_;
    std::unique_ptr<TTimeSeriesWindow> timeSeries_;
};
