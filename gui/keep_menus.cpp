#include "gui/keep_menus.h"

#include <stdexcept>

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

#include "display/plot.h"
#include "display/readout.h"
#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/plot_widget.h"
#include "gui/setup_undo.h"
#include "gui/unit2.h"
#include "render/trail_image.h"
#include "setups/presets.h"
#include "setups/setup_file.h"

namespace {

// The canvas as the window shows it: its top left part, the client size.
QImage CanvasPart(const Tf_Form2& form, int left, int right)
{
    const TTrajectoryCanvas& canvas = form.Plot().Canvas();
    const QRect logical = QRect(QPoint(left, 0), QPoint(right - 1, form.height() - 1)) & form.rect();
    return canvas.Image().copy(canvas.DeviceRect(logical) & canvas.Image().rect());
}

QString FileFilter() { return QStringLiteral("Set-ups (*.json);;All files (*)"); }

}  // namespace

QImage PlotPicture(const Tf_Form2& form)
{
    const TPixelRect area = PlotAreaRect(PlotFrameFor(form.width(), form.height()));
    return CanvasPart(form, area.Left, area.Right);
}

QImage WindowPicture(const Tf_Form2& form) { return CanvasPart(form, PlotLeftMargin, form.width()); }

TKeepMenus::TKeepMenus(Tf_Form2& form)
    : QObject(&form), form_(form), inputMenu_(new QMenu(&form)), setupsMenu_(new QMenu(tr("Set-ups"), &form)),
      plotMenu_(new QMenu(&form)), viewMenu_(new QMenu(tr("View"), &form))
{
    openSetup_ = inputMenu_->addAction(tr("Open set-up…"), this, &TKeepMenus::ChooseAndOpen);
    openSetup_->setShortcut(QKeySequence::Open);
    saveSetup_ = inputMenu_->addAction(tr("Save set-up…"), this, &TKeepMenus::ChooseAndSave);
    saveSetup_->setShortcut(QKeySequence::Save);
    // Shortcuts of the window, shown in the menu.
    form.addAction(openSetup_);
    form.addAction(saveSetup_);

    inputMenu_->addMenu(setupsMenu_);
    setupsMenu_->setToolTipsVisible(true);
    for (const TPreset& preset : Presets()) {
        const TSetup& setup = preset.Setup;
        QAction* use = setupsMenu_->addAction(QString::fromStdString(setup.Name), this, [this, &setup] {
            TApplication::RunHandler([&] { UseSetup(setup); });
        });
        use->setToolTip(QString::fromStdString(setup.Description + " (" + setup.Source + ")"));
        use->setObjectName(QString::fromStdString(preset.Id));
    }

    plotMenu_->addAction(tr("Save picture…"), this, [this] { ChooseAndSavePicture(PlotPicture(form_)); });
    plotMenu_->addAction(tr("Save window picture…"), this, [this] { ChooseAndSavePicture(WindowPicture(form_)); });
    plotMenu_->addAction(tr("Copy picture"), this, [this] { QGuiApplication::clipboard()->setImage(PlotPicture(form_)); });

    // Views apply from the next Draw on, so that one run's trails are all
    // drawn alike.
    plotMenu_->addMenu(viewMenu_);
    auto* views = new QActionGroup(this);
    const auto addView = [&](const QString& text, TView view, QKeySequence key) {
        QAction* action = viewMenu_->addAction(text, this, [this, view] { SetView(view); });
        action->setCheckable(true);
        action->setChecked(view.Kind == TView::TKind::None);
        action->setShortcut(key);
        action->setObjectName(text);
        views->addAction(action);
        form.addAction(action);
    };
    addView(tr("As designed"), {}, QKeySequence(Qt::CTRL | Qt::Key_0));
    addView(tr("Centre of mass"), {TView::TKind::CentreOfMass, 0}, QKeySequence(Qt::CTRL | Qt::Key_M));
    for (int k = 1; k <= InputBodies; ++k)
        addView(tr("Body %1").arg(k), {TView::TKind::Body, k}, QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + k)));
    viewMenu_->addSeparator();
    fadeAction_ = viewMenu_->addAction(tr("Fading trails…"), this, [this] {
        bool chosen = false;
        const int length = fade_ > 0 ? 0
                                     : QInputDialog::getInt(&form_, tr("Fading trails"),
                                                            tr("Pixels each body's trail keeps:"), 2000, 1,
                                                            100000000, 100, &chosen);
        SetFade(chosen ? length : 0);
    });
    fadeAction_->setCheckable(true);
    fadeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    form.addAction(fadeAction_);
    QAction* clear = viewMenu_->addAction(tr("Clear trails"), this, &TKeepMenus::ClearTrails);
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    form.addAction(clear);

    undo_ = new TSetupUndo(form, [this](const TSetupUndo::TFields& before) {
        for (int n = 1; n <= FieldCount; ++n) form_.Edit(n)->setText(QString::fromStdString(before.Texts[n - 1]));
        if (TAnalysisWindows* analysis = form_.Analysis()) analysis->NewtonianAction()->setChecked(before.Newtonian);
        current_ = before.LoadedFrom;
    });

    form.installEventFilter(this);
}

