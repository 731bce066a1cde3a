/*
 * Builds the form's context menus and shortcuts and carries out what they choose: loading and
 * saving set-ups, taking pictures, and setting view, zoom and fading for the next run. Set-ups
 * pass from a file dialog or a preset into UseSetup, and back out through SaveSetup; both record
 * in current_ and currentPath_ where the fields belong. View, zoom and fade live in the form's
 * next-run choices, not here, and each change to them emits ChoicesChanged. Failures travel as
 * exceptions to TApplication::RunHandler, inside which the file work of the menus runs.
 */
#include "gui/keep_menus.h"

#include <stdexcept>

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

#include "display/plot.h"
#include "display/readout.h"
#include "files/file_error.h"
#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/file_names.h"
#include "gui/plot_widget.h"
#include "gui/remembered.h"
#include "gui/setup_undo.h"
#include "gui/unit2.h"
#include "inputs/run_inputs.h"
#include "numeric/quiet_flags.h"
#include "render/qt_picture.h"
#include "setups/presets.h"
#include "setups/setup_file.h"
#include "sim/setup.h"

namespace {

// The canvas as the window shows it: its top left part, the client size.
QImage CanvasPart(const Tf_Form2& form, int left, int right)
{
    const TTrajectoryCanvas& canvas = form.Plot().Canvas();
    // QRect built from two points includes both corners, hence the - 1: left 190 and right 660
    // give columns 190 to 659, 470 in all. Cutting with form.rect() drops what lies outside the
    // window.
    const QRect logical = QRect(QPoint(left, 0), QPoint(right - 1, form.height() - 1)) & form.rect();
    // Device pixels can differ from the window's logical ones, so the rectangle is converted
    // before copying. QImage::copy fills what lies beyond the image with blank pixels, which the
    // second cut prevents.
    return canvas.Image().copy(canvas.DeviceRect(logical) & canvas.Image().rect());
}

QString FileFilter() { return QStringLiteral("Set-ups (*.json);;All files (*)"); }

const QString SetupFolder = QStringLiteral("setups");
const QString PictureFolder = QStringLiteral("pictures");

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
    // Shortcuts of the window, shown in the menus.
    const auto windowAction = [&form](QAction* action, const QKeySequence& key) {
        action->setShortcut(key);
        // On the form as well as in the menu, so the shortcut works without the menu being opened.
        form.addAction(action);
        return action;
    };
    openSetup_ =
        windowAction(inputMenu_->addAction(tr("Open set-up…"), this, &TKeepMenus::ChooseAndOpen), QKeySequence::Open);
    saveSetup_ = windowAction(inputMenu_->addAction(tr("Save set-up…"), this, [this] { ChooseAndSave(false); }),
                              QKeySequence::Save);
    saveSetupAs_ = windowAction(new QAction(tr("Save set-up as…"), this), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    connect(saveSetupAs_, &QAction::triggered, this, [this] { ChooseAndSave(true); });

    recentMenu_ = new QMenu(tr("Recent set-ups"), &form);
    connect(recentMenu_, &QMenu::aboutToShow, this, &TKeepMenus::ListRecent);
    ListRecent();

    inputMenu_->addMenu(setupsMenu_);
    setupsMenu_->setToolTipsVisible(true);
    for (const TPreset& preset : Presets()) {
        // The handler below keeps a reference to this set-up, so Presets() must return objects
        // that outlive the menu, not a temporary list.
        const TSetup& setup = preset.Setup;
        QAction* use = setupsMenu_->addAction(QString::fromStdString(setup.Name), this,
                                              [this, &setup] { TApplication::RunHandler([&] { UseSetup(setup); }); });
        use->setToolTip(QString::fromStdString(setup.Description + " (" + setup.Source + ")"));
        use->setStatusTip(use->toolTip());
        use->setObjectName(QString::fromStdString(preset.Id));
    }

    // The picture is taken before the file dialog opens, so it shows the plot at the moment of the
    // choice even if drawing goes on behind the dialog.
    savePicture_ = windowAction(
        plotMenu_->addAction(tr("Save picture…"), this, [this] { ChooseAndSavePicture(PlotPicture(form_)); }),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    saveWindowPicture_ = windowAction(
        plotMenu_->addAction(tr("Save window picture…"), this, [this] { ChooseAndSavePicture(WindowPicture(form_)); }),
        QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    copyPicture_ = windowAction(plotMenu_->addAction(tr("Copy picture"), this, &TKeepMenus::CopyPicture),
                                QKeySequence(QStringLiteral("Ctrl+Shift+C")));

    // Views apply from the next Draw on, so that one run's trails are all
    // drawn alike.
    plotMenu_->addMenu(viewMenu_);
    auto* views = new QActionGroup(this);
    const auto addView = [&](const QString& text, TView view, QKeySequence key) {
        QAction* action = viewMenu_->addAction(text, this, [this, view] {
            if (view.Kind == TView::TKind::None) return SetView(view);  // the design: no zoom either
            // The action carries only a kind and a body. The zoom in force is copied in, so going
            // from Body 1 to Body 2 at ×2 stays at ×2.
            TView kept = view;
            kept.Zoom = View().Zoom;
            SetView(kept);
        });
        action->setCheckable(true);
        action->setChecked(view.Kind == TView::TKind::None);
        action->setObjectName(text);
        views->addAction(action);
        windowAction(action, key);
    };
    // SetView finds these entries by their position in the menu, so their order is fixed and
    // anything new goes after the bodies.
    addView(tr("As designed"), {}, QKeySequence(Qt::CTRL | Qt::Key_0));
    addView(tr("Centre of mass"), {TView::TKind::CentreOfMass, 0}, QKeySequence(Qt::CTRL | Qt::Key_M));
    // Body 1 takes Ctrl+1, Body 2 Ctrl+2 and so on. Ctrl+0 and Ctrl+9 are used by other entries,
    // so this scheme has room for eight bodies.
    for (int k = 1; k <= InputBodies; ++k)
        addView(tr("Body %1").arg(k), {TView::TKind::Body, k}, QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + k)));
    viewMenu_->addSeparator();
    // Works as a switch: with fading on it asks nothing and turns it off, otherwise it asks for a
    // length from 1 to 100000000, offering 2000.
    fadeAction_ = viewMenu_->addAction(tr("Fading trails…"), this, [this] {
        bool chosen = false;
        const int length =
            Fade() > 0 ? 0
                       : QInputDialog::getInt(&form_, tr("Fading trails"), tr("Pixels each body's trail keeps:"), 2000,
                                              1, 100000000, 100, &chosen);
        // Choosing the entry has already flipped its tick. SetFade runs even after Cancel, when
        // chosen is false, so that the tick goes back to match a length of 0.
        SetFade(chosen ? length : 0);
    });
    fadeAction_->setCheckable(true);
    windowAction(fadeAction_, QKeySequence(Qt::CTRL | Qt::Key_F));
    windowAction(viewMenu_->addAction(tr("Clear trails"), this, &TKeepMenus::ClearTrails),
                 QKeySequence(Qt::CTRL | Qt::Key_L));
    viewMenu_->addSeparator();
    QAction* zoomIn = viewMenu_->addAction(tr("Zoom in (×2)"), this, [this] { SetZoom(ZoomedIn(View().Zoom)); });
    // On many keyboards plus is Shift with the equals key, so Ctrl+= zooms in too.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    form.addAction(zoomIn);
    windowAction(viewMenu_->addAction(tr("Zoom out (÷2)"), this, [this] { SetZoom(ZoomedOut(View().Zoom)); }),
                 QKeySequence(Qt::CTRL | Qt::Key_Minus));
    windowAction(
        viewMenu_->addAction(tr("Fit all bodies"), this, [this] { TApplication::RunHandler([this] { FitBodies(); }); }),
        QKeySequence(Qt::CTRL | Qt::Key_9));

    // Restores what UseSetup handed to Keep: the texts, the Newtonian switch and the set-up they
    // came from. Edit counts fields from 1 and Texts from 0, so field 1 takes Texts[0].
    undo_ = new TSetupUndo(form, [this](const TSetupUndo::TFields& before) {
        for (int n = 1; n <= FieldCount; ++n) form_.Edit(n)->setText(QString::fromStdString(before.Texts[n - 1]));
        if (TAnalysisWindows* analysis = form_.Analysis()) analysis->NextRun().SetNewtonian(before.Newtonian);
        current_ = before.LoadedFrom;
    });

    connect(&form, &Tf_Form2::FieldsEdited, this, &TKeepMenus::ChoicesChanged);
    form.installEventFilter(this);
}

// The input column's labels and background take the input menu (the fields
// keep their own editing menu), the read-out column its own menu (the
// analysis windows), the rest of the window the plot menu.
bool TKeepMenus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &form_ || event->type() != QEvent::ContextMenu) return false;
    const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    // Three zones from left to right, told apart by x alone. The read-out zone is ruled out first,
    // so the choice below is just between input column and plot.
    if (menuEvent->pos().x() >= PlotFrameFor(form_.width(), form_.height()).Right - ReadoutLeftFromRight) return false;
    QMenu* menu = menuEvent->pos().x() < PlotLeftMargin ? inputMenu_ : plotMenu_;
    menu->popup(menuEvent->globalPos());
    return true;
}

