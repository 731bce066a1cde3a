// The trajectory window's File entries for run states: "Save run state…"
// writes the checkpoint of where the latest run to stand still stood (its
// latest pause, or the end that Escape gave it); "Continue run from
// state…", while no run is in progress, goes on with the run of a
// checkpoint (or an archive's last snapshot) as Draw starts one.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class Tf_Form2;

class TRunStateMenus : public QObject {
    Q_OBJECT
public:
    // Lives as long as the window, its parent.
    explicit TRunStateMenus(Tf_Form2& form);

    QAction* SaveAction() const { return save_; }
    QAction* ContinueAction() const { return continue_; }

    // What the actions do once a file is chosen: an error box names the
    // file and the reason when it cannot be written or read.
    void Save(const QString& path);
    void Continue(const QString& path);

private:
    void ShowWhatCanBeDone();

    Tf_Form2& form_;
    QAction* save_;
    QAction* continue_;
};
