// Timed property changes: the three curves at the points that define them, the exact end value, and
// each modifier acting on its target's property and stopping (or, for music, pausing) it at the end.

#include <gtest/gtest.h>

#include "Deadline.h"
#include "SilentAudioDevice.h"
#include "SoundFiles.h"
#include "engine/ZAFloatInterpolator.h"
#include "engine/ZALongAudioSource.h"
#include "engine/ZALongAudioSourceFader.h"
#include "engine/ZAOpenALDevice.h"
#include "engine/ZASoundEngine.h"
#include "engine/ZASoundEngineFader.h"
#include "engine/ZASoundSource.h"
#include "engine/ZASoundSourceFader.h"
#include "engine/ZASoundSourcePanner.h"
#include "engine/ZASoundSourcePitchBender.h"

namespace {

using Curve = ZAFloatInterpolator;

TEST(ZAFloatInterpolatorTest, halfwayValuesFollowEachCurve)
{
    EXPECT_FLOAT_EQ(Curve(Curve::kLinear, 0.0f, 1.0f).interpolate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Curve(Curve::kSCurve, 0.0f, 1.0f).interpolate(0.5f), 0.5f);
    // At 0.25 the S-curve gives 3t² − 2t³ = 0.1875 − 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Curve(Curve::kSCurve, 0.0f, 1.0f).interpolate(0.25f), 0.15625f);
    // The exponential curve is not symmetric: rising from 0 to 1 gives about 0.03025 at the
    // midpoint, while falling from 1 to 0 gives 0.03125.
    EXPECT_NEAR(Curve(Curve::kExponential, 0.0f, 1.0f).interpolate(0.5f), 0.030250f, 1e-6);
    EXPECT_NEAR(Curve(Curve::kExponential, 1.0f, 0.0f).interpolate(0.5f), 0.03125f, 1e-6);
    EXPECT_FLOAT_EQ(Curve(Curve::kExponential, 2.0f, 4.0f).interpolate(0.0f), 2.0f);
    // The linear curve does not clamp its progress: −0.5 gives −0.5.
    EXPECT_FLOAT_EQ(Curve(Curve::kLinear, 0.0f, 1.0f).interpolate(-0.5f), -0.5f);
    // Unknown type 7 gives 0 at the midpoint, which is neither its start of 0.3 nor its end.
    EXPECT_FLOAT_EQ(Curve(7, 0.3f, 1.0f).interpolate(0.5f), 0.0f);
}

TEST(ZAFloatInterpolatorTest, progressAtOrPastOneGivesExactlyTheEnd)
{
    for (const int type : {0, 1, 2, 7}) {
        for (const float t : {1.0f, 1.5f}) {
            // For every type, including the unknown one, progress of 1 or more gives exactly the
            // end value in either direction. EXPECT_EQ checks this without tolerance.
            EXPECT_EQ(Curve(type, 0.2f, 0.7f).interpolate(t), 0.7f) << type << " at " << t;
            EXPECT_EQ(Curve(type, 0.9f, 0.1f).interpolate(t), 0.1f) << type << " at " << t;
        }
    }
    // Just before the end the exponential rise is still 0.001 of the span short.
    EXPECT_NEAR(Curve(Curve::kExponential, 0.0f, 1.0f).interpolate(0.99999f), 0.999f, 1e-4);
}

class ZAPropertyModifierTest : public ::testing::Test
{
protected:
    // Each test starts with a tone in buffer 0 and a locked source that is looping and playing it.
    void SetUp() override
    {
        ASSERT_TRUE(m_engine->loadBuffer(0, m_files.tone("tone.wav")));
        m_source = m_engine->soundSourceForSound(0, 0);
        ASSERT_NE(m_source, nullptr);
        m_source->setLooping(true);
        ASSERT_TRUE(m_source->play());
    }

    ToneFiles m_files;
    std::shared_ptr<ZASoundEngine> m_engine = ZASoundEngine::create();
    std::shared_ptr<ZASoundSource> m_source;
};

TEST_F(ZAPropertyModifierTest, aSourceFaderSetsTheGainAndStopsTheSourceAtTheEndWhenAsked)
{
    ZASoundSourceFader fader(m_source, ZAFloatInterpolator::kLinear, 1.0f, 0.0f);
    // A new fader does not stop its target by default.
    EXPECT_FALSE(fader.stopTargetWhenComplete());
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.5f);
    EXPECT_FLOAT_EQ(fader.targetProperty(), 0.5f);
    // At progress 1 the gain reaches its end while the source keeps playing. Only with the flag
    // set does the next completion stop it.
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.0f);
    EXPECT_TRUE(m_source->isPlaying());
    fader.setStopTargetWhenComplete(true);
    fader.modify(2.0f);
    EXPECT_FALSE(m_source->isPlaying());
}

