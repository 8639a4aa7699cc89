#include "ztrectanglemanager.h"

#include "notdrawnlog.h"
#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "misc_nodes/ZTRectangleNode.h"

#include <QColor>
#include <QGradient>
#include <QHash>
#include <QMetaEnum>
#include <QPointer>
#include <QQuickItem>

#include <private/qquickrectangle_p.h>
#include <private/qquickrectangle_p_p.h>

#include <algorithm>

using namespace zanth2d;

namespace {

ztColor4B straightColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return ztColor4B{GLubyte(rgb.red()), GLubyte(rgb.green()), GLubyte(rgb.blue()), GLubyte(rgb.alpha())};
}

// A box of one colour without anything else: a colour layer draws it as Qt Quick does.
bool isPlain(const ZTRectangleLook& look)
{
    return look.radius <= 0 && look.borderWidth <= 0 && look.gradient.empty() && !look.antialiased;
}

// The stops of one of QGradient's named gradients when it runs down or across the box; false for the
// others, which Qt Quick draws along their own angle.
bool presetStops(const QJSValue& value, ZTRectangleLook& look)
{
    int preset = 0;
    if (value.isNumber()) {
        preset = value.toInt();
    } else {
        bool known = false;
        preset = QMetaEnum::fromType<QGradient::Preset>().keyToValue(value.toString().toLatin1().constData(),
                                                                     &known);
        if (!known)
            return false;
    }
    const QGradient gradient(static_cast<QGradient::Preset>(preset));
    if (gradient.type() != QGradient::LinearGradient)
        return false;
    const auto& linear = static_cast<const QLinearGradient&>(gradient);
    const QPointF start = linear.start();
    const QPointF end = linear.finalStop();
    const bool vertical = qFuzzyCompare(start.x() + 1, end.x() + 1) && start.y() != end.y();
    const bool horizontal = qFuzzyCompare(start.y() + 1, end.y() + 1) && start.x() != end.x();
    if (!vertical && !horizontal)
        return false;
    const bool reversed = vertical ? end.y() < start.y() : end.x() < start.x();
    look.horizontalGradient = horizontal;
    for (const QGradientStop& stop : gradient.stops()) {
        const float position = float(reversed ? 1 - stop.first : stop.first);
        look.gradient.push_back(ZTRectangleLook::Stop{position, straightColor(stop.second)});
    }
    // Stops go from the top or the left edge on, as a gradient of stops gives them.
    if (reversed)
        std::reverse(look.gradient.begin(), look.gradient.end());
    return true;
}

} // namespace

ZTRectangleManager::ZTRectangleManager(SceneGraphWrapper& wrapper, QObject* parent)
    : AbstractZTNodeManager(wrapper, parent)
{
}

bool ZTRectangleManager::canCreateNodeFromItem(QObject* item)
{
    return SceneGraphWrapper::inherits("QQuickRectangle", item);
}

bool ZTRectangleManager::readLook(QQuickItem* item, ZTRectangleLook& look)
{
    look = ZTRectangleLook();
    auto* rectangle = qobject_cast<QQuickRectangle*>(item);
    if (!rectangle)
        return false;
    look.width = float(item->width());
    look.height = float(item->height());
    look.color = straightColor(rectangle->color());
    look.radius = float(rectangle->radius());
    // Qt Quick smooths rounded rectangles unless told otherwise, and others only when told.
    look.antialiased = item->antialiasing();
    // Read without making the border object of a rectangle that has none.
    const auto* d = static_cast<const QQuickRectanglePrivate*>(QQuickItemPrivate::get(item));
    if (d->pen && d->pen->isValid()) {
        const qreal width = d->pen->width();
        look.borderWidth = float(d->pen->pixelAligned() ? qRound(width) : width);
        look.borderColor = straightColor(d->pen->color());
    }
    const QJSValue gradient = rectangle->gradient();
    if (gradient.isUndefined() || gradient.isNull())
        return true;
    // Qt Quick draws nothing of a rectangle whose colour is clear and that has no border, gradient or not.
    if (look.color.a == 0 && look.borderWidth <= 0)
        return true;
    if (auto* stops = qobject_cast<QQuickGradient*>(gradient.toQObject())) {
        QGradientStops sorted = stops->gradientStops();
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
        for (const QGradientStop& stop : std::as_const(sorted))
            look.gradient.push_back(ZTRectangleLook::Stop{float(stop.first), straightColor(stop.second)});
        look.horizontalGradient = stops->orientation() == QQuickGradient::Horizontal;
        return true;
    }
    if ((gradient.isNumber() || gradient.isString()) && presetStops(gradient, look))
        return true;
    // Not the colour instead of the gradient: no fill at all.
    NotDrawnLog::tell(QStringLiteral("the fill of a Rectangle whose gradient is neither vertical nor "
                                     "horizontal (%1)")
                          .arg(gradient.toString()));
    look.gradient.clear();
    look.color.a = 0;
    return false;
}

