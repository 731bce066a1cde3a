// The application object: error reports for handlers that fail, and a quit
// request that waits for the runs in progress.
#pragma once

#include <exception>
#include <functional>

#include <QApplication>
#include <QString>

// The title the program shows in error boxes: the program file's name up to
// its first full stop, its first letter in upper case and every letter after
// it in lower case ("trajectories" gives "Trajectories", "TRAJ.EXE" "Traj").
QString AppTitleFromFileName(const QString& fileName);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Shows an error to the user: caption and text. The default is a modal
    // message box with an error icon and an OK button; tests replace it.
    using TErrorReport = std::function<void(const QString& caption, const QString& text)>;
    void SetErrorReport(TErrorReport report) { errorReport_ = std::move(report); }

    QString Title() const;

    // Runs a click handler. An exception leaving it is kept and reported by
    // notify() once Qt's dispatch of the event has returned, so that it never
    // unwinds through Qt's own frames.
    static void RunHandler(const std::function<void()>& handler);

    // A quit request waits while this test says that runs are in progress
    // (the trajectory window keeps the count), and while an error box is
    // open.
    void DeferQuitWhile(std::function<bool()> runsInProgress) { runsInProgress_ = std::move(runsInProgress); }

    // Ends the message loop, at once or as soon as no run is in progress.
    void RequestQuit();
    bool QuitRequested() const { return quitPending_; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void Report(std::exception_ptr error);
    void QuitIfIdle();

    TErrorReport errorReport_;
    std::exception_ptr pending_;
    std::function<bool()> runsInProgress_;
    int reportDepth_ = 0;
    bool quitPending_ = false;
};

// The program's application object; null when another QApplication runs.
TApplication* App();
