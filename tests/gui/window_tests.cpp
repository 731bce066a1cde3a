// The two windows driven as a user drives them, on the offscreen platform,
// with a scripted keyboard and the error box replaced by a recorder. What a
// test waits for is an event or a key test of the run, never a time.
#include <QtTest>

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <functional>
#include <map>
#include <set>

#include "gui/analysis_windows.h"
#include "gui/app_key_events.h"
#include "gui/application.h"
#include "gui/canvas.h"
#include "gui/display_check.h"
#include "gui/fonts.h"
#include "gui/key_source.h"
#include "gui/key_state.h"
#include "gui/plot_widget.h"
#include "gui/program.h"
#include "gui/unit1.h"
#include "gui/unit2.h"
#include "inputs/fields.h"
#include "run/scripted_front_end.h"
#include "tests/gui/scripted_keys.h"
#include "tests/gui/windows_fixture.h"

namespace {

// Processes events, blocking until the next one arrives, until `done`.
void WaitFor(const std::function<bool()>& done)
{
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The tests run in a decimal-comma and a decimal-point locale.
QString Separator() { return QLocale::system().decimalPoint(); }
std::string SeparatorText() { return Separator().toStdString(); }

const QString Caption = QStringLiteral("Расчет траекторий");

// The user resizes the trajectory window so that its client area has the
// given size; the menu bar and status line keep theirs.
void ResizeClient(int width, int height)
{
    QWidget* window = f_Form2->window();
    window->resize(window->size() + (QSize(width, height) - f_Form2->size()));
}

// The program's own key events with a script over them: a key counts as
// pressed when either says so. Counts passes and the waits of a pause.
class TOwnKeysAndScript : public TKeySource {
public:
    TAppKeyEvents Own;
    std::function<bool(TKey)> Script;
    std::function<void()> BeforeWait;
    std::int64_t Passes = 0;
    int Waits = 0;
    std::vector<std::pair<std::int64_t, TKey>> OwnPresses;  // (passes ended, key) of every own press seen

    // The script first: it may type a key that the own test then sees.
    bool KeyPressed(TKey key) override
    {
        const bool scripted = Script && Script(key);
        const bool own = Own.KeyPressed(key);
        if (own) OwnPresses.emplace_back(Passes, key);
        return scripted || own;
    }
    void PassEnded() override
    {
        ++Passes;
        Own.PassEnded();
    }
    void WaitWhilePaused() override
    {
        ++Waits;
        if (BeforeWait) BeforeWait();
        Own.WaitWhilePaused();
    }
    void PauseEnded() override { Own.PauseEnded(); }
};

// A keystroke as a platform without a global key state delivers it, later,
// when the program next takes in its events.
void PostKeystroke(QWindow* window, Qt::Key key, const QString& text = {})
{
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The same run on the engine alone, for what the window should show.
class TReferenceRun : public TScriptedFrontEnd {
public:
    explicit TReferenceRun(std::int64_t passes, std::int64_t holdAfter = 0) : TScriptedFrontEnd(passes, holdAfter)
    {
        Separator = SeparatorText();
        Texts = DefaultFieldTexts(Separator);
        Record.Pixels = true;
        Record.Readouts = TReadouts::Last;
        RunTrajectories(*this);
    }

    const std::vector<TReadoutLine>& Readout() const { return LastReadout(); }

    // The colour each pixel of the passes in [first, last] was left with.
    std::map<std::pair<int, int>, TColour> LastColours(std::int64_t first, std::int64_t last) const
    {
        std::map<std::pair<int, int>, TColour> colours;
        for (const TPlotted& p : Pixels)
            if (p.Pass >= first && p.Pass <= last) colours[{p.Pixel.X, p.Pixel.Y}] = p.Pixel.Colour;
        return colours;
    }
};

QRgb Rgb(TColour colour) { return ToQColor(colour).rgb(); }

const TTrajectoryCanvas& Canvas() { return f_Form2->Plot().Canvas(); }

// In logical pixels, at any device pixel ratio.
QRgb CanvasPixel(int x, int y) { return Canvas().Pixel(x, y); }

// The part of the window's image, and of the canvas, that shows `logical`.
QImage Shown(QWidget* widget, const QRect& logical)
{
    QImage shown = widget->grab(logical).toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);  // compared device pixel for device pixel
    return shown;
}
QImage CanvasPart(const QRect& logical) { return Canvas().Image().copy(Canvas().DeviceRect(logical)); }

// Counts the rounds of event processing: an event that posts itself anew
// whenever it is delivered, so that each round delivers it once.
class TProcessingRounds : public QObject {
public:
    TProcessingRounds() { Post(); }
    int Count = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) return QObject::event(event);
        ++Count;
        Post();
        return true;
    }

private:
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};

}  // namespace

class TWindowTests : public QObject {
    Q_OBJECT

    TWindowsFixture fixture_;
    TScriptedKeys* keys_ = nullptr;
    QStringList& reports_ = fixture_.Reports;

    void EscapeAfter(std::int64_t passes) { fixture_.EscapeAfter(passes); }
    void Draw() { fixture_.Draw(); }

private slots:
    void init()
    {
        fixture_.Open();
        keys_ = &fixture_.Keys();
        Form1->show();
    }

    void cleanup() { fixture_.Close(); }

    void startShowsOnlyTheMainMenu()
    {
        WaitFor([] { return Form1->windowHandle()->isExposed(); });
        QWidgetList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown << w;
        QCOMPARE(shown, QWidgetList{Form1});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Основное меню"));
        QCOMPARE(Form1->size(), QSize(278, 167));
        QCOMPARE(f_Form2->windowTitle(), Caption);
        QCOMPARE(f_Form2->size(), QSize(1020, 694));
        QCOMPARE(Form1->Button1->geometry(), QRect(16, 16, 153, 25));
        QCOMPARE(Form1->Button2->geometry(), QRect(112, 128, 129, 25));
        QCOMPARE(Form1->Label1->pos(), QPoint(24, 72));
        QVERIFY(Form1->Label1->font().bold());
        QCOMPARE(Form1->Label1->font().pixelSize(), 16);
        QCOMPARE(QApplication::focusWidget(), Form1->Button1);
    }

