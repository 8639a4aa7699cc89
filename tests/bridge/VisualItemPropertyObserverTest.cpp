// Observer items report their own moves, turns and scale changes to the bridge; checked by node state
// and the window's pixels on the engine started in the test process.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"

#include "base_nodes/ZTNode.h"
#include "scenegraphwrapper.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>

using namespace zanth2d;

namespace {

// True when the window pixel at (x, y) is strongly red with little green; blue is not checked.
bool isRed(int x, int y)
{
    const QColor color = engine->pixel(x, y);
    return color.red() > 200 && color.green() < 50;
}

} // namespace

TEST(ObservingEnabled, whileOffTurnsNoLongerReachTheNodeButMovesDo)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 100\n"
                     "  VisualItemPropertyObserver { objectName: \"observer\"; x: 20; y: 20\n"
                     "    width: 40; height: 10; transformOrigin: Item.TopLeft; observingEnabled: false\n"
                     "    property int reports: 0; onObservingEnabledChanged: reports++\n"
                     "    Rectangle { anchors.fill: parent; color: \"red\" } } }\n");
    QQuickItem* observer = findItem(root, "observer");
    ZTNode* node = engine->nodeOf(observer);
    ASSERT_NE(node, nullptr);
    // The bar covers x 20 to 60 and y 20 to 30, so (55, 25) turns red once the first frames are
    // drawn.
    ASSERT_TRUE(engine->stepFramesUntil([] { return isRed(55, 25); }));
    // Baseline for the handler's count, so the check below does not depend on whether the declared
    // false was counted.
    const int reports = observer->property("reports").toInt();

    // With observing off, the turn must not reach the node, while the move of x to 30 still does.
    observer->setRotation(90);
    observer->setX(30);
    engine->stepFrames(1);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
    // Moved by 10, the bar now spans x 30 to 70, and (65, 25) lies past its old right end.
    EXPECT_TRUE(isRed(65, 25));
    EXPECT_EQ(engine->pixel(35, 45).lightness(), 0);

    // Reported also when it stays as it was.
    observer->setProperty("observingEnabled", false);
    EXPECT_EQ(observer->property("reports").toInt(), reports + 1);
    observer->setProperty("observingEnabled", true);
    observer->setRotation(45);
    engine->stepFrames(1);
    // Once observing is back on, the item's current rotation reaches the node at the next frame.
    EXPECT_FLOAT_EQ(node->getRotation(), 45.0f);
}

TEST(IgnoreParentRotation, theNodeKeepsItsLevelUnderATurnedParentUntilItIsSwitchedOff)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 100\n"
                     "  Item { objectName: \"turner\"; x: 50; y: 50; rotation: 90\n"
                     "    VisualItemPropertyObserver { objectName: \"steady\"; ignoreParentRotation: true\n"
                     "      property int reports: 0; onIgnoreParentRotationChanged: reports++\n"
                     "      Rectangle { width: 40; height: 4; color: \"red\" } } } }\n");
    QQuickItem* steady = findItem(root, "steady");
    ZTNode* node = engine->nodeOf(steady);
    ASSERT_NE(node, nullptr);
    // The turned parent's node is kept as the node whose rotation is undone for this one.
    EXPECT_EQ(node->getRotationInversionNode(), engine->nodeOf(findItem(root, "turner")));
    // The bar stays level to the right of the turned parent's origin.
    ASSERT_TRUE(engine->stepFramesUntil([] { return isRed(80, 51); }));
    // (48, 80) is where the bar would hang if it followed the parent's quarter turn about (50,
    // 50); it stays black while the turn is ignored.
    EXPECT_EQ(engine->pixel(48, 80).lightness(), 0);

    steady->setProperty("ignoreParentRotation", false);
    engine->stepFrames(1);
    // Only the switch-off is counted; the value declared in the QML left the count at 0.
    EXPECT_EQ(steady->property("reports").toInt(), 1);
    EXPECT_EQ(node->getRotationInversionNode(), nullptr);
    // Following the parent's turn now, the bar leaves the level row and hangs down through (48,
    // 80).
    EXPECT_EQ(engine->pixel(80, 51).lightness(), 0);
    EXPECT_TRUE(isRed(48, 80));
}

TEST(IgnoreParentRotation, aValueSetBeforeCompletionIsNotReportedAndTakesEffectWhenTheNodeIsMade)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  Rectangle { objectName: \"turner\"; rotation: 30 } }\n");
    QQuickItem* turner = findItem(root, "turner");
    QQmlComponent component(engine->view().engine());
    component.setData("import Zanth 1.0\nVisualItemPropertyObserver { }\n", QUrl());
    // beginCreate returns the object before completion, so the property below is set while it is
    // still being created.
    QObject* observer = component.beginCreate(engine->view().rootContext());
    ASSERT_NE(observer, nullptr) << component.errorString().toStdString();
    QSignalSpy reports(observer, SIGNAL(ignoreParentRotationChanged()));
    observer->setProperty("ignoreParentRotation", true);
    // Both the QObject parent and the visual parent are the turned rectangle, so the observer sits
    // under a 30 degree turn.
    observer->setParent(turner);
    qobject_cast<QQuickItem*>(observer)->setParentItem(turner);
    component.completeCreate();
    EXPECT_EQ(reports.count(), 0);

    // The observer was made outside load, so its node is built here, and the stored flag must be
    // applied at that point.
    engine->wrapper().createSceneGraphTreeFromQmlTree(observer);
    ZTNode* node = engine->nodeOf(qobject_cast<QQuickItem*>(observer));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getRotationInversionNode(), engine->nodeOf(turner));
    EXPECT_EQ(reports.count(), 0);
}
