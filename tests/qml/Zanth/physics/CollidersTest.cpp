// The physics world component and the collider components on the engine started in the test process, the
// world stepped through the engine's scheduler.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "QmlCall.h"
#include "MessageLog.h"
#include "box2dbody.h"
#include "box2dfixture.h"
#include "box2dworld.h"
#include "zanthscheduler.h"

#include <QQuickItem>

namespace {

// A game window with a 480 x 320 scene (shown at twice its size), a physics world with the given
// properties, and a static floor entity whose top is at 280, plus the entities given.
QByteArray game(const QByteArray& worldProperties, const QByteArray& entities)
{
    // The floor spans y 280 to 320, the bottom of the 480 x 320 scene. worldProperties are pasted
    // inside the PhysicsWorld braces, so they must be QML property assignments, separated by
    // semicolons if there are several. entities go into the Scene after the floor.
    return "import QtQuick 2.15\nimport Zanth 1.0\n"
           "GameWindow {\n  displayFpsEnabled: false\n"
           "  EntityManager { id: entityManager; entityContainer: scene }\n"
           "  Scene { id: scene; objectName: \"scene\"\n"
           "    PhysicsWorld { objectName: \"world\"; " +
           worldProperties +
           " }\n"
           "    EntityBase { entityType: \"floor\"; y: 280; width: 480; height: 40\n"
           "      BoxCollider { bodyType: Body.Static } }\n" +
           entities + "\n  }\n}\n";
}

// Three falling 32 x 32 entities: a box at x 40, a circle at x 140 and a triangle
// at x 240, all from y 20.
const QByteArray kFallingEntities = R"(
    EntityBase { objectName: "boxEntity"; entityType: "box"; x: 40; y: 20; width: 32; height: 32
        BoxCollider { objectName: "collider"; density: 1 } }
    EntityBase { objectName: "circleEntity"; entityType: "ball"; x: 140; y: 20; width: 32; height: 32
        CircleCollider { objectName: "collider"; x: 8; y: 8; radius: 16; density: 1 } }
    EntityBase { objectName: "polygonEntity"; entityType: "wedge"; x: 240; y: 20; width: 32; height: 32
        PolygonCollider { objectName: "collider"; density: 1
            vertices: [Qt.point(0, 32), Qt.point(16, 0), Qt.point(32, 32)] } }
)";

// The world is found by the objectName "world" that game() gives it. The result is null for a
// document without one.
Box2DWorld* worldOf(QQuickItem* root)
{
    return root->findChild<Box2DWorld*>("world");
}

// Runs the engine's scheduler until the world has stepped count more times.
void step(QQuickItem* root, int count)
{
    // The scheduler comes from the "zanthScheduler" context property of the engine's view, not
    // from the loaded document.
    auto* scheduler = qobject_cast<ZanthScheduler*>(
        engine->view().rootContext()->contextProperty("zanthScheduler").value<QObject*>());
    // An ASSERT in a void helper returns only from step(). The calling test goes on after a
    // failure.
    ASSERT_NE(scheduler, nullptr);
    Box2DWorld* world = worldOf(root);
    int stepped = 0;
    const auto connection = QObject::connect(world, &Box2DWorld::stepped, [&stepped] { ++stepped; });
    // Each call hands the scheduler one world step's worth of time. The guard caps the calls: for
    // a count of 15, at most 34. A scheduler that never steps the world therefore ends the loop,
    // and the check below fails instead of hanging.
    for (int guard = 0; stepped < count && guard < 2 * count + 4; ++guard)
        scheduler->scheduleUpdates(world->timeStep());
    QObject::disconnect(connection);
    // A call that steps more than once can push stepped past count, which fails here as well.
    EXPECT_EQ(stepped, count);
}

// Returns the first Box2DBody found anywhere below the entity, or null.
Box2DBody* bodyOf(QQuickItem* entity)
{
    return entity->findChild<Box2DBody*>();
}

} // namespace

