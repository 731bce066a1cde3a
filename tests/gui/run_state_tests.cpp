// The window's run states: a run paused in the window and saved goes on in
// trajectories-run (a process of its own) with the rows of the run never
// interrupted; a checkpoint of the runner goes on in the window with the
// read-out the runner prints for those passes; the window goes on from its
// own checkpoint with that read-out and the trails from then on; files that
// are not checkpoints this program reads are refused with the reason; the
// entries are greyed when they cannot be used.
#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/state_file.h"
#include "files/atomic_file.h"
#include "gui/application.h"
#include "gui/keep_menus.h"
#include "gui/plot_widget.h"
#include "gui/run_state_menus.h"
#include "gui/time_series_window.h"
#include "gui/unit2.h"
#include "tests/cli/run_process.h"
#include "tests/gui/windows_fixture.h"

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The runner with the window's separator: its standard output.
std::string Runner(const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"--quiet", "--decimal-separator", f_Form2->DecimalSeparator().toStdString()};
    args.insert(args.end(), options.begin(), options.end());
    const TProcessResult result = RunProgram(TRAJECTORIES_RUN, args);
    if (result.Status != 0) qWarning("trajectories-run: %s", result.Err.c_str());
    return result.Out;
}

// The read-out as the window shows it, as trajectories-run --readout prints
// it: "y-offset colour text", top to bottom.
std::string ReadoutShown()
{
    std::vector<TTrajectoryCanvas::TShownText> shown = f_Form2->Plot().Canvas().ShownTexts();
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.Cells.top() < b.Cells.top(); });
    std::string lines;
    for (const auto& text : shown)
        lines += std::to_string(text.Cells.top()) + (text.Colour == ColourRed ? " red " : " black ") + text.Text + "\n";
    return lines;
}

// The state rows after the header and the rows of the first `passes` passes.
std::string RowsAfter(const std::string& csv, std::int64_t passes, int bodies)
{
    std::size_t at = csv.find('\n') + 1;
    for (std::int64_t n = 0; n < passes * bodies; ++n) at = csv.find('\n', at) + 1;
    return csv.substr(at);
}

// The pixels (client coordinates) that `--pixels` lists after pass `after`.
std::set<std::pair<int, int>> PixelsAfter(const std::string& listed, std::int64_t after)
{
    std::set<std::pair<int, int>> pixels;
    std::istringstream in(listed);
    long long pass = 0;
    int body = 0, x = 0, y = 0;
    while (in >> pass >> body >> x >> y)
        if (pass > after) pixels.insert({x, y});
    return pixels;
}

// The plot's pixels that are not black, in client coordinates.
std::set<std::pair<int, int>> TrailsShown()
{
    const QImage plot = PlotPicture(*f_Form2);
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x)
            if (plot.pixel(x, y) != qRgb(0, 0, 0)) pixels.insert({x + PlotLeftMargin, y});
    return pixels;
}

}  // namespace

class TRunStateTests : public QObject {
    Q_OBJECT

    TWindowsFixture fixture_;
    QTemporaryDir dir_;

