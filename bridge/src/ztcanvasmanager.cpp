/*
 * Mirrors QML Canvas items by drawing each canvas's painted picture as a texture on an image node
 * (tag 0) under the canvas's base node. createNodeFromItem builds that node, marks the canvas
 * painted whenever it emits paint, and adds it to a list. The ticker calls paintCanvases, which
 * polishes every canvas still alive so that pending paints run. paintCanvases then passes the
 * marked canvases to takePicture. A picture leaves Qt as a PNG data URL, which is decoded and
 * copied into a power-of-two texture with a one-pixel repeated border.
 */
#include "ztcanvasmanager.h"

#include "afterpassticker.h"
#include "itemsignalrelay.h"
#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"
#include "sprite_nodes/ZTImageNode.h"
#include "support/ZTUtils.h"
#include "textures/ZTTexture2D.h"

#include <QImage>
#include <QQuickItem>
#include <QtDebug>

#include <algorithm>
#include <cstring>

using namespace zanth2d;

namespace {

ZTImageNode* imageNodeOf(ZTNode* node)
{
    // The child of tag 0 is the one createNodeFromItem adds; this is null for a null node or when
    // that child is not an image node.
    return node ? dynamic_cast<ZTImageNode*>(node->getChildByTag(0)) : nullptr;
}

// What the canvas painted, as Qt keeps it; null before it first painted. Qt hands it out only as an
// encoded picture.
QImage canvasPicture(QQuickItem* canvas)
{
    QString url;
    if (!QMetaObject::invokeMethod(canvas, "toDataURL", Q_RETURN_ARG(QString, url),
                                   Q_ARG(QString, QStringLiteral("image/png"))))
        return QImage();
    // The base64 payload follows the first comma of the data URL; a URL without a comma gives no
    // picture.
    const int comma = url.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QImage();
    return QImage::fromData(QByteArray::fromBase64(url.mid(comma + 1).toLatin1()), "PNG");
}

// The picture one pixel in from the top left of a texture of powers of two, its edge pixels repeated in a
// border around it, so that filtering at its edges reads the picture's own edge.
ZTTexture2D* textureOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    // The texture needs room for the picture plus one pixel on each side: a 100x30 picture needs
    // 102x32, so the texture is 128x32.
    const auto potWide = int(ztNextPOT(unsigned(width + 2)));
    const auto potHigh = int(ztNextPOT(unsigned(height + 2)));
    std::vector<unsigned char> pixels(size_t(potWide) * size_t(potHigh) * 4, 0);
    // The clamp makes rows -1 and height repeat the first and last scanlines, which fills the top
    // and bottom border rows. Each row also copies its first and last pixel into the left and
    // right border. The rest of the texture stays zero.
    for (int y = -1; y <= height; ++y) {
        const uchar* from = image.constScanLine(std::clamp(y, 0, height - 1));
        unsigned char* row = &pixels[size_t(y + 1) * size_t(potWide) * 4];
        std::memcpy(row + 4, from, size_t(width) * 4);
        std::memcpy(row, from, 4);
        std::memcpy(row + size_t(width + 1) * 4, from + size_t(width - 1) * 4, 4);
    }
    auto* texture = new ZTTexture2D();
    // The content size is the bordered picture, width+2 by height+2; on failure the new texture is
    // released and null returned.
    if (!texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, unsigned(potWide),
                               unsigned(potHigh), ZTSize(float(width + 2), float(height + 2)))) {
        texture->release();
        return nullptr;
    }
    return texture;
}

} // namespace

ZTCanvasManager::ZTCanvasManager(SceneGraphWrapper& wrapper, QObject* parent)
    : AbstractZTNodeManager(wrapper, parent), m_ticker(new AfterPassTicker([this] { paintCanvases(); }))
{
}

ZTCanvasManager::~ZTCanvasManager()
{
    // The ticker is disarmed before the manager's reference is released, so its callback, which
    // captures this, is not run afterwards.
    m_ticker->disarm();
    m_ticker->release();
}

bool ZTCanvasManager::canCreateNodeFromItem(QObject* item)
{
    return SceneGraphWrapper::inherits("QQuickCanvasItem", item);
}

