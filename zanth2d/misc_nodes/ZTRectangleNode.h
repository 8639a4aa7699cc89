#pragma once

#include "ZTTypes.h"
#include "base_nodes/ZTNode.h"
#include "misc_nodes/ZTRectangleShape.h"

namespace zanth2d {

// A rectangle with rounded corners, a border, a gradient and smoothed edges (ZTRectangleLook), drawn as
// coloured quads in the renderer's batches: rectangles next to each other in drawing order are one draw
// call. The content hangs from the node like a colour layer's: its size is the look's box, in points.
// The triangles are made again only when the look, the opacity or the scale the node is drawn at
// changes (a smoothed edge is one window pixel wide, whatever the scale).
class ZTRectangleNode : public ZTNode
{
public:
    ZTRectangleNode() = default;
    ~ZTRectangleNode() override = default;

    // Autoreleased.
    static ZTRectangleNode* nodeWithLook(const ZTRectangleLook& look);
    bool initWithLook(const ZTRectangleLook& look);

    const ZTRectangleLook& getLook() const { return m_look; }
    // Also sets the content size to the look's box.
    void setLook(const ZTRectangleLook& look);
    GLubyte getOpacity() const { return m_cOpacity; }
    void setOpacity(GLubyte opacity);

    void draw() override;

    // The shape as last drawn; for tests.
    const ZTRectangleShape& getShape() const { return m_shape; }

private:
    ZTRectangleLook m_look;
    GLubyte m_cOpacity = 255;
    ZTRectangleShape m_shape;
    bool m_bShapeValid = false;
    float m_fHalfPixelX = 0;
    float m_fHalfPixelY = 0;
};

} // namespace zanth2d
