/*
 * Implements a node that owns one texture atlas and draws the quads of the sprites beneath it with
 * a single atlas draw. m_pobDescendants lists those sprites in atlas order. insertChild and
 * removeSpriteFromAtlas keep the quads, the list and each sprite's index in step, shift the later
 * indices by one and recurse into sprite children. atlasIndexForChild picks a slot from the tree:
 * a sprite with negative z goes before its parent, and others go after the parent and their
 * earlier brothers. Each draw first lets every listed sprite bring its quad up to date, then draws
 * the atlas with the node's blend function.
 */
#include "sprite_nodes/ZTSpriteBatchNode.h"

#include <algorithm>

#include "ZTDrawingPrimitives.h"
#include "ZTMacros.h"
#include "cocoa/ZTArray.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "platform/ZTCommon.h"
#include "sprite_nodes/ZTSprite.h"
#include "support/ZTGLStateCache.h"
#include "support/ZTRenderer.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureAtlas.h"
#include "textures/ZTTextureCache.h"

namespace zanth2d {

namespace {

ZTSprite* spriteAt(ZTArray* array, unsigned int index)
{
    // Unchecked cast, used only on m_pobDescendants, which receives nothing but sprites.
    return static_cast<ZTSprite*>(array->objectAtIndex(index));
}

// Children that are not sprites (a plain node under a sprite) have no quad: the atlas walks skip them.
ZTSprite* asSprite(ZTObject* object)
{
    return dynamic_cast<ZTSprite*>(object);
}

// The last sprite among the first count children of node; null when there is none.
ZTSprite* lastSpriteAmong(ZTNode* node, unsigned int count)
{
    ZTArray* children = node->getChildren();
    // A count past the end is clamped to the child count. Example: children [sprite A, plain node,
    // sprite B] with count 2 checks the plain node, then returns A.
    count = children ? std::min(count, children->count()) : 0;
    while (count > 0) {
        if (ZTSprite* sprite = asSprite(children->objectAtIndex(--count))) {
            return sprite;
        }
    }
    return nullptr;
}

ZTSprite* firstSpriteChild(ZTNode* node)
{
    if (ZTArray* children = node->getChildren()) {
        for (ZTObject* pObject : *children) {
            if (ZTSprite* sprite = asSprite(pObject)) {
                return sprite;
            }
        }
    }
    return nullptr;
}

} // namespace

ZTSpriteBatchNode::~ZTSpriteBatchNode()
{
    // Sprites inserted under other parents outlive this node: they must not keep its atlas.
    if (m_pobDescendants) {
        for (ZTObject* pObject : *m_pobDescendants) {
            static_cast<ZTSprite*>(pObject)->useSelfRender();
        }
    }
    ZT_SAFE_RELEASE(m_pobTextureAtlas);
    ZT_SAFE_RELEASE(m_pobDescendants);
}

ZTSpriteBatchNode* ZTSpriteBatchNode::batchNodeWithTexture(ZTTexture2D* tex)
{
    return batchNodeWithTexture(tex, kDefaultSpriteBatchCapacity);
}

ZTSpriteBatchNode* ZTSpriteBatchNode::batchNodeWithTexture(ZTTexture2D* tex, unsigned int capacity)
{
    return ztMakeAutoreleased<ZTSpriteBatchNode>(
        [&](ZTSpriteBatchNode* pBatchNode) { return pBatchNode->initWithTexture(tex, capacity); });
}

ZTSpriteBatchNode* ZTSpriteBatchNode::batchNodeWithFile(const char* fileImage)
{
    return batchNodeWithFile(fileImage, kDefaultSpriteBatchCapacity);
}

ZTSpriteBatchNode* ZTSpriteBatchNode::batchNodeWithFile(const char* fileImage, unsigned int capacity)
{
    return ztMakeAutoreleased<ZTSpriteBatchNode>(
        [&](ZTSpriteBatchNode* pBatchNode) { return pBatchNode->initWithFile(fileImage, capacity); });
}

bool ZTSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity)
{
    ZTTexture2D* pTexture = ZTTextureCache::sharedTextureCache()->addImage(fileImage);
    if (!pTexture) {
        ZTLog("ZTSpriteBatchNode: ERROR: no texture for %s\n", fileImage);
        return false;
    }
    return initWithTexture(pTexture, capacity);
}

