// The window's writers on a real file system that has filled up (a small
// tmpfs, tests/full_disk), each driven as a user drives it, through its
// file dialog: Save picture, Save window picture and the time series'
// Export CSV, and Save run state. Each failure shows the error box with the file and the
// system's reason, as a failed set-up save does, and leaves the older files
// as they were, with no temporary file beside them. Skipped where mounting
// is not allowed.
#include <QtTest>

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/keep_menus.h"
#include "gui/run_state_menus.h"
#include "gui/time_series_window.h"
#include "gui/unit2.h"
#include "tests/full_disk/full_filesystem.h"
#include "tests/gui/modal_answers.h"
#include "tests/gui/windows_fixture.h"

namespace {

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Triggers `action`, answers its file dialog with `path` and the question
// whether to replace the file there with Yes; the texts of any other
// message box, which it closes.
QStringList SaveThroughDialog(QAction& action, const QString& path)
{
    QStringList boxes;
    AnswerModalsOf(action, [&](QDialog& modal) {
        if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
            files->selectFile(path);
            modal.accept();  // the dialog's own accept, as its Save button
        } else if (auto* box = qobject_cast<QMessageBox*>(&modal); box && box->button(QMessageBox::Yes)) {
            box->button(QMessageBox::Yes)->click();
        } else {
            if (box) boxes << box->text();
            modal.reject();
        }
        return false;
    });
    return boxes;
}

}  // namespace

class TFullDiskTests : public QObject {
    Q_OBJECT

    TWindowsFixture fixture_;
    QTemporaryDir settings_;

private slots:
    void initTestCase()
    {
        // The folders the dialogs remember go to settings of the test's own.
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    }
    void init() { fixture_.Open(); }
    void cleanup() { fixture_.Close(); }

    void aWriterOnAFullDiskSaysWhyAndKeepsTheOlderFiles_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("fill");
        for (const char* writer : {"picture", "window picture", "time series", "run state"})
            for (const TFill fill : {TFill::Blocks, TFill::Inodes})
                QTest::newRow((std::string(writer) + (fill == TFill::Blocks ? ", no blocks" : ", no inodes")).c_str())
                    << QString::fromLatin1(writer) << static_cast<int>(fill);
    }
    void aWriterOnAFullDiskSaysWhyAndKeepsTheOlderFiles()
    {
        QFETCH(QString, writer);
        QFETCH(int, fill);
        TFullFilesystem disk;
        if (!disk.Mounted()) QSKIP(disk.WhyNot().c_str());

        // A run to keep; the time series gathers samples while its window is open.
        fixture_.Analysis().TimeSeries().show();
        fixture_.EscapeAfter(3000);
        fixture_.Draw();
        TKeepMenus& menus = *f_Form2->findChild<TKeepMenus*>();
        QAction* action = menus.SavePictureAction();
        std::vector<std::string> files = {"trails.png"};
        std::string failed = "Cannot save the picture";
        if (writer == "window picture") {
            action = menus.SaveWindowPictureAction();
        } else if (writer == "time series") {
            action = fixture_.Analysis().ExportTimeSeriesAction();
            files = {"series.csv", "series-pairs.csv"};
            failed = "Cannot export the time series";
        } else if (writer == "run state") {
            action = f_Form2->findChild<TRunStateMenus*>()->SaveAction();
            files = {"run.state"};
            failed = "Cannot save the run state";
        }
        for (const std::string& name : files) disk.Put(name, "the older " + name + "\n");
        disk.Fill(static_cast<TFill>(fill));

        const std::string path = disk.Path(files.front()).string();
        const QStringList boxes = SaveThroughDialog(*action, QString::fromStdString(path));
        QEvent handled(QEvent::User);  // the error box comes once an event has been handled
        QApplication::sendEvent(f_Form2, &handled);

        QCOMPARE(boxes, QStringList());
        // The system's reason in the user's language, as the C library gives it in the window's locale.
        QCOMPARE(fixture_.Reports, QStringList(App()->Title() + u'|' +
                                               QString::fromStdString(failed + " '" + path + "': cannot write: " +
                                                                      std::strerror(ENOSPC) + ".")));
        for (const std::string& name : files) QCOMPARE(Bytes(disk.Path(name)), "the older " + name + "\n");
        std::sort(files.begin(), files.end());
        QCOMPARE(disk.OutputNames(), files);
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TFullDiskTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "full_disk_tests.moc"
