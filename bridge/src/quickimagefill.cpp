/*
 * Draws a Qt Quick Image's picture into an image node the way the Image would, for settings beyond
 * a plain smoothed stretch. isFilled picks the items that need this. rectangles reads the Image's
 * private state (the loaded pixmap, device pixel ratio, fill mode and alignment) and works out a
 * target rectangle in item points and a source rectangle in picture pixels. update pairs those
 * rectangles with a bordered texture, taken from a process-wide cache or made on a miss. Cached
 * textures stay until removeUnusedTextures finds the cache holding their only reference.
 */
#include "quickimagefill.h"

#include "sprite_nodes/ZTImageNode.h"
#include "support/ZTUtils.h"
#include "textures/ZTTexture2D.h"

#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <tuple>

#include <private/qquickimage_p.h>
#include <private/qquickimagebase_p_p.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zanth2d;

namespace {

// Textures of pictures, by the picture's cache key, the smoothing and whether the picture repeats.
using TextureKey = QPair<qint64, int>;
// Made on first use and never deleted, so it is still there for calls made during exit. Each
// stored texture carries the one reference its new gave it, which removeUnusedTextures reads as
// the cache's own; a failed make leaves a null value.
QHash<TextureKey, ZTTexture2D*>& textures()
{
    static auto* kept = new QHash<TextureKey, ZTTexture2D*>();
    return *kept;
}

// The picture one pixel in from the top left of a texture of powers of two, premultiplied, with a border
// of a pixel around it that filtering at its edges reads as Qt Quick's texture would give it there: the
// picture's own edge (clamped), or its opposite edge when it repeats.
ZTTexture2D* makeTexture(const QImage& picture, bool smooth, bool repeats)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    // Room for the picture plus a pixel on each side, rounded up to powers of two: a 100 by 50
    // picture needs 102 by 52 and gets 128 by 64; the pixels left over stay zero, that is
    // transparent.
    const auto potWide = int(ztNextPOT(unsigned(width + 2)));
    const auto potHigh = int(ztNextPOT(unsigned(height + 2)));
    std::vector<unsigned char> pixels(size_t(potWide) * size_t(potHigh) * 4, 0);
    // Maps a row or column just outside the picture to the one filtering should see: with size 10,
    // position -1 gives 9 when repeating and 0 when clamped, and position 10 gives 0 or 9.
    const auto sourceOf = [repeats](int at, int size) {
        if (at < 0)
            return repeats ? size - 1 : 0;
        if (at >= size)
            return repeats ? 0 : size - 1;
        return at;
    };
    // Texture row y + 1 holds picture row y; rows -1 and height are the bottom and top border
    // rows.
    for (int y = -1; y <= height; ++y) {
        const uchar* from = image.constScanLine(sourceOf(y, height));
        unsigned char* row = &pixels[size_t(y + 1) * size_t(potWide) * 4];
        std::memcpy(row + 4, from, size_t(width) * 4);
        std::memcpy(row, from + size_t(sourceOf(-1, width)) * 4, 4);
        std::memcpy(row + size_t(width + 1) * 4, from + size_t(sourceOf(width, width)) * 4, 4);
    }
    auto* texture = new ZTTexture2D();
    if (!texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, unsigned(potWide),
                               unsigned(potHigh), ZTSize(float(width + 2), float(height + 2)))) {
        // update stores this null and so tries again on each later call with the same key.
        texture->release();
        return nullptr;
    }
    if (!smooth)
        texture->setAliasTexParameters();
    return texture;
}

bool repeats(QQuickImage::FillMode mode)
{
    return mode == QQuickImage::Tile || mode == QQuickImage::TileHorizontally ||
           mode == QQuickImage::TileVertically;
}

} // namespace

