/*
 * Draws a QML-given list of vertices as a polygon node under the item's own scene node. The
 * constructor starts a zero-delay timer, and setup, run from it, creates the base node and ties
 * the opacity, visibility and parent signals to itemOpacityChanged. Each setter and each opacity
 * change goes through updateVertices, which does nothing before setup has run. After that it
 * converts the vertices, resolves the texture and either creates the polygon once or updates it in
 * place. The item's effective opacity stands in for the colour's alpha, and near zero it also
 * hides the node.
 */
#include "polygonitem.h"

#include "abstractztnodemanager.h"
#include "qmltyperegistry.h"
#include "scenegraphwrapper.h"

#include "misc_nodes/ZTFilledPolygon.h"
#include "textures/ZTTextureCache.h"

#include <QJSValue>
#include <QQmlContext>
#include <QTimer>
#include <QtQml>

#include <vector>

using namespace zanth2d;

namespace {
// Makes the class available in QML as PolygonItem in module Zanth 1.0.
const QmlTypeRegistrar polygonRow(25, [] { qmlRegisterType<PolygonItem>("Zanth", 1, 0, "PolygonItem"); });

// A vertex from QML: a point, or an object with x and y.
QPointF toPoint(const QVariant& vertex)
{
    // A map is sent to the x/y branch even when it reports that it converts to a point.
    if (vertex.canConvert<QPointF>() && vertex.typeId() != QMetaType::QVariantMap)
        return vertex.toPointF();
    QVariantMap map = vertex.toMap();
    // A JavaScript object that does not arrive as a map is unwrapped through QJSValue; a missing
    // key reads as 0, so {x: 5} gives (5, 0) and an unusable vertex gives (0, 0).
    if (map.isEmpty() && vertex.canConvert<QJSValue>())
        map = vertex.value<QJSValue>().toVariant().toMap();
    return {map.value("x").toDouble(), map.value("y").toDouble()};
}
} // namespace

PolygonItem::PolygonItem(QQuickItem* parent) : ZTNodeItem(parent), m_setupTimer(new QTimer(this))
{
    connect(m_setupTimer, &QTimer::timeout, this, &PolygonItem::setup);
    // The zero delay runs setup once control is back in the event loop; setters called before then
    // only store their values, because updateVertices returns while the timer is active.
    m_setupTimer->start(0);
}

void PolygonItem::setTexture(const QUrl& texture)
{
    if (m_texture == texture)
        return;
    m_texture = texture;
    updateVertices();
    emit textureChanged();
}

void PolygonItem::setVertices(const QVariantList& vertices)
{
    if (m_vertices == vertices)
        return;
    m_vertices = vertices;
    updateVertices();
    emit verticesChanged();
}

void PolygonItem::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    updateVertices();
    emit colorChanged();
}

void PolygonItem::setFill(bool fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    updateVertices();
    emit fillChanged();
}

void PolygonItem::setClose(bool close)
{
    if (m_close == close)
        return;
    m_close = close;
    updateVertices();
    emit closeChanged();
}

void PolygonItem::setup()
{
    // Stopped first, so that isActive is false for the updateVertices calls below and the timer
    // does not fire again on each turn of the loop.
    m_setupTimer->stop();
    createBaseNodeAndAddToParent();
    if (!getZTNode()) {
        qWarning("PolygonItem: The node of this item was not available. The function "
                 "createBaseNodeAndAddToParent() may not be called before.");
        return;
    }
    // An ancestor's fade fades the polygon too; shown again or under a new parent, the node stays hidden
    // while faded out.
    connectOpacityChangedSignals();
    connect(this, &QQuickItem::visibleChanged, this, &PolygonItem::itemOpacityChanged);
    connect(this, &QQuickItem::parentChanged, this, &PolygonItem::itemOpacityChanged);
    // Reads the current opacity and, through updateVertices, builds the polygon from every
    // property set before setup.
    itemOpacityChanged();
}

void PolygonItem::itemOpacityChanged()
{
    m_opacity = AbstractZTNodeManager::effectiveOpacity(this);
    updateVertices();
}

void PolygonItem::updateVertices()
{
    ZTNode* node = getZTNode();
    // Without a node, or before setup has run, there is nothing to draw into; the stored
    // properties are used on the next update.
    if (!node || m_setupTimer->isActive())
        return;
    std::vector<ZTPoint> points;
    points.reserve(size_t(m_vertices.size()));
    for (const QVariant& vertex : m_vertices) {
        const QPointF point = toPoint(vertex);
        // The y axis is flipped for the node: the QML vertex (10, 20) becomes (10, -20).
        points.emplace_back(float(point.x()), float(-point.y()));
    }
    ZTTexture2D* texture = nullptr;
    // An empty URL leaves the texture null, so the polygon is drawn in its colour alone.
    if (!m_texture.isEmpty()) {
        QQmlContext* context = qmlContext(this);
        // A relative URL is resolved against the QML file that created the item; without a context
        // it is used as given.
        const QUrl url = context ? context->resolvedUrl(m_texture) : m_texture;
        texture = ZTTextureCache::sharedTextureCache()->addImage(
            SceneGraphWrapper::getPlatformUrlString(url).toUtf8().constData());
    }
    // The colour's own alpha is dropped and the effective opacity takes its place.
    const ztColor4F color = {float(m_color.redF()), float(m_color.greenF()), float(m_color.blueF()),
                             float(m_opacity)};
    // The polygon is created once and then only updated, so the pointer polygonNode returns stays
    // the same.
    if (!m_polygon) {
        m_polygon = ZTFilledPolygon::filledPolygonWithPoints(points, texture, color, m_fill, m_close);
        m_polygon->setParent(nullptr);
        node->addChild(m_polygon);
    } else {
        m_polygon->setColor(color);
        m_polygon->setFill(m_fill);
        m_polygon->setClose(m_close);
        m_polygon->setTexture(texture);
        m_polygon->setPoints(points);
    }
    // At opacity 0.01 or below the node is hidden; it is shown again only while the item itself is
    // visible.
    if (m_opacity <= 0.01) {
        if (node->getIsVisible())
            node->setIsVisible(false);
    } else if (isVisible() && !node->getIsVisible()) {
        node->setIsVisible(true);
    }
}
