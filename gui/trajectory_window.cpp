#include "gui/trajectory_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>

#include "gui/keep_menus.h"
#include "gui/menu_bar.h"
#include "gui/scale_legend.h"
#include "gui/status_line.h"
#include "gui/unit2.h"

TTrajectoryWindow::TTrajectoryWindow(Tf_Form2& client, TKeepMenus& keep, TAnalysisWindows& analysis)
    : client_(client), keep_(keep), status_(new TStatusLine(client, keep, this))
{
    setAcceptDrops(true);
    setObjectName(QStringLiteral("TrajectoryWindow"));
    const QSize clientSize = client.size();
    QWidget* const firstFocus = client.focusWidget();  // the active control when the window is first shown
    setCentralWidget(&client);
    if (firstFocus) firstFocus->setFocus();
    FillMenuBar(*menuBar(), client, keep, analysis);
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
    event->ignore();
    client_.close();
}
