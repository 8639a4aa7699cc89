#pragma once

#include "ZTScheduler.h"
#include "cocoa/ZTAffineTransform.h"
#include "cocoa/ZTGeometry.h"
#include "cocoa/ZTObject.h"
#include "support/ZTRetainedQuads.h"

#include <cstddef>
#include <vector>

namespace zanth2d {

class ZTAction;
class ZTArray;
class ZTCamera;
class ZTNodeGrid;
class ZTRenderer;
class ZTTouch;

enum
{
    kZTNodeTagInvalid = -1,
};

// What a batch node reads of a child in one go.
struct transformValues_
{
    ZTPoint pos; // position in pixels
    float scaleX;
    float scaleY;
    float rotation; // degrees
    float skewX;    // degrees
    float skewY;    // degrees
    ZTPoint ap;     // anchor point in pixels
    bool visible;
};

// Element of the retained scene graph. Positions, sizes and anchors exist in points and in pixels
// (points x the director's content scale factor); transforms are kept in pixels; angles are degrees.
// Children are kept sorted by z order, equal z orders in insertion order; the node retains its children,
// a child does not retain its parent.
class ZTNode : public ZTObject
{
public:
    ZTNode();
    ~ZTNode() override;

    // An autoreleased node.
    static ZTNode* node();

    virtual int getZOrder() const;
    virtual float getVertexZ() const;
    virtual void setVertexZ(float fVertexZ);
    virtual float getRotation() const;
    virtual void setRotation(float fRotation);
    virtual float getScaleX() const;
    virtual void setScaleX(float fScaleX);
    virtual float getScaleY() const;
    virtual void setScaleY(float fScaleY);
    virtual const ZTPoint& getPosition() const;
    virtual void setPosition(const ZTPoint& position);
    virtual const ZTPoint& getPositionInPixels() const;
    virtual void setPositionInPixels(const ZTPoint& position);
    virtual float getSkewX() const;
    virtual void setSkewX(float fSkewX);
    virtual float getSkewY() const;
    virtual void setSkewY(float fSkewY);
    // Null until the first child is added.
    virtual ZTArray* getChildren() const;
    // Created on first use; owned by the node.
    virtual ZTCamera* getCamera();
    virtual ZTNodeGrid* getGrid() const;
    // Retains the new grid, releases the old one.
    virtual void setGrid(ZTNodeGrid* pGrid);
    virtual bool getIsVisible() const;
    virtual void setIsVisible(bool bIsVisible);
    virtual const ZTPoint& getAnchorPoint() const;
    virtual void setAnchorPoint(const ZTPoint& point);
    virtual const ZTPoint& getAnchorPointInPixels() const;
    virtual const ZTSize& getContentSize() const;
    virtual void setContentSize(const ZTSize& size);
    virtual const ZTSize& getContentSizeInPixels() const;
    virtual void setContentSizeInPixels(const ZTSize& size);
    virtual bool getIsRunning() const;
    virtual ZTNode* getParent() const;
    // Stores only; addChild and removeChild keep it in step with the tree.
    virtual void setParent(ZTNode* pParent);
    virtual bool getIsRelativeAnchorPoint() const;
    virtual void setIsRelativeAnchorPoint(bool bRelative);
    virtual int getTag() const;
    virtual void setTag(int nTag);
    virtual void* getUserData() const;
    // Not owned.
    virtual void setUserData(void* pUserData);

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void registerScriptHandler(int nHandler);
    virtual void unregisterScriptHandler();

