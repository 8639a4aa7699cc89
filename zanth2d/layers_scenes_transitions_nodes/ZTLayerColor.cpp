/*
 * Fills a rectangle with one colour by keeping four corner positions in pixels and four identical
 * RGBA colours, which are refilled whenever the size, colour or opacity changes. The factories
 * construct, initialise and autorelease the layer. Initialisation stores the colour and opacity,
 * fills the colour array and then sizes the quad through setContentSize. draw() first offers the
 * quad to the shared renderer's batch. Only when the renderer declines does it draw the quad
 * itself with GL client arrays, changing the blend function just for that call.
 */
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"

#include "ZTDirector.h"
#include "support/ZTRenderer.h"

namespace zanth2d {

// Both arrays start zeroed, so the corner coordinates that setContentSize never writes stay at 0.
ZTLayerColor::ZTLayerColor() : m_pSquareVertices{}, m_pSquareColors{} {}

ZTLayerColor::~ZTLayerColor() = default;

ZTLayerColor* ZTLayerColor::layerWithColorWidthHeight(const ztColor4B& color, float width, float height)
{
    auto* layer = new ZTLayerColor();
    if (layer->initWithColorWidthHeight(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    // A failed init releases the object instead of autoreleasing it, so the caller gets null and
    // nothing is left pending.
    layer->release();
    return nullptr;
}

ZTLayerColor* ZTLayerColor::layerWithColor(const ztColor4B& color)
{
    auto* layer = new ZTLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool ZTLayerColor::initWithColorWidthHeight(const ztColor4B& color, float width, float height)
{
    // Premultiplied-alpha blending by default; draw() swaps it for straight alpha when the layer
    // is translucent, because the colour array holds unpremultiplied values.
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_tColor.r = color.r;
    m_tColor.g = color.g;
    m_tColor.b = color.b;
    m_cOpacity = color.a;
    // setContentSize writes only indices 2, 5, 6 and 7; zeroing keeps the bottom-left corner at
    // (0,0), bottom-right y at 0 and top-left x at 0.
    for (GLfloat& v : m_pSquareVertices) {
        v = 0.0f;
    }
    updateColor();
    // Goes through the overridden setContentSize so the corner positions are computed and the
    // drawing is marked changed.
    setContentSize(ZTSize(width, height));
    return true;
}

bool ZTLayerColor::initWithColor(const ztColor4B& color)
{
    // The window size in points becomes the layer's content size.
    const ZTSize size = ZTDirector::sharedDirector()->getWinSize();
    return initWithColorWidthHeight(color, size.width, size.height);
}

void ZTLayerColor::setContentSize(const ZTSize& size)
{
    // Corners are stored in pixels: width 100 at factor 2 puts both right-hand corners at x = 200.
    // The order is bottom-left, bottom-right, top-left, top-right, as x/y pairs.
    const float factor = ZTDirector::sharedDirector()->getContentScaleFactor();
    m_pSquareVertices[2] = size.width * factor;
    m_pSquareVertices[5] = size.height * factor;
    m_pSquareVertices[6] = size.width * factor;
    m_pSquareVertices[7] = size.height * factor;
    markDrawingChanged();
    ZTLayer::setContentSize(size);
}

void ZTLayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(ZTSize(width, height));
}

void ZTLayerColor::changeWidth(float width)
{
    // Keeps the current height; changeHeight likewise keeps the width.
    setContentSize(ZTSize(width, getContentSize().height));
}

void ZTLayerColor::changeHeight(float height)
{
    setContentSize(ZTSize(getContentSize().width, height));
}

void ZTLayerColor::setOpacity(GLubyte opacity)
{
    m_cOpacity = opacity;
    updateColor();
}

void ZTLayerColor::setColor(const ztColor3B& color)
{
    m_tColor = color;
    updateColor();
}

void ZTLayerColor::updateColor()
{
    markDrawingChanged();
    // Every corner gets the same straight colour: red (255,0,0) at opacity 128 stores 255,0,0,128
    // four times.
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i * 4] = m_tColor.r;
        m_pSquareColors[i * 4 + 1] = m_tColor.g;
        m_pSquareColors[i * 4 + 2] = m_tColor.b;
        m_pSquareColors[i * 4 + 3] = m_cOpacity;
    }
}

void ZTLayerColor::draw()
{
    ZTLayer::draw();
    ztBlendFunc blend = m_tBlendFunc;
    // With the default premultiplied blend, an unpremultiplied translucent colour would add its
    // full RGB. Straight alpha scales it instead: opacity 128 draws red at about half strength.
    if ((blend.src == GL_ONE && blend.dst == GL_ONE_MINUS_SRC_ALPHA) && m_cOpacity != 255) {
        blend = ztBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    // Once the renderer accepts the quad into its batch, nothing is drawn here.
    if (renderer->queueColorQuad(m_pSquareVertices, m_pSquareColors, blend)) {
        return;
    }
    // Flushes whatever the renderer has queued, so that earlier quads stay beneath this one.
    renderer->beginDirectDraw();

    // The quad is untextured; texturing and texture coordinates are switched back on afterwards,
    // on the assumption that they were on before.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(2, GL_FLOAT, 0, m_pSquareVertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_pSquareColors);
    // Only a blend other than the premultiplied default is set, and it is put back to that default
    // right after drawing.
    const bool newBlend = blend.src != GL_ONE || blend.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) {
        glBlendFunc(blend.src, blend.dst);
    }
    // With the corners in strip order, two triangles cover the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (newBlend) {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

} // namespace zanth2d
