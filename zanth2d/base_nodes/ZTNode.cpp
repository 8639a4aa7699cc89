/*
 * Scene-graph node: holds its geometry both in points and in pixels (scaled by the director's
 * content scale factor), builds its node-to-parent matrix lazily when marked dirty, and keeps a
 * node-to-world matrix cached from its parent's. Children stay sorted by z order; adding and
 * removing passes on running state through onEnter and onExit, and visibility through the ancestor
 * flag. Actions and scheduling go to the director's action manager and scheduler, paused while the
 * node is not running or was paused by its caller. When the renderer retains, visit replays a
 * node's recorded quads if it is unchanged, and a recording node lists the children that must be
 * visited again, so that next time only they are visited and the other children's quads are
 * copied.
 */
#include "base_nodes/ZTNode.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ZTCamera.h"
#include "ZTDirector.h"
#include "ZTMacros.h"
#include "ZTScheduler.h"
#include "actions/ZTAction.h"
#include "actions/ZTActionManager.h"
#include "base_nodes/ZTNodeGrid.h"
#include "cocoa/ZTArray.h"
#include "platform/ZTCommon.h"
#include "support/ZTGLStack.h"
#include "support/ZTRenderer.h"
#include "support/ZTScriptEngineManager.h"
#include "support/ZTScriptEngineProtocol.h"
#include "touch_dispatcher/ZTTouch.h"

namespace zanth2d {

namespace {

float contentScaleFactor()
{
    // Points-to-pixels factor, read from the director on every call.
    return ZTDirector::sharedDirector()->getContentScaleFactor();
}

// No script engine is installed unless a scripting layer sets one.
ZTScriptEngineProtocol* scriptEngine()
{
    return ZTScriptEngineManager::installedScriptEngine();
}

bool isZero(const ZTPoint& p)
{
    // Exact comparison: it only serves to skip translations that would add nothing.
    return p.x == 0.0f && p.y == 0.0f;
}

// ZTAffineTransformTranslate's arithmetic, inlined for the visit, which makes transforms for every node
// that changed.
inline ZTAffineTransform translated(const ZTAffineTransform& t, float tx, float ty)
{
    // For example, translating the identity by (10, 5) gives tx = 10, ty = 5; on a matrix scaled
    // by 2 (a = d = 2), the same call gives tx = 20, ty = 10.
    return ZTAffineTransform{t.a, t.b, t.c, t.d, t.a * tx + t.c * ty + t.tx, t.b * tx + t.d * ty + t.ty};
}

// ZTAffineTransformConcat's arithmetic, inlined for the visit, which makes one for every node.
inline ZTAffineTransform concatenated(const ZTAffineTransform& t1, const ZTAffineTransform& t2)
{
    // t1 is applied first, then t2: concatenated(nodeToParent, parentToWorld) maps node space to
    // world space.
    return ZTAffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

} // namespace

unsigned ZTNode::s_uDrawingStamp = 1;
// Bumped by every markTransformDirty on any node.
unsigned ZTNode::s_uTransformMarks = 0;

ZTNode::ZTNode() = default;

ZTNode::~ZTNode()
{
    ZT_SAFE_RELEASE(m_pCamera);
    ZT_SAFE_RELEASE(m_pGrid);
    if (m_pChildren) {
        std::vector<ZTNode*> listed;
        // Moving to a new list epoch makes each child's unlistChild, reached from
        // setParent(nullptr) below, return at once instead of searching the list.
        takeChangedChildren(listed);
        // Children may outlive their parent through other owners: they must not point back here.
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))->setParent(nullptr);
        }
        m_pChildren->release();
    }
}

ZTNode* ZTNode::node()
{
    // Autoreleased: whoever keeps the node must retain it.
    ZTNode* pRet = new ZTNode();
    pRet->autorelease();
    return pRet;
}

int ZTNode::getZOrder() const
{
    return m_nZOrder;
}

void ZTNode::setZOrder(int z)
{
    m_nZOrder = z;
}

float ZTNode::getVertexZ() const
{
    // m_fVertexZ is kept in pixels; with a factor of 2, a stored 10 reads back as 5.
    return m_fVertexZ / contentScaleFactor();
}

void ZTNode::setVertexZ(float fVertexZ)
{
    m_fVertexZ = fVertexZ * contentScaleFactor();
    // The vertex Z reaches the model view through saveModelViewTimes or multModelView, so this
    // marks the drawing but leaves the 2D matrix alone.
    markDrawingChanged();
}

float ZTNode::getRotation() const
{
    return m_fRotation;
}

void ZTNode::setRotation(float fRotation)
{
    m_fRotation = fRotation;
    markTransformDirty();
}

float ZTNode::getScaleX() const
{
    return m_fScaleX;
}

void ZTNode::setScaleX(float fScaleX)
{
    m_fScaleX = fScaleX;
    markTransformDirty();
}

float ZTNode::getScaleY() const
{
    return m_fScaleY;
}

void ZTNode::setScaleY(float fScaleY)
{
    m_fScaleY = fScaleY;
    markTransformDirty();
}

float ZTNode::getScale() const
{
    // Only meaningful when both scales agree; asserts otherwise.
    ZTAssert(m_fScaleX == m_fScaleY, "m_fScaleX == m_fScaleY");
    return m_fScaleX;
}

void ZTNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}

const ZTPoint& ZTNode::getPosition() const
{
    return m_tPosition;
}

void ZTNode::setPosition(const ZTPoint& position)
{
    m_tPosition = position;
    // The pixel copy always follows; with a factor of 2, (10, 20) points become (20, 40) pixels.
    const float factor = contentScaleFactor();
    if (factor == 1.0f) {
        m_tPositionInPixels = position;
    } else {
        m_tPositionInPixels = ZTPoint(position.x * factor, position.y * factor);
    }
    markTransformDirty();
}

