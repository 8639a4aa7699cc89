// Touch gestures on a MultiTouchArea inside the running engine: one finger through the GL view as the
// platform delivers it, two fingers through Qt's test touch device.

#include <gtest/gtest.h>

#include "GLViewFinger.h"
#include "InProcessEngineEnvironment.h"
#include "QtPrinters.h"

#include "cocoa/ZTSet.h"
#include "platform/linux/ZTEGLView.h"
#include "touch_dispatcher/ZTTouch.h"

#include <QTest>

using namespace zanth2d;

namespace {

struct Finger : GLViewFinger
{
    // Hands GLViewFinger a callback that advances the engine by one frame.
    Finger() : GLViewFinger([] { engine->stepFrames(1); }) {}
};

// One device for the process, going with the application.
QPointingDevice* touchDevice()
{
    // Created once, on first use, and parented to the application instance so that it lives as
    // long as the application does.
    static QPointingDevice* device = nullptr;
    if (!device) {
        device = QTest::createTouchDevice();
        device->setParent(QCoreApplication::instance());
    }
    return device;
}

QStringList logOf(QQuickItem* root)
{
    // Reads the QML root's log array as a string list.
    return root->property("log").toStringList();
}

// note() reassigns log after pushing, so the var property emits its change; the area drags box
// along x only, between 0 and 200, scales it between 0.25 and 4, rotates it without limit, and
// logs each of its signals by name.
const char* const kArea = R"(import QtQuick 2.15
import Zanth 1.0
Item {
    id: root
    width: 400; height: 300
    property var log: []
    function note(text) { log.push(text); log = log }
    Rectangle { id: box; objectName: "box"; x: 0; y: 100; width: 40; height: 40; color: "red" }
    MultiTouchArea {
        objectName: "area"
        anchors.fill: parent
        multiTouch.target: box
        multiTouch.dragAxis: MultiTouch.XAxis
        multiTouch.minimumX: 0
        multiTouch.maximumX: 200
        multiTouch.maximumScale: 4
        multiTouch.minimumScale: 0.25
        multiTouch.rotationMode: MultiTouch.Infinity
        onPressed: note("pressed")
        onReleased: note("released")
        onClicked: note("clicked")
        onPositionChanged: note("position")
        onPinchStarted: note("pinchStarted")
        onPinchUpdated: (event) => note("pinch " + event.scale.toFixed(2) + " " + event.rotation.toFixed(0))
        onPinchFinished: note("pinchFinished")
        onSwipeRight: note("swipeRight")
        onSwipe: (angle) => note("swipe " + angle.toFixed(0))
    }
})";

} // namespace

TEST(MultiTouchAreaGestures, aTapGivesPressedReleasedClickedInOrderAndNoMove)
{
    QQuickItem* root = engine->load(kArea);
    waitPastDoubleClickInterval();
    Finger finger;
    finger.down(50, 50);
    finger.up();
    // A tap with no movement gives no "position" entry and ends with a click.
    EXPECT_EQ(logOf(root), QStringList({"pressed", "released", "clicked"}));
}

TEST(MultiTouchAreaGestures, aDragLimitedInXStopsAtTheMaximumAndDoesNotClick)
{
    QQuickItem* root = engine->load(kArea);
    QQuickItem* box = findItem(root, "box");
    waitPastDoubleClickInterval();
    Finger finger;
    finger.down(20, 120);
    for (int x = 40; x <= 320; x += 20)
        finger.move(float(x), 120);
    EXPECT_EQ(box->x(), 200.0);
    EXPECT_EQ(box->y(), 100.0);
    const QStringList whileDragging = logOf(root);
    finger.move(330, 120);
    EXPECT_EQ(logOf(root), whileDragging) << "a clamped move reports no position";
    finger.up();
    const QStringList log = logOf(root);
    EXPECT_EQ(log.first(), "pressed");
    EXPECT_TRUE(log.contains("position"));
    EXPECT_TRUE(log.contains("released"));
    EXPECT_FALSE(log.contains("clicked"));
    // A horizontal drag that ends with release is also a swipe to the right, at an angle of 0.
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({"swipeRight", "swipe 0"}));
    // The box is drawn where the drag left it.
    engine->stepFrames(2);
    // The box now covers x 200 to 240 and y 100 to 140, so (220, 120) is red and its old place at
    // (20, 120) is not.
    EXPECT_EQ(engine->pixel(220, 120), QColor(Qt::red));
    EXPECT_NE(engine->pixel(20, 120), QColor(Qt::red));
}

