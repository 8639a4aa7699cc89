/*
 * Checks the joint lifecycle shared by every joint type, shown here with a DistanceJoint. The
 * Box2D joint is made only once the world and both bodies are known and complete, and it is
 * refused when the bodies cannot be joined. It goes away together with either body, with itself,
 * or with the whole scene. kTwoBodies puts left and right 96 px apart, with far further off, and
 * gravity at zero.
 */
#include "PhysicsScene.h"
#include "box2dbody.h"
#include "box2ddistancejoint.h"

#include <box2d/b2_world.h>

#include <QSignalSpy>

namespace {
const QByteArray kTwoBodies = R"(
World {
    id: world
    gravity: Qt.point(0, 0)
    Body { id: left; objectName: "left"; x: 0; fixtures: Box { width: 16; height: 16; density: 1 } }
    Body { id: right; objectName: "right"; x: 96; fixtures: Box { width: 16; height: 16; density: 1 } }
    Body { id: far; objectName: "far"; x: 200; fixtures: Box { width: 16; height: 16; density: 1 } }
}
)";

// Sets the world and then the two bodies, the order a joint declared after its bodies gets them in.
void join(Box2DJoint& joint, Box2DWorld* world, const char* bodyA, const char* bodyB, PhysicsScene& scene)
{
    joint.setWorld(world);
    // The world is set before the bodies, so the Box2D joint is made on the last call.
    joint.setBodyA(scene.find<Box2DBody>(bodyA));
    joint.setBodyB(scene.find<Box2DBody>(bodyB));
}
} // namespace

TEST(Box2DJointTest, jointIsMadeOnceWorldAndBothBodiesAreThere)
{
    PhysicsScene scene(kTwoBodies);
    Box2DDistanceJoint joint;
    joint.setBodyA(scene.find<Box2DBody>("left"));
    joint.setBodyB(scene.find<Box2DBody>("right"));
    // With both bodies set but no world yet, no Box2D joint can exist.
    EXPECT_EQ(joint.joint(), nullptr);
    joint.setWorld(scene.world());
    ASSERT_NE(joint.joint(), nullptr);
    // fromJoint maps the b2Joint back to the object that owns it.
    EXPECT_EQ(Box2DJoint::fromJoint(joint.joint()), &joint);
    EXPECT_EQ(scene.world()->world()->GetJointCount(), 1);
}

TEST(Box2DJointTest, jointWaitsForBodiesMadeAfterIt)
{
    PhysicsScene scene("World {}");
    const QByteArray body = "import Box2D 1.0\nBody { fixtures: Box { width: 8; height: 8; density: 1 } }";
    QQmlComponent first(&scene.engine);
    first.setData(body, QUrl());
    QQmlComponent second(&scene.engine);
    second.setData(body, QUrl());
    // beginCreate without completeCreate leaves both bodies incomplete, so they have no b2Body
    // yet.
    std::unique_ptr<QObject> a(first.beginCreate(scene.engine.rootContext()));
    std::unique_ptr<QObject> b(second.beginCreate(scene.engine.rootContext()));
    Box2DDistanceJoint joint;
    QSignalSpy bodyAChanged(&joint, &Box2DJoint::bodyAChanged);
    joint.setWorld(scene.world());
    joint.setBodyA(static_cast<Box2DBody*>(a.get()));
    joint.setBodyB(static_cast<Box2DBody*>(b.get()));
    // A body given while it is still incomplete is held back, and bodyA reads null until it
    // completes.
    EXPECT_EQ(joint.bodyA(), nullptr);
    first.completeCreate();
    EXPECT_EQ(joint.bodyA(), a.get());
    // Completing the first body hands it to the joint and emits bodyAChanged once, but the joint
    // still waits for the second body.
    EXPECT_EQ(bodyAChanged.count(), 1);
    EXPECT_EQ(joint.joint(), nullptr);
    second.completeCreate();
    EXPECT_NE(joint.joint(), nullptr);
}

TEST(Box2DJointTest, settingABodyTwiceKeepsTheFirst)
{
    PhysicsScene scene(kTwoBodies);
    Box2DDistanceJoint joint;
    joint.setBodyA(scene.find<Box2DBody>("left"));
    joint.setBodyA(scene.find<Box2DBody>("far"));
    // The second setBodyA is ignored, so a body cannot be swapped once one is set.
    EXPECT_EQ(joint.bodyA(), scene.find<Box2DBody>("left"));
}

// A joint that cannot be made is refused with one warning, and the world steps on without it.
TEST(Box2DJointTest, aJointBetweenBodiesThatCannotBeJoinedIsRefusedWithOneWarning)
{
    const struct
    {
        const char* why;
        bool otherWorld;
        const char* bodyB;
    } rows[] = {
        {"one body at both ends", false, "left"},
        {"bodies of another world", true, "right"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        PhysicsScene scene(kTwoBodies);
        PhysicsScene other("World {}");
        MessageLog log;
        Box2DDistanceJoint joint;
        // Each row gives the joint either the same body at both ends, or bodies whose world is not
        // the joint's.
        join(joint, row.otherWorld ? other.world() : scene.world(), "left", row.bodyB, scene);
        EXPECT_EQ(joint.joint(), nullptr);
        EXPECT_EQ(warnings(log).size(), 1);
        // The steps check that the world still runs with the joint refused.
        scene.step(2);
    }
}

TEST(Box2DJointTest, bodyDestroyedTakesItsJointsAndTheirItems)
{
    PhysicsScene scene(kTwoBodies);
    QPointer<Box2DDistanceJoint> joint = new Box2DDistanceJoint;
    join(*joint, scene.world(), "left", "right", scene);
    ASSERT_NE(joint->joint(), nullptr);
    // Deleting one body deletes the joint object as well as its b2Joint, which the QPointer shows
    // by going null.
    delete scene.find<Box2DBody>("right");
    EXPECT_TRUE(joint.isNull());
    EXPECT_EQ(scene.world()->world()->GetJointCount(), 0);
    scene.step(2);
}

TEST(Box2DJointTest, deletedJointLeavesTheWorld)
{
    PhysicsScene scene(kTwoBodies);
    auto joint = std::make_unique<Box2DDistanceJoint>();
    join(*joint, scene.world(), "left", "right", scene);
    // Destroying the joint object must remove its b2Joint from the world.
    joint.reset();
    EXPECT_EQ(scene.world()->world()->GetJointCount(), 0);
    scene.step(2);
}

TEST(Box2DJointTest, worldGoingFirstTakesJointsDeclaredInQml)
{
    // The replace puts a QML DistanceJoint inside the World, between left and right.
    PhysicsScene scene(QByteArray(kTwoBodies)
                           .replace("gravity: Qt.point(0, 0)",
                                    "gravity: Qt.point(0, 0)\n DistanceJoint { objectName: "
                                    "\"joint\"; world: world; bodyA: left; bodyB: right }"));
    QPointer<Box2DDistanceJoint> joint = scene.find<Box2DDistanceJoint>("joint");
    ASSERT_NE(joint->joint(), nullptr);
    // Resetting the scene root destroys the World, and the joint declared in it goes too.
    scene.root.reset();
    EXPECT_TRUE(joint.isNull());
}
