/*
 * Checks the rope joint. A hanging ball never gets further than maxLength from the anchor. A ball
 * already closer stays where it is. Unset anchors take defaults one metre to each side. A new
 * maximum on a live rope warns yet still takes effect.
 */
#include "box2dropejoint.h"
#include "JointScene.h"

namespace {
// Both anchors sit at the body centres, so the rope length is measured centre to centre with a
// maximum of 128 pixels.
const QByteArray kRope =
    "RopeJoint { objectName: \"joint\"; world: world; bodyA: anchor; bodyB: ball; maxLength: 128;"
    " localAnchorA: Qt.point(0, 0); localAnchorB: Qt.point(0, 0) }";
} // namespace

TEST(Box2DRopeJointTest, hangingBodyNeverGoesBeyondTheMaximum)
{
    PhysicsScene scene(jointScene(kRope));
    // 128 pixels read back as 4, so maxLength() reports metres at 32 pixels each.
    EXPECT_FLOAT_EQ(scene.find<Box2DRopeJoint>("joint")->maxLength(), 4.0f);
    double longest = 0.0;
    for (int i = 0; i < 300; ++i) {
        scene.step(1);
        longest = std::max(longest, centreDistance(scene));
    }
    // Over 300 steps the greatest distance reaches the maximum but stays within a pixel of 128.
    EXPECT_LT(longest, 128.0 + 1.0);
    EXPECT_GT(longest, 127.0);
    EXPECT_GT(scene.find<Box2DBody>("ball")->y(), 100.0);
}

TEST(Box2DRopeJointTest, ropeShorterThanTheMaximumHangsSlack)
{
    // The ball starts 96 from the anchor, inside the 128 maximum, so after 120 steps it has not
    // moved away.
    PhysicsScene scene(jointScene(kRope, "Qt.point(0, 0)"));
    scene.step(120);
    EXPECT_NEAR(centreDistance(scene), 96.0, 0.01);
}

TEST(Box2DRopeJointTest, unsetAnchorsLieOneMetreOutside)
{
    PhysicsScene scene(jointScene("RopeJoint { objectName: \"joint\" }"));
    auto* joint = scene.find<Box2DRopeJoint>("joint");
    // 32 pixels is one metre, so the defaults lie one metre left of A and one metre right of B,
    // with maxLength left at zero.
    EXPECT_EQ(joint->localAnchorA(), QPointF(-32, 0));
    EXPECT_EQ(joint->localAnchorB(), QPointF(32, 0));
    EXPECT_EQ(joint->maxLength(), 0.0f);
}

TEST(Box2DRopeJointTest, changingTheMaximumOfALiveRopeWarnsAndTakesEffect)
{
    PhysicsScene scene(jointScene(kRope));
    MessageLog log;
    // Shrinking to 64 on a live joint warns once, and after 300 steps the ball has been pulled in
    // to about 64.
    scene.find<Box2DRopeJoint>("joint")->setMaxLength(64);
    EXPECT_EQ(warnings(log).size(), 1);
    scene.step(300);
    EXPECT_NEAR(centreDistance(scene), 64.0, 1.0);
}
