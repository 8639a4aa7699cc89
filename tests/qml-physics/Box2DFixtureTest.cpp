/*
 * Checks how Box, Circle and Polygon fixtures turn their pixel geometry and material settings into
 * b2Fixture shapes. It also checks which shapes and values are refused with a warning, and that
 * changes made to a live fixture reach Box2D. Each helper loads a static body at the origin with
 * the fixture named "shape". The pixel checks multiply by 32 and flip y back.
 */
#include "box2dfixture.h"
#include "PhysicsScene.h"
#include "box2dbody.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

namespace {
// One body at the origin with the given fixture, named "shape".
b2Fixture* fixtureOf(PhysicsScene& scene, const QByteArray& fixture)
{
    // The load replaces whatever the scene held before, so each call gets a fresh body.
    scene.load("World { Body { objectName: \"body\"; bodyType: Body.Static; fixtures: " + fixture + " } }");
    auto* shape = scene.find<Box2DFixture>("shape");
    return shape ? shape->fixture() : nullptr;
}

// The warnings of a scene with a fixture that must make no Box2D fixture.
QStringList refusedFixture(const QByteArray& fixture)
{
    // The log is opened before the scene so that warnings written during loading are caught too.
    // The two steps check that the world still runs with the fixture refused.
    MessageLog log;
    PhysicsScene scene;
    EXPECT_EQ(fixtureOf(scene, fixture), nullptr) << fixture.constData();
    scene.step(2);
    return warnings(log);
}

QList<QPointF> cornersInPixels(b2Fixture* fixture)
{
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    QList<QPointF> corners;
    for (int i = 0; i < polygon->m_count; ++i)
        corners.append(QPointF(polygon->m_vertices[i].x * 32, polygon->m_vertices[i].y * -32));
    return corners;
}
} // namespace

TEST(Box2DFixtureTest, boxWithoutSizeIsAOneMetreSquareFromTheBodyOrigin)
{
    PhysicsScene scene;
    b2Fixture* fixture = fixtureOf(scene, "Box { objectName: \"shape\" }");
    ASSERT_NE(fixture, nullptr);
    const QList<QPointF> corners = cornersInPixels(fixture);
    ASSERT_EQ(corners.size(), 4);
    // A Box with no size is 32 × 32 px, one metre, with its top-left corner at the body origin.
    for (const QPointF& corner : {QPointF(0, 0), QPointF(32, 0), QPointF(32, 32), QPointF(0, 32)})
        EXPECT_TRUE(corners.contains(corner)) << corner.x() << "," << corner.y();
}

TEST(Box2DFixtureTest, liveBoxTakesANewGeometryInPlace)
{
    PhysicsScene scene;
    b2Fixture* fixture = fixtureOf(scene, "Box { objectName: \"shape\"; x: 8; y: 8; width: 16; height: 16 }");
    ASSERT_NE(fixture, nullptr);
    scene.find<Box2DFixture>("shape")->setWidth(64);
    // Resizing keeps the same b2Fixture: x 8 + width 64 gives a right edge at 72, and y 8 + 16
    // gives a bottom edge at 24.
    EXPECT_TRUE(cornersInPixels(fixture).contains(QPointF(72, 24)));
}

TEST(Box2DFixtureTest, circleCentreLiesAtTwiceTheItemPosition)
{
    PhysicsScene scene;
    b2Fixture* fixture = fixtureOf(scene, "Circle { objectName: \"shape\"; x: 10; y: 20; radius: 16 }");
    ASSERT_NE(fixture, nullptr);
    const auto* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
    // The centre sits at twice the item position: x 10 gives 20 px and y 20 gives 40 px. The 16 px
    // radius is 0.5 m.
    EXPECT_FLOAT_EQ(circle->m_p.x * 32, 20.0f);
    EXPECT_FLOAT_EQ(circle->m_p.y * -32, 40.0f);
    EXPECT_FLOAT_EQ(circle->m_radius, 0.5f);
    scene.find<QObject>("shape")->setProperty("radius", 32);
    EXPECT_FLOAT_EQ(circle->m_radius, 1.0f);
}

TEST(Box2DFixtureTest, polygonPointsAreOffsetByTheItemPosition)
{
    PhysicsScene scene;
    b2Fixture* fixture = fixtureOf(scene, "Polygon { objectName: \"shape\"; x: 32; vertices: [Qt.point(0, "
                                          "0), Qt.point(64, 0), Qt.point(0, 64)] }");
    ASSERT_NE(fixture, nullptr);
    const QList<QPointF> corners = cornersInPixels(fixture);
    EXPECT_EQ(corners.size(), 3);
    // Each vertex moves by x 32: (64, 0) becomes (96, 0) and (0, 64) becomes (32, 64).
    EXPECT_TRUE(corners.contains(QPointF(96, 0)));
    EXPECT_TRUE(corners.contains(QPointF(32, 64)));
}

TEST(Box2DFixtureTest, polygonWithTooFewOrTooManyVerticesNamesTheCount)
{
    // A Box2D polygon takes three to eight vertices, so 2 points and 9 points are both refused
    // with a warning that names the count.
    EXPECT_EQ(refusedFixture("Polygon { objectName: \"shape\"; vertices: [Qt.point(0, 0), Qt.point(9, 0)] }"),
              QStringList{"Polygon: Invalid number of vertices: 2"});
    QByteArray nine = "Polygon { objectName: \"shape\"; vertices: [";
    for (int i = 0; i < 9; ++i)
        nine += QByteArray(i ? ", " : "") + "Qt.point(" + QByteArray::number(qCos(i * 0.7) * 50) + ", " +
                QByteArray::number(qSin(i * 0.7) * 50) + ")";
    EXPECT_EQ(refusedFixture(nine + "] }"), QStringList{"Polygon: Invalid number of vertices: 9"});
}

