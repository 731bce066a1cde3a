#include "gui/setup_undo.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

#include "gui/unit2.h"

TSetupUndo::TSetupUndo(Tf_Form2& form, TRestore restore) : QObject(&form), restore_(std::move(restore))
{
    action_ = new QAction(tr("Undo set-up load"), this);
    action_->setShortcut(QKeySequence::Undo);
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setEnabled(false);
    connect(action_, &QAction::triggered, this, &TSetupUndo::Undo);
    form.addAction(action_);
    for (int n = 1; n <= FieldCount; ++n) form.Edit(n)->installEventFilter(this);
}

void TSetupUndo::Keep(const TFields& before)
{
    kept_.push_front(before);
    if (static_cast<int>(kept_.size()) > KeptLoads) kept_.pop_back();
    action_->setEnabled(true);
}

void TSetupUndo::Undo()
{
    if (kept_.empty()) return;
    const TFields before = kept_.front();
    kept_.pop_front();
    action_->setEnabled(!kept_.empty());
    restore_(before);
}

// A field takes Ctrl+Z for itself even with nothing of its own to undo
// (loading sets its text anew); then the undo of the load has it.
bool TSetupUndo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || !key->matches(QKeySequence::Undo) || edit->isUndoAvailable() || kept_.empty()) return false;
    event->ignore();
    return true;
}
