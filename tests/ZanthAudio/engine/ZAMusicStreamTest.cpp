// The music stream on OpenAL Soft's silent device: its states, position, looping, the one finish of a
// play, and a feeder that never undoes what the main thread asked for.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "Deadline.h"
#include "FixtureDir.h"
#include "MessageLog.h"
#include "SilentAudioDevice.h"
#include "SoundFiles.h"
#include "engine/ZAMusicStream.h"
#include "engine/ZAOpenALDevice.h"

namespace {

// Blocks the calling thread for the given milliseconds. The storm test uses it to vary its timing
// against the feeder.
void sleepFor(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Handles the Qt events until the condition holds; false after the (scaled) deadline.
template <typename Condition> bool processEventsUntil(Condition condition, double seconds = 10.0)
{
    return waitUntil(
        [&] {
            // Each poll handles up to 5 ms of events, so queued finishes reach their handlers
            // during the wait.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return condition();
        },
        seconds);
}

class ZAMusicStreamTest : public ::testing::Test
{
protected:
    // Writes a stereo tone of the given length. Reusing a name overwrites the earlier file at that
    // path.
    std::string toneFile(double seconds, const std::string& name = "music.wav")
    {
        Tone tone;
        tone.seconds = seconds;
        tone.channels = 2;
        writeToneWav(m_dir.path(name), tone);
        return m_dir.path(name);
    }

    // Opens a stream on the fixture's device and counts its finishes in m_finishes. When the open
    // fails, it returns null without setting a handler.
    std::unique_ptr<ZAMusicStream> open(double seconds)
    {
        auto stream = ZAMusicStream::open(m_device, toneFile(seconds));
        if (stream)
            stream->setFinishedHandler([this] { ++m_finishes; });
        return stream;
    }

    // Plays a second, looping stream of the device until it has advanced the given seconds, handling
    // the Qt events meanwhile: what the stream under test would have done in that much playing time (a
    // position moved on, a finish queued, a pause undone by its feeder) has happened by then.
    bool letTheDevicePlay(double seconds)
    {
        // The witness is a 2-second looping stream. It is opened on the first call, reused
        // afterwards, and the call answers false if it cannot open.
        if (!m_witness) {
            m_witness = ZAMusicStream::open(m_device, toneFile(2.0, "witness.wav"));
            if (!m_witness)
                return false;
            m_witness->setLoops(true);
        }
        double played = 0.0;
        double last = m_witness->currentTime();
        // Later calls resume the paused witness. On the first call there is nothing to resume, so
        // play starts it.
        if (!m_witness->resume() && !m_witness->play())
            return false;
        const bool done = processEventsUntil([&] {
            const double now = m_witness->currentTime();
            // A position that went backwards means the witness wrapped, so the duration is added.
            // For example, with last 1.9, now 0.1 and duration 2.0, the step is 0.1 + 2.0 − 1.9 =
            // 0.2.
            played += now >= last ? now - last : now + m_witness->duration() - last;
            last = now;
            return played >= seconds;
        });
        // Pausing stops the witness between calls while keeping its position for the next one.
        m_witness->pause();
        return done;
    }

    FixtureDir m_dir;
    std::shared_ptr<ZAOpenALDevice> m_device = ZAOpenALDevice::open(44100);
    int m_finishes = 0;
    std::unique_ptr<ZAMusicStream> m_witness;
};

TEST_F(ZAMusicStreamTest, filesWithoutMonoOrStereoSoundDoNotOpen)
{
    Tone tone;
    ASSERT_TRUE(writeToneFile(m_dir.path("empty.wav"), tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0));
    Tone surround;
    surround.channels = 4;
    ASSERT_TRUE(writeToneFile(m_dir.path("four.wav"), surround, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    m_dir.write("text.ogg", "no music here");
    // Four inputs fail to open, each logging exactly one message: empty.wav, a four-channel file,
    // text named .ogg, and a file that does not exist.
    for (const char* name : {"empty.wav", "four.wav", "text.ogg", "missing.mp3"}) {
        MessageLog log;
        EXPECT_EQ(ZAMusicStream::open(m_device, m_dir.path(name)), nullptr) << name;
        EXPECT_EQ(log.lines().size(), 1) << name;
    }
}

TEST_F(ZAMusicStreamTest, playPauseResumeAndStopAnswerWhetherTheyChangedAnything)
{
    auto stream = open(2.0);
    ASSERT_NE(stream, nullptr);
    EXPECT_NEAR(stream->duration(), 2.0, 1e-6);
    // Before the first play nothing is paused, so resume and pause both answer false.
    EXPECT_FALSE(stream->resume());
    EXPECT_FALSE(stream->pause());
    EXPECT_TRUE(stream->play());
    EXPECT_TRUE(stream->isPlaying());
    // Play answers false while the stream is playing or paused; only resume continues a paused
    // stream.
    EXPECT_FALSE(stream->play());
    EXPECT_TRUE(stream->pause());
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_FALSE(stream->play());
    EXPECT_TRUE(stream->resume());
    EXPECT_TRUE(stream->isPlaying());
    // Stop answers true once and false the second time, and it rewinds the position to 0.
    EXPECT_TRUE(stream->stop());
    EXPECT_FALSE(stream->stop());
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_DOUBLE_EQ(stream->currentTime(), 0.0);
}

TEST_F(ZAMusicStreamTest, thePositionAdvancesWhilePlayingAndHoldsWhilePaused)
{
    auto stream = open(3.0);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(stream->play());
    EXPECT_TRUE(waitUntil([&] { return stream->currentTime() >= 0.3; })) << stream->currentTime();
    // A busy machine plays slower than the clock, never faster.
    const double playing = stream->currentTime();
    // The position may lag the wall clock but must not run ahead of it by more than the 0.1-second
    // margin.
    EXPECT_LT(playing, timer.elapsed() / 1000.0 + 0.1);
    ASSERT_TRUE(stream->pause());
    const double paused = stream->currentTime();
    // The paused position is read again after the device has played 0.3 s of the witness, which
    // shows the feeder did not move it.
    ASSERT_TRUE(letTheDevicePlay(0.3));
    EXPECT_NEAR(stream->currentTime(), paused, 0.01);
    ASSERT_TRUE(stream->resume());
    EXPECT_TRUE(waitUntil([&] { return stream->currentTime() > paused + 0.1; }))
        << paused << " then " << stream->currentTime();

    // A seek while playing keeps playing, with a 0.05 tolerance because the position moves on. The
    // tolerance is 0.01 when paused and exact when stopped, and a negative time clamps to 0.
    stream->setCurrentTime(2.0);
    EXPECT_NEAR(stream->currentTime(), 2.0, 0.05);
    EXPECT_TRUE(stream->isPlaying());
    stream->pause();
    stream->setCurrentTime(1.0);
    EXPECT_NEAR(stream->currentTime(), 1.0, 0.01);
    EXPECT_FALSE(stream->isPlaying());
    stream->stop();
    stream->setCurrentTime(0.5);
    EXPECT_NEAR(stream->currentTime(), 0.5, 1e-6);
    stream->setCurrentTime(-4.0);
    EXPECT_DOUBLE_EQ(stream->currentTime(), 0.0);
}

TEST_F(ZAMusicStreamTest, aPlayThatReachesTheEndFinishesOnceOnTheMainThread)
{
    auto stream = open(0.2);
    bool onMainThread = false;
    // This replaces the fixture's handler so it also records which thread ran it.
    stream->setFinishedHandler([&] {
        ++m_finishes;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    ASSERT_TRUE(stream->play());
    EXPECT_TRUE(processEventsUntil([&] { return m_finishes > 0; }));
    EXPECT_EQ(m_finishes, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(stream->isPlaying());
    // After the finish the stream is not playing and its position is back at 0.
    EXPECT_DOUBLE_EQ(stream->currentTime(), 0.0);
    // A further 0.2 s of device playing brings no second finish for the same play.
    ASSERT_TRUE(letTheDevicePlay(0.2));
    EXPECT_EQ(m_finishes, 1);
    // Finished, the stream plays again from the start.
    EXPECT_TRUE(stream->play());
}

TEST_F(ZAMusicStreamTest, aFinishThatArrivesAfterTheNextPlayIsDropped)
{
    auto stream = open(0.1);
    ASSERT_TRUE(stream->play());
    // The finish is queued while no events are processed; a new play starts before it arrives.
    ASSERT_TRUE(waitUntil([&] { return !stream->isPlaying(); }));
    ASSERT_TRUE(stream->play());
    // Handling events now delivers the queued finish, which is dropped because a newer play has
    // begun.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_finishes, 0);
    stream->stop();
    // Longer than the stream: a finish of the stopped play would have come by then.
    ASSERT_TRUE(letTheDevicePlay(0.3));
    EXPECT_EQ(m_finishes, 0);
}

TEST_F(ZAMusicStreamTest, aLoopingStreamWrapsWithoutFinishing)
{
    auto stream = open(0.15);
    stream->setLoops(true);
    ASSERT_TRUE(stream->play());
    // 0.7 s is more than four passes of the 0.15 s stream, yet it is still playing, no finish has
    // been reported, and the position has wrapped below the duration.
    ASSERT_TRUE(letTheDevicePlay(0.7));
    EXPECT_TRUE(stream->isPlaying());
    EXPECT_EQ(m_finishes, 0);
    EXPECT_LT(stream->currentTime(), 0.15);
    // Looping off again: it finishes at the end of the pass under way.
    stream->setLoops(false);
    EXPECT_TRUE(processEventsUntil([&] { return m_finishes > 0; }));
    EXPECT_FALSE(stream->isPlaying());
    ASSERT_TRUE(letTheDevicePlay(0.2));
    // Exactly one finish is reported.
    EXPECT_EQ(m_finishes, 1);
}

TEST_F(ZAMusicStreamTest, volumeIsClampedToTheUnitRange)
{
    auto stream = open(0.5);
    stream->setVolume(0.25f);
    EXPECT_FLOAT_EQ(stream->volume(), 0.25f);
    // Values above 1 clamp to 1 and values below 0 clamp to 0.
    stream->setVolume(3.0f);
    EXPECT_FLOAT_EQ(stream->volume(), 1.0f);
    stream->setVolume(-1.0f);
    EXPECT_FLOAT_EQ(stream->volume(), 0.0f);
    stream->setVolume(0.5f);
    // NaN becomes 0, not the 0.5 set just before it.
    stream->setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(stream->volume(), 0.0f);
}

TEST_F(ZAMusicStreamTest, withoutADeviceAStreamOpensButNeverPlays)
{
    // A null device still opens the file. Duration and seeking work, but play answers false.
    auto stream = ZAMusicStream::open(nullptr, toneFile(0.5));
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->play());
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_NEAR(stream->duration(), 0.5, 1e-6);
    stream->setVolume(0.5f);
    stream->setCurrentTime(0.25);
    EXPECT_NEAR(stream->currentTime(), 0.25, 1e-6);
}

TEST_F(ZAMusicStreamTest, aStormOfCallsAgainstTheFeederLeavesTheLastCallsState)
{
    auto stream = open(0.3);
    // A fixed seed makes the 200-round sequence of calls the same on every run.
    std::mt19937 random(16);
    for (int round = 0; round < 200; ++round) {
        // Each round picks one of six calls at random.
        switch (random() % 6) {
        case 0:
            stream->play();
            break;
        case 1:
            stream->pause();
            break;
        case 2:
            stream->resume();
            break;
        case 3:
            stream->stop();
            break;
        case 4:
            // Positions range from 0 to 0.299 s, which stays inside the 0.3 s stream.
            stream->setCurrentTime(static_cast<double>(random() % 300) / 1000.0);
            break;
        default:
            stream->setLoops(random() % 2 == 0);
            break;
        }
        // Every twentieth round handles events, so queued finishes run in the middle of the storm.
        if (round % 20 == 0)
            QCoreApplication::processEvents();
        // A sleep of 0 to 2 ms between calls varies their timing against the feeder.
        sleepFor(static_cast<int>(random() % 3));
    }
    // Looping keeps the 0.3 s stream from ending by itself during the checks below, so a change of
    // state could only come from the feeder.
    stream->setLoops(true);
    stream->stop();
    ASSERT_TRUE(stream->play());
    ASSERT_TRUE(stream->pause());
    // After 0.1 s of device playing, the pause still holds.
    ASSERT_TRUE(letTheDevicePlay(0.1));
    EXPECT_FALSE(stream->isPlaying());
    ASSERT_TRUE(stream->resume());
    ASSERT_TRUE(stream->stop());
    // After another 0.1 s, the stop still holds, and the position stays at 0.
    ASSERT_TRUE(letTheDevicePlay(0.1));
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_DOUBLE_EQ(stream->currentTime(), 0.0);
    stream->play();
    // Destroyed while it plays: the feeder is joined first.
    stream.reset();
}

} // namespace
