/*
 * Builds the GUI skin images. Each table entry pairs a name and a design size in points with a
 * drawing function, and each entry is emitted at three pixel scales. An asset's image callback
 * scales a painter so the design fills the requested pixels, runs the drawing, then converts the
 * image and passes it through bleedColours. The drawings share one palette, the panel and vertical
 * helpers and, for the buttons, a common face.
 */
#include "GuiSkin.h"

#include "Canvas.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace assetgen {

namespace {

// The shared palette that most drawings take their colours from.
const QColor kEmber(255, 138, 36);
const QColor kEmberDark(232, 102, 28);
const QColor kSlate(42, 49, 66);
const QColor kSlateLight(58, 67, 88);
const QColor kNight(28, 34, 51);
const QColor kDeep(21, 26, 38);
const QColor kKnob(232, 232, 240);

using SkinDrawing = void (*)(QPainter& painter, const QSizeF& design);

// Draws at the design size in points, scaled to the image's pixels, so every variant shows the same.
QImage paintSkinImage(const QSize& size, const QSizeF& design, SkinDrawing drawing)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Width and height scale separately. At scale 4, a 64 by 32 button is 256 by 128 pixels,
        // so each design point becomes 4 pixels.
        painter.scale(size.width() / design.width(), size.height() / design.height());
        drawing(painter, design);
    }
    // The painter's block has closed, so painting is done before conversion to non-premultiplied
    // ARGB32.
    image = image.convertToFormat(QImage::Format_ARGB32);
    bleedColours(image);
    return image;
}

QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    // Runs from the rectangle's top edge to its bottom edge, so colour changes only vertically.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    return gradient;
}

// A rounded panel with a border inside the design rectangle.
void panel(QPainter& painter, const QSizeF& design, double radius, const QBrush& fill, const QColor& border,
           double borderWidth)
{
    // Insets by half the border width so the stroke, which is centred on the outline, stays inside
    // the design. A 64 by 32 face with a 1.5 border is drawn at (0.75,0.75), sized 62.5 by 30.5.
    const QRectF rect = QRectF(QPointF(0, 0), design)
                            .adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
}

void buttonFace(QPainter& painter, const QSizeF& design)
{
    const QRectF rect(QPointF(0, 0), design);
    // Radius 6, a vertical fill from light to dark slate, and a translucent ember border.
    panel(painter, design, 6, vertical(rect, kSlateLight, kNight), withAlpha(kEmber, 0.8), 1.5);
    // A thin light line under the top edge gives the face some relief.
    painter.setPen(QPen(QColor(255, 255, 255, 50), 1));
    // The line at y 2.5 is inset by 6 on each side, the same as the corner radius.
    painter.drawLine(QPointF(6, 2.5), QPointF(design.width() - 6, 2.5));
}

void drawButton(QPainter& painter, const QSizeF& design)
{
    buttonFace(painter, design);
}

// A left-pointing arrow: mirrored it points right, turned 90 degrees it points up.
void drawArrowButton(QPainter& painter, const QSizeF& design)
{
    buttonFace(painter, design);
    const double cx = design.width() / 2;
    const double cy = design.height() / 2;
    QPolygonF head;
    // Seven points: the tip at cx - 8, a head 16 tall at x = cx + 1, and a shaft 7 tall reaching
    // cx + 8. On 32 by 32, the tip sits at (8,16).
    head << QPointF(cx - 8, cy) << QPointF(cx + 1, cy - 8) << QPointF(cx + 1, cy - 3.5)
         << QPointF(cx + 8, cy - 3.5) << QPointF(cx + 8, cy + 3.5) << QPointF(cx + 1, cy + 3.5)
         << QPointF(cx + 1, cy + 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 214));
    painter.drawPolygon(head);
}

