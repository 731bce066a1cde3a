// The analysis windows of the trajectory window, on the offscreen platform
// with a scripted keyboard: how they open, what a run shows in them, pause
// on event, saving and exporting (against the bytes of trajectories-run as
// a process of its own), and the Newtonian switch.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>

#include "analysis/records.h"
#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/diagnostics_window.h"
#include "gui/events_window.h"
#include "gui/key_source.h"
#include "gui/meter_twin.h"
#include "gui/number_cells.h"
#include "gui/program.h"
#include "gui/time_series_window.h"
#include "gui/unit2.h"
#include "setups/presets.h"
#include "tests/cli/run_process.h"
#include "tests/gui/scripted_keys.h"
#include "tests/gui/windows_fixture.h"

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

// A number as the C++ library reads it, from the runner's file or from a
// cell of the window, whose decimal separator it is given.
long double NumberIn(QString text, const QString& separator = QStringLiteral("."))
{
    const std::string s = text.replace(separator, QStringLiteral(".")).toStdString();
    long double value = NAN;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) qWarning("not a number: '%s'", s.c_str());
    return value;
}

// A number as the windows show it: rounded to 15 significant digits.
long double Shown(long double v)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14);
    return NumberIn(QString::fromLatin1(text, int(written.ptr - text)));
}

// The threads of this process: a twin that has stopped leaves none. The
// windows' first run may start threads of the toolkit's own.
long Threads()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

}  // namespace

class TAnalysisWindowTests : public QObject {
    Q_OBJECT

    TWindowsFixture fixture_;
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
        const std::pair<int, const char*> texts[] = {
            {1, "2"}, {3, "0"}, {7, "0"}, {9, "1"}, {13, "4180,95918967182"}, {27, "10000000"}, {28, "1"}};
        for (const auto& [field, text] : texts) f_Form2->Edit(field)->setText(QString::fromUtf8(text));
    }

    // Mercury at step parameter 1, where the meter's own error is 14 % of
    // what it measures.
    void MercuryAtStepOne()
    {
        const FieldTexts& texts = FindPreset("mercury")->Setup.Texts;
        for (int field = 1; field <= FieldCount; ++field)
            f_Form2->Edit(field)->setText(
                QString::fromStdString(texts[field - 1]).replace(QStringLiteral("."), f_Form2->DecimalSeparator()));
        f_Form2->Edit(2)->setText(QStringLiteral("1"));
    }

    void Shortcut(const char* keys) { QTest::keySequence(f_Form2, QKeySequence(QString::fromLatin1(keys))); }

    // The pass of the snapshot Diagnostics shows.
    std::int64_t DiagnosticsPass() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^pass (\\d+)")).match(fixture_.Analysis().Diagnostics().ConservedText());
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

