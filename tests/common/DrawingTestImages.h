#pragma once

// Two small images of our own for drawing tests: "disc.png", a disc with soft, see-through edges, and
// "quarters.png", a square of four colours, written into the folder.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

inline void writeDiscAndQuarters(const QString& folder)
{
    QDir().mkpath(folder);
    QImage disc(16, 16, QImage::Format_ARGB32);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 220, 60, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(1, 1, 14, 14));
    }
    disc.save(folder + "/disc.png");
    QImage quarters(16, 16, QImage::Format_ARGB32);
    {
        QPainter painter(&quarters);
        painter.fillRect(0, 0, 8, 8, QColor(230, 30, 30));
        painter.fillRect(8, 0, 8, 8, QColor(30, 200, 30));
        painter.fillRect(0, 8, 8, 8, QColor(30, 30, 230));
        painter.fillRect(8, 8, 8, 8, QColor(240, 240, 240));
    }
    quarters.save(folder + "/quarters.png");
}
