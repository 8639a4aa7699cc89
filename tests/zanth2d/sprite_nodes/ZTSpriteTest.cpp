/*
 * Tests of single sprites. The ZTSpriteDrawing fixture writes the 32 × 32 quadrant PNG, places
 * sprites made from it in a hidden scene and reads window pixels back. Those tests check position,
 * premultiplied blending, flips, rotation, scale, tint, opacity and sub-rectangles against the
 * known quadrant colours, within 2 levels. The standalone tests build their own scene and fixture
 * directory and check quad values instead. They cover texture coordinates of a non-power-of-two
 * image, trim offsets under flipping, rotated frames, premultiplied vertex colours and restoring a
 * displayed frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "QuadValues.h"
#include "SpriteScene.h"
#include "sprite_nodes/ZTSprite.h"
#include "sprite_nodes/ZTSpriteBatchNode.h"
#include "sprite_nodes/ZTSpriteFrame.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

using namespace zanth2d;

namespace {

// Within 2 levels on each channel.
::testing::AssertionResult near(std::array<int, 3> actual, std::array<int, 3> expected)
{
    // Any channel more than 2 levels off fails, and the message reports both colours.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > 2) {
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") instead of ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The quadrant colours as read back over the black background.
const std::array<int, 3> kRed = {255, 0, 0};
const std::array<int, 3> kGreen = {0, 255, 0};
const std::array<int, 3> kBlue = {0, 0, 255};
const std::array<int, 3> kBlack = {0, 0, 0};
// (200, 100, 50) at alpha 128, premultiplied and composited over black.
const std::array<int, 3> kHalf = {100, 50, 25};

// Fixture for the pixel tests: a temporary directory holding the quadrant PNG, and a hidden 256 ×
// 256 scene.
class ZTSpriteDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_png = writeQuadrantPng(m_dir);
        ASSERT_FALSE(m_png.empty());
    }

    // Each call loads a new sprite from the PNG. At position 100 the first test finds its 32
    // pixels spanning 84 to 115, so the sprite is centred on (x, y).
    ZTSprite* spriteAt(float x, float y)
    {
        ZTSprite* sprite = ZTSprite::spriteWithFile(m_png.c_str());
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(ZTPoint(x, y));
        return sprite;
    }

    // Clears to the scene's black first, so each drawing is read over black.
    void draw(ZTNode* node)
    {
        m_scene.clear();
        node->visit();
    }

    FixtureDir m_dir;
    SpriteScene m_scene;
    std::string m_png;
};

} // namespace

TEST_F(ZTSpriteDrawing, pngAtAPositionIsTheImageCompositedOverBlack)
{
    ZTSprite* sprite = spriteAt(100, 100);
    draw(sprite);
    // Image rows run top-down, GL rows bottom-up: image pixel (x, y) lands at (84 + x, 115 - y).
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::array<int, 3> expected = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kHalf);
            ASSERT_TRUE(near(SpriteScene::rgb(84 + x, 115 - y), expected))
                << "image pixel " << x << ", " << y;
        }
    }
    // One pixel beyond each edge, at 83 and 116, stays black.
    EXPECT_TRUE(pixelsAre({{83, 100, kBlack}, {116, 100, kBlack}, {100, 83, kBlack}, {100, 116, kBlack}}, 2));
}

TEST_F(ZTSpriteDrawing, halfTransparentPixelBlendsPremultipliedOverWhatIsBelow)
{
    ZTSprite* sprite = spriteAt(100, 100);
    // Premultiplied alpha with GL_ONE and GL_ONE_MINUS_SRC_ALPHA makes the half-alpha quadrant add
    // its stored colour to the share of white that is left.
    ASSERT_TRUE(sprite->getTexture()->getHasPremultipliedAlpha());
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    glClearColor(1, 1, 1, 1);
    m_scene.clear();
    sprite->visit();
    // Restores the scene's black clear colour after the white clear.
    glClearColor(0, 0, 0, 1);
    // 100 + 255 x (1 - 128/255) = 227, 50 + 127 = 177, 25 + 127 = 152.
    EXPECT_TRUE(pixelsAre({{110, 90, {227, 177, 152}}, {90, 110, kRed}}, 2));
}

TEST_F(ZTSpriteDrawing, flippedSpriteMirrorsItsImage)
{
    ZTSprite* sprite = spriteAt(100, 100);
    // Flipping X swaps left and right: green moves to the top left, red to the top right and the
    // half-alpha quadrant to the bottom left.
    sprite->setFlipX(true);
    draw(sprite);
    EXPECT_TRUE(pixelsAre({{90, 110, kGreen}, {110, 110, kRed}, {90, 90, kHalf}}, 2));

    sprite->setFlipX(false);
    // Flipping Y swaps top and bottom: blue moves to the top left, red to the bottom left and
    // half-alpha to the top right.
    sprite->setFlipY(true);
    draw(sprite);
    EXPECT_TRUE(pixelsAre({{90, 110, kBlue}, {90, 90, kRed}, {110, 110, kHalf}}, 2));
}

TEST_F(ZTSpriteDrawing, rotatedSpriteTurnsClockwiseAboutItsAnchor)
{
    ZTSprite* sprite = spriteAt(100, 100);
    // A turn of 90 degrees clockwise moves each quadrant one corner round. Red goes from top left
    // to top right, green to bottom right, half-alpha to bottom left and blue to top left.
    sprite->setRotation(90);
    draw(sprite);
    EXPECT_TRUE(pixelsAre({{110, 110, kRed}, {110, 90, kGreen}, {90, 90, kHalf}, {90, 110, kBlue}}, 2));
}

TEST_F(ZTSpriteDrawing, scaledSpriteCoversTheScaledRectangle)
{
    ZTSprite* sprite = spriteAt(100, 100);
    sprite->setScale(2);
    draw(sprite);
    // 64 x 64 centred on (100, 100): x and y from 68 to 131.
    EXPECT_TRUE(pixelsAre({{69, 130, kRed},
                           {130, 130, kGreen},
                           {69, 69, kBlue},
                           {130, 69, kHalf},
                           {66, 100, kBlack},
                           {133, 100, kBlack}},
                          2));
}

TEST_F(ZTSpriteDrawing, tintMultipliesTheImageColours)
{
    ZTSprite* sprite = spriteAt(100, 100);
    // Each channel is multiplied by tint / 255. Red becomes 128 and green keeps 255, while blue
    // becomes 0, so the blue quadrant turns black.
    sprite->setColor(ztColor3B{128, 255, 0});
    draw(sprite);
    EXPECT_TRUE(pixelsAre({{90, 110, {128, 0, 0}}, {110, 110, kGreen}, {90, 90, kBlack}}, 2));
}

TEST_F(ZTSpriteDrawing, halfOpacityHalvesAPremultipliedSprite)
{
    ZTSprite* sprite = spriteAt(100, 100);
    // Opacity scales the premultiplied colour: 255 × 128 / 255 = 128 for the red quadrant.
    sprite->setOpacity(128);
    draw(sprite);
    EXPECT_TRUE(near(SpriteScene::rgb(90, 110), {128, 0, 0}));
}

TEST_F(ZTSpriteDrawing, spriteOfARectangleShowsOnlyThatPart)
{
    // Image rectangle (16, 0, 16, 16) is the green top-right quadrant. The 16 × 16 sprite centred
    // on 100 spans 92 to 107, so 93 and 106 fall inside it and 90 outside.
    ZTSprite* sprite = ZTSprite::spriteWithFile(m_png.c_str(), ZTRect(16, 0, 16, 16));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(ZTPoint(100, 100));
    draw(sprite);
    EXPECT_TRUE(pixelsAre({{93, 107, kGreen}, {106, 93, kGreen}, {90, 100, kBlack}}, 2));
}

TEST(ZTSpriteTest, missingImageGivesNoSprite)
{
    SpriteScene scene;
    EXPECT_EQ(ZTSprite::spriteWithFile("/nonexistent/ship.png"), nullptr);
}

TEST(ZTSpriteTest, textureCoordinatesCoverTheImageInsideItsPowerOfTwoTexture)
{
    SpriteScene scene;
    FixtureDir dir;
    ASSERT_TRUE(dir.python(std::string(kPythonPngWriter) +
                           "png('wide.png', 100, 60, lambda x, y: bytes([9, 9, 9, 255]))\n"));
    // For the 100 × 60 image, u = 100 / 128 = 0.78125 and v = 60 / 64 = 0.9375 show it sits in a
    // 128 × 64 texture. The vertices keep its 100 × 60 size in pixels.
    ZTSprite* sprite = ZTSprite::spriteWithFile(dir.path("wide.png").c_str());
    ASSERT_NE(sprite, nullptr);
    const ztV3F_C4B_T2F_Quad& quad = sprite->getQuad();
    EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(quad.br.texCoords.u, 0.78125f);
    EXPECT_FLOAT_EQ(quad.br.texCoords.v, 0.9375f);
    EXPECT_FLOAT_EQ(quad.tr.vertices.x, 100);
    EXPECT_FLOAT_EQ(quad.tr.vertices.y, 60);

    // Flipping X swaps u between the left and right corners.
    sprite->setFlipX(true);
    EXPECT_FLOAT_EQ(sprite->getQuad().tl.texCoords.u, 0.78125f);
    EXPECT_FLOAT_EQ(sprite->getQuad().br.texCoords.u, 0);
}

TEST(ZTSpriteTest, flippingNegatesTheHorizontalTrimOffset)
{
    SpriteScene scene;
    FixtureDir dir;
    const std::string png = writeQuadrantPng(dir);
    ZTTexture2D* texture = ZTTextureCache::sharedTextureCache()->addImage(png.c_str());
    ASSERT_NE(texture, nullptr);
    // A 10 x 10 rect of a 20 x 20 original, trimmed 3 pixels right of centre.
    ZTSpriteFrame* frame =
        ZTSpriteFrame::frameWithTexture(texture, ZTRect(0, 0, 10, 10), false, ZTPoint(3, 0), ZTSize(20, 20));
    ZTSprite* sprite = ZTSprite::spriteWithSpriteFrame(frame);
    // Offset x = (20 − 10) / 2 + 3 = 8, which places the trimmed rect inside its 20-pixel
    // original; the content size is that original's 20, not the rect's 10. Flipping negates the
    // trim: 5 − 3 = 2.
    EXPECT_FLOAT_EQ(sprite->getOffsetPositionInPixels().x, 8);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 20);
    sprite->setFlipX(true);
    EXPECT_FLOAT_EQ(sprite->getOffsetPositionInPixels().x, 2);
}

TEST(ZTSpriteTest, rotatedFrameMapsItsCornersTurned)
{
    SpriteScene scene;
    FixtureDir dir;
    ZTTexture2D* texture = ZTTextureCache::sharedTextureCache()->addImage(writeQuadrantPng(dir).c_str());
    // A 16 x 8 frame stored rotated as 8 x 16 at (0, 0) of the 32 x 32 texture.
    ZTSpriteFrame* frame =
        ZTSpriteFrame::frameWithTexture(texture, ZTRect(0, 0, 16, 8), true, ZTPointZero, ZTSize(16, 8));
    ZTSprite* sprite = ZTSprite::spriteWithSpriteFrame(frame);
    // The expected values are the stored 8 × 16 rectangle's extents in the 32 × 32 texture: 8 / 32
    // = 0.25 and 16 / 32 = 0.5.
    EXPECT_THAT(
        cornerTexCoords(sprite->getQuad()),
        ::testing::Pointwise(::testing::FloatEq(), std::vector<float>{0.25f, 0, 0, 0, 0, 0.5f, 0.25f, 0.5f}));
}

TEST(ZTSpriteTest, premultipliedOpacityScalesTheWrittenColourButNotTheReadOne)
{
    SpriteScene scene;
    FixtureDir dir;
    ZTSprite* sprite = ZTSprite::spriteWithFile(writeQuadrantPng(dir).c_str());
    sprite->setOpacity(128);
    sprite->setColor(ztColor3B{200, 100, 50});
    // The colour written to the quad is premultiplied by 128 / 255, so 200 becomes 100, 100
    // becomes 50 and 50 becomes 25. getColor still returns the tint as it was set.
    EXPECT_EQ(channels4(sprite->getQuad().tl.colors), (std::array<int, 4>{100, 50, 25, 128}));
    EXPECT_EQ(channels3(sprite->getColor()), (std::array<int, 3>{200, 100, 50}));
}

TEST(ZTSpriteTest, displayedFrameRestoresWhatWasShown)
{
    SpriteScene scene;
    FixtureDir dir;
    ZTTexture2D* texture = ZTTextureCache::sharedTextureCache()->addImage(writeQuadrantPng(dir).c_str());
    ZTSprite* sprite = ZTSprite::spriteWithTexture(texture, ZTRect(0, 0, 16, 16));
    // The frame captured before any change is the one put back at the end.
    ZTSpriteFrame* shown = sprite->displayedFrame();
    ZTSpriteFrame* other = ZTSpriteFrame::frameWithTexture(texture, ZTRect(16, 16, 16, 16));
    EXPECT_TRUE(sprite->isFrameDisplayed(shown));
    EXPECT_FALSE(sprite->isFrameDisplayed(other));
    sprite->setDisplayFrame(other);
    EXPECT_TRUE(sprite->isFrameDisplayed(other));
    sprite->setDisplayFrame(shown);
    EXPECT_TRUE(sprite->isFrameDisplayed(shown));
    // Back on the first frame, the texture rect returns to x = 0 from the other frame's 16.
    EXPECT_FLOAT_EQ(sprite->getTextureRect().origin.x, 0);
}
