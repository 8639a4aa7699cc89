/*
 * Checks the weld joint. A ball welded to the static anchor keeps its position and rotation. An
 * anchor offset does not pull the bodies together. Setting a reference angle on a live weld warns.
 */
#include "box2dweldjoint.h"
#include "JointScene.h"

TEST(Box2DWeldJointTest, bodyWeldedToAStaticBodyStaysWhereItIs)
{
    PhysicsScene scene(
        jointScene("WeldJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball }"));
    auto* ball = scene.find<Box2DBody>("ball");
    const QPointF start = ball->getWorldCenter();
    double drift = 0.0;
    for (int i = 0; i < 300; ++i) {
        scene.step(1);
        // drift is the greatest distance the centre reaches from where it started, over all 300
        // steps.
        drift = std::max(drift, QLineF(start, ball->getWorldCenter()).length());
    }
    EXPECT_LT(drift, 0.5);
    EXPECT_NEAR(ball->rotation(), 0.0, 0.5);
}

TEST(Box2DWeldJointTest, anchorOffsetKeepsTheBodiesWhereTheyAre)
{
    PhysicsScene scene(
        jointScene("WeldJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball;"
                   " localAnchorA: Qt.point(48, 0) }"));
    auto* ball = scene.find<Box2DBody>("ball");
    const QPointF start = ball->getWorldCenter();
    scene.step(300);
    EXPECT_LT(QLineF(start, ball->getWorldCenter()).length(), 0.5);
}

TEST(Box2DWeldJointTest, referenceAngleOfALiveWeldWarns)
{
    PhysicsScene scene(
        jointScene("WeldJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball }"));
    MessageLog log;
    // Changing the reference angle once the Box2D joint exists gives exactly one warning.
    scene.find<Box2DWeldJoint>("joint")->setReferenceAngle(0.5f);
    EXPECT_EQ(warnings(log).size(), 1);
}