const ZTPoint& ZTNode::getPositionInPixels() const
{
    return m_tPositionInPixels;
}

void ZTNode::setPositionInPixels(const ZTPoint& position)
{
    m_tPositionInPixels = position;
    const float factor = contentScaleFactor();
    if (factor == 1.0f) {
        m_tPosition = position;
    } else {
        // Multiplying by the inverse: with a factor of 2, (20, 40) pixels become (10, 20) points.
        const float inverse = 1.0f / factor;
        m_tPosition = ZTPoint(position.x * inverse, position.y * inverse);
    }
    markTransformDirty();
}

void ZTNode::setPosition(float x, float y)
{
    setPosition(ZTPoint(x, y));
}

void ZTNode::setPositionInPixels(float x, float y)
{
    setPositionInPixels(ZTPoint(x, y));
}

void ZTNode::setPositionX(float x)
{
    // Goes through setPosition so the pixel copy and the dirty mark follow.
    setPosition(ZTPoint(x, m_tPosition.y));
}

void ZTNode::setPositionY(float y)
{
    setPosition(ZTPoint(m_tPosition.x, y));
}

// Both pointers must be valid; neither is checked.
void ZTNode::getPosition(float* x, float* y) const
{
    *x = m_tPosition.x;
    *y = m_tPosition.y;
}

float ZTNode::getPositionX() const
{
    return m_tPosition.x;
}

float ZTNode::getPositionY() const
{
    return m_tPosition.y;
}

float ZTNode::getSkewX() const
{
    return m_fSkewX;
}

void ZTNode::setSkewX(float fSkewX)
{
    m_fSkewX = fSkewX;
    markTransformDirty();
}

float ZTNode::getSkewY() const
{
    return m_fSkewY;
}

void ZTNode::setSkewY(float fSkewY)
{
    m_fSkewY = fSkewY;
    markTransformDirty();
}

ZTArray* ZTNode::getChildren() const
{
    return m_pChildren;
}

unsigned int ZTNode::getChildrenCount() const
{
    return m_pChildren ? m_pChildren->count() : 0;
}

ZTCamera* ZTNode::getCamera()
{
    if (!m_pCamera) {
        m_pCamera = new ZTCamera();
        // From now on its eye moves unmarked: the node is visited every frame, and so, through it, are
        // its ancestors; until then they may still draw it from what they kept.
        markDrawingChanged();
    }
    return m_pCamera;
}

ZTNodeGrid* ZTNode::getGrid() const
{
    return m_pGrid;
}

void ZTNode::setGrid(ZTNodeGrid* pGrid)
{
    // Retained before the old one is released, so setting the same grid again does not free it.
    ZT_SAFE_RETAIN(pGrid);
    ZT_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
    markDrawingChanged();
}

bool ZTNode::getIsVisible() const
{
    return m_bIsVisible;
}

void ZTNode::setIsVisible(bool bIsVisible)
{
    // No change means no mark and no walk through the children.
    if (bIsVisible == m_bIsVisible) {
        return;
    }
    m_bIsVisible = bIsVisible;
    markDrawingChanged();
    // A child is hidden when this node is invisible or any ancestor of this node is.
    const bool hidden = !m_bIsVisible || m_bIsAnyAncestorInvisible;
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))->setIsAnyAncestorInvisible(hidden);
    }
    m_bVisibilityChanged = true;
    // Hidden nodes are not visited: an ancestor that moved meanwhile left their cached places behind,
    // which a batched sprite shown again would draw at.
    if (!hidden) {
        refreshCachedWorldTransforms();
    }
}

void ZTNode::setIsAnyAncestorInvisible(bool bInvisible)
{
    // A node whose flag already matches has descendants that already agree, so the walk stops
    // there.
    if (bInvisible == m_bIsAnyAncestorInvisible) {
        return;
    }
    m_bVisibilityChanged = true;
    m_bIsAnyAncestorInvisible = bInvisible;
    const bool hidden = !m_bIsVisible || bInvisible;
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))->setIsAnyAncestorInvisible(hidden);
    }
}

void ZTNode::setRotationInversionNode(ZTNode* pNode)
{
    // Not retained. nodeToParentTransform subtracts the rotations of the ancestors up to and
    // including this node.
    m_pRotationInversionNode = pNode;
    markTransformDirty();
}

const ZTPoint& ZTNode::getAnchorPoint() const
{
    return m_tAnchorPoint;
}

void ZTNode::setAnchorPoint(const ZTPoint& point)
{
    // An equal anchor leaves the matrices alone.
    if (ZTPoint::ZTPointEqualToPoint(point, m_tAnchorPoint)) {
        return;
    }
    m_tAnchorPoint = point;
    updateAnchorPointInPixels();
    markTransformDirty();
}

const ZTPoint& ZTNode::getAnchorPointInPixels() const
{
    return m_tAnchorPointInPixels;
}

const ZTSize& ZTNode::getContentSize() const
{
    return m_tContentSize;
}

void ZTNode::setContentSize(const ZTSize& size)
{
    if (ZTSize::ZTSizeEqualToSize(size, m_tContentSize)) {
        return;
    }
    m_tContentSize = size;
    const float factor = contentScaleFactor();
    if (factor == 1.0f) {
        m_tContentSizeInPixels = size;
    } else {
        // With a factor of 2, 100 x 50 points become 200 x 100 pixels.
        m_tContentSizeInPixels = ZTSize(size.width * factor, size.height * factor);
    }
    updateAnchorPointInPixels();
    markTransformDirty();
}

const ZTSize& ZTNode::getContentSizeInPixels() const
{
    return m_tContentSizeInPixels;
}

