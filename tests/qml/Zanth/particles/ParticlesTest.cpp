// The older Particles component and the bridge's particle manager behind it, on the engine started in the
// test process: what the emitters under an item's node are made of and how starts and stops reach them.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "items/particleitem.h"
#include "particle_nodes/ZTParticleSystem.h"
#include "scenegraphwrapper.h"
#include "ztparticlemanager.h"

#include <QRegularExpression>

using namespace zanth2d;

namespace {

// A Particles item (objectName "p") in a game window, with the given properties; started by the test.
QQuickItem* loadParticles(QByteArray properties)
{
    // Defaults are added only when the caller's text doesn't set them, since assigning a QML
    // property twice in one object is an error.
    if (!properties.contains("maxParticles:"))
        properties += "\nmaxParticles: 20";
    if (!properties.contains("textureFileName:"))
        properties += "\ntextureFileName: \"qrc:/qml/particles/point.png\"";
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport Zanth 1.0\n"
                                    "GameWindow { width: 320; height: 240; displayFpsEnabled: false\n"
                                    "  Particles { objectName: \"p\"; particleLifespan: 1\n" +
                                    properties + "\n  }\n}\n");
    // Null when the load failed, so tests can assert on it.
    return root ? findItem(root, "p") : nullptr;
}

// The scene graph node the wrapper keeps for the item; emitters hang under it as children.
ZTNode* nodeOf(QQuickItem* item)
{
    return engine->wrapper().getNodeFromObject(item);
}

// Each start that adds an emitter appends a child, so the newest is last; null when there is no
// node, no child, or the last child isn't a ZTParticleSystem.
ZTParticleSystem* lastEmitter(QQuickItem* item)
{
    ZTNode* node = nodeOf(item);
    if (!node || node->getChildrenCount() == 0)
        return nullptr;
    return dynamic_cast<ZTParticleSystem*>(node->getChildren()->lastObject());
}

void start(QQuickItem* item)
{
    // start is reached by name through the meta-object system, as a method declared in QML.
    QMetaObject::invokeMethod(item, "start");
}

} // namespace

TEST(ParticlesComponent, unsetValuesBecomeZeroAndTheEmitterTakesTheComponentsConventions)
{
    QQuickItem* item = loadParticles("angle: 90; emitterType: 1; minRadius: 10; maxRadius: 100");
    ASSERT_NE(item, nullptr);
    // Before start the status reads 0 and the unset speed reads 0.
    EXPECT_EQ(item->property("particleStatus").toInt(), 0);
    EXPECT_EQ(item->property("speed").toDouble(), 0.0);
    start(item);
    ZTParticleSystem* particles = lastEmitter(item);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(item->property("particleStatus").toInt(), 3);
    // The emitter takes the negated angle: 90 becomes -90.
    EXPECT_EQ(particles->getAngle(), -90.0f);
    EXPECT_EQ(particles->getStartRadius(), 10.0f);
    EXPECT_EQ(particles->getEndRadius(), 100.0f);
    // The rate is maxParticles over particleLifespan: 20 / 1 = 20.
    EXPECT_EQ(particles->getEmissionRate(), 20.0f);
    EXPECT_EQ(item->property("blendFuncSource").toInt(), 1);
    EXPECT_EQ(item->property("blendFuncDestination").toInt(), 771);

    // Changes made after start reach the running emitter at once, without a restart.
    item->setProperty("startColorRed", 0.5);
    EXPECT_EQ(particles->getStartColor().r, 0.5f);
    item->setProperty("emitterType", 3);
    EXPECT_EQ(particles->getEmitterMode(), 3);
}

TEST(ParticlesComponent, anEndlessEffectRestartsOnlyWhenStoppedAndFiniteStartsAddEmitters)
{
    QQuickItem* item = loadParticles("duration: ParticleSystem.Infinite");
    start(item);
    ZTParticleSystem* particles = lastEmitter(item);
    ASSERT_NE(particles, nullptr);
    // ParticleSystem.Infinite reaches the emitter as a duration of -1.
    EXPECT_EQ(particles->getDuration(), -1.0f);
    start(item);
    // A second start of an endless effect that is still running adds no emitter.
    EXPECT_EQ(nodeOf(item)->getChildrenCount(), 1u);
    QMetaObject::invokeMethod(item, "stop");
    EXPECT_FALSE(particles->getIsActive());
    // After stop, start reactivates the same emitter instead of adding one.
    start(item);
    EXPECT_TRUE(particles->getIsActive());
    EXPECT_EQ(lastEmitter(item), particles);

    item = loadParticles("duration: 2");
    start(item);
    start(item);
    // Each start of a finite effect adds its own emitter: two starts, two children.
    EXPECT_EQ(nodeOf(item)->getChildrenCount(), 2u);
    // Made endless after finite starts: the newest emitter is the one restarted, nothing breaks.
    item->setProperty("duration", -2);
    // A negative duration, here -2, reaches the newest emitter as -1.
    EXPECT_EQ(lastEmitter(item)->getDuration(), -1.0f);
    start(item);
    EXPECT_EQ(nodeOf(item)->getChildrenCount(), 2u);
}

