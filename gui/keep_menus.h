// The trajectory window's menus for keeping and showing a run, on context
// menus and shortcuts of the client area (and on the window's menu bar):
// on the input column "Open set-up…" (Ctrl+O), "Save set-up…" (Ctrl+S) and
// "Set-ups ▸" with the built-in set-ups; on the plot "Save picture…",
// "Save window picture…", "Copy picture" and "View ▸": the trails of the
// next run relative to the centre of mass or to a body, at a zoom, and
// clearing them. The choices go to the window's next-run choices.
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
    QAction* SaveSetupAsAction() const { return saveSetupAs_; }
    QAction* SavePictureAction() const { return savePicture_; }
    QAction* SaveWindowPictureAction() const { return saveWindowPicture_; }
    QAction* CopyPictureAction() const { return copyPicture_; }
    QMenu* ViewMenu() const { return viewMenu_; }
    // The set-up files opened or saved last, listed when it opens.
    QMenu* RecentMenu() const { return recentMenu_; }

    // Opens a set-up file as if chosen in the file dialog: an error box
    // names the file and the reason; the file joins the recent ones.
    void OpenChosen(const QString& path);

    // The view the next run draws in: as designed until one is chosen.
    const TView& View() const;
    void SetView(const TView& view);
    // The zoom of the next run's view, its kind kept.
    void SetZoom(const TZoom& zoom);
    // The zoom that shows every body of the current fields at its start.
    void FitBodies();

    // The pixels each body's trail keeps in the next runs; 0: every one.
    int Fade() const;
    void SetFade(int length);
    // Blackens the plot area, as a run does at its start.
    void ClearTrails();

    // What the actions do once a file is chosen. Each either does all of it
    // or throws with a message naming the file and the reason, leaving the
    // fields as they were.
    void OpenSetup(const std::string& path);
    void SaveSetup(const std::string& path);
    void UseSetup(const TSetup& setup);
    // A PNG of the picture, whole or not at all: an older file of that name
    // stays as it was when it cannot be written.
    void SavePicture(const QImage& picture, const std::string& path);
    // Brings back the fields as they were before the latest load.
    TSetupUndo& LoadUndo() const { return *undo_; }

    // The set-up last opened, chosen or saved; its name is empty before.
    const TSetup& CurrentSetup() const { return current_; }
    // Whether the fields hold exactly the texts of the current set-up.
    bool FieldsEqualSetup() const;

    // Puts the plot on the clipboard and tells so.
    void CopyPicture();

signals:
    // A set-up was opened, chosen or saved, a field edited, or the next
    // run's view changed.
    void ChoicesChanged();
    // A short message for the status line.
    void Told(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseAndOpen();
    void ListRecent();
    void ChooseAndSave(bool askName);
    void ChooseAndSavePicture(const QImage& picture);

    Tf_Form2& form_;
    QMenu* inputMenu_;
    QMenu* setupsMenu_;
    QMenu* plotMenu_;
    QMenu* viewMenu_;
    QMenu* recentMenu_;
    QAction* fadeAction_ = nullptr;
    QAction* openSetup_;
    QAction* saveSetup_;
    QAction* saveSetupAs_;
    QAction* savePicture_;
    QAction* saveWindowPicture_;
    QAction* copyPicture_;
    // Where the set-up was last opened or saved: Save writes there again.
    QString currentPath_;
    // The set-up last opened or saved: its name, description, source and
    // note go with the texts when it is saved again unchanged.
    TSetup current_;
    TSetupUndo* undo_;
};

// The plot area as the window shows it now: columns 190 to width - 141 and
// every row of the client area, taken from the canvas.
QImage PlotPicture(const Tf_Form2& form);
// The plot with the read-out: from column 190 to the right edge.
QImage WindowPicture(const Tf_Form2& form);
