/*
 * Implements a sprite node that keeps one textured, coloured quad and either draws that quad
 * itself or lets a batch node's atlas hold it. Texture rects arrive in points or in pixels.
 * setTextureRectInPixels stores both forms, sets the content size and works out the flip-aware
 * offset and texture coordinates; for self-rendered sprites it also writes local vertices. Batched
 * sprites only raise dirty flags there and in their transform setters, and updateTransform later
 * computes transformed corners and writes the quad to the atlas at m_uAtlasIndex. Adding, removing
 * and reordering children keeps the batch node's atlas in step with the node tree.
 */
#include "sprite_nodes/ZTSprite.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "ZTDirector.h"
#include "ZTMacros.h"
#include "cocoa/ZTAffineTransform.h"
#include "cocoa/ZTArray.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "platform/ZTCommon.h"
#include "sprite_nodes/ZTAnimation.h"
#include "sprite_nodes/ZTAnimationCache.h"
#include "sprite_nodes/ZTSpriteBatchNode.h"
#include "sprite_nodes/ZTSpriteFrame.h"
#include "sprite_nodes/ZTSpriteFrameCache.h"
#include "support/ZTRenderer.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

namespace zanth2d {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Read from the shared director on each call, so every point/pixel conversion uses the current
// factor.
float contentScaleFactor()
{
    return ZTDirector::sharedDirector()->getContentScaleFactor();
}

// Multiplies origin and size by one factor: with factor 2, (1,2,10,20) becomes (2,4,20,40). Points
// go to pixels with the factor and pixels go back to points with its inverse.
ZTRect scaledRect(const ZTRect& rect, float factor)
{
    ZTRect scaled;
    scaled.origin = ZTPoint(rect.origin.x * factor, rect.origin.y * factor);
    scaled.size = ZTSize(rect.size.width * factor, rect.size.height * factor);
    return scaled;
}

// Exact comparison, which matches the literal zeros that updateTransform writes when it collapses
// a hidden quad.
bool isZeroVertex(const ztVertex3F& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

} // namespace

// Only the texture is released here; useBatchNode stores the atlas and batch node pointers without
// a retain.
ZTSprite::~ZTSprite()
{
    ZT_SAFE_RELEASE(m_pobTexture);
}

// Factories

ZTSprite* ZTSprite::spriteWithTexture(ZTTexture2D* pTexture)
{
    // The lambda captures the arguments by reference and runs inside this call, so the references
    // stay valid while the init uses them.
    return ztMakeAutoreleased<ZTSprite>(
        [&](ZTSprite* pSprite) { return pSprite->initWithTexture(pTexture); });
}

ZTSprite* ZTSprite::spriteWithTexture(ZTTexture2D* pTexture, const ZTRect& rect)
{
    return ztMakeAutoreleased<ZTSprite>(
        [&](ZTSprite* pSprite) { return pSprite->initWithTexture(pTexture, rect); });
}

ZTSprite* ZTSprite::spriteWithFile(const char* pszFileName)
{
    return ztMakeAutoreleased<ZTSprite>(
        [&](ZTSprite* pSprite) { return pSprite->initWithFile(pszFileName); });
}

ZTSprite* ZTSprite::spriteWithFile(const char* pszFileName, const ZTRect& rect)
{
    return ztMakeAutoreleased<ZTSprite>(
        [&](ZTSprite* pSprite) { return pSprite->initWithFile(pszFileName, rect); });
}

ZTSprite* ZTSprite::spriteWithSpriteFrame(ZTSpriteFrame* pSpriteFrame)
{
    return ztMakeAutoreleased<ZTSprite>(
        [&](ZTSprite* pSprite) { return pSprite->initWithSpriteFrame(pSpriteFrame); });
}

ZTSprite* ZTSprite::spriteWithSpriteFrameName(const char* pszSpriteFrameName)
{
    return ztMakeAutoreleased<ZTSprite>(
        [&](ZTSprite* pSprite) { return pSprite->initWithSpriteFrameName(pszSpriteFrameName); });
}

ZTSprite* ZTSprite::spriteWithBatchNode(ZTSpriteBatchNode* batchNode, const ZTRect& rect)
{
    return ztMakeAutoreleased<ZTSprite>(
        [&](ZTSprite* pSprite) { return pSprite->initWithBatchNode(batchNode, rect); });
}

// Inits

bool ZTSprite::init()
{
    // Puts the sprite in self-render mode with full opacity, white colour, no flips and a centred
    // anchor, so a second init starts from the same state as the first.
    markDrawingChanged();
    m_uAtlasIndex = kZTSpriteIndexNotInitialized;
    m_bUsesBatchNode = false;
    m_pobTextureAtlas = nullptr;
    m_pobBatchNode = nullptr;
    m_bDirty = m_bRecursiveDirty = false;

    m_nOpacity = 255;
    m_sColor = m_sColorUnmodified = ztColor3B{255, 255, 255};
    m_bOpacityModifyRGB = true;
    m_sBlendFunc = ztBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // The batch flag is cleared before this call because setTexture asserts self-render. With a
    // null texture, updateBlendFunc then switches to SRC_ALPHA blending and turns
    // opacity-modify-RGB off, replacing the values set just above.
    setTexture(nullptr);

    // Vertices and texture coordinates start at zero, and then every corner gets opaque white.
    m_sQuad = ztV3F_C4B_T2F_Quad{};
    const ztColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = white;
    m_sQuad.br.colors = white;
    m_sQuad.tl.colors = white;
    m_sQuad.tr.colors = white;

    m_bFlipX = m_bFlipY = false;
    // The base setter is enough here: the override only adds batch dirtiness, and the sprite is
    // not batched at this point.
    ZTNode::setAnchorPoint(ZTPoint(0.5f, 0.5f));
    m_obOffsetPositionInPixels = ZTPointZero;
    m_obUnflippedOffsetPositionFromCenter = ZTPointZero;
    m_bHasChildren = false;
    // An empty rect with zero content size. With no texture, updateTextureCoords returns early, so
    // only the offset and the vertices are set, and both are all zero.
    setTextureRectInPixels(ZTRectZero, false, ZTSizeZero);
    return true;
}

bool ZTSprite::initWithTexture(ZTTexture2D* pTexture)
{
    ZTAssert(pTexture != nullptr, "pTexture != __null");
    // Only the size comes from the texture's content size in points; the origin keeps ZTRect's
    // default.
    ZTRect rect;
    rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect);
}

