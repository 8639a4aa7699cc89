// SoundEffect and the Sound component on OpenAL Soft's silent device: loading states, loop counts,
// engine-wide volume and mute, stopping only what is still one's own, and obeying soundEnabled.

#include "SoundScene.h"

#include "AudioCapture.h"
#include "MessageLog.h"
#include "QtPrinters.h"
#include "SimpleAudioEngine.h"
#include "ToneFile.h"
#include "items/soundeffect.h"

#include <QSignalSpy>

#include <AL/al.h>

namespace {

using Facade = ZanthAudio::SimpleAudioEngine;

// Every test gets freshly written sound files in SoundScene::folder() and ends the shared engine
// afterwards; the later tests expect their first effect to be on source 1, so they depend on
// starting from that ended engine.
class SoundEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tone tone;
        // A two-second tone is long enough that a one-shot effect still reports playing when it is
        // checked right after play().
        tone.seconds = 2.0;
        writeToneWav((SoundScene::folder() + "/tone.wav").toStdString(), tone);
        // A file named like a WAV whose contents are not a sound, so that loading it fails and
        // logs a message.
        writeTestFile(SoundScene::folder() + "/broken.wav", "RIFF but not a sound");
    }

    void TearDown() override { Facade::end(); }
};

// qobject_cast yields null when the object is not a SoundEffect, for example when the scene failed
// to create it.
SoundEffect* effectOf(QObject* object)
{
    return qobject_cast<SoundEffect*>(object);
}

