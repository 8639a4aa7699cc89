// The effect engine on OpenAL Soft's silent device: buffers and their table, sources handed out by
// group, pausing and resuming, gains, locked sources and loading on another thread.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <limits>
#include <set>
#include <vector>

#include "AudioCapture.h"
#include "Deadline.h"
#include "SilentAudioDevice.h"
#include "SoundFiles.h"
#include "engine/ZAAsynchBufferLoader.h"
#include "engine/ZAConstants.h"
#include "engine/ZANotificationCenter.h"
#include "engine/ZASoundEngine.h"
#include "engine/ZASoundSource.h"

namespace {

class ZASoundEngineTest : public ::testing::Test
{
protected:
    // Each test gets a new engine, which must report that it is functioning.
    void SetUp() override
    {
        m_engine = ZASoundEngine::create();
        ASSERT_TRUE(m_engine->functioning());
    }

    // Loads a tone of the given length into the sound id.
    void loadTone(int soundId, double seconds = 1.0)
    {
        ASSERT_TRUE(
            m_engine->loadBuffer(soundId, m_files.tone("tone" + std::to_string(soundId) + ".wav", seconds)));
    }

    ToneFiles m_files;
    std::shared_ptr<ZASoundEngine> m_engine;
};

TEST_F(ZASoundEngineTest, startsWithThirtyTwoSourcesInOneGroupAndSixtyFourBuffers)
{
    EXPECT_EQ(m_engine->sourceTotal(), 32);
    EXPECT_EQ(m_engine->sourceGroupTotal(), 1);
    EXPECT_EQ(m_engine->bufferTotal(), 64);
    EXPECT_TRUE(m_engine->getGainWorks());
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 1.0f);
    EXPECT_NE(m_engine->openALContext(), nullptr);
    EXPECT_TRUE(m_engine->device() != nullptr);
}

TEST_F(ZASoundEngineTest, theMixerRateSetBeforeAnEngineStartsIsTheDevicesRate)
{
    // Reads the frequency of the device behind the engine's context.
    const auto deviceRate = [](const std::shared_ptr<ZASoundEngine>& engine) {
        ALCint rate = 0;
        alcGetIntegerv(alcGetContextsDevice(engine->openALContext()), ALC_FREQUENCY, 1, &rate);
        return rate;
    };
    EXPECT_EQ(deviceRate(m_engine), 44100);
    m_engine.reset();
    // The mixer rate is read when an engine is created. The existing engine ran at 44100, and one
    // created after setting 22050 runs at 22050.
    ZASoundEngine::setMixerSampleRate(22050.0f);
    m_engine = ZASoundEngine::create();
    EXPECT_EQ(deviceRate(m_engine), 22050);
    // Sets the rate back so engines in later tests open at 44100.
    ZASoundEngine::setMixerSampleRate(44100.0f);
}

TEST_F(ZASoundEngineTest, loadingPastTheTableGrowsItBySixteensJustEnough)
{
    // Four bytes of unsigned 8-bit mono; 128 is the silent midpoint of that format.
    const unsigned char data[4] = {128, 128, 128, 128};
    // Id 64 is one past the 64-entry table, so the table grows to 80.
    ASSERT_TRUE(m_engine->loadBufferFromData(64, data, AL_FORMAT_MONO8, 4, 8000));
    EXPECT_EQ(m_engine->bufferTotal(), 80);
    // Id 100 grows the table to the next multiple of 16 above it: (100 / 16 + 1) × 16 = 112. The
    // ids in between stay empty, so 99 is not valid.
    ASSERT_TRUE(m_engine->loadBufferFromData(100, data, AL_FORMAT_MONO8, 4, 8000));
    EXPECT_EQ(m_engine->bufferTotal(), 112);
    EXPECT_TRUE(m_engine->validateBufferId(100));
    EXPECT_FALSE(m_engine->validateBufferId(99));
    // A negative id and null data are both refused, and id 5 stays unloaded.
    EXPECT_FALSE(m_engine->loadBufferFromData(-1, data, AL_FORMAT_MONO8, 4, 8000));
    EXPECT_FALSE(m_engine->loadBufferFromData(5, nullptr, AL_FORMAT_MONO8, 4, 8000));
    EXPECT_FALSE(m_engine->validateBufferId(5));
}