void ZTNode::setContentSizeInPixels(const ZTSize& size)
{
    if (ZTSize::ZTSizeEqualToSize(size, m_tContentSizeInPixels)) {
        return;
    }
    m_tContentSizeInPixels = size;
    const float factor = contentScaleFactor();
    if (factor == 1.0f) {
        m_tContentSize = size;
    } else {
        // With a factor of 2, 200 x 100 pixels become 100 x 50 points.
        m_tContentSize = ZTSize(size.width / factor, size.height / factor);
    }
    updateAnchorPointInPixels();
    markTransformDirty();
}

void ZTNode::updateAnchorPointInPixels()
{
    // For example, 100 x 50 pixels with anchor (0.5, 0.5) give (50, 25).
    m_tAnchorPointInPixels = ZTPoint(m_tContentSizeInPixels.width * m_tAnchorPoint.x,
                                     m_tContentSizeInPixels.height * m_tAnchorPoint.y);
}

void ZTNode::markTransformDirty()
{
    // Invalidates the node-to-parent matrix, its inverse, and the flag that makes updateTransform
    // rebuild the matrix and the cached world transform.
    m_bIsTransformDirty = m_bIsInverseDirty = m_bIsTransformGLDirty = true;
    ++s_uTransformMarks;
    markDrawingChanged();
}

void ZTNode::setIsDrawableNode(bool bDrawable)
{
    if (bDrawable != m_bIsDrawableNode) {
        m_bIsDrawableNode = bDrawable;
        markDrawingChanged();
    }
}

bool ZTNode::getIsRunning() const
{
    return m_bIsRunning;
}

ZTNode* ZTNode::getParent() const
{
    return m_pParent;
}

void ZTNode::setParent(ZTNode* pParent)
{
    // A node leaving a parent is taken off that parent's list of changed children; 0 marks it as
    // listed nowhere.
    if (m_pParent != pParent) {
        if (m_pParent) {
            m_pParent->unlistChild(this);
        }
        m_uListedIn = 0;
    }
    m_pParent = pParent;
}

bool ZTNode::getIsRelativeAnchorPoint() const
{
    return m_bIsRelativeAnchorPoint;
}

void ZTNode::setIsRelativeAnchorPoint(bool bRelative)
{
    // Changes whether nodeToParentTransform first translates by the anchor.
    m_bIsRelativeAnchorPoint = bRelative;
    markTransformDirty();
}

int ZTNode::getTag() const
{
    return m_nTag;
}

void ZTNode::setTag(int nTag)
{
    m_nTag = nTag;
}

void* ZTNode::getUserData() const
{
    return m_pUserData;
}

void ZTNode::setUserData(void* pUserData)
{
    m_pUserData = pUserData;
}

void ZTNode::getTransformValues(transformValues_* pValues) const
{
    pValues->pos = m_tPositionInPixels;
    pValues->scaleX = m_fScaleX;
    pValues->scaleY = m_fScaleY;
    pValues->rotation = m_fRotation;
    pValues->skewX = m_fSkewX;
    pValues->skewY = m_fSkewY;
    pValues->ap = m_tAnchorPointInPixels;
    pValues->visible = m_bIsVisible;
}

char* ZTNode::description() const
{
    // The caller owns the buffer and must delete[] it; snprintf truncates anything past 99
    // characters.
    char* text = new char[100];
    std::snprintf(text, 100, "<ZTNode | Tag = %d>", m_nTag);
    return text;
}

// Children

void ZTNode::childrenAlloc()
{
    m_pChildren = new ZTArray();
    m_pChildren->initWithCapacity(4);
}

void ZTNode::insertChild(ZTNode* child, int z)
{
    markDrawingChanged();
    // The recorded layout of the children no longer matches them, so copying recorded quads is off
    // until a full visit.
    m_bChildrenListed = false;
    ZTNode* last = static_cast<ZTNode*>(m_pChildren->lastObject());
    // Appending is the common case. Otherwise, with z orders [-1, 0, 0, 2] and a new z of 0, the
    // scan passes the three entries not above 0 and inserts at index 3: equal z orders keep
    // insertion order, and the scan always stops because the last child's z is greater.
    if (!last || last->getZOrder() <= z) {
        m_pChildren->addObject(child);
    } else {
        unsigned int index = 0;
        while (static_cast<ZTNode*>(m_pChildren->objectAtIndex(index))->m_nZOrder <= z) {
            ++index;
        }
        m_pChildren->insertObject(child, index);
    }
    child->setZOrder(z);
}

void ZTNode::addChild(ZTNode* child, int zOrder, int tag)
{
    ZTAssert(child != nullptr, "child != __null");
    // A node has one parent: it must be removed before it is added elsewhere.
    ZTAssert(child->m_pParent == nullptr, "child->m_pParent == __null");
    if (!m_pChildren) {
        childrenAlloc();
    }
    insertChild(child, zOrder);
    child->setTag(tag);
    // Set before the world transforms are refreshed, since that walk goes up through m_pParent.
    child->setParent(this);
    // Its place in the world changed with its parent even where its own position did not.
    child->markTransformDirty();
    child->refreshCachedWorldTransforms();
    // The child inherits whether this node or any ancestor is hidden.
    child->setIsAnyAncestorInvisible(!m_bIsVisible || m_bIsAnyAncestorInvisible);
    // A child added to a running parent enters at once; otherwise it enters with the parent.
    if (m_bIsRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void ZTNode::addChild(ZTNode* child, int zOrder)
{
    ZTAssert(child != nullptr, "child != __null");
    // Keeps the child's own tag.
    addChild(child, zOrder, child->m_nTag);
}

void ZTNode::addChild(ZTNode* child)
{
    ZTAssert(child != nullptr, "child != __null");
    // Keeps the child's own z order and tag.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void ZTNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent) {
        m_pParent->removeChild(this, cleanup);
    }
}

void ZTNode::removeChild(ZTNode* child, bool cleanup)
{
    // Null or a node that is not a child is ignored.
    if (!m_pChildren || !child || !m_pChildren->containsObject(child)) {
        return;
    }
    detachChild(child, cleanup);
}

void ZTNode::removeChildByTag(int tag, bool cleanup)
{
    ZTAssert(tag != kZTNodeTagInvalid, "tag != kZTNodeTagInvalid");
    ZTNode* child = getChildByTag(tag);
    if (child) {
        removeChild(child, cleanup);
    }
}

void ZTNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren) {
        return;
    }
    // All leave: the list goes at once.
    std::vector<ZTNode*> listed;
    // The new epoch makes each child's unlistChild return at once; the whole list is dropped.
    takeChangedChildren(listed);
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        ZTNode* child = static_cast<ZTNode*>(m_pChildren->objectAtIndex(i));
        // Exit only applies to a running parent; cleanup stops the child's actions and selectors,
        // recursively.
        if (m_bIsRunning) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
    }
    m_pChildren->removeAllObjects();
    markDrawingChanged();
    m_bChildrenListed = false;
}

