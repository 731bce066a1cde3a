// The analysis windows of the trajectory window, on the offscreen platform
// with a scripted keyboard: how they open, what a run shows in them, pause
// on event, saving and exporting (against the bytes of trajectories-run as
// a process of its own), and the Newtonian switch.
#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include <QTemporaryDir>

#include <functional>
#include <set>

#include "analysis/records.h"
#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/diagnostics_window.h"
#include "gui/events_window.h"
#include "gui/key_source.h"
#include "gui/program.h"
#include "gui/time_series_window.h"
#include "gui/unit2.h"
#include "tests/cli/run_process.h"
#include "tests/gui/scripted_keys.h"

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// trajectories-run with the window's default texts and separator, its state
// rows thrown away.
TProcessResult RunRunner(const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"--quiet", "--decimal-separator", f_Form2->DecimalSeparator().toStdString()};
    args.insert(args.end(), options.begin(), options.end());
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::File;
    setup.OutputFile = "/dev/null";
    return RunProgram(TRAJECTORIES_RUN, args, setup);
}

}  // namespace

class TAnalysisWindowTests : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramWindows> windows_;
    TScriptedKeys* keys_ = nullptr;
    int spaceTests_ = 0;  // in a pause; the run's test before its first pass is not counted

    // Escape at the end of pass `passes`; Space always pressed.
    void RunPasses(std::int64_t passes)
    {
        keys_->Passes = 0;
        spaceTests_ = 0;
        keys_->Script = [this, passes](TKey key) {
            if (key == TKey::Space) return keys_->Passes == 0 || ++spaceTests_ > 0;
            return key == TKey::Escape && keys_->Passes >= passes;
        };
        QTest::mouseClick(f_Form2->Button2, Qt::LeftButton);
    }

    // The rosette: masses 1e7 and 1, periapsis 1, apoapsis 1,6.
    void Rosette()
    {
        const std::pair<int, const char*> texts[] = {{1, "2"},  {3, "0"},  {7, "0"},        {9, "1"},
                                                     {13, "4180,95918967182"}, {27, "10000000"}, {28, "1"}};
        for (const auto& [field, text] : texts) f_Form2->Edit(field)->setText(QString::fromUtf8(text));
    }

    void Shortcut(const char* keys) { QTest::keySequence(f_Form2, QKeySequence(QString::fromLatin1(keys))); }

