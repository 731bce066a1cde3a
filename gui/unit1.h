// The main menu window.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QPushButton* Button1;  // "Program Launch"
    QPushButton* Button2;  // "Exit Program"
    QLabel* Label1;

    void Button1Click();
    void Button2Click();

    // Runs that go on in the hidden trajectory window are named in the
    // title, so that nothing of the window moves.
    void ShowHiddenRuns(int runs);

protected:
    // The main window: closing it, by "Exit Program" or its close box, asks
    // the program to end; the window stays on screen until the loop has
    // ended, which waits for a run in progress.
    void closeEvent(QCloseEvent* event) override;
};

extern TForm1* Form1;
