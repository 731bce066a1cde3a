// The trajectory window as a desktop window: its menu bar and status line
// around the form's fixed client area, the zoom of the next run against
// trajectories-run's own PNG, and the files it remembers. On the offscreen
// platform with a scripted keyboard, the error box replaced by a recorder
// and the user's settings in a folder of the test's own.
#include <QtTest>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/events_window.h"
#include "gui/keep_menus.h"
#include "gui/plot_widget.h"
#include "gui/program.h"
#include "gui/scale_legend.h"
#include "gui/status_line.h"
#include "gui/trajectory_window.h"
#include "gui/unit2.h"
#include "setups/presets.h"
#include "setups/setup_file.h"
#include "tests/cli/run_process.h"
#include "tests/gui/modal_answers.h"
#include "tests/gui/scripted_keys.h"
#include "tests/gui/trail_pixels.h"

namespace {

TTrajectoryWindow& Window() { return *static_cast<TTrajectoryWindow*>(f_Form2->window()); }

QStringList Entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text() + u' ' + a->shortcut().toString(QKeySequence::PortableText);
    return texts;
}

// Each entry with a shortcut of a menu and of its submenus: "Name|Ctrl+S".
QSet<QString> ShortcutsOf(QMenu* menu)
{
    QSet<QString> found;
    for (QAction* a : menu->actions()) {
        if (a->menu()) found |= ShortcutsOf(a->menu());
        if (!a->shortcut().isEmpty())
            found << a->text().remove(u'&') + u'|' + a->shortcut().toString(QKeySequence::PortableText);
    }
    return found;
}

// The items of a documentation cell, split at the commas outside
// parentheses; an item "Name ▸ (items)" stands for the items of its submenu.
QStringList CellItems(const QString& cell)
{
    QStringList items;
    QString item;
    int depth = 0;
    for (const QChar c : cell) {
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (c == u',' && depth == 0) {
            items << item.trimmed();
            item.clear();
        } else item += c;
    }
    items << item.trimmed();
    QStringList flat;
    for (const QString& i : items) {
        const qsizetype sub = i.indexOf(QStringLiteral(" ▸ ("));
        if (sub >= 0 && i.endsWith(u')')) flat << CellItems(i.mid(sub + 4, i.size() - sub - 5));
        else flat << i;
    }
    return flat;
}

// The menu table of the window's page, "| File | Open set-up… (Ctrl+O), … |":
// each menu's entries with their shortcuts, as ShortcutsOf gives them.
QMap<QString, QSet<QString>> DocumentedShortcuts()
{
    QFile page(QStringLiteral(TRAJECTORIES_WINDOW_PAGE));
    if (!page.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(page.readAll()).split(u'\n');
    QMap<QString, QSet<QString>> menus;
    const qsizetype header = lines.indexOf(QStringLiteral("| menu | entries |"));
    if (header < 0) return {};
    static const QRegularExpression shortcut(QStringLiteral("^(.*) \\((Ctrl[^,:)]*)"));
    for (qsizetype i = header + 2; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
        const QStringList cells = lines[i].split(u'|');
        QSet<QString>& entries = menus[cells[1].trimmed()];
        for (const QString& item : CellItems(cells[2].trimmed())) {
            const QRegularExpressionMatch m = shortcut.match(item);
            if (m.hasMatch()) entries << m.captured(1) + u'|' + m.captured(2);
        }
    }
    return menus;
}

QMenu* MenuOfBar(const QString& title)
{
    for (QAction* a : Window().menuBar()->actions())
        if (a->text().remove(u'&') == title) return a->menu();
    return nullptr;
}

struct TDialogSeen {
    QString Title, Text;
};

// Triggers `action`, which opens a modal dialog, and closes the dialog from
// its own event loop.
TDialogSeen CloseDialogOpenedBy(QAction& action)
{
    TDialogSeen seen;
    AnswerModalsOf(action, [&](QDialog& modal) {
        seen.Title = modal.windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) seen.Text = box->text();
        modal.reject();
        return true;
    });
    return seen;
}

}  // namespace