bool ZTSprite::initWithTexture(ZTTexture2D* pTexture, const ZTRect& rect)
{
    ZTAssert(pTexture != nullptr, "pTexture != __null");
    // init runs first so that setTexture and setTextureRect see self-render state. The rect is set
    // after the texture because updateTextureCoords divides by the texture's pixel size.
    init();
    setTexture(pTexture);
    setTextureRect(rect);
    return true;
}

bool ZTSprite::initWithFile(const char* pszFilename)
{
    ZTAssert(pszFilename != nullptr, "pszFilename != __null");
    // A null texture from the cache makes the init fail before any field is touched.
    ZTTexture2D* pTexture = ZTTextureCache::sharedTextureCache()->addImage(pszFilename);
    return pTexture && initWithTexture(pTexture);
}

bool ZTSprite::initWithFile(const char* pszFilename, const ZTRect& rect)
{
    ZTAssert(pszFilename != nullptr, "pszFilename != __null");
    ZTTexture2D* pTexture = ZTTextureCache::sharedTextureCache()->addImage(pszFilename);
    return pTexture && initWithTexture(pTexture, rect);
}

bool ZTSprite::initWithSpriteFrame(ZTSpriteFrame* pSpriteFrame)
{
    ZTAssert(pSpriteFrame != nullptr, "pSpriteFrame != __null");
    // The texture and point rect come from the frame. setDisplayFrame then replaces them with the
    // frame's pixel rect, rotation, untrimmed size and offset.
    initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return true;
}

bool ZTSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    ZTAssert(pszSpriteFrameName != nullptr, "pszSpriteFrameName != __null");
    ZTSpriteFrame* pFrame =
        ZTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    if (!pFrame) {
        // Frame names come from sheets and item files: a missing one is bad input, not a broken program.
        ZTLog("ZTSprite: ERROR: no sprite frame named %s\n", pszSpriteFrameName);
        return false;
    }
    return initWithSpriteFrame(pFrame);
}

