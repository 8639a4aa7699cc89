/*
 * Paints the application icon at any pixel size from a 64-unit design and lists it at three sizes.
 * paintIcon draws a dark rounded tile, clips to it and adds soft radial glows with additive
 * blending. The result is converted and passed through bleedColours before it is returned.
 */
#include "AppIcon.h"

#include "Canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assetgen {

namespace {

// The icon is designed on a 64 x 64 grid.
constexpr double kGrid = 64.0;

// The gradient fades the core colour to fully transparent at the radius. The brush stays set on
// the painter after the call.
void paintGlow(QPainter& painter, const QPointF& centre, double radius, const QColor& core)
{
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0.0, core);
    QColor edge = core;
    edge.setAlpha(0);
    glow.setColorAt(1.0, edge);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
}

QImage paintIcon(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 64-unit grid onto the image: 0.75 pixels per unit at 48 pixels, and 4 at 256.
        painter.scale(size.width() / kGrid, size.height() / kGrid);
        painter.setPen(Qt::NoPen);

        QPainterPath tile;
        tile.addRoundedRect(QRectF(2.0, 2.0, 60.0, 60.0), 13.0, 13.0);
        QLinearGradient night(QPointF(0.0, 2.0), QPointF(0.0, 62.0));
        night.setColorAt(0.0, QColor(34, 38, 58));
        night.setColorAt(1.0, QColor(14, 15, 24));
        painter.fillPath(tile, night);
        // Clipping keeps glows near the edge inside the rounded corners.
        painter.setClipPath(tile);

        // Particles rise from the ember at the bottom, growing fainter, smaller and redder as they go.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        // Because blending adds, overlapping glows build up brightness toward the ember.
        paintGlow(painter, QPointF(32.0, 50.0), 16.0, QColor(255, 120, 30, 200));
        for (int i = 0; i < 14; ++i) {
            // t runs from 0 to 1. i = 0 gives a 9-unit glow at (32,48); i = 13 gives a 3-unit glow
            // at y = 12 with colour (255,70,10,80).
            const double t = i / 13.0;
            // sin(i * 2.1) scatters the particles from side to side, with a sway that widens from
            // 3 to 12 units.
            const double x = 32.0 + std::sin(i * 2.1) * (3.0 + 9.0 * t);
            const double y = 48.0 - 36.0 * t;
            const QColor colour(255, int(220 - 150 * t), int(90 - 80 * t), int(230 - 150 * t));
            paintGlow(painter, QPointF(x, y), 9.0 - 6.0 * t, colour);
        }
        paintGlow(painter, QPointF(32.0, 47.0), 7.0, QColor(255, 250, 220, 255));
    }
    // The painter's scope has closed, so painting is finished before the premultiplied image is
    // converted.
    image = image.convertToFormat(QImage::Format_ARGB32);
    bleedColours(image);
    return image;
}

} // namespace

AssetList appIconAssets()
{
    AssetList assets;
    // Each size is painted afresh at its own pixel size, not scaled from another.
    for (int side : {48, 128, 256}) {
        assets.push_back(
            {QStringLiteral("app/embervale-%1.png").arg(side), QSize(side, side), paintIcon, {}});
    }
    return assets;
}

} // namespace assetgen
