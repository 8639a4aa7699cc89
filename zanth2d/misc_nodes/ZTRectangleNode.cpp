/*
 * Draws a rounded, bordered, gradient rectangle by having a ZTRectangleShape build quads in
 * pixels. The quads are cached until the look, the opacity or the size of one window pixel in
 * content units changes. draw() reads that pixel size from the modelview's axes and rebuilds the
 * shape if needed. It then queues the quads in the renderer's batch, or draws each one itself as a
 * triangle strip.
 */
#include "misc_nodes/ZTRectangleNode.h"

#include <cmath>

#include "ZTDirector.h"
#include "support/ZTGLStack.h"
#include "support/ZTRenderer.h"

namespace zanth2d {

namespace {

// Half a window pixel along a content axis whose image in eye coordinates is (x, y); 0 when the axis
// vanishes.
float halfPixelAlong(float x, float y)
{
    // Example: content scaled by 2 maps the x axis to (2,0), of length 2, so half a window pixel
    // is 0.25 content units.
    const float length = std::sqrt(x * x + y * y);
    return length > 1e-6f ? 0.5f / length : 0.0f;
}

bool near(float a, float b)
{
    // A tolerance relative to a when |a| exceeds 1, absolute below that: for a = 0.5, any b within
    // 0.0001 counts as equal.
    return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a));
}

} // namespace

ZTRectangleNode* ZTRectangleNode::nodeWithLook(const ZTRectangleLook& look)
{
    auto* node = new ZTRectangleNode();
    if (node->initWithLook(look)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool ZTRectangleNode::initWithLook(const ZTRectangleLook& look)
{
    setLook(look);
    return true;
}

void ZTRectangleNode::setLook(const ZTRectangleLook& look)
{
    // An unchanged look keeps the cached shape and does not mark the drawing changed; the content
    // size is set in either case.
    if (look != m_look) {
        m_look = look;
        m_bShapeValid = false;
        markDrawingChanged();
    }
    setContentSize(ZTSize(look.width, look.height));
}

void ZTRectangleNode::setOpacity(GLubyte opacity)
{
    if (opacity != m_cOpacity) {
        m_cOpacity = opacity;
        m_bShapeValid = false;
        markDrawingChanged();
    }
}

void ZTRectangleNode::draw()
{
    ZTNode::draw();
    // Fully transparent: nothing is built or drawn.
    if (m_cOpacity == 0) {
        return;
    }
    GLfloat read[16];
    // May be null, in which case the current GL matrix is read instead.
    const GLfloat* modelView = ZTGLStack::modelView();
    if (!modelView) {
        glGetFloatv(GL_MODELVIEW_MATRIX, read);
        modelView = read;
    }
    // Content is in pixels: the content scale factor is part of the look's size below.
    const float halfX = halfPixelAlong(modelView[0], modelView[1]);
    const float halfY = halfPixelAlong(modelView[4], modelView[5]);
    // An axis scaled to nothing leaves nothing visible.
    if (halfX == 0.0f || halfY == 0.0f) {
        return;
    }
    // A change of drawing scale rebuilds the shape, since the smoothed band must stay one window
    // pixel wide.
    if (!m_bShapeValid || !near(halfX, m_fHalfPixelX) || !near(halfY, m_fHalfPixelY)) {
        // The look's sizes go from points to pixels: at factor 2, width 50 and radius 4 become 100
        // and 8.
        const float factor = ZTDirector::sharedDirector()->getContentScaleFactor();
        ZTRectangleLook inPixels = m_look;
        inPixels.width *= factor;
        inPixels.height *= factor;
        inPixels.radius *= factor;
        inPixels.borderWidth *= factor;
        m_shape.build(inPixels, halfX, halfY, m_cOpacity / 255.0f);
        m_fHalfPixelX = halfX;
        m_fHalfPixelY = halfY;
        m_bShapeValid = true;
    }
    const unsigned quads = m_shape.quadCount();
    // build leaves no quads for an empty size or when neither fill nor border shows.
    if (quads == 0) {
        return;
    }
    // The shape's colours are premultiplied, so the blend is always premultiplied.
    const ztBlendFunc blend{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    if (renderer->queueColorQuads(m_shape.vertices().data(), m_shape.colors().data(), quads, blend)) {
        return;
    }
    renderer->beginDirectDraw();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(2, GL_FLOAT, 0, m_shape.vertices().data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_shape.colors().data());
    // Each quad is its own four-vertex strip, starting at vertex q*4.
    for (unsigned q = 0; q < quads; ++q) {
        glDrawArrays(GL_TRIANGLE_STRIP, GLint(q * 4), 4);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

} // namespace zanth2d