class TDesktopTests : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramWindows> windows_;
    TScriptedKeys* keys_ = nullptr;
    TKeepMenus* menus_ = nullptr;
    QTemporaryDir dir_;
    QStringList reports_;  // "caption|text" of every error box

    void RunPasses(std::int64_t passes, std::function<void()> atHalf = {})
    {
        keys_->Passes = 0;
        keys_->Script = [this, passes, atHalf](TKey key) {
            if (key == TKey::Escape && keys_->Passes == passes / 2 && atHalf) atHalf();
            return key == TKey::Escape && keys_->Passes >= passes;
        };
        f_Form2->Button2Click();
        QCOMPARE(keys_->Passes, passes);
    }

    QString Status() const { return Window().StatusLine().Text(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
    }

    void init()
    {
        // Each test starts with nothing remembered.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("trajectories"),
                  QStringLiteral("trajectories"))
            .clear();
        auto keys = std::make_unique<TScriptedKeys>();
        keys_ = keys.get();
        windows_ = std::make_unique<TProgramWindows>(std::move(keys));
        App()->SetErrorReport(
            [this](const QString& caption, const QString& text) { reports_ << caption + u'|' + text; });
        reports_.clear();
        menus_ = f_Form2->findChild<TKeepMenus*>();
        QVERIFY(menus_);
    }

    void cleanup() { windows_.reset(); }

    // The menu bar above and the status line beneath take their own rows:
    // the client area keeps its fixed size and its controls their places.
    void theClientAreaKeepsItsSizeBetweenMenuBarAndStatusLine()
    {
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        QVERIFY(Window().isVisible());
        const int menuHeight = Window().menuBar()->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(f_Form2->geometry(), QRect(0, menuHeight, 1020, 694));
        QCOMPARE(Window().statusBar()->geometry().top(), menuHeight + 694);
        QCOMPARE(Window().size(), QSize(1020, menuHeight + 694 + Window().statusBar()->height()));
        QCOMPARE(f_Form2->Button2->geometry(), QRect(14, 7, 73, 16));
        QCOMPARE(f_Form2->Plot().geometry(), QRect(0, 0, 1020, 694));

        // A long status text does not widen the window.
        menus_->SetView(TView(TView::TKind::Body, 4, TZoom{0.0009765625L, 123456.789L, -98765.4321L}));
        QApplication::processEvents();
        QCOMPARE(f_Form2->size(), QSize(1020, 694));

        // Hiding the client area ("To main menu") hides the window.
        QTest::mouseClick(f_Form2->Button1, Qt::LeftButton);
        QVERIFY(!Window().isVisible());
    }

    void theMenuBarListsEveryEntryWithItsShortcut_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("File") << "File"
                              << QStringList{"Open set-up… Ctrl+O",
                                             "Save set-up… Ctrl+S",
                                             "Save set-up as… Ctrl+Shift+S",
                                             "Recent set-ups ",
                                             "Save picture… Ctrl+P",
                                             "Save window picture… Ctrl+Shift+P",
                                             "Copy picture Ctrl+Shift+C",
                                             "Export… ",
                                             "Save run state… ",
                                             "Continue run from state… ",
                                             "Close Ctrl+W"};
        QTest::newRow("View") << "View"
                              << QStringList{"As designed Ctrl+0",    "Centre of mass Ctrl+M", "Body 1 Ctrl+1",
                                             "Body 2 Ctrl+2",         "Body 3 Ctrl+3",         "Body 4 Ctrl+4",
                                             "Fading trails… Ctrl+F", "Clear trails Ctrl+L",   "Zoom in (×2) Ctrl++",
                                             "Zoom out (÷2) Ctrl+-",  "Fit all bodies Ctrl+9"};
        QTest::newRow("Analysis") << "Analysis"
                                  << QStringList{"Diagnostics Ctrl+Shift+D",
                                                 "Events Ctrl+Shift+E",
                                                 "Time series Ctrl+Shift+T",
                                                 "Newtonian (rs = 0) from the next Draw Ctrl+Shift+N",
                                                 "Meter's error (two step parameters) from the next Draw Ctrl+Shift+M",
                                                 "Chaos indicators (MEGNO) from the next Draw Ctrl+Shift+Y"};
        QTest::newRow("Help") << "Help"
                              << QStringList{"Keys of a run ", "Units and t ", "Where rs comes from ",
                                             "Why a circular pair ends the run ", "About "};
    }

    void theMenuBarListsEveryEntryWithItsShortcut()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        QMenu* m = MenuOfBar(menu);
        QVERIFY(m);
        QCOMPARE(Entries(m), entries);
    }

    // The documentation's menu table names every entry that has a shortcut,
    // with that shortcut, and no other.
    void theDocumentedShortcutsAreTheMenusOwn()
    {
        const QMap<QString, QSet<QString>> documented = DocumentedShortcuts();
        QVERIFY(!documented.isEmpty());
        for (QAction* bar : Window().menuBar()->actions()) {
            const QString title = bar->text().remove(u'&');
            QVERIFY2(documented.contains(title), qPrintable(title + " is not in the menu table"));
            const QSet<QString> code = ShortcutsOf(bar->menu());
            const QSet<QString> docs = documented[title];
            QVERIFY2(docs == code,
                     qPrintable(title + ": the page lacks " + QStringList((code - docs).values()).join(", ") +
                                "; the menu lacks " + QStringList((docs - code).values()).join(", ")));
        }
    }

    // The box that the error's tooltip explains, also on the Help menu.
    void helpExplainsTheEndOfAnExactlyCircularPair()
    {
        QAction* entry = nullptr;
        for (QAction* a : MenuOfBar("Help")->actions())
            if (a->text() == QStringLiteral("Why a circular pair ends the run")) entry = a;
        QVERIFY(entry);
        const TDialogSeen box = CloseDialogOpenedBy(*entry);
        QCOMPARE(box.Title, QStringLiteral("Why a circular pair ends the run"));
        QVERIFY(
            box.Text.startsWith(QStringLiteral("\u201cInvalid floating point operation\u201d\n\n"
                                               "A pair started on an exactly circular orbit ends this way")));
        QVERIFY(box.Text.endsWith(QStringLiteral("half a percent more speed for one of its bodies gives about 0.01.")));
    }

    // File > Export… opens the analysis window whose data it writes, then
    // that window's own file dialog.
    void eachExportOpensItsWindowAndAsksForAFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("time series") << "Time series as CSV… Ctrl+Shift+X"
                                     << "Time series"
                                     << "Export CSV";
        QTest::newRow("events") << "Events as JSON lines… Ctrl+Shift+J"
                                << "Events"
                                << "Save events";
    }

    void eachExportOpensItsWindowAndAsksForAFile()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QString, dialog);
        QMenu* exports = nullptr;
        for (QAction* a : MenuOfBar("File")->actions())
            if (a->text() == QStringLiteral("Export…")) exports = a->menu();
        QVERIFY(exports);
        QAction* action = nullptr;
        for (QAction* a : exports->actions())
            if (a->text() + u' ' + a->shortcut().toString(QKeySequence::PortableText) == entry) action = a;
        QVERIFY(action);
        QVERIFY(f_Form2->actions().contains(action));  // its shortcut works in the window

        QCOMPARE(CloseDialogOpenedBy(*action).Title, dialog);
        QWidget* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == window) shown = w;
        QVERIFY(shown);
        QVERIFY(reports_.isEmpty());
    }

    // The built-in set-ups, with their descriptions; the entries are the
    // context menu's own actions, so both do the same.
    void theMenuBarHoldsTheContextMenusActions()
    {
        QStringList titles;
        for (QAction* a : Window().menuBar()->actions()) titles << a->text().remove(u'&');
        QCOMPARE(titles, QStringList({"File", "Set-ups", "View", "Analysis", "Help"}));
        QCOMPARE(MenuOfBar("Set-ups")->actions(), menus_->SetupsMenu()->actions());
        QVERIFY(MenuOfBar("File")->actions().contains(menus_->OpenSetupAction()));
        QVERIFY(MenuOfBar("Analysis")->actions().contains(f_Form2->Analysis()->NewtonianAction()));
        const QList<QAction*> setups = MenuOfBar("Set-ups")->actions();
        QCOMPARE(setups[1]->toolTip().left(int(Presets()[1].Setup.Description.size())),
                 QString::fromStdString(Presets()[1].Setup.Description));

        MenuOfBar("View")->actions()[1]->trigger();
        QCOMPARE(f_Form2->NextRunChoices().View.Kind, TView::TKind::CentreOfMass);
        QVERIFY(menus_->ViewMenu()->actions()[1]->isChecked());
    }

    // What the status line says before, during and after a run; the digits
    // of t and of the pass are the run's.
    void theStatusLineFollowsTheRun()
    {
        f_Form2->show();
        QCOMPARE(Status(), QStringLiteral("Idle  |  rs from the masses, view as designed  |  no set-up loaded"));

        QString during;
        RunPasses(2000, [&] {
            f_Form2->Analysis()->NewtonianAction()->setChecked(true);
            menus_->SetView(TView(TView::TKind::Body, 1));
            Window().StatusLine().Refresh();
            during = Status();
        });
        QVERIFY2(during.startsWith(QStringLiteral("Running  |  pass 1000, t = ")), qPrintable(during));
        QVERIFY2(during.endsWith(QStringLiteral("  |  rs from the masses, view as designed; next run: Newtonian (rs = "
                                                "0), view body 1  |  no set-up loaded")),
                 qPrintable(during));
        QVERIFY2(Status().startsWith(QStringLiteral("Idle  |  last run: pass 2000, t = ")), qPrintable(Status()));
        QVERIFY2(Status().endsWith(QStringLiteral("  |  Newtonian (rs = 0), view body 1  |  no set-up loaded")),
                 qPrintable(Status()));
    }

    // The pair of the built-in set-up plunges at pass 256804 (as
    // trajectories-run --events reports it); the run goes on, and says so
    // until it ends, whether or not the Events window follows it. The next
    // run starts without it.
    void aRunGoingOnAfterAPlungeSaysSo_data()
    {
        QTest::addColumn<bool>("eventsWindow");
        QTest::newRow("with the Events window") << true;
        QTest::newRow("with no analysis window") << false;
    }

    void aRunGoingOnAfterAPlungeSaysSo()
    {
        QFETCH(bool, eventsWindow);
        const TPreset* inside = nullptr;
        for (const TPreset& p : Presets())
            if (p.Setup.Name == "Innermost stable orbit, inside") inside = &p;
        QVERIFY(inside);
        menus_->UseSetup(inside->Setup);
        if (eventsWindow) f_Form2->Analysis()->Events().show();
        QCOMPARE(f_Form2->Analysis()->Following(), eventsWindow);
        f_Form2->show();
        QString after, next;
        RunPasses(2 * 260000, [&] { after = Status(); });
        QVERIFY2(after.startsWith(QStringLiteral("Running after a plunge of 1-2 at pass 256804  |  pass ")),
                 qPrintable(after));
        QVERIFY2(Status().startsWith(QStringLiteral("Idle  |  last run: pass 520000")), qPrintable(Status()));
        RunPasses(2 * 100000, [&] { next = Status(); });
        QVERIFY2(next.startsWith(QStringLiteral("Running  |  ")), qPrintable(next));
    }

    // After its plunge the built-in set-up moves no pixel, and from pass
    // 535158 on its step no longer moves t (trajectories-run --events
    // reports the stall there). The window still answers: a close request
    // made at pass 600000 closes it within two rounds of 65536 quiet
    // passes, and the status line says that time has stalled.
    void aStalledRunStillAnswers()
    {
        menus_->UseSetup(FindPreset("isco-inside")->Setup);
        f_Form2->show();
        constexpr std::int64_t Request = 600000, Bound = 2 * 65536;
        std::int64_t closedAt = -1;
        QString status;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys_->Passes == Request) QCoreApplication::postEvent(&Window(), new QCloseEvent);
            if (keys_->Passes > Request && !Window().isVisible() && closedAt < 0) {
                closedAt = keys_->Passes;
                status = Status();
            }
            return closedAt >= 0 || keys_->Passes >= Request + 2 * Bound;
        };
        f_Form2->Button2Click();
        QVERIFY2(closedAt >= 0 && closedAt <= Request + Bound, QByteArray::number(closedAt));
        QVERIFY2(status.startsWith(QStringLiteral("Running after a plunge of 1-2 at pass 256804; time has stalled "
                                                  "since pass 535158 (the step no longer moves t): Escape ends the "
                                                  "run  |  pass ")),
                 qPrintable(status));
    }

    void theStatusLineNamesTheSetupAndItsEdits()
    {
        menus_->UseSetup(Presets()[1].Setup);
        const QString name = QString::fromStdString(Presets()[1].Setup.Name);
        QVERIFY(Status().endsWith(QStringLiteral("  |  set-up \"%1\"").arg(name)));
        const QString before = f_Form2->Edit3->text();
        f_Form2->Edit3->setText(QStringLiteral("7"));
        QVERIFY(Status().endsWith(QStringLiteral("  |  set-up \"%1\" (fields edited)").arg(name)));
        f_Form2->Edit3->setText(before);
        QVERIFY(Status().endsWith(QStringLiteral("  |  set-up \"%1\"").arg(name)));
    }

    // The scale bar beside the status line follows the next run's zoom
    // while idle, the run's own during a run.
    void theScaleBarFollowsTheZoom()
    {
        const TScaleLegend& legend = Window().StatusLine().Legend();
        QCOMPARE(legend.ScaleText(), QStringLiteral("0.5 units"));
        QCOMPARE(legend.ScalePixels(), 100);
        menus_->SetZoom(ZoomedIn(menus_->View().Zoom));
        QCOMPARE(legend.ScaleText(), QStringLiteral("0.2 units"));
        QCOMPARE(legend.ScalePixels(), 80);
        QString during;
        RunPasses(100, [&] {
            menus_->SetZoom(TZoom{});
            during = legend.ScaleText();
        });
        QCOMPARE(during, QStringLiteral("0.2 units"));
        QCOMPARE(legend.ScaleText(), QStringLiteral("0.5 units"));
    }

    void copyPictureSaysSo()
    {
        f_Form2->show();
        menus_->CopyPictureAction()->trigger();
        QCOMPARE(Window().statusBar()->currentMessage(),
                 QStringLiteral("Copied the plot (690 × 694 pixels) to the clipboard"));
    }

    // The wheel zooms and a drag pans the next run's view, between runs
    // only.
    void wheelAndDragChangeTheNextRunsView()
    {
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        TPlotWidget& plot = f_Form2->Plot();
        const QPointF at(500, 300);
        QWheelEvent up(at, plot.mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot, &up);
        QCOMPARE(menus_->View().Zoom.Scale, 4);
        QWheelEvent down(at, plot.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                         false);
        QApplication::sendEvent(&plot, &down);
        QCOMPARE(menus_->View().Zoom.Scale, 2);

        QTest::mousePress(&plot, Qt::LeftButton, {}, QPoint(500, 300));
        QTest::mouseRelease(&plot, Qt::LeftButton, {}, QPoint(540, 335));
        // 40 pixels right and 35 down at scale 2.
        QCOMPARE(menus_->View().Zoom.CentreX, -((40 * 0.005L) / 2));
        QCOMPARE(menus_->View().Zoom.CentreY, ((35 * 0.01L) / 1.75L) / 2);

        // Over the input column the wheel does nothing.
        QWheelEvent outside(QPointF(100, 300), plot.mapToGlobal(QPointF(100, 300)), {}, {0, 120}, Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot, &outside);
        QCOMPARE(menus_->View().Zoom.Scale, 2);

        // "As designed" restores the design's mapping.
        MenuOfBar("View")->actions()[0]->trigger();
        QVERIFY(menus_->View().IsDesign());
    }

    // Under every zoom, the plot after a run is trajectories-run's PNG of
    // the same passes with --scale and --centre, pixel for pixel.
    void aZoomedRunIsTheRunnersPng_data()
    {
        // Values that binary fractions hold exactly, as the runner reads
        // them from its texts.
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("body");
        QTest::newRow("twice about the origin") << 2.0 << 0.0 << 0.0 << 0;
        QTest::newRow("a quarter about a point") << 0.25 << 1.5 << -0.5 << 0;
        QTest::newRow("eightfold about body 2") << 8.0 << 0.125 << 0.0 << 2;
    }

    void aZoomedRunIsTheRunnersPng()
    {
        QFETCH(double, scale);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, body);
        f_Form2->show();
        menus_->SetView(body ? TView(TView::TKind::Body, body, TZoom{scale, x, y})
                             : TView(TView::TKind::None, 0, TZoom{scale, x, y}));
        constexpr std::int64_t passes = 30000;
        RunPasses(passes);
        const QImage window = PlotPicture(*f_Form2).convertToFormat(QImage::Format_RGB32);
        QVERIFY(TrailPixels(window) > 20);

        const QString png = dir_.filePath(QStringLiteral("runner.png"));
        std::vector<std::string> args = {"--quiet",
                                         "--decimal-separator",
                                         f_Form2->DecimalSeparator().toStdString(),
                                         "--passes",
                                         std::to_string(passes),
                                         "--png",
                                         png.toStdString(),
                                         "--scale",
                                         QString::number(scale).toStdString(),
                                         "--centre",
                                         (QString::number(x) + u',' + QString::number(y)).toStdString()};
        if (body) args.insert(args.end(), {"--view", "body:" + std::to_string(body)});
        TProcessSetup setup;
        setup.Output = TProcessSetup::TOutput::File;
        setup.OutputFile = "/dev/null";
        const TProcessResult result = RunProgram(TRAJECTORIES_RUN, args, setup);
        QCOMPARE(result.Status, 0);
        QVERIFY(QImage(png).convertToFormat(QImage::Format_RGB32) == window);
    }

    // Save writes the file the fields came from, without asking; after a
    // built-in set-up there is no such file.
    void saveWritesTheFileLastOpened()
    {
        const QString path = dir_.filePath(QStringLiteral("kept.json"));
        menus_->UseSetup(Presets()[1].Setup);
        menus_->SaveSetup(path.toStdString());
        menus_->OpenChosen(path);
        f_Form2->Edit3->setText(QStringLiteral("7"));
        menus_->SaveSetupAction()->trigger();
        QVERIFY(reports_.isEmpty());
        QCOMPARE(ReadSetupFile(path.toStdString()).Texts[2], std::string("7"));
        QVERIFY(menus_->FieldsEqualSetup());
    }

    // With nothing remembered the submenu is disabled, and so never shown:
    // the first file opened enables it and is its entry at once, as is the
    // next one chosen from it.
    void recentSetupsInAFirstSession()
    {
        QMenu* recent = menus_->RecentMenu();
        QVERIFY(!recent->menuAction()->isEnabled());
        const QString first = dir_.filePath(QStringLiteral("first.json"));
        const QString second = dir_.filePath(QStringLiteral("second.json"));
        menus_->UseSetup(Presets()[1].Setup);
        menus_->SaveSetup(first.toStdString());
        menus_->UseSetup(Presets()[2].Setup);
        menus_->SaveSetup(second.toStdString());
        menus_->OpenChosen(first);
        QVERIFY(recent->menuAction()->isEnabled());
        QCOMPARE(Entries(recent), QStringList({"first.json "}));
        const FieldTexts firstTexts = f_Form2->FieldTextsNow();
        menus_->OpenChosen(second);
        QVERIFY(f_Form2->FieldTextsNow() != firstTexts);
        recent->actions().constLast()->trigger();  // first.json, chosen from the menu
        QVERIFY(reports_.isEmpty());
        QVERIFY(f_Form2->FieldTextsNow() == firstTexts);
        QCOMPARE(Entries(recent), QStringList({"first.json ", "second.json "}));
    }

    // Opened set-up files are remembered, most recent first; one that has
    // gone is refused with the file and the reason, and forgotten.
    void recentSetupsAndDroppedFiles()
    {
        const QString first = dir_.filePath(QStringLiteral("first.json"));
        const QString second = dir_.filePath(QStringLiteral("second.json"));
        menus_->UseSetup(Presets()[1].Setup);
        menus_->SaveSetup(first.toStdString());
        menus_->UseSetup(Presets()[2].Setup);
        menus_->SaveSetup(second.toStdString());

        menus_->OpenChosen(first);
        const FieldTexts firstTexts = f_Form2->FieldTextsNow();
        menus_->OpenChosen(second);
        QVERIFY(f_Form2->FieldTextsNow() != firstTexts);
        QVERIFY(reports_.isEmpty());
        emit menus_->RecentMenu()->aboutToShow();
        QCOMPARE(Entries(menus_->RecentMenu()), QStringList({"second.json ", "first.json "}));

        // Dropped on the window: opens as if chosen.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(first)});
        QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(500, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window(), &drop);
        QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join(u'\n')));
        QVERIFY(f_Form2->FieldTextsNow() == firstTexts);
        emit menus_->RecentMenu()->aboutToShow();
        QCOMPARE(Entries(menus_->RecentMenu()), QStringList({"first.json ", "second.json "}));

        QVERIFY(QFile::remove(second));
        menus_->OpenChosen(second);
        QEvent handled(QEvent::User);  // the error box comes once an event has been handled
        QApplication::sendEvent(&Window(), &handled);
        QCOMPARE(reports_.size(), 1);
        QVERIFY2(reports_[0].contains(second), qPrintable(reports_[0]));
        emit menus_->RecentMenu()->aboutToShow();
        QCOMPARE(Entries(menus_->RecentMenu()), QStringList({"first.json "}));
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TDesktopTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "desktop_tests.moc"