void ZTNode::detachChild(ZTNode* child, bool doCleanup)
{
    if (m_bIsRunning) {
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
    // Done last: reorderChild retains around this same call, since removal from the array may drop
    // the reference that keeps the child alive.
    m_pChildren->removeObject(child);
    markDrawingChanged();
    m_bChildrenListed = false;
}

void ZTNode::reorderChild(ZTNode* child, int zOrder)
{
    ZTAssert(child != nullptr, "child != __null");
    if (!m_pChildren || !m_pChildren->containsObject(child)) {
        ZTLog("ZTNode: WARNING: reorderChild with a node that is not a child of this node is ignored\n");
        return;
    }
    // Keeps the child alive between leaving the array and going back in.
    child->retain();
    m_pChildren->removeObject(child);
    // insertChild places it after the children with an equal z, so reordering to the same z moves
    // it to the end of those.
    insertChild(child, zOrder);
    child->release();
}

ZTNode* ZTNode::getChildByTag(int tag) const
{
    ZTAssert(tag != kZTNodeTagInvalid, "aTag != kZTNodeTagInvalid");
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        ZTNode* child = static_cast<ZTNode*>(m_pChildren->objectAtIndex(i));
        if (child->m_nTag == tag) {
            return child;
        }
    }
    return nullptr;
}

// Life cycle

void ZTNode::onEnter()
{
    // Children enter before this node resumes and is marked running; onExit reverses the order.
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))->onEnter();
    }
    // What its owner paused stays paused, wherever in the tree the node is put back.
    if (!m_bIsPausedByCaller) {
        ZTDirector::sharedDirector()->getScheduler()->resumeTarget(this);
        ZTDirector::sharedDirector()->getActionManager()->resumeTarget(this);
    }
    m_bIsRunning = true;
    if (m_nScriptHandler) {
        if (ZTScriptEngineProtocol* engine = scriptEngine()) {
            // Event 0 is enter and 1 is exit.
            engine->executeNodeEvent(m_nScriptHandler, 0);
        }
    }
}

void ZTNode::onEnterTransitionDidFinish()
{
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))->onEnterTransitionDidFinish();
    }
}

void ZTNode::onExit()
{
    ZTDirector::sharedDirector()->getScheduler()->pauseTarget(this);
    ZTDirector::sharedDirector()->getActionManager()->pauseTarget(this);
    m_bIsRunning = false;
    if (m_nScriptHandler) {
        if (ZTScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeNodeEvent(m_nScriptHandler, 1);
        }
    }
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))->onExit();
    }
}

void ZTNode::cleanup()
{
    // Removes actions through the action manager without stopping them, then every selector, then
    // the same for each descendant.
    stopAllActions();
    unscheduleAllSelectors();
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))->cleanup();
    }
}

void ZTNode::registerScriptHandler(int nHandler)
{
    // The previous handler is removed from the engine first; 0 means none.
    unregisterScriptHandler();
    m_nScriptHandler = nHandler;
}

void ZTNode::unregisterScriptHandler()
{
    if (m_nScriptHandler) {
        if (ZTScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(m_nScriptHandler);
        }
        m_nScriptHandler = 0;
    }
}

// Actions and scheduling

ZTAction* ZTNode::runAction(ZTAction* action)
{
    ZTAssert(action != nullptr, "action != __null");
    // Paused by its owner, it stays paused for what it is given until resumed, whatever was left of it.
    return ZTDirector::sharedDirector()->getActionManager()->addAction(action, this,
                                                                       !m_bIsRunning || m_bIsPausedByCaller);
}

void ZTNode::stopAllActions()
{
    ZTDirector::sharedDirector()->getActionManager()->removeAllActionsFromTarget(this);
}

void ZTNode::stopAction(ZTAction* action)
{
    ZTDirector::sharedDirector()->getActionManager()->removeAction(action);
}

void ZTNode::stopActionByTag(int tag)
{
    ZTAssert(tag != kZTActionTagInvalid, "tag != kZTActionTagInvalid");
    // The tag is passed on as unsigned.
    ZTDirector::sharedDirector()->getActionManager()->removeActionByTag(static_cast<unsigned int>(tag), this);
}

ZTAction* ZTNode::getActionByTag(int tag)
{
    ZTAssert(tag != kZTActionTagInvalid, "tag != kZTActionTagInvalid");
    return ZTDirector::sharedDirector()->getActionManager()->getActionByTag(static_cast<unsigned int>(tag),
                                                                            this);
}

unsigned int ZTNode::numberOfRunningActions()
{
    return ZTDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(this);
}

void ZTNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void ZTNode::scheduleUpdateWithPriority(int priority)
{
    // The update starts paused when the node is not running or its caller paused it.
    ZTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(
        this, priority, !m_bIsRunning || m_bIsPausedByCaller);
}

void ZTNode::unscheduleUpdate()
{
    ZTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
}

void ZTNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f);
}

void ZTNode::schedule(SEL_SCHEDULE selector, float interval)
{
    ZTAssert(selector, "selector");
    ZTAssert(interval >= 0, "interval >=0");
    ZTDirector::sharedDirector()->getScheduler()->scheduleSelector(selector, this, interval,
                                                                   !m_bIsRunning || m_bIsPausedByCaller);
}

void ZTNode::unschedule(SEL_SCHEDULE selector)
{
    // A null selector is ignored.
    if (!selector) {
        return;
    }
    ZTDirector::sharedDirector()->getScheduler()->unscheduleSelector(selector, this);
}

void ZTNode::unscheduleAllSelectors()
{
    ZTDirector::sharedDirector()->getScheduler()->unscheduleAllSelectorsForTarget(this);
}

void ZTNode::pauseSchedulerAndActions()
{
    // The flag keeps onEnter from resuming the node when it enters again.
    m_bIsPausedByCaller = true;
    ZTDirector::sharedDirector()->getScheduler()->pauseTarget(this);
    ZTDirector::sharedDirector()->getActionManager()->pauseTarget(this);
}

void ZTNode::resumeSchedulerAndActions()
{
    m_bIsPausedByCaller = false;
    ZTDirector::sharedDirector()->getScheduler()->resumeTarget(this);
    ZTDirector::sharedDirector()->getActionManager()->resumeTarget(this);
}

// Drawing

void ZTNode::draw() {}

ZTNode::VisitFrame ZTNode::beginVisitTransform()
{
    // Three ways: without a grid or camera the matrix is built on the CPU and saved times the
    // current model view; with a camera it is pushed on the GL stack; with an active grid the
    // grid's beforeDraw runs and the ancestors' transforms are applied again. The returned kind
    // tells endVisitTransform how to undo it.
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (!gridActive && !m_pCamera) {
        updateTransform();
        ZTGLStack::saveModelViewTimes(m_tTransform, m_fVertexZ);
        return VisitFrame::Cpu;
    }
    ZTGLStack::pushMatrix();
    if (gridActive) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    return gridActive ? VisitFrame::Grid : VisitFrame::GL;
}

void ZTNode::endVisitTransform(VisitFrame frame)
{
    // Must be given what beginVisitTransform returned for the same visit.
    if (frame == VisitFrame::Cpu) {
        ZTGLStack::restoreModelView();
        return;
    }
    if (frame == VisitFrame::Grid) {
        m_pGrid->afterDraw(this);
    }
    ZTGLStack::popMatrix();
}

void ZTNode::visit()
{
    // An invisible node draws nothing and visits none of its children.
    if (!m_bIsVisible) {
        return;
    }
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    const bool retaining = renderer->isRetaining();
    // A camera's eye, a grid's state and the rotations cancelled by an inversion node change without a
    // mark on this node.
    const bool retainable = retaining && m_bRetainable && !m_pCamera && !m_pGrid;
    // What the renderer looks at first, here where it costs no call: a node marked since is visited.
    const bool unmarked = m_tRetained.reusable && m_uDrawingStamp < m_tRetained.stamp;
    // Unchanged, under an unchanged parent: not even its matrix is needed.
    if (retainable && unmarked && !m_pRotationInversionNode &&
        renderer->queueRetained(m_tRetained, m_uDrawingStamp, nullptr)) {
        return;
    }
    // Taken before the transform, so beginRecording can tell whether this node or any under it
    // moved during the visit.
    const unsigned moves = ZTRenderer::s_uMovedNodes;
    const VisitFrame frame = beginVisitTransform();
    // A node that moved in this frame (it or an ancestor) is visited again in the next, with all below it:
    // what it queues now is not kept.
    const bool recording = retainable && frame == VisitFrame::Cpu && !m_bIsAncestorDirty;
    if (retainable && !recording) {
        // Not recorded this time: the old recording can no longer be replayed.
        m_tRetained.generation = 0;
        m_tRetained.reusable = false;
    }
    if (recording) {
        const GLfloat* matrix = ZTGLStack::modelView();
        // Replays with the current matrix, since the node itself was not marked.
        if (unmarked && renderer->queueRetained(m_tRetained, m_uDrawingStamp, matrix)) {
            endVisitTransform(frame);
            return;
        }
        renderer->beginRecording(m_tRetained, matrix, moves);
    } else if (retainable && !(m_pChildren && m_pChildren->data->num)) {
        // A moved leaf: the move (s_uMovedNodes) already keeps the enclosing recordings from being kept
        // whole, and nothing below it could take their matrix for granted.
        m_bChangedItself = false;
        m_bChildrenListed = false;
        if (m_bIsDrawableNode) {
            draw();
        }
        endVisitTransform(frame);
        return;
    } else if (retaining) {
        renderer->beginUnretained();
    }

    // Unchanged itself, only some children are visited and the others' quads copied.
    if (!(recording && !m_bChangedItself && m_bChildrenListed && !m_pRotationInversionNode &&
          renderer->canCopyRecorded(m_tRetained) && visitListedChildren(renderer))) {
        visitAllChildren(renderer, recording);
    }
    if (recording) {
        renderer->endRecording(m_tRetained);
    } else if (retaining) {
        renderer->endUnretained();
    }
    // Always last, matching beginVisitTransform.
    endVisitTransform(frame);
}

void ZTNode::takeChangedChildren(std::vector<ZTNode*>& into)
{
    // Hands the current list to the caller and empties the node's own; the new epoch makes every
    // child's m_uListedIn stale at once, so no child stays listed.
    into.clear();
    into.swap(m_changedChildren);
    // 0 is no epoch: a child that was never listed holds it.
    if (++m_uListEpoch == 0) {
        m_uListEpoch = 1;
    }
}

