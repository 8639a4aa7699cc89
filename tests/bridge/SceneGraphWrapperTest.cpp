// The item-to-node tree and the per-frame batch, on the engine started in the test process.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "ItemNodeMismatches.h"
#include "MessageLog.h"

#include "ZTDirector.h"
#include "abstractztnodemanager.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "enginescene.h"
#include "ischedulable.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "scenegraphwrapper.h"
#include "zanthscheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace zanth2d;

namespace {

ZTNode* nodeOf(QQuickItem* item)
{
    // Returns the node the wrapper mapped to this item, or null when it made none. Tests use null
    // to mean "holds nothing drawable".
    return engine->wrapper().getNodeFromObject(item);
}

// Counts the node plus all of its descendants, recursively. A node with no children array counts
// as 1.
int countNodes(ZTNode* node)
{
    int count = 1;
    if (ZTArray* children = node->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i)
            count += countNodes(static_cast<ZTNode*>(children->objectAtIndex(i)));
    }
    return count;
}

ZTNode* layer()
{
    // The layer holding the node of each loaded file's root; later tests also read its position
    // and count nodes through it.
    return engine->wrapper().getRootSceneGraphNode();
}

QStringList mismatches(QQuickItem* root)
{
    // Returns the differences that `itemNodeMismatches` finds between the item tree and the node
    // tree. An empty list means the two agree.
    return itemNodeMismatches(engine->wrapper(), root);
}

// An item made while the game runs, owned by parent and, when that is an item, shown in it.
QQuickItem* makeItem(QObject* parent, const QByteArray& qml = "Rectangle { width: 5; height: 5 }")
{
    // Built with the view's own QML engine, so the snippet resolves imports the same way loaded
    // files do. Nothing tells the wrapper about the item, so it gets no node until
    // `createSceneGraphTreeFromQmlTree` is called.
    QQmlComponent component(engine->view().engine());
    component.setData("import QtQuick 2.15\n" + qml + "\n", QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    // The QObject parent owns the item. A visual parent is set only when the owner is an item, so
    // a plain QObject owner leaves the item with no parent item.
    item->setParent(parent);
    if (auto* parentItem = qobject_cast<QQuickItem*>(parent))
        item->setParentItem(parentItem);
    return item;
}

// `container` holds a Rectangle and so needs a node. `plainInside`, `plainOnly` and `plainChild`
// hold nothing drawable. The z values 2.7 and −2.7 test truncation, and the Loader is left empty.
const char* const kGroups = R"(import QtQuick 2.15
Item {
    width: 200; height: 100
    Item { objectName: "container"; x: 10; y: 20
        Item { objectName: "plainInside" }
        Rectangle { objectName: "rect"; x: 5; y: 7; width: 10; height: 10; z: 2.7 }
        Rectangle { objectName: "below"; z: -2.7 }
    }
    Item { objectName: "plainOnly"; Item { objectName: "plainChild" } }
    Item { objectName: "loaderHolder"; Loader { objectName: "loader" } }
}
)";

} // namespace

TEST(SceneGraphTree, itemsHoldingSomethingDrawableGetNodesUnderTheirParentsNodes)
{
    MessageLog log;
    QQuickItem* root = engine->load(kGroups);
    ASSERT_NE(root, nullptr);
    ZTNode* rootNode = nodeOf(root);
    ASSERT_NE(rootNode, nullptr);
    // The file's root node hangs from the layer, not from a node for the view's root item.
    EXPECT_EQ(rootNode->getParent(), layer());
    ZTNode* container = nodeOf(findItem(root, "container"));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getParent(), rootNode);
    // The container's node only groups its children and draws nothing itself.
    EXPECT_FALSE(container->getIsDrawableNode());
    ASSERT_NE(nodeOf(findItem(root, "rect")), nullptr);
    EXPECT_EQ(nodeOf(findItem(root, "rect"))->getParent(), container);
    EXPECT_EQ(nodeOf(findItem(root, "plainInside")), nullptr);
    EXPECT_EQ(nodeOf(findItem(root, "plainOnly")), nullptr);
    EXPECT_EQ(nodeOf(findItem(root, "plainChild")), nullptr);
    // A loader counts as drawable before it has loaded anything, and so does what holds it.
    EXPECT_NE(nodeOf(findItem(root, "loaderHolder")), nullptr);
    EXPECT_NE(nodeOf(findItem(root, "loader")), nullptr);
    // The view's own root item is no parent: the file's root logs no missing parent node.
    EXPECT_FALSE(log.contains("no parentNode was found")) << log.lines().join('\n').toStdString();
}

TEST(SceneGraphTree, nodesSitAtTheItemsOriginWithYUpAndTheirZTruncatedTowardZero)
{
    QQuickItem* root = engine->load(kGroups);
    engine->stepFrames(1);
    ZTNode* container = nodeOf(findItem(root, "container"));
    ZTNode* rect = nodeOf(findItem(root, "rect"));
    EXPECT_EQ(container->getPosition().x, 10.0f);
    // Item y grows downward and node y grows upward, so the container's y of 20 becomes −20. The
    // rect's (5, 7) inside it becomes (5, −7).
    EXPECT_EQ(container->getPosition().y, -20.0f);
    EXPECT_EQ(rect->getPosition().x, 5.0f);
    EXPECT_EQ(rect->getPosition().y, -7.0f);
    // An anchor of (0, 1) pins the node's top-left corner to its position in the y-up space.
    EXPECT_EQ(rect->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(rect->getAnchorPoint().y, 1.0f);
    EXPECT_EQ(rect->getZOrder(), 2);
    // −2.7 becomes −2, not −3, so the conversion truncates rather than floors.
    EXPECT_EQ(nodeOf(findItem(root, "below"))->getZOrder(), -2);
    // The layer sits at the window's height, so QML scene points are window points from the top left.
    EXPECT_EQ(layer()->getPosition().y, float(engine->delegate().getSize().height()));

    // Read in the frame's pass.
    findItem(root, "rect")->setZ(-5);
    engine->stepFrames(1);
    EXPECT_EQ(rect->getZOrder(), -5);
}

TEST(SceneGraphTree, mirroringBeforeInitialisationDoesNothingAtAll)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 50; height: 50 }\n");
    QQuickItem* item = makeItem(root);
    MessageLog log;
    // While the wrapper is marked uninitialised, the mirror call must neither build a node nor log
    // anything. The flag is set back at once so later tests work.
    engine->wrapper().setInitialized(false);
    engine->wrapper().createSceneGraphTreeFromQmlTree(item);
    engine->wrapper().setInitialized(true);
    EXPECT_EQ(nodeOf(item), nullptr);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(SceneGraphTree, mirroringAgainKeepsTheNodeAndReachesChildrenAddedSince)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 50; height: 50\n"
                     "  Item { objectName: \"holder\"; Rectangle { width: 5; height: 5 } } }\n");
    QQuickItem* holder = findItem(root, "holder");
    ZTNode* before = nodeOf(holder);
    ASSERT_NE(before, nullptr);
    QQuickItem* late = makeItem(holder);
    EXPECT_EQ(nodeOf(late), nullptr);
    engine->wrapper().createSceneGraphTreeFromQmlTree(holder);
    // Mirroring an already mirrored item reuses its node, so the late child hangs from the same
    // node object.
    EXPECT_EQ(nodeOf(holder), before);
    ASSERT_NE(nodeOf(late), nullptr);
    EXPECT_EQ(nodeOf(late)->getParent(), before);
}