    std::string Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }
    TRunStateMenus& Menus() const { return *f_Form2->findChild<TRunStateMenus*>(); }

    // Draw; the run pauses at the end of pass `pauseAt`, `later` runs in the
    // key test of pass `laterAt`, and the run ends after `passes`.
    void DrawPausing(std::int64_t pauseAt, std::int64_t laterAt, std::int64_t passes,
                     const std::function<void()>& later)
    {
        TScriptedKeys& keys = fixture_.Keys();
        keys.Passes = 0;
        keys.Script = [&, pauseAt, laterAt, passes](TKey key) {
            if (key == TKey::Backspace) return keys.Passes == pauseAt;
            if (key == TKey::Escape && keys.Passes == laterAt) later();
            return key == TKey::Space || (key == TKey::Escape && keys.Passes >= passes);
        };
        fixture_.Draw();
    }
    // Continue from the file; the run ends after `passes` more passes.
    void ContinueFor(const std::string& path, std::int64_t passes)
    {
        fixture_.EscapeAfter(passes);
        Menus().Continue(QString::fromStdString(path));
    }
    void SetFields(const QStringList& fields)
    {
        for (const QString& field : fields) {
            const qsizetype equals = field.indexOf(u'=');
            f_Form2->Edit(field.left(equals).toInt())
                ->setText(field.mid(equals + 1).replace(u'.', f_Form2->DecimalSeparator()));
        }
    }
    std::vector<std::string> FieldOptions(const QStringList& fields) const
    {
        std::vector<std::string> options;
        for (const QString& field : fields) {
            const qsizetype equals = field.indexOf(u'=');
            const int number = field.left(equals).toInt();
            options.push_back(FieldNumbered(number).Option);
            options.push_back(field.mid(equals + 1).replace(u'.', f_Form2->DecimalSeparator()).toStdString());
        }
        return options;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void init()
    {
        fixture_.Open();
        f_Form2->show();
    }
    void cleanup() { fixture_.Close(); }

    void runs_data()
    {
        QTest::addColumn<QStringList>("fields");  // "N=text", written with a full stop
        QTest::addColumn<int>("bodies");
        QTest::addColumn<qint64>("pauseAt");
        QTest::addColumn<qint64>("passes");
        QTest::newRow("default bodies") << QStringList{} << 3 << qint64(1500) << qint64(4000);
        // A pause in the first pass: the state there has run the kernel twice.
        QTest::newRow("paused after the first pass") << QStringList{} << 3 << qint64(1) << qint64(2500);
        QTest::newRow("nearly circular binary")
            << QStringList{"1=2", "3=-0.3", "7=-0.91287", "9=0.3", "13=0.91287"} << 2 << qint64(7000) << qint64(12000);
        QTest::newRow("four bodies, one off the plane")
            << QStringList{"1=4", "21=-1.5", "22=0.3", "23=0.2", "25=0.7", "30=0.001"} << 4 << qint64(2000)
            << qint64(5000);
    }

    // Where a run paused, kept while it goes on, and where Escape ended it:
    // saved, each goes on in the runner with the rows of the run that was
    // never interrupted, and in the window with its read-out and the trails
    // from then on.
    void runs()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, bodies);
        QFETCH(qint64, pauseAt);
        QFETCH(qint64, passes);
        SetFields(fields);
        const std::string paused = Path("paused.state"), ended = Path("ended.state");
        bool couldSave = false;
        DrawPausing(pauseAt, pauseAt + 100, passes, [&] {
            couldSave = Menus().SaveAction()->isEnabled();
            Menus().Save(QString::fromStdString(paused));
        });
        Menus().Save(QString::fromStdString(ended));
        QVERIFY2(fixture_.Reports.isEmpty(), qPrintable(fixture_.Reports.join(u'\n')));
        QVERIFY(couldSave);
        const std::string windowReadout = ReadoutShown();

        const std::int64_t further = passes + 1000;
        std::vector<std::string> whole = FieldOptions(fields);
        whole.insert(whole.end(), {"--hold-after", std::to_string(pauseAt), "--passes", std::to_string(further)});
        const std::string uninterrupted = Runner(whole);
        for (const auto& [state, from] : {std::pair(paused, pauseAt), std::pair(ended, passes)}) {
            const std::string resumed = Runner({"--resume", state, "--passes", std::to_string(further)});
            QVERIFY(!resumed.empty());
            QCOMPARE(resumed, RowsAfter(uninterrupted, from, bodies));
        }
        const auto readoutAt = [&](std::int64_t pass) {
            std::vector<std::string> options = whole;
            options[options.size() - 1] = std::to_string(pass);
            options.push_back("--readout");
            return Runner(options);
        };
        QCOMPARE(windowReadout, readoutAt(passes));

        // The window from its own checkpoint: at once the read-out shown at
        // the pause, then the rest of the run.
        ContinueFor(paused, 0);
        QCOMPARE(ReadoutShown(), readoutAt(pauseAt));
        ContinueFor(paused, passes - pauseAt);
        QVERIFY2(fixture_.Reports.isEmpty(), qPrintable(fixture_.Reports.join(u'\n')));
        QCOMPARE(ReadoutShown(), readoutAt(passes));
        std::vector<std::string> pixels = whole;
        pixels[pixels.size() - 1] = std::to_string(passes);
        pixels.push_back("--pixels");
        QCOMPARE(TrailsShown(), PixelsAfter(Runner(pixels), pauseAt));
    }

    void diagnosticsGoOnFromTheSetUp_data()
    {
        QTest::addColumn<bool>("ownCheckpoint");
        QTest::newRow("the window's checkpoint") << true;
        QTest::newRow("the runner's, with events and the meter") << false;
    }

    // The analysis windows of a continued run measure E, P and L against
    // the values after the set-up, which the checkpoint's analysis keeps:
    // every exported row of the time series is the runner's --diagnostics
    // row of that pass in the run never interrupted.
    void diagnosticsGoOnFromTheSetUp()
    {
        QFETCH(bool, ownCheckpoint);
        const std::string paused = Path("paused.state");
        fixture_.Analysis().TimeSeries().show();
        std::vector<std::string> whole = {"--passes", "4000"};
        if (ownCheckpoint) {
            DrawPausing(1500, 1600, 4000, [&] { Menus().Save(QString::fromStdString(paused)); });
            whole.insert(whole.end(), {"--hold-after", "1500"});
        } else {
            Runner({"--passes", "1500", "--events", Path("events.jsonl"), "--precession", Path("periods.csv"),
                    "--checkpoint", paused});
        }
        ContinueFor(paused, 2500);
        QVERIFY2(fixture_.Reports.isEmpty(), qPrintable(fixture_.Reports.join(u'\n')));
        const std::string exported = Path("series.csv"), runner = Path("runner.csv");
        fixture_.Analysis().TimeSeries().ExportCsv(QString::fromStdString(exported));
        whole.insert(whole.end(), {"--diagnostics", runner});
        Runner(whole);
        std::istringstream window(Bytes(exported)), own(Bytes(runner));
        std::string header, line;
        std::getline(window, header);
        std::getline(own, line);
        QCOMPARE(header, line);
        std::set<std::string> rows;
        while (std::getline(own, line)) rows.insert(line);
        int compared = 0;
        while (std::getline(window, line)) {
            std::int64_t pass = -1;
            std::from_chars(line.data(), line.data() + line.size(), pass);
            QVERIFY2(pass >= 1500, line.c_str());  // the continued run's samples only
            QVERIFY2(rows.count(line), line.c_str());
            ++compared;
        }
        QVERIFY(compared >= 2);
    }

    // A run that fails stands nowhere to go on from: Save keeps where it
    // paused before, which goes on in the runner to the same failure.
    void aFailedRunLeavesItsLastPause()
    {
        const QStringList fields = {"1=2", "2=0.003", "12=1000"};
        SetFields(fields);
        DrawPausing(2000, 2100, 5000, [] {});
        QCOMPARE(fixture_.Keys().Passes, qint64(3316));
        QCOMPARE(fixture_.Reports.size(), 1);
        QVERIFY2(fixture_.Reports.front().contains(QStringLiteral("Invalid floating point operation")),
                 qPrintable(fixture_.Reports.front()));
        QVERIFY(Menus().SaveAction()->isEnabled());
        const std::string paused = Path("paused.state");
        Menus().Save(QString::fromStdString(paused));
        QCOMPARE(fixture_.Reports.size(), 1);
        std::vector<std::string> whole = FieldOptions(fields);
        whole.insert(whole.end(), {"--hold-after", "2000", "--passes", "5000"});
        const std::string resumed = Runner({"--resume", paused, "--passes", "5000"});
        QVERIFY(!resumed.empty());
        QCOMPARE(resumed, RowsAfter(Runner(whole), 2000, 2));
    }

    void runnersCheckpoint_data()
    {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("more");
        // No pass: the read-out the checkpoint keeps.
        QTest::newRow("at the checkpoint") << qint64(2500) << qint64(0);
        QTest::newRow("one pass on") << qint64(2500) << qint64(1);
        QTest::newRow("3000 passes on") << qint64(2500) << qint64(3000);
    }

    // A checkpoint of trajectories-run --readout goes on in the window with
    // the read-out the runner prints for the same passes.
    void runnersCheckpoint()
    {
        QFETCH(qint64, at);
        QFETCH(qint64, more);
        const std::string state = Path("runner.state");
        Runner({"--passes", std::to_string(at), "--readout", "--checkpoint", state});
        ContinueFor(state, more);
        QVERIFY2(fixture_.Reports.isEmpty(), qPrintable(fixture_.Reports.join(u'\n')));
        QCOMPARE(ReadoutShown(), Runner({"--passes", std::to_string(at + more), "--readout"}));
        QCOMPARE(f_Form2->Progress()->Pass, at + more);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a changed byte") << "changed"
                                        << "checksum";
        QTest::newRow("cut short") << "cut"
                                   << "cut short";
        QTest::newRow("a set-up file") << "foreign"
                                       << "not a run state";
        QTest::newRow("a newer version") << "newer"
                                         << "written by a newer version";
        QTest::newRow("no such file") << "missing" << QString::fromLocal8Bit(std::strerror(ENOENT));
    }

    // The box names the file and the reader's reason; no run starts and the
    // plot stays as it was.
    void refused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const std::string good = Path("good.state");
        Runner({"--passes", "700", "--readout", "--checkpoint", good});
        std::string bytes = Bytes(good);
        const std::string path = Path("bad.state");
        std::remove(path.c_str());
        if (damage == "changed") bytes[bytes.find("body.X.1 ") + 12] ^= 1;
        if (damage == "cut") bytes.resize(bytes.size() / 2);
        if (damage == "foreign") bytes = "{\"format\": \"trajectories-setup\"}\n";
        if (damage == "newer")
            bytes.replace(0, bytes.find('\n'), "trajectories run state " + std::to_string(RunStateFormatVersion + 1));
        if (damage != "missing") WriteFileAtomically(path, bytes);
        const QImage before = PlotPicture(*f_Form2);
        fixture_.EscapeAfter(100);
        Menus().Continue(QString::fromStdString(path));
        QEvent handled(QEvent::User);  // the error box comes once an event has been handled
        QApplication::sendEvent(f_Form2, &handled);
        QCOMPARE(fixture_.Reports.size(), 1);
        const QString report = fixture_.Reports.front();
        QVERIFY2(report.startsWith(App()->Title() + QStringLiteral("|Cannot continue the run from '") +
                                   QString::fromStdString(path) + u'\''),
                 qPrintable(report));
        QVERIFY2(report.contains(reason), qPrintable(report));
        QCOMPARE(fixture_.Keys().Passes, qint64(0));
        QCOMPARE(PlotPicture(*f_Form2), before);
    }

    // Save once a run has stood still, Continue only while no run is in
    // progress.
    void entriesGreyedWhenTheyCannotBeUsed()
    {
        QAction& save = *Menus().SaveAction();
        QAction& go = *Menus().ContinueAction();
        QVERIFY(!save.isEnabled());
        QVERIFY(go.isEnabled());
        std::vector<std::pair<bool, bool>> running;
        DrawPausing(20, 10, 30, [&] { running.push_back({save.isEnabled(), go.isEnabled()}); });
        fixture_.Keys().Script = [&](TKey key) {
            if (key == TKey::Escape) running.push_back({save.isEnabled(), go.isEnabled()});
            return key != TKey::Backspace;
        };
        fixture_.Draw();  // a run that ends at its first key test
        QVERIFY(save.isEnabled());
        QVERIFY(go.isEnabled());
        // Before its pause the first run has not stood still; while the
        // second goes on (its set-up's Escape test and its pass's), the first
        // one's end is kept.
        QCOMPARE(running, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, false}}));
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TRunStateTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "run_state_tests.moc"
