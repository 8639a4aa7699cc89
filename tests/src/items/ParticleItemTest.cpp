// The QML Particle on the engine started in the test process: the emitter it builds and edits, the
// effect files it loads, and the property lists it exports, read back by Python's plistlib and by the
// emitter's own reader.

#include <gtest/gtest.h>

#include "FixtureDir.h"
#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"
#include "ParticleItemSupport.h"

#include "items/particleitem.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "particle_nodes/ZTParticleSystemQuad.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <climits>

#include <cmath>

using namespace zanth2d;

namespace {

// A 320 x 240 game window holding one Particle (objectName "p") with the given properties.
ParticleItem* loadParticle(const QByteArray& properties, const QByteArray& windowProperties = "")
{
    // The window properties go into the GameWindow ahead of the Particle, so a test can put
    // handlers there, such as a Component.onCompleted that reaches the Particle through its id; a
    // load that yields no root gives nullptr.
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nimport Zanth 1.0\n"
                     "GameWindow { width: 320; height: 240; displayFpsEnabled: false\n" +
                     windowProperties + "\n  Particle { objectName: \"p\"\n" + properties + "\n  }\n}\n");
    engine->stepFrames(2);
    return root ? root->findChild<ParticleItem*>("p") : nullptr;
}

// A visible white effect at (160, 120); "name: value" pairs in extra replace or add properties.
QByteArray litParticle(const QByteArray& extra = "")
{
    // A QMap lets an extra pair replace a default instead of assigning the same property twice;
    // the QML comes out in the map's sorted key order, not in the order the pairs were given.
    QMap<QByteArray, QByteArray> properties{
        {"x", "160"},
        {"y", "120"},
        {"maxParticles", "40"},
        {"particleLifespan", "2"},
        {"startParticleSize", "12"},
        {"finishParticleSize", "-1"},
        {"startColor", "\"white\""},
        {"finishColor", "\"white\""},
        {"autoStart", "true"},
        {"textureFileName", "\"file://" + whiteDotTexture(engine->folder()).toUtf8() + "\""}};
    for (const QByteArray& pair : extra.split(';')) {
        const int colon = pair.indexOf(':');
        if (colon > 0)
            properties.insert(pair.left(colon).trimmed(), pair.mid(colon + 1).trimmed());
    }
    QByteArray qml;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        qml += it.key() + ": " + it.value() + "\n";
    return qml;
}

// Frames for about ms milliseconds of real time.
void runFor(int ms)
{
    // Sleeping 16 ms before each frame gives roughly one frame per 16 ms, so runFor(400) steps
    // about 25 frames; the loop ends on elapsed wall time, not on a frame count.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QThread::msleep(16);
        engine->stepFrames(1);
    }
}

// Values count as equal within a relative 1e-5 of the larger magnitude, plus 1e-9 so that two
// zeros match: 61.5 and 61.5004 differ by 0.0004, which is under 61.5 x 1e-5 = 0.000615, so they
// count as the same.
bool sameTo6Digits(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), std::fabs(b)) + 1e-9;
}

