/*
 * Builds the main menu and turns both "Exit Program" and the close box into one request to end the
 * program, since Button2Click only closes the window and so arrives in closeEvent. "Program
 * Launch" shows the trajectory window, and runs that go on while that one is hidden are told in
 * this window's title.
 */
#include "gui/unit1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "gui/application.h"
#include "gui/fonts.h"
#include "gui/unit2.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Основное меню"));
    resize(278, 167);
    setFont(SansFont(11));

    Button1 = new QPushButton(QStringLiteral("Program Launch"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(16, 16, 153, 25);
    Button2 = new QPushButton(QStringLiteral("Exit Program"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(112, 128, 129, 25);
    Label1 = new QLabel(QStringLiteral("Trajectory calculation program"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(SerifFont(16, true));
    PlaceAutoSizedLabel(Label1, 24, 72, 204, 19);

    setTabOrder(Button1, Button2);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, [this] { TApplication::RunHandler([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { TApplication::RunHandler([this] { Button2Click(); }); });
}

void TForm1::Button1Click()
{
    // Already visible: neither activated nor raised.
    if (!f_Form2->isVisible()) f_Form2->show();
}

void TForm1::Button2Click() { close(); }

void TForm1::ShowHiddenRuns(int runs)
{
    // Starts from the bare title each time, so that endings do not pile up; 0 runs leave it bare,
    // and 3 add "3 runs go on".
    QString title = QStringLiteral("Основное меню");
    if (runs == 1) title += QStringLiteral(" — a run goes on in the hidden trajectory window");
    else if (runs > 1) title += QStringLiteral(" — %1 runs go on in the hidden trajectory window").arg(runs);
    setWindowTitle(title);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open while the application decides when to quit; with no
    // application object the event loop is told to exit directly.
    event->ignore();
    if (TApplication* app = App()) app->RequestQuit();
    else QCoreApplication::exit(0);
}
