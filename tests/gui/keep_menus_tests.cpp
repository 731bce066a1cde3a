// The trajectory window's menus for set-ups and pictures, on the offscreen
// platform with a scripted keyboard and the error box replaced by a
// recorder.
#include <QtTest>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/keep_menus.h"
#include "gui/key_source.h"
#include "gui/plot_widget.h"
#include "gui/program.h"
#include "gui/unit2.h"
#include "render/qt_picture.h"
#include "run/scripted_front_end.h"
#include "setups/presets.h"
#include "setups/setup_file.h"
#include "tests/gui/scripted_keys.h"
#include "tests/gui/trail_pixels.h"
#include "tests/gui/windows_fixture.h"

namespace {

// The runner's picture of the same passes: its pixels, or those of a view,
// painted by render/.
class TRunnerPicture : public TScriptedFrontEnd {
public:
    // The whole run happens inside the constructor, so a finished object already holds its
    // picture. Without a view, viewed_ is false and the run's own pixels are kept. With one, only
    // the pixels the view trail works out are kept.
    TRunnerPicture(std::int64_t passes, const FieldTexts& texts, TView view = {})
        : TScriptedFrontEnd(passes), viewed_(view.Kind != TView::TKind::None), view_(view)
    {
        // The texts must be in place before the run starts on the next line.
        Texts = texts;
        // The run calls back into the overrides below while the object is still being built. That
        // works because every member is initialised by now. The overrides of a class derived from
        // this one would not be reached.
        RunTrajectories(*this);
    }
    void PaintPlotArea(const TPixelRect& black) override
    {
        // Picture and view trail start afresh together, so no pixel of the one can belong to an
        // earlier state of the other.
        image_.Begin(black);
        view_.Begin();
    }
    void PlotPixel(const TTrailPixel& pixel) override
    {
        // In a view the run's own pixels are dropped. Otherwise the ordinary trails would be mixed
        // into the viewed ones that PassEnded plots.
        if (!viewed_) image_.Plot(pixel);
    }
    void PassEnded(const TPassReport& report) override
    {
        // This override hides the base class's own handling of a pass, so the report is handed on
        // before the view uses it.
        TScriptedFrontEnd::PassEnded(report);
        if (viewed_)
            for (const TViewedPixel& p : view_.AfterPass(report.Run.Frame, report.Run.State)) image_.Plot(p.Pixel);
    }
    QImage Image() const { return QtImage(image_); }

private:
    bool viewed_;
    TViewTrail view_;
    TTrailImage image_;
};

// Reads the fields exactly as they stand, blanks included. Fields count from 1 and texts from 0,
// so field 3 lands in texts[2].
FieldTexts FieldsShown()
{
    FieldTexts texts;
    for (int n = 1; n <= FieldCount; ++n) texts[n - 1] = f_Form2->Edit(n)->text().toStdString();
    return texts;
}

// Turns a failure into text that can be compared: the exception's message, or an empty string when
// the action returns normally. Anything thrown that is not a std::exception passes through.
std::string Message(const std::function<void()>& action)
{
    try {
        action();
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

// Tests the menus against a window opened anew for each test and closed after it. The tests call
// the menus' object or trigger its actions, then read the outcome from the fields, the saved files
// or the pixels. Where a test needs a run, the scripted keyboard ends it by answering Escape after
// a set number of passes. The temporary folder outlives the single test, so each file name written
// there is shared by all of them.
class TKeepMenusTests : public QObject {
    Q_OBJECT

    TWindowsFixture fixture_;
    // Both pointers refer to objects of the currently open fixture, so init sets them again for
    // each test.
    TScriptedKeys* keys_ = nullptr;
    TKeepMenus* menus_ = nullptr;
    QTemporaryDir dir_;
    // Bound to a member of fixture_, which therefore has to be declared above it.
    QStringList& reports_ = fixture_.Reports;

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

private slots:
    // Qt Test runs this before every test function and every data row, but after a test's _data
    // function. A _data function can therefore use dir_, though not keys_ or menus_.
    void init()
    {
        fixture_.Open();
        keys_ = &fixture_.Keys();
        menus_ = f_Form2->findChild<TKeepMenus*>();
        // When a check fails here, Qt Test skips the test function, which would otherwise go
        // through a null pointer.
        QVERIFY(menus_);
        QVERIFY(dir_.isValid());
    }

    // Also runs after a failed check, since QVERIFY and QCOMPARE merely return from the test
    // function.
    void cleanup() { fixture_.Close(); }

    void menusOfferTheirActionsWithShortcuts()
    {
        QCOMPARE(menus_->OpenSetupAction()->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(menus_->SaveSetupAction()->shortcut(), QKeySequence(QKeySequence::Save));
        QVERIFY(f_Form2->actions().contains(menus_->OpenSetupAction()));
        QStringList input;
        for (QAction* a : menus_->InputMenu()->actions()) input << a->text();
        QCOMPARE(input, QStringList({"Open set-up…", "Save set-up…", "Set-ups"}));
        QStringList plot;
        for (QAction* a : menus_->PlotMenu()->actions()) plot << a->text();
        QCOMPARE(plot, QStringList({"Save picture…", "Save window picture…", "Copy picture", "View"}));
        // The library menu follows the order of Presets(), so the same index serves for both
        // lists.
        const QList<QAction*> setups = menus_->SetupsMenu()->actions();
        QCOMPARE(setups.size(), qsizetype(Presets().size()));
        QCOMPARE(setups[1]->text(), QStringLiteral("Figure-eight (Moore)"));
        QVERIFY(setups[1]->toolTip().startsWith(QString::fromStdString(Presets()[1].Setup.Description)));
    }

    // A right click on the input column opens its menu, one on the plot the
    // plot's; nothing else of the window changes.
    void contextMenusByPlace()
    {
        // The menus can only count as visible on a window that is itself shown.
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_Form2));
        const QRect editBefore = f_Form2->Edit3->geometry();
        QContextMenuEvent onColumn(QContextMenuEvent::Mouse, QPoint(60, 300), f_Form2->mapToGlobal(QPoint(60, 300)));
        QApplication::sendEvent(f_Form2, &onColumn);
        QVERIFY(menus_->InputMenu()->isVisible());
        QVERIFY(!menus_->PlotMenu()->isVisible());
        // Each menu is hidden before the next click, so that a menu left open cannot satisfy or
        // spoil the next check.
        menus_->InputMenu()->hide();
        QContextMenuEvent onPlot(QContextMenuEvent::Mouse, QPoint(500, 300), f_Form2->mapToGlobal(QPoint(500, 300)));
        QApplication::sendEvent(f_Form2, &onPlot);
        QVERIFY(menus_->PlotMenu()->isVisible());
        menus_->PlotMenu()->hide();
        // The read-out column keeps the analysis windows' menu.
        const QPoint readout(f_Form2->width() - 60, 100);
        QContextMenuEvent onReadout(QContextMenuEvent::Mouse, readout, f_Form2->mapToGlobal(readout));
        QApplication::sendEvent(f_Form2, &onReadout);
        QVERIFY(fixture_.Analysis().Menu()->isVisible());
        QVERIFY(!menus_->PlotMenu()->isVisible());
        fixture_.Analysis().Menu()->hide();
        QCOMPARE(f_Form2->Edit3->geometry(), editBefore);
    }

    // The tests run in a decimal-comma locale: a file written with a full
    // stop opens with commas, reading the same values.
    void openingFillsEveryFieldInTheWindowsSeparator()
    {
        const TPreset& figureEight = *FindPreset("figure-eight");
        SaveSetupFile(Path("f8.json"), figureEight.Setup);
        menus_->OpenSetup(Path("f8.json"));
        QCOMPARE(FieldsShown(), TextsForSeparator(figureEight.Setup, ","));
        // A literal text as well, because the comparison above would not notice a mistake in
        // TextsForSeparator if the loading shared it.
        QCOMPARE(f_Form2->Edit3->text(), QStringLiteral("1,08075450763"));
    }

    void savingKeepsTheTextsAsTyped()
    {
        // Blanks around a number and an exponent form are the texts that a save would alter if it
        // parsed and rewrote the values.
        f_Form2->Edit3->setText(QStringLiteral("  0,25 "));
        f_Form2->Edit27->setText(QStringLiteral("1e3"));
        menus_->SaveSetup(Path("typed.json"));
        const TSetup saved = ReadSetupFile(Path("typed.json"));
        QCOMPARE(saved.DecimalSeparator, std::string(","));
        QCOMPARE(saved.Texts, FieldsShown());
        // The name comes from the file name without its folder and ending: typed.json gives
        // "typed".
        QCOMPARE(saved.Name, std::string("typed"));
        // Changes the field first, so that the last check fails if opening the file does nothing.
        f_Form2->Edit3->setText(QStringLiteral("9"));
        menus_->OpenSetup(Path("typed.json"));
        QCOMPARE(f_Form2->Edit3->text(), QStringLiteral("  0,25 "));
    }

    void aBadFileLeavesEveryFieldAsItWas_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // with its text fully written.
        std::ofstream(Path("cut.json")) << "{\"format\": \"trajectories-setup\", \"version\": 1, \"fields\": {";
        // The system's reason in the user's language, as the C library gives it in the window's locale.
        QTest::newRow("missing file") << QString::fromStdString(Path("none.json"))
                                      << QString::fromStdString("Cannot open the set-up '" + Path("none.json") +
                                                                "': cannot open: " + std::strerror(ENOENT));
        // The text in cut.json is 58 characters long, so column 59 is the place just after its
        // final brace, where the reader runs out of input.
        QTest::newRow("cut short") << QString::fromStdString(Path("cut.json"))
                                   << QString::fromStdString(
                                          "Cannot open the set-up '" + Path("cut.json") +
                                          "': not valid JSON: line 1, column 59: the text ends inside an object");
    }
    void aBadFileLeavesEveryFieldAsItWas()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        f_Form2->Edit5->setText(QStringLiteral("0,5"));
        const FieldTexts before = FieldsShown();
        // Were OpenSetup to return without throwing, Message would give an empty string, which
        // matches neither row.
        QCOMPARE(QString::fromStdString(Message([&] { menus_->OpenSetup(file.toStdString()); })), message);
        QCOMPARE(FieldsShown(), before);
    }