TEST(SceneGraphTree, anItemWhoseParentsHaveNoNodeYetIsMirroredBelowThemAndKeepsTheirScale)
{
    // As an entity container that held nothing drawable when the level was mirrored.
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 50; height: 50\n"
                     "  Item { objectName: \"scene\"; scale: 2; transformOrigin: Item.TopLeft\n"
                     "    Item { objectName: \"container\"; x: 10\n"
                     "      Item { objectName: \"other\" } } } }\n");
    QQuickItem* scene = findItem(root, "scene");
    QQuickItem* container = findItem(root, "container");
    QQuickItem* other = findItem(root, "other");
    ASSERT_EQ(nodeOf(container), nullptr);
    QQuickItem* entity = makeItem(container);
    QQuickItem* orphan = makeItem(other);
    MessageLog log;
    // Neither `container` nor `other` has a node yet. Mirroring builds the missing ancestor nodes
    // up to one that exists, here the root's node. The chain runs root → scene → container →
    // other, and it keeps the scene's scale of 2.
    engine->wrapper().createSceneGraphTreeFromQmlTree(container);
    engine->wrapper().createSceneGraphTreeFromQmlTree(orphan);
    ASSERT_NE(nodeOf(entity), nullptr);
    ASSERT_NE(nodeOf(orphan), nullptr);
    ASSERT_NE(nodeOf(container), nullptr) << "the entity would hang from the layer without the scene's scale";
    ASSERT_NE(nodeOf(scene), nullptr);
    EXPECT_EQ(nodeOf(entity)->getParent(), nodeOf(container));
    EXPECT_EQ(nodeOf(container)->getParent(), nodeOf(scene));
    EXPECT_EQ(nodeOf(scene)->getParent(), nodeOf(root));
    EXPECT_EQ(nodeOf(orphan)->getParent(), nodeOf(other));
    EXPECT_EQ(nodeOf(other)->getParent(), nodeOf(container));
    EXPECT_FLOAT_EQ(nodeOf(scene)->getScaleX(), 2.0f);
    EXPECT_FALSE(log.contains("no parentNode was found")) << log.lines().join('\n').toStdString();
}

TEST(SceneGraphTree, anItemWhoseParentCannotHaveANodeHangsFromTheLayerWithAWarning)
{
    engine->load("import QtQuick 2.15\nItem { width: 50; height: 50 }\n");
    // `holder` is a plain QObject, so the item has an owner but no parent item that could carry a
    // node.
    QObject holder;
    QQuickItem* orphan = makeItem(&holder);
    MessageLog log;
    engine->wrapper().createSceneGraphTreeFromQmlTree(orphan);
    ASSERT_NE(nodeOf(orphan), nullptr);
    EXPECT_EQ(nodeOf(orphan)->getParent(), layer());
    EXPECT_TRUE(
        log.contains("WARNING: no parentNode was found for this object, although the QML parent exists:"));
    delete orphan;
}

TEST(SceneGraphTree, anItemWhoseParentIsASiblingDeclaredLaterIsPlacedInThatSiblingsNode)
{
    MessageLog log;
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  Rectangle { objectName: \"early\"; parent: later; x: 3; y: 4; width: 5; "
                     "height: 5; color: \"red\" }\n"
                     "  Item { id: later; objectName: \"later\"; x: 40; y: 30 } }\n");
    ZTNode* early = nodeOf(findItem(root, "early"));
    ASSERT_NE(early, nullptr);
    ASSERT_NE(nodeOf(findItem(root, "later")), nullptr);
    // `early` declares `later` as its parent, and its node follows that even though `later`
    // appears further down the file.
    EXPECT_EQ(early->getParent(), nodeOf(findItem(root, "later")));
    EXPECT_FLOAT_EQ(early->getPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(early->getPosition().y, -4.0f);
    EXPECT_FALSE(log.contains("no parentNode was found")) << log.lines().join('\n').toStdString();
    engine->stepFrames(1);
    // `later` sits at (40, 30) and `early` at (3, 4) inside it, so the 5×5 square spans 43–48 by
    // 34–39. (45, 36) falls inside it.
    const QColor shown = engine->pixel(45, 36);
    EXPECT_TRUE(shown.red() > 240 && shown.green() < 15) << shown.name().toStdString();
}

TEST(SceneGraphTree, aHighVertexZIsSetWithOneWarningAndZeroLeavesTheNodeAlone)
{
    MessageLog log;
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 50; height: 50\n"
                                    "  Rectangle { objectName: \"high\"; property real vertexZ: 60 }\n"
                                    "  Rectangle { objectName: \"flat\"; property real vertexZ: 0 } }\n");
    EXPECT_EQ(nodeOf(findItem(root, "high"))->getVertexZ(), 60.0f);
    EXPECT_EQ(nodeOf(findItem(root, "flat"))->getVertexZ(), 0.0f);
    // Only the value of 60 raises the warning. The value of 0 leaves the node's vertex z at its
    // default and adds no line.
    EXPECT_EQ(log.lines().filter("setting the vertexZ property to a too high value").size(), 1);
}

