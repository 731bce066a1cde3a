/*
 * Picks the run's key source: on the xcb platform the X11 monitor if it opens, otherwise the
 * program's own key events.
 */
#include "gui/make_key_source.h"

#include <QGuiApplication>

#include "gui/app_key_events.h"
#ifdef TRAJECTORIES_X11_KEYS
#include "gui/x11_key_monitor.h"
#endif

std::unique_ptr<TKeySource> MakeKeySource()
{
#ifdef TRAJECTORIES_X11_KEYS
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto monitor = TX11KeyMonitor::Open()) return monitor;
#endif
    return std::make_unique<TAppKeyEvents>();
}
