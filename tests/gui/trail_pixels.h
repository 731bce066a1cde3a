// How much of a picture a run has drawn: its pixels that are not black.
#pragma once

#include <QImage>

inline int TrailPixels(const QImage& picture)
{
    int trail = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) trail += picture.pixel(x, y) != qRgb(0, 0, 0);
    return trail;
}
