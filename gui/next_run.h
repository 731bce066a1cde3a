// The window's model of the next run: the switches a run reads when Draw
// starts it. The Analysis menu's entries and the Diagnostics window's box
// show them and change them; none of them holds a switch of its own.
#pragma once

#include <QObject>

class QAction;
class QCheckBox;

class TNextRun : public QObject {
    Q_OBJECT
public:
    // rs = +0 for every pair (c infinite).
    bool Newtonian() const { return newtonian_; }
    void SetNewtonian(bool on);
    // The set-up runs again with rs = 0 beside the run: its measured
    // advance is the meter's own error.
    bool MeterError() const { return meterError_; }
    void SetMeterError(bool on);
    // The chaos indicators follow every pass of the run, whether or not a
    // window shows them.
    bool Megno() const { return megno_; }
    void SetMegno(bool on);

signals:
    void NewtonianChanged(bool on);
    void MeterErrorChanged(bool on);
    void MegnoChanged(bool on);

private:
    bool newtonian_ = false;
    bool meterError_ = false;
    bool megno_ = false;
};

// The control shows the switch and sets it: checked when it is on, and
// checking it turns it on.
void ShowNewtonianSwitch(TNextRun& next, QAction& control);
void ShowMeterErrorSwitch(TNextRun& next, QAction& control);
void ShowMeterErrorSwitch(TNextRun& next, QCheckBox& control);
void ShowMegnoSwitch(TNextRun& next, QAction& control);
