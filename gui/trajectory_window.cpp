/*
 * Wraps the client area in a window with menus, a status line and file drops. Each change from
 * hidden to shown runs FitScreen, which makes the client area either the central widget itself or
 * the content of a scroll area. The client area's setVisible calls back into this window, so
 * fitting_ swallows the calls that arrive during the move. Closing takes the same way back: the
 * client area closes, and its hiding hides the window.
 */
#include "gui/trajectory_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

#include "gui/keep_menus.h"
#include "gui/menu_bar.h"
#include "gui/scale_legend.h"
#include "gui/status_line.h"
#include "gui/unit2.h"

TTrajectoryWindow::TTrajectoryWindow(Tf_Form2& client, TKeepMenus& keep, TRunStateMenus& runState,
                                     TAnalysisWindows& analysis)
    : client_(client), keep_(keep), status_(new TStatusLine(client, keep, this))
{
    setAcceptDrops(true);
    setObjectName(QStringLiteral("TrajectoryWindow"));
    const QSize clientSize = client.size();
    QWidget* const firstFocus = client.focusWidget();  // the active control when the window is first shown
    setCentralWidget(&client);
    if (firstFocus) firstFocus->setFocus();
    FillMenuBar(*menuBar(), client, keep, runState, analysis);
    setStatusBar(status_);
    menuBar()->setCornerWidget(&status_->Legend(), Qt::TopRightCorner);
    setWindowTitle(client.windowTitle());
    connect(&client, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    resize(SizeForClient(clientSize));
}

QSize TTrajectoryWindow::SizeForClient(QSize client) const
{
    return client + QSize(0, menuBar()->sizeHint().height() + status_->sizeHint().height());
}

void TTrajectoryWindow::FitScreen()
{
    const QSize whole = SizeForClient(client_.size());
    if (!windowHandle()) create();  // for the frame's margins
    const QMargins frame = windowHandle()->frameMargins();
    const QSize room = screen()->availableGeometry().marginsRemoved(frame).size();
    const bool fits = (whole.width() <= room.width()) && (whole.height() <= room.height());
    // scroller_ is null while the client area is the central widget itself, so equality here means
    // that the present arrangement already suits the screen.
    if (fits == !scroller_) return;
    if (fits) {
        // Taken out first, because deleting the scroll area would delete the client area with it.
        // QScrollArea::setWidget also turned on the background fill, which is undone here.
        scroller_->takeWidget();
        client_.setAutoFillBackground(false);
        delete takeCentralWidget();  // the scroll area
        scroller_ = nullptr;
        setCentralWidget(&client_);
        client_.show();
        resize(whole);
        return;
    }
    takeCentralWidget();  // the client area, which setCentralWidget would delete
    scroller_ = new QScrollArea;
    scroller_->setObjectName(QStringLiteral("ClientScroller"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidget(&client_);  // keeps the client area's own size
    setCentralWidget(scroller_);
    // Each dimension is cut on its own: 1020 x 740 in a room of 1366 x 700 becomes 1020 x 700.
    resize(whole.boundedTo(room));
}

void TTrajectoryWindow::setVisible(bool visible)
{
    if (fitting_) return;  // the client area, shown as it moves, shows its window
    if (visible && !isVisible()) {
        QWidget* const focus = client_.focusWidget();
        fitting_ = true;
        FitScreen();
        fitting_ = false;
        if (focus) focus->setFocus();
    }
    QMainWindow::setVisible(visible);
}

namespace {

// The one local file of a drop; empty for anything else.
QString DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void TTrajectoryWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TTrajectoryWindow::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    keep_.OpenChosen(path);
}

void TTrajectoryWindow::closeEvent(QCloseEvent* event)
{
    // Ignored, so that Qt does not close this window itself; Tf_Form2::setVisible hides it once
    // the client area hides.
    event->ignore();
    client_.close();
}