// True for any Image setting that differs from a whole-picture smoothed stretch: another fill
// mode, an explicit source size, no smoothing, vertical mirroring, or a valid source clip
// rectangle. Horizontal mirroring alone does not count. Anything that is not a QQuickImage gives
// false.
bool QuickImageFill::isFilled(QQuickItem* item)
{
    auto* image = qobject_cast<QQuickImage*>(item);
    if (!image)
        return false;
    const auto* d = static_cast<const QQuickImageBasePrivate*>(QQuickItemPrivate::get(item));
    return image->fillMode() != QQuickImage::Stretch || d->sourcesize.width() > 0 ||
           d->sourcesize.height() > 0 || !item->smooth() || image->mirrorVertically() ||
           d->sourceClipRect.isValid();
}

bool QuickImageFill::rectangles(QQuickItem* item, ZTRect& target, ZTRect& source)
{
    auto* image = qobject_cast<QQuickImage*>(item);
    if (!image)
        return false;
    const auto* d = static_cast<const QQuickImageBasePrivate*>(QQuickItemPrivate::get(item));
    // Picture sizes are in pixels and item sizes in points, and a ratio that is not positive
    // counts as 1. Except in fit mode the drawn size is the picture's size in points, so 200
    // pixels at ratio 2 draw 100 points.
    const qreal ratio = d->devicePixelRatio > 0 ? d->devicePixelRatio : 1.0;
    const qreal pictureWidth = d->pix.width();
    const qreal pictureHeight = d->pix.height();
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    const qreal width = item->width();
    const qreal height = item->height();
    const QQuickImage::FillMode mode = image->fillMode();
    const qreal drawnWidth =
        mode == QQuickImage::PreserveAspectFit ? image->paintedWidth() : pictureWidth / ratio;
    const qreal drawnHeight =
        mode == QQuickImage::PreserveAspectFit ? image->paintedHeight() : pictureHeight / ratio;
    // Whole pixels, as Qt Quick offsets an aligned picture.
    int xOffset = 0;
    // Centring truncates toward zero and far-edge alignment rounds up. A 100-point box with 45
    // points drawn gives 27 when centred and 55 at the right; a picture wider than the box gives a
    // negative offset.
    if (image->horizontalAlignment() == QQuickImage::AlignHCenter)
        xOffset = int((width - drawnWidth) / 2);
    else if (image->horizontalAlignment() == QQuickImage::AlignRight)
        xOffset = int(std::ceil(width - drawnWidth));
    int yOffset = 0;
    if (image->verticalAlignment() == QQuickImage::AlignVCenter)
        yOffset = int((height - drawnHeight) / 2);
    else if (image->verticalAlignment() == QQuickImage::AlignBottom)
        yOffset = int(std::ceil(height - drawnHeight));

    QRectF to;
    QRectF from;
    switch (mode) {
    case QQuickImage::PreserveAspectFit:
        to = QRectF(xOffset, yOffset, image->paintedWidth(), image->paintedHeight());
        from = QRectF(0, 0, pictureWidth, pictureHeight);
        break;
    case QQuickImage::PreserveAspectCrop: {
        to = QRectF(0, 0, width, height);
        const qreal widthScale = width / pictureWidth;
        const qreal heightScale = height / pictureHeight;
        // Crop keeps the full picture along the axis that scales more and cuts the other. A 200 by
        // 100 item with a 100 by 100 picture has scales 2 and 1, so 50 rows are shown, starting at
        // row 25 when centred.
        if (widthScale > heightScale) {
            const int shown = int(heightScale / widthScale * pictureHeight);
            int y = 0;
            if (image->verticalAlignment() == QQuickImage::AlignVCenter)
                y = int(std::ceil((pictureHeight - shown) / 2.0));
            else if (image->verticalAlignment() == QQuickImage::AlignBottom)
                y = int(std::ceil(pictureHeight - shown));
            from = QRectF(0, y, pictureWidth, shown);
        } else {
            const int shown = int(widthScale / heightScale * pictureWidth);
            int x = 0;
            if (image->horizontalAlignment() == QQuickImage::AlignHCenter)
                x = int(std::ceil((pictureWidth - shown) / 2.0));
            else if (image->horizontalAlignment() == QQuickImage::AlignRight)
                x = int(std::ceil(pictureWidth - shown));
            from = QRectF(x, 0, shown, pictureHeight);
        }
        break;
    }
    case QQuickImage::Tile:
        to = QRectF(0, 0, width, height);
        // The source starts before the picture by the alignment offset in pixels, so the picture's
        // origin lands at the aligned spot and the repeating wrap fills the rest: xOffset 10 at
        // ratio 2 starts the source at -20.
        from = QRectF(-xOffset * ratio, -yOffset * ratio, width * ratio, height * ratio);
        break;
    case QQuickImage::TileHorizontally:
        to = QRectF(0, 0, width, height);
        from = QRectF(-xOffset * ratio, 0, width * ratio, pictureHeight);
        break;
    case QQuickImage::TileVertically:
        to = QRectF(0, 0, width, height);
        from = QRectF(0, -yOffset * ratio, pictureWidth, height * ratio);
        break;
    case QQuickImage::Pad: {
        // Pad draws the picture unscaled and cut to the box. Along an axis where it is larger, the
        // visible part starts at minus the offset: 150 points centred in 100 give offset -25, so
        // the source starts 25 points in and the target at 0.
        const qreal w = std::min(drawnWidth, width);
        const qreal h = std::min(drawnHeight, height);
        const qreal x = drawnWidth > width ? -xOffset : 0;
        const qreal y = drawnHeight > height ? -yOffset : 0;
        to = QRectF(x + xOffset, y + yOffset, w, h);
        from = QRectF(x * ratio, y * ratio, w * ratio, h * ratio);
        break;
    }
    default:
        to = QRectF(0, 0, width, height);
        from = QRectF(0, 0, pictureWidth, pictureHeight);
        break;
    }
    if (to.isEmpty() || from.isEmpty() || !std::isfinite(to.width()) || !std::isfinite(to.height()))
        return false;
    target = ZTRect(float(to.x()), float(to.y()), float(to.width()), float(to.height()));
    source = ZTRect(float(from.x()), float(from.y()), float(from.width()), float(from.height()));
    return true;
}

