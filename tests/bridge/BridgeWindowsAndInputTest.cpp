// Items that leave, come back and change while a second shown window, a StackView, popups and input are
// involved: moved between two shown windows while animated and the second window ended under them; pages
// pushed, popped and replaced during their transitions and ended from their own StackView handlers;
// pressed items ended, moved away, hidden or disabled by their own handlers between press and release,
// a drag held by an item that leaves and a Flickable dragged while its content is replaced; popups, menus,
// drawers and tooltips opened and closed (they move to the window's overlay) and a popup's content ended
// while it is open; clip, layer, z and visibility changed in the frame an item leaves or comes back;
// engine items made after the frame's event pass, by destruction handlers and fixed-step updates, and in
// containers made with them.
// Each scene runs a script of steps, one frame after each: act(n) calls the scene's act, "d x y", "m x y"
// and "u" press, move and lift a finger, "w" runs frames until the scene's idle() holds, "p x y colour"
// asks for the colour of a pixel. After every
// frame each item shown must agree with its node, no item that ended or is shown in no window here may be
// drawn, and the scene's own problems() (input that reached an item out of the window, a tapped button
// that clicks twice or is canceled as well) must be empty. Under the sanitizers nothing may touch a freed item.

#include <gtest/gtest.h>

#include "BenchmarkScenes.h"
#include "GLViewFinger.h"
#include "HeldItemNodes.h"
#include "InProcessEngine.h"
#include "ItemNodeMismatches.h"
#include "WorldScene.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The engine every scene loads into; main passes it to runTestsOnInProcessEngine.
InProcessEngine* engine = nullptr;

struct Scene
{
    // Printed in traces and failures.
    const char* name;
    // QML for the scene's items, wrapped by sceneText; it may define act, idle and problems, each
    // asked for by name.
    const char* body;
    // Steps split by ';', each an op word and its numbers: "a3" calls act(3), "d 70 10" presses at
    // 70,10, "p 30 30 red" checks that pixel; one frame runs after every step.
    const char* script;
};

