// Events: the run's latest events as a table, "pause on event" (the same
// pause as Backspace; Space resumes) and saving every event of the run as
// the runner's JSON lines.
#pragma once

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
    void AddEvents(const std::vector<TEvent>& events);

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
    QTableWidget* table_;
    QLabel* count_;
    QCheckBox* pauseOnEvent_;
};