void ZTNode::unlistChild(ZTNode* child)
{
    // A child not listed in the current epoch is not in the list, so the search is skipped.
    if (child->m_uListedIn != m_uListEpoch) {
        return;
    }
    child->m_uListedIn = 0;
    auto at = std::find(m_changedChildren.begin(), m_changedChildren.end(), child);
    if (at != m_changedChildren.end()) {
        m_changedChildren.erase(at);
    }
}

void ZTNode::visitChildInPlace(ZTRenderer* renderer, ZTNode* child, unsigned index)
{
    // Kept for visitListedChildren, which checks the child is still at this index.
    child->m_uSiblingIndex = index;
    const unsigned first = renderer->recordedSoFar();
    const unsigned interruptions = renderer->getInterruptions();
    const unsigned moves = ZTRenderer::s_uMovedNodes;
    child->visit();
    ztRetainedQuads& slot = child->m_tRetained;
    slot.slotGeneration = renderer->recordingGeneration();
    // Where the child's quads start in the parent's recording and how many there are: 12 recorded
    // before and 18 after give first 12 and count 6.
    slot.slotFirst = first;
    slot.slotCount = renderer->recordedSoFar() - first;
    // What made this recording unfit to be kept whole is visited again next time.
    const bool again = interruptions != renderer->getInterruptions() || moves != ZTRenderer::s_uMovedNodes ||
                       child->m_pRotationInversionNode || !child->m_changedChildren.empty();
    // Listed at most once per epoch.
    if (again && child->m_uListedIn != m_uListEpoch) {
        child->m_uListedIn = m_uListEpoch;
        m_changedChildren.push_back(child);
    }
}

inline void ZTNode::prefetchChild(unsigned index) const
{
    // Indices past the end are skipped.
    if (index < m_pChildren->data->num) {
        static_cast<const ZTNode*>(m_pChildren->data->arr[index])->prefetch();
    }
}

void ZTNode::visitAllChildren(ZTRenderer* renderer, bool recording)
{
    // The list is made anew from what the children's visits show.
    std::vector<ZTNode*> listed;
    // Holds the old list only so its storage can be reused below.
    takeChangedChildren(listed);
    m_bChangedItself = false;
    // Children may be added during the visit: the array and its count are read again on every round.
    unsigned int i = 0;
    if (!recording) {
        for (; m_pChildren && i < m_pChildren->data->num; ++i) {
            prefetchChild(i + kPrefetchAhead);
            ZTNode* child = static_cast<ZTNode*>(m_pChildren->data->arr[i]);
            // Children with a negative z are drawn before this node, the rest after.
            if (child->m_nZOrder >= 0) {
                break;
            }
            child->visit();
        }
        if (m_bIsDrawableNode) {
            draw();
        }
        for (; m_pChildren && i < m_pChildren->data->num; ++i) {
            prefetchChild(i + kPrefetchAhead);
            static_cast<ZTNode*>(m_pChildren->data->arr[i])->visit();
        }
        m_bChildrenListed = false;
        return;
    }
    for (; m_pChildren && i < m_pChildren->data->num; ++i) {
        prefetchChild(i + kPrefetchAhead);
        ZTNode* child = static_cast<ZTNode*>(m_pChildren->data->arr[i]);
        if (child->m_nZOrder >= 0) {
            break;
        }
        visitChildInPlace(renderer, child, i);
    }
    // Taken after the negative-z children, so only this node's own draw decides whether the
    // children may be copied later.
    const unsigned interruptions = renderer->getInterruptions();
    const unsigned moves = ZTRenderer::s_uMovedNodes;
    if (m_bIsDrawableNode) {
        draw();
    }
    // Quads alone can be copied: drawing with GL, or a matrix rebuilt, needs draw() again.
    m_bChildrenListed = interruptions == renderer->getInterruptions() && moves == ZTRenderer::s_uMovedNodes;
    for (; m_pChildren && i < m_pChildren->data->num; ++i) {
        prefetchChild(i + kPrefetchAhead);
        visitChildInPlace(renderer, static_cast<ZTNode*>(m_pChildren->data->arr[i]), i);
    }
    // Keeps the storage for the next list.
    if (m_changedChildren.empty()) {
        // Nothing was listed: the old vector, emptied, becomes the list and keeps its storage.
        listed.clear();
        m_changedChildren.swap(listed);
    }
}

