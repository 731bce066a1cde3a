// The trajectory window's status line, beneath the client area: what the
// program is doing, where the run stands, what the next run will use and
// which set-up the fields hold; short messages (a copied picture) for a
// while in its place.
#pragma once

#include <chrono>
#include <cstdint>

#include <QStatusBar>
#include <QTimer>

class QLabel;
class Tf_Form2;
class TScaleLegend;
class TKeepMenus;

class TStatusLine : public QStatusBar {
    Q_OBJECT
public:
    TStatusLine(Tf_Form2& form, TKeepMenus& menus, QWidget* parent);

    // The state's text as shown now.
    QString Text() const;
    // Shown where the window places it (beside the menus).
    TScaleLegend& Legend() const { return *legend_; }
    // Reads the state again; the line also does so on its own while a run
    // goes on, a few times a second.
    void Refresh();

    static constexpr std::chrono::milliseconds RefreshInterval{250};

private:
    Tf_Form2& form_;
    TKeepMenus& menus_;
    QLabel* state_;
    TScaleLegend* legend_;
    QTimer ticks_;
    // For the passes per second: the pass and time of the last refresh.
    std::int64_t lastPass_ = 0;
    std::chrono::steady_clock::time_point lastTime_{};
    double passesPerSecond_ = -1;
};
