/*
 * Builds the program's windows and helpers in order of dependence, and takes them down so that
 * nothing is left calling an object already deleted.
 */
#include "gui/program.h"

#include "gui/analysis_windows.h"
#include "gui/keep_menus.h"
#include "gui/make_key_source.h"
#include "gui/plot_navigation.h"
#include "gui/popup_watcher.h"
#include "gui/run_state_menus.h"
#include "gui/trajectory_window.h"
#include "gui/unit1.h"
#include "gui/unit2.h"

TProgramWindows::TProgramWindows(std::unique_ptr<TKeySource> keys) : keys_(std::move(keys))
{
    if (!keys_) keys_ = MakeKeySource();
    Form1 = new TForm1;
    f_Form2 = new Tf_Form2;
    // The form gets a plain pointer; keys_ keeps ownership and, as a member, outlives the
    // destructor's body, where the form is deleted.
    f_Form2->SetKeySource(keys_.get());
    auto* keep = new TKeepMenus(*f_Form2);  // owned by the client area
    new TPlotNavigation(*f_Form2, *keep);   // owned by the menus
    analysis_ = std::make_unique<TAnalysisWindows>(*f_Form2);
    f_Form2->FollowRunsWith(analysis_.get());
    QObject::connect(f_Form2, &Tf_Form2::HiddenRunsChanged, Form1, &TForm1::ShowHiddenRuns);
    auto* runState = new TRunStateMenus(*f_Form2);  // owned by the client area
    window_ = new TTrajectoryWindow(*f_Form2, *keep, *runState, *analysis_);
    popups_ = std::make_unique<TPopupWatcher>([this](bool popupOrModal, bool modal, unsigned long lastOwnedKey) {
        keys_->SetOwnedByPopup(popupOrModal, lastOwnedKey);
        if (f_Form2) f_Form2->ShowHeldByDialog(modal);
    });
}

TProgramWindows::~TProgramWindows()
{
    // The watcher goes first because its callback uses the key source and the form.
    popups_.reset();
    // The form must let go of the analysis object before that is destroyed.
    f_Form2->FollowRunsWith(nullptr);
    analysis_.reset();
    delete window_;  // and the client area in it
    f_Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}
