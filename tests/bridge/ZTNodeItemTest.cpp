// Node-backed items: where their node hangs, clip nodes, a new parent at run time, and clip: true on
// every kind; checked by node state and the window's pixels on the engine started in the test process.

#include <gtest/gtest.h>

#include "HeldItemNodes.h"
#include "InProcessEngineEnvironment.h"
#include "ItemNodeMismatches.h"
#include "MessageLog.h"

#include "base_nodes/ZTNode.h"
#include "scenegraphwrapper.h"
#include "ztnodeitem.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

#include <functional>

using namespace zanth2d;

namespace {

bool isRed(int x, int y)
{
    const QColor color = engine->pixel(x, y);
    return color.red() > 200 && color.green() < 50;
}

// The rectangle the red pixels of the window fill, as text.
QString redBounds()
{
    const QImage window = engine->grabWindow();
    QRect bounds;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const QColor c = window.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 40 && c.blue() < 40)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return QStringLiteral("%1,%2 %3x%4")
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(bounds.width())
        .arg(bounds.height());
}

// Each kind holds a red box reaching past its edges; the polygon draws a red one of its own as well.
const char* const kClippingKinds[] = {
    "Particle",
    "PolygonItem { fill: true; color: \"red\"\n"
    "  vertices: [Qt.point(-10, -10), Qt.point(90, -10), Qt.point(90, 90), Qt.point(-10, 90)]",
    "Clipping",
    "ParallaxItem",
    "TypeWriterItem { textSource: \"abc\"",
    "TextInputItem { color: \"white\"",
    "ItemEditorBase",
    "DebugDraw",
};

// The item (objectName "clipping") at (20, 30), 50 x 40, stacked below a holder at (100, 70).
QByteArray clippingScene(QByteArray kind, const char* declared)
{
    if (!kind.contains('{'))
        kind += " {";
    return "import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 200; height: 150\n" + kind +
           "\n  objectName: \"clipping\"\n" + QByteArray(declared) +
           "\n  Rectangle { x: -10; y: -10; width: 100; height: 100; color: \"red\" } }\n"
           "  Rectangle { objectName: \"holder\"; x: 100; y: 70; width: 100; height: 80; color: \"blue\" } "
           "}\n";
}

const char* const kUnclipped = "10,20 100x100";

struct ClippingStep
{
    const char* name;
    std::function<void(QQuickItem* item, QQuickItem* root)> act;
    // Where red shows.
    const char* shown;
    // Where it shows when the item's children keep their turn (a parallax layer's), if elsewhere.
    const char* shownUnturned = nullptr;
};

const ClippingStep kClippingSteps[] = {
    {"taken out of the window", [](QQuickItem* item, QQuickItem*) { item->setParentItem(nullptr); },
     "0,0 0x0"},
    {"clipping out of the window", [](QQuickItem* item, QQuickItem*) { item->setClip(true); }, "0,0 0x0"},
    {"back in the window", [](QQuickItem* item, QQuickItem* root) { item->setParentItem(root); },
     "20,30 50x40"},
    {"clip turned off", [](QQuickItem* item, QQuickItem*) { item->setClip(false); }, kUnclipped},
    {"clip turned on", [](QQuickItem* item, QQuickItem*) { item->setClip(true); }, "20,30 50x40"},
    {"moved and resized",
     [](QQuickItem* item, QQuickItem*) {
         item->setX(60);
         item->setHeight(20);
     },
     "60,30 50x20"},
    // A quarter about its centre (85, 40): 20 wide, 50 high.
    // Unturned, the red box hangs from the item's turned origin (95, 15).
    {"turned", [](QQuickItem* item, QQuickItem*) { item->setRotation(90); }, "75,15 20x50", "85,15 10x50"},
    {"given another parent",
     [](QQuickItem* item, QQuickItem* root) {
         item->setRotation(0);
         item->setX(20);
         item->setParentItem(findItem(root, "holder"));
     },
     "120,100 50x20"},
};

