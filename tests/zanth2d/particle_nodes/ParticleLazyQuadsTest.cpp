// An emitter makes its quads' buffer and indices, and writes its texture coordinates into the quads, only
// when it first draws quads: an emitter that drew sprites until then must draw the same picture as quads.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "ParticleTestSupport.h"
#include "sprite_nodes/SpriteScene.h"

using namespace zanth2d;

TEST(ParticleLazyQuads, anEmitterThatDrewSpritesDrawsTheSamePictureAsQuadsAfterItsPoolAndTextureChanged)
{
    SpriteScene scene;
    auto* e = plainEmitter<ZTParticleSystemQuad>(8);
    e->setPositionType(kZTPositionTypeGrouped);
    e->setTexture(quarteredTexture());
    e->setPosition(ZTPoint(128, 128));
    e->setStartSize(24.0f);
    e->setEndSize(24.0f);
    // The second round makes the pool again (its buffers go with the old one) and shows another corner.
    const ZTRect corners[] = {ZTRect(2, 0, 2, 2), ZTRect(0, 2, 2, 2)};
    for (unsigned int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            ASSERT_TRUE(e->initWithTotalParticles(16));
        for (const ZTPoint& at : {ZTPoint(-60, -40), ZTPoint(30, 50), ZTPoint(10, -10)}) {
            e->setSourcePosition(at);
            e->addParticle();
        }
        std::vector<unsigned char> pictures[2];
        for (const bool sprites : {true, false}) {
            ZTParticleSystemQuad::setPointSpritesAllowed(sprites);
            scene.clear();
            frame(e, 0.01f);
            EXPECT_EQ(e->getDrewPointSprites(), sprites);
            // Changed while only sprites draw: the quads must still show it.
            if (sprites)
                e->setTextureWithRect(e->getTexture(), corners[round]);
            scene.clear();
            frame(e, 0.01f);
            pictures[sprites] = scene.frame();
        }
        ZTParticleSystemQuad::setPointSpritesAllowed(true);
        EXPECT_GT(
            std::count_if(pictures[0].begin(), pictures[0].end(), [](unsigned char c) { return c > 0; }),
            1000);
        EXPECT_LE(difference(pictures[1], pictures[0]).first, 2);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}
