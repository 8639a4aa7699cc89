/*
 * Tests of a sprite batch node. The fixture makes a hidden scene and loads the quadrant PNG
 * through the shared texture cache. Each test builds sprites on that texture, adds or inserts them
 * into a batch node, and then checks atlas indices, capacities, quad vertices or pixels read back
 * from the window. The check that recurs is that the batch's descendants and its atlas stay in
 * step, with descendant k at atlas index k. That must hold through inserts at the front, Z-ordered
 * sprite children, plain-node children, removals, reorders and sprites moved between batch nodes.
 * Other tests compare a batched frame with the same sprites drawn alone, and check that hidden
 * sprites collapse their quads and that sprites which leave a batch node draw themselves again.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "PointIs.h"
#include "SpriteScene.h"
#include "cocoa/ZTArray.h"
#include "sprite_nodes/ZTSprite.h"
#include "sprite_nodes/ZTSpriteBatchNode.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureAtlas.h"
#include "textures/ZTTextureCache.h"

using namespace zanth2d;

namespace {

// Fixture for the batch-node tests: a hidden 256 × 256 scene, a temporary directory, and the
// quadrant PNG loaded as one texture that every batch node and sprite in a test shares.
class ZTSpriteBatchNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_texture = ZTTextureCache::sharedTextureCache()->addImage(writeQuadrantPng(m_dir).c_str());
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_NE(m_texture, nullptr);
    }

    // Sprite i of a fixed arrangement: positions, rotations, scales, flips and tints that differ.
    ZTSprite* arrangedSprite(int i)
    {
        ZTSprite* sprite = ZTSprite::spriteWithTexture(m_texture);
        // Six columns 40 pixels apart and rows 45 apart. The 30 sprites of the first test fill x
        // 20 to 220 and y 20 to 200; for example, i = 7 sits at (60, 65).
        sprite->setPosition(ZTPoint(20.0f + (i % 6) * 40.0f, 20.0f + (i / 6) * 45.0f));
        sprite->setRotation(i * 13.0f);
        // Scale cycles through 0.6, 0.8, 1.0 and 1.2. Flips come on every third and every fifth
        // sprite, so i = 0 and i = 15 flip both ways.
        sprite->setScale(0.6f + (i % 4) * 0.2f);
        sprite->setFlipX(i % 3 == 0);
        sprite->setFlipY(i % 5 == 0);
        // Only odd sprites are tinted. i × 8 stays within a byte, the largest value being 29 × 8 =
        // 232.
        if (i % 2) {
            sprite->setColor(ztColor3B{255, static_cast<GLubyte>(i * 8), 200});
        }
        return sprite;
    }

    // The atlas invariant: descendant k has atlas index k.
    void expectIndicesInOrder(ZTSpriteBatchNode* batch)
    {
        // Walks the descendants in their stored order. The final count check also catches a quad
        // left behind by a removed sprite.
        ZTArray* descendants = batch->getDescendants();
        for (unsigned int k = 0; k < descendants->count(); ++k) {
            EXPECT_EQ(static_cast<ZTSprite*>(descendants->objectAtIndex(k))->getAtlasIndex(), k);
        }
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), descendants->count());
    }

    // Collects atlas indices in the order the sprites are listed, so one assertion can compare
    // them with an expected vector.
    static std::vector<unsigned int> atlasIndices(std::initializer_list<ZTSprite*> sprites)
    {
        std::vector<unsigned int> indices;
        for (ZTSprite* sprite : sprites) {
            indices.push_back(sprite->getAtlasIndex());
        }
        return indices;
    }

    ZTSprite* sprite() const { return ZTSprite::spriteWithTexture(m_texture); }

    // Declared first, so its GL context exists before SetUp loads the texture. Its destructor runs
    // last, emptying the release pool and purging the texture cache while that context is still
    // there.
    SpriteScene m_scene;
    FixtureDir m_dir;
    ZTTexture2D* m_texture = nullptr;
};

} // namespace

TEST_F(ZTSpriteBatchNodeTest, thirtySpritesInABatchLookLikeTheSameSpritesDrawnAlone)
{
    ZTNode* plain = ZTNode::node();
    for (int i = 0; i < 30; ++i) {
        plain->addChild(arrangedSprite(i), i);
    }
    m_scene.clear();
    plain->visit();
    // Reference frame: the same 30 sprites, with the same z orders, drawn one by one as children
    // of a plain node.
    const std::vector<unsigned char> alone = m_scene.frame();

    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    for (int i = 0; i < 30; ++i) {
        batch->addChild(arrangedSprite(i), i);
    }
    // Cleared again so the batched frame does not sit on top of the reference drawing.
    m_scene.clear();
    batch->visit();
    const std::vector<unsigned char> batched = m_scene.frame();

    ASSERT_EQ(alone.size(), batched.size());
    size_t lit = 0;
    size_t differing = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        // Counting lit bytes in the reference frame stops two blank frames from passing. A byte
        // counts as differing only when it is more than 2 levels off.
        lit += alone[i] > 0;
        differing += std::abs(alone[i] - batched[i]) > 2;
    }
    EXPECT_GT(lit, 10000u);
    EXPECT_EQ(differing, 0u);
}

TEST_F(ZTSpriteBatchNodeTest, atlasGrowsByAThirdWhenFull)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), kDefaultSpriteBatchCapacity);
    // The capacity stays at 29 until the 30th sprite needs another quad.
    for (int i = 0; i < 29; ++i) {
        batch->addChild(sprite());
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    batch->addChild(sprite());
    // The capacities seen fit (old + 1) × 4 / 3 in integer arithmetic: 30 × 4 / 3 = 40, then 41 ×
    // 4 / 3 = 54 when the 41st sprite arrives.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    for (int i = 30; i < 41; ++i) {
        batch->addChild(sprite());
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54u);
    expectIndicesInOrder(batch);
}

TEST_F(ZTSpriteBatchNodeTest, insertingAtTheFrontRenumbersEveryLaterSprite)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    ZTSprite *first = sprite(), *second = sprite();
    batch->addChild(first, 0);
    batch->addChild(second, 1);
    ZTSprite* front = sprite();
    // z = -1 sorts before both existing children, so this quad takes slot 0 and first and second
    // shift to slots 1 and 2.
    batch->addChild(front, -1);
    EXPECT_EQ(atlasIndices({front, first, second}), (std::vector<unsigned int>{0, 1, 2}));
    expectIndicesInOrder(batch);
}

TEST_F(ZTSpriteBatchNodeTest, spriteChildrenSortAroundTheirParentByZ)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    for (int i = 0; i < 3; ++i) {
        batch->addChild(sprite(), i);
    }
    ZTSprite *parent = sprite(), *below = sprite(), *above = sprite();
    // Children of a batched sprite take atlas slots around it by z. below (z = -1) comes just
    // before the parent and above (z = 1) just after it, all following the three sprites at z 0 to
    // 2.
    parent->addChild(below, -1);
    parent->addChild(above, 1);
    batch->addChild(parent, 3);
    EXPECT_EQ(atlasIndices({below, parent, above}), (std::vector<unsigned int>{3, 4, 5}));
    expectIndicesInOrder(batch);

    // Removing the parent also removes its children's quads, which leaves the three plain sprites.
    // Both the parent and its children stop using the batch node.
    batch->removeChild(parent, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3u);
    EXPECT_FALSE(parent->isUsesBatchNode());
    EXPECT_FALSE(below->isUsesBatchNode());
    expectIndicesInOrder(batch);
}

TEST_F(ZTSpriteBatchNodeTest, unchangedSpriteLeavesItsQuadAlone)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    ZTSprite* sprite = this->sprite();
    sprite->setPosition(ZTPoint(50, 50));
    batch->addChild(sprite);
    // The first visit writes the quad. After it neither the sprite nor the atlas is dirty, and a
    // second visit with nothing changed leaves the atlas clean.
    batch->visit();
    EXPECT_FALSE(sprite->isDirty());
    EXPECT_FALSE(batch->getTextureAtlas()->isDirty());
    batch->visit();
    EXPECT_FALSE(batch->getTextureAtlas()->isDirty());
    sprite->setPosition(ZTPoint(60, 50));
    EXPECT_TRUE(sprite->isDirty());
    // draw on its own, without visit, still refreshes the dirty sprite's quad. The bottom-left x
    // is 60 − 16 = 44 for the 32-pixel-wide texture centred on the position.
    batch->draw();
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices.x, 44);
}

TEST_F(ZTSpriteBatchNodeTest, hiddenSpriteCollapsesItsQuadAndComesBackWhenShown)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    ZTSprite* sprite = this->sprite();
    sprite->setPosition(ZTPoint(50, 50));
    batch->addChild(sprite);
    batch->visit();
    // Hiding and then visiting collapses every corner of the quad to (0, 0, 0); the quad keeps its
    // slot in the atlas.
    sprite->setIsVisible(false);
    batch->visit();
    const ztV3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[0];
    for (const ztV3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        EXPECT_TRUE(pointIs(v->vertices, 0, 0));
        EXPECT_FLOAT_EQ(v->vertices.z, 0);
    }
    sprite->setIsVisible(true);
    // Showing the sprite again restores the quad: top-right x = 50 + 16 = 66.
    batch->visit();
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].tr.vertices.x, 66);
}

TEST_F(ZTSpriteBatchNodeTest, quadWithOnlyItsBottomRightAtTheOriginIsStillCollapsedWhenHidden)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    ZTSprite* sprite = this->sprite();
    // Anchored at its bottom right corner at (0, 0): br is (0, 0, 0) but the other corners are not.
    sprite->setAnchorPoint(ZTPoint(1, 0));
    batch->addChild(sprite);
    // With anchor (1, 0) at the default position, the quad runs from x = −32 to 0, so its
    // bottom-right corner is already at the origin before hiding.
    batch->visit();
    const ztV3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[0];
    ASSERT_FLOAT_EQ(quad.br.vertices.x, 0);
    ASSERT_FLOAT_EQ(quad.br.vertices.y, 0);
    ASSERT_FLOAT_EQ(quad.tl.vertices.x, -32);

    // Hiding must move the other corners to the origin too, even though br was already there.
    sprite->setIsVisible(false);
    batch->visit();
    EXPECT_TRUE(pointIs(quad.tl.vertices, 0, 0));
    EXPECT_FLOAT_EQ(quad.tr.vertices.y, 0);
}

TEST_F(ZTSpriteBatchNodeTest, hidingAParentCollapsesItsBatchedChildren)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    ZTNode* holder = ZTNode::node();
    holder->setPosition(ZTPoint(40, 40));
    ZTSprite* sprite = this->sprite();
    holder->addChild(sprite);
    // The sprite keeps the holder as its scene-graph parent, while its quad lives in the batch's
    // atlas at slot 0.
    batch->insertChild(sprite, 0);
    // The holder is visited first so the sprite's transform is current before the batch writes the
    // quad. bl.x = 40 − 16 = 24, and 50 − 16 = 34 after the move.
    holder->visit();
    batch->visit();
    // Under a holder that is not the batch node the quad follows the cached world transform.
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices.x, 24);

    holder->setPosition(ZTPoint(50, 40));
    holder->visit();
    batch->visit();
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices.x, 34);

    // Only the batch is visited after the holder is hidden, yet the quad still collapses: bl.x and
    // tr.y become 0.
    holder->setIsVisible(false);
    batch->visit();
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices.x, 0);
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].tr.vertices.y, 0);
}

TEST_F(ZTSpriteBatchNodeTest, spriteOutlivingItsBatchNodeDrawsItselfAgain)
{
    // Created with new and released by hand, so the batch goes away while the holder keeps the
    // sprite.
    auto* batch = new ZTSpriteBatchNode();
    ASSERT_TRUE(batch->initWithTexture(m_texture, 4));
    ZTNode* holder = ZTNode::node();
    ZTSprite* sprite = this->sprite();
    sprite->setPosition(ZTPoint(100, 100));
    holder->addChild(sprite);
    batch->insertChild(sprite, 0);
    // After the release the sprite no longer uses a batch node and draws itself. The red tint
    // keeps its top-left quadrant red, which the holder's visit then draws at (90, 110).
    batch->release();
    EXPECT_FALSE(sprite->isUsesBatchNode());
    sprite->setColor(ztColor3B{255, 0, 0});
    m_scene.clear();
    holder->visit();
    EXPECT_EQ(SpriteScene::rgb(90, 110)[0], 255);
}

TEST_F(ZTSpriteBatchNodeTest, removingAllChildrenFreesSpritesInsertedUnderOtherParentsToo)
{
    auto* batch = new ZTSpriteBatchNode();
    ASSERT_TRUE(batch->initWithTexture(m_texture, 4));
    batch->addChild(sprite());
    ZTNode* holder = ZTNode::node();
    ZTSprite* elsewhere = sprite();
    elsewhere->setPosition(ZTPoint(100, 100));
    holder->addChild(elsewhere);
    // elsewhere has holder as its parent, so it is not among the batch's children.
    // removeAllChildrenWithCleanup still frees it from the atlas.
    batch->insertChild(elsewhere, 1);
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_FALSE(elsewhere->isUsesBatchNode());
    EXPECT_EQ(elsewhere->getTextureAtlas(), nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    batch->release();
    // Through the freed atlas, under the sanitizers, were it still held.
    elsewhere->setColor(ztColor3B{255, 0, 0});
    m_scene.clear();
    holder->visit();
    EXPECT_EQ(SpriteScene::rgb(90, 110)[0], 255);
}

TEST_F(ZTSpriteBatchNodeTest, plainNodesUnderASpriteGetNoQuadAndNoPlaceInTheAtlas)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    batch->addChild(sprite());
    // A self-drawn sprite that already holds plain nodes beside its sprite children, inserted whole.
    ZTNode* holder = ZTNode::node();
    ZTSprite *parent = sprite(), *below = sprite(), *above = sprite();
    ZTNode* plainBelow = ZTNode::node();
    ZTNode* plainLast = ZTNode::node();
    // plainLast holds a sprite of its own, and that sprite gets no atlas slot either.
    plainLast->addChild(sprite());
    parent->addChild(plainBelow, -2);
    parent->addChild(below, -1);
    parent->addChild(above, 1);
    parent->addChild(plainLast, 2);
    holder->addChild(parent);
    // Inserted at slot 1, after the batch's one sprite. Only parent and its sprite children take
    // slots: below 1, parent 2, above 3.
    batch->insertChild(parent, 1);
    EXPECT_EQ(atlasIndices({below, parent, above}), (std::vector<unsigned int>{1, 2, 3}));
    EXPECT_EQ(batch->highestAtlasIndexInChild(parent), 3u);
    EXPECT_EQ(batch->lowestAtlasIndexInChild(parent), 1u);
    // Renumbering the parent's subtree from slot 1 returns the next free slot, one past above's
    // slot 3.
    EXPECT_EQ(batch->rebuildIndexInOrder(parent, 1), 4u);
    expectIndicesInOrder(batch);

    // Removes the parent's quad together with those of its sprite children, leaving only the first
    // sprite.
    batch->removeSpriteFromAtlas(parent);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    expectIndicesInOrder(batch);
}

TEST_F(ZTSpriteBatchNodeTest, plainChildrenOfABatchedSpriteAreReorderedAndRemovedLikeAnyChild)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    ZTSprite* parent = sprite();
    ZTSprite* sprite = this->sprite();
    ZTNode* plain = ZTNode::node();
    ZTNode* other = ZTNode::node();
    parent->addChild(plain, 1);
    parent->addChild(other, 2);
    parent->addChild(sprite, 3);
    batch->addChild(parent);
    ASSERT_TRUE(parent->isUsesBatchNode());

    // A plain child is reordered as in any node: it moves to the end of the child list, takes z =
    // 5 and keeps the same parent.
    parent->reorderChild(plain, 5);
    EXPECT_EQ(parent->getChildren()->lastObject(), plain);
    EXPECT_EQ(plain->getZOrder(), 5);
    EXPECT_EQ(plain->getParent(), parent);
    // Moving a sprite child below its parent also reorders the atlas: the sprite takes slot 0 and
    // the parent slot 1.
    parent->reorderChild(sprite, -1);
    EXPECT_EQ(parent->getChildren()->objectAtIndex(0), sprite);
    EXPECT_EQ(atlasIndices({sprite, parent}), (std::vector<unsigned int>{0, 1}));
    expectIndicesInOrder(batch);

    parent->removeChild(other, true);
    EXPECT_EQ(other->getParent(), nullptr);
    // Removing all children unbinds the sprite child from the batch, and the atlas keeps only the
    // parent's quad in order.
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(sprite->isUsesBatchNode());
    expectIndicesInOrder(batch);
    // Reordering the parent, now the batch's only child, changes its z while the atlas stays in
    // step.
    batch->reorderChild(parent, 4);
    EXPECT_EQ(parent->getZOrder(), 4);
    expectIndicesInOrder(batch);
}

TEST_F(ZTSpriteBatchNodeTest, aSpriteInsertedAgainOrIntoAnotherBatchNodeKeepsOneQuadInOneAtlas)
{
    auto* first = new ZTSpriteBatchNode();
    ASSERT_TRUE(first->initWithTexture(m_texture, 4));
    auto* second = new ZTSpriteBatchNode();
    ASSERT_TRUE(second->initWithTexture(m_texture, 4));
    first->addChild(sprite());
    ZTNode* holder = ZTNode::node();
    ZTSprite* sprite = this->sprite();
    holder->addChild(sprite);
    // Inserting the same sprite twice into one batch keeps a single quad. There are two
    // descendants, not three, and the sprite sits at slot 1 behind the first sprite.
    first->insertChild(sprite, 0);
    first->insertChild(sprite, 1);
    EXPECT_EQ(first->getDescendants()->count(), 2u);
    EXPECT_EQ(sprite->getAtlasIndex(), 1u);
    expectIndicesInOrder(first);

    // Counted with the sprite in place: one past the end once it has left.
    second->insertChild(sprite, 0);
    second->insertChild(sprite, 1);
    // second holds no other sprites, so the sprite lands at slot 0, and first drops back to one
    // descendant.
    EXPECT_EQ(sprite->getAtlasIndex(), 0u);
    EXPECT_EQ(sprite->getSpriteBatchNode(), second);
    EXPECT_EQ(first->getDescendants()->count(), 1u);
    expectIndicesInOrder(first);
    expectIndicesInOrder(second);
    first->visit();
    second->visit();
    // Neither batch node may leave the sprite holding its atlas when it goes.
    first->release();
    EXPECT_EQ(sprite->getSpriteBatchNode(), second);
    // Releasing second, the batch the sprite now belongs to, unbinds it. setColor then acts on the
    // sprite alone.
    second->release();
    EXPECT_FALSE(sprite->isUsesBatchNode());
    sprite->setColor(ztColor3B{255, 0, 0});
}

TEST_F(ZTSpriteBatchNodeTest, emptyBatchDrawsNothing)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    // Outlines are on, yet with no sprites every byte stays at the black clear colour.
    batch->setDrawsSpriteOutlines(true);
    m_scene.clear();
    batch->visit();
    for (unsigned char c : m_scene.frame()) {
        ASSERT_EQ(c, 0);
    }
}

TEST_F(ZTSpriteBatchNodeTest, outlinesAreADebuggingAidThatIsOffByDefault)
{
    ZTSpriteBatchNode* batch = ZTSpriteBatchNode::batchNodeWithTexture(m_texture);
    EXPECT_FALSE(batch->getDrawsSpriteOutlines());
    ZTSprite* sprite = this->sprite();
    sprite->setPosition(ZTPoint(100, 100));
    // Opacity 0 on a premultiplied sprite leaves its pixels black, so only an outline can light
    // its left edge at x = 100 − 16 = 84.
    sprite->setOpacity(0);
    batch->addChild(sprite);
    m_scene.clear();
    batch->visit();
    EXPECT_EQ(SpriteScene::rgb(84, 100)[0] + SpriteScene::rgb(84, 100)[1], 0);

    batch->setDrawsSpriteOutlines(true);
    glColor4ub(255, 255, 255, 255);
    m_scene.clear();
    batch->visit();
    bool outlined = false;
    // Checking three columns around x = 84 allows for where the outline's line falls when
    // rasterised.
    for (int x = 83; x <= 85; ++x) {
        outlined = outlined || SpriteScene::rgb(x, 100)[1] > 0;
    }
    EXPECT_TRUE(outlined);
}

TEST_F(ZTSpriteBatchNodeTest, missingImageGivesNoBatchNode)
{
    // A file that cannot be loaded gives nullptr, not an empty batch node.
    EXPECT_EQ(ZTSpriteBatchNode::batchNodeWithFile("/nonexistent/sheet.png"), nullptr);
}
