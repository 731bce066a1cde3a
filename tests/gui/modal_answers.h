// Answers the modal dialogs and message boxes that an action opens, from
// their own event loops, as a user at the screen would.
#pragma once

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMetaObject>

// Triggers `action` and hands each modal dialog it opens to `answer`, which
// closes it (or opens another from it) and returns whether that was the
// last to answer. Returns when the action has.
inline void AnswerModalsOf(QAction& action, const std::function<bool(QDialog&)>& answer)
{
    QObject answerer;  // drops the pending look once the action has returned
    bool done = false;
    std::function<void()> look = [&] {
        if (done) return;
        // Queued before answering: an answer may open a dialog of its own,
        // whose event loop runs the next look.
        QMetaObject::invokeMethod(&answerer, look, Qt::QueuedConnection);
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) done = answer(*modal);
    };
    QMetaObject::invokeMethod(&answerer, look, Qt::QueuedConnection);
    action.trigger();
}