TEST(ParticlesComponent, badValuesStartNothingWithOneLogLineAndDisabledItemsIgnoreStart)
{
    for (const QByteArray& properties : {QByteArray("emitterType: 3"), QByteArray("maxParticles: -4")}) {
        QQuickItem* item = loadParticles(properties);
        MessageLog log;
        // emitterType 3 and a negative maxParticles each give exactly one warning or error line
        // when started.
        start(item);
        EXPECT_EQ(log.lines().filter(QRegularExpression("WARNING|ERROR")).size(), 1)
            << log.lines().join("\n").toStdString();
    }
    // A position type the emitter has not got is the free one, at the start and when changed.
    QQuickItem* item = loadParticles("positionType: 99; emitterType: 1");
    start(item);
    ASSERT_NE(lastEmitter(item), nullptr);
    EXPECT_EQ(lastEmitter(item)->getPositionType(), kZTPositionTypeFree);
    item->setProperty("positionType", 2);
    EXPECT_EQ(lastEmitter(item)->getPositionType(), kZTPositionTypeGrouped);
    item->setProperty("positionType", -5);
    EXPECT_EQ(lastEmitter(item)->getPositionType(), kZTPositionTypeFree);
    // A few frames run with the emitter under its changed position type.
    engine->stepFrames(3);

    item = loadParticles("textureFileName: \"qrc:/nothing.png\"");
    // A texture that can't be found adds no emitter.
    start(item);
    EXPECT_EQ(lastEmitter(item), nullptr);

    item = loadParticles("");
    // With particlesEnabled off in the window's settings, start adds no emitter.
    engine->view()
        .rootObject()
        ->property("settings")
        .value<QObject*>()
        ->setProperty("particlesEnabled", false);
    start(item);
    EXPECT_EQ(lastEmitter(item), nullptr);
}

TEST(ParticlesComponent, anEmitterReadFromItsPropertyListTakesTheItemsPositionTypeAngleAndARateThatIsANumber)
{
    // Exported by a Particle, so the texture travels inside the file.
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport Zanth 1.0\n"
                                    "GameWindow { width: 320; height: 240; displayFpsEnabled: false\n"
                                    "  Particle { objectName: \"source\"; autoStart: true; maxParticles: 30\n"
                                    "    particleLifespan: 1.5; speed: 44\n"
                                    "    textureFileName: \"qrc:/qml/particles/point.png\" }\n}\n");
    engine->stepFrames(2);
    ParticleItem* source = root->findChild<ParticleItem*>("source");
    ASSERT_NE(source, nullptr);
    // A test before may have switched particles off in the stored settings.
    root->property("settings").value<QObject*>()->setProperty("particlesEnabled", true);
    source->start();
    const QByteArray plist = engine->folder().toUtf8() + "/exported.plist";
    ASSERT_TRUE(source->saveAsPList(QUrl::fromLocalFile(plist)));
    ZTParticleManager* manager = engine->wrapper().findChild<ZTParticleManager*>();
    ASSERT_NE(manager, nullptr);

    QQuickItem* item = loadParticles("filename: \"file://" + plist +
                                     "\"; angle: 90; positionType: ParticleSystem.Grouped; maxParticles: 10");
    // Called straight on the manager: the pool of 30 and speed 44 come from the file, while the
    // item's maxParticles 10 over lifespan 1 gives the rate of 10.
    ZTParticleSystem* particles = manager->createParticlesFromFile(item);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTotalParticles(), 30u);
    EXPECT_EQ(particles->getSpeed(), 44.0f);
    EXPECT_NE(particles->getTexture(), nullptr);
    // Angle and position type come from the item, not the file: 90 becomes -90.
    EXPECT_EQ(particles->getAngle(), -90.0f);
    EXPECT_EQ(particles->getPositionType(), kZTPositionTypeGrouped);
    EXPECT_FLOAT_EQ(particles->getEmissionRate(), 10.0f);

    // A rate that is no number leaves the file's (its pool over its lifespan).
    item = loadParticles("filename: \"file://" + plist + "\"; emissionRate: 0 / 0");
    particles = manager->createParticlesFromFile(item);
    ASSERT_NE(particles, nullptr);
    // 20 is the file's 30 particles over its lifespan of 1.5.
    EXPECT_FLOAT_EQ(particles->getEmissionRate(), 20.0f);

    // No filename, or a file that doesn't exist, gives null.
    EXPECT_EQ(manager->createParticlesFromFile(loadParticles("")), nullptr);
    EXPECT_EQ(manager->createParticlesFromFile(loadParticles("filename: \"file:///no/such.plist\"")),
              nullptr);
}
