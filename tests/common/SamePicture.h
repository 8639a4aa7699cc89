#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

// Pictures of one size equal to the pixel, or how many pixels differ and where the first one is.
inline ::testing::AssertionResult samePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "the sizes differ";
    size_t differing = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && !differing++)
                first = QString("(%1, %2): %3 against %4")
                            .arg(x)
                            .arg(y)
                            .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name());
        }
    }
    if (!differing)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, first at " << first.toStdString();
}
