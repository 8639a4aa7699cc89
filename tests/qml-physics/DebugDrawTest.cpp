/*
 * Paints a Box2DDebugDraw view straight onto a white image with a QPainter and checks pixels.
 * Shapes show in Box2D's debug colours at the positions of their bodies over a darkened backdrop,
 * and a view with no world paints nothing.
 */
#include "PhysicsScene.h"
#include "box2ddebugdraw.h"

#include <QImage>
#include <QPainter>

namespace {
// A dynamic box at (100, 100) and a static circle around (300, 100), with a 640 x 480 debug view.
const QByteArray kScene = R"(
Item {
    width: 640; height: 480
    World { id: world; gravity: Qt.point(0, 0) }
    Body { x: 100; y: 100; fixtures: Box { width: 64; height: 64; density: 1 } }
    Body { x: 300; y: 100; bodyType: Body.Static; fixtures: Circle { radius: 32 } }
    DebugDraw { objectName: "view"; world: world; width: 640; height: 480 }
}
)";

QImage paintView(Box2DDebugDraw* view)
{
    // The image matches the view's 640 x 480 size, so scene coordinates map directly onto pixel
    // coordinates.
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view->paint(&painter);
    return image;
}
} // namespace

TEST(DebugDrawTest, shapesShowInTheirBox2DColoursWhereTheBodiesAre)
{
    PhysicsScene scene(kScene);
    const QImage image = paintView(scene.find<Box2DDebugDraw>("view"));
    // Awake dynamic bodies are pink (0.9, 0.7, 0.7), static ones green (0.5, 0.9, 0.5).
    EXPECT_EQ(image.pixelColor(132, 132), QColor(229, 178, 178));
    // Each channel is its fraction times 255, truncated: 0.9 gives 229, 0.7 gives 178 and 0.5
    // gives 127.
    EXPECT_EQ(image.pixelColor(300, 100), QColor(127, 229, 127));
    const QColor backdrop = image.pixelColor(500, 400);
    EXPECT_LT(backdrop.red(), 255);
    // The empty backdrop darkens the white evenly, leaving a grey with equal red and blue below
    // 255.
    EXPECT_EQ(backdrop.red(), backdrop.blue());
}

TEST(DebugDrawTest, viewWithoutWorldPaintsNothing)
{
    PhysicsScene scene(kScene);
    auto* view = scene.find<Box2DDebugDraw>("view");
    // With no world the view draws neither shapes nor backdrop, so the image stays white.
    view->setWorld(nullptr);
    const QImage image = paintView(view);
    EXPECT_EQ(image.pixelColor(132, 132), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(500, 400), QColor(Qt::white));
}
