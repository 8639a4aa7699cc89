/*
 * Checks a PrismaticJoint's axis, translation limits in pixels and motor. It also checks how a
 * lower limit above the upper limit is handled: a warning, then the limits are applied once they
 * agree. Both tests use jointScene's anchor and ball.
 */
#include "box2dprismaticjoint.h"
#include "JointScene.h"

TEST(Box2DPrismaticJointTest, motorDrivesTheBodyAlongTheAxisUpToTheLimit)
{
    PhysicsScene scene(
        jointScene("PrismaticJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball;"
                   " axis: Qt.point(1, 0); enableLimit: true; lowerTranslation: -32; upperTranslation: 32;"
                   " enableMotor: true; motorSpeed: 2; maxMotorForce: 1000 }"));
    auto* joint = scene.find<Box2DPrismaticJoint>("joint");
    EXPECT_FLOAT_EQ(joint->lowerTranslation(), -32.0f);
    EXPECT_FLOAT_EQ(joint->upperTranslation(), 32.0f);
    EXPECT_EQ(joint->axis(), QPointF(1, 0));
    auto* ball = scene.find<Box2DBody>("ball");
    scene.step(120);
    // The motor pushes the ball along the x axis until the upper limit of 32 px, 1 m, stops it at
    // 196 + 32.
    EXPECT_NEAR(ball->getWorldCenter().x(), 196.0 + 32.0, 1.0);
    EXPECT_NEAR(ball->getWorldCenter().y(), 100.0, 0.5);
}

TEST(Box2DPrismaticJointTest, lowerAboveUpperWaitsUntilConsistent)
{
    PhysicsScene scene;
    MessageLog log;
    scene.load(jointScene("PrismaticJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball;"
                          " lowerTranslation: 64; upperTranslation: 32 }"));
    // The limits given in the wrong order give one warning, yet the b2PrismaticJoint is still
    // made.
    EXPECT_EQ(warnings(log).size(), 1);
    auto* joint = scene.find<Box2DPrismaticJoint>("joint");
    auto* prismatic = static_cast<b2PrismaticJoint*>(joint->joint());
    ASSERT_NE(prismatic, nullptr);
    joint->setUpperTranslation(96);
    // Once the upper limit is raised to 96, the two agree and reach Box2D as 64 / 32 = 2 m and 96
    // / 32 = 3 m.
    EXPECT_FLOAT_EQ(prismatic->GetLowerLimit(), 2.0f);
    EXPECT_FLOAT_EQ(prismatic->GetUpperLimit(), 3.0f);
    scene.step(10);
}