bool ZTNode::visitListedChildren(ZTRenderer* renderer)
{
    const unsigned count = m_pChildren ? m_pChildren->data->num : 0;
    // When most children changed, going through them all costs less than sorting them.
    if (m_changedChildren.size() * 4 > count + 8) {
        return false;
    }
    // In drawing order, each where its quads were: else the whole list is visited with every child.
    std::sort(m_changedChildren.begin(), m_changedChildren.end(),
              [](const ZTNode* a, const ZTNode* b) { return a->m_uSiblingIndex < b->m_uSiblingIndex; });
    const std::uint64_t generation = m_tRetained.generation;
    unsigned end = 0;
    bool known = true;
    for (const ZTNode* child : m_changedChildren) {
        const ztRetainedQuads& slot = child->m_tRetained;
        // Each listed child must still be this node's child at its recorded index, recorded in
        // this generation, with slots in ascending order that do not overlap.
        known = known && child->m_pParent == this && child->m_uSiblingIndex < count &&
                m_pChildren->data->arr[child->m_uSiblingIndex] == child &&
                slot.slotGeneration == generation && slot.slotFirst >= end;
        end = slot.slotFirst + slot.slotCount;
    }
    // A slot past the end of the recording cannot be copied around.
    if (!known || end > m_tRetained.count) {
        return false;
    }
    std::vector<ZTNode*> listed;
    takeChangedChildren(listed);
    const unsigned total = m_tRetained.count;
    renderer->beginCopyingRecorded(m_tRetained, count - unsigned(listed.size()));
    unsigned copied = 0;
    bool sameLayout = true;
    for (ZTNode* child : listed) {
        const unsigned first = child->m_tRetained.slotFirst;
        const unsigned quads = child->m_tRetained.slotCount;
        // With slots A (first 10, count 4) and B (first 30, count 2) in 50 quads: copy 0 to 10,
        // visit A, copy 14 to 30, visit B, then copy 32 to 50 below.
        renderer->copyRecorded(copied, first - copied);
        visitChildInPlace(renderer, child, child->m_uSiblingIndex);
        // A child whose quad count changed shifts where everything after it lies.
        sameLayout = sameLayout && child->m_tRetained.slotCount == quads;
        copied = first + quads;
    }
    renderer->copyRecorded(copied, total - copied);
    if (!sameLayout) {
        // The children not visited are placed by the old layout: they are all visited next time.
        renderer->renewRecordedLayout();
        m_bChildrenListed = false;
    }
    if (m_changedChildren.empty()) {
        listed.clear();
        m_changedChildren.swap(listed);
    }
    return true;
}

void ZTNode::refreshCachedWorldTransforms()
{
    // The parents' places as they are now: one may have moved since the last visit cached it (a node
    // placed just after it was added, for one).
    ZTAffineTransform parentToWorld = ZTAffineTransformIdentity;
    for (ZTNode* ancestor = m_pParent; ancestor; ancestor = ancestor->m_pParent) {
        // Starting from the parent and going up, so the product maps parent space to world space.
        parentToWorld = ZTAffineTransformConcat(parentToWorld, ancestor->nodeToParentTransform());
    }
    refreshCachedWorldTransformsBelow(parentToWorld);
}

void ZTNode::refreshCachedWorldTransformsBelow(const ZTAffineTransform& parentToWorld)
{
    m_tCachedNodeToWorldTransform = ZTAffineTransformConcat(nodeToParentTransform(), parentToWorld);
    // Batched sprites drawn before the next visit reaches them rewrite their quads from it.
    m_bIsAncestorDirty = true;
    // Every descendant, hidden or not, gets its cached transform from the one just made.
    for (unsigned int i = 0; i < getChildrenCount(); ++i) {
        static_cast<ZTNode*>(m_pChildren->objectAtIndex(i))
            ->refreshCachedWorldTransformsBelow(m_tCachedNodeToWorldTransform);
    }
}