    void trajectoryWindowLayout_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QString>("text");
        const struct {
            int field, top;
            const char* text;
        } fields[] = {{1, 36, "3"},     {2, 58, "1"},          {3, 79, "0,2"}, {7, 166, "-0,5"}, {9, 230, "-0,2"},
                      {13, 317, "0,5"}, {15, 382, "2"},        {19, 468, "1"}, {26, 641, "0"},   {27, 209, "1"},
                      {28, 359, "1"},   {29, 511, "0,000005"}, {30, 662, "0"}};
        // The default texts are written with the locale's separator.
        for (const auto& f : fields)
            QTest::addRow("Edit%d", f.field) << f.field << QPoint(f.field == 28 ? 107 : 109, f.top)
                                             << QString::fromUtf8(f.text).replace(u',', Separator());
    }
    void trajectoryWindowLayout()
    {
        QFETCH(int, field);
        QFETCH(QPoint, place);
        QFETCH(QString, text);
        QLineEdit* edit = f_Form2->Edit(field);
        QCOMPARE(edit->objectName(), QStringLiteral("Edit%1").arg(field));
        QCOMPARE(edit->geometry(), QRect(place, QSize(80, 21)));
        QCOMPARE(edit->text(), text);
    }

    void tabOrderAndFirstFocus()
    {
        QList<QWidget*> chain{f_Form2->Button1, f_Form2->Button2};
        for (int n = 1; n <= FieldCount; ++n) chain << f_Form2->Edit(n);
        auto nextFocusable = [](QWidget* w) {
            do w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus);
            return w;
        };
        for (qsizetype i = 0; i + 1 < chain.size(); ++i) QCOMPARE(nextFocusable(chain[i]), chain[i + 1]);
        QCOMPARE(nextFocusable(chain.back()), chain.front());

        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        WaitFor([] { return QApplication::activeWindow() == f_Form2->window(); });
        QCOMPARE(QApplication::focusWidget(), f_Form2->Button2);
    }

    void labelsKeepTheirCaptions()
    {
        const std::pair<QLabel*, QString> labels[] = {{f_Form2->Label1, "Body's Quantity"},
                                                      {f_Form2->Label4, "Body 1 velocity "},
                                                      {f_Form2->Label11, "Body 1 mass"},
                                                      {f_Form2->Label14, "Body 4 mass"},
                                                      {f_Form2->Label9, "Body 4 coordinates"}};
        for (const auto& [label, caption] : labels) QCOMPARE(label->text(), caption);
        QCOMPARE(f_Form2->Label14->pos(), QPoint(30, 665));
        QCOMPARE(f_Form2->Button2->text(), QStringLiteral("Draw"));
        QCOMPARE(f_Form2->Button1->text(), QStringLiteral("To main menu"));
    }

    void toMainMenuKeepsItsDistanceToTheCorner()
    {
        f_Form2->show();
        QCOMPARE(f_Form2->Button1->geometry(), QRect(921, 640, 107, 23));
        ResizeClient(1200, 800);
        QCOMPARE(f_Form2->Button1->geometry(), QRect(1101, 746, 107, 23));
        QCOMPARE(f_Form2->Button2->geometry(), QRect(14, 7, 73, 16));
    }

    void programLaunchTwice()
    {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        WaitFor([] { return QApplication::activeWindow() == f_Form2->window(); });
        Form1->activateWindow();
        WaitFor([] { return QApplication::activeWindow() == Form1; });

        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(f_Form2->isVisible());
        QCOMPARE(QApplication::activeWindow(), Form1);  // neither activated nor raised
    }

    void toMainMenuKeepsTheTexts()
    {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        f_Form2->Edit5->setText(QStringLiteral("0,25"));
        QTest::mouseClick(f_Form2->Button1, Qt::LeftButton);
        QVERIFY(!f_Form2->isVisible());
        QVERIFY(Form1->isVisible());

        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QVERIFY(f_Form2->isVisible());
        QCOMPARE(f_Form2->Edit5->text(), QStringLiteral("0,25"));
    }

    // The default texts convert in the user's locale, whatever its decimal
    // separator.
    void runDrawsTheTrailsOfTheDefaultBodies()
    {
        QCOMPARE(f_Form2->DecimalSeparator(), QLocale::system().decimalPoint());
        f_Form2->show();
        constexpr std::int64_t passes = 60000;
        EscapeAfter(passes);
        Draw();
        QCOMPARE(keys_->Passes, passes);
        QVERIFY(reports_.isEmpty());

        const TReferenceRun reference(passes);
        const auto expected = reference.LastColours(1, passes);
        QVERIFY(expected.size() > 50);
        std::set<TColour> coloursSeen;
        for (const auto& [xy, colour] : expected) {
            QCOMPARE(CanvasPixel(xy.first, xy.second), Rgb(colour));
            coloursSeen.insert(colour);
        }
        // Bodies 1 and 2 in blue and yellow; body 3 starts right of the plot.
        QVERIFY(coloursSeen == (std::set<TColour>{ColourBlue, ColourYellow}));

        // Nothing else in the plot area, and column 190 stays black.
        int trail = 0;
        for (int y = 0; y < 694; ++y) {
            QCOMPARE(CanvasPixel(190, y), qRgb(0, 0, 0));
            for (int x = 191; x < 880; ++x) trail += CanvasPixel(x, y) != qRgb(0, 0, 0);
        }
        QCOMPARE(trail, int(expected.size()));
        // The field column is untouched.
        QCOMPARE(CanvasPixel(189, 300), qRgb(255, 255, 255));

        // The window shows the canvas: the plot area, which no control
        // covers, on screen as on the canvas.
        const QRect plotArea(190, 0, 690, 694);
        QCOMPARE(Shown(f_Form2, plotArea), CanvasPart(plotArea));
    }

    void readoutAfterAFewPasses()
    {
        f_Form2->show();
        constexpr std::int64_t passes = 3000;
        EscapeAfter(passes);
        Draw();

        const TReferenceRun reference(passes);
        QCOMPARE(reference.Readout().size(), size_t(10));  // three bodies: 9 element lines and the time
        const auto& shown = Canvas().ShownTexts();
        for (const TReadoutLine& line : reference.Readout()) {
            const auto it = std::find_if(shown.begin(), shown.end(),
                                         [&](const auto& s) { return s.Cells.topLeft() == QPoint(line.X, line.Y); });
            QVERIFY2(it != shown.end(), line.Text.c_str());
            QCOMPARE(it->Text, line.Text);
            QCOMPARE(it->Colour, line.Colour);
            // The cells hold the text's colour on white, nothing else.
            std::set<QRgb> inCells;
            for (int y = it->Cells.top(); y <= it->Cells.bottom(); ++y)
                for (int x = it->Cells.left(); x <= it->Cells.right(); ++x) inCells.insert(CanvasPixel(x, y));
            QVERIFY(inCells == (std::set<QRgb>{qRgb(255, 255, 255), Rgb(line.Colour)}));
        }
        QCOMPARE(reference.Readout().front().X, 885);
        QVERIFY(QString::fromStdString(reference.Readout().back().Text).contains(Separator()));  // the time
        QCOMPARE(reference.Readout().back().Text.substr(0, 2), std::string("t="));
    }

    // The suite's locales are the C library's too (generated into the build
    // tree, LOCPATH), and QApplication has set the C library to the one
    // LC_ALL names, as on a user's desktop: its decimal point is the
    // window's separator. Otherwise the tests would meet no comma there.
    void theCLibraryFollowsTheLocale() { QCOMPARE(QString::fromUtf8(std::localeconv()->decimal_point), Separator()); }

    // What the read-out shows after fixed runs, against texts written out
    // here ("y-offset colour text", as trajectories-run --readout prints
    // them), with the separator of the locale.
    void readoutShowsTheExpectedTexts_data()
    {
        QTest::addColumn<QStringList>("fields");  // "N=text", written with a full stop
        QTest::addColumn<qint64>("passes");
        QTest::addColumn<QStringList>("comma");
        QTest::addColumn<QStringList>("point");
        QTest::newRow("default bodies")
            << QStringList{} << qint64(3000) << QStringList{"20 red a1-2= 0,222222223295062",
                                                            "40 red e1-2= 0,800000003189455",
                                                            "60 red i1-2= 180    ",
                                                            "80 black a1-3= -0,819582625117599",
                                                            "100 black e1-3= 3,00720293431034",
                                                            "120 black i1-3= 0    ",
                                                            "140 black a2-3= 3,45743876495415",
                                                            "160 black e2-3= 0,749031363361971",
                                                            "180 black i2-3= 0    ",
                                                            "220 black t=0,012734220888708"}
            << QStringList{
                   "20 red a1-2= 0.222222223295062",    "40 red e1-2= 0.800000003189455",    "60 red i1-2= 180    ",
                   "80 black a1-3= -0.819582625117599", "100 black e1-3= 3.00720293431034",  "120 black i1-3= 0    ",
                   "140 black a2-3= 3.45743876495415",  "160 black e2-3= 0.749031363361971", "180 black i2-3= 0    ",
                   "220 black t=0.012734220888708"};
        // Equal masses 0.6 apart, a little slower than circular.
        QTest::newRow("nearly circular binary")
            << QStringList{"1=2", "3=-0.3", "7=-0.91287", "9=0.3", "13=0.91287"} << qint64(20000)
            << QStringList{"20 red a1-2= 0,59999877857096", "40 red e1-2= 2,13123624014877E-6", "60 red i1-2= 0    ",
                           "100 black t=0,103969069897178"}
            << QStringList{"20 red a1-2= 0.59999877857096", "40 red e1-2= 2.13123624014877E-6", "60 red i1-2= 0    ",
                           "100 black t=0.103969069897178"};
    }
    void readoutShowsTheExpectedTexts()
    {
        QFETCH(QStringList, fields);
        QFETCH(qint64, passes);
        QFETCH(QStringList, comma);
        QFETCH(QStringList, point);
        QVERIFY(Separator() == u"," || Separator() == u".");
        for (const QString& field : fields) {
            const qsizetype equals = field.indexOf(u'=');
            f_Form2->Edit(field.left(equals).toInt())->setText(field.mid(equals + 1).replace(u'.', Separator()));
        }
        f_Form2->show();
        EscapeAfter(passes);
        Draw();
        QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join(u'\n')));

        std::vector<TTrajectoryCanvas::TShownText> shown = Canvas().ShownTexts();
        std::sort(shown.begin(), shown.end(),
                  [](const auto& a, const auto& b) { return a.Cells.top() < b.Cells.top(); });
        QStringList lines;
        for (const auto& text : shown)
            lines << QStringLiteral("%1 %2 %3")
                         .arg(text.Cells.top())
                         .arg(text.Colour == ColourRed ? u"red" : u"black", QString::fromStdString(text.Text));
        QCOMPARE(lines, Separator() == u"," ? comma : point);
    }

    // A field that does not convert gets the focus with its text selected;
    // other errors leave the focus where it was.
    void errorBox_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("named");
        const QString otherSeparator = Separator() == u"," ? QStringLiteral(".") : QStringLiteral(",");
        const QString otherText = u'0' + otherSeparator + u'2';
        QTest::newRow("the other decimal separator")
            << 3 << otherText << "'" + otherText + "' is not a valid floating point value." << true;
        QTest::newRow("empty count") << 1 << ""
                                     << "'' is not a valid integer value." << true;
        QTest::newRow("bad mass of body 4") << 30 << "1 kg"
                                            << "'1 kg' is not a valid floating point value." << true;
        QTest::newRow("four bodies, body 4 massless") << 1 << "4"
                                                      << "Invalid floating point operation." << false;
        QTest::newRow("step parameter 0") << 2 << "0"
                                          << "Floating point division by zero." << false;
    }
    void errorBox()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(bool, named);
        f_Form2->show();
        const QString defaultText = f_Form2->Edit(field)->text();
        f_Form2->Edit(field)->setText(text);
        EscapeAfter(100);
        Draw();

        QCOMPARE(reports_, QStringList{App()->Title() + u'|' + message});
        QCOMPARE(App()->Title(), AppTitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        QCOMPARE(f_Form2->RunDepth(), 0);
        QCOMPARE(f_Form2->windowTitle(), Caption);
        QCOMPARE(f_Form2->Edit(field)->text(), text);
        QCOMPARE(CanvasPixel(500, 10), qRgb(0, 0, 0));  // the plot area was cleared first
        if (named) {
            QCOMPARE(f_Form2->focusWidget(), f_Form2->Edit(field));
            QCOMPARE(f_Form2->Edit(field)->selectedText(), text);
        } else {
            QCOMPARE(f_Form2->focusWidget(), f_Form2->Button2);
        }

        // The program goes on: the next run works.
        f_Form2->Edit(field)->setText(defaultText);
        EscapeAfter(10);
        Draw();
        QCOMPARE(reports_.size(), 1);
        QCOMPARE(keys_->Passes, 10);
    }

    // Of several fields that do not convert, the first in reading order is
    // named and selected: body 4's vz before body 1's mass before the step.
    void errorBoxSelectsTheFirstBadFieldInReadingOrder()
    {
        f_Form2->show();
        f_Form2->Edit2->setText(QStringLiteral("step"));
        f_Form2->Edit27->setText(QStringLiteral("mass"));
        f_Form2->Edit26->setText(QStringLiteral("vz"));
        EscapeAfter(10);
        Draw();
        QCOMPARE(reports_, QStringList{App()->Title() + QStringLiteral("|'vz' is not a valid floating point value.")});
        QCOMPARE(f_Form2->focusWidget(), f_Form2->Edit26);
        QCOMPARE(f_Form2->Edit26->selectedText(), QStringLiteral("vz"));
    }

    // The step parameter 1 written with 39 999 leading zeros: the same run
    // as with "1".
    void fieldsTakeTextsOfAnyLength()
    {
        f_Form2->show();
        const QString one = QString(39999, u'0') + u'1';
        f_Form2->Edit2->setText(one);
        QCOMPARE(f_Form2->Edit2->text(), one);
        f_Form2->Edit2->selectAll();
        f_Form2->Edit2->insert(one + one);  // as pasted
        QCOMPARE(f_Form2->Edit2->text().size(), 80000);
        f_Form2->Edit2->setText(one);

        constexpr std::int64_t passes = 3000;
        EscapeAfter(passes);
        Draw();
        QVERIFY(reports_.isEmpty());
        for (const auto& [xy, colour] : TReferenceRun(passes).LastColours(1, passes))
            QCOMPARE(CanvasPixel(xy.first, xy.second), Rgb(colour));
    }

    void toolTipsSayWhatEachPartIs()
    {
        for (int n = 1; n <= FieldCount; ++n)
            QCOMPARE(f_Form2->Edit(n)->toolTip(), QString::fromStdString(FieldDescription(FieldNumbered(n))));
        QCOMPARE(f_Form2->Edit13->toolTip(), QStringLiteral("Body 2 vy"));

        f_Form2->show();
        EscapeAfter(100);
        Draw();
        TPlotWidget& plot = f_Form2->Plot();
        auto toolTipAt = [&plot](QPoint at) {
            QHelpEvent help(QEvent::ToolTip, at, plot.mapToGlobal(at));
            QCoreApplication::sendEvent(&plot, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(toolTipAt(QPoint(500, 300)), QString());  // the plot area has none
        const QRect line = Canvas().ShownTexts().front().Cells;
        QCOMPARE(toolTipAt(line.center()), QString::fromUtf8(TPlotWidget::ReadoutToolTip));
        QVERIFY(QToolTip::text().contains(QStringLiteral("Red: the pair's elements hold steady")));
    }

    // While a run lasts the title says so, and the plot shows a busy cursor
    // except in a pause; both are restored when the run ends.
    void runStatusInTheTitleAndCursor()
    {
        f_Form2->show();
        TPlotWidget& plot = f_Form2->Plot();
        auto busy = [&plot] { return plot.testAttribute(Qt::WA_SetCursor) && plot.cursor().shape() == Qt::BusyCursor; };
        QStringList titles;
        QList<bool> busyCursor;
        auto record = [&] {
            titles << f_Form2->windowTitle();
            busyCursor << busy();
        };
        keys_->Passes = 0;
        int spaceTests = 0;
        keys_->Script = [&](TKey key) {
            switch (key) {
            case TKey::Backspace: return keys_->Passes == 100;
            case TKey::Space:
                if (keys_->Passes == 100 && ++spaceTests == 1) record();  // in the pause
                return true;
            case TKey::Escape:
                if (keys_->Passes == 50 || keys_->Passes == 200) record();
                return keys_->Passes >= 300;
            }
            return false;
        };
        Draw();
        const QString running = Caption + QStringLiteral(" — running");
        QCOMPARE(titles, (QStringList{running, Caption + QStringLiteral(" — paused — Space resumes"), running}));
        QCOMPARE(busyCursor, (QList<bool>{true, false, true}));
        QCOMPARE(f_Form2->windowTitle(), Caption);
        QVERIFY(!plot.testAttribute(Qt::WA_SetCursor));
    }

    void backspaceThenSpacePausesAndResumes()
    {
        f_Form2->show();
        constexpr std::int64_t holdAfter = 1500, passes = 4000;
        int spaceTests = 0, roundsAtPause = -1, roundsDuringPause = -1;
        TProcessingRounds rounds;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            switch (key) {
            case TKey::Backspace: return keys_->Passes == holdAfter;
            case TKey::Space:
                if (keys_->Passes != holdAfter) return false;  // the test before the first pass
                if (roundsAtPause < 0) roundsAtPause = rounds.Count;
                roundsDuringPause = std::max(roundsDuringPause, rounds.Count);  // no messages processed in the pause
                return ++spaceTests == 50;
            case TKey::Escape: return keys_->Passes >= passes;
            }
            return false;
        };
        Draw();
        QCOMPARE(spaceTests, 50);
        QCOMPARE(roundsDuringPause, roundsAtPause);
        QCOMPARE(keys_->Passes, passes);
        QVERIFY(rounds.Count > roundsAtPause);  // processing again after the pause

        // The pause changed nothing in what is drawn but the drift references.
        const TReferenceRun held(passes, holdAfter);
        const auto& shown = Canvas().ShownTexts();
        for (const TReadoutLine& line : held.Readout()) {
            const auto it = std::find_if(shown.begin(), shown.end(),
                                         [&](const auto& s) { return s.Cells.topLeft() == QPoint(line.X, line.Y); });
            QVERIFY(it != shown.end());
            QCOMPARE(it->Text, line.Text);
            QCOMPARE(it->Colour, line.Colour);
        }
    }

    void escapeDuringAPauseEndsTheRunWithoutAnotherPass()
    {
        f_Form2->show();
        keys_->Passes = 0;
        bool paused = false;
        keys_->Script = [&](TKey key) {
            switch (key) {
            case TKey::Backspace: return keys_->Passes == 10;
            case TKey::Space: return paused = keys_->Passes == 10;
            case TKey::Escape: return paused;
            }
            return false;
        };
        Draw();
        QCOMPARE(keys_->Passes, 10);
    }

    // Without a global key state: the program's own key events pause,
    // resume and end the run without reaching the field that has the caret,
    // and what else is typed during the pause reaches the field after it.
    void ownKeyEventsPauseAndResume()
    {
        TOwnKeysAndScript keys;
        f_Form2->SetKeySource(&keys);
        f_Form2->show();
        WaitFor([] { return QApplication::activeWindow() == f_Form2->window(); });
        QWindow* window = f_Form2->window()->windowHandle();
        QString textAfterPause;
        keys.Script = [&](TKey key) {
            if (key == TKey::Backspace && keys.Passes == 5) QTest::keyClick(window, Qt::Key_Backspace);
            if (key == TKey::Escape && keys.Passes == 5) textAfterPause = f_Form2->Edit1->text();
            if (key == TKey::Escape && keys.Passes == 10) QTest::keyClick(window, Qt::Key_Escape);
            return false;
        };
        keys.BeforeWait = [&] {
            if (keys.Waits != 1) return;
            PostKeystroke(window, Qt::Key_7, QStringLiteral("7"));  // typed while paused, taken in by the pause's wait
            PostKeystroke(window, Qt::Key_Space);
        };
        f_Form2->Edit1->setFocus();
        f_Form2->Edit1->end(false);
        f_Form2->Button2Click();            // a click would move the focus to Draw
        QCoreApplication::processEvents();  // what the run held back

        QCOMPARE(keys.Passes, 10);
        QCOMPARE(keys.Waits, 1);
        QCOMPARE(textAfterPause, QStringLiteral("3"));  // no Backspace, no Space, the 7 held back
        QCOMPARE(f_Form2->Edit1->text(), QStringLiteral("37"));
        QVERIFY(reports_.isEmpty());
    }

    // While a run is in progress its keys are its own: Space does not press
    // the focused Draw, Backspace and Space leave the field with the caret
    // alone. A click on Draw still starts a nested run. After the run the
    // keys act on the controls again.
    void theRunsKeysDoNotReachTheFocusedControl()
    {
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowActive(f_Form2));
        QWindow* window = f_Form2->window()->windowHandle();
        int depthAfterKeys = 0, deepest = 0;
        QString textAfterKeys;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            deepest = std::max(deepest, f_Form2->RunDepth());
            if (keys_->Passes == 100 && f_Form2->RunDepth() == 1) {
                f_Form2->Button2->setFocus();
                QTest::keyClick(window, Qt::Key_Space);
                f_Form2->Edit1->setFocus();
                f_Form2->Edit1->end(false);
                for (const Qt::Key typed : {Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Escape})
                    QTest::keyClick(window, typed);
                depthAfterKeys = deepest;
                textAfterKeys = f_Form2->Edit1->text();
            }
            if (keys_->Passes == 150 && f_Form2->RunDepth() == 1) QTest::mouseClick(f_Form2->Button2, Qt::LeftButton);
            return keys_->Passes >= 200;
        };
        Draw();
        QCOMPARE(depthAfterKeys, 1);
        QCOMPARE(textAfterKeys, QStringLiteral("3"));
        QCOMPARE(deepest, 2);
        QVERIFY(reports_.isEmpty());

        f_Form2->Edit1->setFocus();
        f_Form2->Edit1->end(false);
        QTest::keyClick(window, Qt::Key_Backspace);
        QCOMPARE(f_Form2->Edit1->text(), QString());
    }

    // "To main menu" during a run hides the window, not the run: the main
    // menu's title says it goes on, until it ends or the window is back.
    void aRunInTheHiddenWindowIsNamedInTheMainMenu()
    {
        Form1->show();
        f_Form2->show();
        QString whileHidden, whileShownAgain;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys_->Passes == 100) QTest::mouseClick(f_Form2->Button1, Qt::LeftButton);
            if (keys_->Passes == 200) {
                whileHidden = Form1->windowTitle();
                QTest::mouseClick(Form1->Button1, Qt::LeftButton);
            }
            if (keys_->Passes == 300) whileShownAgain = Form1->windowTitle();
            return keys_->Passes >= 400;
        };
        Draw();
        QCOMPARE(whileHidden, QStringLiteral("Основное меню — a run goes on in the hidden trajectory window"));
        QCOMPARE(whileShownAgain, QStringLiteral("Основное меню"));
        f_Form2->hide();
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Основное меню"));
    }

    // Escape pressed to close a popup menu is the menu's: the run goes on
    // until an Escape in the trajectory window ends it.
    void escapeClosingAPopupMenuKeepsTheRun()
    {
        TOwnKeysAndScript keys;
        f_Form2->SetKeySource(&keys);
        f_Form2->show();
        WaitFor([] { return QApplication::activeWindow() == f_Form2->window(); });
        QMenu* menu = fixture_.Analysis().Menu();
        bool menuClosed = false;
        keys.Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys.Passes == 5) {
                menu->popup(f_Form2->mapToGlobal(QPoint(f_Form2->width() - 60, 100)));
                QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
                menuClosed = !menu->isVisible();
            }
            if (keys.Passes == 10) QTest::keyClick(f_Form2->window()->windowHandle(), Qt::Key_Escape);
            return keys.Passes >= 100000;  // the end of a run that missed both
        };
        f_Form2->Button2Click();
        QVERIFY(menuClosed);
        QCOMPARE(keys.Passes, 10);
    }

    // A click on Draw made while the run is paused does not start a nested
    // run once Space has ended the pause.
    void clicksDuringAPauseAreNotReplayedAfterIt()
    {
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_Form2));
        keys_->Passes = 0;
        keys_->PassesAtDepth.clear();
        bool clicked = false;
        keys_->Script = [&](TKey key) {
            if (key == TKey::Backspace) return keys_->Passes == 100;
            if (key == TKey::Space && keys_->Passes == 100 && !clicked) {
                clicked = true;
                const QPointF centre = QRectF(f_Form2->Button2->rect()).center();
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        f_Form2->Button2,
                        new QMouseEvent(type, centre, f_Form2->Button2->mapToGlobal(centre), Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                        Qt::NoModifier));
                return true;
            }
            return key == TKey::Escape && keys_->Passes >= 300;
        };
        Draw();
        QVERIFY(clicked);
        QCOMPARE(keys_->PassesAtDepth.count(2), std::size_t(0));
        QCOMPARE(f_Form2->RunDepth(), 0);
    }

    // Keys pressed before the run, an Escape closing an error box, a Space
    // on the main menu: the run neither ends after its first pass nor ends
    // its first pause at once.
    void keysPressedBeforeDrawDoNotSteerTheRun()
    {
        TOwnKeysAndScript keys;
        f_Form2->SetKeySource(&keys);
        f_Form2->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1->windowHandle(), Qt::Key_Escape);
        QTest::keyClick(Form1->windowHandle(), Qt::Key_Space);  // presses "Program Launch": nothing to do
        keys.Script = [&](TKey key) {
            switch (key) {
            case TKey::Backspace: return keys.Passes == 2;
            case TKey::Space: return keys.Waits >= 2;
            case TKey::Escape: return keys.Passes >= 5;
            }
            return false;
        };
        f_Form2->Button2Click();

        // Taken by the tests before the first pass, and by them alone.
        const std::vector<std::pair<std::int64_t, TKey>> taken = {{0, TKey::Escape}, {0, TKey::Space}};
        QVERIFY(keys.OwnPresses == taken);
        QCOMPARE(keys.Passes, 5);
        QCOMPARE(keys.Waits, 2);
    }

    // A paused run sleeps until a key comes. A busy machine can only lower
    // its share of the processor, so the bound holds under load. Counted is
    // the run's own thread, the one a pause puts to sleep (where there is
    // no X server no other thread takes part in a pause), not the toolkit's
    // threads, which may start work of their own at any time.
    void aPausedRunCostsNoProcessorTime()
    {
        TOwnKeysAndScript keys;
        f_Form2->SetKeySource(&keys);
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_Form2));
        constexpr int waitsBeforeSpace = 15;
        double cpu = 0, wall = 0;
        keys.Script = [&](TKey key) {
            return key == TKey::Backspace ? keys.Passes == 2 : key == TKey::Escape && keys.Passes >= 3;
        };
        keys.BeforeWait = [&] {
            if (keys.Waits == 1) {
                cpu = -Seconds(CLOCK_THREAD_CPUTIME_ID);
                wall = -Seconds(CLOCK_MONOTONIC);
            }
            if (keys.Waits == waitsBeforeSpace) {
                cpu += Seconds(CLOCK_THREAD_CPUTIME_ID);
                wall += Seconds(CLOCK_MONOTONIC);
                PostKeystroke(f_Form2->window()->windowHandle(), Qt::Key_Space);
            }
        };
        f_Form2->Button2Click();
        QCOMPARE(keys.Waits, waitsBeforeSpace);
        QCOMPARE(keys.Passes, 3);
        QVERIFY2(cpu < 0.1 * wall,
                 qPrintable(QStringLiteral("%1 s of processor time in a pause of %2 s").arg(cpu).arg(wall)));
    }

    // Outside X11 a run that moves no pixel processes no events of its own;
    // it still takes in the keys: Backspace pauses, Space resumes, Escape ends.
    void ownKeysSteerARunWithoutBodies()
    {
        TOwnKeysAndScript keys;
        f_Form2->SetKeySource(&keys);
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(f_Form2));
        QWindow* window = f_Form2->window()->windowHandle();
        f_Form2->Edit1->setText(QStringLiteral("0"));
        constexpr std::int64_t endlessPasses = 200'000'000;  // the keys were lost: fail, but end
        keys.Script = [&](TKey key) {
            if (key == TKey::Escape && keys.Passes == 1) PostKeystroke(window, Qt::Key_Backspace);
            return key == TKey::Escape && keys.Passes >= endlessPasses;
        };
        keys.BeforeWait = [&] {
            if (keys.Waits != 1) return;
            PostKeystroke(window, Qt::Key_Space);
            PostKeystroke(window, Qt::Key_Escape);
        };
        f_Form2->Button2Click();
        QVERIFY(keys.Passes < endlessPasses);
        QCOMPARE(keys.Waits, 1);
        QVERIFY(reports_.isEmpty());
    }

    void nestedRun()
    {
        f_Form2->show();
        constexpr std::int64_t nestAt = 20000, nestedPasses = 15000, outerPasses = 40000;
        std::int64_t outerPassAtNesting = 0;
        int deepest = 0;
        auto& passesAt = keys_->PassesAtDepth;
        passesAt.clear();
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            const int depth = f_Form2->RunDepth();
            deepest = std::max(deepest, depth);
            if (depth == 2) {
                if (outerPassAtNesting == 0) outerPassAtNesting = passesAt[1] + 1;
                return passesAt[2] >= nestedPasses;
            }
            if (passesAt[1] == nestAt)
                QMetaObject::invokeMethod(f_Form2->Button2, &QPushButton::click, Qt::QueuedConnection);
            return passesAt[1] >= outerPasses;
        };
        Draw();
        QCOMPARE(deepest, 2);
        QCOMPARE(passesAt[2], nestedPasses);
        QCOMPARE(passesAt[1], outerPasses);
        QVERIFY(reports_.isEmpty());

        // The nested run cleared the outer run's earlier trail and drew its
        // own; the outer run then went on drawing over it.
        const TReferenceRun outer(outerPasses), nested(nestedPasses);
        const auto before = outer.LastColours(1, outerPassAtNesting - 1);
        const auto nestedDrew = nested.LastColours(1, nestedPasses);
        const auto after = outer.LastColours(outerPassAtNesting, outerPasses);
        int cleared = 0;
        for (const auto& [xy, colour] : before) {
            if (nestedDrew.count(xy) || after.count(xy)) continue;
            QCOMPARE(CanvasPixel(xy.first, xy.second), qRgb(0, 0, 0));
            ++cleared;
        }
        QVERIFY(cleared > 0);
        for (const auto& [xy, colour] : after) QCOMPARE(CanvasPixel(xy.first, xy.second), Rgb(colour));
        int nestedStill = 0;
        for (const auto& [xy, colour] : nestedDrew)
            if (!after.count(xy)) {
                QCOMPARE(CanvasPixel(xy.first, xy.second), Rgb(colour));
                ++nestedStill;
            }
        QVERIFY(nestedStill > 0);
    }

    void drawAtTheNestingBound()
    {
        f_Form2->show();
        std::map<int, std::int64_t> passesAtDepth;
        int deepest = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            const int depth = f_Form2->RunDepth();
            deepest = std::max(deepest, depth);
            // Every run asks for one more run at its first Escape test.
            if (++passesAtDepth[depth] == 1 && depth <= MaxNestedRuns)
                QMetaObject::invokeMethod(f_Form2->Button2, &QPushButton::click, Qt::QueuedConnection);
            return passesAtDepth[depth] >= 5000;
        };
        Draw();
        QCOMPARE(deepest, MaxNestedRuns);
        // One Escape ends them all: each run tests the same key.
        QCOMPARE(reports_,
                 QStringList{App()->Title() +
                             QStringLiteral(
                                 "|8 runs are in progress already, so Draw starts no other; Escape ends them all.")});
    }

    void exitDuringARunEndsTheProgramAfterTheRun()
    {
        f_Form2->show();
        bool exitClicked = false, windowsShownAtRunEnd = false;
        std::int64_t passesAfterExit = 0;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys_->Passes == 2000)
                QMetaObject::invokeMethod(Form1->Button2, &QPushButton::click, Qt::QueuedConnection);
            if (App()->QuitRequested()) exitClicked = true;
            if (keys_->Passes > 100000) return true;  // the request got lost: fail, but end
            if (!exitClicked || ++passesAfterExit < 3000) return false;
            windowsShownAtRunEnd = Form1->isVisible() && f_Form2->isVisible();
            return true;
        };
        // "Exit Program" during a run, in the loop the program runs: the loop
        // must end only after the run, with both windows still on screen.
        QMetaObject::invokeMethod(f_Form2->Button2, &QPushButton::click, Qt::QueuedConnection);
        const int status = QApplication::exec();
        QCOMPARE(status, 0);
        QVERIFY(exitClicked);
        QCOMPARE(passesAfterExit, std::int64_t(3000));
        QVERIFY(windowsShownAtRunEnd);
        QVERIFY(!App()->QuitRequested());
    }

    void resizingDuringARunKeepsThePlotFrame()
    {
        f_Form2->show();
        constexpr std::int64_t passes = 30000;
        keys_->Passes = 0;
        keys_->Script = [&](TKey key) {
            if (key != TKey::Escape) return false;
            if (keys_->Passes == 100) ResizeClient(1300, 800);
            return keys_->Passes >= passes;
        };
        Draw();
        QCOMPARE(Canvas().Size(), QSize(1300, 800));
        const TReferenceRun reference(passes);
        for (const auto& [xy, colour] : reference.LastColours(1, passes))
            QCOMPARE(CanvasPixel(xy.first, xy.second), Rgb(colour));
        QCOMPARE(CanvasPixel(1100, 750), qRgb(255, 255, 255));  // grown part: white
        QCOMPARE(CanvasPixel(650, 10), qRgb(0, 0, 0));          // the plot area itself is kept
        // The read-out stays at the first frame's place.
        QCOMPARE(Canvas().ShownTexts().front().Cells.left(), 885);
    }

    // What lay outside the window when it shrank is gone: growing again
    // shows the background, as a fresh window would, on the canvas and on
    // screen; the canvas follows the window down.
    void shrinkRunGrowShowsTheBackground()
    {
        f_Form2->show();
        ResizeClient(1300, 850);
        EscapeAfter(20000);
        Draw();
        ResizeClient(900, 600);
        QCOMPARE(Canvas().Size(), QSize(900, 600));
        EscapeAfter(20000);
        Draw();
        ResizeClient(1300, 850);
        QCOMPARE(Canvas().Size(), QSize(1300, 850));

        for (const QRect& uncovered : {QRect(900, 0, 400, 850), QRect(0, 600, 900, 250)}) {
            QImage background = CanvasPart(uncovered);
            background.fill(Qt::white);
            QCOMPARE(CanvasPart(uncovered), background);
            QCOMPARE(Shown(&f_Form2->Plot(), uncovered), background);
        }
        // The read-out of the run at 900 x 600 is still there.
        QCOMPARE(Canvas().ShownTexts().front().Cells.left(), 900 - 135);
    }

    // The plot widget lies beneath every control and covers the client
    // area, also after a resize.
    void plotLiesBeneathEveryControl()
    {
        f_Form2->show();
        QList<QWidget*> controls{f_Form2->Button1, f_Form2->Button2};
        for (int n = 1; n <= FieldCount; ++n) controls << f_Form2->Edit(n);
        for (QLabel* label : f_Form2->findChildren<QLabel*>()) controls << label;
        QCOMPARE(controls.size(), 46);
        for (QWidget* control : controls) {
            QWidget* hit = f_Form2->childAt(control->geometry().center());
            QVERIFY2(hit == control || control->isAncestorOf(hit), qPrintable(control->objectName()));
        }
        QCOMPARE(f_Form2->Plot().geometry(), f_Form2->rect());
        ResizeClient(700, 500);
        QCOMPARE(f_Form2->Plot().geometry(), QRect(0, 0, 700, 500));
    }
};

