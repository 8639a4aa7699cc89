/*
 * Tests the base emitter: birth by rate with time carried over, duration, stop and reset, the
 * values and rand() draws of a birth, movement in gravity and radius modes, death, automatic
 * removal, pool limits, scheduling and blending. A frame is update, which stores dt, followed by
 * visit, which simulates, so a visit alone or a zero dt ages nothing. Position types are checked
 * where the quad emitter puts each particle's quad, through drawnAt. Log output is caught with
 * printedBy and counted as lines, so a rejected setting or pool can be expected to say something
 * exactly once.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "PointIs.h"
#include "PrintedOutput.h"
#include "RecordingNode.h"
#include "ZTDirector.h"
#include "ZTScheduler.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "particle_nodes/ZTParticleSetting.h"
#include "particle_nodes/ZTParticleSystem.h"
#include "particle_nodes/ZTParticleSystemQuad.h"
#include "sprite_nodes/SpriteScene.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

class ParticleEmitter : public ::testing::Test
{
protected:
    // A pool of 10 unless a test asks for another.
    ZTParticleSystem* emitter(unsigned int pool = 10) { return plainEmitter<ZTParticleSystem>(pool); }

    // The centre of the quad of pool slot index, where the renderer draws the particle.
    static ZTPoint drawnAt(ZTParticleSystemQuad* emitter, unsigned int index)
    {
        // The midpoint of the bottom-left and top-right corners is the particle's drawn position,
        // whatever its size.
        const ztV2F_C4B_T2F_Quad& quad = emitter->getQuads()[index];
        return ZTPoint((quad.bl.vertices.x + quad.tr.vertices.x) / 2,
                       (quad.bl.vertices.y + quad.tr.vertices.y) / 2);
    }

    std::vector<std::string> m_log; // outlives the scene, whose end frees the nodes that write to it
    SpriteScene m_scene;
};

// The rand() draws one particle's birth takes, measured by where the sequence goes on afterwards.
int drawsOfOneBirth(ZTParticleSystem* emitter)
{
    // Reseeding before the birth and again before counting lines both sequences up; the count is
    // how far the birth advanced rand(), or -1 past 63 draws.
    std::srand(42);
    emitter->addParticle();
    const int next = std::rand();
    std::srand(42);
    for (int draws = 0; draws < 64; ++draws) {
        if (std::rand() == next) {
            return draws;
        }
    }
    return -1;
}

} // namespace

// Emission

TEST_F(ParticleEmitter, rateTenOverAQuarterSecondEmitsTwoAgedInThatStepAndCarriesTheRestOver)
{
    ZTParticleSystem* e = emitter();
    // Rate 10 is one particle per 0.1 s, so 0.25 s gives two, each aged by the whole 0.25 s it was
    // born in.
    e->setEmissionRate(10);
    frame(e, 0.25f);
    ASSERT_EQ(e->getParticleCount(), 2u);
    EXPECT_FLOAT_EQ(e->getParticle(0).timeToLive, 0.75f);
    EXPECT_FLOAT_EQ(e->getParticle(1).timeToLive, 0.75f);
    // 0.05 s were left over: another 0.06 s passes the 0.1 s a particle takes.
    frame(e, 0.06f);
    EXPECT_EQ(e->getParticleCount(), 3u);
}

TEST_F(ParticleEmitter, fullPoolKeepsCountingSoFreedSlotsRefillAtTheNextStep)
{
    ZTParticleSystem* e = emitter(5);
    // Two short-lived and three long-lived particles fill the pool of five.
    e->setLife(0.15f);
    e->addParticle();
    e->addParticle();
    e->setLife(1.0f);
    e->addParticle();
    e->addParticle();
    e->addParticle();
    ASSERT_TRUE(e->isFull());
    // Rate 20 is one particle per 0.05 s, so each 0.2 s frame owes four births.
    e->setEmissionRate(20);

    frame(e, 0.2f);
    EXPECT_EQ(e->getParticleCount(), 3u) << "two died, none could be born into a full pool";
    frame(e, 0.2f);
    EXPECT_EQ(e->getParticleCount(), 5u) << "the counter grew while full: both slots refill at once";
}

TEST_F(ParticleEmitter, totalParticlesAbovePoolStopsAtThePool)
{
    ZTParticleSystem* e = emitter(5);
    // The limit is capped at the pool of 5.
    e->setTotalParticles(50);
    EXPECT_EQ(e->getTotalParticles(), 5u);
    // 0.5 s at 1000 a second owes 500 births, but only five fit.
    e->setEmissionRate(1000);
    frame(e, 0.5f);
    EXPECT_EQ(e->getParticleCount(), 5u);
    EXPECT_FALSE(e->addParticle());
}

// Duration and stopping

TEST_F(ParticleEmitter, infiniteDurationNeverStopsEmitting)
{
    ZTParticleSystem* e = emitter(1000);
    // Pool 1000 and life 1 s: 50 one-second frames never fill it, and emission must not stop
    // either.
    e->setEmissionRate(10);
    for (int i = 0; i < 50; ++i) {
        frame(e, 1.0f);
    }
    EXPECT_TRUE(e->getIsActive());
}

TEST_F(ParticleEmitter, durationZeroStopsAfterTheEmissionOfTheFirstStep)
{
    ZTParticleSystem* e = emitter();
    // Duration 0 still lets the first step emit its two particles before the emitter turns
    // inactive.
    e->setDuration(0);
    e->setEmissionRate(10);
    frame(e, 0.25f);
    EXPECT_EQ(e->getParticleCount(), 2u);
    EXPECT_FALSE(e->getIsActive());
    frame(e, 0.25f);
    EXPECT_EQ(e->getParticleCount(), 2u);
}

TEST_F(ParticleEmitter, particlesAgeByEachFramesTimeOnceAndAStoppedEmitterPlaysOutThenIdles)
{
    ZTParticleSystem* e = emitter();
    e->setEmissionRate(10);
    frame(e, 0.25f);
    ASSERT_EQ(e->getParticleCount(), 2u);
    const float bornWith = e->getParticle(0).timeToLive;
    // A redraw without an update, and a frame of no time (a pause, a load), age nothing.
    e->visit();
    frame(e, 0.0f);
    EXPECT_FLOAT_EQ(e->getParticle(0).timeToLive, bornWith);
    // A stopped emitter births nothing more, but keeps moving the particles it has.
    e->stopSystem();
    // Stopped, its particles still age by each frame's own time.
    frame(e, 0.0f);
    e->visit();
    EXPECT_FLOAT_EQ(e->getParticle(0).timeToLive, bornWith);
    frame(e, 0.1f);
    ASSERT_EQ(e->getParticleCount(), 2u);
    EXPECT_FLOAT_EQ(e->getParticle(0).timeToLive, bornWith - 0.1f);
    frame(e, 5.0f);
    EXPECT_EQ(e->getParticleCount(), 0u);

    // After the last particle dies the emitter is idle; a particle added now keeps its full life
    // through a visit.
    frame(e, 5.0f);
    e->addParticle();
    e->visit();
    EXPECT_FLOAT_EQ(e->getParticle(0).timeToLive, 1.0f) << "an idle emitter simulates nothing";
}

TEST_F(ParticleEmitter, resetSystemLetsEveryLiveParticleDieAtTheNextStep)
{
    ZTParticleSystem* e = emitter();
    e->addParticle();
    e->addParticle();
    // Reset follows stop to show that it makes the emitter active again as well.
    e->stopSystem();
    e->resetSystem();
    EXPECT_TRUE(e->getIsActive());
    frame(e, 0.01f);
    EXPECT_EQ(e->getParticleCount(), 0u);
}

// Birth

TEST_F(ParticleEmitter, endSizeMinusOneKeepsTheStartSizeAndDrawsNoNumberForIt)
{
    ZTParticleSystem* e = emitter();
    // Variance on both sizes makes both size draws happen, 19 in all.
    e->setStartSizeVar(4);
    e->setEndSizeVar(3);
    EXPECT_EQ(drawsOfOneBirth(e), 19);

    // With the end size equal to the start, the end-size draw is skipped, one draw fewer, and the
    // size stays put.
    e->setEndSize(kZTParticleStartSizeEqualToEndSize);
    EXPECT_EQ(drawsOfOneBirth(e), 18);
    // Slot 1 is the second birth: drawsOfOneBirth added one particle each time.
    const float startSize = e->getParticle(1).size;
    EXPECT_EQ(e->getParticle(1).deltaSize, 0.0f);
    frame(e, 0.5f);
    EXPECT_EQ(e->getParticle(1).size, startSize);
}

TEST_F(ParticleEmitter, endRadiusMinusOneKeepsTheRadiusButStillDrawsItsNumber)
{
    ZTParticleSystem* e = emitter();
    e->setEmitterMode(kZTParticleModeRadius);
    // The end size is kept out of the count, so 18 draws show that the end radius is still drawn
    // though it is unused.
    e->setEndSize(kZTParticleStartSizeEqualToEndSize);
    e->setStartRadius(50);
    e->setEndRadius(kZTParticleStartRadiusEqualToEndRadius);
    e->setEndRadiusVar(20);
    EXPECT_EQ(drawsOfOneBirth(e), 18);
    EXPECT_EQ(e->getParticle(0).deltaRadius, 0.0f);
    EXPECT_EQ(e->getParticle(0).radius, 50.0f);
}

TEST_F(ParticleEmitter, birthColoursAreClampedAndColoursSizesAndSpinsChangeTowardTheirEnds)
{
    ZTParticleSystem* e = emitter();
    // The start colour is clamped to 0..1: red 2 becomes 1 and blue -1 becomes 0.
    e->setStartColor({2.0f, 0.5f, -1.0f, 1.0f});
    e->setEndColor({0.0f, 0.5f, 1.0f, 0.0f});
    e->setLife(2.0f);
    e->addParticle();
    const sZTParticle p = e->getParticle(0);
    EXPECT_EQ(p.color.r, 1.0f);
    EXPECT_EQ(p.color.b, 0.0f);
    // Each change is (end - start) / life over 2 s: red (0 - 1) / 2 = -0.5, blue (1 - 0) / 2 =
    // 0.5, alpha -0.5.
    EXPECT_FLOAT_EQ(p.deltaColor.r, -0.5f);
    EXPECT_FLOAT_EQ(p.deltaColor.b, 0.5f);
    EXPECT_FLOAT_EQ(p.deltaColor.a, -0.5f);
    // A later particle that grows and spins: its changes apply beside one that has none.
    e->setStartSize(10.0f);
    e->setEndSize(30.0f);
    e->setEndSpin(90.0f);
    e->addParticle();
    // After 1 s red is 1 - 0.5 = 0.5, size 10 + 1 x (30 - 10) / 2 = 20, and the turn is half of 90
    // degrees.
    frame(e, 1.0f);
    ASSERT_EQ(e->getParticleCount(), 2u);
    EXPECT_FLOAT_EQ(e->getParticle(0).color.r, 0.5f);
    EXPECT_FLOAT_EQ(e->getParticle(1).size, 20.0f);
    EXPECT_FLOAT_EQ(e->getParticle(1).rotation, 45.0f);
}

// Movement

TEST_F(ParticleEmitter, gravityModeMovesBySpeedAndGravity)
{
    ZTParticleSystem* e = emitter();
    e->setPositionType(kZTPositionTypeGrouped);
    e->setSpeed(100);
    e->setGravity(ZTPoint(0, -100));
    e->addParticle();
    frame(e, 0.1f);
    // Velocity (100, 0) + (0, -100) x 0.1 = (100, -10), then 0.1 s of it.
    EXPECT_TRUE(pointIs(e->getParticle(0).pos, 10.0f, -1.0f, 1e-4));
}

TEST_F(ParticleEmitter, radialAccelerationPushesAlongThePositionAndTangentialAcrossIt)
{
    for (const bool radial : {true, false}) {
        SCOPED_TRACE(radial ? "radial" : "tangential");
        ZTParticleSystem* e = emitter();
        e->setPositionType(kZTPositionTypeGrouped);
        e->setSourcePosition(ZTPoint(10, 0));
        // From (10, 0), 100 radially adds 10 to x velocity, so 0.1 s moves x by 1; tangentially it
        // moves y by 1 instead.
        radial ? e->setRadialAccel(100) : e->setTangentialAccel(100);
        e->addParticle();
        frame(e, 0.1f);
        EXPECT_TRUE(pointIs(e->getParticle(0).pos, radial ? 11.0f : 10.0f, radial ? 0.0f : 1.0f, 1e-4));
    }
}

TEST_F(ParticleEmitter, particleAtTheExactOriginGetsNoRadialAcceleration)
{
    ZTParticleSystem* e = emitter();
    e->setPositionType(kZTPositionTypeGrouped);
    // At the origin the particle has no direction, so neither acceleration moves it: the
    // tangential one is built from the radial direction.
    e->setRadialAccel(100);
    e->setTangentialAccel(100);
    e->addParticle();
    frame(e, 0.1f);
    EXPECT_EQ(e->getParticle(0).pos.x, 0.0f);
    EXPECT_EQ(e->getParticle(0).pos.y, 0.0f);
}

TEST_F(ParticleEmitter, radiusModeTurnsAndShrinksTowardTheEndRadius)
{
    ZTParticleSystem* e = emitter();
    e->setPositionType(kZTPositionTypeGrouped);
    e->setEmitterMode(kZTParticleModeRadius);
    e->setStartRadius(100);
    e->setEndRadius(10);
    e->setRotatePerSecond(90);
    e->addParticle();
    frame(e, 0.5f);
    // 45 degrees turned; radius 100 + (10 - 100) x 0.5 = 55; positions lie opposite the angle.
    const sZTParticle p = e->getParticle(0);
    EXPECT_NEAR(p.radius, 55.0f, 1e-4);
    EXPECT_TRUE(pointIs(p.pos, -55.0f * std::sqrt(0.5f), -55.0f * std::sqrt(0.5f), 1e-3));
}

TEST_F(ParticleEmitter, rotationInversionNodeTurnsTheEmissionAgainstTheAncestorsRotation)
{
    ZTNode* parent = ZTNode::node();
    parent->setRotation(30);
    ZTParticleSystem* e = emitter();
    e->setSpeed(100);
    parent->addChild(e);
    e->addParticle();
    // Under a parent turned by 30 degrees, the default angle still gives velocity (100, 0).
    EXPECT_NEAR(e->getParticle(0).dir.x, 100.0f, 1e-3) << "without an inversion node the angle stands";

    e->setRotationInversionNode(parent);
    e->addParticle();
    // With the parent as inversion node the emission turns by -30 degrees: (100 cos 30, -100 sin
    // 30).
    EXPECT_TRUE(pointIs(e->getParticle(1).dir, 100.0f * std::cos(30.0f * 0.017453292f),
                        -100.0f * std::sin(30.0f * 0.017453292f), 1e-3));
}

// Position types, seen where the renderer draws the particles.

TEST_F(ParticleEmitter, freeParticlesStayBehindAsTheEmitterMoves)
{
    auto* e = plainEmitter<ZTParticleSystemQuad>(4);
    e->addParticle();
    // The particle was born at the origin; the emitter moving to x = 10 leaves it drawn 10 units
    // behind.
    e->setPosition(ZTPoint(10, 0));
    frame(e, 0.01f);
    EXPECT_NEAR(drawnAt(e, 0).x, -10.0f, 1e-4);
    // One born where the emitter now is stays where it is, and the first still stays behind.
    e->addParticle();
    frame(e, 0.01f);
    EXPECT_NEAR(drawnAt(e, 0).x, -10.0f, 1e-4);
    EXPECT_NEAR(drawnAt(e, 1).x, 0.0f, 1e-4);
    // Back where the first was born: the second, born elsewhere, still stays behind.
    e->setPosition(ZTPoint(0, 0));
    frame(e, 0.01f);
    EXPECT_NEAR(drawnAt(e, 0).x, 0.0f, 1e-4);
    EXPECT_NEAR(drawnAt(e, 1).x, 10.0f, 1e-4);

    ZTDirector::sharedDirector()->setZanthContentScaleFactor(2.0f);
    // Under scale 2 the move to x = 20 counts as 10, which puts the first particle 10 back.
    e->setPosition(ZTPoint(20, 0));
    frame(e, 0.01f);
    ZTDirector::sharedDirector()->setZanthContentScaleFactor(1.0f);
    EXPECT_NEAR(drawnAt(e, 0).x, -10.0f, 1e-4) << "20 units moved count as 10";
}

TEST_F(ParticleEmitter, relativeParticlesStayWhenTheParentMovesAndFollowTheEmitterInsideIt)
{
    ZTNode* parent = ZTNode::node();
    auto* e = plainEmitter<ZTParticleSystemQuad>(4);
    e->setPositionType(kZTPositionTypeRelative);
    parent->addChild(e);
    e->addParticle();
    // The parent moving up by 10 leaves the particle where it was, so it is drawn 10 below the
    // emitter.
    parent->setPosition(ZTPoint(0, 10));
    frame(e, 0.01f);
    EXPECT_NEAR(drawnAt(e, 0).y, -10.0f, 1e-4);
    // Moving the emitter inside its parent takes the particle along: it stays drawn at -10.
    e->setPosition(ZTPoint(0, 30));
    frame(e, 0.01f);
    EXPECT_NEAR(drawnAt(e, 0).y, -10.0f, 1e-4);
}

TEST_F(ParticleEmitter, groupedParticlesMoveWithTheEmitter)
{
    ZTNode* parent = ZTNode::node();
    auto* e = plainEmitter<ZTParticleSystemQuad>(4);
    e->setPositionType(kZTPositionTypeGrouped);
    parent->addChild(e);
    e->addParticle();
    // Neither the parent's move nor the emitter's changes where a grouped particle is drawn
    // relative to the emitter.
    parent->setPosition(ZTPoint(10, 10));
    e->setPosition(ZTPoint(5, 5));
    frame(e, 0.01f);
    EXPECT_TRUE(pointIs(drawnAt(e, 0), 0.0f, 0.0f, 1e-4));
}

TEST_F(ParticleEmitter, anUnknownPositionTypeIsTheFreeOneWithOneLogLine)
{
    // Files and QML hand the setting any whole number.
    const ZTParticleSetting& type = ZTParticleSetting::setting(ZTParticleSetting::kPositionType);
    // Values past both ends of the enum and at the bottom of int.
    for (int value : {99, -1, 3, INT_MIN}) {
        auto* e = plainEmitter<ZTParticleSystemQuad>(4);
        e->setPositionType(kZTPositionTypeGrouped);
        ZTParticleValue number;
        number.integer = value;
        std::string text;
        // The one log line must name the rejected number.
        EXPECT_EQ(loggedLines([&] { type.set(*e, number); }, &text), 1) << value;
        EXPECT_NE(text.find(std::to_string(value)), std::string::npos) << text;
        EXPECT_EQ(e->getPositionType(), kZTPositionTypeFree) << value;
        EXPECT_EQ(type.get(*e).integer, kZTPositionTypeFree) << value;
        // And it moves its particles as a free emitter does.
        e->addParticle();
        e->setPosition(ZTPoint(10, 0));
        frame(e, 0.01f);
        EXPECT_NEAR(drawnAt(e, 0).x, -10.0f, 1e-4) << value;
    }
    auto* e = plainEmitter<ZTParticleSystemQuad>(4);
    ZTParticleValue grouped;
    grouped.integer = kZTPositionTypeGrouped;
    // A valid type logs nothing and is kept.
    EXPECT_EQ(loggedLines([&] { type.set(*e, grouped); }), 0);
    EXPECT_EQ(e->getPositionType(), kZTPositionTypeGrouped);
}

// Death and removal

TEST_F(ParticleEmitter, deadParticleTakesTheLastOneWhichAgesInTheSamePass)
{
    ZTParticleSystem* e = emitter();
    // Lives 0.05, 1 and 2 in slots 0, 1 and 2.
    for (float life : {0.05f, 1.0f, 2.0f}) {
        e->setLife(life);
        e->addParticle();
    }
    // Slot 0 dies; the last particle moves into it and is still aged in this pass: 2 - 0.1 = 1.9.
    frame(e, 0.1f);
    ASSERT_EQ(e->getParticleCount(), 2u);
    EXPECT_FLOAT_EQ(e->getParticle(0).timeToLive, 1.9f);
    EXPECT_FLOAT_EQ(e->getParticle(1).timeToLive, 0.9f);
}

TEST_F(ParticleEmitter, finishedAutoRemovingEmitterLeavesItsParentAtTheNextUpdateNotInsideVisit)
{
    ZTNode* parent = ZTNode::node();
    ZTParticleSystem* e = emitter();
    e->setIsAutoRemoveOnFinish(true);
    e->setLife(0.05f);
    e->addParticle();
    parent->addChild(e);
    parent->addChild(Recording<ZTNode>::create(&m_log, "sibling"));

    // The visit goes through the parent, so the sibling drawn after the emitter shows the children
    // list was not changed during the visit.
    frame(e, 0.1f, parent);
    EXPECT_EQ(e->getParticleCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 2u) << "still a child after its own visit";
    EXPECT_EQ(m_log, std::vector<std::string>{"sibling.draw"}) << "the next child is still drawn";

    // The retain keeps the emitter alive after its parent lets it go, so its parent can still be
    // checked.
    e->retain();
    e->update(0.1f);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(e->getParent(), nullptr);
    e->release();
}

// Pool and scheduling

TEST_F(ParticleEmitter, poolAboveTheLargestIsRefusedWithOneLogLine)
{
    ZTParticleSystemQuad* refused = nullptr;
    EXPECT_EQ(loggedLines([&] {
                  refused = ZTParticleSystemQuad::particleWithTotalParticles(
                      ZTParticleSystem::kMaxTotalParticles + 1);
              }),
              1);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(loggedLines([&] {
                  // -5 as unsigned is far above the largest pool, and must be refused the same
                  // way.
                  refused = ZTParticleSystemQuad::particleWithTotalParticles(static_cast<unsigned int>(-5));
              }),
              1);
    EXPECT_EQ(refused, nullptr);

    auto* e = new ZTParticleSystem();
    EXPECT_TRUE(e->initWithTotalParticles(3));
    // printedBy swallows the refusal's log line; the emitter must drop the pool of 3 it had.
    printedBy([&] { EXPECT_FALSE(e->initWithTotalParticles(ZTParticleSystem::kMaxTotalParticles + 1)); });
    EXPECT_EQ(e->getTotalParticles(), 0u) << "a refused pool leaves none behind";
    EXPECT_FALSE(e->addParticle());
    e->release();
}

TEST_F(ParticleEmitter, onlyAnEmitterInARunningSceneIsScheduled)
{
    ZTParticleSystem* e = emitter();
    // Autoreleased and in no running scene, the emitter is held only once.
    EXPECT_EQ(e->retainCount(), 1u) << "the scheduler holds nothing it would have to let go of";

    ZTScene* scene = ZTScene::node();
    // The scene runs before the emitter joins it, so the addChild schedules it.
    scene->onEnter();
    scene->addChild(e);
    const unsigned int held = e->retainCount();
    EXPECT_GT(held, 2u) << "parent and scheduler";
    e->setEmissionRate(10);
    // The scheduler's tick, not a direct update, supplies the 0.25 s: rate 10 gives two particles.
    ZTDirector::sharedDirector()->getScheduler()->tick(0.25f);
    e->visit();
    EXPECT_EQ(e->getParticleCount(), 2u) << "the scheduler's update stored the frame time";

    // Removal with cleanup leaves only the first reference.
    scene->removeChild(e, true);
    EXPECT_EQ(e->retainCount(), 1u);
    scene->onExit();
}

// Texture and blending

TEST_F(ParticleEmitter, textureWithoutPremultipliedAlphaBlendsBySourceAlpha)
{
    const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255};
    auto* texture = new ZTTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels, kZTTexture2DPixelFormat_RGBA8888, 2, 2, ZTSize(2, 2)));
    ASSERT_FALSE(texture->getHasPremultipliedAlpha());

    ZTParticleSystem* e = emitter();
    e->setTexture(texture);
    EXPECT_EQ(e->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(e->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    // The emitter holds its own reference to the texture.
    EXPECT_EQ(texture->retainCount(), 2u);

    e->setIsBlendAdditive(true);
    EXPECT_TRUE(e->getIsBlendAdditive());
    // Additive blending makes the destination factor GL_ONE.
    EXPECT_EQ(e->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    e->setIsBlendAdditive(false);
    EXPECT_EQ(e->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));

    // Without a texture the non-additive blend uses a GL_ONE source, and the texture's reference
    // is given back.
    e->setTexture(nullptr);
    e->setIsBlendAdditive(false);
    EXPECT_EQ(e->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(texture->retainCount(), 1u);
    // The texture was never autoreleased, so this release frees it.
    texture->release();
}