    // The Newtonian switch travels with a set-up: opened, it is switched as
    // the file says; saved, the file says how it stands.
    void theNewtonianSwitchTravelsWithASetUp()
    {
        TSetup newtonian;
        newtonian.Newtonian = true;
        SaveSetupFile(Path("newtonian.json"), newtonian);
        menus_->OpenSetup(Path("newtonian.json"));
        QVERIFY(fixture_.Analysis().Newtonian());
        QVERIFY(f_Form2->windowTitle().contains(QStringLiteral("Newtonian")));
        menus_->SaveSetup(Path("saved.json"));
        QVERIFY(ReadSetupFile(Path("saved.json")).Newtonian);
        // The second save goes to the same file, so the check also shows that the earlier content
        // was replaced.
        fixture_.Analysis().NewtonianAction()->setChecked(false);
        menus_->SaveSetup(Path("saved.json"));
        QVERIFY(!ReadSetupFile(Path("saved.json")).Newtonian);
        QVERIFY(reports_.isEmpty());
    }

    // Ctrl+Z after a load brings back every field and the switch as they
    // were, even from a field the load filled; a field's own typing keeps
    // its own Ctrl+Z.
    void undoBringsBackTheFieldsBeforeALoad()
    {
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowActive(f_Form2));
        f_Form2->Edit3->setText(QStringLiteral("0,7"));
        f_Form2->Edit27->setText(QStringLiteral("5"));
        // The figure-eight set-up turns the switch off, so it has to be on beforehand for the undo
        // to have something to restore.
        fixture_.Analysis().NewtonianAction()->setChecked(true);
        const FieldTexts edited = FieldsShown();
        const TPreset& figureEight = *FindPreset("figure-eight");
        menus_->UseSetup(figureEight.Setup);
        QCOMPARE(FieldsShown(), TextsForSeparator(figureEight.Setup, ","));
        QVERIFY(!fixture_.Analysis().Newtonian());

