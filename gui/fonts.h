// The fonts of the two windows, with metric-compatible stand-ins where the
// designed ones are missing.
#pragma once

#include <QFont>

// "MS Sans Serif", else Liberation Sans; character height in pixels.
QFont SansFont(int pixelHeight);
// "Times New Roman", else Liberation Serif.
QFont SerifFont(int pixelHeight, bool bold = false);

class QLabel;

// Places a label at its designed place and size, widened where the stand-in
// font needs more room than the designed one, so that no caption is cut off.
void PlaceAutoSizedLabel(QLabel* label, int left, int top, int width, int height);