TEST(SceneGraphTree, rotationsAboutOtherAxesThanZAreIgnoredAndScaleTransformsMultiply)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 50; height: 50\n"
                     "  Rectangle { objectName: \"turned\"; rotation: 10\n"
                     "    transform: [ Rotation { angle: 30; axis { x: 0; y: 1; z: 0 } },\n"
                     "                 Rotation { angle: 5 }, Scale { xScale: 2; yScale: 3 } ]\n"
                     "    scale: 0.5 } }\n");
    ZTNode* node = nodeOf(findItem(root, "turned"));
    // The z-axis turns add up: 10 + 5 = 15. The 30° turn about the y axis is dropped.
    EXPECT_FLOAT_EQ(node->getRotation(), 15.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    // The item scale multiplies the Scale transform: 0.5 × 2 = 1 and 0.5 × 3 = 1.5.
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
}

TEST(ModificationBatch, everyWayAGameChangesItsItemsReachesTheNodesInTheFrameOfTheChange)
{
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 200; height: 200\n"
        "  property real spin: 0; property int rows: 2; property color tint: \"gray\"\n"
        "  Item { objectName: \"group\"; x: 10; y: 10\n"
        "    Rectangle { objectName: \"mover\"; width: 10; height: 10; color: \"red\" }\n"
        "    Rectangle { objectName: \"below\"; width: 20; height: 20; color: \"blue\"; z: -1 } }\n"
        "  Item { objectName: \"elsewhere\"; x: 100; y: 100 }\n"
        "  Rectangle { objectName: \"anchored\"; width: 8; height: 8; color: \"green\"\n"
        "              anchors.left: target.right; anchors.top: target.bottom }\n"
        "  Rectangle { id: target; objectName: \"target\"; x: 50; y: 10; width: 10; height: 10 }\n"
        "  Row { objectName: \"row\"; y: 150; spacing: 2\n"
        "    Rectangle { objectName: \"first\"; width: 10; height: 10; color: \"white\" }\n"
        "    Repeater { model: rows; Rectangle { width: 10; height: 10; color: tint } } }\n"
        "  Rectangle { objectName: \"transformed\"; x: 150; y: 50; width: 20; height: 10\n"
        "    transform: [ Rotation { angle: spin; origin.x: 5 },\n"
        "                 Scale { xScale: 1 + spin / 90; yScale: 2 } ] }\n"
        "  Item { objectName: \"holder\"; x: 20; y: 120\n"
        "    Rectangle { objectName: \"faded\"; width: 10; height: 10; color: \"magenta\" } } }\n");
    QQuickItem* mover = findItem(root, "mover");
    QQuickItem* made = nullptr;
    // Each step makes its change, then one frame runs and the trees are compared. `made` is
    // captured by reference because one step creates it and the next deletes it.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a move", [&] { mover->setPosition(QPointF(3, 4)); }},
        {"a turn about the top left corner",
         [&] {
             mover->setTransformOrigin(QQuickItem::TopLeft);
             mover->setRotation(30);
         }},
        {"a scale", [&] { mover->setScale(1.5); }},
        {"a new size, turned about the centre",
         [&] {
             mover->setSize(QSizeF(14, 6));
             mover->setTransformOrigin(QQuickItem::Center);
         }},
        {"new z values",
         [&] {
             mover->setZ(2);
             findItem(root, "below")->setZ(-3.5);
         }},
        {"a parent hidden", [&] { findItem(root, "group")->setVisible(false); }},
        {"a parent shown where it moved",
         [&] {
             findItem(root, "group")->setVisible(true);
             findItem(root, "group")->setX(30);
         }},
        {"fades",
         [&] {
             findItem(root, "holder")->setOpacity(0.5);
             findItem(root, "faded")->setOpacity(0.5);
         }},
        {"a fade to nothing", [&] { findItem(root, "holder")->setOpacity(0); }},
        {"an anchor's target moved and resized", [&] { findItem(root, "target")->setSize(QSizeF(20, 15)); }},
        {"a positioner's child grown", [&] { findItem(root, "first")->setWidth(25); }},
        {"a Repeater's model grown and its delegates' colour",
         [&] {
             root->setProperty("rows", 4);
             root->setProperty("tint", QColor(Qt::darkGreen));
         }},
        {"transforms changed", [&] { root->setProperty("spin", 45.0); }},
        {"a new parent for a moving item",
         [&] {
             mover->setX(40);
             mover->setParentItem(findItem(root, "elsewhere"));
         }},
        {"an item made while the game runs",
         [&] {
             made = makeItem(findItem(root, "elsewhere"),
                             "Rectangle { width: 6; height: 6; color: \"orange\" }");
             // The item is owned by `root` but shown in `elsewhere`, so its node must follow the
             // parent item, not the QObject parent.
             made->setParent(root);
             made->setPosition(QPointF(7, 9));
             engine->wrapper().createSceneGraphTreeFromQmlTree(made);
             // A rotation set after mirroring, in the same frame, must still reach the new node.
             made->setRotation(-20);
         }},
        {"items destroyed with changes waiting",
         [&] {
             QQuickItem* faded = findItem(root, "faded");
             faded->setX(80);
             faded->setWidth(3);
             // Changes are queued for `faded` and `made` and then both are deleted before the
             // pass. The pass must drop their entries and still apply the rotation queued for
             // `anchored`.
             delete faded;
             made->setY(30);
             delete made;
             findItem(root, "anchored")->setRotation(10);
         }},
    };
    // The trees must already agree before the first change, or a later mismatch could not be
    // blamed on a step.
    ASSERT_TRUE(mismatches(root).isEmpty()) << mismatches(root).join('\n').toStdString();
    for (const auto& [what, change] : steps) {
        change();
        engine->stepFrames(1);
        const QStringList found = mismatches(root);
        EXPECT_TRUE(found.isEmpty()) << "after " << what << ":\n" << found.join('\n').toStdString();
    }
}

