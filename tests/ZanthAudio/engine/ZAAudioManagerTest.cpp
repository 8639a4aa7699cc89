// The audio manager on OpenAL Soft's silent device: its life as a singleton, modes, the music channel,
// mute and enable switches, the music's completion, resign and interruption handling.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include "Deadline.h"
#include "SilentAudioDevice.h"
#include "SoundFiles.h"
#include "engine/ZAAudioManager.h"
#include "engine/ZAConstants.h"
#include "engine/ZAMusicStream.h"
#include "engine/ZANotificationCenter.h"
#include "engine/ZAOpenALDevice.h"
#include "engine/ZASoundEngine.h"

namespace {

class ZAAudioManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { ZAAudioManager::end(); }

    ToneFiles m_files;
};

// Runs first, while the process has built no manager yet.
TEST_F(ZAAudioManagerTest, anAsynchronousStartBuildsTheManagerOnAnotherThreadOnce)
{
    // The process has built no manager yet, so the state is still uninitialised; if any earlier
    // test had built one, this assertion stops the test.
    ASSERT_EQ(ZAAudioManager::sharedManagerState(), ZAAudioManager::kStateUninitialised);
    // This is atomic because the observer writes it on the building thread while this thread polls
    // it.
    std::atomic<QThread*> builtOn{nullptr};
    // The observer is keyed on this fixture, so the same key removes it at the end of the test.
    ZANotificationCenter::defaultCenter().addObserver(this, kZAN_AudioManagerInitialised,
                                                      [&] { builtOn = QThread::currentThread(); });
    // The call returns before the manager exists. The state leaves Uninitialised at once, and the
    // notification comes later from the building thread.
    ZAAudioManager::initAsynchronously(kZAModeEffectsOnly);
    EXPECT_NE(ZAAudioManager::sharedManagerState(), ZAAudioManager::kStateUninitialised);
    // waitUntil polls until the lambda holds or its deadline passes. On a timeout, the checks
    // below fail and report it.
    waitUntil([&] { return builtOn != nullptr; });
    EXPECT_NE(builtOn.load(), nullptr);
    EXPECT_NE(builtOn.load(), QThread::currentThread());
    // Once built, sharedManager() hands back the asynchronously built manager in the mode that was
    // asked for.
    EXPECT_EQ(ZAAudioManager::sharedManager()->mode(), kZAModeEffectsOnly);
    // Cleared so that any second build would show up as a new thread pointer.
    builtOn = nullptr;
    // A second asynchronous start is ignored: the mode stays EffectsOnly and no further
    // notification arrives.
    ZAAudioManager::initAsynchronously(kZAModeEffectsAndMusic);
    EXPECT_EQ(ZAAudioManager::sharedManager()->mode(), kZAModeEffectsOnly);
    EXPECT_EQ(builtOn.load(), nullptr);
    ZANotificationCenter::defaultCenter().removeObserver(this);
    // Sets the mode for the next build back to the one the other tests expect from
    // sharedManager().
    ZAAudioManager::configure(kZAModeEffectsAndMusicUnlessOtherAudio);
}

TEST_F(ZAAudioManagerTest, theSharedManagerIsBuiltOnceAndRebuiltAfterEnd)
{
    // Counts initialisation notifications, so each build can be shown to post exactly one.
    int initialised = 0;
    ZANotificationCenter::defaultCenter().addObserver(this, kZAN_AudioManagerInitialised,
                                                      [&] { ++initialised; });
    ZAAudioManager* manager = ZAAudioManager::sharedManager();
    // A second call returns the same pointer, with no new build.
    EXPECT_EQ(ZAAudioManager::sharedManager(), manager);
    EXPECT_EQ(ZAAudioManager::sharedManagerState(), ZAAudioManager::kStateInitialised);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(manager->mode(), kZAModeEffectsAndMusicUnlessOtherAudio);
    EXPECT_TRUE(manager->willPlayBackgroundMusic());
    EXPECT_TRUE(manager->soundEngine()->functioning());
    // Channel 0 is the background music channel. Channel 1 is a second channel without the music
    // flag, and channel 2 does not exist, which leaves exactly two channels.
    EXPECT_EQ(manager->backgroundMusic(), manager->audioSourceForChannel(0).get());
    EXPECT_TRUE(manager->backgroundMusic()->backgroundMusic());
    EXPECT_FALSE(manager->audioSourceForChannel(1)->backgroundMusic());
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
    // After end() the state still reads Initialised. The next sharedManager() call builds a new
    // manager in the mode set by configure and posts a second notification.
    ZAAudioManager::end();
    EXPECT_EQ(ZAAudioManager::sharedManagerState(), ZAAudioManager::kStateInitialised);
    ZAAudioManager::configure(kZAModeEffectsOnly);
    EXPECT_EQ(ZAAudioManager::sharedManager()->mode(), kZAModeEffectsOnly);
    EXPECT_EQ(initialised, 2);
    ZANotificationCenter::defaultCenter().removeObserver(this);
    ZAAudioManager::configure(kZAModeEffectsAndMusicUnlessOtherAudio);
}

TEST_F(ZAAudioManagerTest, modesNameTheirCategoryAndDecideOnMusic)
{
    ZAAudioManager* manager = ZAAudioManager::sharedManager();
    // Each row pairs a mode with its expected session category and its music decision. Mode 0 is
    // the only one without music. Mode 17 is outside 0–4 and gets the same answer as modes 1 and
    // 2.
    const struct
    {
        int mode;
        const char* category;
        bool music;
    } modes[] = {
        {0, "AVAudioSessionCategoryAmbient", false},      {1, "AVAudioSessionCategorySoloAmbient", true},
        {2, "AVAudioSessionCategorySoloAmbient", true},   {3, "AVAudioSessionCategoryPlayback", true},
        {4, "AVAudioSessionCategoryPlayAndRecord", true}, {17, "AVAudioSessionCategorySoloAmbient", true}};
    for (const auto& expected : modes) {
        manager->setMode(expected.mode);
        // The mode is streamed into the failure message so a failing row names itself.
        EXPECT_EQ(manager->audioSessionCategory(), expected.category) << expected.mode;
        EXPECT_EQ(manager->willPlayBackgroundMusic(), expected.music) << expected.mode;
    }
    // The silent device reports no other audio playing.
    EXPECT_FALSE(manager->isOtherAudioPlaying());
}

