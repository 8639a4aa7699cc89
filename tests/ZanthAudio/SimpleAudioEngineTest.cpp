// The facade on OpenAL Soft's silent device: volumes clamped on the way in, the failure ids of effects,
// pausing and resuming all effects, and the life of the shared engine.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "AudioCapture.h"
#include "Deadline.h"
#include "SilentAudioDevice.h"
#include "SimpleAudioEngine.h"
#include "SoundFiles.h"
#include "engine/SimpleAudioEngine.h"
#include "engine/ZAAudioManager.h"
#include "engine/ZAConstants.h"
#include "engine/ZASoundEngine.h"
#include "engine/ZASoundSource.h"

using Facade = ZanthAudio::SimpleAudioEngine;

namespace {

// Every test reaches the engine through sharedEngine(), which builds a facade when none exists, so
// each test starts from whatever state TearDown left.
class SimpleAudioEngineTest : public ::testing::Test
{
protected:
    // Ending the shared engine after each test means the next test's first audio() call builds a
    // new one, with volumes back at full, as theSharedEngineLivesUntilEnd checks; settings from
    // one test never carry into the next.
    void TearDown() override { Facade::end(); }

    // Fetched anew on every call instead of kept in a member, so it still works after
    // Facade::end() inside a test, where sharedEngine() builds a new facade.
    Facade* audio() const { return Facade::sharedEngine(); }

    ToneFiles m_files;
};

TEST_F(SimpleAudioEngineTest, volumesAreClampedToTheUnitRangeWithNotANumberAsFull)
{
    // Each pair is a value to set and the value expected back: 1.7 reads 1.0, -0.2 reads 0.0, NaN
    // reads full, and 0.5 passes unchanged. The last pair leaves the effects volume at 0.5, which
    // the final check needs.
    for (const auto& [set, read] :
         {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 1.0f}, {0.5f, 0.5f}}) {
        audio()->setEffectsVolume(set);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), read) << "effects volume set to " << set;
    }
    // Music ends at 0.25, unlike the effects' 0.5, so the last check would catch a music setter
    // that wrote the effects volume.
    for (const auto& [set, read] : {std::pair{3.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}}) {
        audio()->setBackgroundMusicVolume(set);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), read) << "music volume set to " << set;
    }
    // Effects and music are separate.
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.5f);
}

TEST_F(SimpleAudioEngineTest, aMissingEffectAnswersNothingPlayedAndItsIdIsHarmless)
{
    // The appended suffix names a file that does not exist, so nothing can be played.
    const unsigned id = audio()->playEffect(m_files.tone("a.wav").append(".missing").c_str());
    EXPECT_EQ(id, 0xFEEDBABu);
    // These calls on the failure id and on 0xFFFFFFFF expect nothing. The test only needs them to
    // return.
    audio()->stopEffect(id);
    audio()->pauseEffect(id);
    audio()->resumeEffect(id);
    audio()->stopEffect(0xFFFFFFFF);
    EXPECT_FALSE(audio()->preloadEffect("missing.wav"));
    // A null path gives the same failure id as a missing file.
    EXPECT_EQ(audio()->playEffect(nullptr), 0xFEEDBABu);
}

