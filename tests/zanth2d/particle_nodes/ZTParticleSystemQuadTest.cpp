/*
 * Tests the quad emitter: its index and quad buffers, the corners, texture coordinates and colour
 * bytes it writes per particle, and what its GL drawing leaves in the window's pixels and blend
 * state. One group checks that the four-at-a-time step leaves exactly the bits of the
 * one-at-a-time step, by running the same seeded pool both ways and comparing raw words. Another
 * draws the same particles once with point sprites allowed and once without, and compares the two
 * pictures. The fourAtATime switch, the pointSprites switch and the content scale factor are
 * process-wide, so each test that changes one sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ParticleTestSupport.h"
#include "QuadValues.h"
#include "SeedRuns.h"
#include "ZTDirector.h"
#include "particle_nodes/ZTParticleSystemQuad.h"
#include "sprite_nodes/SpriteScene.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

// Each drawing test clears m_scene before its frame and reads pixels back from it afterwards.
class ParticleQuads : public ::testing::Test
{
protected:
    // A 2 x 2 opaque white texture without premultiplied alpha, released with the test.
    ZTTexture2D* whiteTexture()
    {
        // Four RGBA bytes for each of the 2 x 2 pixels, all 255, so colour and alpha come from the
        // particle alone.
        const std::vector<unsigned char> pixels(16, 255);
        auto* texture = new ZTTexture2D();
        EXPECT_TRUE(
            texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, 2, 2, ZTSize(2, 2)));
        texture->autorelease();
        return texture;
    }

    // Grouped, so that particles are drawn where they are born, in the window's pixels.
    ZTParticleSystemQuad* emitterAt(float x, float y, unsigned int pool = 4)
    {
        // Pool 4 by default: no test that uses it adds more than two particles.
        auto* e = plainEmitter<ZTParticleSystemQuad>(pool);
        e->setPositionType(kZTPositionTypeGrouped);
        // addParticle births at the source position, so a test places the next particle by setting
        // it first.
        e->setSourcePosition(ZTPoint(x, y));
        return e;
    }

    SpriteScene m_scene;
};

::testing::AssertionResult corner(const ztV2F_C4B_T2F& vertex, float x, float y)
{
    // Window coordinates are compared within 1e-3; on failure the message gives the corner found
    // and the one wanted.
    if (std::abs(vertex.vertices.x - x) < 1e-3f && std::abs(vertex.vertices.y - y) < 1e-3f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << vertex.vertices.x << ", " << vertex.vertices.y
                                         << ") instead of (" << x << ", " << y << ")";
}

} // namespace

// Buffers

TEST_F(ParticleQuads, poolOfThreeHasTwoTrianglesPerQuad)
{
    // Each slot takes six indices over its own four vertices, as the triangles (4q, 4q+1, 4q+2)
    // and (4q+3, 4q+2, 4q+1); slot 1 gives 4, 5, 6 and 7, 6, 5.
    auto* e = ZTParticleSystemQuad::particleWithTotalParticles(3);
    ASSERT_NE(e, nullptr);
    const std::vector<GLuint> indices(e->getIndices(), e->getIndices() + 18);
    EXPECT_EQ(indices, (std::vector<GLuint>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9}));
}

TEST_F(ParticleQuads, quadsMadeWithoutTextureShowTheUnitSquare)
{
    auto* e = ZTParticleSystemQuad::particleWithTotalParticles(2);
    ASSERT_NE(e, nullptr);
    // Slot 1 is checked so that the unit-square coordinates are known to reach past the first
    // quad.
    EXPECT_EQ(cornerTexCoords(e->getQuads()[1]), (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0}));
}

TEST_F(ParticleQuads, sameGLTextureAgainOnlyRecomputesTheTextureCoordinates)
{
    ZTTexture2D* texture = whiteTexture();
    auto* e = emitterAt(0, 0);
    e->setTexture(texture);
    // The first texture sets the blend function from the texture's alpha kind.
    EXPECT_EQ(e->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA)) << "no premultiplied alpha";

    e->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // A 1 x 1 rect of the 2 x 2 texture puts the right edge at u = 1 / 2 = 0.5.
    e->setTextureWithRect(texture, ZTRect(0, 0, 1, 1));
    EXPECT_EQ(e->getQuads()[0].br.texCoords.u, 0.5f);
    // The same texture again brings the full picture back (u = 1) but leaves the blend function
    // set by hand alone.
    e->setTexture(texture);
    EXPECT_EQ(e->getQuads()[0].br.texCoords.u, 1.0f);
    EXPECT_EQ(e->getBlendFunc().src, static_cast<GLenum>(GL_ONE)) << "the blend function stays as set";
}

// Quad geometry and colour

TEST_F(ParticleQuads, particleOfSizeTenSpansFivePointsEachWayAndSpinsClockwise)
{
    // Size 10 gives half 5, so a still particle at (100, 50) spans 95..105 across and 45..55 up.
    auto* e = emitterAt(100, 50);
    e->addParticle();
    // Spin is set after the first birth, so only the second particle turns: each one takes the
    // settings at its birth.
    e->setStartSpin(90);
    e->setEndSpin(90);
    e->addParticle();
    frame(e, 0.01f);

    const ztV2F_C4B_T2F_Quad& still = e->getQuads()[0];
    EXPECT_TRUE(corner(still.bl, 95, 45));
    EXPECT_TRUE(corner(still.br, 105, 45));
    EXPECT_TRUE(corner(still.tl, 95, 55));
    EXPECT_TRUE(corner(still.tr, 105, 55));

    // A clockwise quarter turn moves bl to where tl was, br to where bl was and tr to where br
    // was.
    const ztV2F_C4B_T2F_Quad& turned = e->getQuads()[1];
    EXPECT_TRUE(corner(turned.bl, 95, 55));
    EXPECT_TRUE(corner(turned.br, 95, 45));
    EXPECT_TRUE(corner(turned.tr, 105, 45));
}

TEST_F(ParticleQuads, colourComponentsAreTruncatedToBytes)
{
    auto* e = emitterAt(0, 0);
    // 0.5 x 255 = 127.5 comes out as 127 and 1.0 as 255; both the first and the last corner are
    // checked.
    e->setStartColor({0.5f, 1.0f, 0.0f, 0.5f});
    e->setEndColor({0.5f, 1.0f, 0.0f, 0.5f});
    e->addParticle();
    frame(e, 0.01f);
    for (const ztV2F_C4B_T2F* vertex : {&e->getQuads()[0].bl, &e->getQuads()[0].tr}) {
        EXPECT_EQ(channels4(vertex->colors), (std::array<int, 4>{127, 255, 0, 127}));
    }
}

// Large pools

namespace {

constexpr unsigned int kLargePool = 1030; // full blocks of steps, a partial one, and a short tail

// A pool of kLargePool seeded, unlike particles, some born at the exact origin; each is handed to
// beforeBirth (with its index) before it is born.
template <typename BeforeBirth> ZTParticleSystemQuad* largeEmitter(BeforeBirth beforeBirth)
{
    // A fixed seed gives every case the same births, so cases differ only in what beforeBirth
    // sets.
    std::srand(7);
    auto* e = plainEmitter<ZTParticleSystemQuad>(kLargePool);
    e->setPositionType(kZTPositionTypeGrouped);
    // Gravity, speed, accelerations, sizes and colours all have variance, so no two particles step
    // alike.
    e->setGravity(ZTPoint(3, -40));
    e->setSpeed(50);
    e->setSpeedVar(50);
    e->setAngleVar(180);
    e->setRadialAccel(10);
    e->setRadialAccelVar(30);
    e->setTangentialAccel(-5);
    e->setTangentialAccelVar(30);
    e->setStartSize(12);
    e->setStartSizeVar(8);
    e->setEndSizeVar(8);
    e->setStartColor({0.5f, 0.5f, 0.5f, 0.5f});
    e->setStartColorVar({0.5f, 0.5f, 0.5f, 0.5f});
    e->setEndColorVar({1.0f, 1.0f, 1.0f, 1.0f});
    for (unsigned int i = 0; i < kLargePool; ++i) {
        // About one birth in four has no position variance and is born at the origin, where a
        // particle has no radial direction.
        e->setPosVar(std::rand() % 4 == 0 ? ZTPointZero : ZTPoint(20, 20));
        beforeBirth(e, i);
        e->addParticle();
    }
    return e;
}

// A particle after one gravity-mode step of dt, taken by itself.
sZTParticle steppedAlone(sZTParticle p, const ZTPoint& gravity, float dt)
{
    float radialX = 0.0f;
    float radialY = 0.0f;
    // At the origin both radial components stay zero, so the tangential part, built from them, is
    // zero too.
    if (p.pos.x != 0.0f || p.pos.y != 0.0f) {
        // The reciprocal times each component is used, not a division: the comparison in
        // expectStepsAsIfAlone is exact, so the order of operations decides the bits.
        const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
        radialX = p.pos.x * (1.0f / length);
        radialY = p.pos.y * (1.0f / length);
    }
    // The tangential vector is the radial unit vector turned a quarter turn, (-y, x), scaled by
    // the particle's own acceleration.
    const float tangentialX = -radialY * p.tangentialAccel;
    const float tangentialY = radialX * p.tangentialAccel;
    // The velocity is updated first and the position then moves by the new velocity.
    p.dir.x += (radialX * p.radialAccel + tangentialX + gravity.x) * dt;
    p.dir.y += (radialY * p.radialAccel + tangentialY + gravity.y) * dt;
    p.pos.x += p.dir.x * dt;
    p.pos.y += p.dir.y * dt;
    return p;
}

// Sets the radial and tangential accelerations of the next particle, without variance.
void acceleration(ZTParticleSystemQuad* e, float radial, float tangential)
{
    e->setRadialAccel(radial);
    e->setRadialAccelVar(0.0f);
    e->setTangentialAccel(tangential);
    e->setTangentialAccelVar(0.0f);
}

int byteOf(float component)
{
    // Clamps to 0..255 before truncating: 0.5 gives 127, 1.2 gives 255, -0.1 gives 0.
    return static_cast<int>(std::min(255.0f, std::max(0.0f, component * 255.0f)));
}

// Steps the pool once and expects each particle where its step alone takes it.
void expectStepsAsIfAlone(ZTParticleSystemQuad* e)
{
    std::vector<sZTParticle> before;
    for (unsigned int i = 0; i < kLargePool; ++i) {
        // Copies are taken before the frame, because the frame overwrites the pool's particles in
        // place.
        before.push_back(e->getParticle(i));
    }
    const float dt = 0.03f;
    frame(e, dt);
    // Life 1 s and a 0.03 s step: no particle dies and the emission rate births none, so slot i
    // still holds particle i.
    ASSERT_EQ(e->getParticleCount(), kLargePool);
    int wrong = 0;
    for (unsigned int i = 0; i < kLargePool; ++i) {
        const sZTParticle want = steppedAlone(before[i], e->getGravity(), dt);
        const sZTParticle got = e->getParticle(i);
        // No particle spins and the emitter sits at the origin, so the bottom-left corner is the
        // new position less half the size.
        const ztV2F_C4B_T2F& corner = e->getQuads()[i].bl;
        const float half = got.size * 0.5f;
        const std::array<int, 4> colour = {byteOf(got.color.r), byteOf(got.color.g), byteOf(got.color.b),
                                           byteOf(got.color.a)};
        // The same operations in the same order: the same bits.
        const bool same = got.pos.x == want.pos.x && got.pos.y == want.pos.y && got.dir.x == want.dir.x &&
                          got.dir.y == want.dir.y && corner.vertices.x == want.pos.x - half &&
                          corner.vertices.y == want.pos.y - half && channels4(corner.colors) == colour;
        // Only the first wrong particle is reported; later ones only raise the count checked after
        // the loop.
        EXPECT_TRUE(same || wrong++ > 0) << "particle " << i << " at (" << got.pos.x << ", " << got.pos.y
                                         << ") instead of (" << want.pos.x << ", " << want.pos.y << ")";
    }
    EXPECT_EQ(wrong, 0) << "particles differ from their steps alone";
}

} // namespace

TEST_F(ParticleQuads, everyParticleOfALargePoolStepsAndIsWrittenAsIfItWereAlone)
{
    // Gravity alone moves a pool none of whose particles accelerates otherwise; one that does, anywhere,
    // moves by the whole step.
    const std::pair<const char*, std::function<void(ZTParticleSystemQuad*, unsigned int)>> cases[] = {
        {"all accelerate", [](ZTParticleSystemQuad*, unsigned int) {}},
        {"none accelerates", [](ZTParticleSystemQuad* e, unsigned int) { acceleration(e, 0.0f, 0.0f); }},
        {"the last one pulls outwards",
         [](ZTParticleSystemQuad* e, unsigned int i) {
             // Only slot 1029, the last in the pool, pulls outwards.
             acceleration(e, i + 1 == kLargePool ? 40.0f : 0.0f, 0.0f);
         }},
        {"a few scattered ones turn",
         [](ZTParticleSystemQuad* e, unsigned int i) { acceleration(e, 0.0f, i % 97 == 5 ? -25.0f : 0.0f); }},
    };
    // Each case builds a new pool, so one case's accelerations cannot reach another's particles.
    for (const auto& [name, beforeBirth] : cases) {
        SCOPED_TRACE(name);
        expectStepsAsIfAlone(largeEmitter(beforeBirth));
    }
}

TEST_F(ParticleQuads, oneSpinningTinyOrHugeParticleAnywhereInALargePoolIsDrawnWithQuads)
{
    // A slot the four-at-a-time steps write.
    std::srand(3);
    // A slot from 0 to 1025, drawn from a fixed seed.
    const unsigned int odd = static_cast<unsigned int>(std::rand()) % (kLargePool - 4);
    // For the chosen slot the change fixes the start size without variance; every other slot keeps
    // 12 +/- 8.
    const auto sized = [](float size) {
        return [size](ZTParticleSystemQuad* e, bool on) {
            e->setStartSizeVar(on ? 0.0f : 8.0f);
            e->setStartSize(on ? size : 12.0f);
        };
    };
    const std::pair<const char*, std::function<void(ZTParticleSystemQuad*, bool)>> cases[] = {
        {"none", [](ZTParticleSystemQuad*, bool) {}},
        {"one spins",
         [](ZTParticleSystemQuad* e, bool on) {
             e->setStartSpin(on ? 30.0f : 0.0f);
             e->setEndSpin(on ? 30.0f : 0.0f);
         }},
        {"one is below a pixel", sized(0.5f)},
        {"one is above the largest point", sized(100000.0f)},
    };
    for (const auto& [name, change] : cases) {
        ZTParticleSystemQuad* e =
            largeEmitter([&, change = change](ZTParticleSystemQuad* emitter, unsigned int i) {
                change(emitter, i == odd);
            });
        // Each case gets a new emitter with a texture and a clear scene.
        e->setTexture(whiteTexture());
        m_scene.clear();
        frame(e, 0.01f);
        // Point sprites are expected only when no particle spins or has an extreme size; any one
        // such particle makes the whole pool draw as quads.
        EXPECT_EQ(e->getDrewPointSprites(), std::string(name) == "none")
            << name << " (particle " << odd << ")";
    }
}

// Pools of every size about the four-at-a-time boundaries, seeded with ordinary, extreme and non-finite
// values, their limit changed while they run: four at a time must leave the bits one at a time leaves.
TEST_F(ParticleQuads, fourAtATimeLeavesTheBitsOfOneAtATimeForEveryPoolAndValue)
{
    // Sizes just around multiples of four and of 256, and the empty pool.
    const unsigned int pools[] = {0, 1, 3, 4, 5, 7, 8, 9, 255, 256, 257, 260, 1023};
    // Both zeros, a denormal, values near the float limit, both infinities and NaN.
    const float odd[] = {0.0f, -0.0f, 1e-40f, 3e38f, -3e38f, INFINITY, -INFINITY, NAN};
    // The steps include a zero step and a long one.
    const float steps[] = {0.016f, 0.001f, 0.1f, 0.0f, 0.5f};
    for (const unsigned int seed : seedRuns("ZANTH_PARTICLE_QUADS", 48)) {
        SCOPED_TRACE(seedTrace("ZANTH_PARTICLE_QUADS", seed));
        // For example seed 14 picks pools[14 % 13], a pool of 1.
        const unsigned int pool = pools[seed % std::size(pools)];
        // The limit lies in 0..pool: seed 5 takes pool 7 and 5 x 7919 = 39595, which is 3 modulo
        // 8.
        const unsigned int limit = seed * 7919 % (pool + 1);
        // The words of every live particle and its quad after each step; each run draws the same values.
        const auto run = [&](bool fourAtATime) {
            ZTParticleSystem::setFourAtATimeAllowed(fourAtATime);
            std::mt19937 random(seed);
            // One draw in five takes an odd value; the rest are uniform in -range..range.
            const auto value = [&](float range) {
                return random() % 5 == 0 ? odd[random() % std::size(odd)]
                                         : std::uniform_real_distribution<float>(-range, range)(random);
            };
            std::srand(seed);
            auto* e = plainEmitter<ZTParticleSystemQuad>(pool);
            // One seed in three tries free particles, the rest grouped.
            e->setPositionType(seed % 3 == 0 ? kZTPositionTypeFree : kZTPositionTypeGrouped);
            e->setGravity(ZTPoint(value(100), value(100)));
            e->setSpeed(value(80));
            e->setSpeedVar(value(80));
            e->setRadialAccel(value(50));
            e->setRadialAccelVar(value(50));
            e->setTangentialAccel(value(50));
            e->setTangentialAccelVar(value(50));
            e->setStartSize(value(20));
            e->setStartSizeVar(value(20));
            e->setEndSize(value(20));
            e->setStartSpin(value(90));
            e->setStartColor({value(1), value(1), value(1), value(1)});
            e->setStartColorVar({value(1), value(1), value(1), value(1)});
            e->setAngleVar(value(180));
            const float lifeVar = value(2);
            // Some live exactly one step; some free ones are drawn under an engine scale factor.
            e->setLifeVar(seed % 4 == 1 ? 0.0f : lifeVar);
            if (seed % 4 == 1) {
                e->setLife(steps[0]);
            }
            // Set for the whole run, so it also applies while free particles are drawn.
            ZTDirector::sharedDirector()->setZanthContentScaleFactor(seed % 6 == 0 ? 1.5f : 1.0f);
            // The absolute value plus one keeps the rate at least one particle a second.
            e->setEmissionRate(std::abs(value(200)) + 1.0f);
            // Some born at the exact origin, where a particle has no direction.
            const ZTPoint spread(value(30), value(30));
            // Only every other slot is filled at first, so the emitter has room to emit: pool 7
            // gets births at i = 0, 2, 4 and 6.
            for (unsigned int i = 0; i < pool; i += 2) {
                e->setPosVar(i % 3 == 0 ? ZTPointZero : spread);
                e->addParticle();
            }
            // Free particles are drawn where they were born, away from where the emitter is now.
            e->setPosition(ZTPoint(7, -3));
            std::vector<std::vector<uint32_t>> words;
            for (unsigned int k = 0; k < std::size(steps); ++k) {
                // The limit changes before the third step, while particles are alive.
                if (k == 2) {
                    e->setTotalParticles(limit);
                }
                frame(e, steps[k]);
                std::vector<uint32_t>& step = words.emplace_back();
                const unsigned int count = e->getParticleCount();
                // Room for each live particle's words followed by each quad's words; the quads are
                // copied as one block after the particles.
                step.resize(count * (sizeof(sZTParticle) + sizeof(ztV2F_C4B_T2F_Quad)) / 4);
                for (unsigned int i = 0; i < count; ++i) {
                    const sZTParticle particle = e->getParticle(i);
                    std::memcpy(&step[i * sizeof(sZTParticle) / 4], &particle, sizeof(particle));
                }
                if (count > 0) {
                    std::memcpy(&step[count * sizeof(sZTParticle) / 4], e->getQuads(),
                                count * sizeof(ztV2F_C4B_T2F_Quad));
                }
            }
            // Reset so the next seed and later tests start at scale 1.
            ZTDirector::sharedDirector()->setZanthContentScaleFactor(1.0f);
            return words;
        };
        const auto one = run(false);
        const auto four = run(true);
        // A NaN may come out with either sign: the compiler orders the operands of one-at-a-time sums.
        const auto same = [](uint32_t a, uint32_t b) {
            // With the sign bit cleared, a NaN is exactly a word above the infinity pattern, whose
            // exponent is all ones.
            const auto isNaN = [](uint32_t w) { return (w & 0x7fffffffu) > 0x7f800000u; };
            return a == b || (isNaN(a) && isNaN(b));
        };
        for (size_t k = 0; k < one.size(); ++k) {
            // The four-iterator form also stops where one list ends, so different particle counts
            // fail too.
            const auto differ =
                std::mismatch(one[k].begin(), one[k].end(), four[k].begin(), four[k].end(), same);
            // The message names the first differing word, which tells a particle word from a quad
            // word by its position.
            ASSERT_TRUE(differ.first == one[k].end() && differ.second == four[k].end())
                << "seed " << seed << ", pool " << pool << ", limit " << limit << ", step " << k << ": word "
                << (differ.first - one[k].begin()) << " of " << one[k].size() << " vs " << four[k].size();
        }
    }
    // Restores the default of allowing four at a time.
    ZTParticleSystem::setFourAtATimeAllowed(true);
}

// Drawing

TEST_F(ParticleQuads, particlesDrawTheirTextureInTheirColourWhereTheyAre)
{
    // Size 20 around (100, 100) covers 90..110 each way: (108, 92) lies inside it and (112, 100)
    // outside.
    auto* e = emitterAt(100, 100);
    e->setTexture(whiteTexture());
    e->setStartSize(20);
    e->setEndSize(20);
    e->setStartColor({1.0f, 0.0f, 0.0f, 1.0f});
    e->setEndColor({1.0f, 0.0f, 0.0f, 1.0f});
    e->addParticle();
    m_scene.clear();
    frame(e, 0.01f);
    EXPECT_TRUE(pixelsAre({{100, 100, {255, 0, 0}}, {108, 92, {255, 0, 0}}, {112, 100, {0, 0, 0}}}));
    // The draw must leave no GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleQuads, additiveBlendAddsOverlappingParticlesAndIsRestoredAfterDrawing)
{
    auto* e = emitterAt(60, 60);
    e->setTexture(whiteTexture());
    e->setIsBlendAdditive(true);
    // 0.4 x 255 truncates to 102, so two additive particles on one pixel give 204, within 2.
    e->setStartColor({0.4f, 0.0f, 0.0f, 1.0f});
    e->setEndColor({0.4f, 0.0f, 0.0f, 1.0f});
    e->addParticle();
    e->addParticle();
    m_scene.clear();
    frame(e, 0.01f);
    EXPECT_NEAR(SpriteScene::rgb(60, 60)[0], 2 * 102, 2);
    GLint source = 0;
    GLint destination = 0;
    // After the draw the test expects the blend function GL_ONE, GL_ONE_MINUS_SRC_ALPHA and alpha
    // testing off.
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(ParticleQuads, transparentParticlesLeaveTheBackgroundUnderEveryBlendFunction)
{
    // Additive, plain alpha and premultiplied alpha.
    const std::vector<ztBlendFunc> blends = {
        {GL_SRC_ALPHA, GL_ONE}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}};
    for (const ztBlendFunc& blend : blends) {
        auto* e = emitterAt(60, 60);
        e->setTexture(whiteTexture());
        e->setBlendFunc(blend);
        // Alpha 0 with colour: only the premultiplied blend adds it.
        e->setStartColor({0.0f, 0.6f, 0.0f, 0.0f});
        e->setEndColor({0.0f, 0.6f, 0.0f, 0.0f});
        e->addParticle();
        // The background of 0.2 reads back as 51; the clear colour goes back to black for the
        // draws that follow.
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        m_scene.clear();
        glClearColor(0, 0, 0, 1);
        frame(e, 0.01f);
        // Green 0.6 is 153; with alpha 0 every destination factor keeps the 51 beneath, and only a
        // GL_ONE source adds 153.
        const int expectedGreen = blend.src == GL_ONE ? 51 + 153 : 51;
        EXPECT_NEAR(SpriteScene::rgb(60, 60)[1], expectedGreen, 2) << blend.src << ", " << blend.dst;
        EXPECT_NEAR(SpriteScene::rgb(60, 60)[0], 51, 2);
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    }
}

TEST_F(ParticleQuads, blendFactorsThatAreNoGLFactorsDrawWithTheDefaultBlendingAndNoGLError)
{
    // The test expects the factors to fall back to default blending: the opaque red of 102 lands
    // as drawn, with no GL error.
    auto* e = emitterAt(60, 60);
    e->setTexture(whiteTexture());
    e->setBlendFunc({GL_ONE_MINUS_SRC_ALPHA, 729});
    e->setStartColor({0.4f, 0.0f, 0.0f, 1.0f});
    e->setEndColor({0.4f, 0.0f, 0.0f, 1.0f});
    e->addParticle();
    m_scene.clear();
    frame(e, 0.01f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NEAR(SpriteScene::rgb(60, 60)[0], 102, 2);
}

TEST_F(ParticleQuads, withoutLiveParticlesNothingIsDrawn)
{
    // No particle was added, so there is nothing to draw.
    auto* e = emitterAt(30, 30);
    e->setTexture(whiteTexture());
    m_scene.clear();
    frame(e, 0.01f);
    // A second visit, without an update, must still draw nothing.
    e->visit();
    EXPECT_EQ(SpriteScene::rgb(30, 30), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleQuads, poolAboveSixteenBitIndicesDrawsItsLastQuadsInTheirOwnPlace)
{
    // 16384 quads take 65536 vertices, the whole range of a 16-bit index; the six slots past them
    // need larger indices.
    const unsigned int pool = 16390;
    auto* e = emitterAt(40, 100, pool);
    e->setTexture(whiteTexture());
    for (unsigned int i = 0; i < 16384; ++i) {
        e->addParticle();
    }
    e->setSourcePosition(ZTPoint(200, 100));
    // addParticle returns false once the pool is full, which ends the loop after the six far
    // slots.
    while (e->addParticle()) {
    }
    // The last slot's first index is 4 x 16389 = 65556, above 65535.
    EXPECT_EQ(e->getIndices()[6 * (pool - 1)], 4 * (pool - 1));

    m_scene.clear();
    frame(e, 0.01f);
    EXPECT_EQ(SpriteScene::rgb(40, 100), (std::array<int, 3>{255, 255, 255}));
    // Both places must be white, the near one from the first 16384 quads and the far one from the
    // last six.
    EXPECT_EQ(SpriteScene::rgb(200, 100), (std::array<int, 3>{255, 255, 255}))
        << "quads past 16,384 must not wrap onto the first ones";
}

// Point sprites

namespace {

// Particles of the quartered texture whose edges lie on pixel edges (whole centres, even sizes), drawn
// once as sprites and once as quads; gives both pictures.
struct TwoPictures
{
    // The window as drawn with point sprites allowed.
    std::vector<unsigned char> sprites;
    // The window as drawn with point sprites forbidden.
    std::vector<unsigned char> quads;
    // Whether the run that allowed sprites drew with them.
    bool drewSprites = false;
    // Whether the run that forbade sprites drew without them.
    bool drewQuadsWhenAsked = false;
};

template <typename Setup> TwoPictures drawBothWays(SpriteScene& scene, Setup setup)
{
    TwoPictures pictures;
    // Sprites allowed first, then forbidden, with the same particles and setup.
    for (const bool sprites : {true, false}) {
        ZTParticleSystemQuad::setPointSpritesAllowed(sprites);
        auto* e = plainEmitter<ZTParticleSystemQuad>(8);
        e->setPositionType(kZTPositionTypeGrouped);
        e->setTexture(quarteredTexture());
        const std::pair<ZTPoint, float> particles[] = {
            {ZTPoint(-60, -40), 40.0f}, {ZTPoint(30, 50), 24.0f}, {ZTPoint(10, -10), 16.0f}};
        for (const auto& [at, size] : particles) {
            e->setSourcePosition(at);
            e->setStartSize(size);
            e->setEndSize(size);
            e->addParticle();
        }
        // Moves all three particles by (128, 128) in window pixels.
        e->setPosition(ZTPoint(128, 128));
        // Setup runs after the births; any particle it adds itself takes the settings it has just
        // made.
        setup(e);
        scene.clear();
        frame(e, 0.01f);
        (sprites ? pictures.sprites : pictures.quads) = scene.frame();
        (sprites ? pictures.drewSprites : pictures.drewQuadsWhenAsked) = sprites == e->getDrewPointSprites();
    }
    // Restores the default of allowing point sprites.
    ZTParticleSystemQuad::setPointSpritesAllowed(true);
    return pictures;
}

} // namespace

TEST_F(ParticleQuads, spritesDrawWhatQuadsDrawUprightTurnedByRightAnglesFlippedAndScaled)
{
    const std::pair<const char*, std::function<void(ZTParticleSystemQuad*)>> cases[] = {
        {"upright", [](ZTParticleSystemQuad*) {}},
        {"turned 90", [](ZTParticleSystemQuad* e) { e->setRotation(90); }},
        {"turned 180", [](ZTParticleSystemQuad* e) { e->setRotation(180); }},
        {"turned -90 and scaled 1.5",
         [](ZTParticleSystemQuad* e) {
             e->setRotation(-90);
             e->setScale(1.5f);
         }},
        {"flipped", [](ZTParticleSystemQuad* e) { e->setScaleX(-1); }},
        {"a corner of the texture",
         [](ZTParticleSystemQuad* e) { e->setTextureWithRect(e->getTexture(), ZTRect(2, 0, 2, 2)); }},
    };
    for (const auto& [name, setup] : cases) {
        const TwoPictures pictures = drawBothWays(m_scene, setup);
        EXPECT_TRUE(pictures.drewSprites) << name;
        EXPECT_TRUE(pictures.drewQuadsWhenAsked) << name;
        const auto [largest, count] = difference(pictures.sprites, pictures.quads);
        // The texture is sampled at the same places, up to the last bit of the coordinates.
        EXPECT_LE(largest, 2) << name << ": " << count << " channels differ";
        // More than 1000 lit channels shows that something was drawn, so the comparison cannot
        // pass on two empty pictures.
        int lit = 0;
        for (unsigned char c : pictures.quads)
            lit += c > 0 ? 1 : 0;
        EXPECT_GT(lit, 1000) << name;
    }
}

TEST_F(ParticleQuads, spinningParticlesTurnedNodesAndSubPixelParticlesAreDrawnAsQuads)
{
    const std::pair<const char*, std::function<void(ZTParticleSystemQuad*)>> cases[] = {
        {"a particle spins",
         [](ZTParticleSystemQuad* e) {
             e->setStartSpin(30);
             e->setEndSpin(30);
             e->addParticle();
         }},
        {"the node is turned by 45 degrees", [](ZTParticleSystemQuad* e) { e->setRotation(45); }},
        {"the node is stretched", [](ZTParticleSystemQuad* e) { e->setScaleX(2); }},
        {"a particle is smaller than a pixel",
         [](ZTParticleSystemQuad* e) {
             e->setStartSize(0.5f);
             e->setEndSize(0.5f);
             e->addParticle();
         }},
    };
    for (const auto& [name, setup] : cases) {
        const TwoPictures pictures = drawBothWays(m_scene, setup);
        EXPECT_FALSE(pictures.drewSprites) << name;
        // Both runs drew quads, so the two pictures must match exactly.
        EXPECT_EQ(difference(pictures.sprites, pictures.quads).first, 0) << name;
    }
}
