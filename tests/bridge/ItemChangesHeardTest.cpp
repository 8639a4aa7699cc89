// What the bridge reads of an item comes from Qt Quick's own marks, not from connections: an ordinary item
// carries no connection data once mirrored, and yet every change of what it shows is drawn in the next
// frame. A seeded generator writes the drawn properties of every ordinary item kind at random; each frame
// must equal the frame of the same scene loaded afresh in the state reached.

#include <gtest/gtest.h>

#include "DrawingTestImages.h"
#include "InProcessEngineEnvironment.h"
#include "SamePicture.h"
#include "SeedRuns.h"

#include "ZTDirector.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>

#include <private/qobject_p.h>
#include <private/qquickitem_p.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace zanth2d;

namespace {

// One QML object of the scene: its properties as QML literals, its nested objects, and the property of
// its parent it fills (a gradient) or none (a child item).
struct SceneObject
{
    // The QML type name written before the braces; qmlOf emits it unqualified, so it must resolve
    // through the imports that sceneQml puts in front.
    QString type;
    // Both the QML id and the key that find and the generator's choices use to look objects up;
    // every Choice id must appear somewhere in the scene.
    QString id;
    // Empty for a child item; otherwise the parent's property this object is assigned to, written
    // as "slot: Type { ... }", as with the gradient of the shaded rectangle.
    QString slot;
    // Name to QML literal, emitted in the map's sorted order; a key starting "property bool "
    // declares a property whose value is held under the bare name.
    std::map<QString, QString> properties;
    std::vector<SceneObject> nested;
};

// Builds the QML text recursively: the optional slot prefix, the type and id, then each property
// as "; name: literal", then each nested object on its own line, then the closing brace.
QString qmlOf(const SceneObject& object)
{
    QString qml =
        (object.slot.isEmpty() ? QString() : object.slot + ": ") + object.type + " { id: " + object.id;
    for (const auto& [name, literal] : object.properties) {
        // A property the object declares itself takes its value in the declaration.
        const QString declared = "property bool " + name;
        // For the image, the keys sort "mirrorY" before "property bool mirrorY". The bare key is
        // skipped by the check below because its declaration exists, and the declaration key
        // writes "property bool mirrorY: false", taking the value after dropping the 14 characters
        // of "property bool ". Only bool declarations fit this prefix, and the bare key must be
        // present or at throws.
        if (name.startsWith("property "))
            qml += "; " + name + ": " + object.properties.at(name.mid(14));
        else if (!object.properties.count(declared))
            qml += "; " + name + ": " + literal;
    }
    for (const SceneObject& nested : object.nested)
        qml += "\n" + qmlOf(nested);
    return qml + " }";
}

// Depth-first search by id that returns the first match, the object itself included, or nullptr;
// the generator dereferences the result unchecked, so it relies on the id existing.
SceneObject* find(SceneObject& object, const QString& id)
{
    if (object.id == id)
        return &object;
    for (SceneObject& nested : object.nested) {
        if (SceneObject* found = find(nested, id))
            return found;
    }
    return nullptr;
}

// Every drawn property the generator writes, with the values it picks from.
struct Choice
{
    // Id of the SceneObject written to; the same name is the QML id used in the assignment
    // expression.
    const char* id;
    // May be a grouped name such as border.width; it is used verbatim both in the assignment and
    // as the scene's property key, which qmlOf writes back as valid QML.
    const char* property;
    // QML source text, not values: string literals carry their own quotes, and enum names are
    // written as QML would read them.
    QStringList literals;
};

// Quoted so they are QML string literals; the set includes a translucent colour and a fully
// transparent one.
const QStringList kColours{"\"#c06030\"", "\"#3080c0\"", "\"#80ffffff\"", "\"#00000000\"", "\"yellow\""};
const QStringList kBooleans{"true", "false"};

// Built once. Its order matters because the first steps of the random test take these entries in
// order, one per step, so all 44 are written at least once within the 90 steps.
const std::vector<Choice>& choices()
{
    // mirrorY is the property the scene declares on the image, not a built-in one; the Q.Image
    // names reach Image through the "import QtQuick as Q" that sceneQml adds.
    static const std::vector<Choice> all{
        {"rect", "color", kColours},
        {"rect", "radius", {"0", "4", "9"}},
        {"rect", "antialiasing", kBooleans},
        {"rect", "border.width", {"0", "1", "1.5", "3"}},
        {"rect", "border.color", kColours},
        {"rect", "border.pixelAligned", kBooleans},
        {"shaded", "radius", {"0", "6"}},
        {"shaded", "color", kColours},
        {"fill", "orientation", {"Gradient.Vertical", "Gradient.Horizontal"}},
        {"stop0", "color", kColours},
        {"stop0", "position", {"0", "0.3"}},
        {"stop1", "color", kColours},
        {"stop1", "position", {"1", "0.6"}},
        {"image", "mirror", kBooleans},
        {"image", "mirrorVertically", kBooleans},
        {"image", "mirrorY", kBooleans},
        {"image",
         "fillMode",
         {"Q.Image.Stretch", "Q.Image.PreserveAspectFit", "Q.Image.PreserveAspectCrop", "Q.Image.Tile",
          "Q.Image.Pad"}},
        {"image", "horizontalAlignment", {"Qt.AlignLeft", "Qt.AlignHCenter", "Qt.AlignRight"}},
        {"image", "verticalAlignment", {"Qt.AlignTop", "Qt.AlignVCenter", "Qt.AlignBottom"}},
        // Square sizes of the square disc: Qt Quick loads a declared fitted image at the size a crop asks
        // for, but at the fitted size after its fill mode changed, so a fresh load is no reference for an
        // image whose two sizes differ.
        {"image", "sourceSize", {"Qt.size(8, 8)", "Qt.size(12, 12)", "Qt.size(-1, -1)"}},
        {"image", "smooth", kBooleans},
        {"image", "width", {"20", "37"}},
        {"image", "source", {"Qt.resolvedUrl(\"disc.png\")", "Qt.resolvedUrl(\"quarters.png\")", "\"\""}},
        {"label",
         "text",
         {"\"Score 120\"", "\"a longer line that wraps\"", "\"<b>bold</b> <a href='x'>link</a>\""}},
        {"label", "font.pixelSize", {"10", "13", "17"}},
        {"label", "font.bold", kBooleans},
        {"label", "font.italic", kBooleans},
        {"label", "color", kColours},
        {"label", "linkColor", kColours},
        {"label", "style", {"Text.Normal", "Text.Outline", "Text.Raised", "Text.Sunken"}},
        {"label", "styleColor", kColours},
        {"label", "horizontalAlignment", {"Text.AlignLeft", "Text.AlignHCenter", "Text.AlignRight"}},
        {"label", "verticalAlignment", {"Text.AlignTop", "Text.AlignVCenter", "Text.AlignBottom"}},
        {"label", "wrapMode", {"Text.NoWrap", "Text.WordWrap"}},
        {"label", "elide", {"Text.ElideNone", "Text.ElideRight", "Text.ElideLeft"}},
        {"label", "textFormat", {"Text.PlainText", "Text.StyledText", "Text.RichText", "Text.AutoText"}},
        {"label", "lineHeight", {"1", "1.6"}},
        {"label", "topPadding", {"0", "5"}},
        {"label", "leftPadding", {"0", "7"}},
        {"label", "renderType", {"Text.QtRendering", "Text.NativeRendering"}},
        {"label", "width", {"60", "90"}},
        {"box", "clip", kBooleans},
        {"view", "clip", kBooleans},
        {"view", "contentX", {"0", "12"}},
    };
    return all;
}

// The starting scene, whose ids match those in choices; the generator edits its property maps so
// that every reload reproduces the state reached.
SceneObject initialScene()
{
    // Fields follow SceneObject's order: type, id, slot, properties, nested.
    SceneObject window{"GameWindow", "window", {}, {{"width", "200"}, {"height", "150"}}, {}};
    window.properties["displayFpsEnabled"] = "false";
    window.nested.push_back(
        {"Rectangle", "ground", {}, {{"width", "200"}, {"height", "150"}, {"color", "\"#202040\""}}, {}});
    window.nested.push_back({"Rectangle",
                             "rect",
                             {},
                             {{"x", "6"},
                              {"y", "6"},
                              {"width", "40"},
                              {"height", "24"},
                              {"color", "\"red\""},
                              {"rotation", "10"}},
                             {}});
    // With the slot "gradient", qmlOf writes this as the gradient property of the shaded
    // rectangle, holding its two stops.
    SceneObject fill{"Gradient", "fill", "gradient", {}, {}};
    fill.nested.push_back({"GradientStop", "stop0", {}, {{"position", "0"}, {"color", "\"white\""}}, {}});
    fill.nested.push_back({"GradientStop", "stop1", {}, {{"position", "1"}, {"color", "\"black\""}}, {}});
    window.nested.push_back(
        {"Rectangle", "shaded", {}, {{"x", "52"}, {"y", "6"}, {"width", "40"}, {"height", "30"}}, {fill}});
    // The two mirrorY keys make qmlOf declare a bool property on the image with the value false,
    // so choices can write it like any other property.
    window.nested.push_back({"Image",
                             "image",
                             {},
                             {{"x", "100"},
                              {"y", "6"},
                              {"width", "30"},
                              {"height", "26"},
                              {"source", "Qt.resolvedUrl(\"disc.png\")"},
                              {"property bool mirrorY", ""},
                              {"mirrorY", "false"}},
                             {}});
    window.nested.push_back({"Text",
                             "label",
                             {},
                             {{"x", "6"},
                              {"y", "44"},
                              {"width", "80"},
                              {"height", "40"},
                              {"text", "\"Score 120\""},
                              {"color", "\"white\""},
                              {"font.pixelSize", "12"}},
                             {}});
    // Its child reaches from x -6 to 34, past the box's width of 20 on both sides, so toggling
    // clip on the box changes the picture.
    SceneObject box{"Item", "box", {}, {{"x", "100"}, {"y", "50"}, {"width", "20"}, {"height", "20"}}, {}};
    box.nested.push_back({"Rectangle",
                          "wide",
                          {},
                          {{"x", "-6"}, {"y", "4"}, {"width", "40"}, {"height", "8"}, {"color", "\"cyan\""}},
                          {}});
    window.nested.push_back(box);
    // The 100 by 100 content in a 40 by 40 view lets a contentX of 12 shift what is visible; clip
    // decides whether the content outside the view is drawn.
    SceneObject view{"Flickable",
                     "view",
                     {},
                     {{"x", "130"},
                      {"y", "50"},
                      {"width", "40"},
                      {"height", "40"},
                      {"contentWidth", "100"},
                      {"contentHeight", "100"}},
                     {}};
    view.nested.push_back({"Rectangle",
                           "inner",
                           {},
                           {{"width", "100"}, {"height", "100"}, {"color", "\"#604020\""}, {"radius", "20"}},
                           {}});
    window.nested.push_back(view);
    return window;
}

// Prepends the imports, including QtQuick under the alias Q, and returns the scene as UTF-8 for
// the engine to load.
QByteArray sceneQml(const SceneObject& scene)
{
    return ("import Zanth 1.0\nimport QtQuick\nimport QtQuick as Q\n" + qmlOf(scene) + "\n").toUtf8();
}

// Steps one frame with the director asked for a zero time step, then grabs the window, so that the
// two grabs compared below are taken alike.
QImage stillFrame()
{
    ZTDirector::sharedDirector()->setNextDeltaTimeZero(true);
    engine->stepFrames(1);
    return engine->grabWindow();
}

// Appends the item and then its descendants in pre-order; the root itself is included.
void allItems(QQuickItem* item, QList<QQuickItem*>& items)
{
    items << item;
    for (QQuickItem* child : item->childItems())
        allItems(child, items);
}

} // namespace

