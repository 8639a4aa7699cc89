// clip: true on items of every kind, checked by the window's pixels and the node tree.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"

#include "base_nodes/ZTNode.h"
#include "misc_nodes/ZTItemClipNode.h"
#include "scenegraphwrapper.h"

#include <QQuickItem>

using namespace zanth2d;

namespace {

// Strongly red only; the blue cover fails, so only the red boxes count.
bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 40 && c.blue() < 40;
}

// The rectangle the red pixels of the window fill.
QRect redBounds()
{
    // Unions a 1 by 1 rect for each red pixel of the grabbed window; with no red pixel the result
    // is an empty QRect.
    const QImage window = engine->grabWindow();
    QRect bounds;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            if (isRed(window.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// An item of the given kind at (20, 30), 50 x 40, clipping or not, holding a red box that reaches past its
// edges.
QByteArray clipping(const QByteArray& kind, const QByteArray& extra = "", bool clips = true)
{
    // The red box spans the window from (10, 20) to (110, 120), so an unclipped item gives
    // QRect(10, 20, 100, 100) and a clipping one gives QRect(20, 30, 50, 40).
    return "import QtQuick 2.15\nItem { width: 200; height: 150\n"
           "  " +
           kind + " { objectName: \"clipping\"; x: 20; y: 30; width: 50; height: 40; clip: " +
           (clips ? "true" : "false") + "; " + extra +
           "\n    Rectangle { x: -10; y: -10; width: 100; height: 100; color: \"red\" } } }\n";
}

} // namespace

TEST(ItemClipping, itemsOfEveryKindClipTheirChildrenToTheirBox)
{
    // The Rectangle is made transparent so that only its red child shows.
    for (const QByteArray kind : {"Item", "Rectangle", "Text", "Image"}) {
        engine->loadShown(clipping(kind, kind == "Rectangle" ? "color: \"transparent\"" : ""));
        EXPECT_EQ(redBounds(), QRect(20, 30, 50, 40)) << kind.constData();
    }
}

TEST(ItemClipping, theClipFollowsTheItemsMovesTurnsAndSize)
{
    QQuickItem* root = engine->loadShown(clipping("Item"));
    QQuickItem* item = findItem(root, "clipping");
    // At x 60 with height 20 the clip becomes (60, 30, 50, 20); the red child still covers all of
    // it.
    item->setX(60);
    item->setHeight(20);
    engine->stepFrames(1);
    EXPECT_EQ(redBounds(), QRect(60, 30, 50, 20));
    item->setRotation(90);
    engine->stepFrames(1);
    // Turned a quarter about its centre (85, 40): 20 wide, 50 high.
    EXPECT_EQ(redBounds(), QRect(75, 15, 20, 50));
}

TEST(ItemClipping, clippingSwitchedOnLaterClipsAndSwitchedOffDrawsEverything)
{
    QQuickItem* root = engine->loadShown(clipping("Item", "", false));
    QQuickItem* item = findItem(root, "clipping");
    EXPECT_EQ(redBounds(), QRect(10, 20, 100, 100));
    item->setClip(true);
    engine->stepFrames(1);
    EXPECT_EQ(redBounds(), QRect(20, 30, 50, 40));
    item->setClip(false);
    engine->stepFrames(1);
    EXPECT_EQ(redBounds(), QRect(10, 20, 100, 100));
}

TEST(ItemClipping, nestedClipsCutToWhereTheyMeet)
{
    // The outer clip spans (20, 20) to (80, 80) and the inner rectangle (50, 50) to (110, 110), so
    // red shows only where both meet: a 30 by 30 square at (50, 50).
    engine->loadShown(
        "import QtQuick 2.15\nItem { width: 200; height: 150\n"
        "  Item { x: 20; y: 20; width: 60; height: 60; clip: true\n"
        "    Rectangle { x: 30; y: 30; width: 60; height: 60; color: \"transparent\"; clip: true\n"
        "      Rectangle { x: -50; y: -50; width: 200; height: 200; color: \"red\" } } } }\n");
    EXPECT_EQ(redBounds(), QRect(50, 50, 30, 30));
}

TEST(ItemClipping, aClippingItemsStackingAndEndTakeItsClipNodeAlong)
{
    QQuickItem* root = engine->loadShown(
        "import QtQuick 2.15\nItem { width: 200; height: 150\n"
        "  Item { objectName: \"clipping\"; width: 100; height: 100; clip: true\n"
        "    Rectangle { width: 100; height: 100; color: \"red\" } }\n"
        "  Rectangle { objectName: \"cover\"; x: 50; width: 100; height: 100; color: \"blue\" } }\n");
    QQuickItem* item = findItem(root, "clipping");
    ZTNode* parent = engine->nodeOf(root);
    ZTNode* node = engine->nodeOf(item);
    ASSERT_NE(node, nullptr);
    // The clipping item's node hangs below a clip node, which hangs directly from the root's node.
    auto* clip = dynamic_cast<ZTItemClipNode*>(node->getParent());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParent(), parent);
    // The blue cover is stacked above the clipped red at x 75 until the item is raised, and
    // raising it must carry its clip node up with it.
    EXPECT_FALSE(isRed(engine->pixel(75, 50)));
    item->setZ(1);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(engine->pixel(75, 50)));

    // The test's own retain keeps the clip node alive past the item's end, so the checks below can
    // see that it was detached and that no other holder remains.
    clip->retain();
    delete item;
    engine->stepFrames(1);
    EXPECT_EQ(clip->getParent(), nullptr);
    EXPECT_EQ(clip->retainCount(), 1u);
    clip->release();
    // With the item gone, its red no longer shows where the cover does not reach.
    EXPECT_FALSE(isRed(engine->pixel(25, 50)));
}