TEST(PhysicsWorldComponent, defaultsToNoGravityAtThirtyStepsASecondAndTakesTheMisspeltRateOnce)
{
    QQuickItem* root = engine->load(game("", ""));
    ASSERT_NE(root, nullptr);
    Box2DWorld* world = worldOf(root);
    EXPECT_EQ(world->gravity(), QPointF(0, 0));
    EXPECT_FLOAT_EQ(world->timeStep(), 1.0f / 30.0f);
    // 33 is 1000 ms / 30 with the fraction cut off.
    EXPECT_EQ(world->frameTime(), 33);
    EXPECT_EQ(world->width(), 480);
    QObject* system = engine->view().rootContext()->contextProperty("system").value<QObject*>();
    // The debug drawing follows the "system" context object's debugBuild flag rather than a fixed
    // value.
    EXPECT_EQ(world->property("debugDrawVisible").toBool(), system->property("debugBuild").toBool());

    // The log is created before the second load, so the deprecation message raised while loading
    // is among those checked.
    MessageLog log;
    world = worldOf(engine->load(game("updatesPerSecondForPhyiscs: 60", "")));
    EXPECT_TRUE(log.contains("ERROR: PhysicsWorld: USE OF DEPRECATED PROPERTY updatesPerSecondForPhyiscs"));
    // The value given under the misspelt name reaches the correctly spelt property.
    EXPECT_EQ(world->property("updatesPerSecondForPhysics").toInt(), 60);
    EXPECT_FLOAT_EQ(world->timeStep(), 1.0f / 60.0f);
    // 1000 / 60 is 16.67, cut to 16.
    EXPECT_EQ(world->frameTime(), 16);
    // A rate that would make the step infinite or negative steps at 30.
    world->setProperty("updatesPerSecondForPhysics", 0);
    // 1 / 0 would be infinite, so the step stays at 1/30 and a warning is logged.
    EXPECT_FLOAT_EQ(world->timeStep(), 1.0f / 30.0f);
    EXPECT_TRUE(log.contains("WARNING: PhysicsWorld: updatesPerSecondForPhysics must be above 0"));
}

TEST(Colliders, eachColliderGivesItsEntityABodyThatMovesItOntoTheFloor)
{
    // With a gravity of y -10 the entities' y grows, so this setting pulls them down the screen
    // toward the floor.
    QQuickItem* root = engine->load(game("gravity: Qt.point(0, -10)", kFallingEntities));
    ASSERT_NE(root, nullptr);
    const char* names[] = {"boxEntity", "circleEntity", "polygonEntity"};
    // These are the collider shapes, not the entity types "box", "ball" and "wedge" given in
    // kFallingEntities.
    const char* types[] = {"box", "circle", "polygon"};
    for (int i = 0; i < 3; ++i) {
        QQuickItem* collider = findItem(findItem(root, names[i]), "collider");
        ASSERT_NE(collider, nullptr) << names[i];
        EXPECT_EQ(collider->property("colliderType").toString(), types[i]);
        // The body's target is the entity, not the collider, so it is the entity item the
        // simulation moves.
        EXPECT_EQ(bodyOf(findItem(root, names[i]))->target(), findItem(root, names[i]));
    }
    // Fifteen steps at 30 per second are half a second of simulated time. From y 20, each entity
    // must have passed y 40 by then.
    step(root, 15);
    for (const char* name : names)
        EXPECT_GT(findItem(root, name)->y(), 40) << name;
    // Three more simulated seconds for all three to settle.
    step(root, 90);
    // All three rest on the floor: the box and the wedge with their bottom on it, the ball likewise.
    for (const char* name : names)
        EXPECT_NEAR(findItem(root, name)->y(), 248, 1.0) << name;
    // The box's collider reports sleeping as false even after resting on the floor.
    EXPECT_FALSE(findItem(findItem(root, "boxEntity"), "collider")->property("sleeping").toBool());
}

