#include "gui/application.h"

#include <utility>

#include <QFileInfo>
#include <QMessageBox>

#include "run/fault_context.h"

QString AppTitleFromFileName(const QString& fileName)
{
    const QString name = fileName.left(fileName.indexOf(u'.'));  // the whole name when there is no full stop
    return name.left(1).toUpper() + name.mid(1).toLower();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Closing the trajectory window never ends the program; closing the main
    // menu does (TForm1::closeEvent).
    setQuitOnLastWindowClosed(false);
    errorReport_ = [](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        box.setToolTip(QString::fromStdString(FaultContext(text.toStdString())));
        box.exec();
    };
}

QString TApplication::Title() const { return AppTitleFromFileName(QFileInfo(applicationFilePath()).fileName()); }

TApplication* App() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        if (TApplication* app = App()) app->pending_ = std::current_exception();
        else throw;
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    try {
        result = QApplication::notify(receiver, event);
    } catch (...) {
        // Only reached when an event handler of ours throws outside
        // RunHandler; report it all the same rather than end the program.
        pending_ = std::current_exception();
    }
    if (pending_) Report(std::exchange(pending_, nullptr));
    QuitIfIdle();
    return result;
}

void TApplication::Report(std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = QString::fromStdString(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    ++reportDepth_;
    try {
        errorReport_(Title(), message + u'.');
    } catch (...) {}
    --reportDepth_;
}

void TApplication::RequestQuit()
{
    quitPending_ = true;
    QuitIfIdle();
}

void TApplication::QuitIfIdle()
{
    if (!quitPending_ || reportDepth_ > 0 || (runsInProgress_ && runsInProgress_())) return;
    quitPending_ = false;
    // exit(), not quit(): quit() would first close every window, while the
    // windows should stay as they are until the loop has ended.
    QCoreApplication::exit(0);
}
