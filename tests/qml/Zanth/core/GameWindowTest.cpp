// The GameWindow and Scene components on the engine started in the test process, checked by the window's
// pixels and size.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"
#include "QmlCall.h"
#include "QtPrinters.h"

#include "ZTDirector.h"
#include "base_nodes/ZTNode.h"
#include "scenegraphwrapper.h"

#include <QQuickItem>

using namespace zanth2d;

namespace {

// Loads small GameWindow games into the engine started in the test process and checks how the
// Scene inside is scaled and placed, using the grabbed window's pixels, the window and scene scale
// properties and the delegate's size. Each game comes from gameWithScene, whose red 10 x 10 marker
// at scene (5, 5) is the pixel probe: at scale s with the scene at offset (ox, oy) it covers
// window pixels ox + 5s up to ox + 15s - 1. isRed allows a few units per channel instead of
// demanding exactly 255, 0, 0. Other tests cover key shortcuts, pause and resume, and the utils
// object.
bool isRed(const QColor& color)
{
    return color.red() > 250 && color.green() < 5 && color.blue() < 5;
}

// A game window holding a 480 x 320 scene with a red 10 x 10 rectangle at (5, 5) of the scene.
QByteArray gameWithScene(const QByteArray& windowProperties = "", const QByteArray& sceneProperties = "")
{
    // Both arguments are pasted in as raw QML lines, the first into the window and the second into
    // the scene, so a caller can add properties, children or functions. The defaults leave the
    // window at its own size.
    return "import QtQuick 2.15\nimport Zanth 1.0\n"
           "GameWindow {\n  displayFpsEnabled: false\n" +
           windowProperties + "\n  Scene { id: scene; objectName: \"scene\"\n" + sceneProperties +
           "\n    Rectangle { objectName: \"marker\"; x: 5; y: 5; width: 10; height: 10; color: \"red\" } } "
           "}\n";
}

} // namespace

TEST(GameWindowComponent, aSceneRectangleShowsScaledIntoTheDefaultWindow)
{
    QQuickItem* window = engine->load(gameWithScene());
    ASSERT_NE(window, nullptr);
    // With no width or height given, the window is 960 x 640. That is twice the 480 x 320 scene on
    // each axis, so the scale is 2.
    EXPECT_EQ(engine->delegate().getSize(), QSize(960, 640));
    const QImage image = engine->grabWindow();
    // At scale 2 the marker spans window pixels 10 to 29 on each axis. The corners just inside
    // must be red, and the pixels just outside must not be.
    EXPECT_TRUE(isRed(image.pixelColor(10, 10)));
    EXPECT_TRUE(isRed(image.pixelColor(29, 29)));
    EXPECT_FALSE(isRed(image.pixelColor(9, 9)));
    EXPECT_FALSE(isRed(image.pixelColor(30, 30)));
    EXPECT_EQ(window->property("xScaleForActiveScene").toDouble(), 2.0);
    EXPECT_EQ(ZTDirector::sharedDirector()->getZanthContentScaleFactor(), 2.0f);
}

TEST(GameWindowComponent, theGameWindowIsPublishedAndGetsTheFrameRateEveryFrame)
{
    QQuickItem* window = engine->load(gameWithScene());
    QQmlContext* context = engine->view().rootContext();
    EXPECT_EQ(context->contextProperty("rootGameWindow").value<QObject*>(), window);
    // -1 is a value the window never reports. A non-negative reading after one frame therefore
    // shows that the frame wrote it.
    window->setProperty("framesPerSecond", -1.0);
    engine->stepFrames(1);
    EXPECT_GE(window->property("framesPerSecond").toDouble(), 0.0);
}

TEST(GameWindowComponent, theImageSuffixesFollowTheScaleAndTheTextureLimit)
{
    QQuickItem* window = engine->load(gameWithScene());
    const int maxTextureSize = engine->application().system()->maxTextureSize();
    // The expected lists hold only where the texture limit is at least 4096, so the test stops
    // otherwise.
    ASSERT_GE(maxTextureSize, 4096);
    auto suffixesAt = [&](double scale) {
        window->setProperty("xScaleForActiveScene", scale);
        return window->property("__scaleImageSuffixList").toStringList();
    };
    // At 2.6 the list runs from the largest image down to the plain one. At 1.5 only -sd remains,
    // and a scale of 0, before any scene sets it, gives an empty list.
    EXPECT_EQ(suffixesAt(2.6), QStringList({"-hd2", "-hd", "-sd"}));
    EXPECT_EQ(suffixesAt(1.5), QStringList({"-sd"}));
    EXPECT_EQ(suffixesAt(0.5), QStringList({"-sd"})) << "a window smaller than the scene";
    EXPECT_EQ(suffixesAt(0), QStringList()) << "no scene yet";
}

