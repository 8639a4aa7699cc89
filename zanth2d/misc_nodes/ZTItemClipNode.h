#pragma once

#include "misc_nodes/ZTClipNode.h"

namespace zanth2d {

// Clips its subtree to a region given in the space of its first child, the node of a QML item that clips
// its children: the region is the item's box, so the clip follows the child's moves, turns and scales
// without being set again. The node itself stays at its parent's origin, untransformed.
class ZTItemClipNode : public ZTClipNode
{
public:
    ZTItemClipNode() = default;

    // The clipped node (its first child), or null.
    ZTNode* getClippedNode() const;

protected:
    ZTAffineTransform stencilTransform() override;
};

} // namespace zanth2d