// A step number may repeat or come out of order, as in "a2; a2; a4; a2" of the first scene, so act
// may run the same branch again; "w" appears only in scripts whose scene defines idle().
const Scene kScenes[] = {
    {"moved between two shown windows while animated, the second ended under them",
     R"(Component { id: maker; Window { width: 60; height: 60; visible: true; color: "black"
            property Item shown: there
            Rectangle { id: there; width: 20; height: 20; color: "blue"
                NumberAnimation on x { from: 0; to: 30; duration: 300; loops: Animation.Infinite } } } }
        property Window second: maker.createObject(world)
        property Item there: second ? second.shown : null
        Rectangle { id: kid; width: 10; height: 10; color: "red"
            Rectangle { width: 4; height: 4 }
            NumberAnimation on y { from: 0; to: 20; duration: 200; loops: Animation.Infinite } }
        MouseArea { id: grip; x: 60; width: 30; height: 30; drag.target: grip; drag.threshold: 0
            onPressed: parent = world.second.contentItem
            onPositionChanged: parent = world
            onReleased: { parent = world.second.contentItem; world.second.visible = false } }
        function act(step) {
            if (step === 0) { kid.parent = second.contentItem }
            else if (step === 1) { kid.parent = world; there.parent = world }
            else if (step === 2) { kid.parent = second.contentItem; there.parent = second.contentItem;
                                   there.parent = world; kid.z = 3; kid.visible = false; kid.rotation = 30;
                                   kid.width = 14; kid.color = "green" }
            else if (step === 3) { there.parent = second.contentItem; second.destroy() }
            else if (step === 4) { kid.parent = world; kid.visible = true }
            else if (step === 5) { second = maker.createObject(world); there = second.shown;
                                   kid.parent = second.contentItem; second.visible = false; kid.parent = world;
                                   second.visible = true; there.parent = world }
        })",
     "a0; a1; a2; a2; a4; a2; d 70 10; m 75 12; m 80 14; u; a3; a4; a5; a1"},
    {"pages pushed, popped and replaced in their transitions, ended from their own handlers",
     R"(Component { id: stackMaker; StackView { width: 100; height: 80; initialItem: page
            pushEnter: Transition { NumberAnimation { property: "x"; from: 100; to: 0; duration: 150 } }
            pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 } }
            popEnter: Transition { NumberAnimation { property: "y"; from: 80; to: 0; duration: 150 } }
            popExit: Transition { NumberAnimation { property: "scale"; from: 1; to: 0.2; duration: 150 } }
            replaceEnter: Transition { NumberAnimation { property: "rotation"; from: 90; to: 0; duration: 150 } }
            replaceExit: Transition { NumberAnimation { property: "x"; from: 0; to: -100; duration: 150 } } } }
        property StackView stack: stackMaker.createObject(world)
        Component { id: page; Rectangle { color: "red"; Rectangle { width: 5; height: 5; color: "blue" } } }
        Component { id: doomedMaker; Rectangle { color: "green"; Rectangle { width: 5; height: 5 }
                StackView.onRemoved: destroy()
                StackView.onDeactivated: children[0].parent = world } }
        property Item own: Rectangle { color: "yellow"; visible: false; StackView.onRemoved: destroy() }
        function doomed() { return doomedMaker.createObject(null) }
        function idle() { return !stack || !stack.busy }
        function act(step) {
            if (step === 0) stack.push(page)
            else if (step === 1) { stack.push(doomed()); stack.pop() }
            else if (step === 2) stack.replace(doomed())
            else if (step === 3) { if (own) stack.push(own); stack.replace(page) }
            else if (step === 4) { stack.push(doomed()); stack.currentItem.destroy() }
            else if (step === 5) { stack.pop(null); stack.destroy() }
        })",
     "a0; a1; w; a2; a0; w; a3; a1; w; a4; w; a5"},
    {"pressed items ended, moved away, hidden and disabled between press and release",
     R"(property var faults: []
        function heard(item, what) { if (!item.Window.window) faults.push(what + " reached an item out of the window") }
        function problems() { return faults }
        Rectangle { id: a; width: 30; height: 30; color: "red"
            MouseArea { anchors.fill: parent; onPressed: a.destroy() } }
        Rectangle { id: b; x: 40; width: 30; height: 30; color: "green"
            MouseArea { anchors.fill: parent; drag.target: b; drag.threshold: 0
                onPositionChanged: { world.heard(b, "b's move"); if (b.x > 45) b.parent = away }
} }
        Item { id: holder; x: 80; width: 30; height: 30
            Rectangle { id: c; width: 30; height: 30; color: "blue"
                MouseArea { anchors.fill: parent; onPressed: { c.visible = false; c.enabled = false }
                    onReleased: world.heard(c, "c's release") } } }
        Rectangle { id: d; y: 40; width: 30; height: 30; color: "yellow"
            MouseArea { anchors.fill: parent; onPressed: d.parent = holder
                onReleased: { world.heard(d, "d's release"); holder.destroy() } } }
        function act(step) {
            if (step === 0) { b.parent = world; b.x = 40 }
            else if (step === 1) { c.visible = true; c.enabled = true; c.parent = world }
        })",
     "d 10 10; m 12 12; u; d 50 10; m 60 12; m 70 14; u; a0; d 10 10; u; a1; d 90 10; m 92 10; u; d 10 50; "
     "m 90 50; u"},
    {"taps and drags of pointer handlers whose items leave, with a grab held by an item that ends",
     R"(property var faults: []
        function problems() { return faults }
        Rectangle { id: t; width: 30; height: 30; color: "red"
            TapHandler { onTapped: if (!t.Window.window) world.faults.push("a tap reached an item out of the window") } }
        Rectangle { id: p; x: 40; width: 30; height: 30; color: "green"
            TapHandler { onPressedChanged: if (pressed) p.parent = away } }
        Item { id: box; y: 40; width: 60; height: 40
            Rectangle { id: dr; width: 20; height: 20; color: "blue"
                DragHandler { onTranslationChanged: if (dr.x > 10) box.visible = false
                    onActiveChanged: if (!active && !dr.Window.window) world.faults.push("a drag ended out of the window") } } }
        Rectangle { id: grabber; x: 80; y: 40; width: 30; height: 30; color: "yellow"
            DragHandler { id: dh; onActiveChanged: if (active) grabber.destroy() } }
        Flickable { x: 75; width: 45; height: 35; contentHeight: 100
            Controls.Button { width: 45; height: 35; property int clicks: 0
                onClicked: if (++clicks > 1) world.faults.push("a tapped button clicked twice")
                onCanceled: world.faults.push("a tapped button was canceled as well") } }
        function act(step) {
            if (step === 0) { p.parent = world; box.visible = true; dr.x = 0 }
        })",
     "d 10 10; u; d 50 10; m 55 12; u; d 10 50; m 20 52; m 30 54; m 40 56; u; a0; d 90 50; m 100 55; m 110 "
     "60; "
     "u; d 10 10; u; d 95 15; u"},
    {"a Flickable dragged while its content is replaced and then ended",
     R"(Flickable { id: flick; width: 60; height: 60; contentWidth: 60; contentHeight: 300; clip: true
            Column { id: col; Repeater { id: rep; model: 10
                Rectangle { width: 60; height: 28; color: index % 2 ? "red" : "blue" } } }
            onMovementStarted: if (rep) rep.model = 3 }
        Component { id: content; Rectangle { width: 60; height: 200; color: "green"; Rectangle { width: 5; height: 5 } } }
        function act(step) {
            if (step === 0) { col.destroy(); content.createObject(flick.contentItem) }
            else if (step === 1) { const shown = flick.contentItem.children; shown[shown.length - 1].parent = world;
                                   flick.contentY = 0 }
            else if (step === 2) flick.destroy()
        })",
     "d 30 50; m 30 40; m 30 25; a0; m 30 10; m 30 5; u; d 30 50; m 30 30; a1; m 30 10; u; d 30 50; m 30 40; "
     "a2; m 30 30; u"},
    {"popups, menus, drawers and tooltips opened and closed, a popup's content ended while open",
     R"(Component { id: maker; Popup { x: 10; y: 10; width: 40; height: 40; closePolicy: Popup.CloseOnPressOutside
            Rectangle { anchors.fill: parent; color: "red"; Rectangle { width: 4; height: 4; color: "blue" } } } }
        property Popup pop: maker.createObject(world)
        Menu { id: menu; MenuItem { text: "one" } MenuItem { text: "two" } }
        Drawer { id: drawer; width: 40; height: 90; Rectangle { width: 20; height: 20; color: "green" } }
        Rectangle { id: anchor; x: 60; y: 60; width: 10; height: 10; color: "gray"
            ToolTip.text: "tip"; ToolTip.visible: false }
        function idle() { return (!pop || pop.opened || !pop.visible) && (menu.opened || !menu.visible) &&
                                 (drawer.position === 0 || drawer.position === 1) }
        function act(step) {
            if (step === 0) { pop.open(); anchor.ToolTip.visible = true }
            else if (step === 1) { const shown = pop.contentItem.children; if (shown.length) shown[0].destroy();
                                   drawer.open(); menu.popup(80, 10) }
            else if (step === 2) { if (pop) pop.close(); menu.close(); drawer.close(); anchor.ToolTip.visible = false }
            else if (step === 3) { pop.open(); pop.contentItem.parent = world }
            else if (step === 4) { pop.open(); pop.destroy(); menu.open(); anchor.ToolTip.visible = true }
            else if (step === 5) { anchor.destroy(); drawer.contentItem.children[0].parent = world }
        })",
     "a0; w; p 30 30 red; a1; a1; w; p 30 30 white; a2; w; a0; d 100 80; u; w; a3; w; a2; w; a4; w; a2; w; d "
     "1 40; m 20 40; m 40 40; u; "
     "w; a5; d 100 40; u; w"},
    {"engine items, texts and canvases sent to a second window and into a popup, changed there and ended",
     R"(Component { id: maker; Window { width: 60; height: 60; visible: true; color: "black" } }
        property Window second: maker.createObject(world)
        Popup { id: pop; x: 60; y: 40; width: 50; height: 40; Item { id: inside } }
        function idle() { return !pop || pop.opened || !pop.visible }
        Item { id: group; width: 120; height: 90
            SpriteSequence { id: seq; translateToCenterAnchor: false; running: true
                Sprite { name: "spin"; source: "sheet.png"; frameCount: 8; frameWidth: 24; frameHeight: 24; frameRate: 10 } }
            Particle { id: burst; x: 60; y: 30; autoStart: true; textureFileName: "particle32.png"; maxParticles: 20
                particleLifespan: 0.5; speed: 40; angleVariance: 180; startParticleSize: 8 }
            PolygonItem { id: shape; x: 30; y: 50; fill: true; color: "orange"
                vertices: [Qt.point(0, 0), Qt.point(20, 0), Qt.point(10, 15)] }
            Text { id: label; x: 5; y: 60; text: "one"; color: "white" }
            Canvas { id: canvas; x: 80; y: 60; width: 20; height: 20
                onPaint: { const c = getContext("2d"); if (!c) return; c.fillStyle = "cyan"; c.fillRect(0, 0, width, height) } } }
        function act(step) {
            const all = [seq, burst, shape, label, canvas];
            if (step === 0) { for (const one of all) one.parent = second.contentItem;
                              label.text = "two"; canvas.requestPaint() }
            else if (step === 1) { label.text = "three"; seq.x = 12; burst.running = false; shape.color = "red";
                                   for (const one of all) one.parent = group }
            else if (step === 2) { pop.open(); for (const one of all) one.parent = inside; label.text = "four" }
            else if (step === 3) { for (const one of all) one.parent = group; pop.close();
                                   for (const one of all) one.parent = inside }
            else if (step === 4) { pop.open(); label.parent = second.contentItem; pop.destroy() }
            else if (step === 5) { for (const one of all) if (one) one.parent = group; second.destroy();
                                   label.parent = group }
        })",
     "a0; a1; p 40 53 red; a2; w; a3; w; a2; w; a4; w; a5; a1"},
    {"declared in one window and shown in the other, by Repeaters, views, Loaders and bindings",
     R"(property bool flip: false
        Window { id: second; width: 60; height: 90; visible: true; color: "black"
            Rectangle { id: guest; parent: world; x: 90; width: 8; height: 8; color: "red" }
            Repeater { id: rep; model: 3; Rectangle { x: index * 10; y: 70; width: 8; height: 8; color: "green" } }
            ListView { id: list; width: 60; height: 60; model: 30; reuseItems: true
                delegate: Rectangle { width: 60; height: 12; color: index % 2 ? "blue" : "yellow"
                    ListView.onReused: if (index % 4 === 0) parent = world } } }
        Loader { id: loader; sourceComponent: Rectangle { parent: second ? second.contentItem : null; width: 10; height: 10; color: "white"
                Rectangle { parent: world; x: 50; y: 50; width: 6; height: 6; color: "cyan" } } }
        Rectangle { id: hopper; x: 20; y: 20; height: 8; color: "orange"
                    width: { parent = world.flip && second ? second.contentItem : world; return world.flip ? 12 : 6 } }
        function act(step) {
            flip = !flip;
            if (step === 0) { if (rep.itemAt(1)) rep.itemAt(1).parent = world; list.contentY = 100 }
            else if (step === 1) { guest.parent = second.contentItem; list.contentY = 250; rep.model = 5 }
            else if (step === 2) { guest.parent = world; loader.active = false; rep.itemAt(4).parent = world;
                                   rep.model = 1 }
            else if (step === 3) { loader.active = true; list.contentY = 0; list.model = 2 }
            else if (step === 4) { second.destroy(); }
        })",
     "a0; a1; a2; a3; a0; a1; a4"},
    {"hung at the window's own top and in its overlay, and a modal popup opened and closed by a press",
     R"(Rectangle { id: kid; width: 10; height: 10; color: "red"; Rectangle { width: 4; height: 4 } }
        Popup { id: modal; modal: true; x: 40; y: 10; width: 30; height: 30
            onClosed: { if (kid) kid.destroy() } }
        Rectangle { id: button; x: 80; y: 60; width: 30; height: 20; color: "green"
            MouseArea { anchors.fill: parent; onPressed: { modal.open(); button.parent = modal.contentItem }
                onCanceled: button.parent = Overlay.overlay } }
        function idle() { return modal.opened || !modal.visible }
        function act(step) {
            if (step === 2) { button.parent = world; button.z = -1 }
            else if (step === 3) { button.parent = game.parent; button.visible = false }
            if (!kid) return;
            if (step === 0) { kid.parent = game.parent; kid.z = 4 }
            else if (step === 1) { kid.parent = Overlay.overlay; kid.x = 30; kid.parent = game.parent }
            else if (step === 2) kid.parent = Overlay.overlay
            else if (step === 3) kid.visible = false
        })",
     "a0; a1; a2; d 90 70; u; w; d 5 85; u; w; a3; d 90 70; m 100 75; u; w; a2; a3; a1"},
    {"changed by what the ends of the frame set off: destruction handlers and the bindings that read the "
     "ended",
     R"(Component { id: maker; Item { width: 10; height: 10
                Component.onDestruction: { kid.parent = world; kid.width = 30; kid.color = "blue"; kid.z = 2 } } }
        property Item doomed: maker.createObject(world)
        Rectangle { id: kid; width: 10; height: 10; color: "red" }
        Component { id: block; Rectangle { width: 10; height: 10; color: "green" } }
        Column { id: column; y: 40; Rectangle { id: yellow; width: 10; height: 10; color: "yellow" } }
        property Item first: block.createObject(column)
        Rectangle { y: 70; height: 10; color: "white"; width: world.first ? 10 : 40 }
        function act(step) {
            if (step === 0) { kid.parent = doomed; doomed.destroy() }
            else if (step === 1) { yellow.parent = world; yellow.parent = column }
            else first.destroy()
        })",
     "p 5 5 red; a0; p 25 5 blue; a1; p 5 45 green; a2; p 5 45 yellow; p 35 75 white"},
    {"engine items made by destruction handlers and fixed-step updates, after the frame's event pass, and "
     "in containers made with them",
     R"(Component { id: burst; Particle { x: 5; y: 5; autoStart: true; textureFileName: "particle32.png"
            maxParticles: 10; particleLifespan: 0.5; speed: 30; startParticleSize: 6 } }
        Component { id: triangle; Item { x: 30; y: 40; PolygonItem { fill: true; color: "orange"
            vertices: [Qt.point(0, 0), Qt.point(20, 0), Qt.point(10, 15)] } } }
        Component { id: boxed; Rectangle { x: 60; y: 40; width: 4; height: 4; PolygonItem { fill: true
            color: "orange"; vertices: [Qt.point(0, 0), Qt.point(20, 0), Qt.point(10, 15)] } } }
        Component { id: maker; Item { Component.onDestruction: { triangle.createObject(world); burst.createObject(holder) } } }
        property Item doomed: maker.createObject(world)
        Rectangle { id: holder; x: 60; y: 20; width: 4; height: 4 }
        property bool spawn: false
        // Stepped once a frame while the scene lasts.
        PhysicsWorld { running: true; onStepped: if (world.spawn) { world.spawn = false; burst.createObject(holder) }
            Component.onCompleted: zanthScheduler.schedulingMethod = 1
            Component.onDestruction: zanthScheduler.schedulingMethod = 0 }
        function act(step) {
            if (step === 0) doomed.destroy()
            else if (step === 1) spawn = true
            else boxed.createObject(world)
        })",
     "a0; p 40 43 orange; a1; a2; p 70 43 orange"},
    {"clip, z and visibility of flickables, engine items and texts changed as they leave and come back",
     R"(Flickable { id: flick; x: 10; y: 10; width: 40; height: 40; contentWidth: 80; contentHeight: 80; contentX: 10
            Rectangle { width: 80; height: 80; color: "red"; Rectangle { x: 30; y: 30; width: 20; height: 20; color: "blue" } } }
        Particle { id: burst; x: 80; y: 20; autoStart: true; textureFileName: "particle32.png"; maxParticles: 10
            particleLifespan: 0.5; speed: 30; startParticleSize: 6
            Rectangle { width: 30; height: 4; color: "green" } }
        Text { id: label; x: 60; y: 60; text: "clipped"; color: "white"; Rectangle { width: 4; height: 40; color: "cyan" } }
        Item { id: holder; x: 5; y: 5; width: 110; height: 80 }
        function act(step) {
            const all = [flick, burst, label];
            for (let i = 0; i < all.length; ++i) {
                const one = all[i];
                if (step === 0) { one.clip = !one.clip; one.z = i - 1; one.parent = away }
                else if (step === 1) { one.parent = holder; one.clip = !one.clip; one.visible = false; one.z = 3 - i }
                else if (step === 2) { one.visible = true; one.parent = world; one.clip = true; one.parent = holder }
                else if (step === 3) { one.clip = false; one.parent = away; one.parent = world; one.z = -i }
                else if (step === 4) { one.clip = true; holder.parent = away; one.parent = holder; holder.parent = world }
            }
            if (step === 5) flick.destroy()
        })",
     "a0; a1; a2; p 30 30 red; a3; a4; p 30 30 red; a2; a5; a3"},
    {"clip, layer, z and visibility changed in the frame an item leaves or comes back",
     R"(Rectangle { id: k; width: 20; height: 20; color: "red"
            Rectangle { width: 30; height: 5; color: "blue"; Rectangle { width: 3; height: 3; clip: true } } }
        Item { id: holder; x: 30; width: 40; height: 40 }
        function act(step) {
            if (step === 0) { k.clip = true; k.z = 5; k.parent = away; k.layer.enabled = true }
            else if (step === 1) { k.parent = holder; k.clip = false; k.visible = false; k.z = -1 }
            else if (step === 2) { k.visible = true; k.clip = true; k.parent = world; k.parent = holder;
                                   k.layer.enabled = false }
            else if (step === 3) { k.parent = away; k.clip = false; k.visible = false }
            else if (step === 4) { k.parent = world; k.visible = true; k.clip = true; holder.destroy() }
            else if (step === 5) { k.parent = null; k.clip = false; k.z = 2; k.parent = world; k.clip = true;
                                   k.layer.enabled = true }
            else if (step === 6) { k.clip = false; k.destroy() }
        })",
     "a0; p 5 5 black; a1; p 35 5 black; a2; p 35 5 red; p 55 2 black; a3; p 35 5 black; a4; p 5 5 red; "
     "p 25 2 black; a5; p 5 5 red; p 25 2 black; a6; p 5 5 black"},
};

