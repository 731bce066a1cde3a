// The trajectory window's menu bar: every entry of the context menus and
// every shortcut of the window, found in one place. The entries are the
// same actions the context menus hold, so both do the same.
#pragma once

class QMenuBar;
class QWidget;
class Tf_Form2;
class TKeepMenus;
class TAnalysisWindows;
class TRunStateMenus;

// File, Set-ups, View, Analysis, Help. `window` is the one "Close" closes
// and the Help boxes belong to.
void FillMenuBar(QMenuBar& bar, QWidget& window, TKeepMenus& keep, TRunStateMenus& runState,
                 TAnalysisWindows& analysis);

// What the Help menu's entries say.
extern const char* const KeysHelp;
extern const char* const UnitsHelp;
extern const char* const RsHelp;
