// The trajectory window on a screen too small for it: 1920 x 1200 pixels at
// a scale factor of 2 leave 960 x 600 for the window. The window stays on
// the screen and the client area, at its own size, scrolls inside it. A
// second, larger screen takes the window whole again.
#include <QtTest>

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

#include "display/readout.h"
#include "gui/application.h"
#include "gui/program.h"
#include "gui/trajectory_window.h"
#include "gui/unit2.h"
#include "tests/gui/scripted_keys.h"

Q_DECLARE_METATYPE(std::function<QRect()>)

namespace {

TTrajectoryWindow& Window() { return *static_cast<TTrajectoryWindow*>(f_Form2->window()); }

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

}  // namespace

class TSmallScreenTests : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramWindows> windows_;

    void ShowOn(const QString& screenName)
    {
        QScreen* const screen = ScreenNamed(screenName);
        QVERIFY(screen);
        Window().setScreen(screen);
        Window().move(screen->availableGeometry().topLeft());
        f_Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        QCOMPARE(Window().screen(), screen);
    }

private slots:
    void init() { windows_ = std::make_unique<TProgramWindows>(std::make_unique<TScriptedKeys>()); }
    void cleanup() { windows_.reset(); }

    void theWindowStaysOnTheScreenWithTheClientAreaAtItsSize()
    {
        ShowOn(QStringLiteral("small"));
        const QRect room = Window().screen()->availableGeometry();
        QCOMPARE(room.size(), QSize(960, 600));
        QVERIFY(room.contains(Window().frameGeometry()));
        QCOMPARE(f_Form2->size(), QSize(1020, 694));
        QVERIFY(Window().menuBar()->isVisible());
        QVERIFY(Window().statusBar()->isVisible());
        QVERIFY(room.contains(Window().statusBar()->geometry().translated(Window().geometry().topLeft())));
    }

    void everyPartOfTheClientAreaCanBeScrolledIntoView_data()
    {
        QTest::addColumn<std::function<QRect()>>("part");
        QTest::newRow("Draw") << std::function<QRect()>([] { return f_Form2->Button2->geometry(); });
        QTest::newRow("To main menu") << std::function<QRect()>([] { return f_Form2->Button1->geometry(); });
        QTest::newRow("the read-out's time line") << std::function<QRect()>(
            [] { return QRect(1020 - ReadoutLeftFromRight, 0, ReadoutLeftFromRight, ReadoutLineHeight); });
        QTest::newRow("the read-out's lowest lines") << std::function<QRect()>([] {
            return QRect(1020 - ReadoutLeftFromRight, 694 - (4 * ReadoutLineHeight), ReadoutLeftFromRight,
                         4 * ReadoutLineHeight);
        });
        QTest::newRow("Body 4 mass") << std::function<QRect()>([] { return f_Form2->Edit(30)->geometry(); });
    }

    void everyPartOfTheClientAreaCanBeScrolledIntoView()
    {
        QFETCH(std::function<QRect()>, part);
        ShowOn(QStringLiteral("small"));
        auto* scroller = Window().findChild<QScrollArea*>();
        QVERIFY(scroller);
        // The form's "To main menu" reaches past the client area's edge.
        const QRect wanted = part() & f_Form2->rect();
        scroller->ensureVisible(wanted.center().x(), wanted.center().y(), (wanted.width() / 2) + 1,
                                (wanted.height() / 2) + 1);
        const QRect inViewport(f_Form2->mapTo(scroller->viewport(), wanted.topLeft()), wanted.size());
        QVERIFY(scroller->viewport()->rect().contains(inViewport));
        const QRect onScreen(scroller->viewport()->mapToGlobal(inViewport.topLeft()), wanted.size());
        QVERIFY(Window().screen()->availableGeometry().contains(onScreen));
    }

    // Moved to a screen with room for it, the window shows the client area
    // as it does on any large screen: no scroll bars, no gap.
    void aLargerScreenTakesTheWholeWindowAgain()
    {
        ShowOn(QStringLiteral("small"));
        QVERIFY(Window().findChild<QScrollArea*>());
        f_Form2->close();
        QVERIFY(!Window().isVisible());
        ShowOn(QStringLiteral("large"));
        QVERIFY(!Window().findChild<QScrollArea*>());
        const int menuHeight = Window().menuBar()->height();
        QCOMPARE(f_Form2->geometry(), QRect(0, menuHeight, 1020, 694));
        QCOMPARE(Window().size(), QSize(1020, menuHeight + 694 + Window().statusBar()->height()));
        QVERIFY(f_Form2->isVisible());
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TSmallScreenTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "small_screen_tests.moc"