// Loads a scene with one item of each ordinary kind and changes one after mirroring. It then
// checks that no mirrored item gained connection data and that the leaves hold no change
// listeners.
TEST(ItemChangesHeard, ordinaryItemsCarryNoConnectionDataOnceMirrored)
{
    writeDiscAndQuarters(engine->folder() + "/qml");
    QQuickItem* root = engine->load(R"(import Zanth 1.0
import QtQuick
GameWindow { width: 200; height: 150; displayFpsEnabled: false
    Item { x: 4; clip: true; width: 60; height: 60
        Rectangle { objectName: "late"; width: 30; height: 20; color: "red"; radius: 3; antialiasing: true } }
    Column { x: 70
        Repeater { model: 3
            Image { source: "disc.png"; fillMode: index ? Image.Tile : Image.Stretch; width: 20; height: 12 } } }
    Text { y: 80; text: "<b>rich</b>"; color: "white"; font.pixelSize: 12 }
    Flickable { x: 120; y: 80; width: 40; height: 40; clip: true; contentWidth: 80; contentHeight: 80
        Rectangle { width: 80; height: 80; color: "blue" } }
})");
    ASSERT_NE(root, nullptr);
    // Changes after mirroring are heard the same way.
    auto* late = root->findChild<QQuickItem*>("late");
    ASSERT_NE(late, nullptr);
    // Written once the scene is loaded and followed by a frame, so the checks below also cover an
    // item changed after it was mirrored.
    late->setProperty("color", QColor("green"));
    engine->stepFrames(1);

    // A Flickable made bare, outside the scene and the bridge, does carry connection data; this
    // shows that the exemption in the loop below comes from Qt Quick rather than from the bridge.
    QQmlComponent bare(engine->view().engine());
    bare.setData("import QtQuick 2.15\nFlickable {}", QUrl());
    std::unique_ptr<QObject> flickable(bare.create());
    ASSERT_NE(flickable, nullptr);
    // Reads Qt's private connection data of the object directly; null means nothing is connected
    // to it or from it.
    EXPECT_NE(QObjectPrivate::get(flickable.get())->connections.loadRelaxed(), nullptr);

    QList<QQuickItem*> items;
    allItems(root, items);
    std::set<std::string> kinds;
    for (QQuickItem* item : std::as_const(items)) {
        // Items with no node were not mirrored, and the root is left out, so only the mirrored
        // items below it are checked.
        if (!engine->nodeOf(item) || item == root)
            continue;
        // The meta-object's class name is what the expected kinds below are matched against; no
        // item in this scene declares its own properties.
        const std::string kind = item->metaObject()->className();
        kinds.insert(kind);
        // Qt Quick's Flickable connects to itself when it is made.
        if (kind == "QQuickFlickable")
            continue;
        EXPECT_EQ(QObjectPrivate::get(item)->connections.loadRelaxed(), nullptr)
            << kind << " under " << item->parentItem()->metaObject()->className() << " has connections";
        // Qt copies an item's change listeners whenever it moves: a leaf is heard leaving through its
        // parent. Positioners listen to their children themselves.
        if (item->childItems().isEmpty() && !item->parentItem()->inherits("QQuickBasePositioner")) {
            EXPECT_TRUE(QQuickItemPrivate::get(item)->changeListeners.isEmpty())
                << kind << " carries change listeners";
        }
    }
    // Each kind must have been seen among the mirrored items; the set holds each name once, so a
    // count of 1 means present.
    for (const char* kind :
         {"QQuickItem", "QQuickRectangle", "QQuickImage", "QQuickText", "QQuickFlickable", "QQuickColumn"}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind << " was not mirrored";
    }
}

