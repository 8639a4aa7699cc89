// Rectangles drawn by the scene graph, checked by the pixels of the window.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"

#include "base_nodes/ZTNode.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "scenegraphwrapper.h"
#include "support/ZTGLStateCache.h"
#include "support/ZTRenderer.h"

#include <QQuickItem>

using namespace zanth2d;

namespace {

// Returns the child tagged 0 of the engine node mirrored from the item, but only when that child
// is a ZTLayerColor. It returns null when the item has no node or the child is of another type, so
// a non-null result shows that the rectangle is drawn as a plain colour layer.
ZTLayerColor* layerOf(QQuickItem* item)
{
    ZTNode* node = engine->wrapper().getNodeFromObject(item);
    return node ? dynamic_cast<ZTLayerColor*>(node->getChildByTag(0)) : nullptr;
}

// The test's colours are pure, so a channel near 255 or 0 tells them apart.
::testing::AssertionResult isColor(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    // Each channel is compared on its own and alpha is ignored. For example, a half-faded red read
    // as 126 passes against an expected 127 at the default tolerance of 3, while 131 fails.
    if (qAbs(actual.red() - expected.red()) <= tolerance &&
        qAbs(actual.green() - expected.green()) <= tolerance &&
        qAbs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    // Both colours are printed as #rrggbb names, so a failing check shows which pixel was read.
    return ::testing::AssertionFailure()
           << "pixel " << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

// The roots here are plain Items, so the tests expect black wherever nothing covers a pixel.
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

} // namespace

// A box at x 10 with width 30 covers columns 10..39, and at y 20 with height 15 it covers rows
// 20..34. The checks at column 9, column 40 and row 35 fall just outside, which pins both the
// edges and a top-left origin with y growing downward.
TEST(RectangleDrawing, aRectangleFillsItsBoxInItsColourFromTheTopLeftCorner)
{
    engine->load("import QtQuick 2.15\nItem { width: 200; height: 100\n"
                 "  Rectangle { x: 10; y: 20; width: 30; height: 15; color: \"red\" } }\n");
    const QImage window = engine->grabWindow();
    // The grabbed window must have the root item's 200 x 100 size, or the pixel coordinates below
    // would not match the scene.
    EXPECT_EQ(window.size(), QSize(200, 100));
    EXPECT_TRUE(isColor(window.pixelColor(10, 20), kRed));
    EXPECT_TRUE(isColor(window.pixelColor(39, 34), kRed));
    EXPECT_TRUE(isColor(window.pixelColor(9, 20), kBlack));
    EXPECT_TRUE(isColor(window.pixelColor(40, 34), kBlack));
    EXPECT_TRUE(isColor(window.pixelColor(39, 35), kBlack));
}

TEST(RectangleDrawing, colourSizeAndVisibilityChangesShowInTheNextFrame)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  Rectangle { objectName: \"box\"; width: 20; height: 20; color: \"red\" } }\n");
    QQuickItem* box = findItem(root, "box");
    // Colour and width change before a single frame step. The pixel at x 35 lies only inside the
    // widened box (20 to 40), so it proves that both changes reached the same frame.
    box->setProperty("color", QColor(kBlue));
    box->setWidth(40);
    engine->stepFrames(1);
    EXPECT_TRUE(isColor(engine->pixel(35, 10), kBlue));
    // Once the rectangle is hidden, the pixel it covered goes back to black, so an invisible
    // rectangle draws nothing.
    box->setVisible(false);
    engine->stepFrames(1);
    EXPECT_TRUE(isColor(engine->pixel(10, 10), kBlack));
}

TEST(RectangleDrawing, theColoursAlphaAndTheOpacityBothFadeTheRectangle)
{
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 100; height: 100\n"
        "  Rectangle { objectName: \"seeThrough\"; width: 20; height: 20;\n"
        "              color: Qt.rgba(1, 0, 0, 0.5) }\n"
        "  Rectangle { objectName: \"faded\"; x: 50; width: 20; height: 20; color: \"red\";\n"
        "              opacity: 0.5 }\n"
        "  Rectangle { x: 20; y: 50; width: 20; height: 20; color: Qt.rgba(1, 0, 0, 0.5); opacity: 0.5 }\n"
        "  Rectangle { y: 50; width: 20; height: 20; radius: 4; color: Qt.rgba(1, 0, 0, 0.5) }\n"
        "  Rectangle { x: 60; y: 50; width: 30; height: 30; color: \"blue\"\n"
        "    Rectangle { anchors.fill: parent; color: \"transparent\" } } }\n");
    // Red at alpha 0.5 over black gives about 255 × 0.5 ≈ 127 in the red channel.
    EXPECT_TRUE(isColor(engine->pixel(10, 10), QColor(127, 0, 0)));
    // An opacity of 0.5 becomes the layer's 0..255 opacity. Here 0.5 × 255 = 127.5 is held as 127.
    EXPECT_EQ(layerOf(findItem(root, "faded"))->getOpacity(), 127);
    EXPECT_TRUE(isColor(engine->pixel(60, 10), QColor(127, 0, 0)));
    // The colour's alpha and the item's opacity multiply: 255 × 0.5 × 0.5 ≈ 63.
    EXPECT_TRUE(isColor(engine->pixel(30, 60), QColor(63, 0, 0)));
    // The pixel (10, 60) lies well away from the 4-pixel corners, so the rounded rectangle shows
    // the same half-alpha red as a plain one.
    EXPECT_TRUE(isColor(engine->pixel(10, 60), QColor(127, 0, 0)));
    // A transparent rectangle shows what lies under it, never black.
    EXPECT_TRUE(isColor(engine->pixel(75, 65), kBlue));
}

