/*
 * Keeps three switches and ties controls to them in both directions. A toggled control calls the
 * setter, whose signal then updates every control tied to that switch; the setter's test for a
 * real change and Qt's own in setChecked end the round.
 */
#include "gui/next_run.h"

#include <QAction>
#include <QCheckBox>

void TNextRun::SetNewtonian(bool on)
{
    if (on == newtonian_) return;
    // Stored before the signal, so a slot that reads the switch, or sets it again to the same
    // value, meets the new state.
    newtonian_ = on;
    emit NewtonianChanged(on);
}

void TNextRun::SetMeterError(bool on)
{
    if (on == meterError_) return;
    meterError_ = on;
    emit MeterErrorChanged(on);
}

void TNextRun::SetMegno(bool on)
{
    if (on == megno_) return;
    megno_ = on;
    emit MegnoChanged(on);
}

namespace {

// A control that is set to the value it already shows emits nothing, so
// the model and its controls never chase each other.
template <class Control, class Toggled, class Changed>
void Show(TNextRun& next, Control& control, bool on, Toggled toggled, void (TNextRun::*set)(bool), Changed changed)
{
    // Set before connecting, so the control takes the model's value and its own earlier state does
    // not reach the model.
    control.setChecked(on);
    QObject::connect(&control, toggled, &next, set);
    QObject::connect(&next, changed, &control, &Control::setChecked);
}

}  // namespace

void ShowNewtonianSwitch(TNextRun& next, QAction& control)
{
    Show(next, control, next.Newtonian(), &QAction::toggled, &TNextRun::SetNewtonian, &TNextRun::NewtonianChanged);
}

void ShowMeterErrorSwitch(TNextRun& next, QAction& control)
{
    Show(next, control, next.MeterError(), &QAction::toggled, &TNextRun::SetMeterError, &TNextRun::MeterErrorChanged);
}

void ShowMeterErrorSwitch(TNextRun& next, QCheckBox& control)
{
    Show(next, control, next.MeterError(), &QCheckBox::toggled, &TNextRun::SetMeterError, &TNextRun::MeterErrorChanged);
}

void ShowMegnoSwitch(TNextRun& next, QAction& control)
{
    Show(next, control, next.Megno(), &QAction::toggled, &TNextRun::SetMegno, &TNextRun::MegnoChanged);
}