TEST(Box2DFixtureTest, degeneratePolygonsAndThinBoxesAreRefusedWithOneWarning)
{
    // The polygon cases are collinear points, a triangle too small for Box2D, four copies of one
    // point, a NaN coordinate and an entry that is not a point. The box cases are a box 0.1 px
    // wide and a box with a negative height.
    const QByteArray cases[] = {
        "Polygon { objectName: \"shape\"; vertices: [Qt.point(0, 0), Qt.point(10, 10), Qt.point(20, 20)] }",
        "Polygon { objectName: \"shape\"; vertices: [Qt.point(0, 0), Qt.point(0.01, 0), Qt.point(0, 0.01)] }",
        "Polygon { objectName: \"shape\"; vertices: [Qt.point(5, 5), Qt.point(5, 5), Qt.point(5, 5), "
        "Qt.point(5, 5)] }",
        "Polygon { objectName: \"shape\"; vertices: [Qt.point(0, 0), Qt.point(NaN, 0), Qt.point(0, 10)] }",
        "Polygon { objectName: \"shape\"; vertices: [Qt.point(0, 0), Qt.point(64, 0), \"corner\"] }",
        "Box { objectName: \"shape\"; width: 0.1; height: 32 }",
        "Box { objectName: \"shape\"; width: 32; height: -0.15 }",
    };
    for (const QByteArray& fixture : cases) {
        const QStringList lines = refusedFixture(fixture);
        EXPECT_EQ(lines.size(), 1) << fixture.constData() << "\n" << lines.join("\n").toStdString();
    }
}

TEST(Box2DFixtureTest, narrowButValidShapesAreKept)
{
    PhysicsScene scene;
    // A width of 0.25 px is narrow but still kept, unlike the 0.1 px box refused above.
    EXPECT_NE(fixtureOf(scene, "Box { objectName: \"shape\"; width: 0.25; height: 32 }"), nullptr);
    PhysicsScene second;
    EXPECT_NE(fixtureOf(second,
                        "Polygon { objectName: \"shape\"; vertices: [Qt.point(0, 0), Qt.point(0.05, 0), "
                        "Qt.point(32, 32), Qt.point(0, 32)] }"),
              nullptr);
}

TEST(Box2DFixtureTest, materialSettersRefuseWhatBox2DCannotTake)
{
    PhysicsScene scene;
    b2Fixture* fixture = fixtureOf(scene, "Circle { objectName: \"shape\"; radius: 16; density: 2 }");
    ASSERT_NE(fixture, nullptr);
    auto* shape = scene.find<Box2DFixture>("shape");
    MessageLog log;
    shape->setDensity(-1);
    shape->setDensity(qInf());
    shape->setFriction(qQNaN());
    shape->setRestitution(qInf());
    shape->setProperty("radius", qQNaN());
    // Each of the five bad values gets one warning and is ignored.
    EXPECT_EQ(warnings(log).size(), 5) << warnings(log).join("\n").toStdString();
    EXPECT_EQ(shape->density(), 2.0f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 2.0f);
    // 0.2 is Box2D's default friction, left as it was by the NaN.
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.5f);
}

TEST(Box2DFixtureTest, liveDensityChangesTheBodyMass)
{
    PhysicsScene scene(
        R"(World { Body { objectName: "body"; fixtures: Box { objectName: "shape"; width: 32; height: 32; density: 1 } } })");
    b2Body* body = scene.find<Box2DBody>("body")->body();
    // 32 × 32 px is 1 m², so a density of 1 gives a mass of 1, and a density of 3 gives a mass of
    // 3.
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
    scene.find<Box2DFixture>("shape")->setDensity(3);
    EXPECT_FLOAT_EQ(body->GetMass(), 3.0f);
}

TEST(Box2DFixtureTest, filterChangesReachTheLiveFixture)
{
    PhysicsScene scene;
    b2Fixture* fixture =
        fixtureOf(scene, "Box { objectName: \"shape\"; categories: Box.Category2 | Box.Category3 }");
    ASSERT_NE(fixture, nullptr);
    // Category2 and Category3 are the bits 2 and 4, which make 6. The default mask 0xFFFF collides
    // with every category.
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 6);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    auto* shape = scene.find<Box2DFixture>("shape");
    shape->setCollidesWith(Box2DFixture::Category1);
    shape->setGroupIndex(-3);
    shape->setSensor(true);
    // Changing the filter and the sensor flag updates the live fixture without making it again.
    EXPECT_EQ(fixture->GetFilterData().maskBits, 1);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -3);
    EXPECT_TRUE(fixture->IsSensor());
}

TEST(Box2DFixtureTest, fixturesCollideOnlyWhereTheirFiltersAgree)
{
    PhysicsScene scene(R"(
World {
    Body { y: 300; bodyType: Body.Static; fixtures: Box { width: 640; height: 32; categories: Box.Category2 } }
    Body { objectName: "ghost"; x: 100; y: 200; fixtures: Box { width: 32; height: 32; density: 1; collidesWith: Box.Category1 } }
    Body { objectName: "solid"; x: 300; y: 200; fixtures: Box { width: 32; height: 32; density: 1 } }
}
)");
    scene.step(90);
    // The ghost collides only with Category1, but the ground is Category2, so it falls through the
    // ground's top at y 300.
    EXPECT_GT(scene.find<Box2DBody>("ghost")->y(), 300.0);
    // The solid box comes to rest just above y 268, where its 32 px height meets the ground's top
    // at y 300.
    EXPECT_NEAR(scene.find<Box2DBody>("solid")->y(), 267.52, 0.1);
}