TEST_F(SimpleAudioEngineTest, effectsPlayOnSourcesAndAnIdTakenOverCountsOn)
{
    const std::string tone = m_files.tone("a.wav");
    EXPECT_TRUE(audio()->preloadEffect(tone.c_str()));
    // Played looping, so it is still playing when the later plays arrive.
    const unsigned first = audio()->playEffect(tone.c_str(), true);
    ASSERT_LT(first, 0xFEEDBABu);
    // The effect id is passed straight to sourceState, so the test treats effect ids as the
    // sources that play them.
    EXPECT_EQ(AudioCapture::sourceState(first), AL_PLAYING);
    const unsigned count = audio()->effectPlayCount(first);
    for (int i = 0; i < 31; ++i)
        EXPECT_NE(audio()->playEffect(tone.c_str()), first);
    EXPECT_EQ(audio()->effectPlayCount(first), count);
    // The next play answers the first id again and raises its count by one, so a reused id counts
    // the new play.
    EXPECT_EQ(audio()->playEffect(tone.c_str()), first);
    EXPECT_EQ(audio()->effectPlayCount(first), count + 1);
    audio()->pauseEffect(first);
    EXPECT_EQ(AudioCapture::sourceState(first), AL_PAUSED);
    audio()->resumeEffect(first);
    EXPECT_EQ(AudioCapture::sourceState(first), AL_PLAYING);
    audio()->stopEffect(first);
    EXPECT_EQ(AudioCapture::sourceState(first), AL_STOPPED);
    audio()->stopAllEffects();
    // After unloading, the same file still plays and gets a valid id.
    audio()->unloadEffect(tone.c_str());
    EXPECT_LT(audio()->playEffect(tone.c_str()), 0xFEEDBABu);
}

TEST_F(SimpleAudioEngineTest, aBusyNonInterruptibleGroupPassesNoSourceThrough)
{
    const std::string tone = m_files.tone("a.wav");
    // Builds the shared facade before the manager's sound engine is configured.
    audio();
    ZAAudioManager::sharedManager()->soundEngine()->setSourceGroupNonInterruptible(0, true);
    // Each looping play holds a source in the non-interruptible group. After 32 of them the next
    // play gets 0xFEEDFAC, a different failure id from the missing-file case.
    for (int i = 0; i < 32; ++i)
        ASSERT_LT(audio()->playEffect(tone.c_str(), true), 0xFEEDBABu);
    EXPECT_EQ(audio()->playEffect(tone.c_str(), true), 0xFEEDFACu);
}

TEST_F(SimpleAudioEngineTest, resumingAllEffectsLeavesEndedOnesSilent)
{
    const unsigned ended = audio()->playEffect(m_files.tone("short.wav", 0.05).c_str());
    const unsigned looping = audio()->playEffect(m_files.tone("long.wav").c_str(), true);
    // The wait's result is ignored here. The assertion below fails the test if the short tone is
    // still playing when the deadline passes.
    waitUntil([&] { return AudioCapture::sourceState(ended) != AL_PLAYING; }, 2.0);
    ASSERT_EQ(AudioCapture::sourceState(ended), AL_STOPPED);
    audio()->pauseAllEffects();
    EXPECT_EQ(AudioCapture::sourceState(looping), AL_PAUSED);
    audio()->resumeAllEffects();
    EXPECT_EQ(AudioCapture::sourceState(looping), AL_PLAYING);
    EXPECT_EQ(AudioCapture::sourceState(ended), AL_STOPPED);
}

TEST_F(SimpleAudioEngineTest, musicPlaysLoopsAndStopsTheSameWhateverTheFlag)
{
    const std::string music = m_files.tone("music.wav");
    EXPECT_TRUE(audio()->willPlayBackgroundMusic());
    EXPECT_TRUE(audio()->preloadBackgroundMusic(music.c_str()));
    EXPECT_FALSE(audio()->preloadBackgroundMusic("missing.ogg"));
    // The second round plays again after a stop made with releaseData true, so releasing the data
    // must not prevent a later play.
    for (const bool releaseData : {true, false}) {
        audio()->playBackgroundMusic(music.c_str(), true);
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        audio()->pauseBackgroundMusic();
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
        audio()->resumeBackgroundMusic();
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        audio()->rewindBackgroundMusic();
        audio()->stopBackgroundMusic(releaseData);
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    }
}

