/*
 * Uses the first child as the clipped node and draws the clip shape with that child's transform
 * inside this node's own, so the stencil follows the child.
 */
#include "misc_nodes/ZTItemClipNode.h"

#include "cocoa/ZTArray.h"

namespace zanth2d {

ZTNode* ZTItemClipNode::getClippedNode() const
{
    ZTArray* children = getChildren();
    // Null when there is no children array or it is empty; the first object is assumed to be a
    // node.
    return children && children->count() > 0 ? static_cast<ZTNode*>(children->objectAtIndex(0)) : nullptr;
}

ZTAffineTransform ZTItemClipNode::stencilTransform()
{
    const ZTAffineTransform own = nodeToParentTransform();
    ZTNode* clipped = getClippedNode();
    // The child's transform is applied first, then this node's, taking the child's space into the
    // parent's; without a child only the node's own transform is used.
    return clipped ? ZTAffineTransformConcat(clipped->nodeToParentTransform(), own) : own;
}

} // namespace zanth2d