ZTNode* ZTRectangleManager::createNodeFromItem(QObject* item, ZTNode* parentNode)
{
    ZTNode* node = createBaseNodeAndAddToParent(item, parentNode);
    QQuickItem* quickItem = SceneGraphWrapper::castItem(item);
    auto* rectangle = qobject_cast<QQuickRectangle*>(item);
    if (!node || !quickItem || !rectangle)
        return node;
    applyItemPropertiesToNode(item, node);
    applyTransformOriginToNode(item, node);
    insertNodeWithObjectAsKey(item, node);
    updateDrawing(quickItem, node);

    // Colour, radius, border and gradient (its stops and orientation too) reach Qt Quick's update(),
    // antialiasing its own mark: all come as content changes, with no connection to the item.
    sceneGraphWrapper().connectItemSignals(item, this);
    connectOpacityChangedSignals(quickItem);
    return node;
}

void ZTRectangleManager::updateDrawing(QQuickItem* item, ZTNode* node)
{
    ZTRectangleLook look;
    readLook(item, look);
    ZTNode* drawing = node->getChildByTag(0);
    if (isPlain(look)) {
        auto* layer = dynamic_cast<ZTLayerColor*>(drawing);
        if (!layer) {
            if (drawing)
                node->removeChild(drawing, true);
            layer = ZTLayerColor::layerWithColorWidthHeight(ztColor4B{0, 0, 0, 255}, look.width, look.height);
            layer->setIsRelativeAnchorPoint(true);
            layer->setAnchorPoint(ZTPoint(0, 1));
            node->addChild(layer, 0, 0);
        }
        layer->setColor(ztColor3B{look.color.r, look.color.g, look.color.b});
        layer->setContentSize(ZTSize(look.width, look.height));
    } else {
        auto* shape = dynamic_cast<ZTRectangleNode*>(drawing);
        if (!shape) {
            if (drawing)
                node->removeChild(drawing, true);
            shape = ZTRectangleNode::nodeWithLook(look);
            shape->setIsRelativeAnchorPoint(true);
            shape->setAnchorPoint(ZTPoint(0, 1));
            node->addChild(shape, 0, 0);
        }
        shape->setLook(look);
    }
    updateOpacityFromItem(item);
}

void ZTRectangleManager::updateOpacityFromItem(QObject* item)
{
    ZTNode* node = getNodeFromObject(item);
    QQuickItem* quickItem = SceneGraphWrapper::castItem(item);
    auto* rectangle = qobject_cast<QQuickRectangle*>(item);
    if (!node || !quickItem || !rectangle)
        return;
    ZTNode* drawing = node->getChildByTag(0);
    const double opacity = effectiveOpacity(quickItem);
    if (auto* layer = dynamic_cast<ZTLayerColor*>(drawing)) {
        // The colour's alpha fades the layer as the item's opacity does; a clear layer is not drawn, nor the
        // colour of a gradient the engine cannot draw.
        const QJSValue gradient = rectangle->gradient();
        ZTRectangleLook preset;
        const bool undrawnGradient =
            (gradient.isNumber() || gradient.isString()) && !presetStops(gradient, preset);
        const int alpha = undrawnGradient ? 0 : rectangle->color().alpha();
        const GLubyte faded = GLubyte(int(opacity * alpha) & 0xFF);
        layer->setOpacity(faded);
        layer->setIsVisible(alpha > 0);
    } else if (auto* shape = dynamic_cast<ZTRectangleNode*>(drawing)) {
        shape->setOpacity(GLubyte(int(opacity * 255.0) & 0xFF));
    } else {
        qWarning() << "WARNING: layer not known for node" << static_cast<const void*>(node)
                   << "and QDeclarativeRectangle item" << static_cast<const void*>(item);
        return;
    }
    updateVisibilityFromOpacity(quickItem, node, opacity);
}

void ZTRectangleManager::itemOpacityChanged(QQuickItem* item)
{
    updateOpacityFromItem(item);
}

void ZTRectangleManager::itemContentChanged(QQuickItem* item)
{
    if (ZTNode* node = getNodeFromObject(item))
        updateDrawing(item, node);
}

void ZTRectangleManager::itemSizeChanged(QQuickItem* item)
{
    if (ZTNode* node = getNodeFromObject(item))
        updateDrawing(item, node);
    AbstractZTNodeManager::itemSizeChanged(item);
}