TEST(RectangleDrawing, anAlmostTransparentRectangleIsHiddenUntilItOrAnAncestorRises)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  Item { objectName: \"group\"; opacity: 0.05\n"
                     "    Rectangle { objectName: \"ghost\"; width: 20; height: 20; color: \"red\";\n"
                     "                opacity: 0.1 } } }\n");
    QQuickItem* ghost = findItem(root, "ghost");
    ZTNode* node = engine->wrapper().getNodeFromObject(ghost);
    // Right after load, the combined opacity 0.05 × 0.1 = 0.005 leaves the node hidden.
    EXPECT_FALSE(node->getIsVisible());
    // Fades are read in the frame's pass.
    findItem(root, "group")->setOpacity(0.2);
    engine->stepFrames(1);
    EXPECT_TRUE(node->getIsVisible());
    // The fade multiplies down the tree: 0.2 × 0.1 = 0.02, and 0.02 × 255 ≈ 5.1 is held as 5.
    EXPECT_EQ(layerOf(ghost)->getOpacity(), 5);
    findItem(root, "group")->setOpacity(0.05);
    engine->stepFrames(1);
    EXPECT_FALSE(node->getIsVisible());
    // The group goes back to full opacity while the rectangle is hidden and its own opacity is
    // raised to 1. The node must stay hidden, and this is checked without stepping a frame.
    findItem(root, "group")->setOpacity(1);
    ghost->setVisible(false);
    ghost->setOpacity(1);
    EXPECT_FALSE(node->getIsVisible());
}

TEST(RectangleDrawing, nestedItemsCarryTheirParentsMoveRotationScaleAndZ)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 200; height: 200\n"
                     "  Item { objectName: \"group\"; x: 100; y: 50; transformOrigin: Item.TopLeft\n"
                     "    Rectangle { objectName: \"top\"; width: 10; height: 10; color: \"blue\"; z: 1 }\n"
                     "    Rectangle { width: 20; height: 20; color: \"red\" } } }\n");
    // The pixel (105, 55) lies inside both children, and the blue box wins through its z of 1. The
    // pixel (115, 65) lies only in the red box.
    EXPECT_TRUE(isColor(engine->pixel(105, 55), kBlue));
    EXPECT_TRUE(isColor(engine->pixel(115, 65), kRed));

    QQuickItem* group = findItem(root, "group");
    // With transformOrigin at the top-left, a quarter turn and a doubling map a local point (x, y)
    // to (100 − 2y, 50 + 2x). The red box (local 0..20) lands on x 60..100 and y 50..90, and the
    // blue box (local 0..10) on x 80..100 and y 50..70.
    group->setRotation(90);
    group->setScale(2);
    engine->stepFrames(1);
    // Turned a quarter clockwise about its top-left corner and doubled: the red box covers x 60..100.
    EXPECT_TRUE(isColor(engine->pixel(90, 60), kBlue));
    // The pixel (65, 85) maps back to local (17.5, 17.5), which is inside red only. The old blue
    // pixel (105, 55) is now outside both boxes.
    EXPECT_TRUE(isColor(engine->pixel(65, 85), kRed));
    EXPECT_TRUE(isColor(engine->pixel(105, 55), kBlack));

    // A z of −1 puts the blue box under the red one, so the shared pixel turns red.
    findItem(root, "top")->setZ(-1);
    engine->stepFrames(1);
    EXPECT_TRUE(isColor(engine->pixel(90, 60), kRed));
}

