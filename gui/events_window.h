// Events: the run's event log as a table, "pause on event" (the same pause
// as Backspace; Space resumes) and saving the log as the runner's JSON lines.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "analysis/events.h"

class QCheckBox;
class QTableWidget;

class TEventsWindow : public QWidget {
    Q_OBJECT
public:
    TEventsWindow();

    void RunBegan(const std::string& decimalSeparator);
    void AddEvents(const std::vector<TEvent>& events);

    bool PauseOnEvent() const;
    void SetPauseOnEvent(bool on);
    const QTableWidget& Table() const { return *table_; }
    // The log as the runner's --events writes it; false when it cannot be written.
    bool SaveAs(const QString& fileName) const;

private:
    void Save();

    std::string separator_ = ".";
    std::vector<TEvent> log_;
    QTableWidget* table_;
    QCheckBox* pauseOnEvent_;
};
