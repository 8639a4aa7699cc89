/*
 * Tests how ZTAnimate and the actions that wrap it step a sprite through animation frames, and
 * what frame the sprite shows when a run stops. The fixture gives every test the same setup: a
 * sprite showing a 32x32 rect of a test texture, and an animation of four 8x8 frames from that
 * texture. The shownFrame helper reads which of those frames the sprite currently shows. Each test
 * drives an action by hand, through the shared action manager, or inside ZTRepeat and
 * ZTRepeatForever, then checks shownFrame, durations and restore flags.
 */
#include <gtest/gtest.h>

#include <set>

#include "../sprite_nodes/SpriteScene.h"
#include "actions/ZTActionInterval.h"
#include "actions/ZTActionManager.h"
#include "actions/ZTAnimate.h"
#include "actions/ZTFlipX.h"
#include "actions/ZTFlipY.h"
#include "sprite_nodes/ZTAnimation.h"
#include "sprite_nodes/ZTSprite.h"
#include "sprite_nodes/ZTSpriteFrame.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

class ZTAnimateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT_NE in SetUp ends the setup if the image did not load, so the sprite and animation
        // below are never built on a null texture.
        m_texture = ZTTextureCache::sharedTextureCache()->addImage(writeQuadrantPng(m_dir).c_str());
        ASSERT_NE(m_texture, nullptr);
        m_sprite = ZTSprite::spriteWithTexture(m_texture, ZTRect(0, 0, 32, 32));
        m_animation = ZTAnimation::animation();
        for (int i = 0; i < 4; ++i) {
            // Frame i starts at x = i * 8, giving origins 0, 8, 16 and 24 along the top row. The
            // reverse test relies on the last frame starting at x = 24.
            m_animation->addFrameWithTexture(m_texture, ZTRect(i * 8.0f, 0, 8, 8));
        }
        // Four frames at 0.1 s each give the 0.4 s duration checked by the first test.
        m_animation->setDelay(0.1f);
    }

    // Index of the animation frame the sprite shows, or -1.
    int shownFrame()
    {
        // Scans the frames in order and returns the first one the sprite reports as displayed. The
        // original 32x32 rect matches none of them, so it yields -1.
        for (unsigned int i = 0; i < m_animation->getFrames()->count(); ++i) {
            if (m_sprite->isFrameDisplayed(m_animation->getFrames()->getObjectAtIndex(i))) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    SpriteScene m_scene;
    FixtureDir m_dir;
    ZTTexture2D* m_texture = nullptr;
    ZTSprite* m_sprite = nullptr;
    ZTAnimation* m_animation = nullptr;
};

} // namespace

TEST_F(ZTAnimateTest, framesFollowTheElapsedTimeInSixtyMillisecondTicks)
{
    ZTAnimate* animate = ZTAnimate::actionWithAnimation(m_animation);
    EXPECT_NEAR(animate->getDuration(), 0.4f, 1e-6f);
    animate->startWithTarget(m_sprite);
    // The first step shows frame 0 and uses no time; then 0.06 s a step: elapsed 0.06, 0.12, ... 0.42.
    std::vector<int> shown;
    // The step cap of 8 ends the loop even if isDone never turns true, so a broken action cannot
    // hang the test.
    for (int step = 0; step < 8 && !animate->isDone(); ++step) {
        animate->step(0.06f);
        shown.push_back(shownFrame());
    }
    // Five float ticks of 0.06 add up to just under 0.3 s, so the sixth step still shows frame 2.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_TRUE(animate->isDone());
    animate->stop();
    // actionWithAnimation without a flag restores the original frame (see the copy test), so stop
    // puts back the 32x32 rect.
    EXPECT_TRUE(ZTRect::ZTRectEqualToRect(m_sprite->getTextureRect(), ZTRect(0, 0, 32, 32)));
    EXPECT_EQ(shownFrame(), -1);
}

TEST_F(ZTAnimateTest, frameBoundariesTruncate)
{
    // Passing false turns off restoring, which is why the sprite stays on frame 3 after stop at
    // the end.
    ZTAnimate* animate = ZTAnimate::actionWithAnimation(m_animation, false);
    animate->startWithTarget(m_sprite);
    // update takes a fraction of the duration, and the frame index is truncated. 0.24 * 4 = 0.96
    // gives frame 0, 0.25 * 4 = 1 gives frame 1, and 1.0 * 4 = 4 is held at the last index, 3. A
    // negative time leaves the frame as it was.
    animate->update(0.24f);
    EXPECT_EQ(shownFrame(), 0);
    animate->update(0.25f);
    EXPECT_EQ(shownFrame(), 1);
    animate->update(1.0f);
    EXPECT_EQ(shownFrame(), 3);
    animate->update(-0.5f);
    EXPECT_EQ(shownFrame(), 3);
    animate->stop();
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(ZTAnimateTest, runningThroughTheManagerRestoresTheOriginalFrameAtTheEnd)
{
    ZTActionManager* manager = ZTActionManager::sharedManager();
    manager->addAction(ZTAnimate::actionWithAnimation(m_animation), m_sprite, false);
    // A zero tick makes the first step, which shows frame 0 without using any time.
    manager->update(0);
    EXPECT_EQ(shownFrame(), 0);
    // Seven ticks of 0.06 reach 0.42 s, past the 0.4 s duration. The manager then drops the
    // finished action, and the sprite gets its 32x32 frame back.
    for (int i = 0; i < 7; ++i) {
        manager->update(0.06f);
    }
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(m_sprite), 0u);
    EXPECT_EQ(shownFrame(), -1);
    EXPECT_FLOAT_EQ(m_sprite->getTextureRect().size.width, 32);
}

