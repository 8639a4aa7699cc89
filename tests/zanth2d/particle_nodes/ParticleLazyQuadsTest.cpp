// An emitter makes its quads' buffer and indices, and writes its texture coordinates into the quads, only
// when it first draws quads: an emitter that drew sprites until then must draw the same picture as quads.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ParticleTestSupport.h"
#include "particle_nodes/ZTParticleSystemQuad.h"
#include "sprite_nodes/SpriteScene.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

// 4 x 4, each 2 x 2 quarter its own colour, so that a wrong texture rectangle shows.
ZTTexture2D* quarters()
{
    const unsigned char colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const unsigned char* c = colours[(y / 2) * 2 + x / 2];
            pixels.insert(pixels.end(), c, c + 4);
        }
    }
    auto* texture = new ZTTexture2D();
    EXPECT_TRUE(texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, 4, 4, ZTSize(4, 4)));
    texture->autorelease();
    return texture;
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

int litChannels(const std::vector<unsigned char>& picture)
{
    return int(std::count_if(picture.begin(), picture.end(), [](unsigned char c) { return c > 0; }));
}

} // namespace

TEST(ParticleLazyQuads, anEmitterThatDrewSpritesDrawsTheSamePictureAsQuadsAfterItsPoolAndTextureChanged)
{
    SpriteScene scene;
    ZTParticleSystemQuad::setPointSpritesAllowed(true);
    auto* e = plainEmitter<ZTParticleSystemQuad>(8);
    e->setPositionType(kZTPositionTypeGrouped);
    e->setTexture(quarters());
    e->setPosition(ZTPoint(128, 128));
    // The second round makes the pool again (its buffers go with the old one) and shows another corner.
    const ZTRect corners[] = {ZTRect(2, 0, 2, 2), ZTRect(0, 2, 2, 2)};
    for (unsigned int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            ASSERT_TRUE(e->initWithTotalParticles(16));
        for (const ZTPoint& at : {ZTPoint(-60, -40), ZTPoint(30, 50), ZTPoint(10, -10)}) {
            e->setSourcePosition(at);
            e->setStartSize(24.0f);
            e->setEndSize(24.0f);
            e->addParticle();
        }
        ZTParticleSystemQuad::setPointSpritesAllowed(true);
        scene.clear();
        frame(e, 0.01f);
        ASSERT_TRUE(e->getDrewPointSprites());
        // Changed while only sprites draw: the quads must still show it.
        e->setTextureWithRect(e->getTexture(), corners[round]);
        scene.clear();
        frame(e, 0.01f);
        const std::vector<unsigned char> sprites = scene.frame();

        ZTParticleSystemQuad::setPointSpritesAllowed(false);
        scene.clear();
        frame(e, 0.01f);
        const std::vector<unsigned char> quads = scene.frame();
        ZTParticleSystemQuad::setPointSpritesAllowed(true);
        EXPECT_FALSE(e->getDrewPointSprites());
        EXPECT_GT(litChannels(quads), 1000);
        EXPECT_LE(largestDifference(sprites, quads), 2);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}