TEST(RectangleDrawing, cornersBordersAndGradientsAreDrawn)
{
    engine->loadShown(
        "import QtQuick 2.15\nRectangle { width: 240; height: 120; color: \"white\"\n"
        "  Rectangle { x: 10; y: 10; width: 60; height: 40; radius: 12; color: \"red\" }\n"
        "  Rectangle { x: 90; y: 10; width: 60; height: 40; color: \"transparent\"; border.width: 4;\n"
        "              border.color: \"blue\" }\n"
        "  Rectangle { x: 170; y: 10; width: 60; height: 100;\n"
        "              gradient: Gradient { GradientStop { position: 0; color: \"red\" }\n"
        "                                   GradientStop { position: 1; color: \"blue\" } } }\n"
        "  Rectangle { x: 10; y: 70; width: 100; height: 40;\n"
        "              gradient: Gradient { orientation: Gradient.Horizontal\n"
        "                                   GradientStop { position: 0; color: \"black\" }\n"
        "                                   GradientStop { position: 0.5; color: \"red\" }\n"
        "                                   GradientStop { position: 1; color: \"red\" } } } }\n");
    const QImage window = engine->grabWindow();
    const QColor white(255, 255, 255);
    // Rounded: the corner pixel shows what is under it, the edge a step in stays red, and the arc is
    // smoothed.
    EXPECT_TRUE(isColor(window.pixelColor(10, 10), white));
    EXPECT_TRUE(isColor(window.pixelColor(40, 10), kRed));
    EXPECT_TRUE(isColor(window.pixelColor(10, 30), kRed));
    // On the arc, red blends with the white under it. Red has green 0 and white has green 255, so
    // a green value strictly between 20 and 235 shows that the edge is smoothed.
    const QColor arc = window.pixelColor(13, 13);
    EXPECT_GT(arc.green(), 20);
    EXPECT_LT(arc.green(), 235);
    // A border inside the box around a clear middle.
    EXPECT_TRUE(isColor(window.pixelColor(90, 30), kBlue));
    EXPECT_TRUE(isColor(window.pixelColor(93, 30), kBlue));
    EXPECT_TRUE(isColor(window.pixelColor(94, 30), white));
    // The box ends at y 10 + 40 = 50, so the bottom border fills rows 46..49 and row 47 is inside
    // it.
    EXPECT_TRUE(isColor(window.pixelColor(120, 47), kBlue));
    // Gradients down and across: each stop's colour at its place, blended between.
    EXPECT_TRUE(isColor(window.pixelColor(200, 10), kRed, 8));
    EXPECT_TRUE(isColor(window.pixelColor(200, 59), QColor(130, 0, 125), 8));
    EXPECT_TRUE(isColor(window.pixelColor(200, 109), kBlue, 8));
    // The horizontal stops are black at 0 and red at 0.5 and 1 across x 10..109. Column 35 is a
    // quarter of the way, so about half red, and column 80 is past the middle, so fully red.
    EXPECT_TRUE(isColor(window.pixelColor(10, 90), kBlack, 8));
    EXPECT_TRUE(isColor(window.pixelColor(35, 90), QColor(130, 0, 0), 8));
    EXPECT_TRUE(isColor(window.pixelColor(80, 90), kRed, 8));
}

