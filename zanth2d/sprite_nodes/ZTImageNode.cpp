/*
 * Turns a texture's image, a source rectangle of it and a target rectangle into textured quads.
 * The source is cut wherever it crosses the image's edges, so each repeat becomes its own quad.
 * The setters store values and set a dirty flag; rebuild runs lazily from draw or quadCount and
 * caches the quads until the next change. draw offers each quad to the shared renderer's batch and
 * draws it directly when the batch declines it.
 */
#include "sprite_nodes/ZTImageNode.h"

#include <cmath>

#include "support/ZTGLStateCache.h"
#include "support/ZTRenderer.h"
#include "textures/ZTTexture2D.h"

namespace zanth2d {

namespace {

// A stretch of the source along one axis cut where the image repeats: the part of the image it shows
// (pixels of the image) and where it goes (points of the target).
struct Piece
{
    float imageFrom;
    float imageTo;
    float targetFrom;
    float targetTo;
};

// Gives no pieces for a non-positive or NaN length; the negated tests catch NaN. Otherwise it
// walks tiles from the one holding sourceFrom. Take source -10 long 120, period 100, target 0 long
// 240 (scale 2): the pieces are image 90..100 to target 0..20, image 0..100 to 20..220, and image
// 0..10 to 220..240.
std::vector<Piece> piecesAlong(float sourceFrom, float sourceLength, float period, float targetFrom,
                               float targetLength)
{
    std::vector<Piece> pieces;
    if (!(sourceLength > 0) || !(period > 0) || !(targetLength > 0)) {
        return pieces;
    }
    const float scale = targetLength / sourceLength;
    const float sourceTo = sourceFrom + sourceLength;
    // A source inside the image is one piece, however long.
    if (sourceFrom >= 0 && sourceTo <= period) {
        pieces.push_back(Piece{sourceFrom, sourceTo, targetFrom, targetFrom + targetLength});
        return pieces;
    }
    for (float tile = std::floor(sourceFrom / period); tile * period < sourceTo; tile += 1) {
        const float from = std::max(sourceFrom, tile * period);
        const float to = std::min(sourceTo, (tile + 1) * period);
        if (to > from) {
            // Image positions are brought back into one tile by subtracting its start. Target
            // positions scale the distance from sourceFrom, so neighbouring pieces share their
            // edges.
            pieces.push_back(Piece{from - tile * period, to - tile * period,
                                   targetFrom + (from - sourceFrom) * scale,
                                   targetFrom + (to - sourceFrom) * scale});
        }
    }
    return pieces;
}

} // namespace

ZTImageNode::~ZTImageNode()
{
    if (m_pTexture) {
        m_pTexture->release();
    }
}

ZTImageNode* ZTImageNode::nodeWithTexture(ZTTexture2D* texture, const ZTSize& imageSize,
                                          const ZTPoint& imageOrigin)
{
    auto* node = new ZTImageNode();
    node->setTexture(texture, imageSize, imageOrigin);
    node->autorelease();
    return node;
}

void ZTImageNode::setTexture(ZTTexture2D* texture, const ZTSize& imageSize, const ZTPoint& imageOrigin)
{
    if (texture) {
        // Retaining before releasing keeps the texture alive when the same one is set again.
        texture->retain();
    }
    if (m_pTexture) {
        m_pTexture->release();
    }
    m_pTexture = texture;
    m_tImageSize = imageSize;
    m_tImageOrigin = imageOrigin;
    m_bDirty = true;
    markDrawingChanged();
}

void ZTImageNode::setRects(const ZTRect& target, const ZTRect& source)
{
    if (!ZTRect::ZTRectEqualToRect(target, m_tTarget) || !ZTRect::ZTRectEqualToRect(source, m_tSource)) {
        m_tTarget = target;
        m_tSource = source;
        m_bDirty = true;
        markDrawingChanged();
    }
}

void ZTImageNode::setMirror(bool mirror)
{
    if (mirror != m_bMirror) {
        m_bMirror = mirror;
        m_bDirty = true;
        markDrawingChanged();
    }
}

void ZTImageNode::setOpacity(GLubyte opacity)
{
    if (opacity != m_cOpacity) {
        m_cOpacity = opacity;
        m_bDirty = true;
        markDrawingChanged();
    }
}

std::size_t ZTImageNode::quadCount()
{
    if (m_bDirty) {
        rebuild();
    }
    return m_quads.size();
}

void ZTImageNode::rebuild()
{
    m_bDirty = false;
    m_quads.clear();
    // No texture or an empty image leaves no quads, and that also keeps draw from asking the
    // texture for its name.
    if (!m_pTexture || !(m_tImageSize.width > 0) || !(m_tImageSize.height > 0)) {
        return;
    }
    const float texturesWide = float(m_pTexture->getPixelsWide());
    const float texturesHigh = float(m_pTexture->getPixelsHigh());
    if (!(texturesWide > 0) || !(texturesHigh > 0)) {
        return;
    }
    const std::vector<Piece> across =
        piecesAlong(m_tSource.origin.x, m_tSource.size.width, m_tImageSize.width, m_tTarget.origin.x,
                    m_tTarget.size.width);
    const std::vector<Piece> down =
        piecesAlong(m_tSource.origin.y, m_tSource.size.height, m_tImageSize.height, m_tTarget.origin.y,
                    m_tTarget.size.height);
    // All four channels carry the opacity, so colour and alpha scale together as premultiplied
    // alpha needs.
    const ztColor4B color{m_cOpacity, m_cOpacity, m_cOpacity, m_cOpacity};
    // Twice the target's left plus its width reflects x across the target's centre. Target x 10,
    // width 100 gives 120, so a piece at 10..30 lands at 110..90 while its texture coordinates
    // stay as they were.
    const float mirrorSum = 2 * m_tTarget.origin.x + m_tTarget.size.width;
    for (const Piece& row : down) {
        for (const Piece& column : across) {
            float left = column.targetFrom;
            float right = column.targetTo;
            // Coordinates add the image's offset in the texture: an image at x 2 in a
            // 104-pixel-wide texture maps piece 0..100 to u 2/104..102/104.
            const float u0 = (m_tImageOrigin.x + column.imageFrom) / texturesWide;
            const float u1 = (m_tImageOrigin.x + column.imageTo) / texturesWide;
            if (m_bMirror) {
                left = mirrorSum - column.targetFrom;
                right = mirrorSum - column.targetTo;
            }
            const float v0 = (m_tImageOrigin.y + row.imageFrom) / texturesHigh;
            const float v1 = (m_tImageOrigin.y + row.imageTo) / texturesHigh;
            // Node space: y up from the node's origin.
            const float top = -row.targetFrom;
            const float bottom = -row.targetTo;
            ztV3F_C4B_T2F_Quad quad;
            quad.tl = ztV3F_C4B_T2F{{left, top, 0}, color, {u0, v0}};
            quad.bl = ztV3F_C4B_T2F{{left, bottom, 0}, color, {u0, v1}};
            quad.tr = ztV3F_C4B_T2F{{right, top, 0}, color, {u1, v0}};
            quad.br = ztV3F_C4B_T2F{{right, bottom, 0}, color, {u1, v1}};
            m_quads.push_back(quad);
        }
    }
}

void ZTImageNode::draw()
{
    ZTNode::draw();
    if (m_bDirty) {
        rebuild();
    }
    if (m_quads.empty() || m_cOpacity == 0) {
        return;
    }
    // One and one-minus-source-alpha is the blend for premultiplied alpha.
    const ztBlendFunc blend{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    const GLuint texture = m_pTexture->getName();
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    for (const ztV3F_C4B_T2F_Quad& quad : m_quads) {
        if (renderer->queueQuad(quad, texture, blend)) {
            continue;
        }
        // queueQuad returned false, so this quad did not join the batch and is drawn on its own
        // after beginDirectDraw.
        renderer->beginDirectDraw();
        ZTGLStateCache::bindTexture2D(texture);
        constexpr GLsizei kStride = sizeof(ztV3F_C4B_T2F);
        // Each pointer starts at the top-left corner with one vertex as stride, so the strip takes
        // the four corners in their order in the quad.
        glVertexPointer(3, GL_FLOAT, kStride, &quad.tl.vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, kStride, &quad.tl.colors);
        glTexCoordPointer(2, GL_FLOAT, kStride, &quad.tl.texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}

} // namespace zanth2d