bool ZTSpriteBatchNode::initWithTexture(ZTTexture2D* tex, unsigned int capacity)
{
    if (!tex) {
        ZTLog("ZTSpriteBatchNode: ERROR: a batch node needs a texture\n");
        return false;
    }
    // Starts from the premultiplied default; updateBlendFunc switches to SRC_ALPHA only for
    // textures without premultiplied alpha.
    m_blendFunc = ztBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    auto* pAtlas = new ZTTextureAtlas();
    // A failed atlas init releases the new atlas and leaves any earlier one in place.
    if (!pAtlas->initWithTexture(tex, capacity)) {
        pAtlas->release();
        return false;
    }
    ZT_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = pAtlas;
    updateBlendFunc();

    if (!m_pChildren) {
        childrenAlloc();
    }
    ZT_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new ZTArray();
    // A capacity of 0 becomes 1 for the list; the atlas takes the capacity as passed and grows on
    // insert.
    m_pobDescendants->initWithCapacity(capacity ? capacity : 1);
    return true;
}

ZTTexture2D* ZTSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas->getTexture();
}

void ZTSpriteBatchNode::setTexture(ZTTexture2D* texture)
{
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void ZTSpriteBatchNode::updateBlendFunc()
{
    if (!m_pobTextureAtlas->getTexture()->getHasPremultipliedAlpha()) {
        m_blendFunc = ztBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

// Children

void ZTSpriteBatchNode::addChild(ZTNode* child)
{
    ZTNode::addChild(child);
}

void ZTSpriteBatchNode::addChild(ZTNode* child, int zOrder)
{
    ZTNode::addChild(child, zOrder);
}

void ZTSpriteBatchNode::addChild(ZTNode* child, int zOrder, int tag)
{
    ZTAssert(child != nullptr, "child != __null");
    auto* pSprite = dynamic_cast<ZTSprite*>(child);
    ZTAssert(pSprite != nullptr, "child is a ZTSprite");
    // One GL texture name is required because the atlas draws all quads with a single texture.
    ZTAssert(pSprite->getTexture()->getName() == m_pobTextureAtlas->getTexture()->getName(),
             "pSprite->getTexture()->getName() == m_pobTextureAtlas->getTexture()->getName()");
    // The node joins the tree first so that atlasIndexForChild can find it among its brothers.
    ZTNode::addChild(child, zOrder, tag);
    insertChild(pSprite, atlasIndexForChild(pSprite, zOrder));
}

void ZTSpriteBatchNode::reorderChild(ZTNode* child, int zOrder)
{
    ZTAssert(child != nullptr, "child != __null");
    ZTAssert(m_pChildren->containsObject(child), "m_pChildren->containsObject(child)");
    if (zOrder == child->getZOrder()) {
        return;
    }
    // The retain keeps the child alive through removeChild; adding it again computes the slot for
    // the new z.
    child->retain();
    removeChild(child, false);
    addChild(child, zOrder);
    child->release();
}

void ZTSpriteBatchNode::removeChild(ZTNode* child, bool cleanup)
{
    if (!child) {
        return;
    }
    ZTAssert(m_pChildren->containsObject(child), "m_pChildren->containsObject(pSprite)");
    // addChild asserts that every child is a sprite. Its quad and its sprite subtree leave the
    // atlas before the node leaves the tree.
    removeSpriteFromAtlas(static_cast<ZTSprite*>(child));
    ZTNode::removeChild(child, cleanup);
}

void ZTSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    removeChild(static_cast<ZTNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
}

void ZTSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren) {
        for (ZTObject* pObject : *m_pChildren) {
            removeSpriteFromAtlas(static_cast<ZTSprite*>(pObject));
        }
    }
    ZTNode::removeAllChildrenWithCleanup(cleanup);
    // Sprites inserted under other parents are left too: they must not keep this node's atlas and an
    // index in it.
    for (ZTObject* pObject : *m_pobDescendants) {
        static_cast<ZTSprite*>(pObject)->useSelfRender();
    }
    // Once every sprite has left, the list and the atlas are cleared outright.
    m_pobDescendants->removeAllObjects();
    m_pobTextureAtlas->removeAllQuads();
}

// Atlas bookkeeping

void ZTSpriteBatchNode::increaseAtlasCapacity()
{
    // Grows by about a third: capacity 29 becomes 30*4/3 = 40, and capacity 0 becomes 1.
    const unsigned int quantity = (m_pobTextureAtlas->getCapacity() + 1) * 4 / 3;
    if (!m_pobTextureAtlas->resizeCapacity(quantity)) {
        ZTLog("ZTSpriteBatchNode: ERROR: not enough memory to grow the atlas to %u quads\n", quantity);
        ZTAssert(false, "false");
    }
}

void ZTSpriteBatchNode::insertChild(ZTSprite* sprite, unsigned int index)
{
    // One quad in one atlas: a sprite inserted again, or into another batch node, leaves its place first.
    ZTSpriteBatchNode* previous = sprite->getSpriteBatchNode();
    if (previous && previous->m_pobDescendants->containsObject(sprite)) {
        previous->removeSpriteFromAtlas(sprite);
        // An index counted with the sprite still in place may now be one past the end.
        index = std::min(index, m_pobDescendants->count());
    }
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    // Dirty so the next draw writes transformed vertices; the quad inserted below still holds the
    // sprite's local ones.
    sprite->setDirty(true);

    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity()) {
        increaseAtlasCapacity();
    }
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    m_pobDescendants->insertObject(sprite, index);
    const unsigned int count = m_pobDescendants->count();
    // Every sprite after the new slot moves up one. Inserting at 2 among indices 0..4 turns the
    // old 2..4 into 3..5.
    for (unsigned int i = index + 1; i < count; ++i) {
        ZTSprite* pFollowing = spriteAt(m_pobDescendants, i);
        pFollowing->setAtlasIndex(pFollowing->getAtlasIndex() + 1);
    }

    if (ZTArray* children = sprite->getChildren()) {
        for (ZTObject* pObject : *children) {
            if (ZTSprite* pChild = asSprite(pObject)) {
                // Sprite children are placed after this sprite has its index, each by its own z
                // relative to it.
                insertChild(pChild, atlasIndexForChild(pChild, pChild->getZOrder()));
            }
        }
    }
}