    virtual void addChild(ZTNode* child);
    virtual void addChild(ZTNode* child, int zOrder);
    virtual void addChild(ZTNode* child, int zOrder, int tag);
    // Nothing when child is not a child of this node.
    virtual void removeChild(ZTNode* child, bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves the child after its siblings of the same z order; a node that is not a child is left alone
    // (with a warning).
    virtual void reorderChild(ZTNode* child, int zOrder);
    // Stops all actions and scheduled selectors of this subtree.
    virtual void cleanup();
    virtual void draw();
    // Draws this subtree: children with z order below 0, then this node, then the others. With the
    // renderer's retention on, a subtree in which nothing changed since its last visit, under the same
    // model-view matrix, is not visited: the quads it queued then are queued again.
    virtual void visit();

    void setScale(float scale);
    // Asserts that both scales are equal.
    float getScale() const;
    void setZOrder(int z);

    void setPosition(float x, float y);
    void setPositionInPixels(float x, float y);
    void setPositionX(float x);
    void setPositionY(float y);
    void getPosition(float* x, float* y) const;
    float getPositionX() const;
    float getPositionY() const;

    unsigned int getChildrenCount() const;

    // A container node can switch its own draw() off; its transform and children still apply.
    bool getIsDrawableNode() const { return m_bIsDrawableNode; }
    void setIsDrawableNode(bool bDrawable);
    // Asks the cache for the node's own fields: a walk over many nodes (a frame's moves, a visit of many
    // children) waits on memory for each otherwise, and can ask a few nodes ahead.
    void prefetch() const
    {
        const char* at = reinterpret_cast<const char*>(this);
        for (std::size_t offset = 0; offset < sizeof(ZTNode); offset += 64) {
            __builtin_prefetch(at + offset);
        }
    }
    // What this node draws changed otherwise than through its transform, visibility, order or children
    // (which mark it themselves): it and its ancestors are visited in the next frame. A node that queues
    // quads calls it whenever what it queues changes.
    void markDrawingChanged()
    {
        m_bChangedItself = true;
        const unsigned stamp = s_uDrawingStamp;
        // A node stamped already and listed in its parent has its ancestors stamped and listed too.
        for (ZTNode* node = this; node; node = node->m_pParent) {
            const bool stamped = node->m_uDrawingStamp == stamp;
            node->m_uDrawingStamp = stamp;
            if (!node->m_pParent) {
                break;
            }
            if (node->m_uListedIn != node->m_pParent->m_uListEpoch) {
                node->m_uListedIn = node->m_pParent->m_uListEpoch;
                node->m_pParent->m_changedChildren.push_back(node);
            } else if (stamped) {
                break;
            }
        }
    }
    // On by default. Off for a node whose drawing depends on more than the tree marks (ZTNode::visit):
    // it and its ancestors are visited every frame.
    bool getIsRetainable() const { return m_bRetainable; }
    void setIsRetainable(bool bRetainable) { m_bRetainable = bRetainable; }
    // Grows with each frame (the renderer's beginFrame); a change is stamped with it, which tells it from
    // what was recorded before it (ztRetainedQuads::stamp).
    static unsigned s_uDrawingStamp;
    // Grows with every node whose transform is marked changed: unchanged, no cached world transform
    // can have gone stale.
    static unsigned s_uTransformMarks;
    // Whether some ancestor is hidden; kept up to date by setIsVisible and addChild.
    bool getIsAnyAncestorInvisible() const { return m_bIsAnyAncestorInvisible; }
    void setIsAnyAncestorInvisible(bool bInvisible);
    // Set whenever the visibility or the hidden-ancestor flag changes; batch nodes read and clear it.
    bool getVisibilityChanged() const { return m_bVisibilityChanged; }
    void setVisibilityChanged(bool bChanged) { m_bVisibilityChanged = bChanged; }
    // An ancestor (not retained) up to which the ancestors' rotations are cancelled; null for none.
    ZTNode* getRotationInversionNode() const { return m_pRotationInversionNode; }
    void setRotationInversionNode(ZTNode* pNode);

    const ZTAffineTransform& getCachedNodeToWorldTransform() const { return m_tCachedNodeToWorldTransform; }
    // The cached world transforms of this subtree, from its ancestors' places as they are now: a node
    // moved to another parent, or batched and drawn before its visit, is at its new place at once.
    void refreshCachedWorldTransforms();
    const ZTAffineTransform& getCachedNodeToParentTransform() const { return m_tTransform; }
    // Whether this node or an ancestor changed its transform since the previous visit.
    bool isAncestorDirty() const { return m_bIsAncestorDirty; }
    void getTransformValues(transformValues_* pValues) const;

    int getScriptHandler() const { return m_nScriptHandler; }

    // A new char[100] that the caller deletes.
    char* description() const;

    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup);
    // The first child with the tag, or null.
    ZTNode* getChildByTag(int tag) const;

    // Runs the action on this node (paused while the node is not running); returns the action that runs:
    // a copy of one already running on another node.
    ZTAction* runAction(ZTAction* action);
    void stopAllActions();
    void stopAction(ZTAction* action);
    void stopActionByTag(int tag);
    ZTAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    // interval in seconds; 0 calls the selector every frame.
    void schedule(SEL_SCHEDULE selector, float interval);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    // A pause given here outlasts leaving and entering the running tree (onExit, onEnter) until resumed,
    // and holds for the actions and selectors given to the node meanwhile.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Multiplies this node's transform onto the model-view matrix (used by visit and grids); a node with
    // a camera must be on GL's matrix (ZTGLStack::pushMatrix).
    void transform();
    // What transform() does but the multiplication: the node's transform, its dirty flags and its cached
    // world transform brought up to date.
    void updateTransform();
    void transformAncestors();

    // Transforms in pixels.
    ZTAffineTransform nodeToParentTransform();
    ZTAffineTransform parentToNodeTransform();
    // Uses the parent's world transform cached by the last visit.
    ZTAffineTransform nodeToWorldTransform();
    ZTAffineTransform worldToNodeTransform();

    // Conversions take and return points.
    ZTPoint convertToNodeSpace(const ZTPoint& worldPoint);
    ZTPoint convertToWorldSpace(const ZTPoint& nodePoint);
    ZTPoint convertToNodeSpaceAR(const ZTPoint& worldPoint);
    ZTPoint convertToWorldSpaceAR(const ZTPoint& nodePoint);
    ZTPoint convertToWindowSpace(const ZTPoint& nodePoint);
    ZTPoint convertTouchToNodeSpace(ZTTouch* touch);
    ZTPoint convertTouchToNodeSpaceAR(ZTTouch* touch);

