// A parallax layer used as a game uses one. After each step the window must show each colour where the items
// say, the nodes must agree with the items, and nothing ended or unshown may be drawn.

#include <gtest/gtest.h>

#include "HeldItemNodes.h"
#include "InProcessEngineEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlExpression>

namespace {

// The layer scrolls at half the movement of "mover". Red: a clipping rectangle holding a larger one; green: a
// clipping polygon item drawing past its box; "inner" is inside an item at (150, 100) turned by 180 degrees.
const char* const kScene = R"(import QtQuick 2.15
import Zanth 1.0
Rectangle { width: 300; height: 200; color: "black"
  Item { objectName: "mover"
    ParallaxItem { objectName: "layer"; ratio: Qt.point(0.5, 0.5)
      Rectangle { objectName: "clipped"; x: 20; y: 30; width: 40; height: 30; color: "red"; clip: true
        Rectangle { x: -10; y: -10; width: 100; height: 100; color: "red" } }
      PolygonItem { x: 200; y: 120; width: 20; height: 20; clip: true; fill: true; color: "lime"
        vertices: [Qt.point(-10, -10), Qt.point(40, -10), Qt.point(40, 40), Qt.point(-10, 40)] } } }
  Item { objectName: "elsewhere"; x: 150 }
  Item { x: 150; y: 100; rotation: 180; Item { objectName: "inner" } } }
)";

// At (100, 0), on one line for a script's string: a red clipping rectangle and a green clipping polygon.
const char* const kMadeLayer =
    "ParallaxItem { ratio: Qt.point(0.5, 0.5); x: 100; "
    "PolygonItem { x: 10; width: 20; height: 20; clip: true; fill: true; color: \"lime\"; "
    "vertices: [Qt.point(-10, -10), Qt.point(40, -10), Qt.point(40, 40), Qt.point(-10, 40)] } "
    "Rectangle { y: 40; width: 10; height: 10; color: \"red\"; clip: true; "
    "Rectangle { width: 30; height: 30; color: \"red\" } } }";

// The rectangles that red, green and blue fill in the window, as text.
QString drawnNow()
{
    const QImage window = engine->grabWindow();
    QRect bounds[3];
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const QColor c = window.pixelColor(x, y);
            const int channels[3] = {c.red(), c.green(), c.blue()};
            for (int i = 0; i < 3; ++i) {
                if (channels[i] > 200 && channels[(i + 1) % 3] < 40 && channels[(i + 2) % 3] < 40)
                    bounds[i] |= QRect(x, y, 1, 1);
            }
        }
    }
    QStringList text;
    for (const QRect& b : bounds)
        text << QStringLiteral("%1,%2 %3x%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    return text.join(" | ");
}

// As a script makes an item (which may destroy() itself), below parent.
void make(QQuickItem* parent, const QByteArray& qml)
{
    const QByteArray text =
        QJsonDocument(QJsonArray{QString::fromUtf8("import QtQuick 2.15\nimport Zanth 1.0\n" + qml)})
            .toJson(QJsonDocument::Compact);
    QQmlExpression script(qmlContext(parent), parent, "Qt.createQmlObject(" + text + "[0], this)");
    script.evaluate();
    ASSERT_FALSE(script.hasError()) << script.error().toString().toStdString();
}

void reparent(QQuickItem* root, const char* name, const char* parent)
{
    findItem(root, name)->setParentItem(parent ? findItem(root, parent) : nullptr);
}

struct Step
{
    const char* name;
    std::function<void(QQuickItem* root)> act;
    // Red | green | blue.
    const char* drawn;
};

