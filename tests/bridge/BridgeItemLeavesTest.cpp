// Items leave their parents the ways games make them: ended and moved from their own handlers, their
// parent's and a sibling's, in the middle of a frame; moved through a chain of parents (deeper, out of every
// window, into a second window, to none, back) within one frame and then ended; torn out of a parent that
// ends at the same time; whole subtrees swapped out by a Loader, a Repeater and a ListView that pools its
// delegates; moved in and out of an engine item that has a node of its own. Each scene's act(step) runs
// before a frame; after each frame every item shown must agree with its node, and no item that ended or is
// shown in no window here may still have a node in the drawn scene. Under the sanitizers nothing may touch a
// freed item.

#include <gtest/gtest.h>

#include "BenchmarkScenes.h"
#include "InProcessEngineEnvironment.h"
#include "ItemNodeMismatches.h"
#include "WorldScene.h"

#include "base_nodes/ZTNode.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <vector>

using namespace zanth2d;

namespace {

struct Scene
{
    const char* name;
    // The items of a GameWindow with `world` (shown) and `away` (an item in no window) at hand; act(step)
    // is called before each of steps frames.
    const char* body;
    // Frames to run; act gets each step number from 0 to steps - 1, so the first scene, whose act
    // only acts on 0 and 1, gets a third frame with nothing done, in which the ends that QML
    // destroy() puts off must show.
    int steps;
};

// Scenes run in this order, each with its own away item and its own held nodes per step.
const Scene kScenes[] = {
    {"ended from its own, its parent's and a sibling's handlers",
     R"(Item { id: p; objectName: "p"; width: 50; height: 50
            onXChanged: { if (x > 5 && kid) kid.destroy() }
            Rectangle { id: kid; width: 10; height: 10; color: "red"
                onXChanged: destroy()
                Rectangle { width: 4; height: 4; color: "blue" } }
            Rectangle { id: sib; x: 20; width: 10; height: 10; color: "green"
                onYChanged: { kid.x = 3; p.x = 9; destroy() } } }
        function act(step) { if (step === 0) sib.y = 4; else if (step === 1) p.destroy() })",
     3},
    {"moved out of a parent that ends in the same handler",
     R"(Item { id: p; width: 50; height: 50
            Rectangle { id: kid; width: 10; height: 10; color: "red"
                onXChanged: { parent = world; p.destroy() }
                Rectangle { width: 4; height: 4; color: "blue" } } }
        Rectangle { id: guest; x: 30; width: 6; height: 6; color: "green" }
        function act(step) {
            if (step === 0) { guest.parent = p; kid.x = 7; }
            else if (step === 1) { guest.parent = world; guest.parent = away; }
            else if (step === 2) { guest.parent = world; }
        })",
     4},
    {"moved through many parents within one frame, then ended",
     R"(Item { id: deep; width: 50; height: 50; Item { id: deeper; x: 4; Item { id: deepest; x: 4 } } }
        Rectangle { id: kid; width: 10; height: 10; color: "red"; Rectangle { width: 4; height: 4 } }
        property Window second: Window { width: 20; height: 20; visible: false; Item { id: there } }
        function act(step) {
            if (step === 0) { kid.parent = deepest; kid.parent = null; kid.parent = away;
                              kid.parent = there; kid.parent = deeper; }
            else if (step === 1) { kid.parent = there; }
            else if (step === 2) { kid.parent = world; kid.parent = second.contentItem; kid.parent = deep; }
            else if (step === 3) { kid.parent = null; kid.parent = deepest; kid.destroy(); }
        })",
     5},
    {"moved out while its parent ends, both in one frame",
     R"(Item { id: p; width: 50; height: 50; Component.onDestruction: kid.parent = world
            Rectangle { id: kid; width: 10; height: 10; color: "red"; Rectangle { width: 4; height: 4 } } }
        Item { id: q; Rectangle { id: other; width: 6; height: 6 } }
        function act(step) {
            if (step === 0) { p.destroy(); kid.parent = away; }
            else if (step === 1) { other.parent = away; q.destroy(); other.parent = world; }
        })",
     3},
    {"torn out of a Loader's and a Repeater's items as they go",
     R"(Loader { id: loader; sourceComponent: Rectangle { width: 30; height: 30; color: "red"
                Rectangle { objectName: "leaf"; width: 5; height: 5; color: "blue" } } }
        Repeater { id: rep; model: 3; Rectangle { x: index * 12; width: 10; height: 10
                Rectangle { width: 4; height: 4; color: "green" } } }
        Component { id: other; Rectangle { width: 8; height: 8; color: "yellow" } }
        function act(step) {
            if (step === 0) { loader.item.children[0].parent = world; loader.sourceComponent = other; }
            else if (step === 1) { rep.itemAt(2).children[0].parent = world; rep.model = 1; }
            else if (step === 2) { rep.itemAt(0).children[0].parent = away; loader.active = false; rep.model = 4; }
            else if (step === 3) { loader.active = true; rep.model = 0; }
        })",
     5},
    {"delegates pooled and reused as a ListView scrolls",
     R"(ListView { id: list; width: 40; height: 30; model: 40; reuseItems: true; cacheBuffer: 0
            delegate: Rectangle { width: 40; height: 10; color: index % 2 ? "red" : "blue"
                Rectangle { id: mark; width: 4; height: 4; visible: index % 3 === 0 }
                ListView.onPooled: { mark.opacity = 0 }
                ListView.onReused: { mark.opacity = 1; if (index % 5 === 0) mark.parent = world } } }
        function act(step) {
            list.contentY = (step % 3) * 60;
            if (step === 4) list.model = 5;
        })",
     7},
    {"moved into an engine item's node and out again",
     R"(SpriteSequence { id: seq; translateToCenterAnchor: false; running: true
            Sprite { name: "spin"; source: "sheet.png"; frameCount: 8; frameWidth: 24; frameHeight: 24; frameRate: 10 } }
        Item { id: plain; x: 30; width: 30; height: 30 }
        Rectangle { id: kid; width: 10; height: 10; color: "red"; Rectangle { width: 4; height: 4 } }
        function act(step) {
            if (step === 0) { kid.parent = seq; kid.visible = false; }
            else if (step === 1) { kid.parent = plain; kid.visible = true; kid.opacity = 0; }
            else if (step === 2) { kid.parent = seq; kid.opacity = 1; kid.enabled = false; }
            else if (step === 3) { kid.parent = away; kid.parent = seq; seq.destroy(); }
        })",
     5},
    {"ended and moved from a Timer's handler and from a parent's handler as children come and go",
     R"(Item { id: p; width: 50; height: 50
            onChildrenChanged: { if (children.length > 2) children[0].parent = away; world.settled = true }
            Rectangle { id: kid; width: 10; height: 10; color: "red"; Rectangle { width: 4; height: 4 } }
            Rectangle { id: sib; x: 12; width: 10; height: 10; color: "blue" } }
        Rectangle { id: guest; x: 40; width: 6; height: 6; color: "green" }
        property bool settled: true
        Timer { id: timer; interval: 1
            onTriggered: { guest.parent = p; sib.destroy(); guest.parent = world; world.settled = true } }
        function act(step) {
            if (step === 0) { world.settled = false; timer.start(); }
            else if (step === 1) { world.settled = false; guest.parent = p; }
            else if (step === 2) { kid.parent = p; p.destroy(); }
        })",
     4},
    {"moved from a binding the frame's reading may run",
     R"(property bool flip: false
        Item { id: box; width: 50; height: 50 }
        Rectangle { id: other; width: 6; height: 6; color: "green" }
        Rectangle { width: { other.parent = world.flip ? box : world;
                             other.visible = world.flip;
                             return world.flip ? 20 : 10 }
                    height: 8; color: "red" }
        function act(step) { world.flip = !world.flip; if (step === 3) box.destroy() })",
     5},
    {"sent on by the parent it arrives at, and ended by another as it arrives",
     R"(Item { id: hub; width: 50; height: 50
            onChildrenChanged: { for (let i = 0; i < children.length; ++i) if (children[i].objectName === "hop") children[i].parent = far } }
        Item { id: far; x: 20; width: 30; height: 30
            onChildrenChanged: { for (let i = 0; i < children.length; ++i) if (children[i].objectName === "gone") children[i].destroy() } }
        Rectangle { id: kid; width: 10; height: 10; color: "red"; Rectangle { width: 4; height: 4 } }
        function act(step) {
            if (step === 0) { kid.objectName = "hop"; kid.parent = hub; }
            else if (step === 1) { kid.objectName = "gone"; kid.parent = hub; kid.parent = far; }
        })",
     3},
    {"made under one parent and given another before it is shown",
     R"(Component { id: maker; Rectangle { width: 6; height: 6; color: "red"; Rectangle { width: 2; height: 2 } } }
        Item { id: a; Item { id: b; x: 5 } }
        function act(step) {
            const one = maker.createObject(a); one.parent = b;
            const two = maker.createObject(b); two.parent = away; two.parent = a;
            const three = maker.createObject(world); three.parent = null; three.destroy();
            if (step === 2) { a.destroy(); }
        })",
     4},
};