// A hooked arrow turning back to the left (undo); mirrored it turns on to the right (redo).
void drawUndoButton(QPainter& painter, const QSizeF& design)
{
    buttonFace(painter, design);
    const double cx = design.width() / 2;
    const double cy = design.height() / 2;
    const QColor light(255, 236, 214);
    QPainterPath hook;
    // The top stroke starts at the arrowhead's base and runs right toward the arc.
    hook.moveTo(cx - 3, cy - 4);
    hook.lineTo(cx + 2, cy - 4);
    // Begins at the top centre of the 10 by 11 rectangle, (cx + 3, cy - 4), and sweeps 180 degrees
    // clockwise down the right side to (cx + 3, cy + 7).
    hook.arcTo(QRectF(cx - 2, cy - 4, 10, 11), 90, -180);
    // The bottom stroke runs back left to cx - 4.
    hook.lineTo(cx - 4, cy + 7);
    painter.setPen(QPen(light, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    // The head's base at x = cx - 3 spans cy - 10.5 to cy + 2.5, so it is centred on the top
    // stroke's y of cy - 4. Its tip is at cx - 10.
    painter.drawPolygon(QPolygonF() << QPointF(cx - 10, cy - 4) << QPointF(cx - 3, cy - 10.5)
                                    << QPointF(cx - 3, cy + 2.5));
}

// A tab with an upward chevron and grip lines.
void drawPullUpButton(QPainter& painter, const QSizeF& design)
{
    buttonFace(painter, design);
    const double cx = design.width() / 2;
    painter.setPen(QPen(QColor(255, 236, 214), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The chevron uses fixed y values from 6.5 to 12.5, inside the 20-point height.
    painter.drawPolyline(QPolygonF() << QPointF(cx - 7, 12.5) << QPointF(cx, 6.5) << QPointF(cx + 7, 12.5));
    painter.setPen(QPen(withAlpha(kEmber, 0.9), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Two grip lines sit near each end; on the 54-point width they fall at x 8, 11, 43 and 46.
    for (const double x : {8.0, 11.0, design.width() - 11.0, design.width() - 8.0})
        painter.drawLine(QPointF(x, 6), QPointF(x, 14));
}

void drawGroove(QPainter& painter, const QSizeF& design)
{
    const QRectF rect(QPointF(0, 0), design);
    // A radius of half the height gives fully round ends: 4 on the 8-point groove.
    panel(painter, design, design.height() / 2, vertical(rect, QColor(12, 15, 23), kDeep), kSlateLight, 1);
}

// A round knob, light with an ember ring and centre.
void drawKnob(QPainter& painter, const QSizeF& design, bool ring)
{
    const QPointF centre(design.width() / 2, design.height() / 2);
    // Only the width sets the size: a 28-point design gives a radius of 12.5.
    const double radius = design.width() / 2 - 1.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    // A translucent copy one point lower acts as a drop shadow.
    painter.drawEllipse(centre + QPointF(0, 1), radius, radius);
    // The highlight's centre sits up and to the left by a third of the radius.
    QRadialGradient light(centre - QPointF(radius / 3, radius / 3), radius * 1.6);
    light.setColorAt(0.0, Qt::white);
    light.setColorAt(1.0, QColor(184, 188, 204));
    painter.setBrush(light);
    painter.setPen(ring ? QPen(kEmber, 2) : QPen(QColor(150, 156, 176), 1));
    // The body is one point smaller in radius than the shadow, so the shadow shows around and
    // below it.
    painter.drawEllipse(centre, radius - 1, radius - 1);
    if (ring) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kEmber);
        painter.drawEllipse(centre, 3, 3);
    }
}

void drawSliderHandle(QPainter& painter, const QSizeF& design)
{
    drawKnob(painter, design, true);
}

void drawSwitchThumb(QPainter& painter, const QSizeF& design)
{
    drawKnob(painter, design, false);
}

void drawIndicator(QPainter& painter, const QSizeF& design)
{
    panel(painter, design, 6, withAlpha(kNight, 0.95), kEmber, 1.5);
}

// A triangle whose tip touches the edge given by tip (0 down, 1 up, 2 left, 3 right).
void drawArrow(QPainter& painter, const QSizeF& design, int tip)
{
    const double w = design.width();
    const double h = design.height();
    QPolygonF triangle;
    // Any tip other than 0, 1 or 2 draws the right-pointing triangle.
    switch (tip) {
    case 0:
        triangle << QPointF(0, 0) << QPointF(w, 0) << QPointF(w / 2, h);
        break;
    case 1:
        triangle << QPointF(0, h) << QPointF(w, h) << QPointF(w / 2, 0);
        break;
    case 2:
        triangle << QPointF(w, 0) << QPointF(w, h) << QPointF(0, h / 2);
        break;
    default:
        triangle << QPointF(0, 0) << QPointF(0, h) << QPointF(w, h / 2);
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kEmber);
    painter.drawPolygon(triangle);
}

void drawArrowDown(QPainter& painter, const QSizeF& design)
{
    drawArrow(painter, design, 0);
}
void drawArrowUp(QPainter& painter, const QSizeF& design)
{
    drawArrow(painter, design, 1);
}
void drawArrowLeft(QPainter& painter, const QSizeF& design)
{
    drawArrow(painter, design, 2);
}
void drawArrowRight(QPainter& painter, const QSizeF& design)
{
    drawArrow(painter, design, 3);
}

void drawSwitchOff(QPainter& painter, const QSizeF& design)
{
    const QRectF rect(QPointF(0, 0), design);
    // The radius is one less than half the height: 15 on a 32-point track.
    panel(painter, design, design.height() / 2 - 1, vertical(rect, kDeep, kSlate), QColor(74, 84, 112), 1.5);
    painter.setPen(QPen(QColor(150, 156, 176), 2));
    painter.setBrush(Qt::NoBrush);
    // A hollow circle 16 from the right edge, at x 48 on the 64-point track.
    painter.drawEllipse(QPointF(design.width() - 16, design.height() / 2), 5, 5);
}

void drawSwitchOn(QPainter& painter, const QSizeF& design)
{
    const QRectF rect(QPointF(0, 0), design);
    panel(painter, design, design.height() / 2 - 1, vertical(rect, QColor(255, 176, 85), kEmberDark),
          QColor(200, 80, 20), 1.5);
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    // A vertical bar 12 tall at x 16, on the side opposite the off state's circle.
    painter.drawLine(QPointF(16, design.height() / 2 - 6), QPointF(16, design.height() / 2 + 6));
}

void drawDialogBackground(QPainter& painter, const QSizeF& design)
{
    const QRectF rect(QPointF(0, 0), design);
    panel(painter, design, 8, vertical(rect, withAlpha(kSlate, 0.95), withAlpha(kNight, 0.95)), kEmber, 1.5);
}

void drawDialogButton(QPainter& painter, const QSizeF& design)
{
    const QPointF centre(design.width() / 2, design.height() / 2);
    // Radius 14 on the 32-point design. The gradient's centre is shifted 4 up and to the left.
    const double radius = design.width() / 2 - 2;
    painter.setPen(QPen(QColor(200, 80, 20), 1.5));
    QRadialGradient glow(centre - QPointF(4, 4), radius * 1.5);
    glow.setColorAt(0.0, QColor(255, 196, 120));
    glow.setColorAt(1.0, kEmberDark);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // A white triangle, 14 tall, pointing right from the centre.
    painter.drawPolygon(QPolygonF() << centre + QPointF(-4, -7) << centre + QPointF(-4, 7)
                                    << centre + QPointF(7, 0));
}

void drawWindowBackground(QPainter& painter, const QSizeF& design)
{
    const QRectF rect(QPointF(0, 0), design);
    // Both gradient stops have alpha 242, so the window background stays slightly translucent.
    panel(painter, design, 10, vertical(rect, QColor(35, 42, 59, 242), QColor(22, 27, 39, 242)), kSlateLight,
          2);
}

// One skin image: its file name stem, its design size (also its pixel size at scale 1), and its
// drawing.
struct SkinImage
{
    const char* name;
    QSize size;
    SkinDrawing drawing;
};

// Seventeen entries; each yields three assets below.
const SkinImage kSkinImages[] = {
    {"button", {64, 32}, drawButton},
    {"button-arrow", {32, 32}, drawArrowButton},
    {"button-pullup", {54, 20}, drawPullUpButton},
    {"button-undo", {32, 32}, drawUndoButton},
    {"slider-groove", {240, 8}, drawGroove},
    {"slider-handle", {28, 28}, drawSliderHandle},
    {"slider-indicator", {48, 40}, drawIndicator},
    {"slider-arrow-down", {12, 8}, drawArrowDown},
    {"slider-arrow-up", {12, 8}, drawArrowUp},
    {"slider-arrow-left", {8, 12}, drawArrowLeft},
    {"slider-arrow-right", {8, 12}, drawArrowRight},
    {"switch-off", {64, 32}, drawSwitchOff},
    {"switch-on", {64, 32}, drawSwitchOn},
    {"switch-thumb", {28, 28}, drawSwitchThumb},
    {"textdialog-background", {200, 55}, drawDialogBackground},
    {"textdialog-button", {32, 32}, drawDialogButton},
    {"guiwindow-background", {128, 128}, drawWindowBackground},
};

struct Variant
{
    const char* suffix;
    int scale;
};

// The suffix appended to the name, and the pixel scale: -sd is 1, -hd is 2, -hd2 is 4.
const Variant kVariants[] = {{"-sd", 1}, {"-hd", 2}, {"-hd2", 4}};

} // namespace

AssetList guiSkinAssets()
{
    AssetList assets;
    // Produces 17 times 3 = 51 assets, e.g. "button-hd.png" at 128 by 64.
    for (const SkinImage& skinImage : kSkinImages) {
        for (const Variant& variant : kVariants) {
            Asset asset;
            asset.path = QStringLiteral("plugins/generic/Zanth/gui/skins/images/%1%2.png")
                             .arg(QLatin1String(skinImage.name), QLatin1String(variant.suffix));
            // Multiplying a QSize by the scale enlarges both sides.
            asset.size = skinImage.size * variant.scale;
            const QSizeF design(skinImage.size);
            const SkinDrawing drawing = skinImage.drawing;
            // Captures copies of the design size and the function. The callback runs later with a
            // pixel size, and that size's ratio to the design sets the painter's scale.
            asset.image = [design, drawing](const QSize& size) {
                return paintSkinImage(size, design, drawing);
            };
            assets.push_back(asset);
        }
    }
    return assets;
}

} // namespace assetgen