TEST(ModificationBatch, movesWithinAFrameReachTheNodeOnlyInTheFramesPassWithTheLastPosition)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  Rectangle { objectName: \"mover\"; width: 5; height: 5 } }\n");
    QQuickItem* mover = findItem(root, "mover");
    ZTNode* node = nodeOf(mover);
    for (int i = 1; i <= 10; ++i)
        mover->setX(i * 3);
    EXPECT_EQ(node->getPosition().x, 0.0f);
    engine->stepFrames(1);
    // None of the ten moves reaches the node before the pass. The pass then applies only the last
    // one, 10 × 3 = 30.
    EXPECT_EQ(node->getPosition().x, 30.0f);
    // A move after the pass is taken by the next one.
    mover->setY(4);
    engine->stepFrames(2);
    // The item's y of 4 shows as −4 in the node's y-up space.
    EXPECT_EQ(node->getPosition().y, -4.0f);
}

TEST(ModificationBatch, anItemMovedAndDestroyedBeforeThePassIsForgottenWhileTheOthersMove)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  Rectangle { objectName: \"doomed\"; width: 5; height: 5 }\n"
                                    "  Rectangle { objectName: \"stays\"; width: 5; height: 5 } }\n");
    QQuickItem* doomed = findItem(root, "doomed");
    QQuickItem* stays = findItem(root, "stays");
    doomed->setX(12);
    stays->setX(7);
    delete doomed;
    engine->stepFrames(1);
    // The entry for the deleted item is discarded without holding back the move of its sibling.
    EXPECT_EQ(nodeOf(stays)->getPosition().x, 7.0f);
}

TEST(ModificationBatch, aRotationAboutTheCentreAlsoMovesTheNode)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  Rectangle { objectName: \"spinner\"; x: 20; y: 20; width: 20; height: 10 } }\n");
    QQuickItem* spinner = findItem(root, "spinner");
    ZTNode* node = nodeOf(spinner);
    spinner->setRotation(90);
    engine->stepFrames(1);
    // Turned about its centre (30, 25), the item's origin lands at (35, 15).
    EXPECT_NEAR(node->getPosition().x, 35.0f, 1e-4);
    EXPECT_NEAR(node->getPosition().y, -15.0f, 1e-4);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
}

TEST(ModificationBatch, scaleTransformChangesReachTheNode)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  property real factor: 1\n"
                     "  Item { objectName: \"scaled\"; transform: Scale { xScale: factor; yScale: 2 }\n"
                     "    Rectangle { width: 5; height: 5 } } }\n");
    ZTNode* node = nodeOf(findItem(root, "scaled"));
    root->setProperty("factor", 3.0);
    engine->stepFrames(1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
}

TEST(ModificationBatch, aScaleMarkKeepsTheNodesYScaleAlongsideAPendingMove)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  Rectangle { objectName: \"item\"; width: 5; height: 5; scale: 2 } }\n");
    QQuickItem* item = findItem(root, "item");
    ZTNode* node = nodeOf(item);
    item->setX(10);
    // Sets only the node's x scale. The item itself keeps a scale of 2.
    engine->wrapper().updateItemScaleX(item, 4);
    engine->stepFrames(1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
    // The position still comes from the item's own scale of 2 about its centre. With the centre at
    // 10 + 2.5 = 12.5, the origin lands at 12.5 − 2 × 2.5 = 7.5.
    EXPECT_NEAR(node->getPosition().x, 7.5f, 1e-4);
}

TEST(ModificationBatch, whilePausedItemsStillMoveButFixedStepsWait)
{
    struct Counter : ISchedulable
    {
        void scheduledUpdate(double) override { ++steps; }
        int steps = 0;
    } counter;
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  Rectangle { objectName: \"item\"; width: 5; height: 5 } }\n");
    ZanthScheduler* scheduler = engine->wrapper().scheduler();
    // Asks for a fixed step every 1 ms, so any frame longer than that should count at least one
    // step.
    scheduler->schedule(&counter, 1.0 / 1000);
    // Frames run back to back can be shorter than the 1 ms step: let each measured one be longer.
    const auto longFrame = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine->stepFrames(1);
    };
    longFrame();
    EXPECT_GT(counter.steps, 0);
    engine->application().system()->pauseGameForObject(root);
    const int before = counter.steps;
    findItem(root, "item")->setX(12);
    engine->stepFrames(2);
    // While paused, the fixed steps stop but the item batch still reaches the node, as the next
    // check shows.
    EXPECT_EQ(counter.steps, before);
    EXPECT_EQ(nodeOf(findItem(root, "item"))->getPosition().x, 12.0f);
    engine->application().system()->resumeGameForObject(root);
    longFrame();
    longFrame();
    EXPECT_GT(counter.steps, before);
    // `counter` lives on the stack, so it is taken off the scheduler before the test returns.
    scheduler->unschedule(&counter);
}

TEST(ModificationBatch, aContainerShownAgainIsInPlaceInTheSameFrame)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  Item { objectName: \"box\"; Rectangle { width: 5; height: 5 } } }\n");
    QQuickItem* box = findItem(root, "box");
    ZTNode* node = nodeOf(box);
    box->setVisible(false);
    engine->stepFrames(1);
    EXPECT_FALSE(node->getIsVisible());
    box->setX(40);
    box->setVisible(true);
    // Applies the queued batch at once, with no frame, so the show and the move both hold straight
    // after.
    engine->wrapper().applyItemChanges();
    EXPECT_TRUE(node->getIsVisible());
    EXPECT_EQ(node->getPosition().x, 40.0f);
}

TEST(ModificationBatch, positionersPlaceTheirChildrenThoughTheViewIsNeverShown)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  Column { Rectangle { objectName: \"first\"; width: 5; height: 5 }\n"
                     "           Rectangle { objectName: \"second\"; width: 5; height: 5 } } }\n");
    findItem(root, "first")->setHeight(30);
    engine->stepFrames(1);
    // Column lays out during the frame even though the view never appears: the first item's height
    // of 30 puts the second at y 30.
    EXPECT_EQ(findItem(root, "second")->y(), 30.0);
    EXPECT_EQ(nodeOf(findItem(root, "second"))->getPosition().y, -30.0f);
}