// Each on what the ones before left. With the mover at (dx, dy), a child of the layer at (x, y) is drawn at
// (x + dx / 2, y + dy / 2).
const Step kSteps[] = {
    {"as declared", [](QQuickItem*) {}, "20,30 40x30 | 200,120 20x20 | 0,0 0x0"},
    {"its parent moved",
     [](QQuickItem* r) {
         findItem(r, "mover")->setPosition({100, 20});
     },
     "70,40 40x30 | 250,130 20x20 | 0,0 0x0"},
    {"a child moved", [](QQuickItem* r) { findItem(r, "clipped")->setX(40); },
     "90,40 40x30 | 250,130 20x20 | 0,0 0x0"},
    {"a child's clip turned off and on",
     [](QQuickItem* r) {
         findItem(r, "clipped")->setClip(false);
         engine->stepFrames(1);
         findItem(r, "clipped")->setClip(true);
     },
     "90,40 40x30 | 250,130 20x20 | 0,0 0x0"},
    {"a child made by a script",
     [](QQuickItem* r) {
         make(findItem(r, "layer"), "Rectangle { objectName: \"late\"; y: 100; width: 10; height: 10\n"
                                    "  color: \"blue\"; onXChanged: if (x > 4) destroy() }");
     },
     "90,40 40x30 | 250,130 20x20 | 50,110 10x10"},
    {"it given another parent", [](QQuickItem* r) { reparent(r, "late", "elsewhere"); },
     "90,40 40x30 | 250,130 20x20 | 150,100 10x10"},
    {"it back in the layer", [](QQuickItem* r) { reparent(r, "late", "layer"); },
     "90,40 40x30 | 250,130 20x20 | 50,110 10x10"},
    {"it destroyed from its own handler", [](QQuickItem* r) { findItem(r, "late")->setX(5); },
     "90,40 40x30 | 250,130 20x20 | 0,0 0x0"},
    {"a repeater's items",
     [](QQuickItem* r) {
         make(findItem(r, "layer"), "Repeater { model: 2; Rectangle { x: index * 20; y: 100; width: 10; "
                                    "height: 10; color: \"blue\" } }");
     },
     "90,40 40x30 | 250,130 20x20 | 50,110 30x10"},
    {"the layer taken out of the window", [](QQuickItem* r) { reparent(r, "layer", nullptr); },
     "0,0 0x0 | 0,0 0x0 | 0,0 0x0"},
    {"the layer back", [](QQuickItem* r) { reparent(r, "layer", "mover"); },
     "90,40 40x30 | 250,130 20x20 | 50,110 30x10"},
    // Turned with the item above its new parent, scrolled by its absolute place (150, 100), 100 above where
    // it was set up (the scene's y points up): by (-75, -50) before the turn.
    {"the layer in a turned item", [](QQuickItem* r) { reparent(r, "layer", "inner"); },
     "145,90 40x30 | 5,10 20x20 | 195,40 30x10"},
    {"the layer destroyed", [](QQuickItem* r) { delete findItem(r, "layer"); },
     "0,0 0x0 | 0,0 0x0 | 0,0 0x0"},
    {"a layer made and ended before its set-up",
     [](QQuickItem* r) {
         make(r,
              "ParallaxItem { objectName: \"brief\"; Rectangle { width: 9; height: 9; color: \"blue\" } }");
         delete findItem(r, "brief");
     },
     "0,0 0x0 | 0,0 0x0 | 0,0 0x0"},
    // Scrolled by its absolute x, 100: 50 to the left. Made as an item ends in the frame's pass, it is set up
    // there, after its children.
    {"a layer made in a destruction handler",
     [](QQuickItem* r) {
         make(r, "Item { objectName: \"ending\"; property Item target: parent\n"
                 "  Component.onDestruction: Qt.createQmlObject('import QtQuick 2.15; import Zanth 1.0; " +
                     QByteArray(kMadeLayer) + "', target) }");
         findItem(r, "ending")->deleteLater();
     },
     "50,40 10x10 | 60,0 20x20 | 0,0 0x0"},
};

} // namespace

TEST(ParallaxItem, itsChildrenScrollClipComeAndGoAsTheItemsSay)
{
    QQuickItem* root = engine->loadShown(kScene);
    ASSERT_NE(root, nullptr);
    for (const Step& step : kSteps) {
        HeldItemNodes held(engine->wrapper());
        held.hold(root);
        step.act(root);
        // Engine items are set up in the frame after they are made, and drawn in the next.
        for (int frame = 0; frame < 4 && (frame == 0 || drawnNow() != step.drawn); ++frame)
            engine->stepFrames(1);
        QStringList found = itemNodeMismatches(engine->wrapper(), root) + held.strays(engine->view());
        if (drawnNow() != step.drawn)
            found << "drawn: " + drawnNow();
        EXPECT_TRUE(found.isEmpty()) << step.name << ":\n" << found.join('\n').toStdString();
    }
    // Ended with nothing else holding their nodes, as in a game.
    const QList<QQuickItem*> children = root->childItems();
    qDeleteAll(children);
    engine->stepFrames(1);
    EXPECT_EQ(drawnNow(), "0,0 0x0 | 0,0 0x0 | 0,0 0x0");
}
