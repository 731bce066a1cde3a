#include "gui/make_key_source.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QFileInfo>
#include <QGuiApplication>

#include "gui/app_key_events.h"
#ifdef TRAJECTORIES_X11_KEYS
#include "gui/x11_key_monitor.h"

// After Qt's headers: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

// One line and status 1, as Qt ends the program when its own connection
// breaks while it handles events.
[[noreturn]] void EndForLostServer(const std::string& display)
{
    std::fprintf(stderr, "%s: the connection to the X server \"%s\" is lost\n",
                 qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), display.c_str());
    std::exit(1);
}

// For every Xlib connection of the program, Qt's too: Xlib's own handler
// would write lines of its own after Qt's.
int LostServer(Display* display) { EndForLostServer(DisplayString(display)); }

}  // namespace
#endif

std::unique_ptr<TKeySource> MakeKeySource()
{
#ifdef TRAJECTORIES_X11_KEYS
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        XSetIOErrorHandler(LostServer);
        if (auto monitor = TX11KeyMonitor::Open()) {
            monitor->SetLostHandler(EndForLostServer);
            return monitor;
        }
    }
#endif
    return std::make_unique<TAppKeyEvents>();
}