TEST_F(ZAAudioManagerTest, effectsOnlyLoadsMusicButNeverPlaysIt)
{
    ZAAudioManager* manager = ZAAudioManager::sharedManager();
    manager->setMode(kZAModeEffectsOnly);
    const std::string music = m_files.tone("music.wav");
    // In EffectsOnly, play loads the file into the music channel but does not start it, and resume
    // does not start it either.
    manager->playBackgroundMusic(music, true);
    EXPECT_EQ(manager->backgroundMusic()->audioSourceFilePath(), music);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setMode(kZAModeEffectsAndMusic);
    manager->playBackgroundMusic(music, true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // Asking to loop shows up on the channel as a loop count of -1.
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);
    manager->pauseBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    manager->stopBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Preloading answers true for a readable file and false for a path that no file has.
    EXPECT_TRUE(manager->preloadBackgroundMusic(music));
    // Appending ".missing" to a written tone's path gives a name with no file behind it.
    EXPECT_FALSE(manager->preloadBackgroundMusic(m_files.tone("x.wav") + ".missing"));
}

TEST_F(ZAAudioManagerTest, muteAndEnableReachTheEffectEngineAndEveryChannel)
{
    ZAAudioManager* manager = ZAAudioManager::sharedManager();
    // One setMute call reaches the effect engine and both music channels.
    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    EXPECT_TRUE(manager->audioSourceForChannel(0)->mute());
    EXPECT_TRUE(manager->audioSourceForChannel(1)->mute());
    // Muted, music is loaded but not started.
    manager->playBackgroundMusic(m_files.tone("music.wav"), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setMute(false);
    EXPECT_FALSE(manager->audioSourceForChannel(1)->mute());
    // setEnabled spreads the same way as mute: to the engine and to every channel.
    manager->setEnabled(false);
    EXPECT_FALSE(manager->soundEngine()->enabled());
    EXPECT_FALSE(manager->audioSourceForChannel(0)->enabled());
    manager->setEnabled(true);
    EXPECT_TRUE(manager->audioSourceForChannel(1)->enabled());
}

TEST_F(ZAAudioManagerTest, musicThatEndsByItselfCallsTheCompletionListener)
{
    ZAAudioManager* manager = ZAAudioManager::sharedManager();
    int completions = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++completions; });
    // A non-looping 0.2-second tone ends by itself.
    manager->playBackgroundMusic(m_files.tone("short.wav", 0.2), false);
    // Qt events are handled while waiting because the completion arrives as a queued event;
    // without processing them, the wait would never see it.
    waitUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return completions != 0;
    });
    // The listener runs exactly once for one natural end.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(ZAAudioManagerTest, resignStopsWhatPlayedAndBecomingActiveResumesIt)
{
    ZAAudioManager* manager = ZAAudioManager::sharedManager();
    // Under kZAResignStopAndResume, a resign stops music that was playing and marks it
    // system-paused. Becoming active again resumes only what was marked.
    manager->setResignBehavior(kZAResignStopAndResume, true);
    manager->playBackgroundMusic(m_files.tone("music.wav"), true);
    ZANotificationCenter::defaultCenter().postNotification(UIApplicationWillResignActiveNotification);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager->backgroundMusic()->systemPaused());
    // Channel 1 was not playing, so the resign does not mark it.
    EXPECT_FALSE(manager->audioSourceForChannel(1)->systemPaused());
    ZANotificationCenter::defaultCenter().postNotification(UIApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager->backgroundMusic()->systemPaused());
    // Under kZAResignStop, a resign stops the music and becoming active does not restart it. Here
    // the handlers are called directly instead of through notifications.
    manager->setResignBehavior(kZAResignStop, false);
    manager->applicationWillResignActive();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->applicationDidBecomeActive();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->playBackgroundMusic(m_files.tone("music.wav"), true);
    // The termination notification also stops music that is playing.
    ZANotificationCenter::defaultCenter().postNotification(UIApplicationWillTerminateNotification);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(ZAAudioManagerTest, anInterruptionLeavesNoContextAndItsEndRestoresTheEngines)
{
    ZAAudioManager* manager = ZAAudioManager::sharedManager();
    // The engine's context is current before the interruption begins.
    ALCcontext* context = manager->soundEngine()->openALContext();
    ASSERT_EQ(alcGetCurrentContext(), context);
    // Buffer 0 gives the play attempts below something to play.
    ASSERT_TRUE(manager->soundEngine()->loadBuffer(0, m_files.tone("effect.wav", 0.1)));
    manager->beginInterruption();
    // Beginning an interruption leaves no current OpenAL context.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // A play that fails for want of a context ends the interruption through the notification.
    EXPECT_EQ(manager->soundEngine()->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kZA_NoSourceAvailable);
    // After that failed play, the engine's own context is current again.
    EXPECT_EQ(alcGetCurrentContext(), context);
    // An explicit begin followed by an end restores the same context, and plays find a source
    // again.
    manager->beginInterruption();
    manager->endInterruption();
    EXPECT_EQ(alcGetCurrentContext(), context);
    EXPECT_NE(manager->soundEngine()->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kZA_NoSourceAvailable);
}

} // namespace