TEST(SceneGraphTree, aRepeatersDelegatesAreMirroredUnderTheItemThatShowsThem)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 40\n"
                                    "  Row { objectName: \"row\"; x: 10; spacing: 5\n"
                                    "    Repeater { model: 3\n"
                                    "      Rectangle { width: 10; height: 10; color: \"red\" } } } }\n");
    ZTNode* row = nodeOf(findItem(root, "row"));
    ASSERT_NE(row, nullptr);
    // The Repeater's three delegates hang from the Row's node, not from a node of the Repeater.
    EXPECT_EQ(row->getChildrenCount(), 3u);
    engine->stepFrames(1);
    // The third square sits at 10 + 2 * (10 + 5).
    EXPECT_GT(engine->pixel(45, 5).red(), 200);
    // The squares start at 10, 25 and 40, each 10 wide. 45 is inside the third square, and 38
    // falls in the gap after the second.
    EXPECT_LT(engine->pixel(38, 5).red(), 50);
}

TEST(SceneGraphTree, aRepeatersDelegatesFollowItsModelAndStackAtItsPlaceAmongTheirSiblings)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 40\n"
                     "  property var rows: 2\n"
                     "  Rectangle { width: 60; height: 5; y: 10; color: \"green\" }\n"
                     "  Repeater { model: rows\n"
                     "    Rectangle { x: index * 10; width: 10; height: 20; color: \"red\" } }\n"
                     "  Rectangle { width: 60; height: 5; color: \"blue\" } }\n");
    const auto isRed = [](const QColor& color) { return color.red() > 200 && color.blue() < 50; };
    // Above the green sibling declared before the Repeater, below the blue one declared after it.
    EXPECT_GT(engine->pixel(5, 2).blue(), 200);
    EXPECT_TRUE(isRed(engine->pixel(5, 12)));
    EXPECT_TRUE(isRed(engine->pixel(15, 17)));
    // With two rows, nothing red reaches x 25, so the green strip shows there.
    EXPECT_GT(engine->pixel(25, 12).green(), 100);

    root->setProperty("rows", 3);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(engine->pixel(5, 17)));
    // The third delegate, added later, is stacked at the Repeater's place like the first two:
    // above green but below blue.
    EXPECT_TRUE(isRed(engine->pixel(25, 12)));
    EXPECT_GT(engine->pixel(25, 2).blue(), 200);

    root->setProperty("rows", 1);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(engine->pixel(5, 17)));
    // Shrinking the model to one removes the second delegate's pixels and uncovers the green strip
    // under it.
    EXPECT_EQ(engine->pixel(15, 17).lightness(), 0);
    EXPECT_GT(engine->pixel(15, 12).green(), 100);
}

TEST(SceneGraphTree, anItemWhoseZReturnsToItsSiblingsIsStackedInChildOrderAgain)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 40\n"
                     "  Rectangle { objectName: \"first\"; width: 20; height: 20; color: \"red\" }\n"
                     "  Rectangle { x: 10; width: 20; height: 20; color: \"green\" }\n"
                     "  Rectangle { x: 15; width: 20; height: 20; color: \"blue\"; z: 0.5 } }\n");
    QQuickItem* first = findItem(root, "first");
    const auto shown = [](int x) { return engine->pixel(x, 5).name().toStdString(); };
    // Red spans 0–20, green 10–30 and blue 15–35. At x 12 green covers red by child order, and at
    // x 17 blue wins with its z of 0.5.
    EXPECT_EQ(shown(12), "#008000");
    EXPECT_EQ(shown(17), "#0000ff");
    first->setZ(2);
    engine->stepFrames(1);
    EXPECT_EQ(shown(17), "#ff0000");
    // Returning z to 0 must put red back under both of the later siblings.
    first->setZ(0);
    engine->stepFrames(1);
    EXPECT_EQ(shown(12), "#008000");
    EXPECT_EQ(shown(17), "#0000ff");
    // Between the green one (z 0) and the blue one (z 0.5), which share the node's z order 0.
    first->setZ(0.25);
    engine->stepFrames(1);
    EXPECT_EQ(shown(12), "#ff0000");
    EXPECT_EQ(shown(17), "#0000ff");
}

TEST(ModificationBatch, positionersWithoutAPictureBelowThemStillLayOutForTheirParents)
{
    // The inner positioners hold only plain items and get no node; their size still places the square.
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 120\n"
                     "  Column {\n"
                     "    Column { Item { objectName: \"inColumn\"; width: 10; height: 10 } }\n"
                     "    Row { Item { objectName: \"inRow\"; width: 10; height: 10 } }\n"
                     "    Grid { Item { objectName: \"inGrid\"; width: 10; height: 10 } }\n"
                     "    Flow { width: 10; Item { objectName: \"inFlow\"; width: 10; height: 10 } }\n"
                     "    Item { width: 10; height: childrenRect.height\n"
                     "           Column { Item { objectName: \"inNested\"; width: 10; height: 10 } } }\n"
                     "    Rectangle { width: 10; height: 10; color: \"blue\" } } }\n");
    // The five inner positioners are 10 tall each, so the blue square starts at y 50. Frames are
    // stepped until it shows there.
    ASSERT_TRUE(engine->stepFramesUntil([] { return engine->pixel(5, 55).blue() > 200; }));
    for (const char* name : {"inColumn", "inRow", "inGrid", "inFlow", "inNested"})
        findItem(root, name)->setHeight(20);
    engine->stepFrames(1);
    EXPECT_EQ(engine->pixel(5, 55).lightness(), 0);
    // Each inner item grows to 20, so the five positioners now take 100 points and push the blue
    // square to y 100–110.
    EXPECT_GT(engine->pixel(5, 105).blue(), 200);
}

