/*
 * Mirrors QML Flickables with a ZTClipNode placed between the parent's node and the flickable's
 * base node. createNodeFromItem builds that pair, sets the clip region from the item's box in its
 * parent, and forwards the ancestors' geometry signals to the flickable. Position and size changes
 * run the base handlers and then recompute the clip region, while clip changes only toggle
 * clipsToBounds. The clip node is not stored: clipNodeOf finds it again as the base node's parent.
 * On destruction the clip node is kept alive through the base teardown and then removed.
 */
#include "ztflickablemanager.h"

#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"
#include "misc_nodes/ZTClipNode.h"

#include <QQuickItem>
#include <QtDebug>

using namespace zanth2d;

namespace {

ZTClipNode* clipNodeOf(ZTNode* node)
{
    // The cast yields null when the base node's parent is some other kind of node.
    return node ? dynamic_cast<ZTClipNode*>(node->getParent()) : nullptr;
}

} // namespace

ZTFlickableManager::ZTFlickableManager(SceneGraphWrapper& wrapper, QObject* parent)
    : AbstractZTNodeManager(wrapper, parent)
{
}

bool ZTFlickableManager::canCreateNodeFromItem(QObject* item)
{
    return SceneGraphWrapper::inherits("QQuickFlickable", item);
}

ZTNode* ZTFlickableManager::createNodeFromItem(QObject* item, ZTNode* parentNode)
{
    QQuickItem* quickItem = SceneGraphWrapper::castItem(item);
    // Without a parent node the clip node goes into the scene; with neither a target nor a
    // QQuickItem, no node is made.
    ZTNode* target = parentNode ? parentNode : sceneGraphScene();
    if (!target || !quickItem)
        return nullptr;
    auto* clip = new ZTClipNode();
    target->addChild(clip, int(quickItem->z()));
    // The parent holds the clip node from now on.
    clip->release();

    // The base node goes under the clip node, so that clipNodeOf finds the clip node as its
    // parent.
    ZTNode* node = createBaseNodeAndAddToParent(item, clip);
    applyItemPropertiesToNode(item, node);
    applyTransformOriginToNode(item, node);
    sceneGraphWrapper().connectItemSignals(item, this);
    insertNodeWithObjectAsKey(item, node);
    // This must come after insertNodeWithObjectAsKey, since updateClipping finds the node through
    // getNodeFromObject.
    updateClipping(quickItem);

    sceneGraphWrapper().watchChanges(quickItem, this, ModificationBatch::Clip);
    // A flickable's own geometry signals also tell of its ancestors' moves and resizes, which move its clip
    // region in the window: its handlers and bindings rely on that.
    for (QQuickItem* ancestor = quickItem->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        // These connections are made once, for the ancestors present at creation; quickItem as the
        // receiver ends them when it is destroyed.
        connect(ancestor, &QQuickItem::xChanged, quickItem, &QQuickItem::xChanged);
        connect(ancestor, &QQuickItem::yChanged, quickItem, &QQuickItem::yChanged);
        connect(ancestor, &QQuickItem::widthChanged, quickItem, &QQuickItem::widthChanged);
        connect(ancestor, &QQuickItem::heightChanged, quickItem, &QQuickItem::heightChanged);
    }
    clip->setClipsToBounds(quickItem->clip());
    return node;
}

void ZTFlickableManager::updateClipping(QQuickItem* item)
{
    ZTClipNode* clip = clipNodeOf(getNodeFromObject(item));
    if (!clip)
        return;
    const QPointF position = originInParent(item);
    // The region is in the parent's coordinates: a flickable at (10,20) of 200x100 clips to
    // 10,20,200,100.
    clip->setClippingRegion(float(position.x()), float(position.y()), float(item->width()),
                            float(item->height()));
    clip->setRotation(float(item->rotation()));
}

void ZTFlickableManager::itemPositionChanged(QQuickItem* item)
{
    AbstractZTNodeManager::itemPositionChanged(item);
    updateClipping(item);
}

void ZTFlickableManager::itemSizeChanged(QQuickItem* item)
{
    AbstractZTNodeManager::itemSizeChanged(item);
    updateClipping(item);
}

void ZTFlickableManager::itemClipChanged(QQuickItem* item)
{
    if (ZTClipNode* clip = clipNodeOf(getNodeFromObject(item)))
        clip->setClipsToBounds(item->clip());
}

ZTNode* ZTFlickableManager::attachmentNode(QQuickItem* item)
{
    ZTNode* node = getNodeFromObject(item);
    ZTClipNode* clip = clipNodeOf(node);
    // Without a clip node the base node itself is what attaches to a parent.
    return clip ? clip : node;
}

void ZTFlickableManager::itemDestroyed(QObject* item)
{
    // The clip node goes with the flickable's node.
    ZTNode* node = getNodeFromObject(item);
    ZTClipNode* clip = clipNodeOf(node);
    // Out of the tree, only the bridge held it, and the base lets go of that.
    if (clip)
        clip->retain();
    AbstractZTNodeManager::itemDestroyed(item);
    if (clip) {
        clip->removeFromParentAndCleanup(true);
        clip->release();
    }
}