bool ZTSprite::initWithBatchNode(ZTSpriteBatchNode* batchNode, const ZTRect& rect)
{
    // The rect is in points. The sprite joins the batch only after init, because init and
    // setTexture require self-render state.
    if (!initWithTexture(batchNode->getTexture(), rect)) {
        return false;
    }
    useBatchNode(batchNode);
    return true;
}

bool ZTSprite::initWithBatchNodeRectInPixels(ZTSpriteBatchNode* batchNode, const ZTRect& rect)
{
    // The whole-texture rect set by initWithTexture is replaced by the pixel rect. The untrimmed
    // size equals the rect size and the unflipped offset is zero, so the quad offset comes out as
    // (0,0).
    if (!initWithTexture(batchNode->getTexture())) {
        return false;
    }
    setTextureRectInPixels(rect, false, rect.size);
    useBatchNode(batchNode);
    return true;
}

// Texture rectangle

void ZTSprite::setTextureRect(const ZTRect& rect)
{
    // Points become pixels: with factor 2, (0,0,32,16) becomes (0,0,64,32). That result is also
    // the untrimmed size, so the quad fills the whole content.
    const ZTRect rectInPixels = scaledRect(rect, contentScaleFactor());
    setTextureRectInPixels(rectInPixels, false, rectInPixels.size);
}

void ZTSprite::setTextureRectInPixels(const ZTRect& rect, bool rotated, const ZTSize& untrimmedSize)
{
    markDrawingChanged();
    m_obRectInPixels = rect;
    // The point rect is derived back from the pixel rect, so both forms stay consistent when a
    // caller passes pixels.
    m_obRect = scaledRect(rect, 1.0f / contentScaleFactor());
    m_bRectRotated = rotated;

    // The content size is the untrimmed size, which can be larger than the rect when the frame was
    // trimmed.
    setContentSizeInPixels(untrimmedSize);
    // Uses the rotation flag set just above and the current flips.
    updateTextureCoords(m_obRectInPixels);

    // The frame offset is measured from the untrimmed centre, and a flip mirrors it on that axis.
    ZTPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // The quad is centred in the content and then shifted by the offset. Example: content 100x80,
    // rect 60x40 and offset (5,-3) give (5+20, -3+20) = (25,17). With flipX on, x becomes -5+20 =
    // 15.
    m_obOffsetPositionInPixels.x =
        relativeOffset.x + (m_tContentSizeInPixels.width - m_obRectInPixels.size.width) / 2;
    m_obOffsetPositionInPixels.y =
        relativeOffset.y + (m_tContentSizeInPixels.height - m_obRectInPixels.size.height) / 2;

    // A batched sprite's vertices are built from this offset in updateTransform, so here it only
    // needs the dirty flag.
    if (m_bUsesBatchNode) {
        m_bDirty = true;
        return;
    }
    // Self-rendered vertices are local, in node-space pixels from the offset with z 0; no node
    // transform is applied here.
    const float x1 = m_obOffsetPositionInPixels.x;
    const float y1 = m_obOffsetPositionInPixels.y;
    const float x2 = x1 + m_obRectInPixels.size.width;
    const float y2 = y1 + m_obRectInPixels.size.height;
    m_sQuad.bl.vertices = ztVertex3F{x1, y1, 0};
    m_sQuad.br.vertices = ztVertex3F{x2, y1, 0};
    m_sQuad.tl.vertices = ztVertex3F{x1, y2, 0};
    m_sQuad.tr.vertices = ztVertex3F{x2, y2, 0};
}

