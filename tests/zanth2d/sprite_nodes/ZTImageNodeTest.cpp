// Images drawn from a source rectangle of the picture into a target rectangle, the picture repeating where
// the source reaches past it: checked on rectangles of a seeded generator and by the pixels of a tiling.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "SeedRuns.h"
#include "SpriteScene.h"
#include "sprite_nodes/ZTImageNode.h"
#include "support/ZTRenderer.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

// A 20 x 12 picture, its left half red and its right half blue, one pixel in from the top left of a 32 x 16
// texture.
ZTTexture2D* halvesTexture()
{
    std::vector<unsigned char> pixels(32 * 16 * 4, 0);
    for (int y = 1; y <= 12; ++y) {
        for (int x = 1; x <= 20; ++x) {
            unsigned char* pixel = &pixels[size_t(y * 32 + x) * 4];
            pixel[x <= 10 ? 0 : 2] = 255;
            pixel[3] = 255;
        }
    }
    auto* texture = new ZTTexture2D();
    texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, 32, 16, ZTSize(22, 14));
    texture->autorelease();
    return texture;
}

} // namespace

TEST(ImageNode, theSourceIsCutIntoAQuadWhereverThePictureRepeats)
{
    SpriteScene scene;
    ZTTexture2D* texture = halvesTexture();
    std::mt19937 random(seedOr("ZANTH_IMAGE_NODE", 31337));
    const auto between = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    for (int i = 0; i < 300; ++i) {
        const ZTRect target(float(between(-20, 20)), float(between(-20, 20)), float(between(1, 200)),
                            float(between(1, 200)));
        const ZTRect source(float(between(-50, 30)), float(between(-30, 20)), float(between(1, 90)),
                            float(between(1, 60)));
        const bool mirror = between(0, 1);
        std::ostringstream text;
        text << "target " << target.origin.x << "," << target.origin.y << " " << target.size.width << "x"
             << target.size.height << ", source " << source.origin.x << "," << source.origin.y << " "
             << source.size.width << "x" << source.size.height << (mirror ? ", mirrored" : "");
        ZTImageNode* node = ZTImageNode::nodeWithTexture(texture, ZTSize(20, 12), ZTPoint(1, 1));
        node->setRects(target, source);
        node->setMirror(mirror);
        // One quad for each piece the image's repeats cut the source into.
        const auto pieces = [](float from, float length, float period) {
            return int(std::ceil((from + length) / period) - std::floor(from / period));
        };
        const bool insideAcross = source.origin.x >= 0 && source.origin.x + source.size.width <= 20;
        const bool insideDown = source.origin.y >= 0 && source.origin.y + source.size.height <= 12;
        const int across = insideAcross ? 1 : pieces(source.origin.x, source.size.width, 20);
        const int down = insideDown ? 1 : pieces(source.origin.y, source.size.height, 12);
        ASSERT_EQ(node->quadCount(), size_t(across * down)) << text.str();
        node->draw();
    }
}

TEST(ImageNode, aTiledImageRepeatsFromItsAlignedTileAndAMirroredOneTurnsAround)
{
    SpriteScene scene(64, 64);
    ZTTexture2D* texture = halvesTexture();
    ZTImageNode* node = ZTImageNode::nodeWithTexture(texture, ZTSize(20, 12), ZTPoint(1, 1));
    // Hung from the window's top left: node space has y up.
    node->setPosition(ZTPoint(0, 64));
    node->setRects(ZTRect(0, 0, 50, 30), ZTRect(-15, -10, 50, 30));
    ZTRenderer::sharedRenderer()->beginFrame();
    node->visit();
    ZTRenderer::sharedRenderer()->endFrame();
    // Window pixel (x, y from the top): the tile grid starts at (15, 10).
    const auto at = [](int x, int y) { return SpriteScene::rgb(x, 63 - y); };
    EXPECT_EQ(at(17, 12), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(27, 12), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(at(2, 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(10, 2), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(at(49, 29), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(at(50, 29), (std::array<int, 3>{0, 0, 0}));
    scene.clear();
    node->setMirror(true);
    ZTRenderer::sharedRenderer()->beginFrame();
    node->visit();
    ZTRenderer::sharedRenderer()->endFrame();
    EXPECT_EQ(at(49 - 17, 12), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(49 - 27, 12), (std::array<int, 3>{0, 0, 255}));
}
