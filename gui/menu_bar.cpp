/*
 * Fills the trajectory window's menu bar with actions fetched from the objects passed in, and adds
 * Close and the Help entries itself. The fetched actions are added, not copied, so a change to one
 * shows wherever else it is listed, and one its owner deletes disappears here too. A Help entry
 * puts its message box together when it is chosen.
 */
#include "gui/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "gui/analysis_windows.h"
#include "gui/keep_menus.h"
#include "gui/run_state_menus.h"
#include "numeric/extended.h"
#include "run/fault_context.h"

#ifndef TRAJECTORIES_VERSION
// A version given by the build must be a string literal, since About passes it to QStringLiteral.
#define TRAJECTORIES_VERSION "unknown"
#endif

const char* const KeysHelp =
    "While a run goes on:\n"
    "Escape ends the run at the end of the current pass (every nested run).\n"
    "Backspace pauses at the end of the pass; from then on the drift is\n"
    "measured against the values frozen at the pause.\n"
    "Space ends a pause.\n"
    "The keys are read from the whole keyboard, whichever window has the focus.";

// The last sentence follows from the period 2π·√(r³/M): r = 1 and M = 1 give about 6.2832, which
// divided by 6.2831852 is about 1.
const char* const UnitsHelp =
    "The gravitational constant is 1; positions, velocities, masses and\n"
    "times are in the units in which they are entered; angles in degrees.\n"
    "The plot shows 200 pixels per unit in x and 175 in y around the\n"
    "origin, unless View chooses a zoom.\n"
    "t in the read-out is the simulated time divided by 6.2831852 (about 2\u03c0):\n"
    "a body of negligible mass on a circle of radius 1 around a mass 1\n"
    "takes about one unit of it per orbit.";

// For example, M = 1 gives rs = 2 / 101505625, about 1.97E-8.
const char* const RsHelp =
    "A body pulls another with Mass / (r \u2212 rs)\u00b2, where r is their distance\n"
    "and rs = 2 \u00d7 M / 101505625 comes from the heavier mass M of the pair\n"
    "(101505625 = 10075\u00b2 stands where c\u00b2 stands in 2GM/c\u00b2).\n"
    "Analysis > Newtonian (rs = 0) drops it from the next Draw on.";

namespace {

// The texts hold characters beyond ASCII, such as π, hence the decoding from UTF-8. The box is
// modal: the call returns once it is closed.
void Tell(QWidget& window, const QString& title, const char* text)
{
    QMessageBox::information(&window, title, QString::fromUtf8(text));
}

}  // namespace

void FillMenuBar(QMenuBar& bar, QWidget& window, TKeepMenus& keep, TRunStateMenus& runState, TAnalysisWindows& analysis)
{
    QMenu* file = bar.addMenu(QObject::tr("&File"));
    file->addAction(keep.OpenSetupAction());
    file->addAction(keep.SaveSetupAction());
    file->addAction(keep.SaveSetupAsAction());
    file->addMenu(keep.RecentMenu());
    file->addSeparator();
    file->addAction(keep.SavePictureAction());
    file->addAction(keep.SaveWindowPictureAction());
    file->addAction(keep.CopyPictureAction());
    QMenu* exports = file->addMenu(QObject::tr("Export…"));
    exports->addAction(analysis.ExportTimeSeriesAction());
    exports->addAction(analysis.SaveEventsAction());
    file->addSeparator();
    file->addAction(runState.SaveAction());
    file->addAction(runState.ContinueAction());
    file->addSeparator();
    QAction* close = file->addAction(QObject::tr("Close"), &window, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

    QMenu* setups = bar.addMenu(QObject::tr("&Set-ups"));
    setups->setToolTipsVisible(true);
    // actions() is a list taken now, so the source menu must be filled before this call; entries
    // it gains later do not appear here. The same holds for View and Analysis below.
    setups->addActions(keep.SetupsMenu()->actions());

    QMenu* view = bar.addMenu(QObject::tr("&View"));
    view->addActions(keep.ViewMenu()->actions());

    QMenu* analysisMenu = bar.addMenu(QObject::tr("&Analysis"));
    analysisMenu->addActions(analysis.Menu()->actions());

    QMenu* help = bar.addMenu(QObject::tr("&Help"));
    // Naming window as the receiver ends the connection with it, so the captured reference is not
    // used after the window is gone.
    help->addAction(QObject::tr("Keys of a run"), &window,
                    [&window] { Tell(window, QObject::tr("Keys of a run"), KeysHelp); });
    help->addAction(QObject::tr("Units and t"), &window,
                    [&window] { Tell(window, QObject::tr("Units and t"), UnitsHelp); });
    help->addAction(QObject::tr("Where rs comes from"), &window,
                    [&window] { Tell(window, QObject::tr("Where rs comes from"), RsHelp); });
    const QString circular = QObject::tr("Why a circular pair ends the run");
    // The title is captured by value because the local string is gone when the entry is chosen.
    help->addAction(circular, &window, [&window, circular] {
        const char* const message = FaultMessage(FloatFault::Invalid);
        // One arg call with both texts fills the places in a single pass, so a percent sign in the
        // message is not taken for a place.
        QMessageBox::information(&window, circular,
                                 QStringLiteral("\u201c%1\u201d\n\n%2")
                                     .arg(QString::fromUtf8(message), QString::fromStdString(FaultContext(message))));
    });
    help->addAction(QObject::tr("About"), &window, [&window] {
        QMessageBox::about(&window, QObject::tr("About"),
                           QObject::tr("Trajectories %1\nOrbits of 2 to 4 gravitating bodies in 80-bit precision.")
                               .arg(QStringLiteral(TRAJECTORIES_VERSION)));
    });
}
