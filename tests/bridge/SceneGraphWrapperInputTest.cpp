// Touches and keys as the GL view hands them on, reaching QML through the wrapper.

#include <gtest/gtest.h>

#include "GLViewFinger.h"
#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"
#include "QtPrinters.h"

#include "cocoa/ZTSet.h"
#include "platform/linux/DesktopGLView.h"
#include "platform/linux/ZTEGLView.h"
#include "scenegraphwrapper.h"

#include <QQuickItem>
#include <QWheelEvent>

using namespace zanth2d;

namespace {

using Finger = GLViewFinger;

// Returns the root's `log` array as a string list. Each scene's `note()` reassigns `log` after
// pushing, so the property reports the change. An item without `log` reads as an empty list.
QStringList logOf(QQuickItem* root)
{
    return root->property("log").toStringList();
}

// A 50×50 MouseArea at (10, 10) logs press points in its own coordinates, so a window point minus
// 10 on each axis is what it records. The handle at (100, 100) drags with threshold 0, so the
// first move already counts as dragging.
const char* const kClickable = R"(import QtQuick 2.15
Item {
    id: root
    width: 200; height: 200
    property var log: []
    function note(text) { log.push(text); log = log }
    MouseArea {
        x: 10; y: 10; width: 50; height: 50
        onPressed: (mouse) => note("pressed " + mouse.x + "," + mouse.y)
        onClicked: note("clicked")
        onDoubleClicked: note("double")
    }
    Rectangle {
        id: handle
        objectName: "handle"
        x: 100; y: 100; width: 20; height: 20
        MouseArea { anchors.fill: parent; drag.target: handle; drag.threshold: 0 }
    }
}
)";

} // namespace

TEST(MouseFromTouches, oneTapGivesExactlyOneClickAtTheRoundedPoint)
{
    QQuickItem* root = engine->load(kClickable);
    // Waits out the double-click interval so taps left over from an earlier test cannot pair with
    // this one.
    waitPastDoubleClickInterval();
    Finger finger;
    finger.tap(20.5f, 29.4f);
    // The window point (20.5, 29.4) rounds to (21, 29), and the MouseArea's offset of 10 turns
    // that into the logged "11,19".
    EXPECT_EQ(logOf(root), QStringList({"pressed 11,19", "clicked"}));
}

TEST(MouseFromTouches, twoQuickTapsGiveOneDoubleClickAndAThirdIsAPlainClickAgain)
{
    QQuickItem* root = engine->load(kClickable);
    waitPastDoubleClickInterval();
    Finger finger;
    finger.tap(20, 20);
    finger.tap(20, 20);
    finger.tap(20, 20);
    // The second tap falls inside the interval, so the MouseArea reports "double" in place of a
    // click. The third starts a new count and gives a plain "clicked".
    EXPECT_EQ(logOf(root), QStringList({"pressed 10,10", "clicked", "pressed 10,10", "double",
                                        "pressed 10,10", "clicked"}));
}

TEST(MouseFromTouches, tapsFurtherApartThanTheDoubleClickIntervalAreTwoClicks)
{
    QQuickItem* root = engine->load(kClickable);
    waitPastDoubleClickInterval();
    Finger finger;
    finger.tap(20, 20);
    waitPastDoubleClickInterval();
    finger.tap(20, 20);
    EXPECT_EQ(logOf(root), QStringList({"pressed 10,10", "clicked", "pressed 10,10", "clicked"}));
}

TEST(MouseFromTouches, aDragMovesTheDraggedItemAndItsPixels)
{
    QQuickItem* root = engine->load(kClickable);
    QQuickItem* handle = root->findChild<QQuickItem*>("handle");
    Finger finger;
    finger.down(110, 110);
    finger.move(130, 115);
    finger.move(150, 140);
    finger.up();
    // The drag starts with the first move and follows the finger from there.
    EXPECT_EQ(handle->x(), 120.0);
    EXPECT_EQ(handle->y(), 125.0);
    // Pixels are read only after a frame is drawn. The handle now covers 120–140 by 125–145, so
    // (130, 135) is lit and its old place at (105, 105) is black.
    engine->stepFrames(1);
    EXPECT_GT(engine->pixel(130, 135).lightness(), 200);
    EXPECT_EQ(engine->pixel(105, 105).lightness(), 0);
}