// Every scene is wrapped the same way; this file adds no imports.
QByteArray sceneText(const Scene& scene)
{
    return worldSceneText(scene.body);
}

// Items below top (itself too), with their nodes held so that they can be asked where they hang later.
struct Tracked
{
    // QPointer clears itself when the item is deleted, which is how an ended item is told apart
    // from one that moved away.
    QPointer<QQuickItem> item;
    // Kept alive by retain in track, so it can be asked where it hangs even after its item ended.
    ZTNode* node;
};

struct HeldNodes
{
    std::vector<Tracked> tracked;
    // Releases once each node track retained; as a local of the step loop it runs after that
    // step's checks, early failure returns included.
    ~HeldNodes()
    {
        for (const Tracked& one : tracked)
            one.node->release();
    }
};

// Walks depth first from top; an item without a node is not held, but its children are still
// walked.
void track(QQuickItem* top, std::vector<Tracked>& tracked)
{
    if (ZTNode* node = engine->nodeOf(top)) {
        // Retained before act, so a node whose item ends in the step is still valid to ask about.
        node->retain();
        tracked.push_back({top, node});
    }
    for (QQuickItem* child : top->childItems())
        track(child, tracked);
}

// True for root itself and its descendants; an item moved to away, to another window or to none
// fails it.
bool shownBelow(QQuickItem* item, QQuickItem* root)
{
    return item == root || root->isAncestorOf(item);
}

