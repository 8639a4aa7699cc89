/*
 * Checks how a parallax node places the children it tracks, keeps its per-child entries in step
 * with its child list, and draws. Each child is added with a ratio and an offset. A later visit()
 * moves the child so that, seen from the scene, it travels only its ratio's share of the node's
 * movement. Most tests build a node, move it, call visit() and read the child's position; the last
 * one renders through the fixture's 128 by 128 SpriteScene and samples pixels.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../sprite_nodes/SpriteScene.h"
#include "PointIs.h"
#include "cocoa/ZTArray.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "tileMap_parallax_nodes/ZTParallaxNode.h"
#include "tileMap_parallax_nodes/ZTPointObject.h"

using namespace zanth2d;

namespace {

void expectPosition(ZTNode* node, float x, float y)
{
    EXPECT_TRUE(pointIs(node->getPosition(), x, y));
}

class ParallaxNodeTest : public ::testing::Test
{
protected:
    SpriteScene m_scene{128, 128};
};

} // namespace

// Positions

// A child with ratio one keeps its offset and moves with the node; one with ratio zero stays in place in the
// scene.
TEST_F(ParallaxNodeTest, childPositionFollowsItsRatioAndOffset)
{
    // Each call builds a fresh node, so the two cases share nothing. Ratio one with offset (7,9),
    // moved to (30,40): 30 - 30 + 7 = 7 and 40 - 40 + 9 = 9. Ratio zero moved to (50,0): 0 - 50 =
    // -50, which cancels the node's move.
    const auto childAt = [](ZTPoint ratio, ZTPoint offset, ZTPoint position) {
        ZTParallaxNode* parallax = ZTParallaxNode::node();
        ZTNode* child = ZTNode::node();
        parallax->addChild(child, 0, ratio, offset);
        parallax->setPosition(position);
        parallax->visit();
        return child->getPosition();
    };
    EXPECT_TRUE(pointIs(childAt(ZTPoint(1, 1), ZTPoint(7, 9), ZTPoint(30, 40)), 7, 9)) << "ratio one";
    EXPECT_TRUE(pointIs(childAt(ZTPoint(0, 0), ZTPoint(0, 0), ZTPoint(50, 0)), -50, 0)) << "ratio zero";
}

TEST_F(ParallaxNodeTest, verticalMovementCountsFromWhereTheLastChildJoined)
{
    ZTNode* parent = ZTNode::node();
    parent->setPosition(ZTPoint(0, 600));
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    parallax->setPosition(ZTPoint(0, 40));
    parent->addChild(parallax);
    ZTNode* child = ZTNode::node();
    parallax->addChild(child, 0, ZTPoint(0.5f, 0.5f), ZTPoint(0, 0));
    // The reference is the node's absolute position when the child joined: 600 from the parent
    // plus 40 of its own.
    EXPECT_FLOAT_EQ(parallax->getReferencePosition().y, 640);
    // Placed at the node's own position times the ratio when it joins.
    expectPosition(child, 0, 20);
    // Absolute y goes from 640 to 740, which is 100 of movement. The child takes half of it, 50,
    // minus the node's full 100, giving -50.
    parallax->setPosition(ZTPoint(0, 140));
    parallax->visit();
    expectPosition(child, 0, -50);
}

TEST_F(ParallaxNodeTest, absolutePositionAddsTheAncestorsPositionsOnly)
{
    ZTNode* grandparent = ZTNode::node();
    grandparent->setPosition(ZTPoint(10, 20));
    grandparent->setScale(3);
    grandparent->setRotation(45);
    ZTNode* parent = ZTNode::node();
    parent->setPosition(ZTPoint(1, 2));
    grandparent->addChild(parent);
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    parallax->setPosition(ZTPoint(100, 200));
    parent->addChild(parallax);
    // Only translations add up: 10 + 1 + 100 and 20 + 2 + 200. The grandparent's scale of 3 and
    // rotation of 45 degrees play no part.
    EXPECT_TRUE(pointIs(parallax->absolutePosition(), 111, 222));
}

TEST_F(ParallaxNodeTest, childrenAreRepositionedOnlyAfterTheNodeMoved)
{
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    ZTNode* child = ZTNode::node();
    parallax->addChild(child, 0, ZTPoint(0, 0), ZTPoint(0, 0));
    parallax->setPosition(ZTPoint(20, 0));
    parallax->visit();
    // A visit at an unchanged node position leaves a hand-set child position alone.
    child->setPosition(ZTPoint(3, 3));
    parallax->visit();
    expectPosition(child, 3, 3);
    parallax->setPosition(ZTPoint(30, 0));
    parallax->visit();
    // Moving to 30 makes the next visit overwrite (3,3) with the ratio-zero placement, 0 - 30.
    expectPosition(child, -30, 0);
}

// Children

TEST_F(ParallaxNodeTest, removingAChildRemovesItsEntry)
{
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    ZTNode* first = ZTNode::node();
    ZTNode* second = ZTNode::node();
    parallax->addChild(first, 0, ZTPoint(1, 1), ZTPoint(0, 0));
    parallax->addChild(second, 1, ZTPoint(0.5f, 0.5f), ZTPoint(5, 5));
    // The parallax array holds one ZTPointObject entry per tracked child, alongside the node's
    // ordinary child list.
    ASSERT_EQ(parallax->getParallaxArray()->count(), 2u);
    parallax->removeChild(first, true);
    ASSERT_EQ(parallax->getParallaxArray()->count(), 1u);
    // The surviving entry must be the second child's, with its offset of 5, and not merely any
    // entry.
    auto* entry = static_cast<ZTPointObject*>(parallax->getParallaxArray()->objectAtIndex(0));
    EXPECT_EQ(entry->getChild(), second);
    EXPECT_FLOAT_EQ(entry->getOffset().x, 5);
    EXPECT_EQ(parallax->getChildrenCount(), 1u);

    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getParallaxArray()->count(), 0u);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
}

TEST_F(ParallaxNodeTest, childAddedAsAPlainNodeChildHasNoEntryToRemove)
{
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    ZTNode* tracked = ZTNode::node();
    parallax->addChild(tracked, 0, ZTPoint(1, 1), ZTPoint(0, 0));
    ZTNode* plain = ZTNode::node();
    // Calling the base overload, here with tag 4, attaches the child without a ratio entry.
    static_cast<ZTNode*>(parallax)->addChild(plain, 0, 4);
    // The child list shrinks to one, while the tracked child's entry stays in the array.
    parallax->removeChild(plain, true);
    EXPECT_EQ(parallax->getParallaxArray()->count(), 1u);
    EXPECT_EQ(parallax->getChildrenCount(), 1u);
}

TEST_F(ParallaxNodeTest, childKeepsItsTag)
{
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    ZTNode* child = ZTNode::node();
    child->setTag(12);
    parallax->addChild(child, 3, ZTPoint(1, 1), ZTPoint(0, 0));
    // The z order passed to addChild is applied, and the tag set beforehand is still found by
    // lookup.
    EXPECT_EQ(parallax->getChildByTag(12), child);
    EXPECT_EQ(child->getZOrder(), 3);
}

TEST(ParallaxNodeDeathTest, childWithoutRatioAndOffsetIsAProgrammingError)
{
    ZTParallaxNode node;
    // The three-argument addChild called on a parallax node must abort the process. The death
    // output is matched against "0".
    EXPECT_DEATH(node.addChild(ZTNode::node(), 0u, 1), "0");
}

// Pixels

TEST_F(ParallaxNodeTest, childMovesOnScreenByItsRatioOfTheNodesMovement)
{
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    ZTLayerColor* square = ZTLayerColor::layerWithColorWidthHeight(ztColor4B{255, 0, 0, 255}, 10, 10);
    parallax->addChild(square, 0, ZTPoint(0.5f, 0.5f), ZTPoint(20, 20));
    parallax->visit();
    // The 10 by 10 square starts at its offset and covers 20 to 30, so (25,25) is red.
    EXPECT_EQ(SpriteScene::rgb(25, 25), (std::array<int, 3>{255, 0, 0}));

    // The node moves 40 to the right; the child follows by half of it.
    parallax->setPosition(ZTPoint(40, 0));
    // Clearing first means only the second frame's pixels are checked.
    m_scene.clear();
    parallax->visit();
    // The child's x becomes 0.5 * 40 - 40 + 20 = 0, drawn at the node's 40, so the square spans 40
    // to 50. Pixel 45 is red; 39 and 65 are black, and 25 is black again.
    EXPECT_TRUE(
        pixelsAre({{25, 25, {0, 0, 0}}, {45, 25, {255, 0, 0}}, {39, 25, {0, 0, 0}}, {65, 25, {0, 0, 0}}}));
}
