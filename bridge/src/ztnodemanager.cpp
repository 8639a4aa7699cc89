/*
 * Gives an item a node of its own when something beneath it will draw, so its children's nodes
 * hang at the item's place and not at the layer's. canCreateNodeFromItem accepts an item when the
 * wrapper reports a child inheriting one of the listed class names, or when a child already has a
 * node. createNodeFromItem then attaches the node, copies the item's position and transform
 * origin, connects the item's signals and records the node under the item. itemVisibleChanged
 * later finds the node through that record.
 */
#include "ztnodemanager.h"

#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"

#include <QQuickItem>

#include <algorithm>

using namespace zanth2d;

// The class names whose presence among an item's children makes the item worth a node.
ZTNodeManager::ZTNodeManager(SceneGraphWrapper& wrapper, QObject* parent)
    : AbstractZTNodeManager(wrapper, parent),
      m_drawableClassNames({"QQuickImage", "VisualItemPropertyObserver", "SimpleImage", "SpriteImageItem",
                            "QQuickRectangle", "QQuickLoader", "QQuickText", "ParticleSystem",
                            "QQuickFlickable", "QQuickCanvasItem"})
{
}

bool ZTNodeManager::canCreateNodeFromItem(QObject* item)
{
    if (sceneGraphWrapper().existsChildInheritingClassnameList(m_drawableClassNames, item))
        return true;
    // A child that has a node (it held something to show once) hangs it from this item's: without one it
    // would hang from the layer, away from this item's place.
    if (auto* quickItem = qobject_cast<QQuickItem*>(item)) {
        const QList<QQuickItem*> children = quickItem->childItems();
        return std::any_of(children.cbegin(), children.cend(),
                           [this](QQuickItem* child) { return sceneGraphWrapper().getNodeFromObject(child); });
    }
    return false;
}

ZTNode* ZTNodeManager::createNodeFromItem(QObject* item, ZTNode* parentNode)
{
    ZTNode* node = createBaseNodeAndAddToParent(item, parentNode);
    if (!node)
        return nullptr;
    // The node itself draws nothing: it only carries the item's transform for its children's
    // nodes.
    node->setIsDrawableNode(false);
    applyItemPropertiesToNode(item, node);
    applyTransformOriginToNode(item, node);
    sceneGraphWrapper().connectItemSignals(item, this);
    // Recorded by item, so that itemVisibleChanged and other signal handlers can look the node up.
    insertNodeWithObjectAsKey(item, node);
    return node;
}

void ZTNodeManager::itemVisibleChanged(QQuickItem* item)
{
    ZTNode* node = getNodeFromObject(item);
    if (!node)
        return;
    // The position is brought up to date before the node is shown, so a node that moved while
    // hidden does not appear where it was hidden.
    if (isShown(item))
        sceneGraphWrapper().updateItemPositionAndRotationImmediately(item);
    node->setIsVisible(isShown(item));
}