::testing::AssertionResult itemsLeaveCleanly(const Scene& scene)
{
    // A null root means the QML did not load; no frame is run then.
    QQuickItem* root = engine->load(sceneText(scene));
    if (!root)
        return ::testing::AssertionFailure() << "the scene did not load";
    // Outside every window; the test's own.
    auto away = std::make_unique<QQuickItem>();
    // Lets the scenes' QML parent items to away; it is owned here and is never put in a window.
    root->setProperty("away", QVariant::fromValue(away.get()));
    for (int step = 0; step < scene.steps; ++step) {
        // Nodes are held before act, so items the step ends or moves are still checked afterward.
        HeldNodes held;
        track(root, held.tracked);
        // act takes a QVariant, matching an untyped QML function parameter.
        if (!QMetaObject::invokeMethod(root, "act", Q_ARG(QVariant, step)))
            return ::testing::AssertionFailure() << "the scene cannot act";
        // A scene that acts from a timer says when it is done.
        QQuickItem* world = findItem(root, "world");
        // A scene without a settled property reads an invalid QVariant, which differs from false,
        // so it passes at once; only a scene that has set settled to false waits, within the 5
        // given.
        if (!engine->stepFramesWithin(5, [world] { return world->property("settled") != QVariant(false); }))
            return ::testing::AssertionFailure() << "step " << step << " did not settle";
        // One more frame, so the checks see a frame drawn after everything the step set off.
        engine->stepFrames(1);
        // Every item still below root must agree with its node.
        QStringList found = itemNodeMismatches(engine->wrapper(), root);
        for (const Tracked& one : held.tracked) {
            // A held node still drawn is a fault if its item ended (a null QPointer) or no longer
            // hangs below root.
            if (inDrawnScene(engine->wrapper(), one.node) && (!one.item || !shownBelow(one.item, root)))
                found << (one.item ? "an item shown in no window here is drawn" : "an ended item is drawn");
        }
        // The first step with any fault ends the scene, listing every fault found in it.
        if (!found.isEmpty())
            return ::testing::AssertionFailure() << "step " << step << ":\n" << qPrintable(found.join('\n'));
    }
    // Cleared before away is deleted on return, so the scene no longer refers to it.
    root->setProperty("away", QVariant());
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(BridgeItemLeaves, nodesFollowItemsThatLeaveFromHandlersChainsOfParentsAndSwappedSubtrees)
{
    // sheet.png, which the SpriteSequence scene loads, must exist before any scene loads.
    benchmarkscenes::writeSpriteSheet(engine->folder() + "/qml");
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        // EXPECT rather than ASSERT lets the remaining scenes run after one fails; the name also
        // appears in the failure.
        EXPECT_TRUE(itemsLeaveCleanly(scene)) << scene.name;
    }
}