const TView& TKeepMenus::View() const { return form_.NextRunChoices().View; }

int TKeepMenus::Fade() const { return form_.NextRunChoices().Fade; }

void TKeepMenus::SetFade(int length)
{
    form_.NextRunChoices().Fade = length;
    fadeAction_->setChecked(length > 0);
    emit ChoicesChanged();
}

void TKeepMenus::SetView(const TView& view)
{
    form_.NextRunChoices().View = view;
    // The tick is set here too, since SetView is also called from code, where no click has moved
    // it. Fading has its own tick and is left out.
    for (QAction* action : viewMenu_->actions())
        if (action->isCheckable() && action != fadeAction_) action->setChecked(false);
    // Positions follow the order in which the constructor added the entries: design 0, centre of
    // mass 1, Body 3 at 1 + 3 = 4.
    const int index = view.Kind == TView::TKind::None ? 0 : view.Kind == TView::TKind::CentreOfMass ? 1 : 1 + view.Body;
    viewMenu_->actions()[index]->setChecked(true);
    emit ChoicesChanged();
}

void TKeepMenus::SetZoom(const TZoom& zoom)
{
    TView view = View();
    view.Zoom = zoom;
    SetView(view);
}

// The positions are those the run starts from, as the fields give them; a
// field that does not convert says so as Draw would.
void TKeepMenus::FitBodies()
{
    const TRunInputs inputs = ReadRunInputs(form_.FieldTextsNow(), form_.DecimalSeparator().toStdString());
    TBodyState state{};
    Extended divisor = 0;
    PlaceInputs(inputs, state, divisor);
    const TPixelRect area = PlotAreaRect(PlotFrameFor(form_.width(), form_.height()));
    std::vector<TPosition> positions;
    {
        TQuietFlags quiet;
        try {
            positions = RelativePositions(View(), state);
        } catch (const FloatError&) {
            positions.clear();  // no reference to fit around: the design's zoom
        }
    }
    // The view changes only in this last step, so a field error on the way leaves the old zoom in
    // place.
    SetZoom(FittingZoom(positions, area.Right - area.Left, area.Bottom - area.Top));
}

