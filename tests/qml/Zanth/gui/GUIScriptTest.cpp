// Run-time bindings of the widgets: a target's property follows the widget until the binding is removed,
// one binding per target and property, and nothing from outside the widget is pasted into QML source.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"
#include "QmlCall.h"

#include <QQuickItem>

namespace {

// The target has one property of each kind the widgets feed: a real, a bool and a color. bind lets
// C++ pass a widget and a property name while the target stays fixed. bindPlainObject turns either
// outcome of binding a script object into a string, so a throw and a refusal can be told apart.
const char* const kWidgets = R"(import QtQuick 2.15
import Zanth 1.0
Item {
    width: 400; height: 400
    Slider { id: slider; objectName: "slider"; width: 200; maximumValue: 100 }
    Switch { id: toggle; objectName: "switch" }
    ColorPicker { id: picker; objectName: "picker"; y: 60; maximumValue: 255 }
    PointSelector { id: selector; objectName: "selector"; x: 200; maximumValueX: 50; maximumValueY: 50 }
    Item { id: target; objectName: "target"; property real amount; property bool on; property color tint }
    function bind(widget, property) { return widget.addBinding(target, property) }
    function bindPlainObject(widget) {
        try {
            return String(widget.addBinding({ "amount": 1 }, "amount"))
        } catch (error) {
            return "threw " + error
        }
    }
}
)";

// Counts the target's children that inherit QQmlBind, which is how these tests see how many
// bindings are attached to it.
int bindingsOn(QObject* target)
{
    int count = 0;
    for (QObject* child : target->children())
        count += child->inherits("QQmlBind") ? 1 : 0;
    return count;
}

// Wraps an object so that it can be passed as an argument to a QML function through callQml.
QVariant asVariant(QObject* object)
{
    return QVariant::fromValue(object);
}

} // namespace

TEST(GUIScript, aBoundPropertyFollowsTheWidgetUntilRemovedAndKeepsItsLastValue)
{
    QQuickItem* root = engine->load(kWidgets);
    ASSERT_NE(root, nullptr);
    QObject* slider = findItem(root, "slider");
    QObject* target = findItem(root, "target");

    EXPECT_TRUE(callQml(root, "bind", {asVariant(slider), "amount"}).toBool());
    // Binding the same property of the same target twice must be refused, and the count below
    // confirms that no second binding object was made.
    EXPECT_FALSE(callQml(root, "bind", {asVariant(slider), "amount"}).toBool()) << "the same binding twice";
    EXPECT_EQ(bindingsOn(target), 1);
    slider->setProperty("value", 40);
    EXPECT_EQ(target->property("amount").toDouble(), 40.0);

    // removeBinding reports true only when something was removed, so the second call, with nothing
    // left, returns false.
    EXPECT_TRUE(callQml(slider, "removeBinding", {asVariant(target)}).toBool());
    EXPECT_FALSE(callQml(slider, "removeBinding", {asVariant(target)}).toBool());
    slider->setProperty("value", 70);
    // The target stops following as soon as removeBinding returns, although the binding object
    // stays among its children until a frame has been stepped.
    EXPECT_EQ(target->property("amount").toDouble(), 40.0) << "detached at once";
    engine->stepFrames(1);
    EXPECT_EQ(bindingsOn(target), 0);
}

TEST(GUIScript, removingATargetsBindingsDetachesEveryPropertyOfIt)
{
    QQuickItem* root = engine->load(kWidgets);
    QObject* slider = findItem(root, "slider");
    QObject* target = findItem(root, "target");
    // "x" and "z" are built-in Item properties, so a widget can bind declared and built-in
    // properties on one target at the same time.
    for (const char* property : {"amount", "x", "z"})
        EXPECT_TRUE(callQml(root, "bind", {asVariant(slider), property}).toBool()) << property;
    slider->setProperty("value", 30);
    EXPECT_EQ(target->property("amount").toDouble(), 30.0);
    EXPECT_EQ(target->property("x").toDouble(), 30.0);
    EXPECT_EQ(target->property("z").toDouble(), 30.0);

    EXPECT_TRUE(callQml(slider, "removeBinding", {asVariant(target)}).toBool());
    slider->setProperty("value", 60);
    EXPECT_EQ(target->property("amount").toDouble(), 30.0);
    EXPECT_EQ(target->property("x").toDouble(), 30.0);
    EXPECT_EQ(target->property("z").toDouble(), 30.0);
    engine->stepFrames(1);
    EXPECT_EQ(bindingsOn(target), 0);
    // Bound afresh, each property follows again.
    EXPECT_TRUE(callQml(root, "bind", {asVariant(slider), "amount"}).toBool());
    // A fresh binding takes the slider's current value of 60 at once, without waiting for the next
    // change.
    EXPECT_EQ(target->property("amount").toDouble(), 60.0);
}