private slots:
    void init()
    {
        fixture_.Open();
        keys_ = &fixture_.Keys();
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_Form2));
    }

    void cleanup() { fixture_.Close(); }

    void shortcutsOpenTheWindowsAndLeaveTheTrajectoryWindowAsItIs()
    {
        const QList<QWidget*> children = f_Form2->findChildren<QWidget*>();
        QVERIFY(!fixture_.Analysis().Watching());
        Shortcut("Ctrl+Shift+D");
        Shortcut("Ctrl+Shift+E");
        Shortcut("Ctrl+Shift+T");
        QVERIFY(fixture_.Analysis().Diagnostics().isVisible());
        QVERIFY(fixture_.Analysis().Events().isVisible());
        QVERIFY(fixture_.Analysis().TimeSeries().isVisible());
        QCOMPARE(f_Form2->findChildren<QWidget*>(), children);
        QCOMPARE(fixture_.Analysis().DiagnosticsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    }

    void contextMenuOnlyOnTheReadoutColumn()
    {
        auto* menu = qobject_cast<QMenu*>(fixture_.Analysis().DiagnosticsAction()->parent());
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
        fixture_.Analysis().Diagnostics().show();
        fixture_.Analysis().Events().show();
        fixture_.Analysis().TimeSeries().show();
        RunPasses(260000);  // a little over three radial periods

        const QTableWidget& events = fixture_.Analysis().Events().Table();
        QCOMPARE(events.rowCount(), 3);
        QCOMPARE(events.item(0, 2)->text(), QStringLiteral("close_approach"));
        QCOMPARE(events.item(0, 3)->text(), QStringLiteral("1-2"));

        const QTableWidget& pairs = fixture_.Analysis().Diagnostics().PairTable();
        QCOMPARE(pairs.rowCount(), 1);
        QCOMPARE(pairs.item(0, 0)->text(), QStringLiteral("1-2"));
        QVERIFY(pairs.item(0, 15)->text().startsWith(QStringLiteral("97,8459")));  // measured
        QVERIFY(pairs.item(0, 16)->text().startsWith(QStringLiteral("97,8459")));  // predicted
        QVERIFY(fixture_.Analysis().Diagnostics().ConservedText().contains(QStringLiteral("pass 260000")));

        TTimeSeriesWindow& series = fixture_.Analysis().TimeSeries();
        QVERIFY(series.CurveNames().contains(QStringLiteral("e_aps 1-2")));
        QVERIFY(series.PointsShown(QStringLiteral("dE")) >= 2);
        series.ShowCurve(QStringLiteral("a 1-2"), true);
        series.ShowCurve(QStringLiteral("e 1-2"), true);
        QVERIFY(series.PointsShown(QStringLiteral("a 1-2")) >= 2);
        QCOMPARE(series.PointsShown(QStringLiteral("a 1-2")), series.PointsShown(QStringLiteral("e 1-2")));

        // Saved as the runner writes them.
        const QString saved = QDir::temp().filePath(QStringLiteral("trajectories_events.jsonl"));
        fixture_.Analysis().Events().SaveAs(saved.toStdString());
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 4);  // and the empty rest after the last newline
        QVERIFY(lines[0].startsWith("{\"t\":0.0031330558"));
        QVERIFY(lines[0].contains("\"type\":\"close_approach\",\"i\":1,\"j\":2"));

        const QString exported = QDir::temp().filePath(QStringLiteral("trajectories_series.csv"));
        series.ExportCsv(exported);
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
        fixture_.Analysis().Events().show();
        fixture_.Analysis().TimeSeries().show();

        // A short run, which the runner can write at every pass.
        RunPasses(3000);
        fixture_.Analysis().TimeSeries().ExportCsv(path("window.csv"));
        TProcessResult runner =
            RunRunner({"--passes", "3000", "--every", "1", "--diagnostics", path("runner.csv").toStdString(), "--pairs",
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
        fixture_.Analysis().Events().SaveAs(path("window.jsonl").toStdString());
        runner = RunRunner({"--passes", "60000", "--every", "60000", "--events", path("runner.jsonl").toStdString()});
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        QCOMPARE(ReadFile(path("window.jsonl")).count('\n'), 2);
        QCOMPARE(ReadFile(path("window.jsonl")), ReadFile(path("runner.jsonl")));
    }

    // A dialog held open for 20 s of the windows' clock, which here ticks a
    // microsecond per pass: the time is the user's, and the snapshots go on
    // at the screen's pace after it. The title says what holds the run.
    void noFreezeAfterADialog()
    {
        using namespace std::chrono;
        nanoseconds dialogTime{};
        fixture_.Analysis().Meter().SetClock(
            [this, &dialogTime] { return steady_clock::time_point(microseconds(keys_->Passes)) + dialogTime; });
        fixture_.Analysis().Diagnostics().show();
        std::int64_t dialogClosedAt = -1, shownAtEnd = -1;
        QString titleInDialog;
        constexpr std::int64_t Passes = 300000;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys_->Passes == 1000)
                QTimer::singleShot(0, f_Form2, [&] {
                    QDialog dialog(f_Form2);
                    QTimer::singleShot(0, &dialog, [&] {
                        titleInDialog = f_Form2->windowTitle();
                        dialogTime += seconds(20);
                        dialog.accept();
                    });
                    dialog.exec();
                    dialogClosedAt = keys_->Passes;
                });
            if (keys_->Passes < Passes) return false;
            shownAtEnd = DiagnosticsPass();
            return true;
        };
        fixture_.Draw();
        QVERIFY(dialogClosedAt > 0);
        QVERIFY2(titleInDialog.endsWith(QStringLiteral(" — running — waiting for a dialog")),
                 qPrintable(titleInDialog));
        QVERIFY(!f_Form2->windowTitle().contains(QStringLiteral("dialog")));
        // A snapshot every frame (1/60 s at most: 16667 passes) and a clock
        // read every 256 passes.
        QVERIFY2(shownAtEnd >= Passes - 20000, QByteArray::number(shownAtEnd));
    }

    // rs of a pair of unit masses, 2 / 101505625, in full; its cell shows it
    // unwrapped and whole, on hover and on copy too.
    void numbersAreShownWhole()
    {
        Rosette();
        f_Form2->Edit(27)->setText(QStringLiteral("1"));
        TDiagnosticsWindow& diagnostics = fixture_.Analysis().Diagnostics();
        diagnostics.show();
        RunPasses(10);
        auto& pairs = const_cast<QTableWidget&>(diagnostics.PairTable());
        const QString rs = QStringLiteral("1,97033415635833E-8");
        QTableWidgetItem* cell = pairs.item(0, 3);
        QCOMPARE(cell->text(), rs);
        QCOMPARE(cell->toolTip(), rs);
        QVERIFY(!pairs.wordWrap());
        QVERIFY(pairs.columnWidth(3) >= pairs.fontMetrics().horizontalAdvance(rs));
        pairs.clearSelection();
        cell->setSelected(true);
        QCOMPARE(SelectedCellsText(pairs), rs);
        pairs.setFocus();
        QTest::keySequence(&pairs, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), rs);
    }

    // The table keeps the latest events; the saved log every one.
    void eventsTableKeepsBoundedRowsAndTheLogAll()
    {
        TEventsWindow& window = fixture_.Analysis().Events();
        window.RunBegan(",");
        constexpr int Extra = 5;
        std::vector<TEvent> events;
        for (int n = 1; n <= TEventsWindow::KeptRows + Extra; ++n)
            events.push_back({TEventType::CloseApproach, n, 0.5L * n, 1, 2, 1, 2});
        window.AddEvents(events);
        const QTableWidget& table = window.Table();
        QCOMPARE(table.rowCount(), TEventsWindow::KeptRows);
        QCOMPARE(table.item(0, 1)->text(), QString::number(Extra + 1));
        QCOMPARE(table.item(table.rowCount() - 1, 1)->text(), QString::number(TEventsWindow::KeptRows + Extra));
        QTemporaryDir folder;
        const std::string saved = folder.filePath(QStringLiteral("all.jsonl")).toStdString();
        window.SaveAs(saved);
        const QList<QByteArray> lines = ReadFile(QString::fromStdString(saved)).split('\n');
        QCOMPARE(lines.size(), TEventsWindow::KeptRows + Extra + 1);  // and the empty rest after the last line feed
        QVERIFY(lines[0].startsWith("{\"t\":0.5,\"pass\":1,"));
    }

    // Backspace pauses at the end of pass 500: Diagnostics has painted that
    // pass before the run waits.
    void aPauseShowsItsStateInDiagnostics()
    {
        fixture_.Analysis().Diagnostics().show();
        std::int64_t paintedInPause = -1;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key == TKey::Backspace) return keys_->Passes == 500;
            if (key == TKey::Space && keys_->Passes == 500) {
                paintedInPause = fixture_.Analysis().Diagnostics().PaintedPass();
                return true;
            }
            return key == TKey::Escape && keys_->Passes >= 1000;
        };
        fixture_.Draw();
        QCOMPARE(paintedInPause, std::int64_t(500));
    }

    // With every analysis window closed, the title says why the run paused.
    void pauseOnEventSaysWhyWithTheWindowsClosed()
    {
        Rosette();
        fixture_.Analysis().Events().SetPauseOnEvent(true);
        QString titleInPause;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key == TKey::Space && keys_->Passes > 0) {
                titleInPause = f_Form2->windowTitle();
                return true;
            }
            return key == TKey::Escape && keys_->Passes >= 100000;
        };
        fixture_.Draw();
        QVERIFY2(titleInPause.endsWith(
                     QStringLiteral(" — paused on event: close_approach of 1-2 at pass 83637 — Space resumes")),
                 qPrintable(titleInPause));
        QVERIFY(!f_Form2->windowTitle().contains(QStringLiteral("paused")));
    }

    // The rosette's osculating Kepler period at the start in a hundred steps
    // of t, however fast the run goes (a from r = 1 and v by vis-viva); a
    // window closed for a while leaves a gap; a new run starts afresh.
    void timeSeriesIsSampledBySimulatedTime()
    {
        Rosette();
        TTimeSeriesWindow& series = fixture_.Analysis().TimeSeries();
        series.show();
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys_->Passes == 40000) series.hide();
            if (keys_->Passes == 60000) series.show();
            return keys_->Passes >= 100000;
        };
        fixture_.Draw();
        const double mu = 10000001.0, v = 4180.95918967182;
        const double a = 1 / (2 - ((v * v) / mu));
        const double spacing = (2 * M_PI * std::sqrt(((a * a) * a) / mu)) / 100;
        const std::vector<Extended> times = series.SampleTimes();
        QVERIFY(times.size() > 10);
        int gaps = 0;
        for (std::size_t n = 1; n < times.size(); ++n) {
            const double step = static_cast<double>(times[n] - times[n - 1]);
            if (step > 2 * spacing) {
                ++gaps;
                continue;
            }
            QVERIFY2(step > spacing * 0.999 && step < spacing * 1.01, qPrintable(QString::number(step / spacing)));
        }
        QCOMPARE(gaps, 1);
        QCOMPARE(series.PiecesShown(QStringLiteral("dE")), 2);

        RunPasses(10);
        QCOMPARE(series.SampleTimes().front(), Extended(0));
        QCOMPARE(series.PiecesShown(QStringLiteral("dE")), 1);
    }

    void closedWindowsFollowNothing()
    {
        Rosette();
        RunPasses(90000);
        QCOMPARE(fixture_.Analysis().Events().Table().rowCount(), 0);
        QCOMPARE(fixture_.Analysis().TimeSeries().PointsShown(QStringLiteral("dE")), 0);
    }

    void pauseOnEventPausesAfterThePassOfTheEvent()
    {
        Rosette();
        fixture_.Analysis().Events().show();
        fixture_.Analysis().Events().SetPauseOnEvent(true);
        RunPasses(100000);
        QCOMPARE(spaceTests_, 1);  // one pause, at the one close approach
        QCOMPARE(fixture_.Analysis().Events().Table().item(0, 1)->text(), QStringLiteral("83637"));
    }

    // The error columns are the runner's error_deg, extrapolated_deg and
    // newtonian_deg of the period the window shows (15 digits of them); the
    // run ends only when both companions have caught up with it, and their
    // threads are gone when the run has ended.
    void meterErrorIsTheRunnersErrorColumns()
    {
        constexpr std::int64_t Passes = 300000;  // three radial periods
        MercuryAtStepOne();
        TDiagnosticsWindow& diagnostics = fixture_.Analysis().Diagnostics();
        diagnostics.show();
        RunPasses(1);
        const long threadsBefore = Threads();
        fixture_.Analysis().MeterErrorAction()->trigger();  // the Analysis menu's entry sets the window's box
        QVERIFY(diagnostics.MeterErrorBox().isChecked());
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key == TKey::Space) return true;
            if (key != TKey::Escape || keys_->Passes < Passes) return false;
            diagnostics.DoubleStep()->WaitForPass(2 * Passes);
            diagnostics.Twin()->WaitForPass(Passes);
            return true;
        };
        fixture_.Draw();
        QCOMPARE(Threads(), threadsBefore);

        const TProcessResult runner =
            RunProgram(TRAJECTORIES_RUN, {"--quiet", "--preset", "mercury", "--step", "1", "--passes",
                                          std::to_string(Passes), "--precession", "-", "--meter-error"});
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        const QStringList rows = QString::fromStdString(runner.Out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 4);  // the header and three periods
        const QStringList last = rows.back().split(u',');
        QCOMPARE(last[2], QStringLiteral("3"));

        const QTableWidget& pairs = diagnostics.PairTable();
        QCOMPARE(pairs.columnCount(), 24);
        QCOMPARE(pairs.horizontalHeaderItem(21)->text(), QStringLiteral("error, two steps (°)"));
        QCOMPARE(pairs.horizontalHeaderItem(22)->text(), QStringLiteral("Δϖ extrapolated (°)"));
        QCOMPARE(pairs.horizontalHeaderItem(23)->text(), QStringLiteral("Δϖ at rs = 0 (°)"));
        const QString separator = f_Form2->DecimalSeparator();
        QCOMPARE(NumberIn(pairs.item(0, 15)->text(), separator), Shown(NumberIn(last[4])));
        for (int column = 21; column < 24; ++column)
            QCOMPARE(NumberIn(pairs.item(0, column)->text(), separator), Shown(NumberIn(last[column - 11])));
        // Both estimates of the error hold for Mercury: the advance less
        // either is the advance for this force, 1.91330e-5 degrees.
        for (int column : {10, 12})
            QVERIFY(std::fabs((NumberIn(last[4]) - NumberIn(last[column])) - 1.91330e-5L) < 1e-9L);
    }

    // Without the switch the table keeps its columns and no companion runs;
    // on a run that is itself Newtonian only the doubled step runs, and a
    // note says why there is no twin.
    void meterErrorColumnsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("newtonian");
        QTest::newRow("not asked") << false << false;
        QTest::newRow("not asked, Newtonian") << false << true;
        QTest::newRow("asked, Newtonian") << true << true;
    }
    void meterErrorColumnsOnlyWhenAsked()
    {
        QFETCH(bool, asked);
        QFETCH(bool, newtonian);
        TDiagnosticsWindow& diagnostics = fixture_.Analysis().Diagnostics();
        diagnostics.show();
        diagnostics.MeterErrorBox().setChecked(asked);
        fixture_.Analysis().NewtonianAction()->setChecked(newtonian);
        Rosette();
        RunPasses(10);
        QCOMPARE(diagnostics.PairTable().columnCount(), asked ? 24 : 21);
        QCOMPARE(diagnostics.PairTable().horizontalHeaderItem(20)->text(), QStringLiteral("1st-order GR (°)"));
        QCOMPARE(diagnostics.DoubleStep() != nullptr, asked);
        QVERIFY(!diagnostics.Twin());
        const auto notes = diagnostics.findChildren<QLabel*>();
        const bool said = std::any_of(notes.begin(), notes.end(), [](const QLabel* l) {
            return l->isVisible() && l->text().startsWith(QStringLiteral("The run is Newtonian (rs = 0)"));
        });
        QCOMPARE(said, asked && newtonian);
    }

    // A paused run holds its companions a lead of passes ahead, where they
    // wait (the doubled step at two of its passes for one of the run's);
    // ending the run ends the waiting companions, and a new Draw starts
    // afresh.
    void twinWaitsAtItsLeadAndStopsWithTheRun()
    {
        TDiagnosticsWindow& diagnostics = fixture_.Analysis().Diagnostics();
        Rosette();
        RunPasses(1);
        const long threadsBefore = Threads();
        diagnostics.MeterErrorBox().setChecked(true);
        std::int64_t twinInPause = -1, doubleStepInPause = -1;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key == TKey::Backspace) return keys_->Passes == 10;
            if (key == TKey::Space && keys_->Passes == 10) {
                twinInPause = diagnostics.Twin()->WaitForPass(10 + TMeterTwin::Lead + 1);
                doubleStepInPause = diagnostics.DoubleStep()->WaitForPass(20 + TMeterTwin::Lead + 1);
                return true;
            }
            return key == TKey::Escape && keys_->Passes >= 20;
        };
        fixture_.Draw();
        QCOMPARE(twinInPause, 10 + TMeterTwin::Lead + 1);
        QCOMPARE(doubleStepInPause, 20 + TMeterTwin::Lead + 1);
        QCOMPARE(Threads(), threadsBefore);
        QVERIFY(diagnostics.Twin()->WaitForPass(0) <= 20 + TMeterTwin::Lead + 1);  // on with the run, no further

        RunPasses(5);
        QVERIFY(diagnostics.Twin()->WaitForPass(0) <= 5 + TMeterTwin::Lead + 1);
        QCOMPARE(Threads(), threadsBefore);
    }

    void newtonianSwitchNamesItselfInTheTitleAndDropsRs()
    {
        const QString title = f_Form2->windowTitle();
        Shortcut("Ctrl+Shift+N");
        QVERIFY(fixture_.Analysis().Newtonian());
        QCOMPARE(f_Form2->windowTitle(), title + QStringLiteral(" — Newtonian (rs = 0)"));
        Rosette();
        fixture_.Analysis().Diagnostics().show();
        RunPasses(10);
        QCOMPARE(fixture_.Analysis().Diagnostics().PairTable().item(0, 3)->text(), QStringLiteral("0"));  // rs
        fixture_.Analysis().NewtonianAction()->trigger();  // the menu entry, as the Diagnostics window has the focus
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