TEST(Colliders, anEntityWhoseCollidersAreInactiveNeitherMovesNorIsFoundUntilTheyAreActive)
{
    QQuickItem* root = engine->load(game("gravity: Qt.point(0, -10)", R"(
    EntityBase { objectName: "resting"; entityType: "box"; x: 40; y: 20; width: 32; height: 32
        collidersActive: false
        BoxCollider { density: 1 } }
    EntityBase { objectName: "hidden"; entityType: "box"; x: 140; y: 20; width: 32; height: 32
        visible: false
        BoxCollider { density: 1 } }
)"));
    ASSERT_NE(root, nullptr);
    Box2DWorld* world = worldOf(root);
    step(root, 20);
    // After 20 steps under gravity, the y is still exactly the declared 20.
    EXPECT_EQ(findItem(root, "resting")->y(), 20);
    EXPECT_EQ(findItem(root, "hidden")->y(), 20);
    // (56, 36) is the centre of the "resting" entity: 40 + 16, 20 + 16. An inactive collider's
    // body is not found there.
    EXPECT_EQ(world->bodyAt(QPointF(56, 36)), nullptr);
    // (156, 36) is the centre of the hidden entity.
    EXPECT_EQ(world->bodyAt(QPointF(156, 36)), nullptr);

    findItem(root, "resting")->setProperty("collidersActive", true);
    findItem(root, "hidden")->setVisible(true);
    // The body is found straight after activation, before any further step.
    EXPECT_EQ(world->bodyAt(QPointF(56, 36)), bodyOf(findItem(root, "resting")));
    step(root, 15);
    // Both entities fall once active, whether made so by collidersActive or by visibility.
    EXPECT_GT(findItem(root, "resting")->y(), 30);
    EXPECT_GT(findItem(root, "hidden")->y(), 30);
}

TEST(Colliders, collisionTestingOnlyModeMakesSensorsOnABodyThatFollowsTheEntityAndNeverSleeps)
{
    QQuickItem* root = engine->load(game("gravity: Qt.point(0, -10)", R"(
    EntityBase { objectName: "probe"; entityType: "probe"; x: 40; y: 100; width: 32; height: 32
        BoxCollider { objectName: "collider"; collisionTestingOnlyMode: true; density: 1 } }
)"));
    ASSERT_NE(root, nullptr);
    QQuickItem* probe = findItem(root, "probe");
    QQuickItem* collider = findItem(probe, "collider");
    // The collider's "fixture" property exposes its Box2DFixture, which this mode makes a sensor.
    EXPECT_TRUE(collider->property("fixture").value<Box2DFixture*>()->isSensor());
    EXPECT_FALSE(bodyOf(probe)->sleepingAllowed());
    step(root, 10);
    // Despite gravity and a density of 1, the body does not move the entity: in this mode the
    // entity leads and the body follows.
    EXPECT_EQ(probe->y(), 100);

    // Moving the entity item by hand is what the body must follow.
    probe->setPosition(QPointF(300, 200));
    step(root, 60);
    EXPECT_EQ(probe->position(), QPointF(300, 200));
    // (316, 216) is the centre of the probe at its new place, so the body went with the item.
    EXPECT_EQ(worldOf(root)->bodyAt(QPointF(316, 216)), bodyOf(probe));
    // After 60 steps the body is still awake, since it may not sleep.
    EXPECT_TRUE(bodyOf(probe)->isAwake());
}

TEST(Colliders, aCreatedEntityFallsAndItsRemovalTakesItsBodyOutOfTheWorld)
{
    QQuickItem* root = engine->load(game("gravity: Qt.point(0, -10)", R"(
    Component { id: crate
        EntityBase { entityType: "crate"; width: 32; height: 32; BoxCollider { density: 1 } } }
    Item { objectName: "spawner"
        function spawn() { return entityManager.createEntityFromComponentWithProperties(crate, {x: 40, y: 20}) }
        function remove(id) { entityManager.removeEntityById(id) } }
)"));
    ASSERT_NE(root, nullptr);
    QQuickItem* spawner = findItem(root, "spawner");
    // The id returned by createEntityFromComponentWithProperties is used below as the objectName
    // to find the entity.
    const QVariant id = callQml(spawner, "spawn");
    step(root, 15);
    QQuickItem* crate = findItem(root, id.toString().toUtf8().constData());
    ASSERT_NE(crate, nullptr);
    EXPECT_GT(crate->y(), 30);
    // The body is found at the crate's centre, 16 pixels in from its top-left corner.
    EXPECT_EQ(worldOf(root)->bodyAt(crate->position() + QPointF(16, 16)), bodyOf(crate));

    // The id goes back as a QVariant, the type of a QML function's untyped parameter.
    QMetaObject::invokeMethod(spawner, "remove", Q_ARG(QVariant, id));
    // The removal is checked only after a frame and 30 world steps, so it need not take effect at
    // once.
    engine->stepFrames(1);
    step(root, 30);
    // (56, 264) is the centre of a crate resting on the floor: x 40 + 16, y 248 + 16. No body
    // remains there.
    EXPECT_EQ(worldOf(root)->bodyAt(QPointF(56, 264)), nullptr);
}