void ZTSpriteBatchNode::removeSpriteFromAtlas(ZTSprite* sprite)
{
    // The quad goes first, by the index the sprite still holds, because useSelfRender then resets
    // that index.
    m_pobTextureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->useSelfRender();

    const unsigned int index = m_pobDescendants->indexOfObject(sprite);
    if (index != ZTArray::kNotFound) {
        m_pobDescendants->removeObjectAtIndex(index);
        const unsigned int count = m_pobDescendants->count();
        // Later sprites move down one to close the gap.
        for (unsigned int i = index; i < count; ++i) {
            ZTSprite* pFollowing = spriteAt(m_pobDescendants, i);
            pFollowing->setAtlasIndex(pFollowing->getAtlasIndex() - 1);
        }
    }

    if (ZTArray* children = sprite->getChildren()) {
        for (ZTObject* pObject : *children) {
            if (auto* pChild = dynamic_cast<ZTSprite*>(pObject)) {
                // Sprite children go too, each by its own index, which the shift above has already
                // lowered.
                removeSpriteFromAtlas(pChild);
            }
        }
    }
}

unsigned int ZTSpriteBatchNode::highestAtlasIndexInChild(ZTSprite* sprite)
{
    // Repeatedly steps to the last sprite child and returns the index of the sprite where that
    // walk stops.
    while (ZTSprite* pLast = lastSpriteAmong(sprite, sprite->getChildrenCount())) {
        sprite = pLast;
    }
    return sprite->getAtlasIndex();
}

unsigned int ZTSpriteBatchNode::lowestAtlasIndexInChild(ZTSprite* sprite)
{
    // Repeatedly steps to the first sprite child and returns the index of the sprite where that
    // walk stops.
    while (ZTSprite* pFirst = firstSpriteChild(sprite)) {
        sprite = pFirst;
    }
    return sprite->getAtlasIndex();
}

unsigned int ZTSpriteBatchNode::atlasIndexForChild(ZTSprite* sprite, int z)
{
    ZTNode* pParent = sprite->getParent();
    ZTArray* brothers = pParent->getChildren();
    // Brothers that are not sprites have no place in the atlas.
    ZTSprite* pPrevious = lastSpriteAmong(pParent, brothers->indexOfObject(sprite));

    if (pParent == this) {
        // Directly under the batch node, the slot is right after the previous brother's walk-end
        // index, or 0 for the first sprite. A previous walk-end of 4 gives 5.
        return pPrevious ? highestAtlasIndexInChild(pPrevious) + 1 : 0;
    }

    auto* pParentSprite = static_cast<ZTSprite*>(pParent);
    if (!pPrevious) {
        // First sprite child: negative z takes the parent's slot and pushes the parent up one;
        // otherwise it goes right after the parent. With the parent at 3, z -1 gives 3 and z 0
        // gives 4.
        return z < 0 ? pParentSprite->getAtlasIndex() : pParentSprite->getAtlasIndex() + 1;
    }
    const bool sameSide = (pPrevious->getZOrder() < 0) == (z < 0);
    // After a brother on the same side of zero, the slot follows that brother's subtree. The first
    // non-negative child after negative ones goes right after the parent.
    return sameSide ? highestAtlasIndexInChild(pPrevious) + 1 : pParentSprite->getAtlasIndex() + 1;
}

