/*
 * Checks how a DistanceJoint turns its pixel length and spring settings into Box2D's length,
 * minimum and maximum lengths, stiffness and damping, and that the bodies keep that distance while
 * the world steps. The scene comes from jointScene, with bodies named anchor and ball whose
 * centres start 96 px apart. centreDistance measures that distance after each run of steps.
 */
#include "box2ddistancejoint.h"
#include "JointScene.h"

#include <box2d/b2_body.h>

TEST(Box2DDistanceJointTest, withoutLengthTheStartingDistanceHolds)
{
    PhysicsScene scene(
        jointScene("DistanceJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball }"));
    auto* joint = scene.find<Box2DDistanceJoint>("joint");
    // With no length set, the joint takes the starting distance between the bodies, 96 px.
    EXPECT_FLOAT_EQ(joint->length(), 96.0f);
    for (int i = 0; i < 10; ++i) {
        scene.step(30);
        EXPECT_NEAR(centreDistance(scene), 96.0, 1.0);
    }
}

TEST(Box2DDistanceJointTest, lengthHoldsTheBodiesAtItFromElsewhere)
{
    PhysicsScene scene(jointScene(
        "DistanceJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball; length: 64 }"));
    auto* joint = scene.find<Box2DDistanceJoint>("joint");
    EXPECT_FLOAT_EQ(joint->length(), 64.0f) << "read as it was written";
    auto* boxJoint = static_cast<b2DistanceJoint*>(joint->joint());
    // A rigid length of 64 px sets both the minimum and the maximum length to 64 / 32 = 2 m.
    EXPECT_FLOAT_EQ(boxJoint->GetMinLength(), 2.0f);
    EXPECT_FLOAT_EQ(boxJoint->GetMaxLength(), 2.0f);
    // The first 30 steps are left unchecked while the bodies settle at the new length.
    scene.step(30);
    for (int i = 0; i < 9; ++i) {
        scene.step(30);
        EXPECT_NEAR(centreDistance(scene), 64.0, 1.0);
    }
}

TEST(Box2DDistanceJointTest, springSettlesAtItsLength)
{
    PhysicsScene scene(jointScene(
        "DistanceJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball; length: 64;"
        " frequencyHz: 2; dampingRatio: 0.5 }",
        "Qt.point(0, 0)"));
    auto* boxJoint = static_cast<b2DistanceJoint*>(scene.find<Box2DDistanceJoint>("joint")->joint());
    EXPECT_GT(boxJoint->GetStiffness(), 0.0f);
    EXPECT_GT(boxJoint->GetDamping(), 0.0f);
    // A spring frequency makes the joint soft: stiffness and damping become positive, and the
    // maximum length is lifted far out of reach, so only the spring holds the bodies.
    EXPECT_GT(boxJoint->GetMaxLength(), 1e6f);
    scene.step(20);
    EXPECT_LT(centreDistance(scene), 90.0);
    scene.step(280);
    EXPECT_NEAR(centreDistance(scene), 64.0, 1.0);
}

TEST(Box2DDistanceJointTest, liveSettingsBecomeStiffnessAndWakeTheBodies)
{
    PhysicsScene scene(jointScene(
        "DistanceJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball; length: 96 }",
        "Qt.point(0, 0)"));
    auto* joint = scene.find<Box2DDistanceJoint>("joint");
    scene.step(60);
    b2Body* ball = scene.find<Box2DBody>("ball")->body();
    // After 60 steps at rest the ball has gone to sleep, so any later waking comes from the
    // setter.
    ASSERT_FALSE(ball->IsAwake());
    joint->setFrequencyHz(1);
    auto* boxJoint = static_cast<b2DistanceJoint*>(joint->joint());
    EXPECT_TRUE(ball->IsAwake());
    EXPECT_GT(boxJoint->GetStiffness(), 0.0f);
    joint->setDampingRatio(0.7f);
    joint->setLength(48);
    scene.step(300);
    EXPECT_NEAR(centreDistance(scene), 48.0, 1.0);
    joint->setFrequencyHz(0);
    EXPECT_EQ(boxJoint->GetStiffness(), 0.0f);
    // A frequency of 0 makes the joint rigid again: the stiffness is 0 and the maximum length is
    // the current 48 px, which is 1.5 m.
    EXPECT_FLOAT_EQ(boxJoint->GetMaxLength(), 1.5f);
}