void ZTSprite::updateTextureCoords(const ZTRect& rect)
{
    markDrawingChanged();
    // A batched sprite samples the atlas texture, so its coordinates are normalised by that
    // texture's size. With no texture, nothing is written.
    ZTTexture2D* pTexture = m_bUsesBatchNode ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (!pTexture) {
        return;
    }
    // Coordinates are pixel positions divided by the texture size in pixels: x 64 in a width of
    // 256 gives 0.25.
    const float atlasWidth = static_cast<float>(pTexture->getPixelsWide());
    const float atlasHeight = static_cast<float>(pTexture->getPixelsHigh());

    // A rotated rect lies turned in the texture, so its height spans texture width and its width
    // spans texture height. The corners are assigned turned by a quarter (bl takes left, top), so
    // flipX swaps top and bottom and flipY swaps left and right.
    if (m_bRectRotated) {
        float left = rect.origin.x / atlasWidth;
        float right = left + rect.size.height / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = top + rect.size.width / atlasHeight;
        if (m_bFlipX) {
            std::swap(top, bottom);
        }
        if (m_bFlipY) {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = ztTex2F{left, top};
        m_sQuad.br.texCoords = ztTex2F{left, bottom};
        m_sQuad.tl.texCoords = ztTex2F{right, top};
        m_sQuad.tr.texCoords = ztTex2F{right, bottom};
    } else {
        // Unrotated: the smaller v (top) goes to the quad's top corners, and each flip swaps the
        // pair on its own axis.
        float left = rect.origin.x / atlasWidth;
        float right = left + rect.size.width / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = top + rect.size.height / atlasHeight;
        if (m_bFlipX) {
            std::swap(left, right);
        }
        if (m_bFlipY) {
            std::swap(top, bottom);
        }
        m_sQuad.bl.texCoords = ztTex2F{left, bottom};
        m_sQuad.br.texCoords = ztTex2F{right, bottom};
        m_sQuad.tl.texCoords = ztTex2F{left, top};
        m_sQuad.tr.texCoords = ztTex2F{right, top};
    }
}

// Batched quad

void ZTSprite::updateTransform()
{
    ZTAssert(m_bUsesBatchNode, "m_bUsesBatchNode");
    // Skips the atlas write unless this sprite is dirty, an ancestor is dirty, or a visibility
    // change is pending.
    if (!(m_bDirty || isAncestorDirty() || getVisibilityChanged())) {
        return;
    }
    // Cleared before the visibility test so that a hide or show is handled once.
    setVisibilityChanged(false);

    // A hidden sprite keeps its atlas slot but gets a degenerate quad at the origin. The atlas
    // write is skipped when the quad is already collapsed.
    if (!m_bIsVisible || getIsAnyAncestorInvisible()) {
        // Collapsed means every coordinate of every corner is 0; anything else is rewritten.
        const bool collapsed = isZeroVertex(m_sQuad.tl.vertices) && isZeroVertex(m_sQuad.bl.vertices) &&
                               isZeroVertex(m_sQuad.tr.vertices) && isZeroVertex(m_sQuad.br.vertices);
        if (!collapsed) {
            m_sQuad.tl.vertices = m_sQuad.bl.vertices = m_sQuad.tr.vertices = m_sQuad.br.vertices =
                ztVertex3F{0, 0, 0};
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }
        // The flags are cleared on this path too, so later draws do not redo the work.
        m_bDirty = m_bRecursiveDirty = false;
        return;
    }

    ZTAffineTransform matrix;
    // Under another sprite, the cached node-to-world transform covers the ancestors. Directly
    // under the batch node, or with no parent, the matrix is built from this node's own rotation,
    // scale, skew, position and anchor.
    if (m_pParent && m_pParent != static_cast<ZTNode*>(m_pobBatchNode)) {
        matrix = getCachedNodeToWorldTransform();
    } else {
        // Rotation is in degrees and turns clockwise. At 90 degrees with scale 1, b is -1 and c is
        // 1, so the corner formula below maps local (1,0) to (0,-1) before the translation.
        const float radians = m_fRotation * kDegreesToRadians;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        matrix = __ZTAffineTransformMake(c * m_fScaleX, -s * m_fScaleX, s * m_fScaleY, c * m_fScaleY,
                                         m_tPositionInPixels.x, m_tPositionInPixels.y);
        // The skew matrix is combined only when a skew is set, which avoids two tan calls in the
        // common case.
        if (m_fSkewX != 0 || m_fSkewY != 0) {
            const ZTAffineTransform skew =
                __ZTAffineTransformMake(1.0f, std::tan(m_fSkewY * kDegreesToRadians),
                                        std::tan(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
            matrix = ZTAffineTransformConcat(skew, matrix);
        }
        // Translating by the negative anchor puts the anchor point, not the lower-left corner, at
        // the position.
        matrix = ZTAffineTransformTranslate(matrix, -m_tAnchorPointInPixels.x, -m_tAnchorPointInPixels.y);
    }

    // The corners are the local rect from setTextureRectInPixels mapped through the matrix, and
    // all four share the node's vertex z.
    const float x1 = m_obOffsetPositionInPixels.x;
    const float y1 = m_obOffsetPositionInPixels.y;
    const float x2 = x1 + m_obRectInPixels.size.width;
    const float y2 = y1 + m_obRectInPixels.size.height;
    const float z = m_fVertexZ;
    auto corner = [&matrix, z](float x, float y) {
        return ztVertex3F{matrix.a * x + matrix.c * y + matrix.tx, matrix.b * x + matrix.d * y + matrix.ty,
                          z};
    };
    m_sQuad.bl.vertices = corner(x1, y1);
    m_sQuad.br.vertices = corner(x2, y1);
    m_sQuad.tl.vertices = corner(x1, y2);
    m_sQuad.tr.vertices = corner(x2, y2);
    // The transformed quad goes to the atlas slot held in m_uAtlasIndex.
    m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
    m_bDirty = m_bRecursiveDirty = false;
}

void ZTSprite::markDirtyAfterChange()
{
    // A recursively dirty sprite has already marked its subtree, so repeated setter calls in one
    // frame cost little. Self-rendered sprites need no flag.
    if (m_bUsesBatchNode && !m_bRecursiveDirty) {
        m_bDirty = m_bRecursiveDirty = true;
        if (m_bHasChildren) {
            setDirtyRecursively(true);
        }
    }
}

void ZTSprite::setDirtyRecursively(bool bValue)
{
    // Sprite children are set to true whatever bValue is. Children that are not sprites, and
    // everything below them, are not visited.
    m_bDirty = m_bRecursiveDirty = bValue;
    if (m_bHasChildren && m_pChildren) {
        for (ZTObject* pObject : *m_pChildren) {
            if (auto* pChild = dynamic_cast<ZTSprite*>(pObject)) {
                pChild->setDirtyRecursively(true);
            }
        }
    }
}

void ZTSprite::setPosition(const ZTPoint& pos)
{
    // Each transform setter lets the base node store the value and then flags the batched quad for
    // a rewrite; self-rendered sprites need nothing more.
    ZTNode::setPosition(pos);
    markDirtyAfterChange();
}

void ZTSprite::setPositionInPixels(const ZTPoint& pos)
{
    ZTNode::setPositionInPixels(pos);
    markDirtyAfterChange();
}

void ZTSprite::setRotation(float fRotation)
{
    ZTNode::setRotation(fRotation);
    markDirtyAfterChange();
}

void ZTSprite::setSkewX(float sx)
{
    ZTNode::setSkewX(sx);
    markDirtyAfterChange();
}

void ZTSprite::setSkewY(float sy)
{
    ZTNode::setSkewY(sy);
    markDirtyAfterChange();
}

void ZTSprite::setScaleX(float fScaleX)
{
    ZTNode::setScaleX(fScaleX);
    markDirtyAfterChange();
}

void ZTSprite::setScaleY(float fScaleY)
{
    ZTNode::setScaleY(fScaleY);
    markDirtyAfterChange();
}

void ZTSprite::setScale(float fScale)
{
    ZTNode::setScale(fScale);
    markDirtyAfterChange();
}

void ZTSprite::setVertexZ(float fVertexZ)
{
    ZTNode::setVertexZ(fVertexZ);
    markDirtyAfterChange();
}

void ZTSprite::setAnchorPoint(const ZTPoint& anchor)
{
    ZTNode::setAnchorPoint(anchor);
    markDirtyAfterChange();
}

void ZTSprite::setIsVisible(bool bVisible)
{
    // Visibility uses the same dirty path; updateTransform also checks the pending
    // visibility-change flag.
    ZTNode::setIsVisible(bVisible);
    markDirtyAfterChange();
}

void ZTSprite::setIsRelativeAnchorPoint(bool bRelative)
{
    ZTAssert(!m_bUsesBatchNode, "! m_bUsesBatchNode");
    ZTNode::setIsRelativeAnchorPoint(bRelative);
}

// Children

void ZTSprite::addChild(ZTNode* pChild)
{
    ZTNode::addChild(pChild);
}

void ZTSprite::addChild(ZTNode* pChild, int zOrder)
{
    ZTNode::addChild(pChild, zOrder);
}

void ZTSprite::addChild(ZTNode* pChild, int zOrder, int tag)
{
    ZTAssert(pChild != nullptr, "pChild != __null");
    ZTNode::addChild(pChild, zOrder, tag);
    if (m_bUsesBatchNode) {
        auto* pChildSprite = dynamic_cast<ZTSprite*>(pChild);
        ZTAssert(pChildSprite != nullptr, "pChild is a ZTSprite");
        ZTAssert(
            pChildSprite->getTexture()->getName() == m_pobTextureAtlas->getTexture()->getName(),
            "((ZTSprite*)pChild)->getTexture()->getName() == m_pobTextureAtlas->getTexture()->getName()");
        // The child is already in the node tree, so atlasIndexForChild can find it among its
        // brothers. insertChild then places its quad and its sprite subtree in the batch atlas.
        const unsigned int index = m_pobBatchNode->atlasIndexForChild(pChildSprite, zOrder);
        m_pobBatchNode->insertChild(pChildSprite, index);
    }
    // Set for self-rendered sprites too, so later dirtiness reaches these children.
    m_bHasChildren = true;
}

void ZTSprite::removeChild(ZTNode* pChild, bool bCleanup)
{
    // Null, a node that is not a child, or no children at all: nothing happens.
    if (!pChild || !m_pChildren || !m_pChildren->containsObject(pChild)) {
        return;
    }
    if (m_bUsesBatchNode) {
        if (auto* pChildSprite = dynamic_cast<ZTSprite*>(pChild)) {
            // The quad leaves the atlas before the node leaves the tree. removeSpriteFromAtlas
            // also returns the child and its sprite children to self-render.
            m_pobBatchNode->removeSpriteFromAtlas(pChildSprite);
        }
    }
    ZTNode::removeChild(pChild, bCleanup);
}

void ZTSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    if (m_bUsesBatchNode && m_pChildren) {
        for (ZTObject* pObject : *m_pChildren) {
            // Each sprite child and its sprite subtree leave the atlas before the base class
            // detaches the nodes.
            if (auto* pChild = dynamic_cast<ZTSprite*>(pObject)) {
                m_pobBatchNode->removeSpriteFromAtlas(pChild);
            }
        }
    }
    ZTNode::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void ZTSprite::reorderChild(ZTNode* pChild, int zOrder)
{
    ZTAssert(pChild != nullptr, "pChild != __null");
    ZTAssert(m_pChildren && m_pChildren->containsObject(pChild), "m_pChildren->containsObject(pChild)");
    if (zOrder == pChild->getZOrder()) {
        return;
    }
    // A plain node (one this sprite held before it joined a batch) has no quad to move.
    if (!m_bUsesBatchNode || !dynamic_cast<ZTSprite*>(pChild)) {
        ZTNode::reorderChild(pChild, zOrder);
        return;
    }
    // The retain keeps the child alive through removeChild even if the tree held the last
    // reference. Adding it again computes a new atlas index for the new z.
    pChild->retain();
    removeChild(pChild, false);
    addChild(pChild, zOrder);
    pChild->release();
}

// Drawing

void ZTSprite::draw()
{
    if (m_bUsesBatchNode) {
        return;
    }
    ZTNode::draw();
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    // The renderer may queue the quad with its texture name (0 when there is none) and its blend
    // function. Only when it declines is the quad drawn directly with GL.
    if (renderer->queueQuad(m_sQuad, m_pobTexture ? m_pobTexture->getName() : 0, m_sBlendFunc)) {
        return;
    }
    renderer->beginDirectDraw();

    // The frame's default blend is ONE, ONE_MINUS_SRC_ALPHA. It is changed only for a different
    // function and restored afterwards, so later draws find the default.
    const bool newBlend = m_sBlendFunc.src != GL_ONE || m_sBlendFunc.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) {
        glBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    }
    glBindTexture(GL_TEXTURE_2D, m_pobTexture ? m_pobTexture->getName() : 0);

    // Interleaved arrays: each attribute pointer starts at the tl corner and steps one whole
    // vertex, and the four corners are drawn as a two-triangle strip.
    constexpr GLsizei kStride = sizeof(ztV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, kStride, &m_sQuad.tl.vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride, &m_sQuad.tl.colors);
    glTexCoordPointer(2, GL_FLOAT, kStride, &m_sQuad.tl.texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    if (newBlend) {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Colour and opacity

void ZTSprite::writeQuadColors()
{
    markDrawingChanged();
    // Opacity becomes the alpha of every corner; when opacity-modify-RGB is on, m_sColor already
    // holds the premultiplied colour.
    const ztColor4B color4 = {m_sColor.r, m_sColor.g, m_sColor.b, m_nOpacity};
    m_sQuad.bl.colors = color4;
    m_sQuad.br.colors = color4;
    m_sQuad.tl.colors = color4;
    m_sQuad.tr.colors = color4;
}

void ZTSprite::updateColor()
{
    writeQuadColors();
    if (m_bUsesBatchNode) {
        // A batched sprite with an index updates its atlas quad at once. Without an index it is
        // flagged dirty, so updateTransform writes the quad later.
        if (m_uAtlasIndex != kZTSpriteIndexNotInitialized) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        } else {
            m_bDirty = m_bRecursiveDirty = true;
        }
    }
}

void ZTSprite::setOpacity(GLubyte opacity)
{
    m_nOpacity = opacity;
    if (m_bOpacityModifyRGB) {
        // Deriving the colour again from the unmodified one multiplies the new opacity into it.
        setColor(m_sColorUnmodified);
    }
    updateColor();
}

const ztColor3B& ZTSprite::getColor()
{
    return m_bOpacityModifyRGB ? m_sColorUnmodified : m_sColor;
}

void ZTSprite::setColor(const ztColor3B& color)
{
    m_sColor = m_sColorUnmodified = color;
    if (m_bOpacityModifyRGB) {
        // Integer premultiply by opacity: 200 at opacity 128 gives 200*128/255 = 100.
        m_sColor.r = static_cast<GLubyte>(color.r * m_nOpacity / 255);
        m_sColor.g = static_cast<GLubyte>(color.g * m_nOpacity / 255);
        m_sColor.b = static_cast<GLubyte>(color.b * m_nOpacity / 255);
    }
    updateColor();
}

void ZTSprite::setIsOpacityModifyRGB(bool bValue)
{
    m_bOpacityModifyRGB = bValue;
    // Re-applies the stored colour so that m_sColor matches the new mode.
    setColor(m_sColorUnmodified);
}

// Texture and blending

void ZTSprite::setTexture(ZTTexture2D* texture)
{
    markDrawingChanged();
    ZTAssert(!m_bUsesBatchNode, "! m_bUsesBatchNode");
    // Retaining before releasing means passing the texture already held cannot free it in between.
    ZT_SAFE_RETAIN(texture);
    ZT_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
    updateBlendFunc();
}

void ZTSprite::updateBlendFunc()
{
    markDrawingChanged();
    ZTAssert(!m_bUsesBatchNode, "! m_bUsesBatchNode");
    // Premultiplied textures blend with ONE and have opacity multiplied into RGB. Other textures,
    // and no texture, use SRC_ALPHA and keep the colour as set.
    if (m_pobTexture && m_pobTexture->getHasPremultipliedAlpha()) {
        m_sBlendFunc = ztBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        m_bOpacityModifyRGB = true;
    } else {
        m_sBlendFunc = ztBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        m_bOpacityModifyRGB = false;
    }
}

// Flips and frames

void ZTSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX != bFlipX) {
        m_bFlipX = bFlipX;
        // Copies are needed because setTextureRectInPixels assigns to the very members it would
        // otherwise receive by reference. Running it again recomputes the offset and texture
        // coordinates for the new flip.
        const ZTRect rect = m_obRectInPixels;
        const ZTSize size = m_tContentSizeInPixels;
        setTextureRectInPixels(rect, m_bRectRotated, size);
    }
}

void ZTSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY != bFlipY) {
        m_bFlipY = bFlipY;
        const ZTRect rect = m_obRectInPixels;
        const ZTSize size = m_tContentSizeInPixels;
        setTextureRectInPixels(rect, m_bRectRotated, size);
    }
}