TEST(SceneComponent, letterboxZoomEvenAndZoomStretchPlaceAndScaleTheScene)
{
    // Width 1024 with the default height 640 gives 1024 / 480 = 2.1333 and 640 / 320 = 2.
    // Letterbox takes the smaller factor, 2, so the scene is 960 wide and centred at (1024 - 960)
    // / 2 = 32.
    QQuickItem* window = engine->load(gameWithScene("width: 1024"));
    QQuickItem* scene = findItem(window, "scene");
    EXPECT_EQ(scene->property("xScaleForScene").toDouble(), 2.0);
    EXPECT_EQ(scene->x(), 32.0);
    EXPECT_EQ(scene->y(), 0.0);
    engine->stepFrames(1);
    // The marker at scene (5, 5) lands at window (32 + 10, 10).
    EXPECT_TRUE(isRed(engine->pixel(43, 11)));
    // (40, 11) lies left of the marker's first column at 42.
    EXPECT_FALSE(isRed(engine->pixel(40, 11)));

    // zoomEven takes the larger factor, 2.1333, on both axes. The 320-high scene becomes 682.67
    // high and is centred at (640 - 682.67) / 2 = -21.333.
    window->setProperty("scaleMode", "zoomEven");
    EXPECT_NEAR(scene->property("xScaleForScene").toDouble(), 2.1333, 1e-4);
    EXPECT_EQ(scene->x(), 0.0);
    EXPECT_NEAR(scene->y(), -21.333, 1e-3);

    // zoomStretch scales each axis on its own: 1024 / 480 across and 640 / 320 down.
    window->setProperty("scaleMode", "zoomStretch");
    EXPECT_NEAR(scene->property("xScaleForScene").toDouble(), 2.1333, 1e-4);
    EXPECT_EQ(scene->property("yScaleForScene").toDouble(), 2.0);
}

TEST(SceneComponent, aWindowResizeThatKeepsTheScaleStillMovesTheScene)
{
    // Right-aligned in the default 960 x 640 window, the scene already fills the width, so x is 0.
    QQuickItem* window = engine->load(gameWithScene("", "sceneAlignmentX: \"right\""));
    QQuickItem* scene = findItem(window, "scene");
    EXPECT_EQ(scene->x(), 0.0);
    // At 1024 wide the height still limits the scale to 2, so only the offset moves. Right
    // alignment puts the 960-wide scene at 1024 - 960 = 64.
    window->setWidth(1024);
    EXPECT_EQ(scene->property("xScaleForScene").toDouble(), 2.0);
    EXPECT_EQ(scene->x(), 64.0);
    scene->setProperty("sceneAlignmentX", "left");
    EXPECT_EQ(scene->x(), 0.0);
    // At 1100 wide the scale stays 640 / 320 = 2, and centring gives (1100 - 960) / 2 = 70.
    window->setWidth(1100);
    scene->setProperty("sceneAlignmentX", "center");
    EXPECT_EQ(scene->x(), 70.0);
}

TEST(SceneComponent, aSceneAsLargeAsTheWindowIsNotScaledAndUsesOnlyTheSdSuffix)
{
    QQuickItem* window = engine->load(gameWithScene("width: 480; height: 320"));
    QQuickItem* scene = findItem(window, "scene");
    EXPECT_EQ(scene->property("xScaleForScene").toDouble(), 1.0);
    EXPECT_EQ(window->property("__scaleImageSuffixList").toStringList(), QStringList({"-sd"}));
    // Opacity 0 makes the item invisible. After one frame, the node the wrapper holds for it is
    // invisible too.
    scene->setOpacity(0);
    EXPECT_FALSE(scene->isVisible());
    engine->stepFrames(1);
    EXPECT_FALSE(engine->wrapper().getNodeFromObject(scene)->getIsVisible());
}