TEST(SceneGraphTree, anItemGivenANewParentMovesClipsAndFadesWithTheNewOne)
{
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 100; height: 100\n"
        "  Item { objectName: \"home\"\n"
        "         Rectangle { objectName: \"mover\"; width: 40; height: 10; color: \"red\" } }\n"
        "  Item { objectName: \"away\"; x: 50; y: 50 }\n"
        "  Flickable { objectName: \"window\"; x: 10; y: 70; width: 20; height: 20; clip: true\n"
        "              contentWidth: 100; contentHeight: 100; Rectangle { width: 1; height: 1 } } }\n");
    QQuickItem* mover = findItem(root, "mover");
    QQuickItem* home = findItem(root, "home");
    QQuickItem* away = findItem(root, "away");
    const auto isRed = [](int x, int y) { return engine->pixel(x, y).red() > 200; };
    // A window grown from the previous scene's size shows the new size a frame later.
    ASSERT_TRUE(engine->stepFramesUntil([&] { return isRed(5, 5); }));

    // "away" had nothing to show and so no node until now.
    mover->setParentItem(away);
    engine->stepFrames(1);
    EXPECT_EQ(engine->pixel(5, 5).lightness(), 0);
    // The red bar, 40 by 10, now starts at `away`'s (50, 50) and has left (0, 0).
    EXPECT_TRUE(isRed(55, 55));
    home->setX(20);
    home->setOpacity(0);
    engine->stepFrames(1);
    // Moving and hiding the old parent no longer affects the bar.
    EXPECT_TRUE(isRed(55, 55));
    away->setX(0);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(5, 55));
    EXPECT_EQ(engine->pixel(55, 55).lightness(), 0);
    away->setOpacity(0);
    engine->stepFrames(1);
    EXPECT_EQ(engine->pixel(5, 55).lightness(), 0);

    QQuickItem* flickable = findItem(root, "window");
    // Inside the Flickable's content item, the bar spans x 10–50 and y 70–80. The clip, however,
    // shows only x 10–30.
    mover->setParentItem(flickable->property("contentItem").value<QQuickItem*>());
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(15, 75));
    // The flickable shows 20 of the 40 points.
    EXPECT_EQ(engine->pixel(35, 75).lightness(), 0);

    // A flickable takes its clipping along.
    home->setOpacity(1);
    // `home` was moved to x 20, so the Flickable now spans x 30–50. The bar runs from 30 to 70 but
    // is clipped to 30–50.
    flickable->setParentItem(home);
    engine->stepFrames(1);
    EXPECT_EQ(engine->pixel(15, 75).lightness(), 0);
    EXPECT_TRUE(isRed(35, 75));
    EXPECT_EQ(engine->pixel(55, 75).lightness(), 0);
}

TEST(SceneGraphTree, anItemWithoutAParentIsNotDrawnAndComesBackWithItsNextParent)
{
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 100; height: 100\n"
        "  Rectangle { objectName: \"loose\"; x: 10; y: 10; width: 10; height: 10; color: \"red\" }\n"
        "  Flickable { objectName: \"flick\"; x: 40; width: 10; height: 10; clip: true\n"
        "    Rectangle { width: 30; height: 10; color: \"red\" } }\n"
        "  Item { objectName: \"holder\"; x: 70\n"
        "    Rectangle { objectName: \"kept\"; width: 10; height: 10; color: \"red\" } } }\n");
    QQuickItem* loose = findItem(root, "loose");
    QQuickItem* flick = findItem(root, "flick");
    QQuickItem* kept = findItem(root, "kept");
    const auto isRed = [](int x, int y) { return engine->pixel(x, y).red() > 200; };
    ASSERT_TRUE(engine->stepFramesUntil([&] { return isRed(15, 15) && isRed(45, 5) && isRed(75, 5); }));
    loose->setParentItem(nullptr);
    flick->setParentItem(nullptr);
    engine->stepFrames(1);
    EXPECT_FALSE(isRed(15, 15));
    EXPECT_FALSE(isRed(45, 5));
    loose->setParentItem(root);
    flick->setParentItem(root);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(15, 15));
    EXPECT_TRUE(isRed(45, 5));
    // The Flickable at x 40 is 10 wide, so its 30-wide child must not show at x 55.
    EXPECT_FALSE(isRed(55, 5)) << "the flickable still clips";

    // An item that outlives its parent item (it belongs to another object) shows nothing until it
    // gets a new one, then shows in it.
    kept->setParent(root);
    delete findItem(root, "holder");
    engine->stepFrames(1);
    EXPECT_FALSE(isRed(75, 5));
    kept->setParentItem(flick);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(45, 5));
    // `kept` is owned by `root`, not by `flick`, so deleting the Flickable leaves it alive but
    // with no parent item.
    delete flick;
    engine->stepFrames(1);
    EXPECT_FALSE(isRed(45, 5));
    kept->setParentItem(root);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(5, 5));
}

TEST(NodeLifetime, aDestroyedItemsNodeIsGoneBeforeTheNextFrameIsDrawn)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  function drop() { doomed.destroy() }\n"
                     "  Rectangle { id: doomed; objectName: \"doomed\"; width: 5; height: 5 } }\n");
    ZTNode* rootNode = nodeOf(root);
    ASSERT_EQ(rootNode->getChildrenCount(), 1u);
    // `destroy()` is deferred, so the node is removed only during the frame that follows.
    QMetaObject::invokeMethod(root, "drop");
    engine->stepFrames(1);
    EXPECT_EQ(rootNode->getChildrenCount(), 0u);
    EXPECT_EQ(findItem(root, "doomed"), nullptr);
}

TEST(NodeLifetime, aParentDestroyedWithItsChildrenReleasesEveryNodeWithoutAnError)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  function drop() { parentItem.destroy() }\n"
                     "  Item { id: parentItem\n"
                     "    Item { Rectangle { objectName: \"leaf\"; width: 5; height: 5 } } } }\n");
    ZTNode* leaf = nodeOf(findItem(root, "leaf"));
    ASSERT_NE(leaf, nullptr);
    // The extra retain keeps the leaf node readable after the wrapper lets go of it. The release
    // below balances it.
    leaf->retain();
    MessageLog log;
    QMetaObject::invokeMethod(root, "drop");
    engine->stepFrames(1);
    // Only the test's own reference is left.
    EXPECT_EQ(leaf->retainCount(), 1u);
    EXPECT_EQ(leaf->getParent(), nullptr);
    leaf->release();
    EXPECT_FALSE(log.contains("does not have a parent")) << log.lines().join('\n').toStdString();
}

