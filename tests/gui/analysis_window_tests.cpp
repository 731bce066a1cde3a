// The analysis windows of the trajectory window, on the offscreen platform
// with a scripted keyboard: how they open, what a run shows in them, pause
// on event, saving and exporting (against the bytes of trajectories-run as
// a process of its own), and the Newtonian switch.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>

#include "analysis/records.h"
#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/diagnostics_window.h"
#include "gui/events_window.h"
#include "gui/key_source.h"
#include "gui/meter_twin.h"
#include "gui/next_run.h"
#include "gui/number_cells.h"
#include "gui/program.h"
#include "gui/time_series_window.h"
#include "gui/unit2.h"
#include "inputs/fields.h"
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

// The column under a header: its place comes from the record tables, so
// that a column added to one moves it.
int ColumnHeaded(const QTableWidget& table, const char* header)
{
    for (int column = 0; column < table.columnCount(); ++column)
        if (table.horizontalHeaderItem(column)->text() == QString::fromUtf8(header)) return column;
    qWarning("no column headed '%s'", header);
    return -1;
}

QTableWidgetItem* Cell(const QTableWidget& table, int row, const char* header)
{
    return table.item(row, ColumnHeaded(table, header));
}

QStringList Headers(const QTableWidget& table)
{
    QStringList headers;
    for (int column = 0; column < table.columnCount(); ++column) headers << table.horizontalHeaderItem(column)->text();
    return headers;
}

// What the pairs table shows: each pair's physics, then the meter's
// measurement, as the tables label them; the meter's error while a twin runs.
QStringList PairTableHeaders(TOptionalColumns twin)
{
    QStringList headers;
    for (const auto* c : ShownColumns(PairColumns())) headers << QString::fromUtf8(c->Label);
    for (const auto* c : ShownColumns(PrecessionColumns(), twin)) headers << QString::fromUtf8(c->Label);
    return headers;
}

// The runner's CSV as rows of cells by column name, its header kept.
struct TRunnerCsv {
    QStringList Columns;
    std::vector<QStringList> Rows;

    explicit TRunnerCsv(const QByteArray& text)
    {
        const QStringList lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
        if (lines.isEmpty()) return;
        Columns = lines.front().split(u',');
        for (qsizetype n = 1; n < lines.size(); ++n) Rows.push_back(lines[n].split(u','));
    }
    QString Cell(const QStringList& row, const QString& column) const { return row.value(Columns.indexOf(column)); }
};

// A cell of a window shows the runner's value (a number to 15 digits,
// "—" where it cannot be formed).
void ExpectShown(const QString& cell, const QString& runner, const QString& separator, const QString& what)
{
    if (runner == QStringLiteral("—")) {
        QVERIFY2(cell == runner, qPrintable(what + QStringLiteral(": ") + cell));
        return;
    }
    QVERIFY2(NumberIn(cell, separator) == Shown(NumberIn(runner)),
             qPrintable(what + QStringLiteral(": ") + cell + QStringLiteral(" against the runner's ") + runner));
}

// Painting that takes time on the windows' clock: every paint event of a
// widget of an analysis window costs `cost`, so that a window painted often
// uses up its share of the run's time however fast the machine paints.
class TCostlyPainting : public QObject {
public:
    explicit TCostlyPainting(std::chrono::nanoseconds cost) : cost_(cost) { qApp->installEventFilter(this); }
    ~TCostlyPainting() override { qApp->removeEventFilter(this); }
    std::chrono::nanoseconds Spent() const { return spent_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && dynamic_cast<const TAnalysisWindow*>(widget->window()))
            spent_ += cost_;
        return false;
    }

