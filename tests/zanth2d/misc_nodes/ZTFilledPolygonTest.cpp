/*
 * Tests the filled polygon node: how its points become either a triangulated fill or an outline,
 * how a texture is tiled across it, and which blend function it stores and draws with. Point data
 * is worked out when points are set, so several tests check that fill or texture changes only show
 * after the next setPoints, while the close flag shows at the next visit. Drawing cases render
 * into a 128 x 128 scene and sample pixels. The rest read vertex counts, texture coordinates and
 * GL texture parameters.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <vector>

#include "../sprite_nodes/SpriteScene.h"
#include "misc_nodes/ZTFilledPolygon.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

const ztColor4F kRed = {1, 0, 0, 1};

std::array<int, 3> rgb(int r, int g, int b)
{
    return {r, g, b};
}

// An 8 x 4 texture of four 4 x 2 quadrants: top left red, top right green, bottom left blue, bottom right
// white. Autoreleased.
ZTTexture2D* quadrantTexture()
{
    // Eight by four pixels at four bytes each. Rows are stored with y = 0 first, which the
    // texture's top half occupies.
    std::vector<unsigned char> pixels(8 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            unsigned char* p = &pixels[(y * 8 + x) * 4];
            const bool top = y < 2;
            const bool left = x < 4;
            // Red is set for the top-left and bottom-right quadrants, green for both right
            // quadrants, and blue for both bottom quadrants, giving the colours named above.
            p[0] = (top && left) || (!top && !left) ? 255 : 0;
            p[1] = (top && !left) || (!top && !left) ? 255 : 0;
            p[2] = !top ? 255 : 0;
            p[3] = 255;
        }
    }
    auto* texture = new ZTTexture2D();
    texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, 8, 4, ZTSize(8, 4));
    texture->autorelease();
    return texture;
}

std::vector<ZTPoint> rectangle(float width, float height)
{
    // Counter-clockwise corners starting at the origin.
    return {ZTPoint(0, 0), ZTPoint(width, 0), ZTPoint(width, height), ZTPoint(0, height)};
}

class FilledPolygonTest : public ::testing::Test
{
protected:
    SpriteScene m_scene{128, 128};
};

} // namespace

// What is drawn

TEST_F(FilledPolygonTest, outlineKeepsThePointsAsGivenAndFillTriangulatesThem)
{
    ZTFilledPolygon* outline =
        ZTFilledPolygon::filledPolygonWithPoints(rectangle(10, 10), nullptr, kRed, false, false);
    // Unfilled, the four points stay as given, so the third is (10, 10). There are no texture
    // coordinates without a texture.
    ASSERT_EQ(outline->getVertexCount(), 4);
    EXPECT_FLOAT_EQ(outline->getAreaTrianglePoints()[2].x, 10);
    EXPECT_TRUE(outline->getTextureCoordinates().empty());

    ZTFilledPolygon* filled =
        ZTFilledPolygon::filledPolygonWithPoints(rectangle(10, 10), nullptr, kRed, true, true);
    // Filled, the square becomes six points. The first has y 10, matching a triangulation that
    // starts at the last corner.
    ASSERT_EQ(filled->getVertexCount(), 6);
    EXPECT_FLOAT_EQ(filled->getAreaTrianglePoints()[0].y, 10);
}

TEST_F(FilledPolygonTest, changingFillTakesEffectAtTheNextSetPoints)
{
    ZTFilledPolygon* polygon =
        ZTFilledPolygon::filledPolygonWithPoints(rectangle(10, 10), nullptr, kRed, false, true);
    // setFill alone keeps the four outline points. Only setPoints rebuilds them as triangles.
    polygon->setFill(true);
    EXPECT_EQ(polygon->getVertexCount(), 4);
    polygon->setPoints(rectangle(10, 10));
    EXPECT_EQ(polygon->getVertexCount(), 6);
}

TEST_F(FilledPolygonTest, fewerThanThreePointsFilledGiveNothingToDraw)
{
    ZTFilledPolygon* polygon = ZTFilledPolygon::filledPolygonWithPoints({ZTPoint(0, 0), ZTPoint(5, 5)},
                                                                        quadrantTexture(), kRed, true, true);
    // Two points cannot be triangulated, so there are no vertices and nothing appears at the
    // polygon's position.
    EXPECT_EQ(polygon->getVertexCount(), 0);
    polygon->setPosition(ZTPoint(10, 10));
    polygon->visit();
    EXPECT_EQ(SpriteScene::rgb(12, 11), rgb(0, 0, 0));
}

TEST_F(FilledPolygonTest, concavePolygonLeavesItsNotchEmpty)
{
    const std::vector<ZTPoint> u = {ZTPoint(0, 0),   ZTPoint(60, 0),  ZTPoint(60, 60), ZTPoint(40, 60),
                                    ZTPoint(40, 20), ZTPoint(20, 20), ZTPoint(20, 60), ZTPoint(0, 60)};
    ZTFilledPolygon* polygon = ZTFilledPolygon::filledPolygonWithPoints(u, nullptr, kRed, true, true);
    // At (30, 30) the arms cover x 30 to 50 and 70 to 90, the base covers y 30 to 50, and the
    // notch covers x 50 to 70 above y 50.
    polygon->setPosition(ZTPoint(30, 30));
    polygon->visit();
    EXPECT_EQ(SpriteScene::rgb(40, 70), rgb(255, 0, 0)); // left arm
    EXPECT_EQ(SpriteScene::rgb(80, 70), rgb(255, 0, 0)); // right arm
    EXPECT_EQ(SpriteScene::rgb(60, 40), rgb(255, 0, 0)); // base
    EXPECT_EQ(SpriteScene::rgb(60, 70), rgb(0, 0, 0));   // notch
    EXPECT_EQ(SpriteScene::rgb(95, 70), rgb(0, 0, 0));   // outside
}

TEST_F(FilledPolygonTest, openOutlineDrawsNoClosingEdge)
{
    // Half-point coordinates place the lines on pixel centres.
    const std::vector<ZTPoint> corners = {ZTPoint(20.5f, 20.5f), ZTPoint(80.5f, 20.5f),
                                          ZTPoint(80.5f, 80.5f)};
    ZTFilledPolygon* open = ZTFilledPolygon::filledPolygonWithPoints(corners, nullptr, kRed, false, false);
    open->visit();
    // (50, 20) is on the bottom edge and (80, 50) is on the right edge.
    EXPECT_TRUE(pixelsAre({{50, 20, rgb(255, 0, 0)}, {80, 50, rgb(255, 0, 0)}}));
    // The diagonal back to the first corner is not drawn.
    EXPECT_EQ(SpriteScene::rgb(50, 50), rgb(0, 0, 0));

    m_scene.clear();
    // setClose shows at the next visit without a new setPoints.
    open->setClose(true);
    open->visit();
    EXPECT_EQ(SpriteScene::rgb(50, 50), rgb(255, 0, 0));
}

// Textures

TEST_F(FilledPolygonTest, textureRepeatsByItsWidthAcrossAndByItsHeightUpwards)
{
    // 32 x 16 is four texture widths across and four texture heights up from the node's origin at
    // (40, 40).
    ZTFilledPolygon* polygon = ZTFilledPolygon::filledPolygonWithPoints(rectangle(32, 16), quadrantTexture(),
                                                                        ztColor4F{1, 1, 1, 1}, false, true);
    polygon->setPosition(ZTPoint(40, 40));
    polygon->visit();
    // Rows count up from the node's origin: the texture's bottom half first, then its top half.
    EXPECT_TRUE(pixelsAre({{41, 40, rgb(0, 0, 255)},
                           {41, 42, rgb(255, 0, 0)},
                           {45, 41, rgb(255, 255, 255)},
                           {45, 43, rgb(0, 255, 0)}}));
    // One repeat later in both directions.
    EXPECT_TRUE(pixelsAre({{49, 44, rgb(0, 0, 255)},
                           {53, 47, rgb(0, 255, 0)},
                           {71, 55, rgb(0, 255, 0)},
                           {72, 40, rgb(0, 0, 0)}}));
}

TEST_F(FilledPolygonTest, textureCoordinatesSpanOneTextureSizeInPoints)
{
    ZTFilledPolygon* polygon = ZTFilledPolygon::filledPolygonWithPoints(
        {ZTPoint(0, 0), ZTPoint(8, 0), ZTPoint(8, 4)}, quadrantTexture(), kRed, false, true);
    const std::vector<ZTPoint>& points = polygon->getAreaTrianglePoints();
    const std::vector<ZTPoint>& coordinates = polygon->getTextureCoordinates();
    ASSERT_EQ(coordinates.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // u is x over the texture width, and v is 1 minus y over its height, so (8, 4) maps to (1,
        // 0) and the origin to (0, 1).
        EXPECT_FLOAT_EQ(coordinates[i].x, points[i].x / 8);
        EXPECT_FLOAT_EQ(coordinates[i].y, 1 - points[i].y / 4);
    }
}

TEST_F(FilledPolygonTest, settingATextureMakesItRepeatWithNearestFiltering)
{
    ZTTexture2D* texture = quadrantTexture();
    ZTFilledPolygon::filledPolygonWithPoints(rectangle(8, 8), texture, kRed, false, true);
    // Only creating the polygon comes first, with no draw, so setting the texture is enough to
    // change these parameters.
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
}

TEST_F(FilledPolygonTest, textureSetAfterThePointsDrawsNothingUntilTheNextSetPoints)
{
    ZTFilledPolygon* polygon = ZTFilledPolygon::filledPolygonWithPoints(rectangle(20, 20), nullptr,
                                                                        ztColor4F{1, 1, 1, 1}, true, true);
    polygon->setTexture(quadrantTexture());
    // No coordinates are made for the points already set.
    EXPECT_TRUE(polygon->getTextureCoordinates().empty());
    polygon->setPosition(ZTPoint(10, 10));
    polygon->visit();
    // The polygon still has its six vertices, yet nothing is drawn.
    EXPECT_EQ(SpriteScene::rgb(15, 15), rgb(0, 0, 0));

    polygon->setPoints(rectangle(20, 20));
    polygon->visit();
    // After rebuilding, the texture's bottom-left blue lands at the origin.
    EXPECT_EQ(SpriteScene::rgb(11, 10), rgb(0, 0, 255));
}

TEST_F(FilledPolygonTest, removingTheTextureKeepsTheDrawnPointsUntilTheNextSetPoints)
{
    ZTTexture2D* texture = quadrantTexture();
    ZTFilledPolygon* polygon =
        ZTFilledPolygon::filledPolygonWithPoints(rectangle(20, 20), texture, kRed, false, true);
    // One reference comes from new and one is held by the polygon.
    EXPECT_EQ(texture->retainCount(), 2u);
    polygon->setTexture(nullptr);
    EXPECT_EQ(texture->retainCount(), 1u);
    // The textured build gave six points even with fill off. They stay until setPoints, which then
    // gives the four-point outline.
    EXPECT_EQ(polygon->getVertexCount(), 6);
    polygon->setPoints(rectangle(20, 20));
    EXPECT_EQ(polygon->getVertexCount(), 4);
    EXPECT_TRUE(polygon->getTextureCoordinates().empty());
}

// Blending

TEST_F(FilledPolygonTest, drawingLeavesTheSceneGraphsBlendFunctionWhateverIsStored)
{
    ZTFilledPolygon* polygon = ZTFilledPolygon::filledPolygonWithPoints(rectangle(20, 20), nullptr,
                                                                        ztColor4F{1, 0, 0, 0.5f}, true, true);
    // The stored function is GL_ONE, GL_ZERO, but the pixel shows source-alpha blending, about 128
    // red over black. The scene keeps GL_ONE, GL_ONE_MINUS_SRC_ALPHA afterwards.
    polygon->setBlendFunc(ztBlendFunc{GL_ONE, GL_ZERO});
    polygon->setPosition(ZTPoint(10, 10));
    polygon->visit();
    // Half-transparent red drawn with source alpha over black.
    EXPECT_NEAR(SpriteScene::rgb(15, 15)[0], 128, 2);
    EXPECT_EQ(GLTestContext::blendFunction(), (std::array<GLint, 2>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(FilledPolygonTest, storedBlendFunctionFollowsTheTexturesAlphaKind)
{
    ZTFilledPolygon* polygon =
        ZTFilledPolygon::filledPolygonWithPoints(rectangle(8, 8), quadrantTexture(), kRed, false, true);
    // With the texture, src is GL_ONE. Without it, updateBlendFunc picks GL_SRC_ALPHA.
    EXPECT_EQ(polygon->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    polygon->setTexture(nullptr);
    polygon->updateBlendFunc();
    EXPECT_EQ(polygon->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
}
