// Events: the run's latest events as a table, "pause on event" (the same
// pause as Backspace; Space resumes) and saving every event of the run as
// the runner's JSON lines.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "analysis/events.h"
#include "gui/analysis_window.h"
#include "gui/event_log.h"

class QCheckBox;
class QLabel;
class QTableWidget;

class TEventsWindow : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TEventsWindow(TPaintMeter& meter);

    // The rows the table keeps at most: the latest events. The log keeps
    // every one.
    static constexpr int KeptRows = 1000;

    void RunBegan(const std::string& decimalSeparator);
    // Into the log at once; into the table at the next ShowAdded, which the
    // run calls at the window's own pace.
    void AddEvents(const std::vector<TEvent>& events);
    void ShowAdded();

    bool PauseOnEvent() const;
    void SetPauseOnEvent(bool on);
    const QTableWidget& Table() const { return *table_; }
    // The whole log as the runner's --events writes it; throws FileError.
    void SaveAs(const std::string& path) const { log_.SaveAs(path); }
    // Asks for a file and saves the whole log to it.
    void Save();

private:
    std::string separator_ = ".";
    TEventLog log_;
    // Added since the last ShowAdded: the latest KeptRows at most, which are
    // all the table can show of them.
    std::deque<TEvent> added_;
    QTableWidget* table_;
    QLabel* count_;
    QCheckBox* pauseOnEvent_;
};