void TKeepMenus::CopyPicture()
{
    const QImage picture = PlotPicture(form_);
    QGuiApplication::clipboard()->setImage(picture);
    emit Told(tr("Copied the plot (%1 × %2 pixels) to the clipboard").arg(picture.width()).arg(picture.height()));
}

bool TKeepMenus::FieldsEqualSetup() const
{
    return !current_.Name.empty() &&
           TextsForSeparator(current_, form_.DecimalSeparator().toStdString()) == form_.FieldTextsNow();
}

void TKeepMenus::ClearTrails()
{
    form_.Plot().PaintPlotArea(PlotAreaRect(PlotFrameFor(form_.width(), form_.height())));
}

void TKeepMenus::OpenSetup(const std::string& path)
{
    try {
        // UseSetup clears currentPath_, so the path is set after it. ReadSetupFile finishes before
        // UseSetup touches a field: a file that cannot be read changes nothing.
        UseSetup(ReadSetupFile(path));
        currentPath_ = QString::fromStdString(path);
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
    // Can be null: the Newtonian switch is then kept as false for undo and left alone below.
    TAnalysisWindows* analysis = form_.Analysis();
    // Must come before the fields change, as it records the state that undo brings back.
    undo_->Keep({form_.FieldTextsNow(), analysis && analysis->Newtonian(), current_});
    const FieldTexts texts = TextsForSeparator(setup, form_.DecimalSeparator().toStdString());
    for (int n = 1; n <= FieldCount; ++n) form_.Edit(n)->setText(QString::fromStdString(texts[n - 1]));
    if (analysis) analysis->NextRun().SetNewtonian(setup.Newtonian);
    current_ = setup;
    // A preset has no file, so a later Save asks for one instead of overwriting the last file;
    // OpenSetup sets the path again afterwards.
    currentPath_.clear();
    emit ChoicesChanged();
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
    // Only a named set-up can count as edited. Turning the Newtonian switch is an edit too, even
    // with all texts the same.
    const bool edited = !current_.Name.empty() && (setup.Texts != TextsForSeparator(current_, separator) ||
                                                   setup.Newtonian != current_.Newtonian);
    if (edited) {
        setup.Source = "edited from the set-up '" + current_.Name + "'" +
                       (current_.Source.empty() ? std::string() : " (" + current_.Source + ")");
        setup.Description.clear();
        setup.Note = current_.Note.empty() ? std::string() : "Before editing: " + current_.Note;
        setup.Name.clear();
    }
    // The name is empty after an edit or when nothing was loaded. completeBaseName cuts only the
    // last suffix: orbit.old.json is named orbit.old.
    if (setup.Name.empty()) setup.Name = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
    try {
        SaveSetupFile(path, setup);
    } catch (const SetupFileError& e) {
        throw std::runtime_error("Cannot save the set-up " + std::string(e.what()));
    }
    // Reached only once the write has succeeded: a failed save throws above, and current_ and
    // currentPath_ keep their earlier values.
    current_ = setup;
    currentPath_ = QString::fromStdString(path);
    emit ChoicesChanged();
}

void TKeepMenus::ChooseAndOpen()
{
    const QString path =
        QFileDialog::getOpenFileName(&form_, tr("Open set-up"), RememberedFolder(SetupFolder), FileFilter());
    if (!path.isEmpty()) OpenChosen(path);
}

void TKeepMenus::OpenChosen(const QString& path)
{
    // Before the attempt, so the next dialog starts in this folder even when opening fails.
    RememberFolder(SetupFolder, path);
    TApplication::RunHandler([&] {
        try {
            OpenSetup(path.toStdString());
        } catch (...) {
            // Only a path that no longer exists leaves the recent list; a file that is there but
            // cannot be read stays. Either way the error goes on to RunHandler.
            if (!QFileInfo::exists(path)) {
                ForgetSetup(path);
                ListRecent();
            }
            throw;
        }
        RememberSetup(path);
        ListRecent();
    });
}

// Made again whenever the list changes, so that the menu is enabled once it
// has an entry (a disabled menu is never shown, so its aboutToShow would not
// come), and when it is shown (another instance may have changed the list).
// The entry chosen may be the one that changed it: the old entries go once
// their events are handled.
void TKeepMenus::ListRecent()
{
    for (QAction* entry : recentMenu_->actions()) {
        recentMenu_->removeAction(entry);
        entry->deleteLater();
    }
    const QStringList recent = RecentSetups();
    // Each entry holds its own copy of the path, as the list is gone by the time the entry is
    // chosen.
    for (const QString& path : recent)
        recentMenu_->addAction(QFileInfo(path).fileName(), this, [this, path] { OpenChosen(path); })->setToolTip(path);
    recentMenu_->setEnabled(!recent.isEmpty());
}

// Save writes the file the fields came from or went to last; Save as, and
// Save before there is such a file, ask for one.
void TKeepMenus::ChooseAndSave(bool askName)
{
    if (!askName && !currentPath_.isEmpty()) {
        TApplication::RunHandler([&] { SaveSetup(currentPath_.toStdString()); });
        return;
    }
    const QString path = WithExtension(
        QFileDialog::getSaveFileName(&form_, tr("Save set-up"), RememberedFolder(SetupFolder), FileFilter()),
        QStringLiteral("json"));
    if (path.isEmpty()) return;
    RememberFolder(SetupFolder, path);
    // The path joins the recent list only once SaveSetup has returned; if it throws, the two calls
    // after it are skipped.
    TApplication::RunHandler([&] {
        SaveSetup(path.toStdString());
        RememberSetup(path);
        ListRecent();
    });
}

void TKeepMenus::ChooseAndSavePicture(const QImage& picture)
{
    const QString path =
        WithExtension(QFileDialog::getSaveFileName(&form_, tr("Save picture"), RememberedFolder(PictureFolder),
                                                   QStringLiteral("PNG images (*.png)")),
                      QStringLiteral("png"));
    if (path.isEmpty()) return;
    RememberFolder(PictureFolder, path);
    TApplication::RunHandler([&] {
        SavePicture(picture, path.toStdString());
        emit Told(tr("Saved %1").arg(path));
    });
}

void TKeepMenus::SavePicture(const QImage& picture, const std::string& path)
{
    // The error is wrapped again so that its message says what was being saved.
    try {
        SavePng(picture, path);
    } catch (const FileError& e) {
        throw std::runtime_error("Cannot save the picture " + std::string(e.what()));
    }
}