TEST_F(SimpleAudioEngineTest, theSharedEngineLivesUntilEnd)
{
    // Ends any engine first, so the test does not depend on the state earlier tests left.
    Facade::end();
    EXPECT_FALSE(Facade::hasSharedEngine());
    EXPECT_FALSE(::SimpleAudioEngine::hasSharedEngine());
    Facade* facade = audio();
    EXPECT_EQ(audio(), facade);
    EXPECT_TRUE(Facade::hasSharedEngine());
    // The engine side is built by the first call that needs it.
    EXPECT_FALSE(::SimpleAudioEngine::hasSharedEngine());
    audio()->setResource("ignored");
    audio()->getEffectsVolume();
    EXPECT_TRUE(::SimpleAudioEngine::hasSharedEngine());
    Facade::end();
    EXPECT_FALSE(Facade::hasSharedEngine());
    EXPECT_FALSE(::SimpleAudioEngine::hasSharedEngine());
    // A new engine starts afresh.
    audio()->setEffectsVolume(0.3f);
    Facade::end();
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.0f);
}

TEST_F(SimpleAudioEngineTest, engineSideMuteAndEnableReachTheManagerOnlyOnChange)
{
    ::SimpleAudioEngine* engine = ::SimpleAudioEngine::sharedEngine();
    engine->setMute(true);
    EXPECT_TRUE(ZAAudioManager::sharedManager()->mute());
    ZAAudioManager::sharedManager()->setMute(false);
    // The manager was unmuted directly, so the engine still holds true. Setting true again is no
    // change and does not reach the manager.
    engine->setMute(true);
    EXPECT_FALSE(ZAAudioManager::sharedManager()->mute());
    engine->setEnabled(false);
    EXPECT_FALSE(ZAAudioManager::sharedManager()->enabled());
    // While disabled, playing answers the failure id, yet a source is still made for an existing
    // file and null for a missing one.
    EXPECT_EQ(audio()->playEffect(m_files.tone("a.wav").c_str()), 0xFEEDBABu);
    auto source = engine->soundSourceForFile(m_files.tone("b.wav"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(engine->soundSourceForFile("missing.wav"), nullptr);
}

TEST_F(SimpleAudioEngineTest, aStormOfMusicAndEffectCallsEndsInTheLastCallsState)
{
    const std::string first = m_files.tone("first.wav", 0.3);
    const std::string second = m_files.tone("second.wav", 0.2);
    const std::string effect = m_files.tone("effect.wav", 0.05);
    // A fixed seed makes the storm the same sequence of calls on every run.
    std::mt19937 random(200);
    for (int round = 0; round < 200; ++round) {
        // Seven choices. The default case covers the seventh, a pause of all effects followed
        // straight away by a resume.
        switch (random() % 7) {
        case 0:
            audio()->playBackgroundMusic((random() % 2 ? first : second).c_str(), random() % 2 == 0);
            break;
        case 1:
            audio()->pauseBackgroundMusic();
            break;
        case 2:
            audio()->resumeBackgroundMusic();
            break;
        case 3:
            audio()->stopBackgroundMusic();
            break;
        case 4:
            audio()->preloadBackgroundMusic((random() % 2 ? first : second).c_str());
            break;
        case 5:
            audio()->playEffect(effect.c_str());
            break;
        default:
            audio()->pauseAllEffects();
            audio()->resumeAllEffects();
            break;
        }
        // Every tenth round, queued Qt events are handled, so any work the engine posts to the
        // event loop runs during the storm too.
        if (round % 10 == 0)
            QCoreApplication::processEvents();
        // Sleeps 0 to 2 ms, so calls arrive at varying intervals.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 3));
    }
    audio()->playBackgroundMusic(first.c_str(), true);
    audio()->pauseBackgroundMusic();
    // Polled instead of checked once, since the state asked for may take effect only after a
    // delay.
    EXPECT_TRUE(waitUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(waitUntil([this] { return audio()->isBackgroundMusicPlaying(); }));
    audio()->stopBackgroundMusic();
    EXPECT_TRUE(waitUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
}

} // namespace
