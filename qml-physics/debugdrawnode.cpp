/*
 * Draws the physics debug view with immediate-mode GL. draw() returns early without a world or
 * with no opacity. Otherwise it switches off texturing and per-vertex colours and scales by the
 * director's content scale factor. It then fills the backdrop and draws each recorded shape by its
 * kind, and finally turns those states back on. The setters only store values and mark the drawing
 * changed.
 */
#include "debugdrawnode.h"

#include "ZTDirector.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "support/ZTRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

using namespace zanth2d;

namespace {
// The scene graph blends premultiplied colours (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
void setColor(float red, float green, float blue, float alpha)
{
    // Premultiplies to match that blend: red 1 at alpha 0.5 becomes (0.5, 0, 0, 0.5).
    glColor4f(red * alpha, green * alpha, blue * alpha, alpha);
}

void drawArray(GLenum mode, const std::vector<float>& vertices)
{
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    // Vertices are packed x,y pairs, so 8 floats draw 4 points, and an odd trailing float is
    // ignored.
    glDrawArrays(mode, 0, GLsizei(vertices.size() / 2));
}
} // namespace

DebugDrawNode* DebugDrawNode::debugDrawNode()
{
    return ztMakeAutoreleased<DebugDrawNode>([](DebugDrawNode*) { return true; });
}

void DebugDrawNode::setViewSize(float width, float height)
{
    // A non-finite size becomes 0, which draw() treats as no backdrop.
    m_width = std::isfinite(width) ? width : 0.0f;
    m_height = std::isfinite(height) ? height : 0.0f;
    markDrawingChanged();
}

void DebugDrawNode::draw()
{
    if (!m_hasWorld || m_opacity <= 0.0f)
        return;
    // Values above 1 are clamped; zero and below have already returned.
    const float opacity = std::min(m_opacity, 1.0f);
    const float scale = ZTDirector::sharedDirector()->getContentScaleFactor();

    ZTRenderer::sharedRenderer()->beginDirectDraw();
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glPushMatrix();
    glScalef(scale, scale, 1.0f);

    // The backdrop covers whole pixels only, as a painted item's rectangle does.
    const float width = std::floor(m_width);
    const float height = std::floor(m_height);
    if (width >= 1.0f && height >= 1.0f) {
        // The y values are negative because y runs up from the top-left origin, so the view's area
        // lies below it.
        const std::vector<float> backdrop = {0.0f, 0.0f, width, 0.0f, width, -height, 0.0f, -height};
        // About 6% black at full opacity.
        setColor(0.0f, 0.0f, 0.0f, 16.0f / 255.0f * opacity);
        drawArray(GL_TRIANGLE_FAN, backdrop);
    }
    for (const DebugDrawShape& shape : m_shapes) {
        // Fewer than four floats is fewer than two points, which is nothing to draw.
        if (shape.vertices.size() < 4)
            continue;
        setColor(shape.red, shape.green, shape.blue, opacity);
        switch (shape.kind) {
        case DebugDrawShape::Filled:
            // Box2D's polygons and circles are convex.
            drawArray(GL_TRIANGLE_FAN, shape.vertices);
            break;
        case DebugDrawShape::Outline:
            drawArray(GL_LINE_LOOP, shape.vertices);
            break;
        case DebugDrawShape::Line:
            drawArray(GL_LINES, shape.vertices);
            break;
        }
    }

    glPopMatrix();
    // Undoes the state changes made above, with opaque white as the colour, so the nodes drawn
    // after this one find GL as it was.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}