TEST_F(ZAPropertyModifierTest, aFaderThatOvershootsBelowZeroSilencesTheSource)
{
    ZASoundSourceFader fader(m_source, ZAFloatInterpolator::kLinear, 0.5f, -1.0f);
    // At 0.9 the line from 0.5 to −1 gives 0.5 − 0.9 × 1.5 = −0.85, and the gain clamps that to 0.
    fader.modify(0.9f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.0f);
}

TEST_F(ZAPropertyModifierTest, pannerAndPitchBenderActOnTheirProperties)
{
    ZASoundSourcePanner panner(m_source, ZAFloatInterpolator::kLinear, -1.0f, 1.0f);
    // Panning from −1 to 1 at 0.25 gives −1 + 0.25 × 2 = −0.5.
    panner.modify(0.25f);
    EXPECT_FLOAT_EQ(m_source->pan(), -0.5f);
    ZASoundSourcePitchBender bender(m_source, ZAFloatInterpolator::kSCurve, 1.0f, 2.0f);
    bender.modify(0.5f);
    EXPECT_FLOAT_EQ(m_source->pitch(), 1.5f);
    bender.setStopTargetWhenComplete(true);
    // At completion the bender sets the pitch to its end of 2 and then stops the source.
    bender.modify(1.0f);
    EXPECT_FLOAT_EQ(m_source->pitch(), 2.0f);
    EXPECT_FALSE(m_source->isPlaying());
}

TEST_F(ZAPropertyModifierTest, aChangedStartIsWhereTheCurveStarts)
{
    ZASoundSourceFader fader(m_source, ZAFloatInterpolator::kLinear, 1.0f, 0.0f);
    // Starting from 0.6 with an end of 0, the halfway gain is 0.3. With the end moved to 0.2, it
    // becomes 0.6 + 0.5 × (0.2 − 0.6) = 0.4.
    fader.setStartValue(0.6f);
    EXPECT_FLOAT_EQ(fader.startValue(), 0.6f);
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.3f);
    fader.setEndValue(0.2f);
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.4f);
    fader.setInterpolationType(ZAFloatInterpolator::kExponential);
    EXPECT_EQ(fader.interpolationType(), ZAFloatInterpolator::kExponential);
    // After switching to the exponential curve, progress 1 still gives the exact end, 0.2.
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.2f);
}

TEST_F(ZAPropertyModifierTest, anEngineFaderFadesEveryEffectAndStopsThemAll)
{
    // The engine fader acts on the master gain. With the stop flag set, completion stops the
    // engine's sources, including the fixture's source.
    ZASoundEngineFader fader(m_engine, ZAFloatInterpolator::kLinear, 1.0f, 0.0f);
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.5f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.0f);
    EXPECT_FALSE(m_source->isPlaying());
}

TEST_F(ZAPropertyModifierTest, aMusicFaderPausesItsChannelAtTheEnd)
{
    // A music channel on the engine's own device, playing a 3-second tone.
    auto channel = std::make_shared<ZALongAudioSource>(m_engine->device(), true);
    channel->load(m_files.tone("music.wav", 3.0));
    channel->play();
    // Waiting until playback has passed 0.1 s lets a pause be told apart from a rewind.
    ASSERT_TRUE(waitUntil([&] { return channel->audioSourcePlayer()->currentTime() > 0.1; }));
    ZALongAudioSourceFader fader(channel, ZAFloatInterpolator::kLinear, 1.0f, 0.0f);
    fader.modify(0.5f);
    // The fader sets both the channel's stored volume and its player's volume.
    EXPECT_FLOAT_EQ(channel->volume(), 0.5f);
    EXPECT_FLOAT_EQ(channel->audioSourcePlayer()->volume(), 0.5f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(1.0f);
    EXPECT_FALSE(channel->isPlaying());
    // Paused, not stopped: it carries on from where it was.
    EXPECT_GT(channel->audioSourcePlayer()->currentTime(), 0.1);
}

} // namespace
