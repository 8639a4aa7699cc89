/*
 * Tests the clipping node, which limits drawing of its subtree to a rectangular region through the
 * stencil buffer, by reading pixels back from a 256 x 256 scene. Helpers build a clip node placed
 * where the scene layer sits with clipping on, and a red sprite that covers the whole window. Each
 * test sets a region, adds the sprite, visits the tree and samples pixels. Further cases cover
 * nesting up to the stencil depth, the GL state left after a visit, the clip shape held in the
 * node's stencil polygon, and behaviour across director frames.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "../sprite_nodes/SpriteScene.h"
#include "DirectorWindow.h"
#include "misc_nodes/ZTClipNode.h"
#include "misc_nodes/ZTFilledPolygon.h"
#include "sprite_nodes/ZTSprite.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

const std::array<int, 3> kRed = {255, 0, 0};
const std::array<int, 3> kBlack = {0, 0, 0};

// A clipping node where the engine puts its scene layer (y pointing down from the top of a 256-pixel
// window), clipping on. Autoreleased.
ZTClipNode* clipAtTopLeft()
{
    auto* clip = new ZTClipNode();
    clip->autorelease();
    // y = 256 is the window's top edge. Because region y values are negated in node space, a
    // region measures downward from there: y 50 with height 100 covers window rows 206 down to
    // 106.
    clip->setPosition(ZTPoint(0, 256));
    clip->setClipsToBounds(true);
    return clip;
}

// An opaque red sprite hanging from its parent's origin that covers a 256 x 256 window. Autoreleased.
ZTSprite* redSprite()
{
    // 256 * 256 pixels at four bytes each, all zero at first. Only the red and alpha bytes are set
    // to 255.
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 3] = 255;
    }
    auto* texture = new ZTTexture2D();
    texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, 256, 256, ZTSize(256, 256));
    ZTSprite* sprite = ZTSprite::spriteWithTexture(texture);
    // Drops the reference taken by new after the sprite has been made from the texture.
    texture->release();
    // The anchor (0, 1) puts the sprite's top-left corner at its parent's origin, so under a clip
    // at (0, 256) it fills the window downward.
    sprite->setAnchorPoint(ZTPoint(0, 1));
    return sprite;
}

// Snapshot of the stencil test settings, taken before and after a visit so the two can be
// compared.
struct StencilState
{
    GLint enabled, func, ref, valueMask, fail, depthFail, depthPass, writeMask;

    static StencilState current()
    {
        StencilState s{};
        // The GLboolean result is stored in a GLint field so that all fields share one type.
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        return s;
    }
    bool operator==(const StencilState& o) const
    {
        return enabled == o.enabled && func == o.func && ref == o.ref && valueMask == o.valueMask &&
               fail == o.fail && depthFail == o.depthFail && depthPass == o.depthPass &&
               writeMask == o.writeMask;
    }
};

class ClipNodeTest : public ::testing::Test
{
protected:
    // Each test starts from a fresh 256 x 256 scene.
    SpriteScene m_scene{256, 256};
};

} // namespace

// Where the subtree shows

TEST_F(ClipNodeTest, spriteShowsOnlyInsideTheClippingRectangle)
{
    ZTClipNode* clip = clipAtTopLeft();
    clip->setClippingRegion(50, 50, 100, 100);
    clip->addChild(redSprite());
    clip->visit();
    // Window rows count from the bottom: the region's top edge is row 205, its bottom edge row 106.
    EXPECT_TRUE(pixelsAre({{100, 150, kRed},
                           {50, 205, kRed},
                           {149, 106, kRed},
                           {49, 150, kBlack},
                           {150, 150, kBlack},
                           {100, 105, kBlack},
                           {100, 206, kBlack}}));
}

TEST_F(ClipNodeTest, withClippingOffTheSubtreeDrawsAsAPlainNode)
{
    ZTClipNode* clip = clipAtTopLeft();
    clip->setClippingRegion(50, 50, 100, 100);
    clip->setClipsToBounds(false);
    clip->addChild(redSprite());
    clip->visit();
    // (10, 10) and (250, 250) lie far outside the region but are still red.
    EXPECT_TRUE(pixelsAre({{10, 10, kRed}, {250, 250, kRed}}));
}

TEST_F(ClipNodeTest, withoutARegionNothingOfTheSubtreeDraws)
{
    ZTClipNode* clip = clipAtTopLeft();
    clip->addChild(redSprite());
    clip->visit();
    // With clipping on and no region set, nothing is drawn, and the node has no stencil polygon at
    // all.
    EXPECT_EQ(SpriteScene::rgb(128, 128), kBlack);
    EXPECT_EQ(clip->getStencil(), nullptr);
}

TEST_F(ClipNodeTest, regionOfZeroWidthDrawsNothing)
{
    ZTClipNode* clip = clipAtTopLeft();
    clip->setClippingRegion(50, 50, 0, 100);
    clip->addChild(redSprite());
    clip->visit();
    EXPECT_EQ(SpriteScene::rgb(50, 150), kBlack);
    // A zero width gives a stencil polygon with no vertices. Compare the negative-width case
    // below, which first gives six.
    EXPECT_EQ(clip->getStencil()->getVertexCount(), 0);
}

TEST_F(ClipNodeTest, regionMovesWithTheNodesPosition)
{
    ZTClipNode* clip = clipAtTopLeft();
    // The position replaces the top-left placement, so region (0, 0, 20, 20) covers x 100 to 120
    // and rows 200 down to 180. (95, 190) lies to its left and (110, 201) above it.
    clip->setPosition(ZTPoint(100, 200));
    clip->setClippingRegion(0, 0, 20, 20);
    clip->addChild(redSprite());
    clip->visit();
    EXPECT_TRUE(pixelsAre({{110, 190, kRed}, {95, 190, kBlack}, {110, 201, kBlack}}));
}

TEST_F(ClipNodeTest, siblingsClipToTheirOwnRegions)
{
    ZTNode* root = ZTNode::node();
    ZTClipNode* left = clipAtTopLeft();
    left->setClippingRegion(0, 0, 50, 50);
    left->addChild(redSprite());
    ZTClipNode* right = clipAtTopLeft();
    right->setClippingRegion(200, 200, 50, 50);
    right->addChild(redSprite());
    root->addChild(left);
    root->addChild(right);
    root->visit();
    // The left region covers x 0 to 50 over rows 256 to 206, and the right region covers x 200 to
    // 250 over rows 56 to 6. Each sample outside both regions must stay black.
    EXPECT_TRUE(pixelsAre({{25, 230, kRed}, {225, 30, kRed}, {225, 230, kBlack}, {25, 30, kBlack}}));
}

// Nesting

TEST_F(ClipNodeTest, nestedClipsShowOnlyWhereEveryRegionOverlaps)
{
    ZTClipNode* outer = clipAtTopLeft();
    outer->setClippingRegion(0, 0, 100, 100);
    auto* inner = new ZTClipNode();
    inner->autorelease();
    inner->setClipsToBounds(true);
    inner->setClippingRegion(50, 50, 100, 100);
    inner->addChild(redSprite());
    outer->addChild(inner);
    outer->visit();
    // The inner node sits at its parent's origin, so the overlap is x 50 to 100 over rows 206 to
    // 156. (120, 180) is outside the outer region and (25, 230) is outside the inner one.
    EXPECT_TRUE(pixelsAre({{75, 180, kRed}, {120, 180, kBlack}, {25, 230, kBlack}}));
}

TEST_F(ClipNodeTest, ninthNestedClipWarnsOnceAndDrawsUnclippedInsideTheEighth)
{
    // The expected depth of eight nested clips depends on an 8-bit stencil.
    ASSERT_EQ(ZTClipNode::getStencilBits(), 8);
    ZTClipNode* root = clipAtTopLeft();
    ZTNode* parent = root;
    for (int k = 0; k < 9; ++k) {
        // k = 0 reuses the root, so the chain holds nine clip nodes in all.
        ZTClipNode* clip = k == 0 ? root : new ZTClipNode();
        if (k > 0) {
            clip->autorelease();
            clip->setClipsToBounds(true);
            parent->addChild(clip);
        }
        // Eight shrinking regions; the ninth is a small square that would hide most of the content.
        if (k < 8) {
            // Region k starts at 5k and is 200 - 10k wide. For k = 7 that gives 35 to 165.
            clip->setClippingRegion(5.0f * k, 5.0f * k, 200.0f - 10 * k, 200.0f - 10 * k);
        } else {
            clip->setClippingRegion(100, 100, 10, 10);
        }
        parent = clip;
    }
    parent->addChild(redSprite());

    testing::internal::CaptureStdout();
    // There are two visits but one expected line, so the warning is printed only the first time.
    root->visit();
    root->visit();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string message =
        "Nesting more than 8 stencils is not supported. Everything will be drawn without "
        "stencil for this node and its childs.\n";
    EXPECT_EQ(log, message);

    // The eighth region runs from 35 to 165 points in both directions.
    EXPECT_TRUE(pixelsAre({{50, 150, kRed}, {36, 150, kRed}, {33, 150, kBlack}, {100, 256 - 167, kBlack}}));
}

// GL state

TEST_F(ClipNodeTest, visitLeavesTheStencilStateAsItFoundItAndTheDefaultBlendFunction)
{
    // Non-default stencil function, operations, mask and an additive blend, so a visit that reset
    // any of them would show up.
    glStencilFunc(GL_LEQUAL, 3, 0x0F);
    glStencilOp(GL_KEEP, GL_INCR, GL_DECR);
    glStencilMask(0x7F);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const StencilState before = StencilState::current();

    ZTClipNode* clip = clipAtTopLeft();
    clip->setClippingRegion(50, 50, 100, 100);
    clip->addChild(redSprite());
    clip->visit();

    EXPECT_TRUE(StencilState::current() == before);
    // The blend function is expected to be GL_ONE, GL_ONE_MINUS_SRC_ALPHA after the visit, not the
    // additive one set above.
    EXPECT_EQ(GLTestContext::blendFunction(), (std::array<GLint, 2>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    // Puts the stencil settings back to GL's defaults so later tests do not start from the values
    // set above.
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// The clip shape

TEST_F(ClipNodeTest, regionBecomesARectangleInNodeSpaceWithYNegated)
{
    // A node on the stack that is never visited. Its shape already exists once the region is set.
    ZTClipNode clip;
    clip.setClippingRegion(10, 20, 100, 50);
    const std::vector<ZTPoint>& points = clip.getStencil()->getAreaTrianglePoints();
    // The rectangle is two triangles, six points. x runs 10 to 110, and y runs from -20 down to
    // -(20 + 50) = -70.
    ASSERT_EQ(points.size(), 6u);
    auto byX = [](const ZTPoint& a, const ZTPoint& b) { return a.x < b.x; };
    auto byY = [](const ZTPoint& a, const ZTPoint& b) { return a.y < b.y; };
    EXPECT_FLOAT_EQ(std::min_element(points.begin(), points.end(), byX)->x, 10);
    EXPECT_FLOAT_EQ(std::max_element(points.begin(), points.end(), byX)->x, 110);
    EXPECT_FLOAT_EQ(std::min_element(points.begin(), points.end(), byY)->y, -70);
    EXPECT_FLOAT_EQ(std::max_element(points.begin(), points.end(), byY)->y, -20);
}

TEST_F(ClipNodeTest, negativeWidthIsUsedOnceButStoredAsZero)
{
    ZTClipNode clip;
    // The stored width is clamped to 0, but the first shape is built from the raw -10 and has six
    // vertices.
    clip.setClippingRegion(0, 0, -10, 10);
    EXPECT_FLOAT_EQ(clip.getClippingRegion().size.width, 0);
    EXPECT_EQ(clip.getStencil()->getVertexCount(), 6);
    clip.setScale(1.0f);
    // After setScale the shape is made again from the stored zero width, so it has no vertices.
    EXPECT_EQ(clip.getStencil()->getVertexCount(), 0);
}

TEST_F(ClipNodeTest, rotationTurnsOnlyTheClipShape)
{
    ZTClipNode clip;
    clip.setClippingRegion(0, 0, 10, 10);
    ZTFilledPolygon* stencil = clip.getStencil();
    // The rotation goes to the stencil polygon. The node keeps 0 and the same polygon object.
    clip.setRotation(30);
    EXPECT_FLOAT_EQ(clip.getRotation(), 0);
    EXPECT_FLOAT_EQ(stencil->getRotation(), 30);
    EXPECT_EQ(clip.getStencil(), stencil);
}

// In the director's window

namespace {

// Reads the stencil value of one pixel when it is drawn, before anything else of the frame.
class StencilProbe : public ZTNode
{
public:
    // Samples the stencil at window pixel (100, 150), which lies inside the clip region used
    // below.
    void draw() override { glReadPixels(100, 150, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value); }
    // Starts non-zero so that a read of 0 shows the buffer really held 0.
    unsigned char value = 0xEE;
};

} // namespace

TEST(ClipNodeInTheWindow, windowHasAnEightBitStencilBufferClearedEveryFrame)
{
    DirectorWindow window(256, 256);
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);

    ZTScene* scene = ZTScene::node();
    auto* probe = new StencilProbe();
    probe->autorelease();
    // z order -1 draws the probe before the clip node in the same frame.
    scene->addChild(probe, -1);
    ZTClipNode* clip = clipAtTopLeft();
    clip->setClippingRegion(50, 50, 100, 100);
    clip->addChild(redSprite());
    scene->addChild(clip);
    window.show(scene);
    // Showing the scene already draws one frame, and the clip writes the stencil during it.
    EXPECT_EQ(window.pixel(100, 150), kRed);
    window.frame();
    // The probe runs first in the second frame, so 0 means the previous frame's stencil values
    // were cleared.
    EXPECT_EQ(probe->value, 0);
}

TEST(ClipNodeInTheWindow, movedRegionLeavesNothingBehindInTheNextFrame)
{
    DirectorWindow window(256, 256);
    ZTScene* scene = ZTScene::node();
    ZTClipNode* clip = clipAtTopLeft();
    clip->setClippingRegion(0, 0, 50, 50);
    clip->addChild(redSprite());
    scene->addChild(clip);
    window.show(scene);
    EXPECT_EQ(window.pixel(25, 230), kRed);
    // The region changes between frames. The old area must come back black, not stay red.
    clip->setClippingRegion(200, 200, 50, 50);
    window.frame();
    EXPECT_TRUE(pixelsAre({{25, 230, kBlack}, {225, 30, kRed}}));
}