void ZTSprite::setDisplayFrame(ZTSpriteFrame* pNewFrame)
{
    // The offset is stored first because setTextureRectInPixels reads it, mirrored for flips, to
    // place the quad.
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffsetInPixels();
    ZTTexture2D* pNewTexture = pNewFrame->getTexture();
    // setTexture asserts self-render, so a batched sprite can only switch to frames of the texture
    // it already has.
    if (pNewTexture != m_pobTexture) {
        setTexture(pNewTexture);
    }
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRectInPixels(pNewFrame->getRectInPixels(), pNewFrame->isRotated(),
                           pNewFrame->getOriginalSizeInPixels());
}

void ZTSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    ZTAssert(animationName, "animationName");
    ZTAnimation* pAnimation = ZTAnimationCache::sharedAnimationCache()->animationByName(animationName);
    ZTAssert(pAnimation, "a");
    ZTSpriteFrame* pFrame = pAnimation->getFrames()->getObjectAtIndex(static_cast<unsigned int>(frameIndex));
    ZTAssert(pFrame, "frame");
    setDisplayFrame(pFrame);
}

bool ZTSprite::isFrameDisplayed(ZTSpriteFrame* pFrame)
{
    // Textures are compared by GL name with 0 for none, and rects in points; the offset and
    // rotation are not compared.
    const GLuint frameName = pFrame->getTexture() ? pFrame->getTexture()->getName() : 0;
    const GLuint ownName = m_pobTexture ? m_pobTexture->getName() : 0;
    return ZTRect::ZTRectEqualToRect(pFrame->getRect(), m_obRect) && frameName == ownName;
}

