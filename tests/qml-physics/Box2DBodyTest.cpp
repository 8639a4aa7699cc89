/*
 * Checks how a Box2DBody turns its item's pixel position, rotation and velocity into Box2D metres,
 * radians and the y-up axis, and back again as the world steps. The expected numbers use 32 pixels
 * per metre with y flipped: x 64 becomes 2 m, y -32 becomes 1 m, and rotation 90 becomes -π/2.
 * Each test loads a World through PhysicsScene, finds items by objectName and steps the scene.
 * Some tests step once more at the end only so that a step runs after an edge case.
 */
#include "box2dbody.h"
#include "PhysicsScene.h"
#include "QmlObject.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <QSignalSpy>

TEST(Box2DBodyTest, bodyStartsAtItsItemInBox2DUnits)
{
    PhysicsScene scene(R"(
World {
    Body { objectName: "body"; x: 64; y: -32; rotation: 90; linearVelocity: Qt.point(32, 64) }
}
)");
    b2Body* body = scene.find<Box2DBody>("body")->body();
    ASSERT_NE(body, nullptr);
    // 64 / 32 gives 2 m, and -32 / 32 flipped gives +1 m.
    EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(body->GetAngle(), -b2_pi / 2);
    // Velocity (32, 64) px/s becomes (1, -2) m/s because y points the other way in Box2D.
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, -2.0f);
}

TEST(Box2DBodyTest, positiveAngularVelocityTurnsCounterClockwiseOnScreen)
{
    PhysicsScene scene(R"(
World {
    gravity: Qt.point(0, 0)
    Body { objectName: "body"; angularVelocity: 1; fixtures: Circle { radius: 16; density: 1 } }
}
)");
    auto* body = scene.find<Box2DBody>("body");
    scene.step(30);
    // At 1 rad/s, 30 steps turn the body by 0.5 rad, which is 28.6479 degrees. That puts each step
    // at 1/60 s, and the negative sign means a counter-clockwise turn on screen.
    EXPECT_NEAR(body->rotation(), -28.6479, 0.01);
    EXPECT_FLOAT_EQ(body->angularVelocity(), 1.0f);
}

TEST(Box2DBodyTest, bodyCompletingAfterTheWorldRegistersThroughPhysicsWorld)
{
    PhysicsScene scene("World {}");
    // The body is made after the World has completed, so it can register with the world only when
    // it completes.
    std::unique_ptr<QObject> body =
        createQml(&scene.engine, "import Box2D 1.0\nBody { fixtures: Box { width: 8; height: 8 } }");
    EXPECT_NE(static_cast<Box2DBody*>(body.get())->body(), nullptr);
    EXPECT_EQ(scene.world()->world()->GetBodyCount(), 1);
    // Destroying the item must also take its b2Body out of the world.
    body.reset();
    EXPECT_EQ(scene.world()->world()->GetBodyCount(), 0);
}

TEST(Box2DBodyTest, targetFollowsTheBodyUntilSomethingElseMovesIt)
{
    PhysicsScene scene(R"(
World {
    gravity: Qt.point(0, -10)
    Item { id: entity; objectName: "entity"; x: 100; y: 50 }
    Body { objectName: "body"; target: entity; fixtures: Box { width: 16; height: 16; density: 1 } }
}
)");
    auto* entity = scene.find<QQuickItem>("entity");
    auto* body = scene.find<Box2DBody>("body");
    scene.step(30);
    // A negative Box2D gravity y pulls toward larger screen y, so the target item falls while the
    // Body item keeps its own position of (0, 0).
    EXPECT_GT(entity->y(), 50.0);
    EXPECT_EQ(entity->x(), 100.0);
    EXPECT_EQ(body->position(), QPointF(0, 0));

    entity->setPosition(QPointF(300, 10));
    // Moving the target by hand is picked up on the next step: 300 / 32 = 9.375 m.
    scene.step(1);
    EXPECT_NEAR(body->body()->GetPosition().x, 300.0f / 32, 1e-4);
    scene.step(10);
    EXPECT_GT(entity->y(), 10.0);
    EXPECT_NEAR(entity->x(), 300.0, 1e-3);
}