TEST(GameWindowComponent, controlDigitsResizeTheWindowKeepingItsOrientation)
{
    QQuickItem* window = engine->load(gameWithScene());
    // Ctrl+2 takes the 960 x 640 window to 480 x 320. At scale 1 the marker covers (5, 5) to (14,
    // 14), so (6, 6) is red.
    engine->wrapper().keyPressed(Qt::Key_2, Qt::ControlModifier);
    engine->stepFrames(1);
    EXPECT_EQ(engine->delegate().getSize(), QSize(480, 320));
    EXPECT_EQ(window->width(), 480.0);
    EXPECT_TRUE(isRed(engine->pixel(6, 6)));

    // With Shift added, the key leaves the size alone.
    engine->wrapper().keyPressed(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(engine->delegate().getSize(), QSize(480, 320));

    // In a portrait window the same keys keep portrait: Ctrl+2 gives 320 x 480 and Ctrl+1 gives
    // 640 x 960.
    window->setWidth(320);
    window->setHeight(480);
    engine->wrapper().keyPressed(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(engine->delegate().getSize(), QSize(320, 480));
    engine->wrapper().keyPressed(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(engine->delegate().getSize(), QSize(640, 960));

    // Ctrl+F turns fullscreen on. It is set back to false so the window is not left fullscreen.
    engine->wrapper().keyPressed(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window->property("fullscreen").toBool());
    window->setProperty("fullscreen", false);
}

TEST(GameWindowComponent, itemsMadeAtRunTimeShowWhetherOrNotLoadedIntoTheSceneGraph)
{
    // make() creates a red 10 x 10 rectangle in the scene at (atX, 100). It passes the rectangle
    // to loadItemWithSceneGraph only when load is true.
    QQuickItem* window = engine->load(gameWithScene("", R"(
        property Component maker: Rectangle { width: 10; height: 10; color: "red" }
        function make(atX, load) {
            var made = maker.createObject(scene, { x: atX, y: 100 })
            if (load)
                rootGameWindow.loadItemWithSceneGraph(made)
            return made
        })"));
    QQuickItem* scene = findItem(window, "scene");
    callQml(scene, "make", {100, true});
    callQml(scene, "make", {200, false});
    // At scale 2 the rectangle at x 100 covers window pixels 200 to 219, and the one at x 200
    // covers 400 to 419, both starting at y 200.
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(engine->pixel(205, 205)));
    // The bridge finds new items itself; loading one as well changes nothing.
    EXPECT_TRUE(isRed(engine->pixel(405, 205)));
}

TEST(GameWindowComponent, pauseAndResumeOfTheApplicationReachTheGameWindow)
{
    // The scene pushes each rootGameWindow signal into log, so the order of the two calls can be
    // checked.
    QQuickItem* window = engine->load(
        gameWithScene("", "property var log: []\n"
                          "Connections { target: rootGameWindow\n"
                          "  function onApplicationPaused() { scene.log.push(\"paused\") }\n"
                          "  function onApplicationResumed() { scene.log.push(\"resumed\") } }"));
    // Opened before the two calls, so it collects the window's own message about the pause.
    MessageLog log;
    engine->wrapper().applicationDidEnterBackground();
    engine->wrapper().applicationWillEnterForeground();
    EXPECT_EQ(findItem(window, "scene")->property("log").toStringList(), QStringList({"paused", "resumed"}));
    EXPECT_TRUE(log.contains("GameWindow: applicationPaused()"));
}

TEST(UtilsComponent, decimalsCountsFractionDigitsAndExponents)
{
    QQuickItem* window = engine->load(gameWithScene());
    QObject* utils = window->property("utils").value<QObject*>();
    ASSERT_NE(utils, nullptr);
    auto decimals = [&](double number) { return callQml(utils, "decimals", {number}).toInt(); };
    // decimals counts the digits after the point and reads exponents too: 1e-7 gives 7, 1.5e-7
    // gives 8, and 1e21 gives 0.
    EXPECT_EQ(decimals(3), 0);
    EXPECT_EQ(decimals(1.25), 2);
    EXPECT_EQ(decimals(1e-7), 7);
    EXPECT_EQ(decimals(1.5e-7), 8);
    EXPECT_EQ(decimals(1e21), 0);
    // Fifty draws check that the range is half-open, from 2 up to but not including 3.
    for (int i = 0; i < 50; ++i) {
        const QVariant random = callQml(utils, "generateRandomValueBetween", {2, 3});
        EXPECT_GE(random.toDouble(), 2.0);
        EXPECT_LT(random.toDouble(), 3.0);
    }
}