TEST(MultiTouchAreaGestures, twoFingersReportScaleAndRotationAndFinishThePinch)
{
    QQuickItem* root = engine->load(kArea);
    QQuickItem* box = findItem(root, "box");
    QPointingDevice* device = touchDevice();
    QQuickView& view = engine->view();
    // Both fingers go down in one event, 100 apart.
    QTest::touchEvent(&view, device).press(0, QPoint(100, 150)).press(1, QPoint(200, 150));
    // Past the drag threshold 60 apart, then 200 apart, then turned by 90 degrees around the centre.
    QTest::touchEvent(&view, device).move(0, QPoint(120, 150)).move(1, QPoint(180, 150));
    QTest::touchEvent(&view, device).move(0, QPoint(50, 150)).move(1, QPoint(250, 150));
    QTest::touchEvent(&view, device).move(0, QPoint(150, 50)).move(1, QPoint(150, 250));
    QTest::touchEvent(&view, device).release(0, QPoint(150, 50)).release(1, QPoint(150, 250));
    const QStringList log = logOf(root);
    EXPECT_FALSE(log.contains("pressed")) << "both fingers came down together";
    ASSERT_TRUE(log.contains("pinchStarted")) << log.join(", ").toStdString();
    // Scale 3.33 is 200/60, so it is measured from the 60-point spacing at which the pinch began,
    // not from the 100 points at the press.
    EXPECT_TRUE(log.contains("pinch 3.33 0")) << log.join(", ").toStdString();
    // The fingers' line turned clockwise on the screen by 90 degrees.
    EXPECT_TRUE(log.contains("pinch 3.33 90")) << log.join(", ").toStdString();
    EXPECT_EQ(log.last(), "pinchFinished");
    EXPECT_FALSE(log.contains("released"));
    EXPECT_DOUBLE_EQ(box->scale(), 200.0 / 60.0);
    // The pinch also applied its scale and its 90-degree turn to the target box.
    EXPECT_DOUBLE_EQ(box->rotation(), 90.0);
}

TEST(MultiTouchAreaGestures, aSwipeLongerThanTenPointsToTheLowerRightIsASwipeRight)
{
    QQuickItem* root = engine->load(kArea);
    QPointingDevice* device = touchDevice();
    QQuickView& view = engine->view();
    QTest::touchEvent(&view, device).press(0, QPoint(100, 100));
    QTest::touchEvent(&view, device).move(0, QPoint(140, 123));
    QTest::touchEvent(&view, device).release(0, QPoint(140, 123));
    const QStringList log = logOf(root);
    ASSERT_GE(log.size(), 2);
    // The move (40, 23) is about 46 points long; atan2(23, 40) is about 29.9 degrees, printed as
    // 30, positive because screen y grows downward.
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({"swipeRight", "swipe 30"}));

    // Reloading gives a fresh root and an empty log.
    root = engine->load(kArea);
    QTest::touchEvent(&view, device).press(0, QPoint(100, 100));
    QTest::touchEvent(&view, device).release(0, QPoint(106, 108));
    // (6, 8) from the press is exactly 10 long, so a swipe has to be strictly longer than 10.
    EXPECT_FALSE(logOf(root).join(",").contains("swipe")) << "a swipe of length 10 is none";
}