TEST(RectangleDrawing, aRectanglesLookFollowsItsChanges)
{
    QQuickItem* root = engine->loadShown(
        "import QtQuick 2.15\nItem { width: 160; height: 100\n"
        "  Rectangle { objectName: \"box\"; x: 10; y: 10; width: 60; height: 60; color: \"red\" }\n"
        "  Rectangle { x: 90; y: 10; width: 60; height: 60\n"
        "    gradient: Gradient { GradientStop { objectName: \"top\"; position: 0; color: \"red\" }\n"
        "                         GradientStop { position: 1; color: \"red\" } } } }\n");
    QQuickItem* box = findItem(root, "box");
    // A plain red rectangle starts out as a colour layer.
    EXPECT_NE(layerOf(box), nullptr);
    // A radius of 30 on a 60 x 60 box makes a circle. Its corner (12, 12) falls outside and shows
    // black, while the centre (40, 40) stays red.
    box->setProperty("radius", 30);
    engine->stepFrames(1);
    EXPECT_TRUE(isColor(engine->pixel(12, 12), kBlack));
    EXPECT_TRUE(isColor(engine->pixel(40, 40), kRed));
    QObject* border = box->property("border").value<QObject*>();
    // A 6-pixel border covers rows 10..15 along the top, so (40, 12) turns blue while the middle
    // stays red.
    border->setProperty("width", 6);
    border->setProperty("color", QColor(kBlue));
    engine->stepFrames(1);
    EXPECT_TRUE(isColor(engine->pixel(40, 12), kBlue));
    EXPECT_TRUE(isColor(engine->pixel(40, 40), kRed));
    // Plain again: a colour layer.
    box->setProperty("radius", 0);
    border->setProperty("width", 0);
    engine->stepFrames(1);
    EXPECT_NE(layerOf(box), nullptr);
    EXPECT_TRUE(isColor(engine->pixel(12, 12), kRed));
    // A stop of a gradient changes its colour.
    root->findChild<QObject*>("top")->setProperty("color", QColor(0, 0, 255));
    engine->stepFrames(1);
    EXPECT_TRUE(isColor(engine->pixel(120, 10), kBlue, 8));
    EXPECT_TRUE(isColor(engine->pixel(120, 69), kRed, 8));
}

TEST(RectangleDrawing, manyRoundedRectanglesAreOneDrawCallWithoutStateChanges)
{
    // This builds 40 rectangles laid out 8 per row at a 36-pixel pitch, which makes 5 rows. They
    // have radius 2..6, border 0..2 and rotation 0..30. Odd indices use "#80…", which is alpha
    // 0x80 in Qt's #AARRGGBB form, and even indices are opaque.
    QByteArray qml = "import QtQuick 2.15\nItem { width: 300; height: 300\n";
    for (int i = 0; i < 40; ++i)
        qml += "  Rectangle { x: " + QByteArray::number(i % 8 * 36) +
               "; y: " + QByteArray::number(i / 8 * 36) +
               "; width: 30; height: 30; radius: " + QByteArray::number(i % 5 + 2) + "; color: \"#" +
               (i % 2 ? "80" : "ff") + "40a0c0\"; border.width: " + QByteArray::number(i % 3) +
               "; border.color: \"white\"; rotation: " + QByteArray::number(i % 4 * 10) + " }\n";
    engine->loadShown(qml + "}\n");
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    // The counters are reset after loading, so they count only the single frame stepped next.
    renderer->resetDrawCalls();
    ZTGLStateCache::resetCounters();
    engine->stepFrames(1);
    // All 40 mixed rectangles must go out in one draw call, with at most 4 calls made through the
    // GL state cache.
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
    EXPECT_LE(ZTGLStateCache::getCallsMade(), 4u);
}

TEST(RectangleDrawing, aGradientQtQuickDrawsAtAnAngleIsNotDrawnAndToldOnce)
{
    // The log collects messages from here on, and the filter below counts the warning lines.
    MessageLog log;
    engine->loadShown(
        "import QtQuick 2.15\nItem { width: 100; height: 60\n"
        "  Rectangle { width: 40; height: 40; color: \"red\"; gradient: \"WarmFlame\";\n"
        "              border.width: 2; border.color: \"blue\" }\n"
        "  Rectangle { x: 50; width: 40; height: 40; color: \"red\"; gradient: \"WarmFlame\" } }\n");
    // Two rectangles use the same named gradient, yet only one warning line is expected.
    EXPECT_EQ(log.lines().filter("Zanth does not draw the fill of a Rectangle").size(), 1)
        << log.lines().join('\n').toStdString();
    // The border stays; the fill is neither the gradient nor the colour.
    EXPECT_TRUE(isColor(engine->pixel(0, 20), kBlue));
    EXPECT_TRUE(isColor(engine->pixel(20, 20), kBlack));
    EXPECT_TRUE(isColor(engine->pixel(70, 20), kBlack));
    // A vertical named gradient is drawn.
    engine->loadShown("import QtQuick 2.15\nItem { width: 100; height: 60\n"
                      "  Rectangle { width: 40; height: 40; gradient: \"NightFade\" } }\n");
    // After a new scene loads, the vertical named gradient fills the box, so its middle is no
    // longer black.
    EXPECT_FALSE(isColor(engine->pixel(20, 20), kBlack));
}
