// The joystick and the two-axis controller on the engine started in the test process, driven by touches
// through the GL view and by keys through the wrapper.

#include <gtest/gtest.h>

#include "GLViewFinger.h"
#include "InProcessEngineEnvironment.h"
#include "QmlCall.h"

#include "cocoa/ZTSet.h"
#include "platform/linux/ZTEGLView.h"
#include "touch_dispatcher/ZTTouch.h"

#include <QJSValue>
#include <QKeyEvent>
#include <QQmlEngine>

using namespace zanth2d;

namespace {

struct Finger : GLViewFinger
{
    // The finger is given a callback that steps the engine by one frame.
    Finger() : GLViewFinger([] { engine->stepFrames(1); }) {}
};

} // namespace

TEST(JoystickControllerHUD, outputsFollowTheFingerWithinTheRadiusAndReleaseCentresTheThumb)
{
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
Item {
    width: 300; height: 200
    JoystickControllerHUD { objectName: "joystick"; x: 100; y: 50 }
})");
    QQuickItem* joystick = findItem(root, "joystick");
    QQuickItem* thumb = findItem(root, "thumbImage");
    // The joystick is 100 wide and its thumb 50; the radius checks below rest on these sizes.
    ASSERT_EQ(joystick->width(), 100.0);
    ASSERT_EQ(thumb->width(), 50.0);
    waitPastDoubleClickInterval();
    Finger finger;
    // The joystick spans 100 to 200 and 50 to 150, so its centre is (150, 100). The last move is
    // 100 points right, twice the radius, so the output is capped at 1.0 and the thumb's offset at
    // 25.
    finger.down(150, 100);
    finger.move(170, 100);
    finger.move(250, 100);
    EXPECT_DOUBLE_EQ(joystick->property("controllerXPosition").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(joystick->property("controllerYPosition").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(thumb->x(), 25.0);
    finger.up();
    // Lifting the finger returns both the output and the thumb to 0.
    EXPECT_EQ(joystick->property("controllerXPosition").toDouble(), 0.0);
    EXPECT_EQ(thumb->x(), 0.0);

    waitPastDoubleClickInterval();
    // A touch 30 points above the centre, with no move after it, already sets the output. 30 over
    // the radius of 50 gives 0.6, positive upwards, while the thumb's offset is capped at -25.
    finger.down(150, 70);
    EXPECT_NEAR(joystick->property("controllerYPosition").toDouble(), 0.6, 1e-9);
    EXPECT_EQ(joystick->property("controllerXPosition").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(thumb->y(), -25.0);
    finger.up();
}

TEST(TwoAxisController, theLaterOfTwoOppositeKeysStaysInForceAndRepeatsAreIgnored)
{
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
Item {
    width: 100; height: 100
    property var log: []
    focus: true
    Keys.forwardTo: [controller]
    TwoAxisController {
        id: controller; objectName: "controller"
        onInputActionPressed: (name) => { log.push("+" + name); log = log }
        onInputActionReleased: (name) => { log.push("-" + name); log = log }
    }
    TwoAxisController { objectName: "other" }
})");
    QObject* controller = root->findChild<QObject*>("controller");
    // The script took the key map at its start and knows every action, none pressed.
    const QJSValue component = qmlEngine(controller)->toScriptValue(controller);
    // The component's script property is called with the component itself as this, which gives the
    // object holding the key map and the action states.
    const QJSValue script = component.property("script").callWithInstance(component);
    EXPECT_EQ(script.property("keyMap").property("fire").toInt(), int(Qt::Key_Return));
    EXPECT_TRUE(script.property("actions").hasOwnProperty("down"));
    EXPECT_FALSE(script.property("actions").property("down").toBool());
    SceneGraphWrapper& wrapper = engine->wrapper();
    // Right is pressed after left, so once left is released right still holds and the axis reads
    // 1.
    wrapper.keyPressed(Qt::Key_Left, 0);
    wrapper.keyPressed(Qt::Key_Right, 0);
    wrapper.keyReleased(Qt::Key_Left, 0);
    EXPECT_EQ(controller->property("xAxis").toDouble(), 1.0);
    wrapper.keyReleased(Qt::Key_Right, 0);
    EXPECT_EQ(controller->property("xAxis").toDouble(), 0.0);

    // An auto-repeated press of Up, sent straight to the view after the wrapper's real press. It
    // must neither change the axis nor add another "+up" to the log.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    wrapper.keyPressed(Qt::Key_Up, 0);
    QCoreApplication::sendEvent(&engine->view(), &repeat);
    EXPECT_EQ(controller->property("yAxis").toDouble(), 1.0);
    EXPECT_TRUE(callQml(controller, "isPressed", {"up"}).toBool());
    // The second controller saw no keys, so its own state for up stays unpressed.
    EXPECT_FALSE(callQml(root->findChild<QObject*>("other"), "isPressed", {"up"}).toBool())
        << "each controller keeps its own pressed states";
    // The log holds each real press and release once, in order; the repeat added nothing.
    EXPECT_EQ(root->property("log").toStringList(),
              QStringList({"+left", "+right", "-left", "-right", "+up"}));

    controller->setProperty("enabled", false);
    // The release of Up reaches the controller only after it is disabled, so yAxis must stay at 1.
    wrapper.keyReleased(Qt::Key_Up, 0);
    EXPECT_EQ(controller->property("yAxis").toDouble(), 1.0) << "a disabled controller keeps its axes";
}