TEST_F(ZASoundEngineTest, bufferFiguresFollowTheFormat)
{
    std::vector<unsigned char> data(44100 * 2);
    // 88200 bytes of 16-bit mono at 44100 Hz is 2 bytes per frame, giving 44100 frames, or 1 s.
    // Stereo doubles the frame size, so the same bytes last 0.5 s.
    ASSERT_TRUE(m_engine->loadBufferFromData(0, data.data(), AL_FORMAT_MONO16, 88200, 44100));
    EXPECT_FLOAT_EQ(m_engine->bufferDurationInSeconds(0), 1.0f);
    ASSERT_TRUE(m_engine->loadBufferFromData(1, data.data(), AL_FORMAT_STEREO16, 88200, 44100));
    EXPECT_FLOAT_EQ(m_engine->bufferDurationInSeconds(1), 0.5f);
    // 22050 bytes of 8-bit mono at 22050 Hz is 1 s.
    ASSERT_TRUE(m_engine->loadBufferFromData(2, data.data(), AL_FORMAT_MONO8, 22050, 22050));
    EXPECT_FLOAT_EQ(m_engine->bufferDurationInSeconds(2), 1.0f);
    EXPECT_EQ(m_engine->bufferSizeInBytes(1), 88200);
    EXPECT_EQ(m_engine->bufferFrequencyInHertz(2), 22050);
    // An unloaded id such as 3, or an id past the table such as 999, answers −1 for every figure.
    EXPECT_FLOAT_EQ(m_engine->bufferDurationInSeconds(3), -1.0f);
    EXPECT_EQ(m_engine->bufferSizeInBytes(3), -1);
    EXPECT_EQ(m_engine->bufferFrequencyInHertz(999), -1);
}

TEST_F(ZASoundEngineTest, sourcesAreHandedOutRoundRobinAndTheOldestIsCutOff)
{
    loadTone(0);
    std::vector<ALuint> ids;
    // Thirty-three looping plays on 32 sources, so the last play has to reuse a source.
    for (int i = 0; i < 33; ++i)
        ids.push_back(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
    // The first 32 plays use 32 distinct sources, in ascending order one apart.
    EXPECT_EQ(std::set<ALuint>(ids.begin(), ids.begin() + 32).size(), 32u);
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1);
    // Every source plays: the 33rd sound takes the first source again.
    EXPECT_EQ(ids[32], ids[0]);
    EXPECT_EQ(AudioCapture::sourceState(ids[0]), AL_PLAYING);
    // The reused source has been played twice and the next one once. kZA_NothingPlayed counts as
    // zero plays.
    EXPECT_EQ(m_engine->sourcePlayCount(ids[0]), 2u);
    EXPECT_EQ(m_engine->sourcePlayCount(ids[1]), 1u);
    EXPECT_EQ(m_engine->sourcePlayCount(kZA_NothingPlayed), 0u);
    // stopAllSounds stops sources that were playing looped sounds.
    m_engine->stopAllSounds();
    EXPECT_EQ(AudioCapture::sourceState(ids[5]), AL_STOPPED);
}

TEST_F(ZASoundEngineTest, aBusyNonInterruptibleGroupAnswersNoSource)
{
    loadTone(0);
    // Two groups: group 0 has 2 sources and group 1 has 30.
    ASSERT_TRUE(m_engine->defineSourceGroups({2, 30}));
    EXPECT_EQ(m_engine->sourceGroupTotal(), 2);
    // Group 0 is non-interruptible. Once both its sources play looping sounds, a third play
    // answers kZA_NoSourceAvailable instead of cutting one off.
    m_engine->setSourceGroupNonInterruptible(0, true);
    const ALuint first = m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    const ALuint second = m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), kZA_NoSourceAvailable);
    // The other group still has sources of its own.
    const ALuint other = m_engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false);
    EXPECT_NE(other, kZA_NoSourceAvailable);
    EXPECT_NE(other, first);
    EXPECT_NE(other, second);
    // Stopping the first sound frees its source, and the next play in the group gets it back.
    m_engine->stopSound(first);
    EXPECT_EQ(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), first);
    // Groups 7 and −1 do not exist, and plays in them also answer kZA_NoSourceAvailable.
    EXPECT_EQ(m_engine->playSound(0, 7, 1.0f, 0.0f, 1.0f, true), kZA_NoSourceAvailable);
    EXPECT_EQ(m_engine->playSound(0, -1, 1.0f, 0.0f, 1.0f, true), kZA_NoSourceAvailable);
}