TEST(NodeLifetime, loadingAndDestroyingAThousandItemsLeavesNoNodeBehind)
{
    // The 1×1 Rectangle gives the root something drawable, so the root has a node for the made
    // items to hang from. Each item is mirrored as soon as it is made, and `destroy()` lets them
    // all live until the next frame.
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  property Component maker: Rectangle { width: 5; height: 5 }\n"
                                    "  Rectangle { width: 1; height: 1 }\n"
                                    "  function cycle() {\n"
                                    "    var made = []\n"
                                    "    for (var i = 0; i < 1000; ++i) {\n"
                                    "      var item = maker.createObject(root, { x: i % 90 })\n"
                                    "      wrapper.createSceneGraphTreeFromQmlTree(item)\n"
                                    "      made.push(item) }\n"
                                    "    for (var j = 0; j < made.length; ++j) made[j].destroy() }\n"
                                    "  id: root }\n");
    // The context property has to be set before `cycle()` runs, because the function calls
    // `wrapper` directly.
    engine->view().rootContext()->setContextProperty("wrapper", &engine->wrapper());
    const int before = countNodes(layer());
    MessageLog log;
    QMetaObject::invokeMethod(root, "cycle");
    // The deferred destroys have not run yet, so all 1000 new nodes are still in the tree.
    EXPECT_GE(countNodes(layer()), before + 1000);
    EXPECT_FALSE(log.contains("no parentNode was found"));
    engine->stepFrames(1);
    EXPECT_EQ(countNodes(layer()), before);
}

TEST(GameTimeAnimation, aNumberAnimationMovesItsRectangleByTheFrameTimeOfEachFrame)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 200; height: 50\n"
                     "  Rectangle { objectName: \"runner\"; width: 10; height: 10; color: \"red\"\n"
                     "    NumberAnimation on x { objectName: \"move\"; running: false\n"
                     "                           from: 0; to: 100; duration: 1000 } } }\n");
    QQuickItem* runner = findItem(root, "runner");
    QObject* animation = root->findChild<QObject*>("move");
    ASSERT_NE(animation, nullptr);
    animation->setProperty("running", true);
    ZTDirector* director = ZTDirector::sharedDirector();
    // Two frames let the animation get started before the measured frames begin.
    engine->stepFrames(2);
    for (int frame = 0; frame < 8; ++frame) {
        const double before = runner->x();
        // Frames of about 20 ms, as at 50 frames a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine->stepFrames(1);
        // 100 points a second of game time, one frame's time per frame.
        EXPECT_NEAR(runner->x() - before, 100.0 * director->getDeltaTime(), 0.2) << "frame " << frame;
    }
    const int x = int(runner->x());
    EXPECT_GT(x, 0);
    // The square covers x to x + 10, so x + 5 is red and x + 12 is not.
    EXPECT_GT(engine->pixel(x + 5, 5).red(), 200);
    EXPECT_LT(engine->pixel(x + 12, 5).red(), 50);

    // A paused director stops the animation. It is resumed afterwards so the tests that follow run
    // normally.
    director->pause();
    const double paused = runner->x();
    engine->stepFrames(3);
    EXPECT_EQ(runner->x(), paused);
    director->resume();
}

// A game left standing (its window iconified) holds every wait where it is: a sequence's pause and a
// Timer go by game time as the animations do, and the first step after the stand covers only frames.
TEST(GameTimeAnimation, pausesAndTimersWaitInGameTimeWhileTheWindowIsIconified)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { id: root; width: 200; height: 50; property int fired: 0\n"
                     "  Timer { objectName: \"timer\"; interval: 300; onTriggered: root.fired++ }\n"
                     "  Rectangle { objectName: \"runner\"; width: 10; height: 10\n"
                     "    SequentialAnimation on x { objectName: \"sequence\"; running: false\n"
                     "      PauseAnimation { duration: 300 }\n"
                     "      NumberAnimation { from: 0; to: 1000; duration: 10000 } } } }\n");
    QQuickItem* runner = findItem(root, "runner");
    root->findChild<QObject*>("sequence")->setProperty("running", true);
    root->findChild<QObject*>("timer")->setProperty("running", true);

    // The player iconifies the window at once; the application's event loop goes on meanwhile.
    engine->delegate().applicationDidEnterBackground();
    QElapsedTimer standing;
    standing.start();
    while (standing.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    engine->delegate().applicationWillEnterForeground();
    EXPECT_EQ(root->property("fired").toInt(), 0);

    // From here on, game time is the frames' time: the runner may have moved at most 100 points a second
    // of what is past the pause.
    ZTDirector* director = ZTDirector::sharedDirector();
    double gameTime = 0;
    bool first = true;
    // The first call adds no delta, so the time spent in the background never counts as game time.
    const bool ran = engine->stepFramesWithin(10, [&] {
        if (!first)
            gameTime += director->getDeltaTime();
        first = false;
        // After the 300 ms pause the runner moves 100 points a second. At 0.5 s of game time, for
        // example, it may be at most 0.2 × 100 + 0.5 = 20.5.
        EXPECT_LE(runner->x(), std::max(0.0, gameTime - 0.3) * 100 + 0.5) << "after " << gameTime << " s";
        if (gameTime < 0.299) {
            EXPECT_EQ(root->property("fired").toInt(), 0) << "after " << gameTime << " s";
        }
        // The wait ends once the runner has clearly moved and the Timer has fired.
        return runner->x() > 2 && root->property("fired").toInt() > 0;
    });
    EXPECT_TRUE(ran);
}