TEST(GUIScript, aTargetIsKnownByItselfNotByItsNameAndADestroyedOneIsForgotten)
{
    // In this scene the target is renamed after it is bound, and a second target is made from a
    // Component and destroyed while still bound. held keeps the script reference alive after the
    // object behind it is gone.
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
Item {
    id: root
    width: 400; height: 400
    property var held: []
    Slider { id: slider; objectName: "slider"; width: 200; maximumValue: 100 }
    Item { id: target; objectName: "target"; property real amount }
    Component { id: kind; Item { property real amount } }
    function bindRenamed() {
        slider.addBinding(target, "amount")
        target.objectName = "renamed"
        return slider.removeBinding(target)
    }
    function bindAndDestroy() {
        held = [kind.createObject(root)]
        slider.addBinding(held[0], "amount")
        held[0].destroy()
    }
    // The dead target as a script still holds it.
    function removeDestroyed() {
        try {
            return slider.removeBinding(held[0]) ? "removed" : "none"
        } catch (error) {
            return "threw " + error
        }
    }
    function bind(widget, property) { return widget.addBinding(target, property) }
}
)");
    ASSERT_NE(root, nullptr);
    QObject* slider = findItem(root, "slider");
    QObject* target = findItem(root, "target");
    EXPECT_TRUE(callQml(root, "bindRenamed").toBool()) << "a renamed target is still the bound one";
    slider->setProperty("value", 70);
    // The amount stays at its default of 0, because the binding was removed before the slider
    // moved.
    EXPECT_EQ(target->property("amount").toDouble(), 0.0) << "and its binding is gone";

    callQml(root, "bindAndDestroy");
    // QML destroy() deletes the object later, so a frame is stepped before removeDestroyed asks
    // about it.
    engine->stepFrames(1);
    EXPECT_EQ(callQml(root, "removeDestroyed").toString().toStdString(), "none");
    // Binding the original target again still works after a destroyed target was bound.
    EXPECT_TRUE(callQml(root, "bind", {asVariant(slider), "amount"}).toBool());
}

TEST(GUIScript, aPropertyNameIsNeverRunAsQmlAndAMissingOneIsRefusedWithOneLine)
{
    QQuickItem* root = engine->load(kWidgets);
    QObject* slider = findItem(root, "slider");
    QObject* target = findItem(root, "target");
    MessageLog log;
    EXPECT_FALSE(
        callQml(root, "bind", {asVariant(slider), "amount; Component.onCompleted: console.log(\"pasted\")"})
            .toBool());
    EXPECT_FALSE(callQml(root, "bind", {asVariant(slider), "nothingLikeThis"}).toBool());
    // A plain script object has the property but cannot hold a binding: refused, not thrown.
    EXPECT_EQ(callQml(root, "bindPlainObject", {asVariant(slider)}).toString().toStdString(), "false");
    // There were three refusals above, and each must log exactly one line with this prefix.
    EXPECT_EQ(log.lines().filter("[GUIScript] ERROR:").size(), 3) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(log.lines().contains("pasted"));
    EXPECT_EQ(bindingsOn(target), 0);
}

TEST(GUIScript, switchPickerAndSelectorBindEveryPropertyTheyAreGiven)
{
    QQuickItem* root = engine->load(kWidgets);
    QObject* target = findItem(root, "target");
    QObject* toggle = findItem(root, "switch");
    QObject* picker = findItem(root, "picker");
    QObject* selector = findItem(root, "selector");

    EXPECT_TRUE(callQml(root, "bind", {asVariant(toggle), "on"}).toBool());
    toggle->setProperty("checked", true);
    EXPECT_TRUE(target->property("on").toBool());

    // Colour and alpha go to the same target: both are bound.
    EXPECT_TRUE(callQml(picker, "addBinding", {asVariant(target), "tint", "opacity"}).toBool());
    findItem(root, "colorPickerGreen")->setProperty("value", 255);
    findItem(root, "colorPickerAlpha")->setProperty("value", 51);
    EXPECT_EQ(target->property("tint").value<QColor>().green(), 255);
    // With a maximum of 255, an alpha slider value of 51 gives 51 / 255 = 0.2 opacity.
    EXPECT_NEAR(target->property("opacity").toDouble(), 0.2, 1e-9);
    EXPECT_TRUE(callQml(picker, "removeBinding", {asVariant(target)}).toBool());
    findItem(root, "colorPickerGreen")->setProperty("value", 0);
    EXPECT_EQ(target->property("tint").value<QColor>().green(), 255);
    // After removal the picker's green stays 255 while its slider is at 0.
    EXPECT_EQ(picker->property("green").toInt(), 255) << "the channels no longer follow their sliders";
    // Setting the picker's own channels after removal must not reach the target either.
    picker->setProperty("green", 0);
    picker->setProperty("alpha", 255);
    EXPECT_EQ(target->property("tint").value<QColor>().green(), 255) << "the colour's binding is gone too";
    EXPECT_NEAR(target->property("opacity").toDouble(), 0.2, 1e-9);
    engine->stepFrames(1);
    // The switch's binding to "on" from the start of this test is the one QQmlBind child left.
    EXPECT_EQ(bindingsOn(target), 1) << "only the switch's is left";

    // The selector's X value goes to the first name and its Y value to the second.
    EXPECT_TRUE(callQml(selector, "addBinding", {asVariant(target), "x", "y"}).toBool());
    selector->setProperty("valueX", 12);
    selector->setProperty("valueY", 34);
    EXPECT_EQ(target->property("x").toDouble(), 12.0);
    EXPECT_EQ(target->property("y").toDouble(), 34.0);
}
