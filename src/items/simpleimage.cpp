/*
 * Holds an image's QML properties while the scene graph does the loading and painting. The scene
 * graph reports the loaded sprite's size through setSizeFromSceneGraph, which marks the item Ready
 * and calls updatePaintedGeometry. That method works out the painted size for the fill mode from
 * the sprite size and the item's width and height, and then sets the implicit size and sourceSize.
 * Changing the geometry or the fill mode works it out again, and canRead resolves a URL the way
 * the source is resolved.
 */
#include "simpleimage.h"

#include "qmltyperegistry.h"
#include "scenegraphwrapper.h"
#include "zanthfileutils.h"

#include <QFileInfo>
#include <QtQml>

namespace {
// Registered twice: Image in Zanth wins over QtQuick's for files that import Zanth after QtQuick.
const QmlTypeRegistrar simpleImageRow(12, [] {
    qmlRegisterType<SimpleImage>("Zanth", 1, 0, "SimpleImage");
    qmlRegisterType<SimpleImage>("Zanth", 1, 0, "Image");
});
} // namespace

SimpleImage::SimpleImage(QQuickItem* parent) : QQuickItem(parent) {}

void SimpleImage::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    // Needed because the enum is an int underneath: QML can write any int.
    if (mode < Stretch || mode > TileHorizontally) {
        qWarning("SimpleImage: WARNING: fillMode %d is none of the fill modes, it stays %d", int(mode),
                 int(m_fillMode));
        return;
    }
    m_fillMode = mode;
    updatePaintedGeometry();
    emit fillModeChanged();
}

void SimpleImage::setSource(const QUrl& url)
{
    if (url == m_source)
        return;
    m_source = url;
    // Only notifies; the status and the geometry change once the scene graph reports the new
    // sprite.
    emit sourceChanged(url);
}

void SimpleImage::setAsynchronous(bool) {}

void SimpleImage::setCache(bool) {}

void SimpleImage::setSourceSize(const QSize& size)
{
    if (size == m_sourceSize)
        return;
    m_sourceSize = size;
    emit sourceSizeChanged();
}

void SimpleImage::resetSourceSize() {}

void SimpleImage::setMirror(bool mirror)
{
    if (mirror == m_mirror)
        return;
    m_mirror = mirror;
    emit mirrorChanged();
}

void SimpleImage::setSizeFromSceneGraph(const QSize& size)
{
    m_sceneGraphSize = size;
    updatePaintedGeometry();
    // The status is set only once, on the first report; later sizes only update the geometry.
    if (m_status != Ready) {
        m_status = Ready;
        emit statusChanged(Ready);
    }
}

QRectF SimpleImage::boundingRect() const
{
    // Grows past the item when the painted image overflows it, as it does with PreserveAspectCrop.
    return QRectF(0, 0, qMax(width(), m_paintedWidth), qMax(height(), m_paintedHeight));
}

void SimpleImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    updatePaintedGeometry();
}

void SimpleImage::updatePaintedGeometry()
{
    const qreal w = m_sceneGraphSize.width();
    const qreal h = m_sceneGraphSize.height();
    if (m_fillMode == PreserveAspectCrop) {
        // A sprite with no area leaves the painted and implicit size as they were, and nothing is
        // emitted.
        if (w == 0 || h == 0)
            return;
        // Covers the item: a 100x50 sprite in an 80x80 item scales by max(0.8, 1.6) = 1.6, which
        // gives 160x80.
        const qreal scale = qMax(width() / w, height() / h);
        m_paintedWidth = w * scale;
        m_paintedHeight = h * scale;
    } else if (m_fillMode == PreserveAspectFit) {
        if (w == 0 || h == 0) {
            setImplicitWidth(0);
            setImplicitHeight(0);
            return;
        }
        // A dimension that was never set falls back to the sprite's: a 200x100 sprite with only
        // width 100 set has box 100x100 and scales 0.5 and 1, so it paints at 100x50.
        const qreal boxWidth = widthValid() ? width() : w;
        const qreal boxHeight = heightValid() ? height() : h;
        const qreal widthScale = boxWidth / w;
        const qreal heightScale = boxHeight / h;
        if (widthScale <= heightScale) {
            m_paintedWidth = boxWidth;
            m_paintedHeight = widthScale * h;
        } else {
            m_paintedWidth = heightScale * w;
            m_paintedHeight = boxHeight;
        }
    } else {
        // Stretch and the tile modes paint over the set size, or at the sprite size where none is
        // set.
        m_paintedWidth = widthValid() ? width() : w;
        m_paintedHeight = heightValid() ? height() : h;
    }
    setImplicitWidth(m_paintedWidth);
    setImplicitHeight(m_paintedHeight);
    // sourceSize follows the sprite, and its setter signals only on a change.
    setSourceSize(m_sceneGraphSize);
    emit paintedGeometryChanged();
}

bool SimpleImage::canRead(const QUrl& url) const
{
    QUrl resolved = url;
    if (resolved.isRelative()) {
        if (QQmlContext* context = qmlContext(this))
            resolved = context->resolvedUrl(resolved);
    }
    // Network addresses are not checked here.
    if (resolved.scheme() == QLatin1String("http") || resolved.scheme() == QLatin1String("https"))
        return true;
    // An empty URL gives an empty path, so it reads as unreadable.
    const QString path = resolved.isEmpty() ? QString() : SceneGraphWrapper::getPlatformUrlString(resolved);
    // Qt's file code complains of a name holding a null character.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QString found = ZanthFileUtils::findFileOrDirectoryIncludingResources(path);
    // A directory of that name does not count; only a file does.
    return !found.isEmpty() && QFileInfo(found).isFile();
}