TEST(Box2DBodyTest, targetDestroyedIsForgotten)
{
    PhysicsScene scene(
        "World { Item { id: entity; objectName: \"entity\" } Body { objectName: \"body\"; target: "
        "entity } }");
    auto* body = scene.find<Box2DBody>("body");
    QSignalSpy changed(body, &Box2DBody::targetChanged);
    // Deleting the target must clear the pointer and emit targetChanged once. The later step
    // checks that the world no longer reaches the deleted item.
    delete scene.find<QQuickItem>("entity");
    EXPECT_EQ(body->target(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    scene.step(2);
}

TEST(Box2DBodyTest, collisionTestingOnlyModeLetsTheItemDriveTheBody)
{
    PhysicsScene scene(R"(
World {
    Body { objectName: "body"; x: 10; y: 10; collisionTestingOnlyMode: true; fixtures: Box { width: 16; height: 16; density: 1 } }
}
)");
    auto* body = scene.find<Box2DBody>("body");
    // In this mode the world does not move the item, so 20 steps of gravity leave it at (10, 10).
    scene.step(20);
    EXPECT_EQ(body->position(), QPointF(10, 10));
    body->setPosition(QPointF(64, 96));
    scene.step(1);
    // The item's position is pushed into the body: 64 / 32 = 2 m.
    EXPECT_NEAR(body->body()->GetPosition().x, 2.0f, 1e-5);
    EXPECT_EQ(body->position(), QPointF(64, 96));

    body->setCollisionTestingOnlyMode(false);
    scene.step(10);
    // Once the mode is off, the body falls from 96 again.
    EXPECT_GT(body->y(), 96.0);
}

TEST(Box2DBodyTest, activatingMovesTheItemToTheBodyAtOnce)
{
    PhysicsScene scene(
        "World { Body { objectName: \"body\"; fixtures: Box { width: 16; height: 16; density: 1 } } }");
    auto* body = scene.find<Box2DBody>("body");
    body->setActive(false);
    scene.step(5);
    EXPECT_EQ(body->position(), QPointF(0, 0));
    // This puts the b2Body at (1, -1) m, which is (32, 32) px, while the body is inactive.
    body->body()->SetTransform(b2Vec2(1, -1), 0);
    body->setActive(true);
    // Activation copies the body's transform to the item straight away, with no step in between.
    EXPECT_EQ(body->position(), QPointF(32, 32));
}

TEST(Box2DBodyTest, inactiveBodyNeitherMovesNorIsFound)
{
    PhysicsScene scene(
        "World { Body { objectName: \"body\"; active: false; fixtures: Box { width: 16; height: 16; "
        "density: 1 } } }");
    auto* body = scene.find<Box2DBody>("body");
    scene.step(10);
    EXPECT_EQ(body->position(), QPointF(0, 0));
    // The point (8, 8) lies inside the 16 × 16 box, so a null result means inactive bodies are
    // left out of bodyAt.
    EXPECT_EQ(scene.world()->bodyAt(QPointF(8, 8)), nullptr);
}

TEST(Box2DBodyTest, staticBodyKeepsTheVelocityPropertyToItself)
{
    PhysicsScene scene("World { Body { objectName: \"body\"; bodyType: Body.Static } }");
    auto* body = scene.find<Box2DBody>("body");
    body->setLinearVelocity(QPointF(64, 0));
    EXPECT_EQ(body->linearVelocity(), QPointF(64, 0));
    // Box2D keeps a static body's velocity at zero, while the QML property still reads back what
    // was set.
    EXPECT_EQ(body->body()->GetLinearVelocity(), b2Vec2(0, 0));
}

TEST(Box2DBodyTest, forceAndTorqueActOnEveryStep)
{
    PhysicsScene scene(R"(
World {
    gravity: Qt.point(0, 0)
    Body { objectName: "pushed"; force: Qt.point(10, 0); fixtures: Box { width: 32; height: 32; density: 1 } }
    Body { objectName: "turned"; x: 200; torque: 1; fixtures: Box { width: 32; height: 32; density: 1 } }
}
)");
    auto* pushed = scene.find<Box2DBody>("pushed");
    auto* turned = scene.find<Box2DBody>("turned");
    scene.step(30);
    EXPECT_GT(pushed->x(), 0.0);
    // With gravity at zero, the sideways force must not move the body in y.
    EXPECT_NEAR(pushed->y(), 0.0, 1e-3);
    EXPECT_GT(pushed->linearVelocity().x(), 0.0);
    EXPECT_GT(turned->rotation(), 0.0);
}

TEST(Box2DBodyTest, impulseAndWorldQueriesUsePixels)
{
    PhysicsScene scene(R"(
World {
    gravity: Qt.point(0, 0)
    Body { objectName: "body"; x: 32; y: 32; rotation: 90; fixtures: Box { width: 64; height: 64; density: 1 } }
}
)");
    auto* body = scene.find<Box2DBody>("body");
    // The 64 × 64 box centre lies at local (32, 32) px. Turning it 90° about the body origin at
    // (32, 32) puts it at (0, 64).
    const QPointF centre = body->getWorldCenter();
    EXPECT_NEAR(centre.x(), 0.0, 1e-4);
    EXPECT_NEAR(centre.y(), 64.0, 1e-4);
    const QPointF turned = body->getWorldVector(QPointF(32, 0));
    EXPECT_NEAR(turned.x(), 0.0, 1e-4);
    EXPECT_NEAR(turned.y(), 32.0, 1e-4);

    // The 2 × 2 m box of density 1 has a mass of 4. The impulse of 4 × 32 px is 4 units, flipped
    // to -4 in y, so the speed becomes -4 / 4 = -1 m/s.
    body->applyLinearImpulse(QPointF(0, 4 * 32), centre);
    EXPECT_NEAR(body->body()->GetLinearVelocity().y, -1.0f, 1e-5);
    body->resetVelocities();
    EXPECT_EQ(body->body()->GetLinearVelocity(), b2Vec2(0, 0));
}

TEST(Box2DBodyTest, settersRefuseWhatBox2DCannotTake)
{
    PhysicsScene scene("World { Body { objectName: \"body\"; linearDamping: 0.5 } }");
    auto* body = scene.find<Box2DBody>("body");
    MessageLog log;
    body->setLinearDamping(-1);
    body->setAngularDamping(qQNaN());
    body->setLinearVelocity(QPointF(qInf(), 0));
    body->setGravityScale(qQNaN());
    body->setPosition(QPointF(qQNaN(), 0));
    EXPECT_EQ(warnings(log).size(), 4) << warnings(log).join("\n").toStdString();
    // After the refusals the earlier damping of 0.5 stays on both the property and the b2Body, and
    // the position stays at the origin.
    EXPECT_EQ(body->linearDamping(), 0.5);
    EXPECT_FLOAT_EQ(body->body()->GetLinearDamping(), 0.5f);
    EXPECT_EQ(body->body()->GetPosition(), b2Vec2(0, 0));
    scene.step(3);
}
