/*
 * Inserts a clip node between an item's node and its parent node when the item clips, and keeps
 * its region at the item's size.
 */
#include "itemclipping.h"

#include "base_nodes/ZTNode.h"
#include "misc_nodes/ZTItemClipNode.h"

#include <QQuickItem>

using namespace zanth2d;

ZTItemClipNode* ItemClipping::clipNodeOf(ZTNode* node)
{
    return node ? dynamic_cast<ZTItemClipNode*>(node->getParent()) : nullptr;
}

ZTNode* ItemClipping::attachmentOf(ZTNode* node)
{
    ZTItemClipNode* clip = clipNodeOf(node);
    return clip ? clip : node;
}

void ItemClipping::follow(QQuickItem* item, ZTNode* node)
{
    ZTItemClipNode* clip = clipNodeOf(node);
    if (!item->clip()) {
        if (clip)
            clip->setClipsToBounds(false);
        return;
    }
    if (!clip) {
        ZTNode* parent = node->getParent();
        // A node with no parent gets no clip node and stays unclipped.
        if (!parent)
            return;
        clip = new ZTItemClipNode();
        // Held by its own retain while it hangs in no parent; the clip node takes the node's z, so
        // its place among siblings stays.
        node->retain();
        const int z = node->getZOrder();
        parent->removeChild(node, false);
        parent->addChild(clip, z);
        clip->release();
        clip->addChild(node, z);
        node->release();
    }
    resize(item, node);
    clip->setClipsToBounds(true);
}

void ItemClipping::resize(QQuickItem* item, ZTNode* node)
{
    if (ZTItemClipNode* clip = clipNodeOf(node))
        clip->setClippingRegion(0, 0, float(item->width()), float(item->height()));
}
