#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>

// Pixels visibly apart from a black background: a channel above 40.
inline int litPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            lit += std::max({c.red(), c.green(), c.blue()}) > 40 ? 1 : 0;
        }
    return lit;
}
