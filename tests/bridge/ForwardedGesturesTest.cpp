// Every kind of QML receiver under the input forwarder hears each gesture once: the forwarder sends a touch
// event and, for the primary finger, a mouse event, and receivers that take both (pointer handlers,
// controls, the engine's touch area) must not count it twice.

#include <gtest/gtest.h>

#include "Deadline.h"
#include "MessageLog.h"
#include "QtPrinters.h"

#include "inputforwarder.h"
#include "qmltyperegistry.h"

#include "cocoa/ZTSet.h"
#include "touch_dispatcher/ZTTouch.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QStyleHints>
#include <QTest>

#include <map>
#include <memory>

using namespace zanth2d;

namespace {

// Each receiver fills the 200 x 200 window and notes what it hears through note().
const std::map<QString, const char*> kReceivers = {
    {"MouseArea", R"(Item { id: dragged }
        MouseArea { anchors.fill: parent; drag.target: dragged; drag.threshold: 0
            onPressed: note("pressed"); onReleased: note("released at " + dragged.x)
            onClicked: note("clicked"); onDoubleClicked: note("double clicked"); onPressAndHold: note("held") })"},
    {"Flickable", R"(Flickable { anchors.fill: parent; contentWidth: 1000; contentHeight: 1000; contentX: 100
            onMovementStarted: note("moving")
            onDraggingChanged: note(dragging ? "dragging" : "let go at " + Math.round(contentX)) })"},
    {"Button in a Flickable", R"(Flickable { anchors.fill: parent; contentWidth: 1000; contentHeight: 1000
            Controls.Button { width: 200; height: 200; onClicked: note("clicked"); onCanceled: note("canceled")
                onPressedChanged: if (pressed) note("pressed") } })"},
    {"MouseArea in a Flickable", R"(Flickable { anchors.fill: parent; contentWidth: 1000; contentHeight: 1000
            MouseArea { width: 200; height: 200; onClicked: note("clicked"); onCanceled: note("canceled")
                onPressed: note("pressed") } })"},
    {"MouseArea over a MultiTouchArea",
     R"(MultiTouchArea { anchors.fill: parent; onClicked: note("touch area clicked") }
        MouseArea { anchors.fill: parent; onClicked: note("mouse area clicked") })"},
    {"MultiTouchArea", R"(MultiTouchArea { anchors.fill: parent
            onPressed: note("pressed"); onReleased: note("released"); onClicked: note("clicked")
            onPinchStarted: note("pinching"); onPinchFinished: note("pinched") })"},
    {"MultiPointTouchArea", R"(MultiPointTouchArea { anchors.fill: parent
            onPressed: (points) => note("pressed " + points.length)
            onReleased: (points) => note("released " + points.length) })"},
    {"TapHandler", R"(TapHandler { onTapped: note("tapped " + tapCount); onDoubleTapped: note("double tapped")
            onLongPressed: note("held"); onPressedChanged: note(pressed ? "pressed" : "lifted")
            onCanceled: note("canceled") })"},
    {"DragHandler", R"(Item { id: box; width: 200; height: 200
            DragHandler { onActiveChanged: note(active ? "grabbed" : "let go at " + box.x) } })"},
    {"PointHandler", R"(PointHandler { onActiveChanged: note(active ? "active" : "inactive")
            onGrabChanged: (transition, point) => note(transition === PointerDevice.GrabPassive ? "watching"
                : transition === PointerDevice.UngrabPassive ? "stopped watching" : "grab " + transition) })"},
    {"PinchHandler", R"(Item { anchors.fill: parent; PinchHandler { target: null
            onActiveChanged: note(active ? "pinching" : "pinched") } })"},
    {"TapHandler added by a mouse press", R"(Item { id: host; anchors.fill: parent
            TapHandler { onTapped: note("old handler tapped " + tapCount) } }
        MouseArea { anchors.fill: parent; property bool made: false
            onPressed: if (!made) { made = true; host.data.push(Qt.createQmlObject(
                'import QtQuick 2.15; TapHandler { onTapped: note("new handler tapped " + tapCount) }', host)) } })"},
    {"Button", R"(Controls.Button { anchors.fill: parent; onClicked: note("clicked")
            onDoubleClicked: note("double clicked"); onPressAndHold: note("held")
            onPressedChanged: if (pressed) note("pressed") })"},
};

