/*
 * Connects two actions to file dialogs and to the saving and reading of run states. A chosen path
 * goes to Save or Continue, which remember its folder and then work inside
 * TApplication::RunHandler. The form's RunStatusChanged signal decides afresh which action is
 * enabled.
 */
#include "gui/run_state_menus.h"

#include <QAction>
#include <QFileDialog>

#include "gui/application.h"
#include "gui/file_names.h"
#include "gui/remembered.h"
#include "gui/run_state_file.h"
#include "gui/unit2.h"

namespace {

// Both dialogs share this key, so continuing opens in the folder of the last save.
const QString StateFolder = QStringLiteral("run states");

QString FileFilter() { return QStringLiteral("Run states (*.state *.archive);;All files (*)"); }

}  // namespace

TRunStateMenus::TRunStateMenus(Tf_Form2& form)
    : QObject(&form), form_(form), save_(new QAction(tr("Save run state…"), this)),
      continue_(new QAction(tr("Continue run from state…"), this))
{
    connect(save_, &QAction::triggered, this, [this] {
        const QString path = WithExtension(
            QFileDialog::getSaveFileName(&form_, tr("Save run state"), RememberedFolder(StateFolder), FileFilter()),
            QStringLiteral("state"));
        if (!path.isEmpty()) Save(path);
    });
    connect(continue_, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(&form_, tr("Continue run from state"),
                                                          RememberedFolder(StateFolder), FileFilter());
        if (!path.isEmpty()) Continue(path);
    });
    connect(&form, &Tf_Form2::RunStatusChanged, this, &TRunStateMenus::ShowWhatCanBeDone);
    // Sets the first state by hand, as no signal has come yet.
    ShowWhatCanBeDone();
}

void TRunStateMenus::Save(const QString& path)
{
    RememberFolder(StateFolder, path);
    TApplication::RunHandler([&] {
        // With no stop kept, nothing is written and no message appears.
        if (const std::optional<TRunSnapshot>& stop = form_.LastStop()) SaveRunState(path.toStdString(), *stop);
    });
}

void TRunStateMenus::Continue(const QString& path)
{
    RememberFolder(StateFolder, path);
    TApplication::RunHandler([&] {
        // Tested here as well as in the action's state, because Continue can be called directly.
        if (form_.RunDepth() > 0) return;
        form_.ContinueRun(ReadRunState(path.toStdString(), form_.width(), form_.height()));
    });
}

void TRunStateMenus::ShowWhatCanBeDone()
{
    save_->setEnabled(form_.LastStop().has_value());
    continue_->setEnabled(form_.RunDepth() == 0);
}