TEST_F(ZASoundEngineTest, groupDefinitionsBeyondTheSourcesAreRefused)
{
    // Sizes of 20 + 13 = 33 exceed the 32 sources, and a negative size is refused too. The group
    // count stays at 1.
    EXPECT_FALSE(m_engine->defineSourceGroups({20, 13}));
    EXPECT_FALSE(m_engine->defineSourceGroups({4, -1}));
    EXPECT_EQ(m_engine->sourceGroupTotal(), 1);
    loadTone(0);
    // A group of 0 sources never has one available, while group 1 holds all 32.
    ASSERT_TRUE(m_engine->defineSourceGroups({0, 32}));
    EXPECT_EQ(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kZA_NoSourceAvailable);
    EXPECT_NE(m_engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false), kZA_NoSourceAvailable);
}

TEST_F(ZASoundEngineTest, nothingPlaysFromASilencedGroupADisabledEngineOrAnEmptyBuffer)
{
    loadTone(0);
    // Buffer 1 is not loaded and id 5000 is past the table; both answer kZA_NothingPlayed, which
    // differs from kZA_NoSourceAvailable.
    EXPECT_EQ(m_engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, false), kZA_NothingPlayed);
    EXPECT_EQ(m_engine->playSound(5000, 0, 1.0f, 0.0f, 1.0f, false), kZA_NothingPlayed);
    const ALuint playing = m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    // Disabling a group stops the sounds playing in it and refuses plays there until it is enabled
    // again.
    m_engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(m_engine->sourceGroupEnabled(0));
    EXPECT_EQ(AudioCapture::sourceState(playing), AL_STOPPED);
    EXPECT_EQ(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kZA_NothingPlayed);
    m_engine->setSourceGroupEnabled(0, true);
    const ALuint again = m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_NE(again, kZA_NothingPlayed);
    // Disabling the whole engine does the same for every group.
    m_engine->setEnabled(false);
    EXPECT_EQ(AudioCapture::sourceState(again), AL_STOPPED);
    EXPECT_EQ(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kZA_NothingPlayed);
    m_engine->setEnabled(true);
    EXPECT_NE(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kZA_NothingPlayed);
}

TEST_F(ZASoundEngineTest, resumingAllResumesOnlyWhatWasPaused)
{
    loadTone(0, 0.05);
    loadTone(1);
    const ALuint shortSound = m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    const ALuint looping = m_engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, true);
    // The 0.05 s tone gets up to 2 s to end by itself.
    waitUntil([&] { return AudioCapture::sourceState(shortSound) != AL_PLAYING; }, 2.0);
    ASSERT_EQ(AudioCapture::sourceState(shortSound), AL_STOPPED);
    // pauseAllSounds pauses the looping sound. resumeAllSounds then restarts only that paused one
    // and leaves the ended short sound stopped.
    m_engine->pauseAllSounds();
    EXPECT_EQ(AudioCapture::sourceState(looping), AL_PAUSED);
    m_engine->resumeAllSounds();
    EXPECT_EQ(AudioCapture::sourceState(looping), AL_PLAYING);
    EXPECT_EQ(AudioCapture::sourceState(shortSound), AL_STOPPED);
    // One source resumed by name plays again, even one that had ended: the caller asked for it.
    m_engine->resumeSound(shortSound);
    EXPECT_EQ(AudioCapture::sourceState(shortSound), AL_PLAYING);
    m_engine->pauseSound(looping);
    EXPECT_EQ(AudioCapture::sourceState(looping), AL_PAUSED);
    // Stopping kZA_NothingPlayed must leave no OpenAL error behind.
    m_engine->stopSound(kZA_NothingPlayed);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(ZASoundEngineTest, mutingKeepsTheGainAChangeWhileMutedWins)
{
    // Reads the listener gain, which is where the tests check that the master gain and mute take
    // effect.
    const auto listener = [] {
        ALfloat gain = 1.0f;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    };
    m_engine->setMasterGain(0.8f);
    // Mute sets the listener to 0 but keeps the stored master gain of 0.8.
    m_engine->setMute(true);
    EXPECT_FLOAT_EQ(listener(), 0.0f);
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.8f);
    // A gain set while muted is stored, and unmuting applies that newer 0.3.
    m_engine->setMasterGain(0.3f);
    EXPECT_FLOAT_EQ(listener(), 0.0f);
    m_engine->setMute(false);
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.3f);
    EXPECT_FLOAT_EQ(listener(), 0.3f);
}

