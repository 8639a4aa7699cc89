/*
 * Checks that each physics type listed in kTypes can be created from QML under both the Box2D and
 * the Zanth imports. It also checks that body-type enums and fixture category flags read correctly
 * in QML expressions.
 */
#include "PhysicsScene.h"
#include "box2dbody.h"

namespace {
const char* const kTypes[] = {"World",         "Body",       "Box",           "Circle",
                              "Polygon",       "DebugDraw",  "DistanceJoint", "PrismaticJoint",
                              "RevoluteJoint", "MouseJoint", "RopeJoint",     "WeldJoint"};

// Whether every physics type can be created from the given import.
void expectAllTypes(const QByteArray& import)
{
    PhysicsScene scene;
    for (const char* type : kTypes) {
        SCOPED_TRACE(import.toStdString() + " " + type);
        // Each type is created empty, with no world or bodies, so this checks only that its name
        // is registered.
        createQml(&scene.engine, "import QtQuick 2.15\n" + import + "\n" + type + " {}");
    }
}
} // namespace

TEST(Box2DPluginTest, physicsTypesImportAsBox2DAndAsZanth)
{
    expectAllTypes("import Box2D 1.0");
    expectAllTypes("import Zanth 1.0");
}

TEST(Box2DPluginTest, enumsAndFlagsReadFromQml)
{
    PhysicsScene scene(
        "World { Body { objectName: \"body\"; bodyType: Body.Kinematic;"
        " fixtures: Box { objectName: \"shape\"; collidesWith: Box.All & ~Box.Category16 } } }");
    EXPECT_EQ(scene.find<Box2DBody>("body")->bodyType(), Box2DBody::Kinematic);
    // Category16 is the top one of sixteen category bits, so clearing it from All leaves 0x7FFF.
    EXPECT_EQ(scene.find<Box2DFixture>("shape")->collidesWith().toInt(), 0x7FFF);
}