unsigned int ZTSpriteBatchNode::rebuildIndexInOrder(ZTNode* parent, unsigned int index)
{
    // Gives consecutive indices in draw order: negative-z sprite children, then the node itself
    // (not the batch node), then the rest; it returns the next free index. For a sprite with
    // children at z -1 and 1 starting from 0, the child at -1 gets 0, the sprite 1 and the child
    // at 1 gets 2, and 3 is returned.
    ZTArray* children = parent->getChildren();
    if (children) {
        for (ZTObject* pObject : *children) {
            ZTSprite* pChild = asSprite(pObject);
            if (pChild && pChild->getZOrder() < 0) {
                index = rebuildIndexInOrder(pChild, index);
            }
        }
    }
    if (parent != this) {
        static_cast<ZTSprite*>(parent)->setAtlasIndex(index);
        ++index;
    }
    if (children) {
        for (ZTObject* pObject : *children) {
            ZTSprite* pChild = asSprite(pObject);
            if (pChild && pChild->getZOrder() >= 0) {
                index = rebuildIndexInOrder(pChild, index);
            }
        }
    }
    return index;
}

void ZTSpriteBatchNode::addQuadFromSprite(ZTSprite* sprite, unsigned int index)
{
    ZTAssert(sprite != nullptr, "sprite != __null");
    // Grows until the index fits and there is a free slot: capacity 3 with index 7 grows 3 to 5 to
    // 8.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        increaseAtlasCapacity();
    }
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    // The transform runs at once, so the atlas quad gets transformed vertices without waiting for
    // a draw.
    sprite->updateTransform();
}

ZTSpriteBatchNode* ZTSpriteBatchNode::addSpriteWithoutQuad(ZTSprite* child, unsigned int z, int aTag)
{
    ZTAssert(child != nullptr, "child != __null");
    // The z value becomes the atlas index. No quad is inserted and no later index is shifted.
    child->setAtlasIndex(z);
    unsigned int position = 0;
    for (ZTObject* pObject : *m_pobDescendants) {
        if (static_cast<ZTSprite*>(pObject)->getAtlasIndex() >= z) {
            ++position;
        }
    }
    m_pobDescendants->insertObject(child, position);
    ZTNode::addChild(child, static_cast<int>(z), aTag);
    return this;
}

// Drawing

void ZTSpriteBatchNode::visit()
{
    // Its sprites change in the atlas, not in its children: it draws every frame.
    ZTRenderer::sharedRenderer()->interruptRetention();
    // Children are never visited here; their quads are drawn from the atlas in draw.
    if (!m_bIsVisible) {
        return;
    }
    const VisitFrame frame = beginVisitTransform();
    draw();
    endVisitTransform(frame);
}

void ZTSpriteBatchNode::draw()
{
    ZTNode::draw();
    // An empty atlas skips all GL setup.
    if (m_pobTextureAtlas->getTotalQuads() == 0) {
        return;
    }
    // The atlas draws with GL: blending and texturing as the frame's default, not as the last queued
    // quads left them (an opaque run switches blending off).
    ZTRenderer::sharedRenderer()->beginDirectDraw();
    for (ZTObject* pObject : *m_pobDescendants) {
        auto* pSprite = static_cast<ZTSprite*>(pObject);
        // Each sprite rewrites its atlas quad only when something changed.
        pSprite->updateTransform();
        if (m_bDrawsSpriteOutlines) {
            // The debug outline is each sprite's bounding box, drawn as a closed polygon.
            const ZTRect box = pSprite->boundingBox();
            const ZTPoint vertices[4] = {
                ZTPoint(box.origin.x, box.origin.y),
                ZTPoint(box.origin.x + box.size.width, box.origin.y),
                ZTPoint(box.origin.x + box.size.width, box.origin.y + box.size.height),
                ZTPoint(box.origin.x, box.origin.y + box.size.height),
            };
            ztDrawPoly(vertices, 4, true);
        }
    }

    // The blend is set through the state cache right before the atlas draw, once every quad is
    // current.
    ZTGLStateCache::blendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

} // namespace zanth2d
