// Embervale's about pane on the engine started in the test process: closed, it shows nothing of its sprite
// sheet and pages, which are made once the first frame is on the screen, or at once by an opening that
// comes sooner; either way they are there, mirrored and turning, when the pane opens.

#include <gtest/gtest.h>

#include "InProcessEmbervale.h"
#include "InProcessEngineEnvironment.h"

#include <functional>

namespace {

bool pagesMade(QQuickItem* window)
{
    return js(window, "!!scene.aboutPanel.pages").toBool();
}

// The pages are in the scene graph: the sheet's frame and a page's title text have nodes.
bool pagesMirrored(QQuickItem* window)
{
    return js(window, "sceneGraphWrapper.hasSceneGraphNode(scene.aboutPanel.pages.panelA) && "
                      "sceneGraphWrapper.hasSceneGraphNode(scene.aboutPanel.pages.panelB)")
        .toBool();
}

// The pixels in the rectangle of the 960 x 640 window that pass the test; 0 while the window has another
// size.
int pixelsWhere(const QRect& area, const std::function<bool(const QColor&)>& test)
{
    const QImage image = engine->grabWindow();
    if (image.size() != QSize(960, 640))
        return 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y));
    return count;
}

// Nearly white pixels (the pages' texts) in the middle of the window, where the open pane shows its page.
int pageTextPixels()
{
    return pixelsWhere(QRect(80, 240, 560, 160),
                       [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; });
}

// Pixels of the sheet's panel frame (its dark violet ground, where the stage behind is black) below the
// page's lines, left of the effects in the middle of the window.
int panelGroundPixels()
{
    return pixelsWhere(QRect(150, 420, 200, 60),
                       [](const QColor& c) { return c.red() + c.green() + c.blue() > 45; });
}

} // namespace

TEST(AboutPanel, theClosedPanesSheetAndPagesAreMadeOnceTheFirstFrameIsShown)
{
    QQuickItem* window = loadEmbervaleWithoutFrames(*engine);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(pagesMade(window));
    engine->stepFrames(1);
    EXPECT_FALSE(pagesMade(window)) << "the first frame is drawn without them";
    ASSERT_TRUE(engine->stepFramesUntil([&] { return pagesMade(window); }));
    EXPECT_TRUE(engine->application().firstFrameShown());
    EXPECT_TRUE(pagesMirrored(window));
    EXPECT_TRUE(js(window, "scene.aboutPanel.front === scene.aboutPanel.pages.panelA").toBool());

    js(window, "scene.aboutPanel.toggle()");
    EXPECT_TRUE(engine->stepFramesUntil([] { return pageTextPixels() > 300; }));
}

TEST(AboutPanel, anOpeningBeforeTheFirstFrameMakesThePagesAtOnceAndTheyTurn)
{
    QQuickItem* window = loadEmbervaleWithoutFrames(*engine);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(pagesMade(window));
    js(window, "scene.aboutPanel.toggle()");
    ASSERT_TRUE(pagesMade(window));
    EXPECT_TRUE(js(window, "scene.aboutPanel.front === scene.aboutPanel.pages.panelA").toBool());
    engine->stepFrames(1);
    EXPECT_TRUE(pagesMirrored(window));
    EXPECT_TRUE(engine->stepFramesUntil([] { return pageTextPixels() > 300; }));

    // From the third page, on to the fourth: the other panel comes in and shows it.
    js(window, "scene.aboutPanel.turn(1)");
    EXPECT_EQ(js(window, "scene.aboutPanel.page").toInt(), 4);
    EXPECT_TRUE(js(window, "scene.aboutPanel.front === scene.aboutPanel.pages.panelB && "
                           "scene.aboutPanel.pages.panelB.page === 4")
                    .toBool());
    EXPECT_TRUE(engine->stepFramesUntil([&] { return !js(window, "scene.aboutPanel.moving").toBool(); }));
    EXPECT_EQ(js(window, "scene.aboutPanel.pages.panelB.x").toDouble(),
              js(window, "scene.aboutPanel.panelX").toDouble());
}

// However early the pane opens, before its first frame or before the pages were made after it, it shows
// the sheet (its ground, frame, title ribbon and arrows) as a later opening does: the effects made by the
// opening are mirrored after the pages, below which they hang.
TEST(AboutPanel, anOpeningThatMakesThePagesShowsTheSheetAsALaterOpeningDoes)
{
    for (int framesBefore = 0; framesBefore < 3; ++framesBefore) {
        SCOPED_TRACE(framesBefore);
        QQuickItem* window = loadEmbervaleWithoutFrames(*engine);
        ASSERT_NE(window, nullptr);
        if (framesBefore == 2)
            ASSERT_TRUE(engine->stepFramesUntil([&] { return pagesMade(window); }));
        else
            engine->stepFrames(framesBefore);
        js(window, "scene.aboutPanel.toggle()");
        ASSERT_TRUE(engine->stepFramesUntil([] { return pageTextPixels() > 300; }));
        EXPECT_TRUE(engine->stepFramesUntil([] { return panelGroundPixels() > 200 * 60 * 9 / 10; }))
            << panelGroundPixels() << " of the panel's 12000 pixels are its ground";
    }
}
