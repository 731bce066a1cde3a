// Whether a popup menu or a modal window of the program is open: its keys
// are its own, and a modal window holds every run until it closes.
#pragma once

#include <functional>

#include <QObject>

class TPopupWatcher : public QObject {
public:
    // Told whenever the state changes: whether a popup or a modal window is
    // open, whether a modal one is, and the server time of the last key
    // pressed while one was open (0: none).
    using TChanged = std::function<void(bool popupOrModal, bool modal, unsigned long lastOwnedKey)>;
    explicit TPopupWatcher(TChanged changed);
    ~TPopupWatcher() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TChanged changed_;
    bool popupOrModal_ = false, modal_ = false;
    unsigned long lastOwnedKey_ = 0;
};