ZTNode* ZTCanvasManager::createNodeFromItem(QObject* item, ZTNode* parentNode)
{
    QQuickItem* canvas = SceneGraphWrapper::castItem(item);
    ZTNode* node = createBaseNodeAndAddToParent(item, parentNode);
    if (!node || !canvas)
        return node;
    // The image starts without a texture; takePicture gives it one after the canvas first paints.
    node->addChild(ZTImageNode::nodeWithTexture(nullptr, ZTSize()), 0, 0);
    applyItemPropertiesToNode(item, node);
    applyTransformOriginToNode(item, node);
    insertNodeWithObjectAsKey(item, node);
    // Heard after the canvas's own onPaint, which QML connected first.
    ItemSignalRelay::connectSignal(canvas, SIGNAL(paint(QRect)), this,
                                   [this, canvas] { m_painted.insert(canvas); });
    sceneGraphWrapper().connectItemSignals(item, this);
    connectOpacityChangedSignals(canvas);
    updateOpacityFromItem(item);
    m_canvases.append(canvas);
    m_ticker->start();
    return node;
}

void ZTCanvasManager::paintCanvases()
{
    // The index advances only when an entry stays; QPointer entries of destroyed canvases read
    // null and are removed in place.
    for (int i = 0; i < m_canvases.size();) {
        QQuickItem* canvas = m_canvases.at(i);
        if (!canvas) {
            m_canvases.removeAt(i);
            continue;
        }
        // A canvas that asked to paint paints now, and a painted one has its picture drawn.
        canvas->ensurePolished();
        // remove both tests and clears the mark, so each paint yields one picture.
        if (m_painted.remove(canvas))
            takePicture(canvas);
        ++i;
    }
}

void ZTCanvasManager::takePicture(QQuickItem* canvas)
{
    ZTImageNode* image = imageNodeOf(getNodeFromObject(canvas));
    if (!image)
        return;
    const QImage picture = canvasPicture(canvas);
    if (picture.isNull())
        return;
    ZTTexture2D* texture = textureOf(picture);
    if (!texture)
        return;
    ++m_picturesTaken;
    // The offset (1,1) skips the border, so the image shows only the picture's own pixels. The
    // reference textureOf returned is then dropped.
    image->setTexture(texture, ZTSize(float(picture.width()), float(picture.height())), ZTPoint(1, 1));
    texture->release();
    // The picture is stretched over the canvas's canvasWindow when that is non-empty, else over
    // the item's size.
    const QSizeF window = canvas->property("canvasWindow").toRectF().size();
    const QSizeF shown = window.isEmpty() ? canvas->size() : window;
    image->setRects(ZTRect(0, 0, float(shown.width()), float(shown.height())),
                    ZTRect(0, 0, float(picture.width()), float(picture.height())));
}

void ZTCanvasManager::updateOpacityFromItem(QObject* item)
{
    ZTNode* node = getNodeFromObject(item);
    ZTImageNode* image = imageNodeOf(node);
    QQuickItem* canvas = SceneGraphWrapper::castItem(item);
    if (!image || !canvas)
        return;
    const double opacity = effectiveOpacity(canvas);
    // Opacity 0..1 is scaled to a byte: 0.5 gives 127.
    image->setOpacity(GLubyte(int(opacity * 255.0) & 0xFF));
    updateVisibilityFromOpacity(canvas, node, opacity);
}

void ZTCanvasManager::itemOpacityChanged(QQuickItem* item)
{
    updateOpacityFromItem(item);
}

void ZTCanvasManager::itemSizeChanged(QQuickItem* item)
{
    // A resized canvas paints again, which brings its new picture.
    AbstractZTNodeManager::itemSizeChanged(item);
}

void ZTCanvasManager::itemDestroyed(QObject* item)
{
    // The canvas is dropped from the painted set so a later paintCanvases cannot take its picture;
    // the QPointer list clears itself.
    m_painted.remove(static_cast<QQuickItem*>(item));
    AbstractZTNodeManager::itemDestroyed(item);
}
