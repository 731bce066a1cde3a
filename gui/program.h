// Start-up: the two windows of the program and the keyboard they share.
#pragma once

#include <memory>

#include "gui/key_source.h"

class TAnalysisWindows;
class TPopupWatcher;
class TTrajectoryWindow;

// Creates Form1 (the main window) and f_Form2 (hidden, the client area of
// the trajectory window), with the given key
// source or, when null, the best one for the platform. The windows live
// until the object is destroyed.
class TProgramWindows {
public:
    explicit TProgramWindows(std::unique_ptr<TKeySource> keys = nullptr);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    TAnalysisWindows& Analysis() const { return *analysis_; }

private:
    std::unique_ptr<TKeySource> keys_;
    std::unique_ptr<TAnalysisWindows> analysis_;
    TTrajectoryWindow* window_;
    std::unique_ptr<TPopupWatcher> popups_;
};
