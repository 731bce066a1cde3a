// Beside the menus, never on the plot's pixels: a bar of the plot's
// length scale in x for the view of the run in progress (of the next run
// when idle), and the colour of each body's trail, each swatch on black as
// on the plot and framed, so that dark blue can be told from the black.
#pragma once

#include <QWidget>

#include "display/zoom.h"

class TScaleLegend : public QWidget {
    Q_OBJECT
public:
    explicit TScaleLegend(QWidget* parent);

    void ShowZoom(const TZoom& zoom);
    // "0.5 units", "1 unit", or empty when no bar can be formed.
    QString ScaleText() const;
    int ScalePixels() const;

    QSize sizeHint() const override;

    static constexpr int MaxBarPixels = 120;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<TScaleBar> bar_;
};
