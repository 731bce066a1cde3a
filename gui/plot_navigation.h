// Scale and pan with the mouse between runs: the wheel over the plot area
// zooms the next run's view in or out by two per notch, and a drag with the
// left button moves its centre with the pointer. A run in progress keeps
// its view; the plot shows the new one from the next Draw on.
#pragma once

#include <QObject>
#include <QPoint>

class Tf_Form2;
class TKeepMenus;

class TPlotNavigation : public QObject {
    Q_OBJECT
public:
    // Watches the client area's plot widget; lives as long as the menus.
    TPlotNavigation(Tf_Form2& form, TKeepMenus& menus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InPlotArea(const QPoint& at) const;

    Tf_Form2& form_;
    TKeepMenus& menus_;
    int wheel_ = 0;  // eighths of a degree not yet taken as a notch
    bool dragging_ = false;
    QPoint dragFrom_;
};
