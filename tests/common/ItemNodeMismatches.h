#pragma once

#include "abstractztnodemanager.h"
#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "misc_nodes/ZTClipNode.h"
#include "misc_nodes/ZTRectangleNode.h"

#include <QColor>
#include <QQuickItem>
#include <QStringList>

#include <algorithm>
#include <cmath>

// Where each item shown below root (mirrored by the wrapper) disagrees with its node, as the frame's pass
// left them: the node's place (the item's origin in its parent, y up), turn, scale, z order, visibility (a
// fade to nothing hides what draws), parent node and place among its siblings in the node their parent's
// children hang in (Qt Quick stacks them by z, then in the order of childItems()), and for a rectangle its
// colour layer's size, colour and opacity.
// Empty when all agree.
inline void checkStacking(SceneGraphWrapper& wrapper, QQuickItem* item, zanth2d::ZTNode* node,
                          const QString& name, QStringList& found)
{
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    zanth2d::ZTArray* nodes = node->getChildren();
    unsigned at = 0;
    for (QQuickItem* child : std::as_const(children)) {
        zanth2d::ZTNode* childNode = wrapper.getNodeFromObject(child);
        if (childNode && childNode->getParent() != node)
            childNode = childNode->getParent();
        if (!childNode || childNode->getParent() != node)
            continue;
        while (nodes && at < nodes->count() && nodes->objectAtIndex(at) != childNode)
            ++at;
        if (!nodes || at == nodes->count()) {
            found << name + "'s children are drawn in another order than Qt Quick stacks them";
            return;
        }
    }
}

inline QStringList itemNodeMismatches(SceneGraphWrapper& wrapper, QQuickItem* root)
{
    QStringList found;
    // The root's own children are stacked in its node as well.
    if (zanth2d::ZTNode* rootNode = wrapper.getChildrenNode(root))
        checkStacking(wrapper, root, rootNode, QStringLiteral("the root"), found);
    QList<QQuickItem*> items = root->childItems();
    for (int i = 0; i < items.size(); ++i) {
        QQuickItem* item = items.at(i);
        items << item->childItems();
        zanth2d::ZTNode* node = wrapper.getNodeFromObject(item);
        if (!node)
            continue;
        const QString name =
            item->objectName().isEmpty() ? QString(item->metaObject()->className()) : item->objectName();
        // Places reached through a turn round off differently in the item's and the node's sums.
        const auto differ = [&found, &name](const char* what, double itemValue, double nodeValue) {
            if (std::abs(itemValue - nodeValue) > 1e-4 * std::max(1.0, std::abs(itemValue)))
                found << QStringLiteral("%1 %2: item %3, node %4")
                             .arg(name, what)
                             .arg(itemValue)
                             .arg(nodeValue);
        };
        const QPointF origin = AbstractZTNodeManager::originInParent(item);
        differ("x", origin.x(), node->getPosition().x);
        differ("y", -origin.y(), node->getPosition().y);
        differ("rotation", AbstractZTNodeManager::calculateRotation(item), node->getRotation());
        const QPointF scale = AbstractZTNodeManager::calculateScaleData(item);
        differ("x scale", scale.x(), node->getScaleX());
        differ("y scale", scale.y(), node->getScaleY());
        // A clipped item's clip node stands in its place among its siblings.
        zanth2d::ZTNode* attached =
            dynamic_cast<zanth2d::ZTClipNode*>(node->getParent()) ? node->getParent() : node;
        differ("z", int(item->z()), attached->getZOrder());
        const double opacity = AbstractZTNodeManager::effectiveOpacity(item);
        const bool isRectangle = item->inherits("QQuickRectangle");
        // What draws (rectangles, images, texts, polygons, canvases) is hidden by a fade to nothing too.
        const bool fades = isRectangle || item->inherits("QQuickImage") || item->inherits("SimpleImage") ||
                           item->inherits("QQuickText") || item->inherits("PolygonItem") ||
                           item->inherits("QQuickCanvasItem");
        differ("visible", AbstractZTNodeManager::isShown(item) && (!fades || opacity > 0.01),
               node->getIsVisible());
        // A flickable's or a clipped item's node hangs from its clip node, which hangs from the node the
        // parent's children hang in (a parallax layer's scrolled node, inside its node).
        zanth2d::ZTNode* hanging = node->getParent();
        if (dynamic_cast<zanth2d::ZTClipNode*>(hanging))
            hanging = hanging->getParent();
        if (hanging != wrapper.getChildrenNode(item->parentItem()))
            found << name + " hangs from another node than its parent's";
        checkStacking(wrapper, item, wrapper.getChildrenNode(item), name, found);
        if (!isRectangle)
            continue;
        const QColor color = item->property("color").value<QColor>();
        // Rounded, bordered and gradient-filled rectangles are shapes, which fade as a whole.
        if (auto* shape = dynamic_cast<zanth2d::ZTRectangleNode*>(node->getChildByTag(0))) {
            differ("opacity", int(opacity * 255.0) & 0xFF, shape->getOpacity());
            continue;
        }
        auto* layer = dynamic_cast<zanth2d::ZTLayerColor*>(node->getChildByTag(0));
        if (!layer) {
            found << name + " has no colour layer";
            continue;
        }
        differ("width", item->width(), layer->getContentSize().width);
        differ("height", item->height(), layer->getContentSize().height);
        differ("opacity", int(opacity * color.alpha()) & 0xFF, layer->getOpacity());
        differ("red", color.red(), layer->getColor().r);
        differ("blue", color.blue(), layer->getColor().b);
    }
    return found;
}

// Whether the node hangs, through its ancestors, in the scene the wrapper draws.
inline bool inDrawnScene(SceneGraphWrapper& wrapper, zanth2d::ZTNode* node)
{
    zanth2d::ZTNode* scene = wrapper.getRootSceneGraphNode();
    for (zanth2d::ZTNode* level = node; level; level = level->getParent()) {
        if (level == scene)
            return true;
    }
    return false;
}
