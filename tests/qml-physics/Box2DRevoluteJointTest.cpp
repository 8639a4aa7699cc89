/*
 * Checks three things about the revolute joint. Angles given to the joint are multiples of pi and
 * read back in radians. An enabled limit holds a swinging ball inside its arc. A lower angle above
 * the upper one is refused with a warning and kept back until a later setter makes the pair
 * consistent. Each scene comes from jointScene and links the anchor and ball bodies.
 */
#include "box2drevolutejoint.h"
#include "JointScene.h"

TEST(Box2DRevoluteJointTest, anglesAreWrittenInMultiplesOfPiAndReadInRadians)
{
    Box2DRevoluteJoint joint;
    joint.setLowerAngle(0.5f);
    // Writing 0.5 reads back 0.5 * pi, about 1.5708 radians.
    EXPECT_NEAR(joint.lowerAngle(), 1.5708, 1e-4);
}

TEST(Box2DRevoluteJointTest, limitsKeepThePendulumInItsArc)
{
    PhysicsScene scene(
        jointScene("RevoluteJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball;"
                   " enableLimit: true; lowerAngle: -0.1; upperAngle: 0.1 }"));
    auto* joint = static_cast<b2RevoluteJoint*>(scene.find<Box2DRevoluteJoint>("joint")->joint());
    EXPECT_NEAR(joint->GetLowerLimit(), -0.1 * b2_pi, 1e-5);
    for (int i = 0; i < 10; ++i) {
        scene.step(30);
        // The 0.1 radian margin beyond the 0.1 * pi limit allows for the overshoot a soft limit
        // lets through while the ball swings.
        EXPECT_LT(std::fabs(joint->GetJointAngle()), 0.1 * b2_pi + 0.1);
        // The anchor-to-ball distance holds near 96 at every check, so the pivot is kept while the
        // limit acts.
        EXPECT_NEAR(centreDistance(scene), 96.0, 1.0);
    }
}

TEST(Box2DRevoluteJointTest, lowerAboveUpperWaitsUntilConsistent)
{
    PhysicsScene scene;
    MessageLog log;
    scene.load(jointScene("RevoluteJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball;"
                          " enableLimit: true; lowerAngle: 0.5; upperAngle: 0.25 }"));
    // Loading the pair 0.5 above 0.25 gives exactly one warning.
    EXPECT_EQ(warnings(log).size(), 1);
    auto* joint = scene.find<Box2DRevoluteJoint>("joint");
    auto* revolute = static_cast<b2RevoluteJoint*>(joint->joint());
    ASSERT_NE(revolute, nullptr);
    // The Box2D joint exists, but neither inconsistent angle has reached it, so both limits are
    // still zero.
    EXPECT_EQ(revolute->GetLowerLimit(), 0.0f);
    EXPECT_EQ(revolute->GetUpperLimit(), 0.0f);
    // Raising upper to 0.75 makes 0.5 <= 0.75, so both the held lower angle and the new upper one
    // are applied together.
    joint->setUpperAngle(0.75f);
    EXPECT_NEAR(revolute->GetLowerLimit(), 0.5 * b2_pi, 1e-5);
    EXPECT_NEAR(revolute->GetUpperLimit(), 0.75 * b2_pi, 1e-5);
    // Lower 1.0 above upper 0.75 warns a second time and leaves the lower limit at 0.5 * pi.
    joint->setLowerAngle(1.0f);
    EXPECT_EQ(warnings(log).size(), 2);
    EXPECT_NEAR(revolute->GetLowerLimit(), 0.5 * b2_pi, 1e-5);
    scene.step(10);
}