// The parts the windows are made of.
class TPartsTests : public QObject {
    Q_OBJECT
private slots:
    void appTitleFromFileName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "trajectories"
                               << "Trajectories";
        QTest::newRow("extension") << "TRAJECTORIES.EXE"
                                   << "Trajectories";
        QTest::newRow("first full stop") << "my.prog.exe"
                                         << "My";
        QTest::newRow("mixed case") << "gui_Tests"
                                    << "Gui_tests";
        QTest::newRow("one letter") << "t"
                                    << "T";
    }
    void appTitleFromFileName()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(AppTitleFromFileName(file), title);
    }

    void colours_data()
    {
        QTest::addColumn<uint>("colour");
        QTest::addColumn<QColor>("qt");
        QTest::newRow("blue") << uint(ColourBlue) << QColor(0, 0, 255);
        QTest::newRow("yellow") << uint(ColourYellow) << QColor(255, 255, 0);
        QTest::newRow("red") << uint(ColourRed) << QColor(255, 0, 0);
        QTest::newRow("green") << uint(ColourGreen) << QColor(0, 128, 0);
        QTest::newRow("mixed") << 0x123456u << QColor(0x56, 0x34, 0x12);
    }
    void colours()
    {
        QFETCH(uint, colour);
        QFETCH(QColor, qt);
        QCOMPARE(ToQColor(colour), qt);
    }

    void textCoversOnlyItsOwnCells()
    {
        TTrajectoryCanvas canvas(QSize(200, 60), QFont());
        canvas.FillBlack({0, 0, 200, 60});
        canvas.DrawTexts({{10, 10, 10, ColourRed, "a1-2= 0,5"}});
        const QRect cells = canvas.TextCells(10, 10, "a1-2= 0,5");
        QVERIFY(cells.width() > 20);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const QRgb p = canvas.Image().pixel(x, y);
                if (!cells.contains(x, y)) QCOMPARE(p, qRgb(0, 0, 0));
                else QVERIFY(p == qRgb(255, 255, 255) || p == qRgb(255, 0, 0));
            }
        // A narrower text leaves the end of the wider one visible.
        canvas.DrawTexts({{10, 10, 10, ColourBlack, "a1-2= 1"}});
        const QRect narrower = canvas.TextCells(10, 10, "a1-2= 1");
        bool redTail = false;
        for (int x = narrower.right() + 1; x <= cells.right(); ++x)
            for (int y = cells.top(); y <= cells.bottom(); ++y)
                redTail |= canvas.Image().pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY(redTail);
    }

    // Redrawing a text over an older one at its place gives the pixels of
    // the new text alone, as far as the new text reaches.
    void textOverAnOlderTextAtItsPlace()
    {
        const std::vector<std::vector<TReadoutLine>> histories = {
            {{5, 5, 5, ColourRed, "t=0,123"}, {5, 5, 5, ColourRed, "t=0,125"}},
            {{5, 5, 5, ColourRed, "t=0,123"}, {5, 5, 5, ColourBlack, "t=0,123"}},
            {{5, 5, 5, ColourRed, "t=0,1"}, {5, 5, 5, ColourRed, "t=0,1234"}},
            {{5, 5, 5, ColourRed, "e=2"}, {5, 5, 5, ColourRed, "t=0,1"}},
        };
        for (const auto& history : histories) {
            TTrajectoryCanvas drawnOver(QSize(120, 30), QFont()), fresh(QSize(120, 30), QFont());
            for (const TReadoutLine& line : history) drawnOver.DrawTexts({line});
            fresh.DrawTexts({history.back()});
            const QRect cells = fresh.TextCells(5, 5, history.back().Text);
            QCOMPARE(drawnOver.Image().copy(cells), fresh.Image().copy(cells));
        }
    }

    // The canvas follows the window's size down and up: what lay outside a
    // smaller size is gone, and so is a text that it cut.
    void canvasFollowsTheWindow()
    {
        TTrajectoryCanvas canvas(QSize(100, 50), QFont());
        canvas.SetPixel(99, 49, ColourBlue);
        canvas.SetPixel(10, 10, ColourBlue);
        QVERIFY(canvas.SetPixel(100, 10, ColourBlue).isEmpty());  // outside: no mark
        canvas.DrawTexts({{60, 30, 30, ColourRed, "e=1"}});
        QCOMPARE(canvas.ShownTexts().size(), size_t(1));

        canvas.Resize(QSize(62, 40), 1);
        QCOMPARE(canvas.Image().size(), QSize(62, 40));
        QVERIFY(canvas.ShownTexts().empty());
        canvas.Resize(QSize(150, 60), 1);
        QCOMPARE(canvas.Image().size(), QSize(150, 60));
        QCOMPARE(canvas.Image().pixel(10, 10), qRgb(0, 0, 255));
        for (const QPoint p : {QPoint(99, 49), QPoint(120, 20), QPoint(61, 45), QPoint(63, 35)})
            QCOMPARE(canvas.Image().pixel(p), qRgb(255, 255, 255));
        // The text drawn anew at its place is drawn in full.
        const QRect changed = canvas.DrawTexts({{60, 30, 30, ColourRed, "e=1"}});
        QCOMPARE(changed, canvas.TextCells(60, 30, "e=1"));
    }

    // On a dense screen the canvas holds device pixels: each logical pixel
    // of the trail and the black area covers its device pixels, as the 1x
    // image scaled by nearest neighbour would, while the read-out's text is
    // rendered at the device's resolution within the same logical cells.
    void canvasAtADevicePixelRatio()
    {
        TTrajectoryCanvas dense(QSize(100, 40), SansFont(9), 1.5), plain(QSize(100, 40), SansFont(9));
        QCOMPARE(dense.Image().size(), QSize(150, 60));
        const std::string text = "a1-2= 0,5";
        for (TTrajectoryCanvas* canvas : {&dense, &plain}) {
            canvas->FillBlack({0, 0, 100, 40});
            canvas->SetPixel(11, 3, ColourBlue);
            canvas->SetPixel(12, 3, ColourYellow);
            canvas->DrawTexts({{10, 20, 20, ColourRed, text}});
        }
        const QRect cells = plain.TextCells(10, 20, text);
        QCOMPARE(dense.TextCells(10, 20, text), cells);
        int unevenBlocks = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) {
                std::set<QRgb> block;
                const QRect device = dense.DeviceRect(QRect(x, y, 1, 1));
                for (int dy = device.top(); dy <= device.bottom(); ++dy)
                    for (int dx = device.left(); dx <= device.right(); ++dx) block.insert(dense.Image().pixel(dx, dy));
                if (!cells.contains(x, y)) {
                    QCOMPARE(block, std::set<QRgb>{plain.Image().pixel(x, y)});
                    continue;
                }
                for (const QRgb p : block) QVERIFY(p == qRgb(255, 255, 255) || p == qRgb(255, 0, 0));
                unevenBlocks += block.size() > 1;
            }
        QVERIFY(unevenBlocks > 10);  // glyph edges inside logical pixels: not a stretched image
        // The device columns of logical pixels 11 and 12 tile without gaps.
        QCOMPARE(dense.DeviceRect(QRect(11, 3, 2, 1)), QRect(16, 4, 3, 2));
    }

    // Which platforms the program tries before the toolkit does, with the
    // offscreen one standing for any that needs no display.
    void displayCheck_data()
    {
        QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; "-" for none
        QTest::addColumn<QString>("display");   // DISPLAY; "-" for none
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");  // a part of it; "" when the program can start
        QTest::newRow("offscreen") << "offscreen"
                                   << "-" << QStringList{} << "";
        QTest::newRow("with options") << "offscreen:fontengine=freetype"
                                      << "-" << QStringList{} << "";
        QTest::newRow("falls back") << "bogus;offscreen"
                                    << "-" << QStringList{} << "";
        QTest::newRow("command line first") << "bogus"
                                            << "-" << QStringList{"-platform", "offscreen"} << "";
        QTest::newRow("--platform") << "offscreen"
                                    << "-" << QStringList{"--platform", "bogus"} << "\"bogus\"";
        QTest::newRow("unknown, with the installed ones") << "bogus"
                                                          << "-" << QStringList{} << "offscreen";
        QTest::newRow("X11 by default") << "-"
                                        << "-" << QStringList{} << "DISPLAY is not set";
        QTest::newRow("X11 nobody serves") << "xcb"
                                           << ":65533" << QStringList{} << "cannot open display \":65533\"";
        QTest::newRow("every reason") << "xcb;bogus"
                                      << "-" << QStringList{} << "DISPLAY is not set; no platform \"bogus\"";
    }
    void displayCheck()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        struct TEnvironment {
            std::map<const char*, std::optional<QByteArray>> saved;
            void Set(const char* name, const QString& value)
            {
                saved.emplace(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
                value == u"-" ? qunsetenv(name) : qputenv(name, value.toLocal8Bit());
            }
            ~TEnvironment()
            {
                for (const auto& [name, value] : saved) value ? qputenv(name, *value) : qunsetenv(name);
            }
        } environment;
        environment.Set("QT_QPA_PLATFORM", platform);
        environment.Set("DISPLAY", display);
        environment.Set("XDG_SESSION_TYPE", QStringLiteral("-"));
        args.prepend(QStringLiteral("trajectories"));
        std::vector<QByteArray> bytes;
        for (const QString& arg : args) bytes.push_back(arg.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : bytes) argv.push_back(b.data());

        const auto got = NoDisplayReason(int(argv.size()), argv.data());
        if (reason.isEmpty()) QVERIFY2(!got, got ? got->c_str() : "");
        else {
            QVERIFY(got);
            QVERIFY2(QString::fromStdString(*got).contains(reason), got->c_str());
        }
    }

    // Each step: an event on the keyboard, or a key test and its answer.
    void keyStateTest_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("never pressed") << "?0 ?0";
        QTest::newRow("held down") << "P ?1 ?1 R ?0";
        QTest::newRow("pressed and released between tests") << "P R ?1 ?0";
        QTest::newRow("pressed twice between tests counts once") << "P R P R ?1 ?0";
        QTest::newRow("released after a test") << "P ?1 R ?0";
    }
    void keyStateTest()
    {
        QFETCH(QString, steps);
        TKeyState state;
        for (const QString& step : steps.split(u' ')) {
            if (step == u"P") state.Press(TKey::Space);
            if (step == u"R") state.Release(TKey::Space);
            if (step.startsWith(u'?')) QCOMPARE(state.Test(TKey::Space), step == u"?1");
            QVERIFY(!state.Test(TKey::Escape));
        }
    }

    // Without a global key state the program's own key events stand in; the
    // keys still reach the focused control.
    void appKeyEventsReachTheFocusedControlToo()
    {
        TAppKeyEvents keys;
        QWidget window;
        auto* edit = new QLineEdit(QStringLiteral("0,25"), &window);
        window.show();
        WaitFor([&window] { return QApplication::activeWindow() == &window; });
        edit->setFocus();
        edit->end(false);

        QVERIFY(!keys.KeyPressed(TKey::Backspace));
        QTest::keyClick(window.windowHandle(), Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("0,2"));
        QVERIFY(keys.KeyPressed(TKey::Backspace));   // pressed since the last test
        QVERIFY(!keys.KeyPressed(TKey::Backspace));  // cleared by that test

        QTest::keyPress(window.windowHandle(), Qt::Key_Escape);
        QVERIFY(keys.KeyPressed(TKey::Escape));
        QVERIFY(keys.KeyPressed(TKey::Escape));  // still down
        QTest::keyRelease(window.windowHandle(), Qt::Key_Escape);
        QVERIFY(!keys.KeyPressed(TKey::Escape));
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    int status = 0;
    {
        TPartsTests parts;
        status |= QTest::qExec(&parts, argc, argv);
    }
    {
        TWindowTests windows;
        status |= QTest::qExec(&windows, argc, argv);
    }
    return status;
}

#include "window_tests.moc"
