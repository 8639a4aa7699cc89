#pragma once

#include <cstdint>

namespace zanth2d {

// What one node's subtree queued the last time it was visited: where those quads lie among the frame's,
// under which model-view matrix, and whether they may be drawn again as they are. Kept by the node (see
// ZTNode::visit), written and read by the renderer.
struct ztRetainedQuads
{
    // The recording that wrote the quads' layout (0: none yet), and the recording of the enclosing node in
    // which this record was last written (0: none, `first` then counts from the start of the frame's
    // quads of retained frame `frame`).
    std::uint64_t generation = 0;
    std::uint64_t parentGeneration = 0;
    unsigned frame = 0;
    // Quads from the start of the enclosing node's quads (or of the frame's), and how many.
    unsigned first = 0;
    unsigned count = 0;
    // The drawing stamp when they were recorded: a node marked since (ZTNode::markDrawingChanged) is visited.
    unsigned stamp = 0;
    // Nothing inside drew with GL itself, changed its transform or could not be retained.
    bool reusable = false;
    // Some quad leaves the plane z = 0.
    bool depth = false;
    // Where the node's quads went among those of its parent's recording `slotGeneration` the last time the
    // parent visited it (0: not known), visible or not, retained or not.
    std::uint64_t slotGeneration = 0;
    unsigned slotFirst = 0;
    unsigned slotCount = 0;
    // The model-view matrix the node drew its own quads under.
    float matrix[16] = {};
};

} // namespace zanth2d