TEST_F(ZASoundEngineTest, negativeAndNotANumberGainsBecomeSilence)
{
    m_engine->setMasterGain(0.6f);
    m_engine->setMasterGain(-0.5f);
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.0f);
    m_engine->setMasterGain(0.6f);
    m_engine->setMasterGain(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.0f);
    loadTone(0);
    // The fifth argument is the play's gain. A value of −2 reaches the source as an AL_GAIN of 0.
    const ALuint source = m_engine->playSound(0, 0, 1.0f, 0.0f, -2.0f, true);
    ALfloat gain = 1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.0f);
}

TEST_F(ZASoundEngineTest, unloadingABufferStopsTheSourcesPlayingIt)
{
    loadTone(0);
    const ALuint source = m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_EQ(AudioCapture::sourceState(source), AL_PLAYING);
    // Unloading stops the source playing that buffer and detaches the buffer, so AL_BUFFER reads
    // 0.
    EXPECT_TRUE(m_engine->unloadBuffer(0));
    EXPECT_EQ(AudioCapture::sourceState(source), AL_STOPPED);
    ALint buffer = -1;
    alGetSourcei(source, AL_BUFFER, &buffer);
    EXPECT_EQ(buffer, 0);
    EXPECT_FALSE(m_engine->validateBufferId(0));
    EXPECT_EQ(m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kZA_NothingPlayed);
    // Id 64 is past the table, so there is nothing to unload.
    EXPECT_FALSE(m_engine->unloadBuffer(64));
    // A reload into a loaded buffer replaces it.
    loadTone(0, 0.5);
    loadTone(0, 0.25);
    EXPECT_NEAR(m_engine->bufferDurationInSeconds(0), 0.25f, 1e-4);
}

TEST_F(ZASoundEngineTest, aLockedSourceIsNeverGivenToAnotherSoundUntilReleased)
{
    loadTone(0);
    loadTone(1, 0.5);
    // The locked source starts with the sound's id, its buffer's duration, a gain of 1 and no
    // looping.
    auto locked = m_engine->soundSourceForSound(0, 0);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->soundId(), 0);
    EXPECT_NEAR(locked->durationInSeconds(), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(locked->gain(), 1.0f);
    EXPECT_FALSE(locked->looping());
    std::set<ALuint> others;
    // Forty plays in group 0 spread over only the other 31 sources and never take the locked one.
    for (int i = 0; i < 40; ++i)
        others.insert(m_engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, false));
    EXPECT_EQ(others.count(locked->sourceId()), 0u);
    EXPECT_EQ(others.size(), 31u);

    EXPECT_TRUE(locked->play());
    EXPECT_TRUE(locked->isPlaying());
    // kZA_PanFullLeft reads back as −1 and kZA_PitchHigherOneOctave as 2.
    locked->setPan(kZA_PanFullLeft);
    EXPECT_FLOAT_EQ(locked->pan(), -1.0f);
    locked->setPitch(kZA_PitchHigherOneOctave);
    EXPECT_FLOAT_EQ(locked->pitch(), 2.0f);
    locked->setLooping(true);
    EXPECT_TRUE(locked->looping());
    // Mute keeps the stored gain of 0.4 while the source's AL_GAIN is 0. Unmuting restores 0.4.
    locked->setMute(true);
    locked->setGain(0.4f);
    EXPECT_FLOAT_EQ(locked->gain(), 0.4f);
    ALfloat heard = 1.0f;
    alGetSourcef(locked->sourceId(), AL_GAIN, &heard);
    EXPECT_FLOAT_EQ(heard, 0.0f);
    locked->setMute(false);
    alGetSourcef(locked->sourceId(), AL_GAIN, &heard);
    EXPECT_FLOAT_EQ(heard, 0.4f);
    // A disabled source stops and refuses play.
    locked->setEnabled(false);
    EXPECT_FALSE(locked->isPlaying());
    EXPECT_FALSE(locked->play());
    // Setting an unloaded sound id such as 4000 fails.
    EXPECT_FALSE(locked->setSoundId(4000));

    const ALuint lockedId = locked->sourceId();
    // Releasing the handle unlocks the source, so 32 plays then use every source, including it.
    locked.reset();
    others.clear();
    for (int i = 0; i < 32; ++i)
        others.insert(m_engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, false));
    EXPECT_EQ(others.count(lockedId), 1u);
}

TEST_F(ZASoundEngineTest, aSourceOutlivingItsEngineDoesNothing)
{
    loadTone(0);
    auto source = m_engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // Once the engine is gone, the source's calls do nothing and its duration answers −1.
    m_engine.reset();
    EXPECT_FALSE(source->play());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->durationInSeconds(), -1.0f);
    source->setGain(0.5f);
    source.reset();
    m_engine = ZASoundEngine::create();
}