void QuickImageFill::update(QQuickItem* item, ZTImageNode* node)
{
    auto* image = qobject_cast<QQuickImage*>(item);
    const auto* d =
        image ? static_cast<const QQuickImageBasePrivate*>(QQuickItemPrivate::get(item)) : nullptr;
    const QImage picture = d ? d->pix.image() : QImage();
    ZTRect target;
    ZTRect source;
    if (picture.isNull() || !rectangles(item, target, source)) {
        node->setTexture(nullptr, ZTSize());
        return;
    }
    const bool smooth = item->smooth();
    const bool tiled = repeats(image->fillMode());
    // Bit 0 is smoothing and bit 1 tiling, so a smoothed tiled picture uses 3, and the same
    // picture in another combination gets another texture. operator[] inserts a null entry on a
    // miss, which makeTexture fills through the reference.
    ZTTexture2D*& texture = textures()[TextureKey(picture.cacheKey(), int(smooth) | int(tiled) << 1)];
    if (!texture)
        texture = makeTexture(picture, smooth, tiled);
    // The size is the picture's own, and the offset (1, 1) steps over the one-pixel border.
    node->setTexture(texture, ZTSize(float(picture.width()), float(picture.height())), ZTPoint(1, 1));
    node->setRects(target, source);
    node->setMirror(image->mirror());
}

void QuickImageFill::removeUnusedTextures()
{
    for (auto it = textures().begin(); it != textures().end();) {
        // A count of 1 is read as the cache's own reference, and null entries left by failed makes
        // are dropped too. erase returns the next entry, so the iterator moves on by hand only
        // when nothing was erased.
        if (!it.value() || it.value()->retainCount() == 1) {
            if (it.value())
                it.value()->release();
            it = textures().erase(it);
        } else {
            ++it;
        }
    }
}
