// Undo of loading a set-up over the fields: each load first keeps the 30
// field texts, the Newtonian switch and the set-up they came from, and
// "Undo set-up load" (Ctrl+Z) brings the latest kept ones back. A field
// being edited keeps its own Ctrl+Z for what was typed in it.
#pragma once

#include <deque>
#include <functional>

#include <QObject>

#include "inputs/fields.h"
#include "setups/setup.h"

class QAction;
class Tf_Form2;

class TSetupUndo : public QObject {
    Q_OBJECT
public:
    // The loads that can be undone, latest first.
    static constexpr int KeptLoads = 30;

    struct TFields {
        FieldTexts Texts;
        bool Newtonian = false;
        TSetup LoadedFrom;
    };
    using TRestore = std::function<void(const TFields&)>;

    TSetupUndo(Tf_Form2& form, TRestore restore);

    QAction* Action() const { return action_; }
    void Keep(const TFields& before);
    bool CanUndo() const { return !kept_.empty(); }
    void Undo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TRestore restore_;
    std::deque<TFields> kept_;
    QAction* action_;
};
