// Canvas items drawn by the scene graph: what onPaint paints appears at the canvas's place, again when the
// canvas asks to paint, and a canvas that does not ask costs its frames nothing.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"

#include "base_nodes/ZTNode.h"
#include "scenegraphwrapper.h"
#include "sprite_nodes/ZTImageNode.h"
#include "ztcanvasmanager.h"

#include <QQuickItem>

using namespace zanth2d;

namespace {

// Finds the first direct QObject child of the wrapper that is a ZTCanvasManager, or null if there
// is none.
ZTCanvasManager* canvasManager()
{
    for (QObject* child : engine->wrapper().children()) {
        if (auto* manager = qobject_cast<ZTCanvasManager*>(child))
            return manager;
    }
    return nullptr;
}

// Each of red, green and blue must be within 3 of the expected value; alpha is ignored.
bool isColour(const QColor& actual, const QColor& expected)
{
    return qAbs(actual.red() - expected.red()) <= 3 && qAbs(actual.green() - expected.green()) <= 3 &&
           qAbs(actual.blue() - expected.blue()) <= 3;
}

// A 60 x 40 canvas at (20, 10) that fills its left half with `fill`, over black.
const QByteArray kCanvas =
    "import QtQuick 2.15\nItem { width: 120; height: 80\n"
    "  Canvas { objectName: \"canvas\"; x: 20; y: 10; width: 60; height: 40\n"
    "    property color fill: \"red\"\n"
    "    onPaint: { var ctx = getContext(\"2d\"); ctx.clearRect(0, 0, width, height);\n"
    "               ctx.fillStyle = fill; ctx.fillRect(0, 0, width / 2, height) } } }\n";

} // namespace

TEST(CanvasDrawing, whatOnPaintPaintsIsDrawnAtTheCanvassPlace)
{
    QQuickItem* root = engine->loadShown(kCanvas);
    // The left half is red from x 20 to 49 and y 10 to 49; up to ten frames are allowed for the
    // first paint.
    ASSERT_TRUE(engine->stepFramesWithin(10, [] { return isColour(engine->pixel(30, 20), Qt::red); }));
    // (20, 10) and (49, 49) are the red half's opposite corners; the next three pixels sit one
    // past its left, right and bottom edges.
    EXPECT_TRUE(isColour(engine->pixel(20, 10), Qt::red));
    EXPECT_TRUE(isColour(engine->pixel(49, 49), Qt::red));
    EXPECT_TRUE(isColour(engine->pixel(19, 20), Qt::black));
    EXPECT_TRUE(isColour(engine->pixel(50, 20), Qt::black));
    EXPECT_TRUE(isColour(engine->pixel(30, 50), Qt::black));
    // The drawn picture lives in the canvas node's child with tag 0, an image node holding a
    // texture.
    auto* image = dynamic_cast<ZTImageNode*>(engine->nodeOf(findItem(root, "canvas"))->getChildByTag(0));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->getTexture(), nullptr);
}

TEST(CanvasDrawing, aRequestedPaintIsDrawnAndAStillCanvasTakesNoPicture)
{
    QQuickItem* root = engine->loadShown(kCanvas);
    ASSERT_TRUE(engine->stepFramesWithin(10, [] { return isColour(engine->pixel(30, 20), Qt::red); }));
    ZTCanvasManager* manager = canvasManager();
    ASSERT_NE(manager, nullptr);
    // Counted after the first paint, so five idle frames must leave it unchanged.
    const unsigned long taken = manager->picturesTaken();
    engine->stepFrames(5);
    EXPECT_EQ(manager->picturesTaken(), taken);

    QQuickItem* canvas = findItem(root, "canvas");
    canvas->setProperty("fill", QColor(Qt::blue));
    // requestPaint makes onPaint run again with the new fill; the manager must take exactly one
    // more picture for it.
    QMetaObject::invokeMethod(canvas, "requestPaint");
    ASSERT_TRUE(engine->stepFramesWithin(10, [] { return isColour(engine->pixel(30, 20), Qt::blue); }));
    EXPECT_EQ(manager->picturesTaken(), taken + 1);
}

TEST(CanvasDrawing, aCanvasFadesWithItsOpacityAndItsParents)
{
    // The slice of kCanvas from its Canvas line keeps its last brace, which now closes the group;
    // the added one closes the root.
    QQuickItem* root = engine->loadShown("import QtQuick 2.15\nItem { width: 120; height: 80\n"
                                         "  Item { objectName: \"group\"; opacity: 0.5\n" +
                                         kCanvas.mid(kCanvas.indexOf("  Canvas")) + "}\n");
    ASSERT_TRUE(engine->stepFramesWithin(10, [] { return engine->pixel(30, 20).red() > 100; }));
    // Half opacity over black gives red near 255 x 0.5, about 128.
    EXPECT_NEAR(engine->pixel(30, 20).red(), 128, 4);
    findItem(root, "group")->setOpacity(1);
    engine->stepFrames(1);
    // The parent's opacity change alone brings the canvas back to full red within a frame.
    EXPECT_TRUE(isColour(engine->pixel(30, 20), Qt::red));
}
