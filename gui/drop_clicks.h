// Clicks made while a run was paused and could not take them: at the end
// of the pause they are dropped rather than acted on late (a click on
// "Draw" would start a run the user no longer meant).
#pragma once

#include <QEvent>

// Mouse buttons, the wheel and touches; keystrokes typed in a pause still
// reach their control after it.
bool IsClick(QEvent::Type type);

void DropPendingClicks();