// Adds Controls both unqualified, for Popup, Menu, Drawer, StackView and the rest, and under the
// Controls name, for the Controls.Button one scene uses.
QByteArray sceneText(const Scene& scene)
{
    return worldSceneText(scene.body, "import QtQuick.Controls 2.15\nimport QtQuick.Controls 2.15 as Controls\n");
}

// Colours match when the red, green and blue differences sum below 24, alpha ignored: 250,5,0
// against red gives 5 + 5 + 0 = 10 and matches, while white against red gives 0 + 255 + 255 and
// does not.
bool samePixel(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

// What the scene's function of that name returns, if it has one.
QVariant ask(QQuickItem* world, const char* function)
{
    QVariant answer;
    // The method is looked up as name() first, so a scene without it gets an invalid QVariant
    // rather than a failed call: idle() then reads false and problems() an empty list.
    if (world->metaObject()->indexOfMethod(QByteArray(function) + "()") >= 0)
        QMetaObject::invokeMethod(world, function, Q_RETURN_ARG(QVariant, answer));
    return answer;
}

// Every item the steps may touch: the scene's, those of every window and the one shown nowhere.
void holdAll(HeldItemNodes& held, QQuickItem* root, QQuickItem* away)
{
    // Held before the step acts, so items it ends or sends to away stay checkable.
    held.hold(root);
    held.hold(away);
    // Windows the scenes make from Window components are top-level too, so their content items are
    // held as well.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        // Only Qt Quick windows have a content item to hold.
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            held.hold(quick->contentItem());
    }
}