private:
    std::chrono::nanoseconds cost_, spent_{};
};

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

    // Each body's x, y, z, vx, vy, vz and mass, written with a full stop.
    using TBodyTexts = std::array<const char*, 7>;

    // Sets the count and the bodies' fields, with the window's separator;
    // the runner's options for the same texts.
    std::vector<std::string> SetBodies(std::initializer_list<TBodyTexts> bodies)
    {
        const QString count = QString::number(bodies.size());
        f_Form2->Edit(FieldOf(0, TQuantity::Count).Number)->setText(count);
        std::vector<std::string> options = {"--count", count.toStdString()};
        const TQuantity quantities[] = {TQuantity::X,  TQuantity::Y,  TQuantity::Z,   TQuantity::VX,
                                        TQuantity::VY, TQuantity::VZ, TQuantity::Mass};
        int body = 0;
        for (const TBodyTexts& texts : bodies) {
            ++body;
            for (int q = 0; q < 7; ++q) {
                const TField& field = FieldOf(body, quantities[q]);
                const QString text = QString::fromLatin1(texts[q]).replace(u'.', f_Form2->DecimalSeparator());
                f_Form2->Edit(field.Number)->setText(text);
                options.insert(options.end(), {field.Option, text.toStdString()});
            }
        }
        return options;
    }

    // A run in three dimensions: the tilted rosette (masses 1e7 and 1,
    // periapsis 1, apoapsis 1,6, its plane turned about x) and a light body
    // farther out, bound to the heavy one and not to the light one.
    std::vector<std::string> TiltedRosetteAndMoon()
    {
        return SetBodies({{"0", "0", "0", "0", "0", "0", "1e7"},
                          {"1", "0", "0", "0", "2508.575513803092", "3344.767351737456", "1"},
                          {"-20", "3", "1", "50", "-700", "120", "0.001"}});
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
        QCOMPARE(Cell(events, 0, "type")->text(), QStringLiteral("close_approach"));
        QCOMPARE(Cell(events, 0, "pair")->text(), QStringLiteral("1-2"));

        const QTableWidget& pairs = fixture_.Analysis().Diagnostics().PairTable();
        QCOMPARE(pairs.rowCount(), 1);
        QCOMPARE(Cell(pairs, 0, "pair")->text(), QStringLiteral("1-2"));
        QVERIFY(Cell(pairs, 0, "Δϖ measured (°)")->text().startsWith(QStringLiteral("97,8459")));
        QVERIFY(Cell(pairs, 0, "Δϖ predicted (°)")->text().startsWith(QStringLiteral("97,8459")));
        // A line for the pass and time, and one each for E, P and L with
        // their errors.
        const QString conserved = fixture_.Analysis().Diagnostics().ConservedText();
        QVERIFY2(QRegularExpression(QStringLiteral("^pass 260000   t = \\S+\\nE = \\S+   dE = \\S+\\n"
                                                   "P = \\(\\S+, \\S+, \\S+\\)   dP = \\S+\\n"
                                                   "L = \\(\\S+, \\S+, \\S+\\)   dL = \\S+$"))
                     .match(conserved)
                     .hasMatch(),
                 qPrintable(conserved));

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
        QCOMPARE(diagnostics.readLine(), QByteArray::fromStdString(CsvHeader(DiagnosticsColumns())));
        QCOMPARE(pairRows.readLine(), QByteArray::fromStdString(CsvHeader(PairColumns())));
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

    // Every cell of Diagnostics and of Events, painted in a pause, is the
    // runner's value of that pass, written by trajectories-run as a process
    // of its own: each pair column from the --pairs column the record table
    // names (3 rs and 2 rs from its rs), each period column from the pair's
    // last --precession row, the conserved quantities from --diagnostics,
    // the events from --events.
    void diagnosticsAndEventsCellsAreTheRunnersValues()
    {
        constexpr std::int64_t Passes = 260000;  // two radial periods of the rosette
        const std::vector<std::string> fields = TiltedRosetteAndMoon();
        TDiagnosticsWindow& diagnostics = fixture_.Analysis().Diagnostics();
        diagnostics.show();
        fixture_.Analysis().Events().show();
        QString conserved;
        using TCells = QMap<QString, QString>;  // a row's texts by their columns' headers
        std::vector<TCells> pairCells, eventCells;
        QStringList pairHeaders;
        auto cellsOf = [](const QTableWidget& table) {
            std::vector<TCells> rows(table.rowCount());
            for (int row = 0; row < table.rowCount(); ++row)
                for (int column = 0; column < table.columnCount(); ++column)
                    rows[row][table.horizontalHeaderItem(column)->text()] = table.item(row, column)->text();
            return rows;
        };
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key == TKey::Backspace) return keys_->Passes == Passes;
            if (key == TKey::Space && keys_->Passes == Passes) {
                conserved = diagnostics.ConservedText();
                pairHeaders = Headers(diagnostics.PairTable());
                pairCells = cellsOf(diagnostics.PairTable());
                eventCells = cellsOf(fixture_.Analysis().Events().Table());
                return true;
            }
            return key == TKey::Escape && keys_->Passes > Passes;
        };
        fixture_.Draw();

        QTemporaryDir folder;
        auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)).toStdString(); };
        std::vector<std::string> options = fields;
        options.insert(options.end(), {"--passes", std::to_string(Passes), "--every", std::to_string(Passes),
                                       "--diagnostics", path("d.csv"), "--pairs", path("p.csv"), "--precession",
                                       path("q.csv"), "--events", path("e.jsonl")});
        const TProcessResult runner = RunRunner(options);
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        const QString separator = f_Form2->DecimalSeparator();

        const TRunnerCsv conservedRows(ReadFile(QString::fromStdString(path("d.csv"))));
        const QStringList& last = conservedRows.Rows.back();
        QCOMPARE(last.front(), QString::number(Passes));
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("^pass (\\d+)   t = (\\S+)\nE = (\\S+)   dE = (\\S+)\n"
                                              "P = \\((\\S+), (\\S+), (\\S+)\\)   dP = (\\S+)\n"
                                              "L = \\((\\S+), (\\S+), (\\S+)\\)   dL = (\\S+)$"))
                .match(conserved);
        QVERIFY2(shown.hasMatch(), qPrintable(conserved));
        QCOMPARE(shown.captured(1), QString::number(Passes));
        for (int n = 1; n < conservedRows.Columns.size(); ++n)
            ExpectShown(shown.captured(n + 1), last[n], separator, conservedRows.Columns[n]);

        const TRunnerCsv pairs(ReadFile(QString::fromStdString(path("p.csv"))));
        const TRunnerCsv periods(ReadFile(QString::fromStdString(path("q.csv"))));
        QCOMPARE(pairHeaders, PairTableHeaders(TOptionalColumns::Left));
        QCOMPARE(int(pairCells.size()), 3);
        int measured = 0;
        for (const TCells& cells : pairCells) {
            const QString pair = cells.value(QStringLiteral("pair"));
            QStringList row, period;
            for (const QStringList& r : pairs.Rows)
                if (pairs.Cell(r, "pass") == QString::number(Passes) &&
                    pairs.Cell(r, "i") + u'-' + pairs.Cell(r, "j") == pair)
                    row = r;
            for (const QStringList& r : periods.Rows)
                if (periods.Cell(r, "i") + u'-' + periods.Cell(r, "j") == pair) period = r;  // the pair's last period
            QVERIFY2(!row.isEmpty(), qPrintable(pair));
            int checked = 1;  // the pair
            for (const auto* c : ShownColumns(PairColumns()))
                if (c->Name) {
                    ExpectShown(cells.value(QString::fromUtf8(c->Label)), pairs.Cell(row, c->Name), separator,
                                pair + u' ' + QString::fromUtf8(c->Name));
                    ++checked;
                }
            const long double rs = NumberIn(pairs.Cell(row, QStringLiteral("rs")));
            QCOMPARE(NumberIn(cells.value(QStringLiteral("3 rs (ISCO)")), separator), Shown(rs * 3));
            QCOMPARE(NumberIn(cells.value(QStringLiteral("2 rs")), separator), Shown(rs * 2));
            checked += 2;
            for (const auto* c : ShownColumns(PrecessionColumns()))
                if (c->Name) {
                    ExpectShown(cells.value(QString::fromUtf8(c->Label)),
                                period.isEmpty() ? QStringLiteral("—") : periods.Cell(period, c->Name), separator,
                                pair + u' ' + QString::fromUtf8(c->Name));
                    ++checked;
                }
            QCOMPARE(checked, int(pairHeaders.size()));  // every column of the table
            measured += period.isEmpty() ? 0 : 1;
        }
        QCOMPARE(measured, 1);  // the rosette's pair; the moon's has no period yet

        const QList<QByteArray> events = ReadFile(QString::fromStdString(path("e.jsonl"))).split('\n');
        QCOMPARE(int(eventCells.size()), int(events.size()) - 1);  // and the empty rest after the last line feed
        QVERIFY(eventCells.size() >= 2);
        for (std::size_t n = 0; n < eventCells.size(); ++n) {
            const TCells& cells = eventCells[n];
            const QRegularExpressionMatch e =
                QRegularExpression(QStringLiteral("^\\{\"t\":(\\S+),\"pass\":(\\d+),\"type\":\"(\\w+)\",\"i\":(\\d),"
                                                  "\"j\":(\\d),\"r\":(\\S+),\"r_over_rs\":(\\S+)\\}$"))
                    .match(QString::fromUtf8(events[qsizetype(n)]));
            QVERIFY2(e.hasMatch(), events[qsizetype(n)].constData());
            QCOMPARE(cells.size(), 6);
            ExpectShown(cells.value(QStringLiteral("t")), e.captured(1), separator, QStringLiteral("event t"));
            QCOMPARE(cells.value(QStringLiteral("pass")), e.captured(2));
            QCOMPARE(cells.value(QStringLiteral("type")), e.captured(3));
            QCOMPARE(cells.value(QStringLiteral("pair")), e.captured(4) + u'-' + e.captured(5));
            ExpectShown(cells.value(QStringLiteral("r")), e.captured(6), separator, QStringLiteral("event r"));
            ExpectShown(cells.value(QStringLiteral("r / rs")), e.captured(7), separator,
                        QStringLiteral("event r / rs"));
        }
    }

    // The chaos indicators, switched on for the next run by the Analysis
    // menu's entry: the exported time series holds the runner's --megno
    // columns of each sampled pass byte for byte, so the window's indicator
    // is the runner's to the last bit; the Time series lists the
    // ⟨MEGNO⟩ curve, and Diagnostics shows a line of MEGNO, ⟨MEGNO⟩ and
    // LCN that is the runner's at the pass it is painted at. Without the
    // switch, none of it.
    void chaosIndicatorsAreTheRunnersWithTheSwitchOnly()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
        TTimeSeriesWindow& series = fixture_.Analysis().TimeSeries();
        TDiagnosticsWindow& diagnostics = fixture_.Analysis().Diagnostics();
        series.show();
        diagnostics.show();
        RunPasses(500);
        QVERIFY(!series.CurveNames().contains(QStringLiteral("mean_megno")));
        QVERIFY(!diagnostics.ConservedText().contains(QStringLiteral("MEGNO")));

        QAction& entry = *fixture_.Analysis().MegnoAction();
        QVERIFY(entry.isCheckable() && !entry.isChecked());
        entry.trigger();
        QVERIFY(fixture_.Analysis().NextRun().Megno());
        constexpr std::int64_t Passes = 3000;
        QString conserved;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key == TKey::Backspace) return keys_->Passes == Passes;
            if (key == TKey::Space && keys_->Passes == Passes) {
                conserved = diagnostics.ConservedText();
                return true;
            }
            return key == TKey::Escape && keys_->Passes > Passes;
        };
        fixture_.Draw();
        QVERIFY(series.CurveNames().contains(QStringLiteral("mean_megno")));
        series.ExportCsv(path("window.csv"));
        const TProcessResult runner = RunRunner({"--passes", std::to_string(Passes + 10), "--every", "1", "--megno",
                                                 "--diagnostics", path("runner.csv").toStdString()});
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        QList<QByteArray> exported = ReadFile(path("window.csv")).split('\n');
        QList<QByteArray> written = ReadFile(path("runner.csv")).split('\n');
        QCOMPARE(exported.takeLast(), QByteArray());
        QCOMPARE(written.takeLast(), QByteArray());
        QVERIFY(exported.size() >= 3);
        QCOMPARE(exported.takeFirst(), written.takeFirst());
        QVERIFY(written.front().endsWith(",—,—,—"));  // pass 0
        const std::set<QByteArray> rows(written.begin(), written.end());
        for (const QByteArray& row : exported) QVERIFY2(rows.count(row), row.constData());

        const TRunnerCsv runnerRows(ReadFile(path("runner.csv")));
        QStringList atPause;
        for (const QStringList& r : runnerRows.Rows)
            if (runnerRows.Cell(r, "pass") == QString::number(Passes)) atPause = r;
        QVERIFY(!atPause.isEmpty());
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("\nMEGNO = (\\S+)   ⟨MEGNO⟩ = (\\S+)   LCN = (\\S+)$")).match(conserved);
        QVERIFY2(shown.hasMatch(), qPrintable(conserved));
        const QString separator = f_Form2->DecimalSeparator();
        ExpectShown(shown.captured(1), runnerRows.Cell(atPause, "megno"), separator, QStringLiteral("MEGNO"));
        ExpectShown(shown.captured(2), runnerRows.Cell(atPause, "mean_megno"), separator, QStringLiteral("<MEGNO>"));
        ExpectShown(shown.captured(3), runnerRows.Cell(atPause, "lcn"), separator, QStringLiteral("LCN"));
    }

    // Every point of every curve of the time series is its runner's value
    // at the sample's time: each pair curve from the --pairs column the
    // record table draws it from (a, e, inc, a_aps, e_aps), each curve of
    // the conserved quantities from --diagnostics (|dE| and |dL| on the
    // logarithmic axis), each of the pass with that t. Three unequal bodies
    // off every plane, so that no two curves coincide.
    void timeSeriesCurvesAreTheRunnersColumns()
    {
        std::vector<std::string> options = SetBodies({{"0.3", "-0.1", "0.05", "0.1", "-0.45", "0.12", "1.25"},
                                                      {"-0.25", "0.15", "-0.1", "-0.05", "0.55", "-0.2", "0.75"},
                                                      {"1.7", "0.4", "0.3", "-0.2", "0.8", "0.1", "0.0078125"}});
        TTimeSeriesWindow& series = fixture_.Analysis().TimeSeries();
        series.show();
        constexpr std::int64_t Passes = 10000;
        RunPasses(Passes);
        for (const QString& name : series.CurveNames()) series.ShowCurve(name, true);

        QTemporaryDir folder;
        auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)).toStdString(); };
        options.insert(options.end(), {"--passes", std::to_string(Passes), "--every", "1", "--diagnostics",
                                       path("d.csv"), "--pairs", path("p.csv")});
        const TProcessResult runner = RunRunner(options);
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        // The runner's value of each curve by the time of its pass, as the
        // chart takes it: a double.
        std::map<QString, std::map<double, double>> expected;
        auto shown = [](const TCurve& curve, long double v) { return double(curve.Logarithmic ? std::fabs(v) : v); };
        const TRunnerCsv conserved(ReadFile(QString::fromStdString(path("d.csv"))));
        for (const QStringList& row : conserved.Rows)
            for (const auto* c : CurveColumns(DiagnosticsColumns()))
                expected[QString::fromUtf8(c->Curve.Name)][double(NumberIn(conserved.Cell(row, "t")))] =
                    shown(c->Curve, NumberIn(conserved.Cell(row, c->Name)));
        const TRunnerCsv pairs(ReadFile(QString::fromStdString(path("p.csv"))));
        for (const QStringList& row : pairs.Rows)
            for (const auto* c : CurveColumns(PairColumns())) {
                const QString cell = pairs.Cell(row, c->Name);
                if (cell == QStringLiteral("—")) continue;
                const QString name =
                    QString::fromUtf8(c->Curve.Name) + u' ' + pairs.Cell(row, "i") + u'-' + pairs.Cell(row, "j");
                expected[name][double(NumberIn(pairs.Cell(row, "t")))] = shown(c->Curve, NumberIn(cell));
            }

        QCOMPARE(std::size_t(series.CurveNames().size()),
                 CurveColumns(DiagnosticsColumns()).size() + (3 * CurveColumns(PairColumns()).size()));
        QVERIFY(series.PointsOf(QStringLiteral("dE")).size() >= 10);
        for (const QString& name : series.CurveNames()) {
            const QList<QPointF> points = series.PointsOf(name);
            const auto& values = expected[name];
            QVERIFY2(!points.isEmpty(), qPrintable(name));
            for (const QPointF& p : points) {
                const auto value = values.find(p.x());
                QVERIFY2(value != values.end(),
                         qPrintable(name + QStringLiteral(" at t = ") + QString::number(p.x(), 'g', 17)));
                QVERIFY2(p.y() == value->second,
                         qPrintable(name + QStringLiteral(": ") + QString::number(p.y(), 'g', 17) +
                                    QStringLiteral(" against ") + QString::number(value->second, 'g', 17)));
            }
        }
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

    // All three windows open on a clock that ticks 4 µs per pass and 2 ms
    // for every paint event of an analysis window: painting as slow as it
    // is on a real display, where Events, which gets a row every few ten
    // thousand passes, would take more than the windows' part of the run's
    // time. It must not hold Diagnostics or Time series still, nor they it:
    // each shows the run as it was at most Bound passes before (Diagnostics
    // its pass, Time series a sample of that time, Events every event of
    // that pass or before).
    void eachWindowFollowsTheRunOnItsOwnShare()
    {
        using namespace std::chrono;
        const TCostlyPainting painting(milliseconds(2));
        fixture_.Analysis().Meter().SetClock(
            [&] { return steady_clock::time_point(microseconds(4 * keys_->Passes)) + painting.Spent(); });
        TAnalysisWindows& windows = fixture_.Analysis();
        windows.Diagnostics().show();
        windows.Events().show();
        windows.TimeSeries().show();
        struct TLook {
            std::int64_t Pass;
            long double T;
            std::int64_t Diagnostics;
            double SeriesT;
            int EventRows;
        };
        std::vector<TLook> looks;
        constexpr std::int64_t Passes = 4000000, Every = 1000, Bound = 1000000;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys_->Passes > 0 && keys_->Passes % Every == 0) {
                const QList<QPointF> dE = windows.TimeSeries().PointsOf(QStringLiteral("dE"));
                looks.push_back({keys_->Passes, f_Form2->Progress()->T, DiagnosticsPass(),
                                 dE.isEmpty() ? -1 : dE.last().x(), windows.Events().Table().rowCount()});
            }
            return keys_->Passes >= Passes;
        };
        fixture_.Draw();

        const QTableWidget& events = windows.Events().Table();
        QVERIFY(events.rowCount() > 20 && events.rowCount() < TEventsWindow::KeptRows);
        std::vector<std::int64_t> eventPasses;
        for (int row = 0; row < events.rowCount(); ++row)
            eventPasses.push_back(Cell(events, row, "pass")->text().toLongLong());
        for (const TLook& look : looks) {
            if (look.Pass < Bound + Every) continue;
            const TLook& before = looks[(look.Pass - Bound) / Every - 1];
            const QString at = QStringLiteral(" at pass %1").arg(look.Pass);
            QVERIFY2(look.Diagnostics >= before.Pass,
                     qPrintable(QStringLiteral("Diagnostics shows pass %1").arg(look.Diagnostics) + at));
            QVERIFY2(look.SeriesT >= double(before.T),
                     qPrintable(QStringLiteral("Time series ends at t = %1").arg(look.SeriesT) + at));
            const auto due =
                std::count_if(eventPasses.begin(), eventPasses.end(), [&](std::int64_t p) { return p <= before.Pass; });
            QVERIFY2(look.EventRows >= due,
                     qPrintable(QStringLiteral("Events shows %1 of %2 events").arg(look.EventRows).arg(due) + at));
        }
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
        QTableWidgetItem* cell = Cell(pairs, 0, "rs");
        QCOMPARE(cell->text(), rs);
        QCOMPARE(cell->toolTip(), rs);
        QVERIFY(!pairs.wordWrap());
        QVERIFY(pairs.columnWidth(ColumnHeaded(pairs, "rs")) >= pairs.fontMetrics().horizontalAdvance(rs));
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
        window.ShowAdded();
        const QTableWidget& table = window.Table();
        QCOMPARE(table.rowCount(), TEventsWindow::KeptRows);
        QCOMPARE(Cell(table, 0, "pass")->text(), QString::number(Extra + 1));
        QCOMPARE(Cell(table, table.rowCount() - 1, "pass")->text(), QString::number(TEventsWindow::KeptRows + Extra));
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
        QCOMPARE(Cell(fixture_.Analysis().Events().Table(), 0, "pass")->text(), QStringLiteral("83637"));
    }

    // The error columns are the runner's error_deg, extrapolated_deg and
    // newtonian_deg of the period the window shows (15 digits of them); the
    // run ends only when both companions have caught up with it, and both
    // companions' threads have been joined when the run has ended.
    void meterErrorIsTheRunnersErrorColumns()
    {
        constexpr std::int64_t Passes = 300000;  // three radial periods
        MercuryAtStepOne();
        TDiagnosticsWindow& diagnostics = fixture_.Analysis().Diagnostics();
        diagnostics.show();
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
        QVERIFY(diagnostics.DoubleStep()->Joined());
        QVERIFY(diagnostics.Twin()->Joined());

        const TProcessResult runner =
            RunProgram(TRAJECTORIES_RUN, {"--quiet", "--preset", "mercury", "--step", "1", "--passes",
                                          std::to_string(Passes), "--precession", "-", "--meter-error"});
        QVERIFY2(runner.Status == 0, runner.Err.c_str());
        const TRunnerCsv periods(QByteArray::fromStdString(runner.Out));
        QCOMPARE(int(periods.Rows.size()), 3);
        const QStringList& last = periods.Rows.back();
        QCOMPARE(periods.Cell(last, "n"), QStringLiteral("3"));

        const QTableWidget& pairs = diagnostics.PairTable();
        QCOMPARE(Headers(pairs), PairTableHeaders(TOptionalColumns::Written));
        const char* const errorHeaders[] = {"error, two steps (°)", "Δϖ extrapolated (°)", "Δϖ at rs = 0 (°)"};
        QCOMPARE(Headers(pairs).mid(pairs.columnCount() - 3),
                 QStringList({QString::fromUtf8(errorHeaders[0]), QString::fromUtf8(errorHeaders[1]),
                              QString::fromUtf8(errorHeaders[2])}));
        const QString separator = f_Form2->DecimalSeparator();
        const long double measured = NumberIn(periods.Cell(last, "dpomega_deg"));
        QCOMPARE(NumberIn(Cell(pairs, 0, "Δϖ measured (°)")->text(), separator), Shown(measured));
        const char* const errorColumns[] = {"error_deg", "extrapolated_deg", "newtonian_deg"};
        for (int n = 0; n < 3; ++n)
            QCOMPARE(NumberIn(Cell(pairs, 0, errorHeaders[n])->text(), separator),
                     Shown(NumberIn(periods.Cell(last, errorColumns[n]))));
        // Both estimates of the error hold for Mercury: the advance less
        // either is the advance for this force, 1.91330e-5 degrees.
        for (const char* column : {"error_deg", "newtonian_deg"})
            QVERIFY(std::fabs((measured - NumberIn(periods.Cell(last, column))) - 1.91330e-5L) < 1e-9L);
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
        QCOMPARE(Headers(diagnostics.PairTable()),
                 PairTableHeaders(asked ? TOptionalColumns::Written : TOptionalColumns::Left));
        if (!asked) QCOMPARE(Headers(diagnostics.PairTable()).back(), QStringLiteral("1st-order GR (°)"));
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
        QVERIFY(diagnostics.DoubleStep()->Joined());
        QVERIFY(diagnostics.Twin()->Joined());
        QVERIFY(diagnostics.Twin()->WaitForPass(0) <= 20 + TMeterTwin::Lead + 1);  // on with the run, no further

        RunPasses(5);
        QVERIFY(diagnostics.Twin()->WaitForPass(0) <= 5 + TMeterTwin::Lead + 1);
        QVERIFY(diagnostics.DoubleStep()->Joined());
        QVERIFY(diagnostics.Twin()->Joined());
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
        QCOMPARE(Cell(fixture_.Analysis().Diagnostics().PairTable(), 0, "rs")->text(), QStringLiteral("0"));
        fixture_.Analysis().NewtonianAction()->trigger();  // the menu entry, as the Diagnostics window has the focus
        QCOMPARE(f_Form2->windowTitle(), title);
    }

    // The next run's switches live in one model: the menu's entries and the
    // Diagnostics window's box show what it holds, whichever changed it, and
    // a run reads it.
    void nextRunSwitchesShowInEveryControl()
    {
        TAnalysisWindows& analysis = fixture_.Analysis();
        TNextRun& next = analysis.NextRun();
        QCheckBox& box = analysis.Diagnostics().MeterErrorBox();
        QAction& entry = *analysis.MeterErrorAction();
        next.SetMeterError(true);
        QVERIFY(box.isChecked() && entry.isChecked());
        box.click();
        QVERIFY(!next.MeterError() && !entry.isChecked());
        entry.trigger();
        QVERIFY(next.MeterError() && box.isChecked());
        next.SetMeterError(false);
        QVERIFY(!box.isChecked() && !entry.isChecked());

        const QString title = f_Form2->windowTitle();
        next.SetNewtonian(true);
        QVERIFY(analysis.NewtonianAction()->isChecked());
        QCOMPARE(f_Form2->windowTitle(), title + QStringLiteral(" — Newtonian (rs = 0)"));
        Rosette();
        analysis.Diagnostics().show();
        RunPasses(10);
        QCOMPARE(Cell(analysis.Diagnostics().PairTable(), 0, "rs")->text(), QStringLiteral("0"));
        analysis.NewtonianAction()->trigger();
        QVERIFY(!next.Newtonian());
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