TEST_F(SoundEffectTest, aFileSourceIsReadyOnceAndOthersGiveErrorOrNull)
{
    SoundScene scene;
    auto* effect = effectOf(scene.add("SoundEffect {}"));
    QSignalSpy sourceChanged(effect, &SoundEffect::sourceChanged);
    QSignalSpy loadedChanged(effect, &SoundEffect::loadedChanged);
    EXPECT_EQ(effect->status(), SoundEffect::Null);
    effect->setSource(SoundScene::file("tone.wav"));
    EXPECT_EQ(effect->status(), SoundEffect::Ready);
    EXPECT_TRUE(effect->isLoaded());
    EXPECT_EQ(effect->source(), SoundScene::file("tone.wav"));
    // Setting the same source again emits no second sourceChanged, yet by now loadedChanged has
    // been counted twice.
    effect->setSource(SoundScene::file("tone.wav"));
    EXPECT_EQ(sourceChanged.count(), 1);
    EXPECT_EQ(loadedChanged.count(), 2);

    // A qrc URL ends in Error, and sourceChanged is not emitted for it.
    effect->setSource(QUrl(QStringLiteral("qrc:/sounds/tone.wav")));
    EXPECT_EQ(effect->status(), SoundEffect::Error);
    EXPECT_EQ(sourceChanged.count(), 1);
    // An empty URL goes back to Null, and source() then reads back as a local-file URL of an empty
    // path.
    effect->setSource(QUrl());
    EXPECT_EQ(effect->status(), SoundEffect::Null);
    EXPECT_EQ(effect->source(), QUrl::fromLocalFile(QString()));
    {
        // MessageLog collects messages only while it is in scope; the broken file must produce
        // exactly one of them.
        MessageLog log;
        effect->setSource(SoundScene::file("broken.wav"));
        EXPECT_EQ(effect->status(), SoundEffect::Error);
        EXPECT_EQ(log.lines().size(), 1);
    }
    effect->setSource(SoundScene::file("missing.wav"));
    EXPECT_EQ(effect->status(), SoundEffect::Error);
    // An effect in Error ignores play(), so it never reports playing.
    effect->play();
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(SoundEffectTest, aRelativeSourceIsTakenFromTheQmlFilesFolder)
{
    SoundScene scene;
    // The relative "tone.wav" resolves against the component's URL, folder()/scene.qml, so it
    // equals SoundScene::file("tone.wav").
    QObject* effect = scene.add("SoundEffect { source: \"tone.wav\" }");
    EXPECT_EQ(effect->property("status").toInt(), SoundEffect::Ready);
    EXPECT_EQ(effect->property("source").toUrl(), SoundScene::file("tone.wav"));
}

TEST_F(SoundEffectTest, loopCountsKeepTheirMeaning)
{
    SoundScene scene;
    auto* effect = effectOf(scene.add("SoundEffect { source: \"tone.wav\" }"));
    // A loop count of 0 is stored as 1, and -1 is refused with a message while the 1 is kept.
    effect->setLoopCount(0);
    EXPECT_EQ(effect->loopCount(), 1);
    {
        MessageLog log;
        effect->setLoopCount(-1);
        EXPECT_TRUE(log.contains("SoundEffect: loops should be SoundEffect.Infinite, 0 or positive integer"));
    }
    EXPECT_EQ(effect->loopCount(), 1);
    QSignalSpy loopCountChanged(effect, &SoundEffect::loopCountChanged);
    // The second identical call must not emit, which leaves one signal for two calls.
    effect->setLoopCount(3);
    effect->setLoopCount(3);
    EXPECT_EQ(loopCountChanged.count(), 1);
}

TEST_F(SoundEffectTest, loopsAboveOneAndInfiniteLoopUntilStopped)
{
    SoundScene scene;
    QObject* looping = scene.add("SoundEffect { source: \"tone.wav\"; loops: SoundEffect.Infinite }");
    QObject* three = scene.add("SoundEffect { source: \"tone.wav\"; loops: 3 }");
    QObject* once = scene.add("SoundEffect { source: \"tone.wav\" }");
    // SoundEffect.Infinite reads back as -2 through the QML property.
    EXPECT_EQ(looping->property("loops").toInt(), -2);
    for (QObject* object : {looping, three, once})
        QMetaObject::invokeMethod(object, "play");
    // The sources were handed out in turn: the first three of the engine.
    ALint loop = 0;
    alGetSourcei(1, AL_LOOPING, &loop);
    EXPECT_EQ(loop, AL_TRUE);
    // A finite count above one also turns on AL_LOOPING, so that effect loops until it is stopped;
    // only the plain effect on source 3 does not loop.
    alGetSourcei(2, AL_LOOPING, &loop);
    EXPECT_EQ(loop, AL_TRUE);
    alGetSourcei(3, AL_LOOPING, &loop);
    EXPECT_EQ(loop, AL_FALSE);
    EXPECT_TRUE(once->property("playing").toBool());
    // Stopping the infinite effect stops its source 1, and the effect no longer reports playing.
    QMetaObject::invokeMethod(looping, "stop");
    EXPECT_EQ(AudioCapture::sourceState(1), AL_STOPPED);
    EXPECT_FALSE(looping->property("playing").toBool());
}

TEST_F(SoundEffectTest, stopLeavesAnEffectThatTookOverTheSourceAlone)
{
    SoundScene scene;
    auto* first = effectOf(scene.add("SoundEffect { source: \"tone.wav\" }"));
    auto* other = effectOf(scene.add("SoundEffect { source: \"tone.wav\"; loops: SoundEffect.Infinite }"));
    first->play();
    // 32 sources: the 33rd effect takes the first one's source over.
    for (int i = 0; i < 31; ++i)
        Facade::sharedEngine()->playEffect((SoundScene::folder() + "/tone.wav").toLocal8Bit().constData());
    other->play();
    EXPECT_EQ(AudioCapture::sourceState(1), AL_PLAYING);
    // first has lost source 1 to other, so its stop() must leave that source playing, even though
    // first itself reports not playing.
    first->stop();
    EXPECT_EQ(AudioCapture::sourceState(1), AL_PLAYING);
    EXPECT_FALSE(first->isPlaying());
    // The effect that now owns source 1 does stop it.
    other->stop();
    EXPECT_EQ(AudioCapture::sourceState(1), AL_STOPPED);
}

TEST_F(SoundEffectTest, volumeAndMuteAreTheEnginesForEveryEffect)
{
    SoundScene scene;
    auto* a = effectOf(scene.add("SoundEffect { source: \"tone.wav\" }"));
    auto* b = effectOf(scene.add("SoundEffect { source: \"tone.wav\" }"));
    QSignalSpy volumeChanged(a, &SoundEffect::volumeChanged);
    a->setVolume(0.4);
    // A difference of 1e-15 counts as no change, so volumeChanged fires once.
    a->setVolume(0.4 + 1e-15);
    EXPECT_EQ(volumeChanged.count(), 1);
    EXPECT_FLOAT_EQ(Facade::sharedEngine()->getEffectsVolume(), 0.4f);
    QSignalSpy mutedChanged(a, &SoundEffect::mutedChanged);
    // Mute belongs to the engine, so muting through a also makes b report muted.
    a->setMuted(true);
    EXPECT_TRUE(b->isMuted());
    // A volume set on b while muted does not replace the 0.4 that returns on unmute.
    b->setVolume(0.7);
    a->setMuted(false);
    EXPECT_FALSE(b->isMuted());
    EXPECT_FLOAT_EQ(Facade::sharedEngine()->getEffectsVolume(), 0.4f);
    a->setMuted(false);
    EXPECT_EQ(mutedChanged.count(), 3);
    // Declared in either order, a muted effect stays silent and keeps its volume for later.
    for (const char* declaration : {"muted: true; volume: 0.3", "volume: 0.3; muted: true"}) {
        auto* muted =
            effectOf(scene.add(QByteArray("SoundEffect { source: \"tone.wav\"; ") + declaration + " }"));
        EXPECT_FLOAT_EQ(Facade::sharedEngine()->getEffectsVolume(), 0.0f) << declaration;
        muted->setMuted(false);
        EXPECT_FLOAT_EQ(Facade::sharedEngine()->getEffectsVolume(), 0.3f) << declaration;
    }
}

TEST_F(SoundEffectTest, soundPlaysOnlyWhileSoundIsEnabledAndRemembersAnEndlessRequest)
{
    // With a game window, the Sound obeys rootGameWindow.settings.
    SoundScene scene(true);
    QObject* sound = scene.add("Sound { source: \"tone.wav\"; loops: SoundEffect.Infinite }");
    QObject* settings = scene.settings();
    settings->setProperty("soundEnabled", false);
    // A play() request made while sound is off does not start the infinite Sound; switching sound
    // on starts it on source 1.
    QMetaObject::invokeMethod(sound, "play");
    EXPECT_FALSE(sound->property("playing").toBool());
    settings->setProperty("soundEnabled", true);
    EXPECT_TRUE(sound->property("playing").toBool());
    EXPECT_EQ(AudioCapture::sourceState(1), AL_PLAYING);
    // Switching sound off stops the source.
    settings->setProperty("soundEnabled", false);
    EXPECT_EQ(AudioCapture::sourceState(1), AL_STOPPED);
    // An explicit stop() drops the remembered request, so enabling sound again starts nothing.
    QMetaObject::invokeMethod(sound, "stop");
    settings->setProperty("soundEnabled", true);
    EXPECT_FALSE(sound->property("playing").toBool());
    // With fullyCompleted false, playIfEnabled() does not play even though soundEnabled is true.
    settings->setProperty("fullyCompleted", false);
    QMetaObject::invokeMethod(sound, "playIfEnabled");
    EXPECT_FALSE(sound->property("playing").toBool());
}

TEST_F(SoundEffectTest, aOneShotSoundIsNotStartedBySwitchingSoundOn)
{
    SoundScene scene(true);
    QObject* sound = scene.add("Sound { source: \"tone.wav\" }");
    scene.settings()->setProperty("soundEnabled", false);
    // A one-shot play() made while sound is off is dropped, not deferred until sound is switched
    // on.
    QMetaObject::invokeMethod(sound, "play");
    scene.settings()->setProperty("soundEnabled", true);
    EXPECT_FALSE(sound->property("playing").toBool());
}

TEST_F(SoundEffectTest, withoutAGameWindowASoundAlwaysPlays)
{
    // The scene has no rootGameWindow here, so there are no settings to consult, and the Sound
    // plays at once.
    SoundScene scene;
    QObject* sound = scene.add("Sound { source: \"tone.wav\" }");
    EXPECT_EQ(sound->property("status").toInt(), SoundEffect::Ready);
    QMetaObject::invokeMethod(sound, "play");
    EXPECT_TRUE(sound->property("playing").toBool());
    EXPECT_EQ(AudioCapture::sourceState(1), AL_PLAYING);
}

} // namespace

int main(int argc, char** argv)
{
    // The silent device is set up before runSoundTests creates the application and runs every
    // test.
    AudioCapture::runWithSilentDevice();
    return runSoundTests(argc, argv);
}