TEST(MultiTouchAreaGestures, aRejectedPinchStopsTheGestureAndItsReleaseClicks)
{
    // The handler now rejects the pinch by setting accepted to false on its event.
    QQuickItem* root = engine->load(QByteArray(kArea).replace(
        "onPinchStarted: note(\"pinchStarted\")",
        "onPinchStarted: (event) => { note(\"pinchStarted\"); event.accepted = false }"));
    QPointingDevice* device = touchDevice();
    QQuickView& view = engine->view();
    QTest::touchEvent(&view, device).press(0, QPoint(100, 150)).press(1, QPoint(200, 150));
    QTest::touchEvent(&view, device).move(0, QPoint(60, 150)).move(1, QPoint(240, 150));
    QTest::touchEvent(&view, device).move(0, QPoint(20, 150)).move(1, QPoint(280, 150));
    QTest::touchEvent(&view, device).release(0, QPoint(20, 150)).release(1, QPoint(280, 150));
    EXPECT_EQ(logOf(root), QStringList({"pinchStarted", "released", "clicked"}));
    // After the rejection the moves do not scale the box, and the release still logs released and
    // clicked.
    EXPECT_DOUBLE_EQ(findItem(root, "box")->scale(), 1.0);
}

TEST(MultiTouchAreaGestures, mouseEventsStandForOneTouchOnlyUntilTheFirstRealTouch)
{
    QQuickItem* root = engine->load(kArea);
    QQuickView& view = engine->view();
    // Sends a synthesized mouse event straight to the view, with Qt::LeftButton as the button and
    // the given buttons as the held state.
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, at, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    };
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {90, 50}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {120, 50}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {120, 50}, Qt::NoButton);
    // The mouse drag is taken as one touch: pressed, a position change and released, with no click
    // after the movement.
    EXPECT_EQ(logOf(root), QStringList({"pressed", "position", "released"}));

    QTest::touchEvent(&view, touchDevice()).press(0, QPoint(10, 10));
    QTest::touchEvent(&view, touchDevice()).release(0, QPoint(10, 10));
    const QStringList afterTouch = logOf(root);
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::NoButton);
    // Once a real touch has arrived, later mouse events leave the log unchanged.
    EXPECT_EQ(logOf(root), afterTouch);
}

// The area of kArea switched off by its own handler of the signal ("pressed", "released"), in one of the
// ways, while the root's switchOff holds.
QByteArray areaSwitchingItselfOff(const char* how, const QByteArray& signal)
{
    // Builds the handler name from the signal, e.g. "pressed" gives "onPressed".
    const QByteArray handler = "on" + signal.left(1).toUpper() + signal.mid(1);
    // Adds the switchOff property and replaces the area's logging handler with one that logs and
    // then runs how while switchOff is true.
    return QByteArray(kArea)
        .replace("property var log: []", "property var log: []\n    property bool switchOff: true")
        .replace(handler + ": note(\"" + signal + "\")",
                 handler + ": { note(\"" + signal + "\"); if (root.switchOff) " + how + " }");
}

void sendMouse(QEvent::Type type, QPointF at)
{
    // The release carries no held buttons and the other events hold the left button, as a real
    // click would.
    QMouseEvent event(type, at, at, at, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&engine->view(), &event);
}

// Switched off when pressed, the touch gives no release or click; when released, no click.
TEST(MultiTouchAreaGestures, anAreaThatHidesOrSwitchesItselfOffInItsHandlerGivesThatTouchNothingMore)
{
    // Five ways of switching off, two kinds of input and two signals give 20 loads, each with a
    // fresh root.
    for (const char* how : {"visible = false", "enabled = false", "parent = null", "parent.visible = false",
                            "parent.enabled = false"}) {
        for (const bool realTouch : {false, true}) {
            for (const QByteArray signal : {"pressed", "released"}) {
                QQuickItem* root = engine->load(areaSwitchingItselfOff(how, signal));
                QQuickItem* area = findItem(root, "area");
                const auto tap = [&] {
                    if (realTouch) {
                        QTest::touchEvent(&engine->view(), touchDevice()).press(0, QPoint(50, 50));
                        QTest::touchEvent(&engine->view(), touchDevice()).move(0, QPoint(52, 50));
                        QTest::touchEvent(&engine->view(), touchDevice()).release(0, QPoint(52, 50));
                    } else {
                        sendMouse(QEvent::MouseButtonPress, {50, 50});
                        sendMouse(QEvent::MouseMove, {52, 50});
                        sendMouse(QEvent::MouseButtonRelease, {52, 50});
                    }
                };
                tap();
                // Switched off in pressed, only "pressed" is logged; switched off in released, the
                // click that would follow is missing.
                EXPECT_EQ(logOf(root), signal == "pressed" ? QStringList({"pressed"})
                                                           : QStringList({"pressed", "released"}))
                    << how << " when " << signal.constData() << (realTouch ? " by touch" : " by mouse");

                // Switched on again, the next touch is a whole one.
                root->setProperty("log", QStringList());
                // Every way is undone: the area is shown, enabled and put back under root (for
                // parent = null), root is shown and enabled, and switchOff is cleared so the
                // handler only logs.
                area->setProperty("visible", true);
                area->setProperty("enabled", true);
                area->setParentItem(root);
                root->setVisible(true);
                root->setEnabled(true);
                root->setProperty("switchOff", false);
                tap();
                EXPECT_EQ(logOf(root), QStringList({"pressed", "released", "clicked"}))
                    << how << " when " << signal.constData() << (realTouch ? " by touch" : " by mouse");
            }
        }
    }
}