// Runs the steps on the loaded scene, a frame each, and ends the item; what went wrong, or nothing. After
// each step the nodes must agree with the items (their place and stacking too) and nothing gone be drawn.
QStringList runClippingSteps(QQuickItem* root, bool clips, bool turnedOnAtOnce, bool turnsChildren)
{
    QStringList found;
    QPointer<QQuickItem> item = findItem(root, "clipping");
    ZTNode* node = engine->nodeOf(item);
    if (!node || !engine->stepFramesUntil([node] { return inDrawnScene(engine->wrapper(), node); }))
        return {"the item's node was never attached"};
    engine->stepFrames(1);
    const auto check = [&](const char* step, const QString& wanted) {
        if (redBounds() != wanted)
            found << QStringLiteral("%1: red fills %2, not %3").arg(step, redBounds(), wanted);
        found << itemNodeMismatches(engine->wrapper(), root);
    };
    check("as declared", clips ? "20,30 50x40" : kUnclipped);
    if (turnedOnAtOnce) {
        item->setClip(true);
        engine->stepFrames(1);
        check("clipping first in the window", "20,30 50x40");
    }
    for (const ClippingStep& step : kClippingSteps) {
        HeldItemNodes held(engine->wrapper());
        held.hold(root);
        step.act(item, root);
        engine->stepFrames(1);
        check(step.name, !turnsChildren && step.shownUnturned ? step.shownUnturned : step.shown);
        found << held.strays(engine->view());
    }
    // What hangs between the item's node and its parent's goes with it.
    ZTNode* above = node->getParent() != engine->nodeOf(item->parentItem()) ? node->getParent() : node;
    above->retain();
    item->deleteLater();
    engine->stepFrames(1);
    if (item || inDrawnScene(engine->wrapper(), above) || redBounds() != "0,0 0x0")
        found << "destroyed while clipping, it is still drawn";
    above->release();
    return found;
}

} // namespace

TEST(NodeItemClip, everyKindClipsItsChildrenAndItsDrawingToItsBoxAsItChanges)
{
    // Declared before and after the geometry, or off and turned on first in the window or out of it.
    struct Declaration
    {
        const char* text;
        bool clips;
        bool turnedOnAtOnce;
    };
    const Declaration declarations[] = {
        {"clip: true; x: 20; y: 30; width: 50; height: 40", true, false},
        {"x: 20; y: 30; width: 50; height: 40; clip: true", true, false},
        {"x: 20; y: 30; width: 50; height: 40; clip: false", false, true},
        {"x: 20; y: 30; width: 50; height: 40; clip: false", false, false},
    };
    for (const char* kind : kClippingKinds) {
        for (const Declaration& declared : declarations) {
            QQuickItem* root = engine->loadShown(clippingScene(kind, declared.text));
            ASSERT_NE(root, nullptr) << kind;
            const QStringList found = runClippingSteps(root, declared.clips, declared.turnedOnAtOnce,
                                                       !QByteArray(kind).startsWith("ParallaxItem"));
            EXPECT_TRUE(found.isEmpty())
                << QByteArray(kind).split(' ').first().constData() << " with " << declared.text
                << (declared.turnedOnAtOnce ? ", turned on at once" : "") << ":\n"
                << found.join('\n').toStdString();
        }
    }
}

TEST(NodeItemPlace, aClipNodeSitsBetweenTheParentsNodeAndTheItemsWithTheItemsZOnBoth)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 100\n"
                     "  Rectangle { objectName: \"holder\"; width: 50; height: 50\n"
                     "    Clipping { objectName: \"clip\"; z: 3; width: 10; height: 10 } } }\n");
    ZTNode* node = engine->nodeOf(findItem(root, "clip"));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(engine->stepFramesUntil([node] { return node->getParent() != nullptr; }));
    ZTNode* between = node->getParent();
    EXPECT_EQ(between->getParent(), engine->nodeOf(findItem(root, "holder")));
    EXPECT_EQ(between->getZOrder(), 3);
    EXPECT_EQ(node->getZOrder(), 3);
}

TEST(NodeItemPlace, anItemWhoseParentHasNoNodeHangsFromTheLayerWithAWarning)
{
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 100; height: 100; Item { objectName: \"plain\" } }\n");
    QQuickItem* plain = findItem(root, "plain");
    ASSERT_EQ(engine->nodeOf(plain), nullptr);
    QQmlComponent component(engine->view().engine());
    component.setData("import QtQuick 2.15\nimport Zanth 1.0\nPolygonItem { width: 5; height: 5 }\n", QUrl());
    auto* polygon = qobject_cast<ZTNodeItem*>(component.create());
    ASSERT_NE(polygon, nullptr) << component.errorString().toStdString();
    polygon->setParent(plain);
    polygon->setParentItem(plain);
    MessageLog log;
    ZTNode* node = polygon->getZTNode();
    ASSERT_TRUE(engine->stepFramesUntil([node] { return node->getParent() != nullptr; }));
    EXPECT_EQ(node->getParent(), engine->wrapper().getRootSceneGraphNode());
    EXPECT_TRUE(
        log.contains("WARNING: no parentNode was found for this object, although the QML parent exists:"));
}

