// The trajectory window as the desktop shows it: the form's fixed client area
// (Tf_Form2), with a menu bar (and the scale bar and colour legend at its
// right) above and a status line beneath it, outside
// the client area as a platform's menu bar is, so that the client area, its
// controls and every pixel a run draws stay where they are. The window
// takes the client area's title. On a screen too small for all of it, the
// client area scrolls inside the window, so that every control and the
// read-out can still be reached.
#pragma once

#include <QMainWindow>

class QScrollArea;
class Tf_Form2;
class TKeepMenus;
class TRunStateMenus;
class TAnalysisWindows;
class TStatusLine;

class TTrajectoryWindow : public QMainWindow {
    Q_OBJECT
public:
    // Takes the client area as its own; the menus act on it.
    TTrajectoryWindow(Tf_Form2& client, TKeepMenus& keep, TRunStateMenus& runState, TAnalysisWindows& analysis);

    TStatusLine& StatusLine() const { return *status_; }

    // The window's size for a client area of the given size.
    QSize SizeForClient(QSize client) const;

    // Fits the screen each time it is shown: the screen may have changed
    // while the window was hidden.
    void setVisible(bool visible) override;

protected:
    // A set-up file dropped on the window opens as if chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The close box does what "To main menu" does: the client area hides,
    // and the window with it.
    void closeEvent(QCloseEvent* event) override;

private:
    // Puts the client area in a scroll area when the window would not fit
    // the screen's free area, and takes it out again when it would; the
    // window keeps its size otherwise.
    void FitScreen();

    Tf_Form2& client_;
    TKeepMenus& keep_;
    TStatusLine* status_;
    QScrollArea* scroller_ = nullptr;  // only while the window does not fit
    bool fitting_ = false;
};