QString writeEffect(const QByteArray& name, const QByteArray& json)
{
    // Effect files go into an effects folder under the engine's folder; the returned file URL
    // string is what tests assign to fileName.
    const QString path = engine->folder() + "/effects/" + name;
    writeTestFile(path, json);
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

TEST(ParticleItemEmitter, buildsAfterSetupAndEveryChangeReachesTheRunningEmitter)
{
    ParticleItem* item = loadParticle(litParticle());
    ASSERT_NE(item, nullptr);
    ZTParticleSystem* particles = emitterOf(item);
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(item->running());
    // 40 particles that each live 2 seconds give a rate of 40 / 2 = 20 per second; with no
    // duration declared, the emitter runs endless, held as -1.
    EXPECT_EQ(particles->getTotalParticles(), 40u);
    EXPECT_FLOAT_EQ(particles->getEmissionRate(), 20.0f);
    EXPECT_EQ(particles->getDuration(), -1.0f);

    // Each property is read back from the emitter without stepping a frame, so every change must
    // reach the running emitter at once.
    item->setProperty("speed", 33.0);
    item->setProperty("gravity", QPointF(3, -4));
    item->setProperty("startColorAlpha", 0.5);
    item->setProperty("duration", 3.0);
    EXPECT_EQ(particles->getSpeed(), 33.0f);
    EXPECT_EQ(particles->getGravity().y, -4.0f);
    EXPECT_NEAR(particles->getStartColor().a, 0.5f, 1e-4);
    EXPECT_EQ(particles->getDuration(), 3.0f);

    // However long a frame takes on a loaded machine, the burst lights its centre.
    EXPECT_TRUE(engine->stepFramesUntil([] { return engine->pixel(160, 120).lightness() > 200; }));
    // A corner far from the emitter at (160, 120) stays dark, so the light seen there comes from
    // the effect.
    EXPECT_LT(engine->pixel(20, 20).lightness(), 50);

    // A new pool size means a new emitter, and the rate follows maxParticles / particleLifespan.
    item->setProperty("maxParticles", 10.9);
    // A fractional pool is cut to a whole count, 10.9 to 10, and the rate becomes 10 / 2 = 5.
    EXPECT_EQ(item->property("maxParticles").toDouble(), 10.0);
    ASSERT_NE(emitterOf(item), nullptr);
    EXPECT_EQ(emitterOf(item)->getTotalParticles(), 10u);
    EXPECT_EQ(item->emissionRate(), 5.0);

    // Stopped, it stays stopped: the new pool emits from the next start on.
    item->stop();
    // The spy is made after stop, so the stop's own change is not counted, and the zero below
    // shows that the rebuild for 12 particles did not start the emitter.
    QSignalSpy running(item, &ParticleItem::runningChanged);
    item->setProperty("maxParticles", 12);
    ASSERT_NE(emitterOf(item), nullptr);
    EXPECT_EQ(emitterOf(item)->getTotalParticles(), 12u);
    EXPECT_FALSE(emitterOf(item)->getIsActive());
    EXPECT_FALSE(item->running());
    EXPECT_EQ(running.count(), 0);
    item->start();
    EXPECT_TRUE(emitterOf(item)->getIsActive());
    EXPECT_TRUE(item->running());
}

TEST(ParticleItemEmitter, clippingItCancelsTheTurnOfItsParentItemsNodeNotOfItsClipNode)
{
    ParticleItem* item = loadParticle(litParticle("clip: true; width: 40; height: 40"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(emitterOf(item), nullptr);
    ASSERT_NE(engine->nodeOf(item->parentItem()), nullptr);
    // With clip: true, the emitter's rotation inversion node must be the node of the item's parent
    // item, as the engine reports it, not a clip node made for the Particle.
    EXPECT_EQ(emitterOf(item)->getRotationInversionNode(), engine->nodeOf(item->parentItem()));
}

TEST(ParticleItemEmitter, aParticleInAGameWindowFindsItBeforeItIsPublishedAndOnlyOneWithoutItSaysSo)
{
    const QString missing = "[ZTNodeItem] WARNING: GameWindowItem Context Property was not found";
    {
        MessageLog log;
        ParticleItem* item = loadParticle(litParticle());
        ASSERT_NE(item, nullptr);
        EXPECT_NE(emitterOf(item), nullptr);
        EXPECT_FALSE(log.contains(missing)) << log.lines().join("\n").toStdString();
    }
    // With rootGameWindow set to null and a plain Item in place of a GameWindow, the Particle has
    // no window to find, and the warning must appear exactly once.
    engine->view().rootContext()->setContextProperty("rootGameWindow",
                                                     QVariant::fromValue<QObject*>(nullptr));
    MessageLog log;
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 320; height: 240\n"
                                    "  Particle { objectName: \"p\"\n" +
                                    litParticle() + "  }\n}\n");
    ASSERT_NE(root, nullptr);
    engine->stepFrames(2);
    EXPECT_EQ(log.lines().filter(missing).size(), 1) << log.lines().join("\n").toStdString();
}

// Effects whose textures are missing or cannot be decoded are told of in one line per texture, naming
// the effect, however often their emitters are made again (a respawn, a new pool) and in whichever order.
TEST(ParticleItemEmitter, eachMissingTextureIsToldOnceInOneLineNamingTheEffect)
{
    // The effect file names no texture of its own, and words.png holds text, so it exists but is
    // no image.
    const QString effect = writeEffect("ghost.json", "{ \"E\": { \"speed\": 3 } }");
    const QByteArray words = writeEffect("words.png", "not a picture").toUtf8();
    ParticleItem* item = loadParticle(litParticle("textureFileName: \"file:///nowhere/a.png\""));
    ASSERT_NE(item, nullptr);
    MessageLog log;
    testing::internal::CaptureStdout();
    item->setFileName(QUrl(effect));
    for (int round = 0; round < 3; ++round) {
        // Three rounds over two missing paths and one undecodable file rebuild the emitter nine
        // times, yet only three log lines may appear, one per texture, each naming the effect's
        // URL, and nothing may reach stdout.
        for (const char* missing : {"file:///nowhere/b.png", words.constData(), "file:///nowhere/c.png"}) {
            item->setTextureFileName(QUrl(missing));
            item->stopLivingParticles();
            item->start();
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(log.lines().size(), 3) << log.lines().join("\n").toStdString();
    for (const QString& line : log.lines())
        EXPECT_TRUE((line.contains("/nowhere/") || line.contains("words.png")) && line.contains(effect))
            << line.toStdString();
    // The last texture tried is missing, so no emitter is left.
    EXPECT_EQ(emitterOf(item), nullptr);
}

TEST(ParticleItemEmitter, durationZeroIsEndlessAndAFiniteEffectClearsRunningOnce)
{
    ParticleItem* item = loadParticle(litParticle("duration: 0.1; particleLifespan: 0.1"));
    ASSERT_NE(emitterOf(item), nullptr);
    QSignalSpy running(item, &ParticleItem::runningChanged);
    // A 0.1-second effect is long over after 400 ms of real time, and running must have turned
    // false exactly once.
    runFor(400);
    EXPECT_FALSE(item->running());
    EXPECT_EQ(running.count(), 1);

    // Made endless while the timer is armed: nothing ends it.
    item->start();
    // Duration 0 reaches the emitter as -1, the same endless value it holds when no duration is
    // declared, so the effect is still running 400 ms later.
    item->setProperty("duration", 0.0);
    EXPECT_EQ(emitterOf(item)->getDuration(), -1.0f);
    runFor(400);
    EXPECT_TRUE(item->running());
}

TEST(ParticleItemEmitter, theItemsRotationTurnsTheEmissionDirection)
{
    ParticleItem* item = loadParticle(litParticle("speed: 100; rotation: 90"));
    runFor(200);
    ZTParticleSystem* particles = emitterOf(item);
    ASSERT_NE(particles, nullptr);
    // runFor gives the emitter time to make particles, and the first particle's direction is read
    // below.
    ASSERT_GT(particles->getParticleCount(), 0u);
    // QML turns clockwise: 90 degrees sends particles down the screen, which is -y for the emitter.
    const sZTParticle particle = particles->getParticle(0);
    // At speed 100, the y part must exceed 90 in size and x must stay within 1 of zero, so nearly
    // all the speed points along the emitter's -y.
    EXPECT_LT(particle.dir.y, -90.0f);
    EXPECT_NEAR(particle.dir.x, 0.0f, 1.0f);
}

TEST(ParticleItemEmitter, zeroBlendFactorsAreGLZeroForTheLiveAndEveryRebuiltEmitterAndBadPoolsLeaveNoEmitter)
{
    ParticleItem* item = loadParticle(litParticle("blendFuncSource: 0; blendFuncDestination: 0"));
    EXPECT_EQ(item->blendFuncSource(), 0);
    EXPECT_EQ(item->blendFuncDestination(), 0);
    ASSERT_NE(emitterOf(item), nullptr);
    // A zero blend factor reaches the emitter as 0 on both sides.
    EXPECT_EQ(emitterOf(item)->getBlendFunc().src, 0u);
    EXPECT_EQ(emitterOf(item)->getBlendFunc().dst, 0u);

    // Chosen on the live emitter, as the editor does, it stays when the emitter is built again ("Respawn").
    item = loadParticle(litParticle());
    item->setProperty("blendFuncDestination", 0);
    ASSERT_NE(emitterOf(item), nullptr);
    EXPECT_EQ(emitterOf(item)->getBlendFunc().dst, 0u);
    item->stopLivingParticles();
    item->start();
    ASSERT_NE(emitterOf(item), nullptr);
    EXPECT_EQ(emitterOf(item)->getBlendFunc().dst, 0u);
    // The source factor, never declared here, comes out as 1 after the rebuild, while the chosen
    // destination of 0 survives it.
    EXPECT_EQ(emitterOf(item)->getBlendFunc().src, 1u);
    EXPECT_EQ(item->blendFuncDestination(), 0);

    // Numbers beyond int's range (or not numbers at all) saturate instead of overflowing.
    const QString file = writeEffect(
        "blend.json", "{ \"E\": { \"blendFuncSource\": 77e300, \"blendFuncDestination\": -1e30 } }");
    item = loadParticle(litParticle("fileName: \"" + file.toUtf8() + "\""));
    // 77e300 saturates to INT_MAX, and -1e30 to INT_MIN.
    EXPECT_EQ(item->blendFuncSource(), INT_MAX);
    EXPECT_EQ(item->blendFuncDestination(), INT_MIN);

    // A negative pool, one of 1e12 and one of 2000000 each leave no emitter, while running stays
    // true and exactly one log line names maxParticles.
    for (const char* pool : {"-5", "1e12", "2000000"}) {
        MessageLog log;
        item = loadParticle(litParticle(QByteArray("maxParticles: ") + pool));
        EXPECT_EQ(emitterOf(item), nullptr) << pool;
        EXPECT_TRUE(item->running()) << pool;
        EXPECT_EQ(log.lines().filter("maxParticles").size(), 1)
            << pool << log.lines().join("\n").toStdString();
    }
}

TEST(ParticleItemEmitter, switchingTheModeOfALiveEmitterLeavesTheOtherModesValuesUntilTheyAreAssigned)
{
    ParticleItem* item = loadParticle(litParticle("speed: 30; minRadius: 10; maxRadius: 50"));
    ZTParticleSystem* particles = emitterOf(item);
    ASSERT_NE(particles, nullptr);
    const float defaultRadius = particles->getStartRadius();
    ASSERT_NE(defaultRadius, 10.0f) << "a gravity emitter is built without the radius values";

    // The mode changes on the same emitter object, so the radius keeps its gravity-mode default
    // and the speed of 30 stays, until a radius property is assigned.
    item->setProperty("emitterType", int(ParticleItem::Radius));
    ASSERT_EQ(emitterOf(item), particles) << "the mode changes on the live emitter";
    EXPECT_EQ(particles->getEmitterMode(), int(kZTParticleModeRadius));
    EXPECT_EQ(particles->getStartRadius(), defaultRadius);
    EXPECT_EQ(particles->getSpeed(), 30.0f);
    // minRadius drives the start radius, 20 here; the end radius keeps its default until the
    // emitter is rebuilt, which then takes maxRadius's 50 for it.
    item->setProperty("minRadius", 20.0);
    EXPECT_EQ(particles->getStartRadius(), 20.0f);
    EXPECT_EQ(particles->getEndRadius(), defaultRadius);

    // Rebuilt, the emitter takes every value of its mode.
    item->stopLivingParticles();
    item->start();
    ASSERT_NE(emitterOf(item), nullptr);
    EXPECT_EQ(emitterOf(item)->getStartRadius(), 20.0f);
    EXPECT_EQ(emitterOf(item)->getEndRadius(), 50.0f);
}

// A colour's alpha property is its alpha whether it comes before or after the colour, declared or set.
TEST(ParticleItemEmitter, aColoursAlphaIsTheSameWhicheverOfTheColourAndItsAlphaComesFirst)
{
    // litParticle writes its properties in sorted key order, so the colours are dropped from it
    // and appended by hand, which sets whether each colour or its alpha is declared first.
    QByteArray lit;
    for (const QByteArray& line : litParticle().split('\n')) {
        if (!line.startsWith("startColor:") && !line.startsWith("finishColor:"))
            lit += line + '\n';
    }
    for (const QByteArray& colours : {QByteArray("startColor: \"#ff0000\"; startColorAlpha: 0.5; "
                                                 "finishColor: \"#00ff00\"; finishColorAlpha: 0.25"),
                                      QByteArray("startColorAlpha: 0.5; startColor: \"#ff0000\"; "
                                                 "finishColorAlpha: 0.25; finishColor: \"#00ff00\"")}) {
        SCOPED_TRACE(colours.constData());
        ParticleItem* item = loadParticle(lit + colours);
        ASSERT_NE(emitterOf(item), nullptr);
        EXPECT_EQ(item->startColor().rgb(), QColor(Qt::red).rgb());
        EXPECT_NEAR(item->startColorAlpha(), 0.5, 1e-3);
        EXPECT_NEAR(item->finishColorAlpha(), 0.25, 1e-3);
        EXPECT_NEAR(emitterOf(item)->getStartColor().a, 0.5f, 1e-3);
        EXPECT_NEAR(emitterOf(item)->getEndColor().a, 0.25f, 1e-3);

        // Alpha first, then colour: the new colour keeps the alpha of 0.3 rather than the full
        // alpha of #0000ff; colour first, then alpha: the alpha of 0.7 and the green of #00ff00
        // both reach the emitter.
        item->setProperty("startColorAlpha", 0.3);
        item->setProperty("startColor", QVariant(QStringLiteral("#0000ff")));
        EXPECT_EQ(item->startColor().rgb(), QColor(Qt::blue).rgb());
        EXPECT_NEAR(item->startColorAlpha(), 0.3, 1e-3);
        item->setProperty("startColor", QVariant(QStringLiteral("#00ff00")));
        item->setProperty("startColorAlpha", 0.7);
        EXPECT_NEAR(item->startColorAlpha(), 0.7, 1e-3);
        EXPECT_NEAR(emitterOf(item)->getStartColor().a, 0.7f, 1e-3);
        EXPECT_EQ(emitterOf(item)->getStartColor().g, 1.0f);
    }
}

TEST(ParticleItemEmitter, unknownPositionAndEmitterTypesFromQmlOrAFileKeepTheEffectRunning)
{
    // Out-of-range types come either from QML or from the file, and in every case the emitter must
    // exist with a free position type.
    const QString file =
        writeEffect("types.json", "{ \"E\": { \"positionType\": 99, \"emitterType\": 7, "
                                  "\"blendFuncSource\": 99, \"blendFuncDestination\": -3 } }");
    for (const QByteArray& values :
         {QByteArray("positionType: 99; emitterType: -2"),
          QByteArray("positionType: -1; blendFuncSource: 12345"), "fileName: \"" + file.toUtf8() + "\""}) {
        ParticleItem* item = loadParticle(litParticle(values));
        ASSERT_NE(emitterOf(item), nullptr) << values.constData();
        EXPECT_EQ(emitterOf(item)->getPositionType(), kZTPositionTypeFree) << values.constData();
        runFor(100);
        // 1000 is refused too and leaves the type Free, 2 selects Grouped, and after 3, another
        // unknown value, particles must keep flowing.
        item->setProperty("positionType", 1000);
        EXPECT_EQ(emitterOf(item)->getPositionType(), kZTPositionTypeFree) << values.constData();
        item->setProperty("positionType", 2);
        EXPECT_EQ(emitterOf(item)->getPositionType(), kZTPositionTypeGrouped) << values.constData();
        item->setProperty("positionType", 3);
        runFor(100);
        EXPECT_GT(emitterOf(item)->getParticleCount(), 0u) << values.constData();
    }
}

TEST(ParticleItemEmitter, switchingParticlesOffRemovesTheEmitterAndStartIsIgnoredUntilOn)
{
    ParticleItem* item = loadParticle(litParticle());
    // The root window exposes a settings object: turning its particlesEnabled off removes the
    // emitter and clears running, and start does nothing until it is turned on again.
    QObject* settings = engine->view().rootObject()->property("settings").value<QObject*>();
    ASSERT_NE(settings, nullptr);
    settings->setProperty("particlesEnabled", false);
    EXPECT_EQ(emitterOf(item), nullptr);
    EXPECT_FALSE(item->running());
    item->start();
    EXPECT_EQ(emitterOf(item), nullptr);
    settings->setProperty("particlesEnabled", true);
    item->start();
    EXPECT_NE(emitterOf(item), nullptr);
}

TEST(ParticleEffectFile, qmlValuesWinAndTheFirstEntryInKeyOrderIsApplied)
{
    // Of the two entries, "Z" is applied although "b" comes first in the text, because "Z" sorts
    // before "b" in key order; declared QML values such as speed 50, x 160 and the white colours
    // win over the file's, while speedVariance 3, gravity 2,5 and the finish colour variance's
    // alpha come from the file.
    const QString file = writeEffect(
        "a.json",
        "{ \"b\": { \"speed\": 1 }, \"Z\": { \"speed\": 7, \"speedVariance\": 3, \"gravity\": \"2,5\", "
        "\"startColor\": \"#ff0000\", \"startColorAlpha\": 0.25, \"finishColorVariance\": \"#00ff00\", "
        "\"finishColorVarianceAlpha\": 0.25, \"x\": 40, \"custom\": 9 } }");
    ParticleItem* item = loadParticle(litParticle("speed: 50; fileName: \"" + file.toUtf8() + "\""));
    EXPECT_EQ(item->speed(), 50.0);
    EXPECT_EQ(item->speedVariance(), 3.0);
    EXPECT_EQ(item->gravity(), QPointF(2, 5));
    // The colour was declared, so the file's alpha for it is refused too.
    EXPECT_EQ(item->startColor(), QColor(Qt::white));
    EXPECT_NEAR(item->finishColorVarianceAlpha(), 0.25, 1e-4);
    EXPECT_EQ(item->x(), 160.0);
    // A key the item declares no property for, custom, can still be read through property() with
    // the file's value of 9.
    EXPECT_EQ(item->property("custom").toInt(), 9);
    ASSERT_NE(emitterOf(item), nullptr);
    EXPECT_EQ(emitterOf(item)->getSpeed(), 50.0f);

    // An edit made while running survives the next file.
    item->setSpeedVariance(11);
    const QString second =
        writeEffect("b.json", "{ \"E\": { \"speedVariance\": 1, \"angleVariance\": 30 } }");
    // The speedVariance of 11, set while running, wins over the second file's 1; angleVariance 30,
    // never set before, is taken and reaches the emitter.
    item->setFileName(QUrl(second));
    EXPECT_EQ(item->speedVariance(), 11.0);
    EXPECT_EQ(item->angleVariance(), 30.0);
    ASSERT_NE(emitterOf(item), nullptr);
    EXPECT_EQ(emitterOf(item)->getAngleVar(), 30.0f);
}

TEST(ParticleEffectFile, aRateDerivedFromDeclaredValuesTakesTheFilesOthersUnlessTheRateWasDeclared)
{
    // The file gives 42 particles over 0.9 seconds: a declared lifespan of 2 gives 42 / 2 = 21, a
    // declared pool of 100 gives 100 / 0.9, about 111.1, nothing declared gives 42 / 0.9, about
    // 46.7, and a declared rate of 7 wins whichever of it and maxParticles comes first.
    const QString file =
        writeEffect("rate.json", "{ \"E\": { \"maxParticles\": 42, \"particleLifespan\": 0.9 } }");
    const auto declared = [&](const QByteArray& properties) {
        return loadParticle("autoStart: true\ntextureFileName: \"file://" +
                            whiteDotTexture(engine->folder()).toUtf8() + "\"\nfileName: \"" + file.toUtf8() +
                            "\"\n" + properties);
    };
    struct Case
    {
        const char* properties;
        double rate;
    };
    for (const Case& c :
         {Case{"particleLifespan: 2", 42 / 2.0}, Case{"maxParticles: 100", 100 / 0.9}, Case{"", 42 / 0.9},
          Case{"emissionRate: 7; maxParticles: 100", 7}, Case{"maxParticles: 100; emissionRate: 7", 7}}) {
        ParticleItem* item = declared(c.properties);
        ASSERT_NE(emitterOf(item), nullptr) << c.properties;
        EXPECT_DOUBLE_EQ(item->emissionRate(), c.rate) << c.properties;
        EXPECT_FLOAT_EQ(emitterOf(item)->getEmissionRate(), float(c.rate)) << c.properties;
    }

    // Once made, the rate follows the pool and the lifespan again, the declared rate too.
    ParticleItem* item = declared("emissionRate: 7");
    // With a lifespan of 4, the declared rate of 7 gives way to 42 / 4 = 10.5.
    item->setProperty("particleLifespan", 4.0);
    EXPECT_DOUBLE_EQ(item->emissionRate(), 42 / 4.0);
}

TEST(ParticleEffectFile, aFileNamedOnceTheItemIsCompleteIsLoadedBeforeItStarts)
{
    const QByteArray file =
        writeEffect("late.json", "{ \"E\": { \"maxParticles\": 42, \"particleLifespan\": 0.9, \"speed\": 10, "
                                 "\"textureFileName\": \"dot.png\" } }")
            .toUtf8();
    // The file names its texture dot.png without a path, so a copy of the white dot is placed in
    // the effects folder beside the file.
    QFile::copy(whiteDotTexture(engine->folder()), engine->folder() + "/effects/dot.png");
    // By the item itself, and by the window it stands in (a binding that gets its value there works alike).
    for (const QByteArray& window :
         {QByteArray(), "Component.onCompleted: effect.fileName = \"" + file + "\""}) {
        // The first pass names the file in the Particle's own onCompleted; the second passes the
        // handler as window properties, so the GameWindow's onCompleted sets it through the id
        // effect.
        ParticleItem* item =
            loadParticle("id: effect; autoStart: true\n" +
                             (window.isEmpty() ? "Component.onCompleted: fileName = \"" + file + "\"" : ""),
                         window);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->speed(), 10.0) << window.toStdString();
        EXPECT_EQ(item->maxParticles(), 42) << window.toStdString();
        ASSERT_NE(emitterOf(item), nullptr) << window.toStdString();
        EXPECT_EQ(emitterOf(item)->getTotalParticles(), 42u);
        // Loaded before the start, the file's pool of 42 and lifespan of 0.9 give the emitter a
        // rate of 42 / 0.9.
        EXPECT_FLOAT_EQ(emitterOf(item)->getEmissionRate(), float(42 / 0.9));
    }
}

TEST(ParticleEffectFile, aFileNamingAnotherFileLoadsAloneWithOneLogLine)
{
    // The names cross: a is namesB.json and names b, which is namesA.json and names a back, so
    // loading a takes its speed of 1, keeps a as fileName, does not follow the name inside, and
    // logs one line.
    const QString a = engine->folder() + "/effects/namesB.json";
    const QString b = engine->folder() + "/effects/namesA.json";
    writeEffect("namesB.json", "{ \"E\": { \"fileName\": \"file://" + b.toUtf8() + "\", \"speed\": 1 } }");
    writeEffect("namesA.json", "{ \"E\": { \"fileName\": \"file://" + a.toUtf8() + "\", \"speed\": 2 } }");
    ParticleItem* item = loadParticle(litParticle());
    MessageLog log;
    item->setFileName(QUrl::fromLocalFile(a));
    EXPECT_EQ(item->fileName(), QUrl::fromLocalFile(a));
    EXPECT_EQ(item->speed(), 1.0);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join("\n").toStdString();
    ASSERT_NE(emitterOf(item), nullptr);

    // What the file set is no assignment of the game's: the next file sets it again.
    item->setFileName(QUrl(writeEffect("plain.json", "{ \"E\": { \"speed\": 3 } }")));
    EXPECT_EQ(item->speed(), 3.0);
}

TEST(ParticleEffectFile, malformedFilesLoadNothingWithOneLogLine)
{
    // An unfinished object, a list, an entry that is no object and values of the wrong types are
    // each refused whole: one log line, speed still 0, colour still white, emitter kept.
    const std::pair<const char*, const char*> files[] = {
        {"broken.json", "{ \"E\": { \"speed\": "},
        {"list.json", "[1, 2]"},
        {"scalar.json", "{ \"E\": 5 }"},
        {"types.json", "{ \"E\": { \"speed\": \"fast\", \"startColor\": \"nocolour\", \"gravity\": 3 } }"},
    };
    for (const auto& [name, json] : files) {
        ParticleItem* item = loadParticle(litParticle());
        MessageLog log;
        item->setFileName(QUrl(writeEffect(name, json)));
        EXPECT_EQ(log.lines().size(), 1) << name << log.lines().join("\n").toStdString();
        EXPECT_EQ(item->speed(), 0.0) << name;
        EXPECT_EQ(item->startColor(), QColor(Qt::white)) << name;
        EXPECT_NE(emitterOf(item), nullptr) << name;
    }
}

TEST(ParticlePListExport, readsBackThroughPlistlibAndTheEmittersReader)
{
    // Gravity mode and radius mode are exported in turn; the output file's name holds <, & and >,
    // which have special meaning in XML.
    for (const QByteArray mode : {"emitterType: 0; speed: 61.5; speedVariance: 2; gravity: \"3.25, -7\"; "
                                  "radialAcceleration: 4; tangentialAccelVariance: 0.26",
                                  "emitterType: 1; minRadius: 10; minRadiusVariance: 3; maxRadius: 100; "
                                  "maxRadiusVariance: 5; rotatePerSecond: 45.5"}) {
        ParticleItem* item = loadParticle(litParticle("rotation: 30; positionType: 1; rotationStart: 12; "
                                                      "rotationEndVariance: 7; angleVariance: 9; "
                                                      "startColor: \"#3366cc\"; " +
                                                      mode));
        ZTParticleSystem* original = emitterOf(item);
        ASSERT_NE(original, nullptr);
        FixtureDir dir;
        const QString path = QString::fromStdString(dir.path("out/effect<&>.plist"));
        ASSERT_TRUE(item->saveAsPList(QUrl::fromLocalFile(path)));

        // Python must parse the file: no carriage returns, every value except the texture's name
        // and data a number, the name dot.png and some image data; the remaining values are dumped
        // as JSON for the checks below.
        ASSERT_TRUE(dir.python(R"PY(
import plistlib, json
raw = open("out/effect<&>.plist", "rb").read()
assert b"\r" not in raw
d = plistlib.loads(raw)
assert isinstance(d["blendFuncSource"], int) and isinstance(d["maxParticles"], (int, float))
assert all(isinstance(d[k], float) or isinstance(d[k], int) for k in d if k not in ("textureFileName", "textureImageData"))
assert d["textureFileName"] == "dot.png" and len(d["textureImageData"]) > 20
json.dump({k: v for k, v in d.items() if k != "textureImageData"}, open("values.json", "w"))
)PY"));
        const QJsonObject values =
            QJsonDocument::fromJson(QByteArray::fromStdString(dir.read("values.json"))).object();
        // 51 keys remain once textureImageData is left out.
        EXPECT_EQ(values.size(), 51);
        EXPECT_TRUE(sameTo6Digits(values["speed"].toDouble(), original->getSpeed()));
        EXPECT_TRUE(sameTo6Digits(values["startColorBlue"].toDouble(), original->getStartColor().b));

        // The reader finds no dot.png beside the file: the embedded texture stands in.
        ZTParticleSystem* back = ZTParticleSystemQuad::particleWithFile(path.toLocal8Bit().constData());
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back->getTexture(), nullptr);
        // Read back, the angle is -30 for the item's rotation of 30, and each other value must
        // match the live emitter, or the item's node position, to six digits.
        const std::pair<float, float> same[] = {
            {back->getAngle(), -30.0f},
            {back->getAngleVar(), original->getAngleVar()},
            {back->getDuration(), original->getDuration()},
            {back->getLife(), original->getLife()},
            {back->getSpeed(), original->getSpeed()},
            {back->getSpeedVar(), original->getSpeedVar()},
            {back->getGravity().x, original->getGravity().x},
            {back->getGravity().y, original->getGravity().y},
            {back->getRadialAccel(), original->getRadialAccel()},
            {back->getTangentialAccelVar(), original->getTangentialAccelVar()},
            {back->getStartRadius(), original->getStartRadius()},
            {back->getStartRadiusVar(), original->getStartRadiusVar()},
            {back->getEndRadius(), original->getEndRadius()},
            {back->getRotatePerSecond(), original->getRotatePerSecond()},
            {back->getStartSpin(), original->getStartSpin()},
            {back->getEndSpinVar(), original->getEndSpinVar()},
            {back->getStartColor().g, original->getStartColor().g},
            {back->getEndSize(), original->getEndSize()},
            {back->getPosition().x, item->getZTNode()->getPosition().x},
            {back->getPosition().y, item->getZTNode()->getPosition().y},
        };
        for (const auto& [read, written] : same)
            EXPECT_TRUE(sameTo6Digits(read, written))
                << read << " != " << written << " in " << mode.constData();
        EXPECT_EQ(back->getTotalParticles(), original->getTotalParticles());
        EXPECT_EQ(back->getEmitterMode(), original->getEmitterMode());
        EXPECT_EQ(back->getBlendFunc().src, original->getBlendFunc().src);
        // What the format cannot carry: the position type, the end radius variance, an emission rate of
        // its own.
        EXPECT_EQ(back->getPositionType(), kZTPositionTypeFree);
        EXPECT_EQ(back->getEndRadiusVar(), 0.0f);
        // The file carries no rate of its own, so the reader's rate is the pool divided by the
        // life.
        EXPECT_FLOAT_EQ(back->getEmissionRate(), float(back->getTotalParticles()) / back->getLife());
    }
}

TEST(ParticlePListExport, theBuiltInFireEffectStandsAloneAndKeepsItsValues)
{
    // The application's file, with a texture of our own beside it.
    QFile::remove(engine->folder() + "/fire/FireParticle.json");
    QDir().mkpath(engine->folder() + "/fire");
    // The effect is copied from qml/particles under ZANTH_CHECKOUT; any older copy was removed
    // first, because QFile::copy does not overwrite an existing file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANTH_CHECKOUT "/qml/particles/FireParticle.json"),
                            engine->folder() + "/fire/FireParticle.json"));
    QFile::copy(whiteDotTexture(engine->folder()), engine->folder() + "/fire/particleFire.png");
    ParticleItem* fire = loadParticle("autoStart: true; fileName: \"file://" + engine->folder().toUtf8() +
                                      "/fire/FireParticle.json\"");
    ZTParticleSystem* original = emitterOf(fire);
    ASSERT_NE(original, nullptr);
    FixtureDir dir;
    const QString path = QString::fromStdString(dir.path("FireParticle.plist"));
    ASSERT_TRUE(fire->saveAsPList(QUrl::fromLocalFile(path)));
    // Python checks the exported values; startColorRed is compared with 0xc2 / 255 written with
    // %g's six significant digits, as the file stores it.
    ASSERT_TRUE(dir.python(R"PY(
import plistlib
d = plistlib.load(open("FireParticle.plist", "rb"))
assert d["textureFileName"] == "particleFire.png" and d["duration"] == -1 and d["maxParticles"] == 42
assert d["blendFuncSource"] == 770 and d["blendFuncDestination"] == 1 and d["speed"] == 85
assert d["particleLifespan"] == 0.9 and d["startColorRed"] == float("%g" % (0xc2 / 255))
)PY"));
    // The reader gets back the endless duration, the pool of 42 and the destination factor of 1,
    // and finds a texture.
    ZTParticleSystem* back = ZTParticleSystemQuad::particleWithFile(path.toLocal8Bit().constData());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->getTexture(), nullptr);
    EXPECT_EQ(back->getTotalParticles(), 42u);
    EXPECT_EQ(back->getDuration(), -1.0f);
    EXPECT_TRUE(sameTo6Digits(back->getLife(), original->getLife()));
    EXPECT_TRUE(sameTo6Digits(back->getEndSize(), original->getEndSize()));
    EXPECT_TRUE(sameTo6Digits(back->getStartColor().r, original->getStartColor().r));
    EXPECT_EQ(back->getBlendFunc().dst, 1u);
}

TEST(ParticlePListExport, noEmitterMeansNoFileAndAFailureWithTheOlderFileKept)
{
    // A missing texture leaves no emitter, so saving fails, logs one line and leaves the older
    // file's content untouched.
    ParticleItem* item = loadParticle("textureFileName: \"missing.png\"; maxParticles: 5; autoStart: true");
    ASSERT_EQ(emitterOf(item), nullptr);
    FixtureDir dir;
    dir.write("old.plist", "older");
    MessageLog log;
    EXPECT_FALSE(item->saveAsPList(QUrl::fromLocalFile(QString::fromStdString(dir.path("old.plist")))));
    EXPECT_EQ(dir.read("old.plist"), "older");
    EXPECT_EQ(log.lines().size(), 1);

    item = loadParticle(litParticle());
    // A folder under /proc cannot be created, so the save reports failure even though an emitter
    // exists.
    EXPECT_FALSE(item->saveAsPList(QUrl::fromLocalFile("/proc/no/such/folder/x.plist")));
}
