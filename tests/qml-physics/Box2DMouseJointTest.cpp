/*
 * Checks a MouseJoint pulling a moving body toward a target point. When no collisionBody is given,
 * it makes a ground body of its own to serve as body A, and that ground body is removed in every
 * way the joint can go. kMouse sets maxForce to 1000 times the ball's mass of π/4.
 */
#include "box2dmousejoint.h"
#include "JointScene.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace {
const QByteArray kMouse = "MouseJoint { objectName: \"joint\"; world: world; movingBody: ball;"
                          " targetPoint: Qt.point(196, 100); maxForce: 1000 * 0.7853981 }";

int bodyCount(const PhysicsScene& scene)
{
    return scene.world()->world()->GetBodyCount();
}
} // namespace

TEST(Box2DMouseJointTest, strongJointBringsItsBodyToTheTarget)
{
    PhysicsScene scene(jointScene(kMouse));
    auto* joint = scene.find<Box2DMouseJoint>("joint");
    ASSERT_NE(joint->joint(), nullptr);
    // The ball's mass of 0.7853981 is what kMouse's maxForce is a multiple of.
    EXPECT_NEAR(scene.find<Box2DBody>("ball")->body()->GetMass(), 0.7853981, 1e-5);
    const QPointF target(196 + 96, 100);
    joint->setTargetPoint(target);
    EXPECT_EQ(joint->targetPoint(), target);
    scene.step(120);
    // After 120 steps the ball's centre must lie within 1 px of a target that was moved 96 px to
    // the right.
    EXPECT_LT(QLineF(scene.find<Box2DBody>("ball")->getWorldCenter(), target).length(), 1.0);
}

TEST(Box2DMouseJointTest, groundBodyGoesWithTheJointHoweverItGoes)
{
    PhysicsScene scene(jointScene(kMouse));
    auto* joint = scene.find<Box2DMouseJoint>("joint");
    ASSERT_NE(joint->groundBody(), nullptr);
    // Counting the anchor, the ball and the joint's own ground body gives three bodies.
    EXPECT_EQ(bodyCount(scene), 3);
    // cleanup removes both the b2Joint and the ground body from the world.
    joint->cleanup(scene.world()->world());
    EXPECT_EQ(joint->joint(), nullptr);
    EXPECT_EQ(joint->groundBody(), nullptr);
    EXPECT_EQ(bodyCount(scene), 2);

    PhysicsScene deleted(jointScene(kMouse));
    delete deleted.find<Box2DMouseJoint>("joint");
    // Deleting the joint object also removes its ground body.
    EXPECT_EQ(bodyCount(deleted), 2);

    PhysicsScene withBody(jointScene(kMouse));
    QPointer<Box2DMouseJoint> orphaned = withBody.find<Box2DMouseJoint>("joint");
    // Deleting the ball deletes the joint, which removes its ground body, leaving only the anchor.
    delete withBody.find<Box2DBody>("ball");
    EXPECT_TRUE(orphaned.isNull());
    EXPECT_EQ(bodyCount(withBody), 1);
    withBody.step(3);
}

TEST(Box2DMouseJointTest, collisionBodySetFirstStandsInForTheGround)
{
    PhysicsScene scene(jointScene(
        "MouseJoint { objectName: \"joint\"; world: world; collisionBody: anchor; movingBody: ball;"
        " maxForce: 100 }"));
    auto* joint = scene.find<Box2DMouseJoint>("joint");
    EXPECT_EQ(joint->groundBody(), nullptr);
    // With a collisionBody set, no ground body is made and that body becomes body A.
    EXPECT_EQ(joint->joint()->GetBodyA(), scene.find<Box2DBody>("anchor")->body());
    EXPECT_EQ(joint->bodyB(), scene.find<Box2DBody>("ball"));
}

TEST(Box2DMouseJointTest, liveFrequencyBecomesStiffness)
{
    PhysicsScene scene(jointScene(kMouse));
    auto* joint = scene.find<Box2DMouseJoint>("joint");
    auto* mouse = static_cast<b2MouseJoint*>(joint->joint());
    const float stiffness = mouse->GetStiffness();
    EXPECT_GT(stiffness, 0.0f);
    joint->setFrequencyHz(10);
    // Stiffness grows with the square of the frequency, so a fourfold stiffness at 10 Hz means the
    // frequency before was 5 Hz.
    EXPECT_NEAR(mouse->GetStiffness(), 4 * stiffness, 1e-3 * stiffness);
}