// One expected outcome: the notes that a receiver makes, in order, when it is given one gesture.
struct Row
{
    // Must be a key of kReceivers; the test looks it up with std::map::at, which throws for any
    // other name.
    const char* receiver;
    // One of the gestures that perform() knows: "click", "double click", "drag", "hold" or "two
    // fingers".
    const char* gesture;
    // Compared whole and in order, so a note heard twice or out of order fails the row; an empty
    // list means the receiver must stay silent.
    QStringList heard;
};

// DragHandler's "let go at 60" is the drag in perform(): the finger goes from x 30 to x 90, so the
// box moves 60.
const Row kRows[] = {
    {"MouseArea", "click", {"pressed", "released at 0", "clicked"}},
    {"MouseArea",
     "double click",
     {"pressed", "released at 0", "clicked", "pressed", "double clicked", "released at 0"}},
    {"MouseArea", "drag", {"pressed", "released at 50"}},
    {"MouseArea", "hold", {"pressed", "held", "released at 0"}},
    {"Flickable", "drag", {"dragging", "moving", "let go at 70"}},
    {"Button in a Flickable", "click", {"pressed", "clicked"}},
    {"Button in a Flickable", "drag", {"pressed", "canceled"}},
    {"MouseArea in a Flickable", "click", {"pressed", "clicked"}},
    {"MouseArea over a MultiTouchArea", "click", {"touch area clicked", "mouse area clicked"}},
    {"MultiTouchArea", "click", {"pressed", "released", "clicked"}},
    {"MultiTouchArea", "two fingers", {"pressed", "pinching", "pinched"}},
    {"MultiPointTouchArea", "click", {"pressed 1", "released 1"}},
    {"MultiPointTouchArea", "two fingers", {"pressed 1", "pressed 1", "released 1", "released 1"}},
    {"TapHandler", "click", {"pressed", "tapped 1", "lifted"}},
    {"TapHandler",
     "double click",
     {"pressed", "tapped 1", "lifted", "pressed", "tapped 2", "double tapped", "lifted"}},
    {"TapHandler", "hold", {"pressed", "held", "lifted"}},
    {"TapHandler", "drag", {"pressed", "lifted", "canceled"}},
    {"DragHandler", "drag", {"grabbed", "let go at 60"}},
    {"DragHandler", "two fingers", {}},
    {"PointHandler", "drag", {"watching", "active", "inactive", "stopped watching"}},
    {"PinchHandler", "two fingers", {"pinching", "pinched"}},
    {"TapHandler added by a mouse press",
     "double click",
     {"old handler tapped 1", "new handler tapped 1", "old handler tapped 2"}},
    {"Button", "click", {"pressed", "clicked"}},
    {"Button", "double click", {"pressed", "clicked", "pressed", "double clicked"}},
    {"Button", "hold", {"pressed", "held"}},
    {"Button", "drag", {"pressed", "clicked"}},
};

// One touch in a set of its own, as the dispatcher hands them on.
struct Finger
{
    // The touch is created with new and given up through release() when the Finger goes out of
    // scope, so it outlives every event that perform() sends with it.
    Finger() { set.addObject(touch); }
    ~Finger() { touch->release(); }
    // Moves the one touch and hands back the same set each time, so every event of a gesture
    // carries the same touch object.
    ZTSet* at(float x, float y)
    {
        touch->setTouchInfo(x, y);
        return &set;
    }
    ZTTouch* touch = new ZTTouch();
    ZTSet set;
};

// Reads the QML array that note() fills, converted to a QStringList.
QStringList heard(QQuickItem* root)
{
    return root->property("heard").toStringList();
}