// Loads the scene, writes one to three drawn properties by QML assignment and grabs the next
// frame. It then reloads the scene text holding the same values and requires the same picture,
// over 90 steps.
TEST(ItemChangesHeard, everyDrawnPropertyWrittenAtRandomShowsInTheNextFrameAsAFreshLoadShowsIt)
{
    writeDiscAndQuarters(engine->folder() + "/qml");
    SceneObject scene = initialScene();
    // SCOPED_TRACE below attaches the seed to every failure, so a failing run can be replayed with
    // it.
    const unsigned seed = seedOr("ZANTH_ITEM_CHANGES", 20261212);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<Choice>& all = choices();
    // Each step begins from a fresh load of the scene as the previous steps left it, so changes
    // accumulate in the text rather than in the live items.
    for (int step = 0; step < 90; ++step) {
        QQuickItem* root = engine->load(sceneQml(scene));
        ASSERT_NE(root, nullptr) << "step " << step;
        // One frame, so the items are mirrored before they are written.
        engine->stepFrames(1);
        // Each property is written at least once on the way.
        const unsigned count = 1 + random() % 3;
        QString done;
        for (unsigned i = 0; i < count; ++i) {
            // For the first 44 steps, the first write takes the entry numbered by the step; step
            // 3, for example, writes rect.border.width. Later writes and later steps pick any
            // entry.
            const Choice& choice =
                i == 0 && step < int(all.size()) ? all[size_t(step)] : all[random() % all.size()];
            std::map<QString, QString>& properties = find(scene, choice.id)->properties;
            // The first time, a value the property does not hold yet.
            QString literal;
            // For the forced write, literals are drawn again until one differs from the value the
            // scene holds. rect.color, for example, starts at "red", which no colour choice
            // equals, so any pick is kept. A property the scene never set accepts any literal.
            do {
                literal = choice.literals.at(int(random() % unsigned(choice.literals.size())));
            } while (i == 0 && step < int(all.size()) && properties.count(choice.property) &&
                     properties.at(choice.property) == literal);
            // For example "rect.border.width = 1.5", run in the root's QML context so that every
            // id in the scene resolves.
            const QString assignment = QString("%1.%2 = %3").arg(choice.id, choice.property, literal);
            QQmlExpression expression(qmlContext(root), root, assignment);
            expression.evaluate();
            ASSERT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
            // Recorded in the scene so that the reload at the end of this step, and the load at
            // the start of the next, reproduce it.
            properties[choice.property] = literal;
            done += assignment + "; ";
        }
        const QImage changed = stillFrame();
        // The reference is the same state loaded afresh, with one still frame dropped before the
        // frame that is compared.
        engine->load(sceneQml(scene));
        stillFrame();
        ASSERT_TRUE(samePicture(changed, stillFrame())) << "step " << step << " after " << done.toStdString();
    }
}
