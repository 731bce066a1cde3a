// While a run is in progress, the keys it acts on are the run's: Escape,
// Backspace and Space do not reach the focused control, so that the Space
// that ends a pause does not press a focused "Draw" (a nested run from
// t = 0) and a Backspace does not edit the field with the caret.
#pragma once

#include <QObject>

class TRunKeyFilter : public QObject {
public:
    // Filters from construction to destruction: the span of one run.
    TRunKeyFilter();
    ~TRunKeyFilter() override;
    TRunKeyFilter(const TRunKeyFilter&) = delete;
    TRunKeyFilter& operator=(const TRunKeyFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
