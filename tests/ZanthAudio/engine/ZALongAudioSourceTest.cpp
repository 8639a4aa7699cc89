// A music channel on OpenAL Soft's silent device: loading, volume kept across files and mute, the
// enable switch and loop counts.

#include <gtest/gtest.h>

#include "SilentAudioDevice.h"
#include "SoundFiles.h"
#include "engine/AVAudioPlayer.h"
#include "engine/ZALongAudioSource.h"
#include "engine/ZAOpenALDevice.h"

namespace {

// Counts the two delegate callbacks so the tests can check how often each fires.
class RecordingDelegate : public ZALongAudioSourceDelegate
{
public:
    void zaAudioSourceDidFinishPlaying(ZALongAudioSource*) override { ++finished; }
    void zaAudioSourceFileDidChange(ZALongAudioSource*) override { ++fileChanges; }
    int finished = 0;
    int fileChanges = 0;
};

class ZALongAudioSourceTest : public ::testing::Test
{
protected:
    ToneFiles m_files;
    // Each test gets a music channel on a newly opened 44100 Hz device.
    ZALongAudioSource m_channel{ZAOpenALDevice::open(44100), true};
};

TEST_F(ZALongAudioSourceTest, aChannelThatNeverLoadedIsNotPlaying)
{
    // Before any load the state is 0, and play, resume and rewind leave the channel silent.
    EXPECT_EQ(m_channel.state(), 0);
    EXPECT_FALSE(m_channel.isPlaying());
    EXPECT_FALSE(m_channel.isPlayable());
    m_channel.play();
    m_channel.resume();
    m_channel.rewind();
    EXPECT_FALSE(m_channel.isPlaying());
}

TEST_F(ZALongAudioSourceTest, reloadingTheSameFileRewindsAnotherReplacesThePlayer)
{
    RecordingDelegate delegate;
    m_channel.setDelegate(&delegate);
    const std::string a = m_files.tone("a.wav");
    // The first load sets the state to 1 and notifies the delegate of one file change.
    m_channel.load(a);
    EXPECT_EQ(m_channel.state(), 1);
    EXPECT_EQ(delegate.fileChanges, 1);
    AVAudioPlayer* first = m_channel.audioSourcePlayer();
    ASSERT_NE(first->sound(), nullptr);
    EXPECT_EQ(first->url().toLocalFile().toStdString(), a);
    m_channel.play();
    // The position is moved to 1.0 second before the same path is loaded again.
    first->setCurrentTime(1.0);
    // Reloading the same path keeps the player, stops it and rewinds it to 0, with no file-change
    // callback.
    m_channel.load(a);
    EXPECT_EQ(m_channel.audioSourcePlayer(), first);
    EXPECT_FALSE(m_channel.isPlaying());
    EXPECT_DOUBLE_EQ(first->currentTime(), 0.0);
    EXPECT_EQ(delegate.fileChanges, 1);
    // A different path replaces the player and notifies the delegate again.
    m_channel.load(m_files.tone("b.wav"));
    EXPECT_EQ(delegate.fileChanges, 2);
    EXPECT_EQ(m_channel.audioSourceFilePath(), m_files.tone("b.wav"));
    // A missing file leaves the state at 1 but makes the channel unplayable, so play does nothing.
    m_channel.load("missing.ogg");
    EXPECT_EQ(m_channel.state(), 1);
    EXPECT_FALSE(m_channel.isPlayable());
    m_channel.play();
    EXPECT_FALSE(m_channel.isPlaying());
}

TEST_F(ZALongAudioSourceTest, volumeSetBeforeLoadingAppliesAtTheNextLoadAndMuteKeepsIt)
{
    // A volume set before loading is stored and applied to the player when the file loads.
    m_channel.setVolume(0.4f);
    m_channel.load(m_files.tone("a.wav"));
    EXPECT_FLOAT_EQ(m_channel.audioSourcePlayer()->volume(), 0.4f);
    // Mute sets the player's volume to 0, while the channel keeps 0.4 for unmuting.
    m_channel.setMute(true);
    EXPECT_FLOAT_EQ(m_channel.audioSourcePlayer()->volume(), 0.0f);
    EXPECT_FLOAT_EQ(m_channel.volume(), 0.4f);
    // Volume changes made while muted are only stored, and a file loaded while muted also starts
    // at 0.
    m_channel.setVolume(0.7f);
    EXPECT_FLOAT_EQ(m_channel.audioSourcePlayer()->volume(), 0.0f);
    // A new file while muted stays silent.
    m_channel.load(m_files.tone("b.wav"));
    EXPECT_FLOAT_EQ(m_channel.audioSourcePlayer()->volume(), 0.0f);
    // Unmuting applies the latest stored volume, 0.7, not the 0.4 that was set before the mute.
    m_channel.setMute(false);
    EXPECT_FLOAT_EQ(m_channel.audioSourcePlayer()->volume(), 0.7f);
    // Volumes are clamped to the range 0 to 1: -3 becomes 0 and 9 becomes 1.
    m_channel.setVolume(-3.0f);
    EXPECT_FLOAT_EQ(m_channel.volume(), 0.0f);
    m_channel.setVolume(9.0f);
    EXPECT_FLOAT_EQ(m_channel.volume(), 1.0f);
}

TEST_F(ZALongAudioSourceTest, disablingPausesAndRewindsAndOnlyResumePlaysThen)
{
    m_channel.load(m_files.tone("a.wav"));
    m_channel.play();
    m_channel.audioSourcePlayer()->setCurrentTime(1.0);
    // Disabling pauses the channel and rewinds it from 1.0 second back to about 0.
    m_channel.setEnabled(false);
    EXPECT_FALSE(m_channel.isPlaying());
    EXPECT_NEAR(m_channel.audioSourcePlayer()->currentTime(), 0.0, 0.01);
    // While the channel is disabled, play does nothing, but resume starts it.
    m_channel.play();
    EXPECT_FALSE(m_channel.isPlaying());
    m_channel.resume();
    EXPECT_TRUE(m_channel.isPlaying());
}

TEST_F(ZALongAudioSourceTest, loopCountsReachThePlayer)
{
    // A loop count set before loading reaches the player at load time.
    m_channel.setNumberOfLoops(-1);
    m_channel.load(m_files.tone("a.wav"));
    EXPECT_EQ(m_channel.audioSourcePlayer()->numberOfLoops(), -1);
    // After loading, the channel stores 3, while its player reports 0.
    m_channel.setNumberOfLoops(3);
    EXPECT_EQ(m_channel.audioSourcePlayer()->numberOfLoops(), 0);
    EXPECT_EQ(m_channel.numberOfLoops(), 3);
}

} // namespace