    // The content rectangle in the parent's space.
    ZTRect boundingBox();
    ZTRect boundingBoxInPixels();

protected:
    void childrenAlloc();
    void insertChild(ZTNode* child, int z);
    void detachChild(ZTNode* child, bool doCleanup);
    void markTransformDirty();
    void updateAnchorPointInPixels();
    // The same from the parent's world transform.
    void refreshCachedWorldTransformsBelow(const ZTAffineTransform& parentToWorld);
    // How a visit's frame was opened, for the matching end call.
    enum class VisitFrame
    {
        // On the CPU matrix (see ZTGLStack).
        Cpu,
        // On GL's matrix, for a camera that multiplies onto it itself.
        GL,
        // On GL's matrix, drawn through the active grid.
        Grid,
    };
    // The frame of every visit: saves the matrix, starts an active grid and applies this node's
    // transform.
    VisitFrame beginVisitTransform();
    void endVisitTransform(VisitFrame frame);
    // The children's visits of a visit that records (or not, `recording`) with every child visited; it
    // lists the children to visit again next time.
    void visitAllChildren(ZTRenderer* renderer, bool recording);
    // How far ahead of the child visited a visit asks the cache for the next children (prefetchChild): far
    // enough for memory to answer before their turn, near enough for them to stay in the cache.
    static constexpr unsigned kPrefetchAhead = 4;
    // Asks the cache for the child at the index, when there is one.
    inline void prefetchChild(unsigned index) const;
    // The same when only the listed children changed: the quads of the others are copied. False, with
    // nothing queued, when the list cannot tell where their quads lie.
    bool visitListedChildren(ZTRenderer* renderer);
    // Visits a child of a recording visit, notes where its quads went and lists it again when it must be
    // visited next time too.
    void visitChildInPlace(ZTRenderer* renderer, ZTNode* child, unsigned index);
    // Takes this node's listed children off the list.
    void takeChangedChildren(std::vector<ZTNode*>& into);
    // Takes the child off the list when it leaves.
    void unlistChild(ZTNode* child);

    // What every visit reads comes first, so that it takes few cache lines: the tree, the flags, what
    // keeps the subtree's quads and the transforms; then what rebuilding a changed transform reads; the
    // rest after them.
    ZTArray* m_pChildren = nullptr;
    ZTNode* m_pParent = nullptr;
    ZTNodeGrid* m_pGrid = nullptr;
    int m_nZOrder = 0;
    float m_fVertexZ = 0.0f;
    bool m_bIsVisible = true;
    bool m_bIsDrawableNode = true;
    bool m_bIsTransformDirty = true;
    // The transform changed since the last visit multiplied it onto the model-view matrix.
    bool m_bIsTransformGLDirty = true;
    bool m_bIsAncestorDirty = true;
    bool m_bIsInverseDirty = true;
    bool m_bIsAnyAncestorInvisible = false;
    bool m_bVisibilityChanged = false;
    bool m_bRetainable = true;
    ZTCamera* m_pCamera = nullptr;
    ZTNode* m_pRotationInversionNode = nullptr;
    // When the node or something below it last changed what it draws (markDrawingChanged).
    unsigned m_uDrawingStamp = 0;
    // What the subtree queued when last visited with retention on; a node kept whole reads no further.
    ztRetainedQuads m_tRetained;
    // The children marked since this node's last visit, or visited then and to be visited again (they
    // changed their place, could not be retained, drew with GL themselves); each knows it is listed.
    std::vector<ZTNode*> m_changedChildren;
    // Where this node was among its parent's children at the parent's last visit of every child.
    unsigned m_uSiblingIndex = 0;
    // Listed in the parent's m_changedChildren while equal to the parent's m_uListEpoch, which grows
    // when the list is taken: the list empties without touching every child.
    unsigned m_uListedIn = 0;
    unsigned m_uListEpoch = 1;
    // markDrawingChanged was called on this node (not only on a descendant) since its last visit.
    bool m_bChangedItself = true;
    // The last visit recorded every child with the list kept since, and its own draw() queued only quads:
    // the next may visit the listed children alone.
    bool m_bChildrenListed = false;
    ZTAffineTransform m_tTransform = ZTAffineTransformIdentity;
    ZTAffineTransform m_tCachedNodeToWorldTransform = ZTAffineTransformIdentity;

    ZTPoint m_tPositionInPixels;
    ZTPoint m_tAnchorPointInPixels;
    float m_fRotation = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    // Bits 1 position, 2 rotation, 4 scale, 8 skew: the parts nodeToParentTransform applies.
    int m_nTransformMask = 15;
    bool m_bIsRelativeAnchorPoint = true;

    ZTPoint m_tPosition;
    ZTPoint m_tAnchorPoint;
    ZTSize m_tContentSize;
    ZTSize m_tContentSizeInPixels;
    bool m_bIsRunning = false;
    // Set by pauseSchedulerAndActions, cleared by resumeSchedulerAndActions: onEnter then resumes nothing.
    bool m_bIsPausedByCaller = false;
    int m_nTag = kZTNodeTagInvalid;
    int m_nScriptHandler = 0;
    void* m_pUserData = nullptr;
    ZTAffineTransform m_tInverse = ZTAffineTransformIdentity;
};

} // namespace zanth2d