TEST_F(ZTAnimateTest, reverseShowsCopiesOfTheFramesBackwards)
{
    ZTAnimate* animate = ZTAnimate::actionWithAnimation(m_animation, false);
    // The reversed action holds new frame objects in backward order. Its first frame is a copy of
    // frame 3 (x = 24), not the same object, and it keeps the false restore flag.
    auto* reversed = static_cast<ZTAnimate*>(animate->reverse());
    ASSERT_EQ(reversed->getAnimation()->getFrames()->count(), 4u);
    ZTSpriteFrame* first = reversed->getAnimation()->getFrames()->getObjectAtIndex(0);
    EXPECT_NE(first, m_animation->getFrames()->getObjectAtIndex(3));
    EXPECT_FLOAT_EQ(first->getRect().origin.x, 24);
    EXPECT_FLOAT_EQ(reversed->getDuration(), animate->getDuration());
    EXPECT_FALSE(reversed->getRestoreOriginalFrame());
}

TEST_F(ZTAnimateTest, copySharesTheAnimation)
{
    ZTAnimate* animate = ZTAnimate::actionWithAnimation(m_animation);
    auto* copy = static_cast<ZTAnimate*>(animate->copy());
    EXPECT_EQ(copy->getAnimation(), m_animation);
    EXPECT_FLOAT_EQ(copy->getDuration(), animate->getDuration());
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    // copy hands back an object the caller must release, unlike the autoreleased factories.
    copy->release();
}

TEST_F(ZTAnimateTest, originalFrameIsKeptOnlyWhenItIsRestored)
{
    ZTAnimate* restoring = ZTAnimate::actionWithAnimation(m_animation, true);
    restoring->setOriginalFrame(m_animation->getFrames()->getObjectAtIndex(2));
    EXPECT_EQ(restoring->getOriginalFrame(), m_animation->getFrames()->getObjectAtIndex(2));
    ZTAnimate* notRestoring = ZTAnimate::actionWithAnimation(m_animation, false);
    notRestoring->setOriginalFrame(m_animation->getFrames()->getObjectAtIndex(2));
    EXPECT_EQ(notRestoring->getOriginalFrame(), nullptr);
}

TEST_F(ZTAnimateTest, repeatedAnimationRestoresAfterEveryRound)
{
    // Three rounds of 0.4 s give 1.2 s. update(0.5) is 0.6 s, which is 0.2 s into round two, so
    // 0.2 / 0.4 * 4 = 2 shows frame 2.
    ZTRepeat* repeat = ZTRepeat::actionWithAction(ZTAnimate::actionWithAnimation(m_animation), 3);
    EXPECT_NEAR(repeat->getDuration(), 1.2f, 1e-5f);
    repeat->startWithTarget(m_sprite);
    repeat->update(0.5f);
    EXPECT_EQ(shownFrame(), 2);
    repeat->update(1.0f);
    repeat->stop();
    EXPECT_EQ(shownFrame(), -1);
}

// Each loop starts on the frame the last one left (repeat restores the original, repeat-forever ends on
// the last frame): the kept frame serves again instead of a new one a loop and sprite, unless someone
// else holds it too.
TEST_F(ZTAnimateTest, loopsKeepTheirOriginalFrameWhileItIsShownAgain)
{
    // originals is how many distinct original-frame IDs the loop is expected to use.
    // shownAfterStop is the frame index expected once the loop is stopped.
    struct Row
    {
        const char* name;
        bool endless;
        bool held;
        size_t originals;
        int shownAfterStop;
    };
    // The sprite and animation are retained because each step clears the release pool. Otherwise
    // that clear could free them while the loop still uses them.
    m_sprite->retain();
    m_animation->retain();
    for (const Row& row :
         {Row{"repeat", false, false, 1, -1}, Row{"repeat, first original held", false, true, 2, -1},
          Row{"repeat forever", true, false, 2, 2}}) {
        SCOPED_TRACE(row.name);
        ZTAnimate* animate = ZTAnimate::actionWithAnimation(m_animation);
        ZTActionInterval* loops =
            row.endless ? static_cast<ZTActionInterval*>(ZTRepeatForever::actionWithAction(animate))
                        : ZTRepeat::actionWithAction(animate, 6);
        // The loop is also retained so the pool clears inside the step loop cannot free it.
        loops->retain();
        loops->startWithTarget(m_sprite);
        ZTSpriteFrame* held = row.held ? animate->getOriginalFrame() : nullptr;
        // Holding the first original frame gives it a second owner, so the next loop has to make a
        // new frame. That is the expected count of 2 in the held row.
        ZT_SAFE_RETAIN(held);
        std::set<unsigned int> originals;
        for (int step = 0; step < 40 && !loops->isDone(); ++step) {
            // As at the end of a frame: nothing autoreleased holds the kept frame.
            ZTPoolManager::getInstance()->getCurReleasePool()->clear();
            loops->step(0.06f);
            // m_uID is used to tell frame objects apart, so the set counts how many different
            // original frames the loop went through.
            originals.insert(animate->getOriginalFrame()->m_uID);
        }
        EXPECT_EQ(originals.size(), row.originals);
        // Stopped, a repeat shows the frame from before it; repeat-forever stays on its frame.
        loops->stop();
        EXPECT_EQ(shownFrame(), row.shownAfterStop);
        // The frame retained above and the loop are released each row, leaving retain counts
        // balanced for the next row.
        ZT_SAFE_RELEASE(held);
        loops->release();
    }
    m_animation->release();
    m_sprite->release();
}