private slots:
    void init()
    {
        auto keys = std::make_unique<TScriptedKeys>();
        keys_ = keys.get();
        windows_ = std::make_unique<TProgramWindows>(std::move(keys));
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_Form2));
    }

    void cleanup() { windows_.reset(); }

    void shortcutsOpenTheWindowsAndLeaveTheTrajectoryWindowAsItIs()
    {
        const QList<QWidget*> children = f_Form2->findChildren<QWidget*>();
        QVERIFY(!AnalysisWindows->Watching());
        Shortcut("Ctrl+Shift+D");
        Shortcut("Ctrl+Shift+E");
        Shortcut("Ctrl+Shift+T");
        QVERIFY(AnalysisWindows->Diagnostics().isVisible());
        QVERIFY(AnalysisWindows->Events().isVisible());
        QVERIFY(AnalysisWindows->TimeSeries().isVisible());
        QCOMPARE(f_Form2->findChildren<QWidget*>(), children);
        QCOMPARE(AnalysisWindows->DiagnosticsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    }

    void contextMenuOnlyOnTheReadoutColumn()
    {
        auto* menu = qobject_cast<QMenu*>(AnalysisWindows->DiagnosticsAction()->parent());
        QVERIFY(menu);
        emit f_Form2->customContextMenuRequested(QPoint(500, 300));  // the plot
        QVERIFY(!menu->isVisible());
        emit f_Form2->customContextMenuRequested(QPoint(f_Form2->width() - 60, 100));
        QVERIFY(menu->isVisible());
        menu->close();
    }

    void aRunFillsTheWindows()
    {
        Rosette();
        AnalysisWindows->Diagnostics().show();
        AnalysisWindows->Events().show();
        AnalysisWindows->TimeSeries().show();
        RunPasses(260000);  // a little over three radial periods

        const QTableWidget& events = AnalysisWindows->Events().Table();
        QCOMPARE(events.rowCount(), 3);
        QCOMPARE(events.item(0, 2)->text(), QStringLiteral("close_approach"));
        QCOMPARE(events.item(0, 3)->text(), QStringLiteral("1-2"));

        const QTableWidget& pairs = AnalysisWindows->Diagnostics().PairTable();
        QCOMPARE(pairs.rowCount(), 1);
        QCOMPARE(pairs.item(0, 0)->text(), QStringLiteral("1-2"));
        QVERIFY(pairs.item(0, 15)->text().startsWith(QStringLiteral("97,8459")));  // measured
        QVERIFY(pairs.item(0, 16)->text().startsWith(QStringLiteral("97,8459")));  // predicted
        QVERIFY(AnalysisWindows->Diagnostics().ConservedText().contains(QStringLiteral("pass 260000")));

        TTimeSeriesWindow& series = AnalysisWindows->TimeSeries();
        QVERIFY(series.CurveNames().contains(QStringLiteral("e_aps 1-2")));
        QVERIFY(series.PointsShown(QStringLiteral("dE")) >= 2);
        series.ShowCurve(QStringLiteral("a 1-2"), true);
        QCOMPARE(series.PointsShown(QStringLiteral("a 1-2")), series.PointsShown(QStringLiteral("dE")));

        // Saved as the runner writes them.
        const QString saved = QDir::temp().filePath(QStringLiteral("trajectories_events.jsonl"));
        QVERIFY(AnalysisWindows->Events().SaveAs(saved));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 4);  // and the empty rest after the last newline
        QVERIFY(lines[0].startsWith("{\"t\":0.0031330558"));
        QVERIFY(lines[0].contains("\"type\":\"close_approach\",\"i\":1,\"j\":2"));

        const QString exported = QDir::temp().filePath(QStringLiteral("trajectories_series.csv"));
        QVERIFY(series.ExportCsv(exported));
        QFile diagnostics(exported), pairRows(QDir::temp().filePath(QStringLiteral("trajectories_series-pairs.csv")));
        QVERIFY(diagnostics.open(QIODevice::ReadOnly) && pairRows.open(QIODevice::ReadOnly));
        QCOMPARE(diagnostics.readLine(), QByteArray(DiagnosticsHeader));
        QCOMPARE(pairRows.readLine(), QByteArray(PairsHeader));
    }

    // What the windows write is what the runner writes: the events file
    // whole, and each exported row as the runner's row of that pass, byte
    // for byte, in the user's locale too.
    void exportsAreTheRunnersBytes()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
        AnalysisWindows->Events().show();
        AnalysisWindows->TimeSeries().show();

        // A short run, which the runner can write at every pass.
        RunPasses(3000);
        QVERIFY(AnalysisWindows->TimeSeries().ExportCsv(path("window.csv")));
        TProcessResult runner = RunRunner({"--passes", "3000", "--every", "1", "--diagnostics",
                                           path("runner.csv").toStdString(), "--pairs",
                                           path("runner-pairs.csv").toStdString()});
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        const std::pair<const char*, const char*> files[] = {{"window.csv", "runner.csv"},
                                                             {"window-pairs.csv", "runner-pairs.csv"}};
        for (const auto& [window, own] : files) {
            QList<QByteArray> exported = ReadFile(path(window)).split('\n');
            QList<QByteArray> written = ReadFile(path(own)).split('\n');
            QCOMPARE(exported.takeLast(), QByteArray());  // after the last line feed
            QCOMPARE(written.takeLast(), QByteArray());
            QVERIFY2(exported.size() >= 3, window);  // the header and two rows at least
            QCOMPARE(exported.takeFirst(), written.takeFirst());
            const std::set<QByteArray> rows(written.begin(), written.end());
            for (const QByteArray& row : exported) QVERIFY2(rows.count(row), row.constData());
        }

        // Long enough for a close approach of each binary pair.
        RunPasses(60000);
        QVERIFY(AnalysisWindows->Events().SaveAs(path("window.jsonl")));
        runner = RunRunner({"--passes", "60000", "--every", "60000", "--events", path("runner.jsonl").toStdString()});
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        QCOMPARE(ReadFile(path("window.jsonl")).count('\n'), 2);
        QCOMPARE(ReadFile(path("window.jsonl")), ReadFile(path("runner.jsonl")));
    }

    void closedWindowsFollowNothing()
    {
        Rosette();
        RunPasses(90000);
        QCOMPARE(AnalysisWindows->Events().Table().rowCount(), 0);
        QCOMPARE(AnalysisWindows->TimeSeries().PointsShown(QStringLiteral("dE")), 0);
    }

    void pauseOnEventPausesAfterThePassOfTheEvent()
    {
        Rosette();
        AnalysisWindows->Events().show();
        AnalysisWindows->Events().SetPauseOnEvent(true);
        RunPasses(100000);
        QCOMPARE(spaceTests_, 1);  // one pause, at the one close approach
        QCOMPARE(AnalysisWindows->Events().Table().item(0, 1)->text(), QStringLiteral("83637"));
    }

    void newtonianSwitchNamesItselfInTheTitleAndDropsRs()
    {
        const QString title = f_Form2->windowTitle();
        Shortcut("Ctrl+Shift+N");
        QVERIFY(AnalysisWindows->Newtonian());
        QCOMPARE(f_Form2->windowTitle(), title + QStringLiteral(" — Newtonian (rs = 0)"));
        Rosette();
        AnalysisWindows->Diagnostics().show();
        RunPasses(10);
        QCOMPARE(AnalysisWindows->Diagnostics().PairTable().item(0, 3)->text(), QStringLiteral("0"));  // rs
        AnalysisWindows->NewtonianAction()->trigger();  // the menu entry, as the Diagnostics window has the focus
        QCOMPARE(f_Form2->windowTitle(), title);
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TAnalysisWindowTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "analysis_window_tests.moc"