TEST_F(ZASoundEngineTest, backgroundLoadingReportsProgressAndCompletesOnTheMainThread)
{
    // Ids 3, 70 and 71 point at real tones, and id 4 points at a file that does not exist.
    std::vector<ZABufferLoadRequest> requests;
    for (int id : {3, 70, 71}) {
        requests.push_back({id, m_files.tone("async" + std::to_string(id) + ".wav", 0.2)});
    }
    requests.push_back({4, "/nonexistent/missing.wav"});
    std::atomic<int> completions{0};
    QThread* completedOn = nullptr;
    // The address of tag serves only as the observer key.
    int tag = 0;
    ZANotificationCenter::defaultCenter().addObserver(&tag, kZAN_AsynchLoadComplete, [&] {
        ++completions;
        completedOn = QThread::currentThread();
    });
    // The call returns at once. Completion is reported on the main thread, so events are processed
    // while waiting.
    m_engine->loadBuffersAsynchronously(requests);
    waitUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return completions != 0;
    });
    ZANotificationCenter::defaultCenter().removeObserver(&tag);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedOn, QCoreApplication::instance()->thread());
    // Progress reaches 1 even though one request failed. Id 71 grew the table to 80, and the
    // failed id 4 stays unloaded.
    EXPECT_FLOAT_EQ(m_engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(m_engine->validateBufferId(3));
    EXPECT_TRUE(m_engine->validateBufferId(71));
    EXPECT_FALSE(m_engine->validateBufferId(4));
    EXPECT_EQ(m_engine->bufferTotal(), 80);
}

TEST_F(ZASoundEngineTest, playingWhileAnotherThreadGrowsTheTableIsSafe)
{
    loadTone(0, 0.05);
    std::vector<ZABufferLoadRequest> requests;
    const std::string file = m_files.tone("tiny.wav", 0.01);
    // Every sixteenth id: each one past the table's end makes the loader grow it while sounds play.
    for (int id = 64; id < 64 + 40 * 16; id += 16)
        requests.push_back({id, file});
    const int lastId = requests.back().soundId;
    m_engine->loadBuffersAsynchronously(requests);
    int played = 0;
    int refused = 0;
    const auto play = [&](int soundId) {
        // Each play has a gain of 0 and does not loop.
        const ALuint source = m_engine->playSound(soundId, 0, 1.0f, 0.0f, 0.0f, false);
        // Either refusal code counts as refused; any other answer counts as played.
        ++(source == kZA_NothingPlayed || source == kZA_NoSourceAvailable ? refused : played);
    };
    // The 10-second deadline is multiplied by deadlineScale().
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10) * deadlineScale();
    while (m_engine->asynchLoadProgress() < 1.0f && std::chrono::steady_clock::now() < deadline) {
        play(0);
        // Whatever the loader has finished already plays too.
        for (const ZABufferLoadRequest& request : requests) {
            if (m_engine->validateBufferId(request.soundId))
                play(request.soundId);
        }
        // Buffer 0's duration must read the same at every step while the table grows.
        EXPECT_FLOAT_EQ(m_engine->bufferDurationInSeconds(0), 0.05f);
    }
    ASSERT_FLOAT_EQ(m_engine->asynchLoadProgress(), 1.0f) << "the loader never finished";
    EXPECT_GT(played, 0);
    // Every play during the growth must find its buffer and a source.
    EXPECT_EQ(refused, 0) << "of " << played + refused << " sounds played while the table grew";

    // The table holds what was added, just large enough for the last id.
    EXPECT_EQ(m_engine->bufferTotal(), (lastId / 16 + 1) * 16);
    EXPECT_FLOAT_EQ(m_engine->bufferDurationInSeconds(0), 0.05f);
    for (const ZABufferLoadRequest& request : requests) {
        SCOPED_TRACE(request.soundId);
        EXPECT_TRUE(m_engine->validateBufferId(request.soundId));
        EXPECT_NEAR(m_engine->bufferDurationInSeconds(request.soundId), 0.01f, 0.001f);
        // The neighbouring ids stay unloaded.
        EXPECT_FALSE(m_engine->validateBufferId(request.soundId + 1)) << "only the asked ids are loaded";
        const ALuint source = m_engine->playSound(request.soundId, 0, 1.0f, 0.0f, 1.0f, false);
        EXPECT_NE(source, kZA_NothingPlayed);
        EXPECT_NE(source, kZA_NoSourceAvailable);
    }
    m_engine.reset();
    m_engine = ZASoundEngine::create();
}

} // namespace
