/*
 * Tests ZTNode's child list, visibility flags, visit and draw order, transforms and their caches,
 * and how its scheduled updates and actions pause and resume with its running state. A global
 * gtest environment creates one GL test context and the ZTGLStack before any test and destroys
 * them, in reverse order, after all of them. Each NodeTest starts from an identity model-view
 * matrix. After each test the fixture puts the content scale factor back to 1, pops the
 * autorelease pool manager, and checks that the GL stack is back to depth 0 with no GL error.
 * RecordingNode's log and counters, plus the local RecordingGrid and CountingAction helpers, let
 * tests see calls in order.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "PointIs.h"
#include "RecordingNode.h"
#include "ZTDirector.h"
#include "ZTScheduler.h"
#include "actions/ZTAction.h"
#include "base_nodes/ZTNode.h"
#include "base_nodes/ZTNodeGrid.h"
#include "cocoa/ZTArray.h"
#include "cocoa/ZTAutoreleasePool.h"
#include "support/ZTGLStack.h"

using namespace zanth2d;

namespace {

// Set while the environment is up, so each test's SetUp can assert a GL context exists before
// calling GL.
GLTestContext* g_context = nullptr;

class GLEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The context is made before the stack and destroyed after it, so the stack always has a
        // live context.
        m_context = std::make_unique<GLTestContext>();
        g_context = m_context.get();
        ZTGLStack::createStack();
    }
    void TearDown() override
    {
        ZTGLStack::releaseStack();
        g_context = nullptr;
        m_context.reset();
    }

private:
    std::unique_ptr<GLTestContext> m_context;
};

// Registering here runs during static initialisation, before any test. gtest takes ownership of
// the environment it is given.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

class NodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(g_context, nullptr);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        // Tests that set a scale factor of 2 would otherwise leave it in place for later tests.
        ZTDirector::sharedDirector()->setContentScaleFactor(1.0f);
        ZTPoolManager::getInstance()->pop();
        // Every push a visit makes on ZTGLStack must be popped by the end of the test.
        EXPECT_EQ(ZTGLStack::getDepth(), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Returns the children's tags as strings in child-list order, so ordering checks compare
    // against plain lists.
    std::vector<std::string> names(ZTNode* parent)
    {
        std::vector<std::string> result;
        for (unsigned int i = 0; i < parent->getChildrenCount(); ++i) {
            result.push_back(
                std::to_string(static_cast<ZTNode*>(parent->getChildren()->objectAtIndex(i))->getTag()));
        }
        return result;
    }

    // Every tick advances the director's scheduler by 0.1 s, which drives both scheduled updates
    // and actions.
    static void tick() { ZTDirector::sharedDirector()->getScheduler()->tick(0.1f); }

    // Takes the node from its parent to another without letting it go.
    static void moveTo(ZTNode* node, ZTNode* parent)
    {
        // The node is retained first so that removing it, with cleanup set to false, cannot drop
        // its last reference. It is released only after the new parent has retained it.
        node->retain();
        node->getParent()->removeChild(node, false);
        parent->addChild(node);
        node->release();
    }

    std::vector<std::string> log;
};

void expectTransform(const ZTAffineTransform& t, float a, float b, float c, float d, float tx, float ty)
{
    // Translation parts get a looser tolerance than the rotation and scale parts.
    EXPECT_NEAR(t.a, a, 1e-5f);
    EXPECT_NEAR(t.b, b, 1e-5f);
    EXPECT_NEAR(t.c, c, 1e-5f);
    EXPECT_NEAR(t.d, d, 1e-5f);
    EXPECT_NEAR(t.tx, tx, 1e-4f);
    EXPECT_NEAR(t.ty, ty, 1e-4f);
}

// Clockwise rotation by degrees, as a node applies it.
void expectRotation(const ZTAffineTransform& t, float degrees)
{
    // Converts degrees to radians with a negative sign, so positive degrees turn clockwise. For 90
    // degrees, r = -pi/2, b = sin(r) = -1, and (1, 0) maps to (0, -1), as the nodeToParent test
    // expects.
    const float r = degrees * -0.0174532924f;
    // The transform's own tx and ty are passed back in, so only the 2x2 part is checked.
    expectTransform(t, std::cos(r), std::sin(r), -std::sin(r), std::cos(r), t.tx, t.ty);
}

} // namespace

// Children and their order

TEST_F(NodeTest, equalZOrdersKeepInsertionOrder)
{
    ZTNode* parent = ZTNode::node();
    const int zs[] = {0, -1, 0, 1, -1};
    for (int i = 0; i < 5; ++i) {
        // The arguments are z order, then tag. The tag doubles as the name that names() reports.
        parent->addChild(ZTNode::node(), zs[i], i);
    }
    // tags: first -1 is 1, second -1 is 4, first 0 is 0, second 0 is 2, the 1 is 3
    EXPECT_EQ(names(parent), (std::vector<std::string>{"1", "4", "0", "2", "3"}));
}

TEST_F(NodeTest, reorderToSameZMovesAfterEqualSiblings)
{
    ZTNode* parent = ZTNode::node();
    ZTNode* first = ZTNode::node();
    parent->addChild(first, 0, 1);
    parent->addChild(ZTNode::node(), 0, 2);
    parent->addChild(ZTNode::node(), 5, 3);
    // Reordering to the same z still moves the child behind its equal sibling. The larger z of 9
    // then sends it to the end.
    parent->reorderChild(first, 0);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"2", "1", "3"}));
    parent->reorderChild(first, 9);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"2", "3", "1"}));
    EXPECT_EQ(first->getZOrder(), 9);
}

TEST_F(NodeTest, childlessNodeCountsNoChildrenAndIgnoresStrangers)
{
    ZTNode* parent = ZTNode::node();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // A node with no children has a null children array, not an empty one.
    EXPECT_EQ(parent->getChildren(), nullptr);
    ZTNode* stranger = ZTNode::node();
    // Removing a node that is not a child, by pointer or by an unknown tag, changes nothing,
    // whether or not the parent has children.
    parent->removeChild(stranger, true);
    parent->addChild(ZTNode::node(), 0, 7);
    parent->removeChild(stranger, true);
    parent->removeChildByTag(8, true);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_NE(parent->getChildByTag(7), nullptr);
}

TEST_F(NodeTest, reorderingAStrangerLeavesBothParentsAsTheyWere)
{
    ZTNode* childless = ZTNode::node();
    ZTNode* other = ZTNode::node();
    ZTNode* stranger = ZTNode::node();
    other->addChild(stranger, 0, 4);
    childless->reorderChild(stranger, 3);
    EXPECT_EQ(childless->getChildrenCount(), 0u);

    ZTNode* parent = ZTNode::node();
    parent->addChild(ZTNode::node(), 0, 1);
    parent->reorderChild(stranger, 3);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"1"}));
    EXPECT_EQ(stranger->getParent(), other);
    EXPECT_EQ(stranger->getZOrder(), 0);
    // The count of 2 is the node's own initial reference plus the one held by its real parent,
    // which shows the failed reorder neither retained nor released it.
    EXPECT_EQ(stranger->retainCount(), 2u);
}

TEST_F(NodeTest, addChildKeepsOwnZAndTagAndParentRetainsIt)
{
    ZTNode* parent = ZTNode::node();
    ZTNode* child = ZTNode::node();
    child->setZOrder(3);
    child->setTag(12);
    parent->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_EQ(parent->getChildByTag(12), child);
    // Adding retains the child. Removing by tag releases that reference and clears its parent.
    EXPECT_EQ(child->retainCount(), 2u);
    parent->removeChildByTag(12, true);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->retainCount(), 1u);
}

TEST_F(NodeTest, destroyedParentLeavesSurvivingChildWithoutParent)
{
    // Created with new rather than node(), so the release below destroys the parent immediately.
    // The child is retained to outlive it.
    auto* parent = new ZTNode();
    ZTNode* child = ZTNode::node();
    child->retain();
    parent->addChild(child);
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTest, childrenEnterAndExitWithARunningParent)
{
    RecordingNode* parent = RecordingNode::create(&log, "p");
    RecordingNode* child = RecordingNode::create(&log, "c");
    parent->addChild(child);
    // A parent that is not running gives an added child no enter calls.
    EXPECT_TRUE(log.empty());
    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    EXPECT_TRUE(child->getIsRunning());
    RecordingNode* late = RecordingNode::create(&log, "l");
    log.clear();
    parent->addChild(late);
    // A child added to a running parent gets enter and enter-finished at once.
    EXPECT_EQ(log, (std::vector<std::string>{"l.enter", "l.entered"}));
    log.clear();
    parent->removeChild(late, false);
    // Removing without cleanup logs exit only. Removing all with cleanup logs exit, then cleanup.
    EXPECT_EQ(log, (std::vector<std::string>{"l.exit"}));
    log.clear();
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.exit", "c.cleanup"}));
    EXPECT_FALSE(child->getIsRunning());
    parent->onExit();
}

// Visibility

TEST_F(NodeTest, hidingFlagsEveryDescendantAndShowingClearsOnlyUncoveredOnes)
{
    ZTNode* root = ZTNode::node();
    ZTNode* middle = ZTNode::node();
    ZTNode* leaf = ZTNode::node();
    root->addChild(middle);
    middle->addChild(leaf);

    // Hiding the root flags every descendant as having a hidden ancestor and marks each as
    // changed.
    root->setIsVisible(false);
    EXPECT_TRUE(middle->getIsAnyAncestorInvisible());
    EXPECT_TRUE(leaf->getIsAnyAncestorInvisible());
    EXPECT_TRUE(root->getVisibilityChanged());
    EXPECT_TRUE(leaf->getVisibilityChanged());

    middle->setIsVisible(false);
    // The leaf's changed flag is cleared by hand. Because the middle node still hides it, showing
    // the root does not change the leaf's state, so the flag stays false.
    leaf->setVisibilityChanged(false);
    root->setIsVisible(true);
    EXPECT_FALSE(middle->getIsAnyAncestorInvisible());
    EXPECT_TRUE(leaf->getIsAnyAncestorInvisible()) << "middle still hides the leaf";
    EXPECT_FALSE(leaf->getVisibilityChanged());

    middle->setIsVisible(true);
    EXPECT_FALSE(leaf->getIsAnyAncestorInvisible());
}

TEST_F(NodeTest, childAddedUnderHiddenNodeIsFlaggedAndUnderVisibleNodeIsNot)
{
    ZTNode* hiddenRoot = ZTNode::node();
    ZTNode* hidden = ZTNode::node();
    hiddenRoot->addChild(hidden);
    // The child is hidden after the nodes are linked. The node added afterwards must still pick up
    // the hidden-ancestor flag.
    hiddenRoot->setIsVisible(false);
    ZTNode* underHidden = ZTNode::node();
    hidden->addChild(underHidden);
    EXPECT_TRUE(underHidden->getIsAnyAncestorInvisible());

    ZTNode* visible = ZTNode::node();
    ZTNode* underVisible = ZTNode::node();
    visible->addChild(underVisible);
    EXPECT_FALSE(underVisible->getIsAnyAncestorInvisible());
}

// Visit and drawing

TEST_F(NodeTest, visitDrawsNegativeChildrenFirstAndSkipsHiddenSubtrees)
{
    RecordingNode* parent = RecordingNode::create(&log, "p");
    parent->addChild(RecordingNode::create(&log, "front"), 1);
    parent->addChild(RecordingNode::create(&log, "back"), -1);
    RecordingNode* hidden = RecordingNode::create(&log, "hidden");
    hidden->addChild(RecordingNode::create(&log, "underHidden"));
    hidden->setIsVisible(false);
    parent->addChild(hidden, 0);
    // A negative z is drawn before the parent and a positive z after it. The hidden child, and the
    // node under it, draw nothing.
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"back.draw", "p.draw", "front.draw"}));
}

TEST_F(NodeTest, nonDrawableNodeStillTransformsAndVisitsChildren)
{
    RecordingNode* container = RecordingNode::create(&log, "container");
    RecordingNode* child = RecordingNode::create(&log, "child");
    // A non-drawable node logs no draw, yet its 5,7 translation still reaches the child. Entries
    // 12 and 13 of the column-major GL matrix are the x and y translation.
    container->setIsDrawableNode(false);
    container->setPosition(5, 7);
    container->addChild(child);
    container->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"child.draw"}));
    EXPECT_FLOAT_EQ(child->drawMatrix[12], 5.0f);
    EXPECT_FLOAT_EQ(child->drawMatrix[13], 7.0f);
}

TEST_F(NodeTest, fortyDeepTreeVisitsBeyondTheGLStackAndRestoresTheMatrix)
{
    GLint glDepth = 0;
    // The driver's model-view stack must hold fewer than 40 matrices, so a 40-deep visit only
    // succeeds if ZTGLStack keeps the matrices beyond it.
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &glDepth);
    ASSERT_LT(glDepth, 40) << "the tree must be deeper than the driver's stack";

    // The extra 3 on x checks that the visit builds on the existing matrix and puts it back
    // exactly.
    glTranslatef(3.0f, 0.0f, 0.0f);
    const auto before = GLTestContext::modelViewMatrix();
    std::vector<RecordingNode*> chain;
    RecordingNode* root = RecordingNode::create(&log, "0");
    root->setPosition(1, 0);
    chain.push_back(root);
    for (int i = 1; i < 40; ++i) {
        RecordingNode* node = RecordingNode::create(&log, std::to_string(i));
        node->setPosition(1, 0);
        chain.back()->addChild(node);
        chain.push_back(node);
    }
    root->visit();
    EXPECT_EQ(log.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        // Node i sits under i + 1 translations of 1 each, plus the initial 3, so its x translation
        // is 3 + i + 1.
        EXPECT_FLOAT_EQ(chain[i]->drawMatrix[12], 3.0f + i + 1) << "depth " << i;
    }
    EXPECT_EQ(GLTestContext::modelViewMatrix(), before);
    EXPECT_EQ(ZTGLStack::getDepth(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// Records the grid protocol calls of a visit.
class RecordingGrid : public ZTNodeGrid
{
public:
    explicit RecordingGrid(std::vector<std::string>* log) : m_log(log) {}
    // Reports the public active flag, so a test can switch the grid off between visits.
    bool isActive() const override { return active; }
    void beforeDraw() override { m_log->push_back("grid.before"); }
    void afterDraw(ZTNode*) override { m_log->push_back("grid.after"); }
    bool active = true;

private:
    std::vector<std::string>* m_log;
};

} // namespace

TEST_F(NodeTest, activeGridWrapsTheSubtreeAndAppliesAncestorTransforms)
{
    RecordingNode* parent = RecordingNode::create(&log, "p");
    RecordingNode* child = RecordingNode::create(&log, "c");
    parent->setPosition(4, 0);
    parent->addChild(child);
    auto* grid = new RecordingGrid(&log);
    child->setGrid(grid);
    // The child keeps the grid alive after this release. The test still uses the pointer because
    // the child holds it.
    grid->release();
    // The grid draws the child on its own, so the parent's transform comes from transformAncestors.
    child->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"grid.before", "c.draw", "grid.after"}));
    // The child is visited on its own, yet its matrix still carries the parent's x of 4.
    EXPECT_FLOAT_EQ(child->drawMatrix[12], 4.0f);

    log.clear();
    grid->active = false;
    child->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"c.draw"}));
}

// Transforms and the caches

TEST_F(NodeTest, contentScaleFactorConvertsPositionsAndVertexZ)
{
    // At a factor of 2: position 10,20 is 20,40 in pixels; pixels 8,6 are 4,3 in points; and a 0.5
    // anchor on a 5-wide size is 5 pixels.
    ZTDirector::sharedDirector()->setContentScaleFactor(2.0f);
    glLoadIdentity(); // the factor re-applies the director's projection to the model-view matrix
    ZTNode* node = ZTNode::node();
    node->setPosition(10, 20);
    EXPECT_TRUE(pointIs(node->getPositionInPixels(), 20.0f, 40.0f));
    node->setPositionInPixels(8, 6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 4.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 3.0f);
    node->setVertexZ(3);
    EXPECT_FLOAT_EQ(node->getVertexZ(), 3.0f);
    node->setContentSize(ZTSize(5, 5));
    node->setAnchorPoint(ZTPoint(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(node->getAnchorPointInPixels().x, 5.0f);
    // Vertex z is kept in pixels: the GL translation shows it.
    RecordingNode* drawn = RecordingNode::create(&log, "d");
    drawn->setVertexZ(3);
    drawn->visit();
    // getVertexZ reports 3, but the drawn z translation is 6, which is 3 times the factor of 2.
    EXPECT_FLOAT_EQ(drawn->drawMatrix[14], 6.0f);
}

TEST_F(NodeTest, nodeToParentAppliesPositionRotationScaleAndAnchor)
{
    ZTNode* node = ZTNode::node();
    node->setContentSize(ZTSize(10, 20));
    node->setAnchorPoint(ZTPoint(0.5f, 0.5f));
    node->setPosition(100, 50);
    // A 10x20 size with a 0.5 anchor puts the anchor at 5,10. Scaled by 2, corner 0,0 lands at 100
    // - 10 = 90 and 50 - 20 = 30.
    node->setScale(2);
    // The anchor point lands on the position.
    ZTPoint p = __ZTPointApplyAffineTransform(ZTPoint(5, 10), node->nodeToParentTransform());
    EXPECT_TRUE(pointIs(p, 100.0f, 50.0f));
    p = __ZTPointApplyAffineTransform(ZTPoint(0, 0), node->nodeToParentTransform());
    EXPECT_TRUE(pointIs(p, 90.0f, 30.0f));

    node->setIsRelativeAnchorPoint(false);
    p = __ZTPointApplyAffineTransform(ZTPoint(0, 0), node->nodeToParentTransform());
    // Expected 95,40 differs from the 90,30 above by the unscaled anchor offset of 5,10.
    EXPECT_FLOAT_EQ(p.x, 95.0f) << "the position names the lower-left corner";
    EXPECT_FLOAT_EQ(p.y, 40.0f);

    ZTNode* rotated = ZTNode::node();
    rotated->setRotation(90);
    p = __ZTPointApplyAffineTransform(ZTPoint(1, 0), rotated->nodeToParentTransform());
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f, 1e-6f) << "rotation is clockwise";

    const ZTAffineTransform inverse = rotated->parentToNodeTransform();
    p = __ZTPointApplyAffineTransform(ZTPoint(0, -1), inverse);
    // The inverse transform maps 0,-1 back to x = 1, undoing the 90 degree turn.
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
}

TEST_F(NodeTest, cachedWorldTransformStartsAsIdentityAndFollowsTheVisit)
{
    ZTNode* parent = ZTNode::node();
    ZTNode* child = ZTNode::node();
    parent->addChild(child);
    // Before any visit the cached world transform is the identity.
    expectTransform(child->getCachedNodeToWorldTransform(), 1, 0, 0, 1, 0, 0);
    parent->setPosition(10, 0);
    child->setPosition(0, 5);
    parent->visit();
    expectTransform(child->getCachedNodeToWorldTransform(), 1, 0, 0, 1, 10, 5);
    // The first visit after moving the nodes marks the child's ancestry as dirty. A second visit
    // with nothing changed clears it.
    EXPECT_TRUE(child->isAncestorDirty());

    parent->visit();
    EXPECT_FALSE(child->isAncestorDirty()) << "nothing changed since the last visit";
    // The anchor point is set to 0,0, and the test's own message calls that the anchor the node
    // already has, so no transform is recomputed.
    parent->setAnchorPoint(ZTPoint(0, 0));
    parent->visit();
    EXPECT_FALSE(parent->isAncestorDirty()) << "setting the same anchor point changes nothing";
}

TEST_F(NodeTest, parentTransformComputedBeforeTheVisitStillRefreshesChildren)
{
    ZTNode* parent = ZTNode::node();
    ZTNode* child = ZTNode::node();
    parent->addChild(child);
    parent->visit();
    parent->setPosition(30, 0);
    // boundingBox computes the parent's transform before the visit does. The visit must still pass
    // the new 30,0 down to the child.
    parent->boundingBox();
    parent->visit();
    expectTransform(child->getCachedNodeToWorldTransform(), 1, 0, 0, 1, 30, 0);
}

TEST_F(NodeTest, nodeMovedToAnotherParentAtTheSameLocalPositionIsAtItsNewPlaceInTheWorld)
{
    ZTNode* root = ZTNode::node();
    ZTNode* from = ZTNode::node();
    ZTNode* to = ZTNode::node();
    from->setPosition(10, 0);
    to->setPosition(100, 50);
    root->addChild(from);
    root->addChild(to);
    ZTNode* moved = ZTNode::node();
    ZTNode* inner = ZTNode::node();
    moved->setPosition(1, 2);
    moved->addChild(inner);
    from->addChild(moved);
    root->visit();
    expectTransform(inner->getCachedNodeToWorldTransform(), 1, 0, 0, 1, 11, 2);

    moveTo(moved, to);
    // Before any visit: conversions below the moved node read the cache of its new place.
    const ZTPoint before = inner->convertToWorldSpace(ZTPoint(0, 0));
    EXPECT_TRUE(pointIs(before, 101, 52));
    root->visit();
    expectTransform(inner->getCachedNodeToWorldTransform(), 1, 0, 0, 1, 101, 52);
    // The move leaves inner's ancestry dirty through the next visit, then the following visit
    // clears it.
    EXPECT_TRUE(inner->isAncestorDirty()) << "batched sprites below must rewrite their quads";
    root->visit();
    EXPECT_FALSE(inner->isAncestorDirty());
}

TEST_F(NodeTest, nodeAddedUnderAParentThatMovedSinceTheLastVisitIsAtThatParentsNewPlace)
{
    ZTNode* root = ZTNode::node();
    ZTNode* holder = ZTNode::node();
    root->addChild(holder);
    root->visit();
    // Placed after it was added, as the bridge places a new item's node, and not visited since.
    holder->setPosition(60, 20);
    root->setPosition(5, 0);
    ZTNode* moved = ZTNode::node();
    ZTNode* inner = ZTNode::node();
    moved->addChild(inner);
    holder->addChild(moved);
    // Right after being added, inner's cache already has root 5 + holder 60 = 65 on x and holder
    // 20 on y, without a visit.
    expectTransform(inner->getCachedNodeToWorldTransform(), 1, 0, 0, 1, 65, 20);
    const ZTPoint world = inner->convertToWorldSpace(ZTPoint(1, 1));
    EXPECT_TRUE(pointIs(world, 66, 21));
    root->visit();
    expectTransform(inner->getCachedNodeToWorldTransform(), 1, 0, 0, 1, 65, 20);
}

TEST_F(NodeTest, rotationInversionNodeCancelsTheAncestorsRotation)
{
    ZTNode* parent = ZTNode::node();
    ZTNode* node = ZTNode::node();
    parent->addChild(node);
    parent->setRotation(45);
    node->setRotation(30);
    node->setRotationInversionNode(parent);
    parent->visit();
    // With the parent as inversion node, the node's local matrix is 30 - 45 = -15 degrees, so its
    // world rotation stays at its own 30.
    expectRotation(node->getCachedNodeToParentTransform(), -15);
    expectRotation(node->getCachedNodeToWorldTransform(), 30);

    // Only the parent changes: the node's matrix is rebuilt in the same frame.
    parent->setRotation(60);
    parent->visit();
    // After the parent changes to 60, one visit rebuilds the node's local matrix to 30 - 60 = -30.
    expectRotation(node->getCachedNodeToParentTransform(), -30);
    expectRotation(node->getCachedNodeToWorldTransform(), 30);
}

TEST_F(NodeTest, rotationInversionStopsAtTheInversionNode)
{
    ZTNode* grand = ZTNode::node();
    ZTNode* parent = ZTNode::node();
    ZTNode* node = ZTNode::node();
    grand->addChild(parent);
    parent->addChild(node);
    grand->setRotation(20);
    parent->setRotation(10);
    node->setRotationInversionNode(parent);
    grand->visit();
    // Only the parent's 10 degrees is cancelled. The grandparent's 20 is kept, so the world
    // rotation is 20 + 10 - 10 = 20.
    expectRotation(node->getCachedNodeToWorldTransform(), 20);
}

TEST_F(NodeTest, conversionsRoundTripThroughTheWorld)
{
    // Conversions below work in points, so the factor of 2 must not change these results.
    ZTDirector::sharedDirector()->setContentScaleFactor(2.0f);
    ZTNode* parent = ZTNode::node();
    ZTNode* child = ZTNode::node();
    parent->addChild(child);
    parent->setPosition(10, 20);
    child->setPosition(3, 4);
    child->setScale(2);
    child->setContentSize(ZTSize(4, 2));
    child->setAnchorPoint(ZTPoint(0.5f, 0.5f));
    parent->visit();

    ZTPoint world = child->convertToWorldSpace(ZTPoint(1, 1));
    // A 4x2 size with a 0.5 anchor puts the anchor at 2,1. Point 1,1 sits 1 and 0 units away from
    // it, scaled by 2, then offset by 13,24: result 11,24.
    EXPECT_TRUE(pointIs(world, 10 + 3 + (1 - 2) * 2, 20 + 4 + (1 - 1) * 2));
    ZTPoint back = child->convertToNodeSpace(world);
    EXPECT_TRUE(pointIs(back, 1.0f, 1.0f, 1e-5f));
    ZTPoint centre = child->convertToWorldSpaceAR(ZTPointZero);
    EXPECT_TRUE(pointIs(centre, 13.0f, 24.0f));
    ZTPoint ar = child->convertToNodeSpaceAR(centre);
    EXPECT_TRUE(pointIs(ar, 0.0f, 0.0f, 1e-5f));

    const ZTRect box = child->boundingBox();
    // The bounding box is in the parent's space: 3 - 2 * 2 = -1, 4 - 1 * 2 = 2, and the size 4x2
    // doubled to 8x4.
    EXPECT_TRUE(pointIs(box.origin, -1.0f, 2.0f));
    EXPECT_FLOAT_EQ(box.size.width, 8.0f);
    EXPECT_FLOAT_EQ(box.size.height, 4.0f);
}

TEST_F(NodeTest, descriptionNamesTheTag)
{
    ZTNode* node = ZTNode::node();
    node->setTag(42);
    // description hands back an array the caller frees with delete[], which the unique_ptr for
    // char[] does.
    std::unique_ptr<char[]> text(node->description());
    EXPECT_STREQ(text.get(), "<ZTNode | Tag = 42>");
}

// Scheduling follows the running state

TEST_F(NodeTest, updatesArePausedUntilTheNodeEntersAndStopAfterCleanup)
{
    RecordingNode* node = RecordingNode::create(&log, "n");
    // An update scheduled before the node enters stays paused. onExit pauses it again, and cleanup
    // removes it, so entering then cleaning up leaves it unable to run.
    node->scheduleUpdate();
    tick();
    EXPECT_EQ(node->updates, 0);
    node->onEnter();
    tick();
    EXPECT_EQ(node->updates, 1);
    node->onExit();
    tick();
    EXPECT_EQ(node->updates, 1);
    node->onEnter();
    node->cleanup();
    tick();
    EXPECT_EQ(node->updates, 1);
    node->onExit();
}

namespace {

// Never finishes; counts its steps.
class CountingAction : public ZTAction
{
public:
    // Never done, so the manager keeps it and every tick adds one step.
    bool isDone() override { return false; }
    void step(float) override { ++steps; }
    int steps = 0;
};

} // namespace

TEST_F(NodeTest, actionsWaitForTheNodeToEnterAndStopOnCleanup)
{
    ZTNode* node = ZTNode::node();
    auto* action = new CountingAction();
    action->setTag(5);
    EXPECT_EQ(node->runAction(action), action);
    // The node's run keeps the action alive after this release, which is why it can still be
    // inspected below.
    action->release();
    tick();
    // The action still counts as running while it is held paused.
    EXPECT_EQ(action->steps, 0) << "a node that is not running holds its actions paused";
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    node->onEnter();
    tick();
    EXPECT_EQ(action->steps, 1);
    EXPECT_EQ(node->getActionByTag(5), action);
    node->onExit();
    tick();
    EXPECT_EQ(action->steps, 1);

    node->onEnter();
    node->cleanup();
    // cleanup removes the action, so lookups by tag find nothing.
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    node->onExit();
}

TEST_F(NodeTest, pauseGivenByItsOwnerOutlastsAMoveToAnotherParent)
{
    ZTNode* from = ZTNode::node();
    ZTNode* to = ZTNode::node();
    from->onEnter();
    to->onEnter();
    RecordingNode* node = RecordingNode::create(&log, "n");
    from->addChild(node);
    auto* action = new CountingAction();
    node->runAction(action);
    action->release();
    node->scheduleUpdate();
    // This pause is asked for explicitly, unlike the automatic pause on exit. The test checks it
    // outlasts the exit and re-entry that moveTo causes.
    node->pauseSchedulerAndActions();

    moveTo(node, to);
    tick();
    EXPECT_EQ(action->steps, 0);
    EXPECT_EQ(node->updates, 0);

    node->resumeSchedulerAndActions();
    tick();
    EXPECT_EQ(action->steps, 1);
    EXPECT_EQ(node->updates, 1);
    // A node nobody paused still stops while it is out of the tree and goes on once back.
    to->removeChild(node, false);
    to->addChild(node);
    tick();
    EXPECT_EQ(action->steps, 2);
    node->cleanup();
    from->onExit();
    to->onExit();
}

TEST_F(NodeTest, pauseGivenByItsOwnerHoldsForActionsAndUpdatesAddedBeforeItIsResumed)
{
    ZTNode* from = ZTNode::node();
    ZTNode* to = ZTNode::node();
    from->onEnter();
    to->onEnter();
    RecordingNode* node = RecordingNode::create(&log, "n");
    from->addChild(node);
    node->pauseSchedulerAndActions();
    // Nothing of the node is left in the action manager and the scheduler to hold the pause.
    node->cleanup();
    auto* action = new CountingAction();
    node->runAction(action);
    action->release();
    node->scheduleUpdate();
    tick();
    EXPECT_EQ(action->steps, 0);
    EXPECT_EQ(node->updates, 0);

    // Moved and resumed: then it goes on, and it goes on after a later move too.
    moveTo(node, to);
    node->resumeSchedulerAndActions();
    tick();
    EXPECT_EQ(action->steps, 1);
    EXPECT_EQ(node->updates, 1);
    to->removeChild(node, false);
    // Moved back to the first parent, the resumed node keeps running: both counters rise to 2.
    from->addChild(node);
    tick();
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(node->updates, 2);
    node->cleanup();

    // A selector given again while paused joins the node's paused timers (the scheduler insists).
    RecordingNode* ticking = RecordingNode::create(&log, "t");
    from->addChild(ticking);
    ticking->schedule(schedule_selector(RecordingNode::update), 0.0f);
    ticking->pauseSchedulerAndActions();
    // The second schedule of the same selector, with a new interval, while paused, must stay
    // paused until the resume.
    ticking->schedule(schedule_selector(RecordingNode::update), 0.05f);
    tick();
    EXPECT_EQ(ticking->updates, 0);
    ticking->resumeSchedulerAndActions();
    // A timer's first tick starts its clock.
    tick();
    tick();
    EXPECT_GE(ticking->updates, 1);
    ticking->cleanup();
    from->onExit();
    to->onExit();
}
