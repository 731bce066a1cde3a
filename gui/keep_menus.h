// The trajectory window's menus for keeping and showing a run, all on
// context menus and shortcuts so that nothing of the window moves: on the
// input column "Open set-up…" (Ctrl+O), "Save set-up…" (Ctrl+S) and
// "Set-ups ▸" with the built-in set-ups; on the plot "Save picture…",
// "Save window picture…", "Copy picture" and "View ▸": the trails of the
// next run relative to the centre of mass or to a body, and clearing them.
#pragma once

#include <string>

#include <QImage>
#include <QObject>

#include "display/view.h"
#include "setups/setup.h"

class QAction;
class QMenu;
class Tf_Form2;
class TSetupUndo;

class TKeepMenus : public QObject {
    Q_OBJECT
public:
    // Lives as long as the window, its parent.
    explicit TKeepMenus(Tf_Form2& form);

    QMenu* InputMenu() const { return inputMenu_; }
    QMenu* SetupsMenu() const { return setupsMenu_; }
    QMenu* PlotMenu() const { return plotMenu_; }
    QAction* OpenSetupAction() const { return openSetup_; }
    QAction* SaveSetupAction() const { return saveSetup_; }
    QMenu* ViewMenu() const { return viewMenu_; }

    // The view the next run draws in; none until one is chosen.
    const TView& View() const { return view_; }
    void SetView(const TView& view);

    // The pixels each body's trail keeps in the next runs; 0: every one.
    int Fade() const { return fade_; }
    void SetFade(int length);
    // Blackens the plot area, as a run does at its start.
    void ClearTrails();

    // What the actions do once a file is chosen. Each either does all of it
    // or throws with a message naming the file and the reason, leaving the
    // fields as they were.
    void OpenSetup(const std::string& path);
    void SaveSetup(const std::string& path);
    void UseSetup(const TSetup& setup);
    // Brings back the fields as they were before the latest load.
    TSetupUndo& LoadUndo() const { return *undo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseAndOpen();
    void ChooseAndSave();
    void ChooseAndSavePicture(const QImage& picture);

    Tf_Form2& form_;
    QMenu* inputMenu_;
    QMenu* setupsMenu_;
    QMenu* plotMenu_;
    QMenu* viewMenu_;
    TView view_;
    int fade_ = 0;
    QAction* fadeAction_ = nullptr;
    QAction* openSetup_;
    QAction* saveSetup_;
    // The set-up last opened or saved: its name, description, source and
    // note go with the texts when it is saved again unchanged.
    TSetup current_;
    TSetupUndo* undo_;
    QString lastFolder_;
};

// The view chosen in the window's menus; none for a window without them.
TView ChosenView(const Tf_Form2& form);
// The fading chosen there; 0 (trails stay) for a window without them.
int ChosenFade(const Tf_Form2& form);

// The plot area as the window shows it now: columns 190 to width - 141 and
// every row of the client area, taken from the canvas.
QImage PlotPicture(const Tf_Form2& form);
// The plot with the read-out: from column 190 to the right edge.
QImage WindowPicture(const Tf_Form2& form);