TEST_F(ZTAnimateTest, flipActionsFlipTheSpriteAndReverseToTheOpposite)
{
    ZTFlipX* flipX = ZTFlipX::actionWithFlipX(true);
    flipX->startWithTarget(m_sprite);
    EXPECT_TRUE(m_sprite->isFlipX());
    // reverse gives an action with the opposite flag, so running it unflips the sprite.
    auto* unflipX = static_cast<ZTFlipX*>(flipX->reverse());
    unflipX->startWithTarget(m_sprite);
    EXPECT_FALSE(m_sprite->isFlipX());

    ZTFlipY* flipY = ZTFlipY::actionWithFlipY(true);
    // The copy carries the same flag. The test releases it because it owns the copy.
    auto* copy = static_cast<ZTFlipY*>(flipY->copy());
    EXPECT_TRUE(copy->getFlipY());
    copy->startWithTarget(m_sprite);
    EXPECT_TRUE(m_sprite->isFlipY());
    copy->release();
    static_cast<ZTFlipY*>(flipY->reverse())->startWithTarget(m_sprite);
    EXPECT_FALSE(m_sprite->isFlipY());
}

// An action holds one run's target, time and original frame: run on a second sprite, it runs there as a
// copy, so either sprite may lose its actions (or finish) while the other goes on animating.
TEST_F(ZTAnimateTest, oneActionRunOnTwoSpritesAnimatesEachAfterTheOtherLosesIt)
{
    struct Row
    {
        const char* name;
        bool endless;
        int cleared;
    };
    ZTActionManager* manager = ZTActionManager::sharedManager();
    m_animation->retain();
    for (const Row& row : {Row{"animate, first cleared", false, 0}, Row{"animate, second cleared", false, 1},
                           Row{"repeat forever, first cleared", true, 0},
                           Row{"repeat forever, second cleared", true, 1}}) {
        SCOPED_TRACE(row.name);
        // Each row builds fresh sprites, so one row's leftover actions cannot affect the next.
        ZTSprite* sprites[2] = {ZTSprite::spriteWithTexture(m_texture, ZTRect(0, 0, 32, 32)),
                                ZTSprite::spriteWithTexture(m_texture, ZTRect(0, 0, 32, 32))};
        ZTAnimate* animate = ZTAnimate::actionWithAnimation(m_animation);
        ZTAction* action = row.endless ? static_cast<ZTAction*>(ZTRepeatForever::actionWithAction(animate))
                                       : static_cast<ZTAction*>(animate);
        for (ZTSprite* sprite : sprites) {
            sprite->retain();
            // The same action object is added to both sprites with running set (the false
            // argument), per the comment above.
            manager->addAction(action, sprite, false);
        }
        manager->update(0);
        manager->update(0.06f);
        sprites[row.cleared]->stopAllActions();
        // Clearing the pool after stopping one sprite frees anything that only the stopped run
        // held, before the other sprite keeps ticking.
        ZTPoolManager::getInstance()->getCurReleasePool()->clear();
        // shownFrame reads m_sprite, so it is pointed at the surviving sprite.
        m_sprite = sprites[1 - row.cleared];
        std::set<int> shown;
        // Eight more ticks bring the total to 0.54 s. That is past the finite animation's 0.4 s
        // end, which is where its -1 comes from.
        for (int step = 0; step < 8; ++step) {
            manager->update(0.06f);
            shown.insert(shownFrame());
        }
        // The finite one ends on the frame from before it.
        EXPECT_EQ(shown, row.endless ? (std::set<int>{0, 1, 2, 3}) : (std::set<int>{-1, 1, 2, 3}));
        for (ZTSprite* sprite : sprites) {
            sprite->stopAllActions();
            sprite->release();
        }
    }
    // The row sprites are released above, so m_sprite is cleared rather than left pointing at one
    // of them.
    m_sprite = nullptr;
    m_animation->release();
}