TEST(MouseFromTouches, aCancelledTouchReleasesLikeAnEndedOne)
{
    QQuickItem* root = engine->load(kClickable);
    waitPastDoubleClickInterval();
    Finger finger;
    finger.down(20, 20);
    finger.cancel();
    // A cancel ends the press as a release would, so the MouseArea still logs a full click.
    EXPECT_EQ(logOf(root), QStringList({"pressed 10,10", "clicked"}));
}

TEST(TouchEvents, touchPointsReachMultiTouchItemsWithoutWarningsAndOnlyTheFirstFingerDrivesTheMouse)
{
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
Item {
    width: 200; height: 200
    property var log: []
    function note(text) { log.push(text); log = log }
    MultiPointTouchArea {
        anchors.fill: parent
        mouseEnabled: false
        onPressed: (points) => note("touch pressed " + points.length)
        onReleased: (points) => note("touch released " + points.length)
    }
    MouseArea {
        anchors.fill: parent
        onPressed: note("mouse pressed")
        onReleased: note("mouse released")
    }
}
)");
    // Collects messages from here on, so the check below sees any warning raised while the fingers
    // are down.
    MessageLog log;
    Finger first;
    Finger second;
    first.down(20, 20);
    second.down(80, 80);
    second.up();
    first.up();
    // Each finger reaches the touch area as its own one-point event. Only the first finger's press
    // and release show up as mouse events, and they wrap the second finger's whole touch.
    EXPECT_EQ(logOf(root), QStringList({"touch pressed 1", "mouse pressed", "touch pressed 1",
                                        "touch released 1", "touch released 1", "mouse released"}));
    EXPECT_FALSE(log.contains("activePoints")) << log.lines().join('\n').toStdString();
}

TEST(KeyEvents, keysReachTheFocusedItemWithTheirModifiers)
{
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
Item {
    width: 100; height: 100
    property var log: []
    Item {
        focus: true
        Keys.onPressed: (event) => { log.push("down " + event.key + " " + event.modifiers); log = log }
        Keys.onReleased: (event) => { log.push("up " + event.key); log = log }
    }
}
)");
    engine->wrapper().keyPressed(Qt::Key_A, Qt::ControlModifier);
    engine->wrapper().keyReleased(Qt::Key_A, Qt::ControlModifier);
    engine->wrapper().keyBackClicked();
    // Modifiers arrive as the integer value of the flags. The back click logs only a press with no
    // modifiers, so the list holds no "up" entry for Key_Back.
    EXPECT_EQ(logOf(root),
              QStringList({QString("down %1 %2").arg(Qt::Key_A).arg(int(Qt::ControlModifier)),
                           QString("up %1").arg(Qt::Key_A), QString("down %1 0").arg(Qt::Key_Back)}));
}

TEST(KeyEvents, wheelInputIsDropped)
{
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
Item {
    width: 100; height: 100
    property int wheels: 0
    MouseArea { anchors.fill: parent; onWheel: wheels++ }
}
)");
    // The scene takes a wheel event given to its window, so the count below stays put only because the
    // wheel is dropped on its way there.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&engine->view(), &wheel);
    // Sending the event straight to the view counts once, which shows the MouseArea would take a
    // wheel if one got through.
    ASSERT_EQ(root->property("wheels").toInt(), 1);

    // As the GL view hands a wheel on, vertical and horizontal, then frames for anything queued.
    DesktopGLView::sharedDesktopGLView()->scrollWheel(10, 10, 0, 3);
    DesktopGLView::sharedDesktopGLView()->scrollWheel(10, 10, 3, 0);
    engine->wrapper().scrollWheel(10, 10, 3, false);
    // Three frames give any queued wheel the chance to be delivered before the count is checked
    // again.
    engine->stepFrames(3);
    EXPECT_EQ(root->property("wheels").toInt(), 1);
}