TEST(MultiTouchAreaGestures, aDragOnAnAreaHiddenOrSwitchedOffMidwayEndsThereAndTheNextPressStartsAfresh)
{
    for (const char* switchName : {"enabled", "visible"}) {
        QQuickItem* root = engine->load(kArea);
        QQuickItem* area = findItem(root, "area");
        QQuickItem* box = findItem(root, "box");
        QObject* settings = area->property("multiTouch").value<QObject*>();
        waitPastDoubleClickInterval();
        Finger finger;
        finger.down(20, 120);
        finger.move(60, 120);
        finger.move(80, 120);
        // Two moves have made the drag active and have moved the box off 0.
        ASSERT_TRUE(settings->property("active").toBool());
        const double draggedTo = box->x();
        EXPECT_GT(draggedTo, 0.0);
        area->setProperty(switchName, false);
        // Turning the property off must end the active gesture at once, not at the next touch
        // event.
        EXPECT_FALSE(settings->property("active").toBool()) << "the gesture ended with " << switchName;
        const QStringList beforeSwitch = logOf(root);
        finger.move(120, 120);
        finger.up();
        EXPECT_EQ(box->x(), draggedTo) << switchName;
        // The rest of the touch neither moves the box nor logs anything, not even a release.
        EXPECT_EQ(logOf(root), beforeSwitch) << "no release for the touch, " << switchName;

        area->setProperty(switchName, true);
        root->setProperty("log", QStringList());
        waitPastDoubleClickInterval();
        finger.down(200, 50);
        finger.up();
        // After switching back on, a new press starts a fresh tap with all three entries.
        EXPECT_EQ(logOf(root), QStringList({"pressed", "released", "clicked"})) << switchName;
    }
}

TEST(MultiTouchAreaSettings, theThreeNamesShareOneSettingsObjectAndOffsetsMoveAnActiveTarget)
{
    QQuickItem* root = engine->load(kArea);
    QObject* area = root->findChild<QObject*>("area");
    QObject* multiTouch = area->property("multiTouch").value<QObject*>();
    // pinch and drag return the very object that multiTouch does.
    EXPECT_EQ(area->property("pinch").value<QObject*>(), multiTouch);
    EXPECT_EQ(area->property("drag").value<QObject*>(), multiTouch);
    EXPECT_EQ(multiTouch->property("dragAxis").toInt(), 1);
    // MultiTouch.XAxis set in kArea reads back as 1, and maximumY, never set, holds the largest
    // float.
    EXPECT_EQ(multiTouch->property("maximumY").toDouble(), double(std::numeric_limits<float>::max()));

    // Each press moves the target by the offset.
    QQuickItem* box = findItem(root, "box");
    multiTouch->setProperty("dragOffsetX", 30.0);
    QTest::touchEvent(&engine->view(), touchDevice()).press(0, QPoint(10, 10));
    // A press at (10, 10), outside the box, still moves the box from x 0 to the 30-point offset.
    EXPECT_EQ(box->x(), 30.0);
    // The release closes the touch, so no touch is left open on the shared device.
    QTest::touchEvent(&engine->view(), touchDevice()).release(0, QPoint(10, 10));
}