// Feeds one gesture to the forwarder; an unknown gesture name sends nothing, so only a row
// expecting no notes could pass with it.
void perform(const QString& gesture, InputForwarder& input, QQuickItem* root)
{
    Finger one;
    Finger two;
    if (gesture == "click" || gesture == "double click") {
        // One pass for "click" and two for "double click", each a press and release at (30, 30);
        // the long double-click interval set by the test keeps the two passes one double click.
        for (int i = gesture == "click" ? 1 : 2; i > 0; --i) {
            input.touchesBegan(one.at(30, 30));
            input.touchesEnded(one.at(30, 30));
        }
    } else if (gesture == "drag") {
        input.touchesBegan(one.at(30, 30));
        // Six moves of 10 px each, to x 40 through 90, so the drag covers 60 px from the press to
        // the release.
        for (int x = 40; x <= 90; x += 10)
            input.touchesMoved(one.at(float(x), 30));
        input.touchesEnded(one.at(90, 30));
    } else if (gesture == "hold") {
        input.touchesBegan(one.at(30, 30));
        // Held past the threshold, not merely until "held": Qt's coarse timer may fire a few per cent early,
        // and a TapHandler released within the threshold by the events' timestamps taps as well.
        QElapsedTimer down;
        down.start();
        // With the interval of 100 ms that the test sets, this is 150 ms.
        const int longEnough = QGuiApplication::styleHints()->mousePressAndHoldInterval() * 3 / 2;
        // The 5000 ms limit is scaled by deadlineScale(); if it runs out, the failure is recorded
        // and the finger is still lifted, so the gesture ends.
        const bool held = QTest::qWaitFor(
            [&] { return heard(root).contains("held") && down.elapsed() > longEnough; }, int(5000 * deadlineScale()));
        EXPECT_TRUE(held) << "no press and hold";
        input.touchesEnded(one.at(30, 30));
    } else if (gesture == "two fingers") {
        // Both fingers go down before either moves, so the receiver sees two points at once.
        input.touchesBegan(one.at(60, 60));
        input.touchesBegan(two.at(100, 100));
        // The first finger goes toward (30, 30) in steps of 6 px and the second toward (150, 150)
        // in steps of 10 px, so the gap between them grows from about 57 px to about 170 px: a
        // spreading pinch.
        for (int step = 1; step <= 5; ++step) {
            input.touchesMoved(one.at(float(60 - 6 * step), float(60 - 6 * step)));
            input.touchesMoved(two.at(float(100 + 10 * step), float(100 + 10 * step)));
        }
        // Each set is ended as it stands, so each finger lifts at the last place it moved to.
        input.touchesEnded(&one.set);
        input.touchesEnded(&two.set);
    }
}

} // namespace

TEST(ForwardedGestures, eachReceiverHearsEachGestureOnce)
{
    // Long enough that a busy machine never lets the interval pass between the clicks of a double click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    // Keeps the "hold" rows short; perform() then waits 1.5 times this interval.
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(100);
    // Each row builds its own view, component, root and forwarder, so no row's state carries into
    // the next.
    for (const Row& row : kRows) {
        // Labels every failure with the receiver and the gesture of the row.
        SCOPED_TRACE(std::string(row.receiver) + ", " + row.gesture);
        QQuickView view;
        QQmlComponent component(view.engine());
        // Wraps the receiver's QML in a 200 x 200 root whose note() appends to heard.
        component.setData(QByteArray(R"(import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
import Zanth 1.0
Item {
    width: 200; height: 200
    property var heard: []
    function note(what) { heard.push(what); heard = heard }
    )") + kReceivers.at(row.receiver) +
                              "\n}\n",
                          QUrl());
        // Declared after the view and the component, so the root is deleted before either of them.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        // An ASSERT leaves the whole test, so the rows after a failed load are not run.
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        // Parented into the view's content item, so the forwarder's events reach it; the resize
        // makes the view the same size as the root.
        root->setParentItem(view.contentItem());
        view.resize(200, 200);
        // A forwarder of its own: no click of an earlier row makes this row's first click a double click.
        InputForwarder input(view);
        // Created after the scene is built and just before the gesture is performed.
        const MessageLog log;
        perform(row.gesture, input, root.get());
        EXPECT_EQ(heard(root.get()), row.heard);
        EXPECT_EQ(log.lines(), QStringList()) << "Qt complained of the events";
    }
}

int main(int argc, char** argv)
{
    // As the engine runs it: the unshown window never renders the frame that would release a held move.
    qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    // The view and styleHints() in the test need the application to exist first.
    QGuiApplication app(argc, argv);
    // Done before RUN_ALL_TESTS, so the registration is in place before the first row's component
    // is created.
    QmlTypeRegistry::registerRows(0, QmlTypeRows::LastItemRow);
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest takes its own flags out of argc and argv before the tests run.
    return RUN_ALL_TESTS();
}