TEST(NodeItemPlace, aNewParentTakesTheNodeAndItsClipNodeAlong)
{
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 100\n"
                     "  Item { Clipping { objectName: \"clip\"; width: 20; height: 10\n"
                     "                    Rectangle { width: 40; height: 10; color: \"red\" } } }\n"
                     "  Item { objectName: \"away\"; x: 50; y: 50 } }\n");
    ASSERT_TRUE(engine->stepFramesUntil([] { return isRed(5, 5); }));
    EXPECT_EQ(engine->pixel(25, 5).lightness(), 0);

    findItem(root, "clip")->setParentItem(findItem(root, "away"));
    engine->stepFrames(1);
    EXPECT_EQ(engine->pixel(5, 5).lightness(), 0);
    EXPECT_TRUE(isRed(55, 55));
    EXPECT_EQ(engine->pixel(75, 55).lightness(), 0);
}

TEST(NodeItemPlace, itIsStackedAmongItsSiblingsAsQmlStacksThemWhenAttachedAndWhenItsZChanges)
{
    // Three overlapping siblings; the Clipping in the middle is attached from a timer, after the others.
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 100\n"
        "  Rectangle { objectName: \"below\"; width: 30; height: 30; color: \"green\" }\n"
        "  Clipping { objectName: \"clip\"; x: 10; width: 30; height: 30\n"
        "    Rectangle { width: 30; height: 30; color: \"red\" } }\n"
        "  Rectangle { objectName: \"above\"; x: 20; width: 30; height: 30; color: \"blue\" } }\n");
    QQuickItem* clip = findItem(root, "clip");
    ZTNode* node = engine->nodeOf(clip);
    ASSERT_TRUE(engine->stepFramesUntil([node] { return node->getParent() != nullptr; }));
    engine->stepFrames(1);
    const auto shown = [](int x) { return engine->pixel(x, 5).name().toStdString(); };
    EXPECT_EQ(shown(15), "#ff0000") << "above the green one declared before it";
    EXPECT_EQ(shown(25), "#0000ff") << "below the blue one declared after it";

    clip->setZ(1);
    engine->stepFrames(1);
    EXPECT_EQ(shown(25), "#ff0000");
    EXPECT_EQ(node->getParent()->getZOrder(), 1);
    // Back among its equals: in child order again, not after them.
    clip->setZ(0);
    engine->stepFrames(1);
    EXPECT_EQ(shown(25), "#0000ff");
    EXPECT_EQ(shown(15), "#ff0000");
    clip->setZ(-1);
    engine->stepFrames(1);
    EXPECT_EQ(shown(15), "#008000");
}

TEST(NodeItemPlace, withoutAParentItemItsNodeLeavesTheTreeAndComesBackWithTheNextParent)
{
    // One with a clip node, one without.
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 100\n"
        "  Clipping { objectName: \"clip\"; width: 10; height: 10\n"
        "    Rectangle { width: 10; height: 10; color: \"red\" } }\n"
        "  PolygonItem { objectName: \"polygon\"; x: 50; fill: true; color: \"red\"\n"
        "    vertices: [Qt.point(0, 0), Qt.point(10, 0), Qt.point(10, 10), Qt.point(0, 10)] } }\n");
    ASSERT_TRUE(engine->stepFramesUntil([] { return isRed(5, 5) && isRed(55, 5); }));
    for (const char* name : {"clip", "polygon"})
        findItem(root, name)->setParentItem(nullptr);
    engine->stepFrames(1);
    EXPECT_FALSE(isRed(5, 5));
    EXPECT_FALSE(isRed(55, 5));
    auto* clip = root->findChild<QQuickItem*>("clip");
    auto* polygon = root->findChild<QQuickItem*>("polygon");
    clip->setParentItem(root);
    polygon->setParentItem(root);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(5, 5));
    EXPECT_TRUE(isRed(55, 5));
    // Destroyed while out of the tree, under the sanitizers.
    clip->setParentItem(nullptr);
    polygon->setParentItem(nullptr);
    delete clip;
    delete polygon;
    engine->stepFrames(1);
}