ZTSpriteFrame* ZTSprite::displayedFrame()
{
    // Built from the same values setDisplayFrame takes from a frame: texture, pixel rect,
    // rotation, unflipped offset and untrimmed size.
    return ZTSpriteFrame::frameWithTexture(m_pobTexture, m_obRectInPixels, m_bRectRotated,
                                           m_obUnflippedOffsetPositionFromCenter, m_tContentSizeInPixels);
}

bool ZTSprite::isDescribedBy(const ZTSpriteFrame* pFrame) const
{
    return pFrame->describes(m_pobTexture, m_obRectInPixels, m_bRectRotated,
                             m_obUnflippedOffsetPositionFromCenter, m_tContentSizeInPixels);
}

// Batch membership

void ZTSprite::useBatchNode(ZTSpriteBatchNode* batchNode)
{
    markDrawingChanged();
    m_bUsesBatchNode = true;
    // Only the mode and pointers change here; the batch node sets the atlas index and dirty flag
    // when it inserts the quad.
    m_pobTextureAtlas = batchNode->getTextureAtlas();
    m_pobBatchNode = batchNode;
}

void ZTSprite::useSelfRender()
{
    markDrawingChanged();
    // Leaving the batch drops the index and pointers. The local vertices are rewritten because
    // updateTransform had stored transformed corners in the quad.
    m_uAtlasIndex = kZTSpriteIndexNotInitialized;
    m_bUsesBatchNode = false;
    m_pobTextureAtlas = nullptr;
    m_pobBatchNode = nullptr;
    m_bDirty = m_bRecursiveDirty = false;

    const float x1 = m_obOffsetPositionInPixels.x;
    const float y1 = m_obOffsetPositionInPixels.y;
    const float x2 = x1 + m_obRectInPixels.size.width;
    const float y2 = y1 + m_obRectInPixels.size.height;
    m_sQuad.bl.vertices = ztVertex3F{x1, y1, 0};
    m_sQuad.br.vertices = ztVertex3F{x2, y1, 0};
    m_sQuad.tl.vertices = ztVertex3F{x1, y2, 0};
    m_sQuad.tr.vertices = ztVertex3F{x2, y2, 0};
}

} // namespace zanth2d