void ZTNode::transformAncestors()
{
    // Root first, so the GL matrix carries the whole chain down to this node.
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void ZTNode::updateTransform()
{
    // A node whose matrix was rebuilt outside a visit (bounding box, conversions) still counts as
    // changed, so that its descendants refresh their cached world transforms too.
    m_bIsAncestorDirty =
        m_bIsTransformDirty || m_bIsTransformGLDirty || (m_pParent && m_pParent->m_bIsAncestorDirty);
    if (m_bIsAncestorDirty) {
        // What the enclosing visits record would leave the flag set where their nodes are not visited.
        ++ZTRenderer::s_uMovedNodes;
    }

    bool changed = false;
    // nodeToParentTransform only rebuilds when m_bIsTransformDirty is set; this flag decides
    // whether the world cache follows.
    if (m_bIsTransformGLDirty) {
        nodeToParentTransform();
        m_bIsTransformGLDirty = false;
        changed = true;
    } else if (m_bIsAncestorDirty && m_pRotationInversionNode) {
        // The cancelled rotations belong to ancestors, so their change rebuilds this matrix too.
        m_bIsTransformDirty = true;
        nodeToParentTransform();
        changed = true;
    }

    if (changed || m_bIsAncestorDirty) {
        // Relies on the parent's cache being current: in a visit the parent's updateTransform has
        // already run.
        m_tCachedNodeToWorldTransform =
            m_pParent ? concatenated(m_tTransform, m_pParent->m_tCachedNodeToWorldTransform) : m_tTransform;
    }
}

void ZTNode::transform()
{
    updateTransform();
    ZTGLStack::multModelView(m_tTransform, m_fVertexZ);

    // The camera is located around the anchor unless an active grid handles the drawing.
    if (m_pCamera && !(m_pGrid && m_pGrid->isActive())) {
        if (!isZero(m_tAnchorPointInPixels)) {
            glTranslated(m_tAnchorPointInPixels.x, m_tAnchorPointInPixels.y, 0);
            m_pCamera->locate();
            glTranslated(-m_tAnchorPointInPixels.x, -m_tAnchorPointInPixels.y, 0);
        } else {
            m_pCamera->locate();
        }
    }
}

// Coordinates

ZTAffineTransform ZTNode::nodeToParentTransform()
{
    if (!m_bIsTransformDirty) {
        return m_tTransform;
    }
    ZTAffineTransform t = ZTAffineTransformIdentity;
    // With a relative anchor, only the final minus-anchor translation applies, so the anchor lands
    // on the position: anchor (50, 25) at position (100, 100) puts the origin at (50, 75).
    // Otherwise the two anchor translations cancel, the origin stays at the position, and
    // rotation, skew and scale still turn about the anchor.
    if (!m_bIsRelativeAnchorPoint && !isZero(m_tAnchorPointInPixels)) {
        t = translated(t, m_tAnchorPointInPixels.x, m_tAnchorPointInPixels.y);
    }
    if ((m_nTransformMask & 1) && !isZero(m_tPositionInPixels)) {
        t = translated(t, m_tPositionInPixels.x, m_tPositionInPixels.y);
    }
    if (m_nTransformMask & 2) {
        float angle = m_fRotation;
        if (m_pRotationInversionNode) {
            // Subtracts each ancestor's rotation up to and including the inversion node: parent 30
            // and inversion grandparent 15 with own 0 give -45.
            for (ZTNode* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
                angle -= ancestor->getRotation();
                if (ancestor == m_pRotationInversionNode) {
                    break;
                }
            }
        }
        if (angle != 0.0f) {
            t = ZTAffineTransformRotate(t, angle * -0.0174532924f);
        }
    }
    if ((m_nTransformMask & 8) && (m_fSkewX != 0.0f || m_fSkewY != 0.0f)) {
        const ZTAffineTransform skew{
            1.0f, std::tan(m_fSkewY * 0.0174532924f), std::tan(m_fSkewX * 0.0174532924f), 1.0f, 0.0f, 0.0f};
        t = concatenated(skew, t);
    }
    if ((m_nTransformMask & 4) && !(m_fScaleX == 1.0f && m_fScaleY == 1.0f)) {
        // Scales the two basis columns and leaves the translation alone.
        t = ZTAffineTransform{t.a * m_fScaleX, t.b * m_fScaleX, t.c * m_fScaleY, t.d * m_fScaleY, t.tx, t.ty};
    }
    if (!isZero(m_tAnchorPointInPixels)) {
        t = translated(t, -m_tAnchorPointInPixels.x, -m_tAnchorPointInPixels.y);
    }
    m_tTransform = t;
    m_bIsTransformDirty = false;
    return m_tTransform;
}

ZTAffineTransform ZTNode::parentToNodeTransform()
{
    if (m_bIsInverseDirty) {
        // The inverse is rebuilt only after a markTransformDirty.
        m_tInverse = ZTAffineTransformInvert(nodeToParentTransform());
        m_bIsInverseDirty = false;
    }
    return m_tInverse;
}

ZTAffineTransform ZTNode::nodeToWorldTransform()
{
    ZTAffineTransform t = nodeToParentTransform();
    if (m_pParent) {
        // The parent's cached world transform is used as it stands; refreshCachedWorldTransforms
        // or a visit keeps it current.
        t = ZTAffineTransformConcat(t, m_pParent->m_tCachedNodeToWorldTransform);
    }
    return t;
}

ZTAffineTransform ZTNode::worldToNodeTransform()
{
    return ZTAffineTransformInvert(nodeToWorldTransform());
}

ZTPoint ZTNode::convertToNodeSpace(const ZTPoint& worldPoint)
{
    const float factor = contentScaleFactor();
    if (factor == 1.0f) {
        return __ZTPointApplyAffineTransform(worldPoint, worldToNodeTransform());
    }
    // Pixels are what the matrices work in: the point is scaled up, transformed and scaled back.
    ZTPoint p = __ZTPointApplyAffineTransform(ZTPoint(worldPoint.x * factor, worldPoint.y * factor),
                                              worldToNodeTransform());
    return ZTPoint(p.x / factor, p.y / factor);
}

ZTPoint ZTNode::convertToWorldSpace(const ZTPoint& nodePoint)
{
    const float factor = contentScaleFactor();
    if (factor == 1.0f) {
        return __ZTPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
    }
    ZTPoint p = __ZTPointApplyAffineTransform(ZTPoint(nodePoint.x * factor, nodePoint.y * factor),
                                              nodeToWorldTransform());
    return ZTPoint(p.x / factor, p.y / factor);
}

ZTPoint ZTNode::convertToNodeSpaceAR(const ZTPoint& worldPoint)
{
    const float factor = contentScaleFactor();
    ZTPoint anchor = m_tAnchorPointInPixels;
    if (factor != 1.0f) {
        // The anchor in points, subtracted so the result is relative to the anchor.
        anchor = ZTPoint(anchor.x / factor, anchor.y / factor);
    }
    ZTPoint p = convertToNodeSpace(worldPoint);
    return ZTPoint(p.x - anchor.x, p.y - anchor.y);
}

ZTPoint ZTNode::convertToWorldSpaceAR(const ZTPoint& nodePoint)
{
    const float factor = contentScaleFactor();
    ZTPoint anchor = m_tAnchorPointInPixels;
    if (factor != 1.0f) {
        anchor = ZTPoint(anchor.x / factor, anchor.y / factor);
    }
    return convertToWorldSpace(ZTPoint(nodePoint.x + anchor.x, nodePoint.y + anchor.y));
}

ZTPoint ZTNode::convertToWindowSpace(const ZTPoint& nodePoint)
{
    return ZTDirector::sharedDirector()->convertToUI(convertToWorldSpace(nodePoint));
}

ZTPoint ZTNode::convertTouchToNodeSpace(ZTTouch* touch)
{
    ZTPoint point = ZTDirector::sharedDirector()->convertToGL(touch->locationInView());
    return convertToNodeSpace(point);
}

ZTPoint ZTNode::convertTouchToNodeSpaceAR(ZTTouch* touch)
{
    ZTPoint point = ZTDirector::sharedDirector()->convertToGL(touch->locationInView());
    return convertToNodeSpaceAR(point);
}

ZTRect ZTNode::boundingBoxInPixels()
{
    ZTRect rect;
    rect.size = m_tContentSizeInPixels;
    // The content rect from the origin, in pixels, mapped into the parent's space and bounded.
    return ZTRectApplyAffineTransform(rect, nodeToParentTransform());
}

ZTRect ZTNode::boundingBox()
{
    ZTRect rect = boundingBoxInPixels();
    const float factor = contentScaleFactor();
    // Back to points; each component is divided by the factor.
    rect.origin = ZTPoint(rect.origin.x / factor, rect.origin.y / factor);
    rect.size = ZTSize(rect.size.width / factor, rect.size.height / factor);
    return rect;
}

} // namespace zanth2d
