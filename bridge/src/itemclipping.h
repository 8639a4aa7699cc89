#pragma once

class QQuickItem;

namespace zanth2d {
class ZTItemClipNode;
class ZTNode;
} // namespace zanth2d

// `clip: true` on any item: a clip node between the item's node and its parent's node cuts the drawing of
// the item and everything below it to the item's box, with the scene graph's stencil clipping. The clip
// node is made the first time the item clips and stays (clipping or not) while the item lives; it carries
// the item's stacking, and the region follows the item's node, so only a resize sets it again.
class ItemClipping
{
public:
    ItemClipping() = delete;

    // Puts the clip node in place when the item clips, or tells it to stop clipping when it no longer does.
    static void follow(QQuickItem* item, zanth2d::ZTNode* node);
    // The item's new size as the clip region, when it has a clip node.
    static void resize(QQuickItem* item, zanth2d::ZTNode* node);
    // The item's clip node, or null.
    static zanth2d::ZTItemClipNode* clipNodeOf(zanth2d::ZTNode* node);
    // The node that hangs in the parent item's node: the clip node, or the node itself.
    static zanth2d::ZTNode* attachmentOf(zanth2d::ZTNode* node);
};