        // The focus is in a field that the load itself filled, the case where the field could keep
        // Ctrl+Z for itself.
        f_Form2->Edit5->setFocus();
        QTest::keySequence(f_Form2->Edit5, QKeySequence::Undo);
        QCOMPARE(FieldsShown(), edited);
        QVERIFY(fixture_.Analysis().Newtonian());

        menus_->UseSetup(figureEight.Setup);
        // Moves the cursor to the end without selecting, so the 9 is added to the text and does
        // not replace it. The undo then has to take back this one key and leave the load in place.
        f_Form2->Edit5->end(false);
        QTest::keyClicks(f_Form2->Edit5, QStringLiteral("9"));
        QTest::keySequence(f_Form2->Edit5, QKeySequence::Undo);
        QCOMPARE(FieldsShown(), TextsForSeparator(figureEight.Setup, ","));
    }

    // Saved unchanged, a loaded set-up keeps its name and source; saved
    // after an edit, it is a set-up of its own that says where it came from.
    void savingEditedFieldsMakesASetUpOfItsOwn()
    {
        const TSetup& figureEight = FindPreset("figure-eight")->Setup;
        menus_->UseSetup(figureEight);
        menus_->SaveSetup(Path("same.json"));
        const TSetup same = ReadSetupFile(Path("same.json"));
        QCOMPARE(same.Name, figureEight.Name);
        QCOMPARE(same.Source, figureEight.Source);
        QCOMPARE(same.Description, figureEight.Description);

        // One changed field is enough to make the saved set-up a new one: its name now comes from
        // mine.json and the description is empty.
        f_Form2->Edit3->setText(QStringLiteral("1,1"));
        menus_->SaveSetup(Path("mine.json"));
        const TSetup mine = ReadSetupFile(Path("mine.json"));
        QCOMPARE(mine.Name, std::string("mine"));
        QCOMPARE(mine.Source, "edited from the set-up 'Figure-eight (Moore)' (" + figureEight.Source + ")");
        QCOMPARE(mine.Description, std::string());
        QCOMPARE(mine.Texts[2], std::string("1,1"));
    }

    // With fading trails each body's trail keeps only its last pixels; the
    // same run without keeps them all.
    void fadingTrailsKeepTheirLastPixels()
    {
        f_Form2->show();
        constexpr std::int64_t passes = 20000;
        // Counts the pixels that are exactly pure blue. The conversion to RGB32 gives every pixel
        // full opacity, as qRgb does, so the values can be compared directly.
        auto bluePixels = [] {
            const QImage plot = PlotPicture(*f_Form2).convertToFormat(QImage::Format_RGB32);
            int n = 0;
            for (int y = 0; y < plot.height(); ++y)
                for (int x = 0; x < plot.width(); ++x) n += plot.pixel(x, y) == qRgb(0, 0, 255);
            return n;
        };
        // Button2Click returns once the run has ended. The count goes back to zero first,
        // otherwise the second run would meet Escape at once with the passes of the first.
        auto run = [&] {
            keys_->Passes = 0;
            keys_->Script = [&](TKey key) { return key == TKey::Escape && keys_->Passes >= passes; };
            f_Form2->Button2Click();
        };
        run();
        const int kept = bluePixels();
        menus_->SetFade(20);
        run();
        const int faded = bluePixels();
        // More than 40 is over twice the fade length, so the small count after fading cannot come
        // from a run that drew little anyway.
        QVERIFY2(kept > 40, qPrintable(QString::number(kept)));
        // The last 20 pixels, less any that body 2's trail has drawn over.
        QVERIFY2(faded <= 20 && faded >= 15, qPrintable(QString::number(faded)));
        menus_->SetFade(0);
        QVERIFY(reports_.isEmpty());
    }

    void aSetUpFromTheLibraryFillsTheFieldsOnly()
    {
        f_Form2->show();
        const QImage canvasBefore = f_Form2->Plot().Canvas().Image();
        // The action is found by its object name, which is the same key that FindPreset takes.
        QAction* mercury = menus_->SetupsMenu()->findChild<QAction*>(QStringLiteral("mercury"));
        QVERIFY(mercury);
        mercury->trigger();
        QCOMPARE(FieldsShown(), TextsForSeparator(FindPreset("mercury")->Setup, ","));
        QCOMPARE(f_Form2->Edit1->text(), QStringLiteral("2"));
        // Loading must neither draw nor start a run, so the canvas is unchanged and the run depth
        // is zero.
        QVERIFY(f_Form2->Plot().Canvas().Image() == canvasBefore);
        QCOMPARE(f_Form2->RunDepth(), 0);
        QVERIFY(reports_.isEmpty());
    }

    // The window's picture after a run is the runner's PNG of the same
    // passes, pixel for pixel.
    void thePlotPictureIsTheRunnersPng()
    {
        f_Form2->show();
        menus_->UseSetup(FindPreset("kozai-lidov")->Setup);
        constexpr std::int64_t passes = 30000;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) { return key == TKey::Escape && keys_->Passes >= passes; };
        f_Form2->Button2Click();
        // The window has to stop at exactly this pass, since the runner's picture is made with the
        // same number and one pass more could add pixels.
        QCOMPARE(keys_->Passes, passes);

        const TRunnerPicture runner(passes, FieldsShown());
        // The picture goes through the file and back, so the comparison covers what SavePng writes
        // and not just the image in memory.
        SavePng(runner.Image(), Path("runner.png"));
        const QImage png(QString::fromStdString(Path("runner.png")));
        const QImage window = PlotPicture(*f_Form2).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(window.size(), QSize(690, 694));
        // Guards against two empty plots passing as equal.
        QVERIFY(TrailPixels(window) > 100);
        QVERIFY(png.convertToFormat(QImage::Format_RGB32) == window);
        QCOMPARE(WindowPicture(*f_Form2).size(), QSize(830, 694));
        // The plot fills the left 690 of the window picture's 830 columns, which leaves 140 to its
        // right.
        QCOMPARE(WindowPicture(*f_Form2).copy(0, 0, 690, 694).convertToFormat(QImage::Format_RGB32), window);
    }

    void viewsAreOfferedWithShortcutsAndNoneIsOn()
    {
        QCOMPARE(menus_->View().Kind, TView::TKind::None);
        QStringList texts;
        // Each entry becomes its text, its shortcut and a star if ticked, or a blank if not, as in
        // "As designed Ctrl+0*".
        for (QAction* a : menus_->ViewMenu()->actions())
            if (!a->isSeparator())
                texts << a->text() + u' ' + a->shortcut().toString() + (a->isChecked() ? u'*' : u' ');
        QCOMPARE(texts,
                 QStringList({"As designed Ctrl+0*", "Centre of mass Ctrl+M ", "Body 1 Ctrl+1 ", "Body 2 Ctrl+2 ",
                              "Body 3 Ctrl+3 ", "Body 4 Ctrl+4 ", "Fading trails… Ctrl+F ", "Clear trails Ctrl+L ",
                              "Zoom in (×2) Ctrl++ ", "Zoom out (÷2) Ctrl+- ", "Fit all bodies Ctrl+9 "}));
        // Counting from 0, entry 3 is Body 2, after As designed, Centre of mass and Body 1.
        // Choosing it must also take the tick from entry 0.
        menus_->ViewMenu()->actions()[3]->trigger();
        QCOMPARE(menus_->View().Kind, TView::TKind::Body);
        QCOMPARE(menus_->View().Body, 2);
        QVERIFY(menus_->ViewMenu()->actions()[3]->isChecked());
        QVERIFY(!menus_->ViewMenu()->actions()[0]->isChecked());
    }

    // A run in a view draws the view's pixels, exactly as the runner's
    // --view does; the run itself (its read-out) is the same as without.
    void aViewedRunIsTheRunnersViewedPng()
    {
        f_Form2->show();
        constexpr std::int64_t passes = 60000;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) { return key == TKey::Escape && keys_->Passes >= passes; };
        const TView fromBody2{TView::TKind::Body, 2};
        // The view is set before the run starts, as the runner's picture has it from its first
        // pass.
        menus_->SetView(fromBody2);
        f_Form2->Button2Click();
        QCOMPARE(keys_->Passes, passes);
        const QImage window = PlotPicture(*f_Form2).convertToFormat(QImage::Format_RGB32);
        QVERIFY(TrailPixels(window) > 100);
        QVERIFY(TRunnerPicture(passes, FieldsShown(), fromBody2).Image() == window);
        // The plain picture must differ, otherwise a view ignored by both window and runner would
        // pass the check above.
        QVERIFY(TRunnerPicture(passes, FieldsShown()).Image() != window);
        // Body 2 itself stays at the origin.
        QCOMPARE(window.pixel(510 - 190, 347), qRgb(255, 255, 0));

        menus_->ClearTrails();
        QCOMPARE(TrailPixels(PlotPicture(*f_Form2)), 0);
    }
};

// The application object comes first and so is destroyed last, because the tests and their windows
// need it for as long as they exist.
int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TKeepMenusTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "keep_menus_tests.moc"