// The input column's labels and background take the input menu (the fields
// keep their own editing menu), the read-out column its own menu (the
// analysis windows), the rest of the window the plot menu.
bool TKeepMenus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &form_ || event->type() != QEvent::ContextMenu) return false;
    const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    if (menuEvent->pos().x() >= PlotFrameFor(form_.width(), form_.height()).Right - ReadoutLeftFromRight) return false;
    QMenu* menu = menuEvent->pos().x() < PlotLeftMargin ? inputMenu_ : plotMenu_;
    menu->popup(menuEvent->globalPos());
    return true;
}

TView ChosenView(const Tf_Form2& form)
{
    const TKeepMenus* menus = form.findChild<TKeepMenus*>();
    return menus ? menus->View() : TView{};
}

int ChosenFade(const Tf_Form2& form)
{
    const TKeepMenus* menus = form.findChild<TKeepMenus*>();
    return menus ? menus->Fade() : 0;
}

void TKeepMenus::SetFade(int length)
{
    fade_ = length;
    fadeAction_->setChecked(length > 0);
}

void TKeepMenus::SetView(const TView& view)
{
    view_ = view;
    for (QAction* action : viewMenu_->actions())
        if (action->isCheckable() && action != fadeAction_) action->setChecked(false);
    const int index = view.Kind == TView::TKind::None ? 0 : view.Kind == TView::TKind::CentreOfMass ? 1 : 1 + view.Body;
    viewMenu_->actions()[index]->setChecked(true);
}

void TKeepMenus::ClearTrails()
{
    form_.Plot().PaintPlotArea(PlotAreaRect(PlotFrameFor(form_.width(), form_.height())));
}

void TKeepMenus::OpenSetup(const std::string& path)
{
    try {
        UseSetup(ReadSetupFile(path));
    } catch (const SetupFileError& e) {
        throw std::runtime_error("Cannot open the set-up " + std::string(e.what()));
    } catch (const SetupError& e) {
        throw std::runtime_error("Cannot open the set-up '" + path + "': " + e.what());
    }
}

// The Newtonian switch travels with the set-up: a set-up that says
// "newtonian" is run without the pseudo-Newtonian radius, and one that does
// not turns the switch off.
void TKeepMenus::UseSetup(const TSetup& setup)
{
    TAnalysisWindows* analysis = form_.Analysis();
    undo_->Keep({form_.FieldTextsNow(), analysis && analysis->Newtonian(), current_});
    const FieldTexts texts = TextsForSeparator(setup, form_.DecimalSeparator().toStdString());
    for (int n = 1; n <= FieldCount; ++n) form_.Edit(n)->setText(QString::fromStdString(texts[n - 1]));
    if (analysis) analysis->NewtonianAction()->setChecked(setup.Newtonian);
    current_ = setup;
}

// Fields edited since the set-up was loaded make a set-up of their own: it
// is named after its file, and says which set-up it was edited from.
void TKeepMenus::SaveSetup(const std::string& path)
{
    const std::string separator = form_.DecimalSeparator().toStdString();
    TSetup setup = current_;
    setup.Texts = form_.FieldTextsNow();
    setup.DecimalSeparator = separator;
    if (const TAnalysisWindows* analysis = form_.Analysis()) setup.Newtonian = analysis->Newtonian();
    const bool edited = !current_.Name.empty() &&
                        (setup.Texts != TextsForSeparator(current_, separator) || setup.Newtonian != current_.Newtonian);
    if (edited) {
        setup.Source = "edited from the set-up '" + current_.Name + "'" +
                       (current_.Source.empty() ? std::string() : " (" + current_.Source + ")");
        setup.Description.clear();
        setup.Note = current_.Note.empty() ? std::string() : "Before editing: " + current_.Note;
        setup.Name.clear();
    }
    if (setup.Name.empty()) setup.Name = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
    try {
        SaveSetupFile(path, setup);
    } catch (const SetupFileError& e) {
        throw std::runtime_error("Cannot save the set-up " + std::string(e.what()));
    }
    current_ = setup;
}

void TKeepMenus::ChooseAndOpen()
{
    const QString path = QFileDialog::getOpenFileName(&form_, tr("Open set-up"), lastFolder_, FileFilter());
    if (path.isEmpty()) return;
    lastFolder_ = QFileInfo(path).absolutePath();
    TApplication::RunHandler([&] { OpenSetup(path.toStdString()); });
}

void TKeepMenus::ChooseAndSave()
{
    QString path = QFileDialog::getSaveFileName(&form_, tr("Save set-up"), lastFolder_, FileFilter());
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".json");
    lastFolder_ = QFileInfo(path).absolutePath();
    TApplication::RunHandler([&] { SaveSetup(path.toStdString()); });
}

void TKeepMenus::ChooseAndSavePicture(const QImage& picture)
{
    QString path = QFileDialog::getSaveFileName(&form_, tr("Save picture"), lastFolder_,
                                                QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    TApplication::RunHandler([&] { SavePng(picture, path.toStdString()); });
}