::testing::AssertionResult runScene(const Scene& scene)
{
    // A null root means the QML did not load; nothing else runs.
    QQuickItem* root = engine->load(sceneText(scene));
    if (!root)
        return ::testing::AssertionFailure() << "the scene did not load";
    // world is the item whose idle() and problems() are asked.
    QQuickItem* world = findItem(root, "world");
    auto away = std::make_unique<QQuickItem>();
    // Exposed to the scene's QML as away.
    root->setProperty("away", QVariant::fromValue(away.get()));
    GLViewFinger finger;
    // A scene that fails with the finger down lifts it: the forwarder keeps the touch until it ends.
    bool down = false;
    // A scope guard, not an owner: the deleter only lifts the finger when it is down and does not
    // delete it; it runs on each return, early failures included, and, being declared after
    // finger, before finger goes.
    const std::unique_ptr<GLViewFinger, std::function<void(GLViewFinger*)>> lifter(
        &finger, [&down](GLViewFinger* held) {
            if (down)
                held->up();
        });
    // Steps keep the spaces around ';'; the split on spaces below with SkipEmptyParts drops them.
    const QStringList steps = QString(scene.script).split(';');
    for (const QString& step : steps) {
        // Fresh each step: what was held before the step is checked against the frame after it.
        HeldItemNodes held(engine->wrapper());
        holdAll(held, root, away.get());
        const QStringList words = step.split(' ', Qt::SkipEmptyParts);
        // value() gives an empty string past the end, so missing numbers read as 0, as for "u",
        // and a step with no words runs just a frame.
        const QString op = words.value(0);
        const float x = words.value(1).toFloat();
        const float y = words.value(2).toFloat();
        // "a" takes the rest of the word as the step number: "a12" would call act(12).
        if (op.startsWith('a')) {
            // act takes a QVariant, as an untyped QML function parameter does.
            if (!QMetaObject::invokeMethod(root, "act", Q_ARG(QVariant, op.mid(1).toInt())))
                return ::testing::AssertionFailure() << "the scene cannot act";
        } else if (op == "d") {
            finger.down(x, y);
            // Tracked for the guard above, which lifts a finger still down when the scene returns.
            down = true;
        } else if (op == "m") {
            finger.move(x, y);
        } else if (op == "u") {
            finger.up();
            down = false;
        } else if (op == "p") {
            // Checked after the frame below.
        } else if (op == "w") {
            // The scene's idle() decides; a "w" in a scene without it would read false and never
            // settle.
            const auto idle = [world] { return ask(world, "idle").toBool(); };
            // The wait must end within the 5 given, or the scene fails naming the step it stalled
            // before.
            if (!engine->stepFramesWithin(5, idle))
                return ::testing::AssertionFailure()
                       << "the scene did not settle before " << qPrintable(step);
        }
        // Every step, a wait included, is followed by one more frame before the checks.
        engine->stepFrames(1);
        // Items below root must agree with their nodes.
        QStringList found = itemNodeMismatches(engine->wrapper(), root);
        // Popups are shown in the window's overlay, beside the root item.
        const QList<QQuickItem*> tops = engine->view().contentItem()->childItems();
        for (QQuickItem* top : tops) {
            // top != root keeps root's items from being checked twice.
            if (top != root && engine->nodeOf(top))
                found << itemNodeMismatches(engine->wrapper(), top);
        }
        // The items held before the step are asked about against the view's frame just drawn.
        found << held.strays(engine->view());
        // The scene's own list of faults, such as input that reached an item out of the window; a
        // scene without problems() adds nothing.
        found << ask(world, "problems").toStringList();
        if (op == "p") {
            // Any colour name QColor accepts, such as red or white.
            const QString wanted = words.value(3);
            // Read from the frame just drawn, with the step's coordinates cut to integers.
            const QColor shown = engine->pixel(int(x), int(y));
            // samePixel decides, so a near colour passes; the line added reads, for example, "the
            // pixel at 40,53 is #ffffff, not red".
            if (!samePixel(shown, QColor(wanted)) && engine->grabWindow().save("/tmp/bm-shot.png"))
                found << QStringLiteral("the pixel at %1,%2 is %3, not %4")
                             .arg(x)
                             .arg(y)
                             .arg(shown.name(), wanted);
        }
        // The first step with any fault ends the scene; the message quotes the step trimmed of its
        // spaces.
        if (!found.isEmpty())
            return ::testing::AssertionFailure() << "after \"" << qPrintable(step.trimmed()) << "\":\n"
                                                 << qPrintable(found.join('\n'));
    }
    // Cleared before away is deleted on return, so the scene does not keep a reference to it.
    root->setProperty("away", QVariant());
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(BridgeWindowsAndInput, nodesFollowItemsAcrossWindowsStacksPopupsAndInputThatMovesThem)
{
    // The images the engine-item scenes load are written into the qml folder before any scene
    // loads.
    benchmarkscenes::writeSpriteSheet(engine->folder() + "/qml");
    benchmarkscenes::writeParticleImage(engine->folder() + "/qml");
    // Scenes run in order, each traced by name so a failure says which scene it came from.
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        // EXPECT lets the remaining scenes run after one fails.
        EXPECT_TRUE(runScene(scene)) << scene.name;
    }
}

// Its own main, so the tests run on the in-process engine that main hands them.
int main(int argc, char** argv)
{
    return runTestsOnInProcessEngine(argc, argv, engine);
}