TEST(NodeLifetime, aDestroyedItemsPixelsAreGoneInTheFrameOfItsDestruction)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  Timer { id: timer; interval: 0; onTriggered: doomed.destroy() }\n"
                                    "  function drop() { timer.start() }\n"
                                    "  Rectangle { id: doomed; width: 20; height: 20; color: \"red\" } }\n");
    EXPECT_GT(engine->pixel(10, 10).red(), 200);
    QMetaObject::invokeMethod(root, "drop");
    // The timer fires inside the next frame's event processing; the item dies before that frame is drawn.
    engine->stepFrames(1);
    EXPECT_LT(engine->pixel(10, 10).red(), 50);
}

// Ends that set off other ends through a positioner's layout: whatever the chain, the red square its last
// handler destroys is gone from the frame in which the first item was ended.
TEST(NodeLifetime, anEndSetOffByAnotherEndThroughALayoutShowsInTheSameFrame)
{
    const char* const chains[] = {
        // A drawn item's end moves its sibling.
        "Column { Rectangle { id: first; width: 10; height: 30 }\n"
        "  Rectangle { width: 10; height: 10; onYChanged: if (y < 30) doomed.destroy() } }\n",
        // Two in a row: each move ends the item above the next mover.
        "Column { Rectangle { id: first; width: 10; height: 30 }\n"
        "  Rectangle { width: 10; height: 10; onYChanged: if (y < 30 && third) third.destroy() }\n"
        "  Rectangle { id: third; width: 10; height: 10 }\n"
        "  Rectangle { width: 10; height: 10; onYChanged: if (y < 20) doomed.destroy() } }\n",
        // A spacer that draws nothing (and has no node) ends.
        "Column { Item { id: first; width: 10; height: 30 }\n"
        "  Rectangle { width: 10; height: 10; onYChanged: if (y < 30) doomed.destroy() } }\n",
        // An object that is no item ends, and its last word shrinks the spacer.
        "Column { Item { id: spacer; width: 10; height: 30 }\n"
        "  Rectangle { width: 10; height: 10; onYChanged: if (y < 30) doomed.destroy() } }\n"
        "Component { id: maker; QtObject { Component.onDestruction: spacer.height = 0 } }\n"
        "property QtObject first: maker.createObject(null)\n",
    };
    for (const char* chain : chains) {
        // Each chain loads its own scene, and the trace names the chain behind any failure.
        SCOPED_TRACE(chain);
        QQuickItem* root = engine->load(QByteArray("import QtQuick 2.15\nItem { width: 100; height: 100\n") +
                                        "  function drop() { first.destroy() }\n" + chain +
                                        "  Rectangle { id: doomed; x: 50; y: 50; width: 20; height: 20; "
                                        "color: \"red\" } }\n");
        ASSERT_NE(root, nullptr);
        EXPECT_GT(engine->pixel(60, 60).red(), 200);
        QMetaObject::invokeMethod(root, "drop");
        engine->stepFrames(1);
        EXPECT_LT(engine->pixel(60, 60).red(), 50);
    }
}

TEST(ContentScale, theSceneScaleOfAnItemMultipliesItsAncestorsAndSurvivesQuarterTurns)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                     "  Item { transform: Scale { xScale: 1.5; yScale: 1.5 }\n"
                     "    Item { objectName: \"scaled\"; scale: 2; transformOrigin: Item.TopLeft }\n"
                     "    Item { objectName: \"quarter\"; scale: 2; rotation: 90 }\n"
                     "    Item { objectName: \"upsideDown\"; rotation: 180 } } }\n");
    // The item's scale multiplies its ancestor's Scale: 1.5 × 2 = 3.
    EXPECT_DOUBLE_EQ(SceneGraphWrapper::getSceneContentScaleFactorForItem(findItem(root, "scaled")), 3.0);
    EXPECT_NEAR(SceneGraphWrapper::getSceneContentScaleFactorForItem(findItem(root, "quarter")), 3.0, 1e-9);
    // A quarter turn keeps the 3 from the scales. The half-turned item without a scale of its own
    // is expected to read 0.
    EXPECT_NEAR(SceneGraphWrapper::getSceneContentScaleFactorForItem(findItem(root, "upsideDown")), 0.0,
                1e-9);
}

TEST(SceneGraphTree, textItemsAreFoundAtAnyDepthAndNoOtherTypeIsLookedFor)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 50; height: 50\n"
                                    "  Text { objectName: \"near\" }\n"
                                    "  Item { Rectangle { Text { objectName: \"deep\" } } }\n"
                                    "  Image { } }\n");
    const QObjectList texts = SceneGraphWrapper::getAllChildrenInheritingType("QQuickText", root);
    // The search goes through the Item and the Rectangle to reach the nested Text, and it leaves
    // out the Image.
    EXPECT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.contains(findItem(root, "near")));
    EXPECT_TRUE(texts.contains(findItem(root, "deep")));
    // An Image is present, yet asking for QQuickImage finds nothing, because the lookup only
    // serves QQuickText.
    EXPECT_TRUE(SceneGraphWrapper::getAllChildrenInheritingType("QQuickImage", root).isEmpty());
}

TEST(ContentScale, sceneGraphRecordsWidenToQtsFieldByField)
{
    // Every value is exact in binary floating point, so the exact comparisons test the field
    // mapping and not rounding.
    EXPECT_EQ(SceneGraphWrapper::ZTPointConvert(ZTPoint(1.5f, -2.25f)), QPointF(1.5, -2.25));
    EXPECT_EQ(SceneGraphWrapper::ZTSizeConvert(ZTSize(3.5f, 0.125f)), QSizeF(3.5, 0.125));
    EXPECT_EQ(SceneGraphWrapper::ZTRectConvert(ZTRect(1, 2, 30.5f, 40)), QRectF(1, 2, 30.5, 40));
}

TEST(ContentScale, platformFileNamesLoseTheirSchemeAndTheResourcePrefix)
{
    EXPECT_EQ(SceneGraphWrapper::getPlatformUrlString(QUrl("qrc:/qml/img/a.png")), "qml/img/a.png");
    EXPECT_EQ(SceneGraphWrapper::getPlatformUrlString(QUrl("file:///tmp/a.png")), "/tmp/a.png");
    EXPECT_EQ(SceneGraphWrapper::getPlatformUrlString(QUrl("img/a.png")), "img/a.png");
}
