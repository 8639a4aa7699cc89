// The property editor on the engine started in the test process: one widget per property shared by
// every item of a type, saving and renaming a type, loading it back, and values that look like code.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"
#include "QmlCall.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace {

// A game window whose root holds its items in `items`, reaches the editor with call() and setType() and
// makes items of a type with its own make(); each game gives the root's other members, the items' own
// properties, what their EditableComponent sets and the editor's size and settings.
// Every helper function takes three arguments, as call() passes them.
QByteArray editorGame(int height, const QByteArray& root, const QByteArray& item, const QByteArray& editable,
                      const QByteArray& editor)
{
    // Drives the item editor through QML games built as text. editorGame assembles a GameWindow
    // whose root holds helper functions, an item Component carrying an EditableComponent, and a
    // Scene with an ItemEditor. Each test loads a game, makes items through the root's functions,
    // and waits frames until the editor has built its widgets and left its loading state. It then
    // sets widget values and reads back the items, the type's master and the saved JSON. call()
    // reaches the root's functions, and editor() goes through the root's call(), so any editor
    // function can be reached by name.
    const QByteArray h = QByteArray::number(height);
    // The root gets items, call() and setType() before the game's own members, and each item's
    // type feeds its EditableComponent's editableType. The remaining arguments are pasted as raw
    // QML lines into the root, the item, the EditableComponent and the ItemEditor.
    return "import QtQuick 2.15\nimport Zanth 1.0\nGameWindow {\n    id: window\n    width: 480; height: " + h +
           "\n    displayFpsEnabled: false\n    property var items: []\n"
           "    function call(name, a, b, c) { return editor[name](a, b, c) }\n"
           "    function setType(type, b, c) { editor.currentEditableType = type }\n" +
           root + "    Component {\n        id: holder\n        Item {\n            id: it\n" +
           "            property string type\n" + item +
           "            EditableComponent {\n                target: it\n                editableType: it.type\n"
           "                targetEditor: editor\n" +
           editable + "            }\n        }\n    }\n    Scene {\n        id: scene\n        width: 480; height: " +
           h + "\n        ItemEditor {\n            id: editor\n" + editor + "        }\n    }\n}\n";
}

// Items of any type with a number, a colour, a point and a text, each made editable; the root's
// functions reach the editor and the items.
const QByteArray kGame = editorGame(320, R"(
    property alias itemEditor: editor
    property bool hacked: false
    property int loadings: 0
    property int loadeds: 0
    function make(type, speed, text) {
        var item = holder.createObject(scene, { "type": type, "speed": speed, "text": text === undefined ? "a" : text })
        items.push(item)
        return item
    }
    // The type's master stays when its last item goes.
    function makeKept(type, speed, c) {
        var item = holder.createObject(scene, { "type": type, "speed": speed, "text": "a", "keep": true })
        items.push(item)
        return item
    }
    function speeds(a, b, c) { return items.map(function(i) { return i.speed }) }
    function texts(a, b, c) { return items.map(function(i) { return i.text }) }
    function gravities(a, b, c) { return items.map(function(i) { return i.gravity.x + "," + i.gravity.y }) }
    function removeType(type, b, c) {
        items.filter(function(i) { return i.type === type }).forEach(function(i) { i.destroy() })
        items = items.filter(function(i) { return i.type !== type })
    }
    function removeFirst(a, b, c) { items.shift().destroy() }
    // Writes the type's master value directly, as a load does.
    function setMaster(type, name, value) { editor.__masters[type][type].target[name] = value }
    function masterValue(type, name, c) { return editor.__masters[type][type].target[name] }
    function editableTypesOfItems(a, b, c) {
        return items.map(function(i) { return i.children[0].editableType + "/" + i.children[0].defaultGroup })
    }
    function delegates(a, b, c) {
        var all = {}
        var groups = editor.__delegates[editor.currentEditableType]
        for (var g in groups)
            for (var name in groups[g])
                all[name] = groups[g][name]
        return all
    }
    // The current type's widget of a property, on whatever page it is.
    function delegate(name, b, c) { return delegates()[name] }
    function delegateNames(a, b, c) { return Object.keys(delegates()).sort() }
    function setAlphas(alpha, b, c) { items.forEach(function(i) { i.startColor.a = alpha }) }
    function colours(a, b, c) { return items.map(function(i) { return String(i.startColor) }) }
    function destroyEditor(a, b, c) { editor.destroy() }
)", R"(
            property bool keep: false
            property real speed: 0
            property color startColor: "#c2401f"
            property point gravity: Qt.point(1, 2)
            property color finishColor: "#102030"
            property point variance: Qt.point(5, 6)
            property string text
            property int blendFuncSource: 737
            property bool lit: true
            property url texture: "tex/b.png"
)", R"(
                keepOneInstanceInMemory: it.keep
                properties: ({ "Gravity Mode": { "speed": { "min": 0, "max": 1000 }, "gravity": {}, "variance": {} },
                               "Color": { "startColor": {}, "finishColor": {} }, "text": {},
                               "blendFuncSource": { "values": [1, 770, 771] }, "Extras": { "lit": {}, "texture": {} } })
)", R"(
            width: 150; height: 320
            onLoading: window.loadings++
            onLoaded: window.loadeds++
)");

// A game's own widget for a type of its own, built on the editor's base delegate, and one whose file
// does not load.
const QByteArray kMeter = R"(import QtQuick 2.15
import Zanth 1.0
ItemEditorBaseDelegate {
    objectName: "meter"
    property real shown: 0
    modelWrite: shown
    onModelChanged: if (isDefined(model) && model !== null) shown = model
}
)";

// Two gauges of one type share the meter widget. odd asks for the broken widget, whose file does
// not load. loose is an object outside any type, used to bind by hand. master() reaches the type's
// master through __masters, indexed by the type twice.
const QByteArray kCustomGame = editorGame(320, R"(
    function make(type, level, c) {
        var item = holder.createObject(scene, { "type": type, "level": level })
        items.push(item)
        return item
    }
    function levels(a, b, c) { return items.map(function(i) { return i.level }) }
    function master(type, b, c) { return editor.__masters[type][type].target }
    function setMaster(type, value, c) { master(type).level = value }
    function bind(delegate, target, c) { return delegate.addBindingTarget(target) }
    function unbind(delegate, target, c) { return delegate.removeBinding(target) }
    Item { id: loose; objectName: "loose"; property real level: 0 }
)", R"(
            property real level: 0
            property real odd: 0
            property string text: "a"
)", R"(
                properties: ({ "level": { "propertyType": "meter" }, "odd": { "propertyType": "broken" }, "text": {} })
)", R"(
            width: 150; height: 320
            customTypes: ({ "meter": Qt.resolvedUrl("Meter.qml"), "broken": Qt.resolvedUrl("Broken.qml") })
)");

// Makes an item of the type, of the two games below.
const QByteArray kMakeByType = R"(
    function make(type, b, c) {
        var item = holder.createObject(scene, { "type": type })
        items.push(item)
        return item
    }
)";

// Items with a list of points and a list of plain numbers, the list editor's parts reachable by name.
const QByteArray kArrayGame = editorGame(480, kMakeByType + R"(
    function list(name, b, c) {
        var groups = editor.__delegates[editor.currentEditableType]
        for (var g in groups)
            if (groups[g][name])
                return groups[g][name].content
        return null
    }
    function run(name, op, arg) { return list(name)[op](arg) }
    function values(name, b, c) { return items.map(function(i) { return JSON.stringify(i[name]) }) }
    function elementSlider(name, n, field) {
        var element = list(name).elements[n]
        for (var i = 0; i < element.children.length; ++i) {
            var blocks = element.children[i]
            for (var j = 0; j < blocks.children.length; ++j)
                if (blocks.children[j].key === field)
                    return blocks.children[j].slider
        }
        return null
    }
    function colours(name, b, c) { return list(name).elements.map(function(e) { return String(e.color) }) }
)", R"(
            property var points: [{ "x": 10, "y": 2.5 }, { "x": 30, "y": 4 }]
            property var sizes: [5]
)", R"(
                keepOneInstanceInMemory: false
                properties: ({ "points": { "elementsMetaData": [{ "max": 100 }] }, "sizes": {} })
)", "            width: 200; height: 480\n");

// Items showing a texture from the folder beside the game's file.
const QByteArray kTextureGame = editorGame(320, kMakeByType + R"(
    function textures(a, b, c) { return items.map(function(i) { return String(i.texture) }) }
)", "            property url texture: Qt.resolvedUrl(\"tex/b.png\")\n",
                                            "                properties: ({ \"texture\": {} })\n",
                                            "            width: 200; height: 320\n");

QVariant call(QQuickItem* root, const char* function, const QVariant& a = {}, const QVariant& b = {},
              const QVariant& c = {})
{
    // Always passes three arguments; any not given are default-constructed QVariants.
    return callQml(root, function, {a, b, c});
}

QVariant editor(QQuickItem* root, const char* function, const QVariant& a = {}, const QVariant& b = {},
                const QVariant& c = {})
{
    // The function name goes first, as a QString, so the root's call() can look it up as
    // editor[name]. Up to three arguments follow.
    return callQml(root, "call", {QString(function), a, b, c});
}

// Runs frames until the condition holds; false when it still does not after a generous deadline.
bool stepFramesUntil(const std::function<bool()>& condition)
{
    // Every wait in this file uses the same limit of 30.
    return engine->stepFramesWithin(30, condition);
}

QVariantList numbers(std::initializer_list<double> values)
{
    // Builds the list of doubles that the speeds and levels lists are compared with.
    QVariantList list;
    for (double v : values)
        list << v;
    return list;
}

QObject* editorOf(QQuickItem* root)
{
    // Looks the editor up by object name anywhere below the root. Tests read its state,
    // visibility, height and current type through it.
    return root->findChild<QObject*>("itemEditor");
}

QObject* delegate(QQuickItem* root, const char* name)
{
    // Null when the current type has no widget of that name. The root's delegate() merges every
    // page of editor.__delegates for currentEditableType only.
    return call(root, "delegate", name).value<QObject*>();
}

// The slider of a number's widget.
QObject* slider(QQuickItem* root, const char* name)
{
    QObject* widget = delegate(root, name);
    // Null both when the widget is missing and when it has no slider.
    return widget ? widget->property("slider").value<QObject*>() : nullptr;
}

bool hasWidgets(QQuickItem* root, const QStringList& names)
{
    // Ready only when the names match exactly, in sorted order, and the state is empty rather than
    // loading. Callers therefore pass the names sorted, as kWidgets is.
    return call(root, "delegateNames").toStringList() == names && editorOf(root)->property("state") == "";
}

// A named part of a property's widget.
QObject* widgetPart(QQuickItem* root, const char* property, const char* part)
{
    QObject* widget = delegate(root, property);
    return widget ? widget->findChild<QObject*>(part) : nullptr;
}

// The items below item with that object name, in visual order (a Repeater's items are not QObject
// children of their column).
QList<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : item->childItems()) {
        // Walks childItems for the reason above, adding each match before searching below it.
        if (child->objectName() == name)
            found << child;
        found << itemsNamed(child, name);
    }
    return found;
}

int bindingsOn(QObject* target)
{
    int count = 0;
    for (QObject* child : target->children())
        count += child->inherits("QQmlBind") ? 1 : 0;
    return count;
}

// The nine properties listed in kGame's properties map, across its groups and its top level; keep
// has no widget. They are sorted, as delegateNames returns them and as a QJsonObject orders its
// keys.
const QStringList kWidgets{"blendFuncSource", "finishColor", "gravity", "lit",     "speed",
                           "startColor",      "text",        "texture", "variance"};

// Loads the game with an item of each type and speed, and waits for the widgets of the type (of the first
// item when none is named); null when they do not come.
QQuickItem* loadEditing(std::initializer_list<std::pair<QString, double>> items, const QString& type = {})
{
    QQuickItem* root = engine->load(kGame);
    // Each item is made with make(type, speed). The text argument is left out, so make gives it
    // "a".
    for (const auto& [itemType, speed] : items)
        call(root, "make", itemType, speed);
    // With no type named, setType is not called and the editor stays on the type it picked itself.
    if (!type.isEmpty())
        call(root, "setType", type);
    // Waits for the full widget set and an idle editor. A null result tells the caller to stop.
    return stepFramesUntil([&] { return hasWidgets(root, kWidgets); }) ? root : nullptr;
}

QObject* firstItem(QQuickItem* root)
{
    // Needs at least one made item, since first() needs a non-empty list.
    return root->property("items").toList().first().value<QObject*>();
}

// The JSON object a save wrote (empty, and a failure, when there is no such file).
QJsonObject savedFile(const QString& path)
{
    QFile file(path);
    // An unopened file reads as empty, so the parse yields an empty object. The test records a
    // failure and goes on rather than stopping.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "no file " << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST(ItemEditor, aWidgetEditsEveryItemOfItsTypeAndLaterItemsTakeTheEditedValues)
{
    QQuickItem* root = loadEditing({{"fire", 10}, {"fire", 20}, {"smoke", 30}}, "fire");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(editor(root, "getAllEditableTypes").toStringList(), (QStringList{"fire", "smoke"}));
    // The first fire item's values are the type's.
    EXPECT_EQ(call(root, "speeds").toList(), numbers({10, 10, 30}));

    // Setting the slider's value is enough: the widget writes 77 into the fire master and both
    // fire items, while smoke keeps 30.
    slider(root, "speed")->setProperty("value", 77);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({77, 77, 30}));
    // A fire item made later starts from the master's 77, not from its own 5.
    call(root, "make", "fire", 5);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({77, 77, 30, 77}));

    // The same helper now returns smoke's speed widget, because delegate() reads the current type.
    call(root, "setType", "smoke");
    slider(root, "speed")->setProperty("value", 40);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({77, 77, 40, 77}));

    // The last smoke item takes its type along.
    call(root, "removeType", "smoke");
    // The type leaves the list over several frames, hence the wait.
    EXPECT_TRUE(stepFramesUntil(
        [&] { return editor(root, "getAllEditableTypes").toStringList() == QStringList{"fire"}; }));
}

TEST(ItemEditor, editedColoursPointsAndNumbersOutliveTheFirstItemAndReachTheNextItemAndTheFile)
{
    MessageLog log;
    QQuickItem* root = loadEditing({{"fire", 10}, {"fire", 10}}, "fire");
    ASSERT_NE(root, nullptr);
    // Alpha is set on the items before any edit. 0.5 shows as 80 in the #aarrggbb strings below,
    // and the colour widget must carry it through each later edit.
    call(root, "setAlphas", 0.5);
    slider(root, "speed")->setProperty("value", 77);
    widgetPart(root, "startColor", "colorPickerRed")->setProperty("value", 255);
    widgetPart(root, "gravity", "pointSelectorX")->setProperty("value", 30);
    widgetPart(root, "gravity", "pointSelectorY")->setProperty("value", 40);

    // The first item is destroyed to show that the edited values live on in the type's master. The
    // QPointer turns null once the deferred destroy has run.
    QPointer<QObject> first = firstItem(root);
    call(root, "removeFirst");
    ASSERT_TRUE(stepFramesUntil([&] { return first.isNull(); }));
    // The new item starts from the master: speed 77, red raised to ff, gravity 30,40.
    call(root, "make", "fire", 5);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({77, 77}));
    EXPECT_EQ(call(root, "colours").toStringList(), (QStringList{"#80ff401f", "#80ff401f"}));
    EXPECT_EQ(call(root, "gravities").toStringList(), (QStringList{"30,40", "30,40"}));
    // A colour edited after the removal keeps its opacity.
    widgetPart(root, "startColor", "colorPickerGreen")->setProperty("value", 0);
    EXPECT_EQ(call(root, "colours").toStringList(), (QStringList{"#80ff001f", "#80ff001f"}));
    // No value of the wrong type was assigned to any item during the edits.
    EXPECT_FALSE(log.contains("Cannot assign"));

    const QString folder = engine->folder() + "/kept/";
    // saveItem renames the type to Kept, so both the file and saveAllComponentsToJSON key the
    // values by that name.
    ASSERT_TRUE(editor(root, "saveItem", folder, "fire", "Kept").toBool());
    const QJsonObject saved = savedFile(folder + "Kept.json")["Kept"].toObject();
    const QVariantMap data = editor(root, "saveAllComponentsToJSON").toMap()["Kept"].toMap();
    // No saved value may be null.
    for (const QString& key : saved.keys())
        EXPECT_FALSE(saved[key].isNull()) << key.toStdString();
    EXPECT_EQ(saved["speed"].toDouble(), 77);
    // Colours are saved as six hex digits, without the items' alpha. Points are saved as "x, y"
    // with one decimal each.
    EXPECT_EQ(saved["startColor"].toString(), "#ff001f");
    EXPECT_EQ(saved["gravity"].toString(), "30.0, 40.0");
    EXPECT_EQ(saved["finishColor"].toString(), "#102030") << "untouched values are kept as well";
    EXPECT_EQ(saved["variance"].toString(), "5.0, 6.0");
    EXPECT_EQ(data["speed"].toDouble(), 77);
    EXPECT_EQ(data["startColor"].toString(), "#ff001f");
    EXPECT_EQ(data["gravity"].toString(), "30.0, 40.0");
}

TEST(ItemEditor, savingUnderANewNameRenamesTheTypeAndLoadingGivesEveryItemTheFileValues)
{
    // No type is named; the editor settles on FireParticle, the only type.
    QQuickItem* root = loadEditing({{"FireParticle", 85}, {"FireParticle", 85}});
    ASSERT_NE(root, nullptr);
    const QString folder = engine->folder() + "/saved/";
    ASSERT_TRUE(editor(root, "saveItem", folder, "FireParticle", "MyFire").toBool());
    // Saving under a new name renames the type itself, so FireParticle leaves the list.
    EXPECT_EQ(editor(root, "getAllEditableTypes").toStringList(), QStringList{"MyFire"});

    const QJsonObject saved = savedFile(folder + "MyFire.json");
    // The file holds one object, keyed by the new name. Its keys are exactly the widgets'
    // properties, in kWidgets' sorted order.
    ASSERT_EQ(saved.keys(), QStringList{"MyFire"});
    const QJsonObject values = saved["MyFire"].toObject();
    EXPECT_EQ(values.keys(), kWidgets);
    EXPECT_EQ(values["speed"].toDouble(), 85);
    EXPECT_EQ(values["startColor"].toString(), "#c2401f");
    EXPECT_EQ(values["gravity"].toString(), "1.0, 2.0");

    // The file is rewritten with speed 5 and loaded back. The new value must reach every item and
    // the slider.
    QJsonObject changed = values;
    changed["speed"] = 5;
    QFile file(folder + "MyFire.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"MyFire", changed}}).toJson());
    file.close();
    editor(root, "loadItem", folder, "MyFire");
    EXPECT_EQ(call(root, "speeds").toList(), numbers({5, 5}));
    EXPECT_EQ(slider(root, "speed")->property("value").toDouble(), 5) << "the widget follows the load";

    // A name that has no master is reported, not invented.
    MessageLog log;
    call(root, "setType", "nothing");
    // setType accepted the unknown name "nothing", so the rename finds no master for it.
    editor(root, "renameCurrentEditableType", "Other");
    EXPECT_TRUE(log.contains("[EditorStorage] No editableType nothing"));
}

TEST(ItemEditor, aSaveThatCannotBeWrittenLeavesTypesMastersWidgetsAndItemsAsTheyWere)
{
    QQuickItem* root = loadEditing({{"fire", 10}, {"fire", 10}, {"smoke", 30}}, "smoke");
    ASSERT_NE(root, nullptr);
    // A folder below a plain file can't be made, whoever runs the test.
    writeTestFile(engine->folder() + "/plain", "not a folder");
    const QString folder = engine->folder() + "/plain/saved/";

    MessageLog log;
    // The first save renames to a new name; the second would merge into the existing smoke. Both
    // fail at the folder.
    EXPECT_FALSE(editor(root, "saveItem", folder, "fire", "Blue").toBool());
    EXPECT_FALSE(editor(root, "saveItem", folder, "fire", "smoke").toBool());
    // The absence of any EditorStorage message shows that neither the rename nor the merge
    // started. The log is printed if the check fails.
    EXPECT_FALSE(log.contains("[EditorStorage]")) << log.lines().join("\n").toStdString();
    EXPECT_EQ(editor(root, "getAllEditableTypes").toStringList(), (QStringList{"fire", "smoke"}));
    EXPECT_EQ(editorOf(root)->property("currentEditableType").toString(), "smoke");
    // Each entry is an item's EditableComponent editableType and defaultGroup, joined by a slash.
    EXPECT_EQ(call(root, "editableTypesOfItems").toStringList(),
              (QStringList{"fire/fire", "fire/fire", "smoke/smoke"}));
    // No Blue type exists to save.
    EXPECT_TRUE(editor(root, "saveComponentToJSON", "Blue").toMap().isEmpty());
    // smoke's master still holds its item's 30.
    EXPECT_EQ(call(root, "masterValue", "smoke", "speed").toDouble(), 30);

    // Both types still edit their own items.
    slider(root, "speed")->setProperty("value", 40);
    call(root, "setType", "fire");
    // Switching types rebuilds the widgets, so the test waits before using fire's slider.
    ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); }));
    slider(root, "speed")->setProperty("value", 77);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({77, 77, 40}));
}

TEST(ItemEditor, savingUnderTheNameOfATypeWithItemsMergesItSoEveryItemFollowsTheSameWidgets)
{
    // The old type's item bound to its widgets, or made while the editor is hidden and waiting for it.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "editor shown" : "editor hidden");
        QQuickItem* root = engine->load(kGame);
        QObject* itemEditor = editorOf(root);
        // In the shown run, smoke exists before the editor opens fire. In the hidden run it is
        // made further down, after the editor is hidden.
        QObject* smoke = shown ? call(root, "make", "smoke", 30).value<QObject*>() : nullptr;
        call(root, "make", "fire", 10);
        call(root, "make", "fire", 10);
        call(root, "setType", "fire");
        ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); }));
        slider(root, "speed")->setProperty("value", 77);
        if (!shown) {
            itemEditor->setProperty("visible", false);
            smoke = call(root, "make", "smoke", 30).value<QObject*>();
        }

        MessageLog log;
        const QString folder = engine->folder() + "/merged/";
        // Saving fire under the name smoke merges fire into the existing type, which is logged as
        // already in the list. The editor then switches to smoke.
        ASSERT_TRUE(editor(root, "saveItem", folder, "fire", "smoke").toBool());
        EXPECT_TRUE(log.contains("[EditorStorage] toEditableType is already in list smoke"));
        EXPECT_EQ(editor(root, "getAllEditableTypes").toStringList(), QStringList{"smoke"});
        EXPECT_EQ(itemEditor->property("currentEditableType").toString(), "smoke");
        EXPECT_EQ(call(root, "editableTypesOfItems").toStringList(),
                  (QStringList{"smoke/smoke", "smoke/smoke", "smoke/smoke"}));
        // The items of the old smoke take the saved values at once.
        EXPECT_EQ(call(root, "speeds").toList(), numbers({77, 77, 77}));

        itemEditor->setProperty("visible", true);
        // Showing the editor again builds the widgets of the merged type.
        ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); }));
        // One binding a property: the old smoke's widgets went with its master.
        EXPECT_TRUE(stepFramesUntil([&] { return bindingsOn(smoke) == kWidgets.size(); }))
            << bindingsOn(smoke);
        // One slider now drives all three items, the old smoke item included.
        slider(root, "speed")->setProperty("value", 55);
        EXPECT_EQ(call(root, "speeds").toList(), numbers({55, 55, 55}));
        widgetPart(root, "gravity", "pointSelectorX")->setProperty("value", 30);
        // Only x moves; y stays at the default 2 in every item.
        EXPECT_EQ(call(root, "gravities").toStringList(), (QStringList{"30,2", "30,2", "30,2"}));

        // The merged type's items leave it as any item does.
        call(root, "removeType", "smoke");
        // removeType matches each item's own type property, which the merge leaves alone. Only the
        // item made as smoke goes; the two made as fire keep smoke listed.
        EXPECT_TRUE(stepFramesUntil(
            [&] { return editor(root, "getAllEditableTypes").toStringList() == QStringList{"smoke"}; }));
        // No error was logged in either run.
        EXPECT_FALSE(log.contains("ERROR")) << log.lines().join("\n").toStdString();
    }
}

TEST(ItemEditor, aHiddenNumberWidgetKeepsItsValueWhenItsTargetChangesAndWritesItBackWhenShown)
{
    QQuickItem* root = engine->load(kGame);
    call(root, "make", "fire", 10);
    call(root, "make", "smoke", 30);
    call(root, "setType", "fire");
    // Shows the page holding speed, so its slider is on screen when the type changes away.
    editor(root, "searchAndDisplayHeaderGroup", "Gravity Mode");
    ASSERT_TRUE(stepFramesUntil([&] {
        return hasWidgets(root, kWidgets) && editorOf(root)->property("currentGroup") == "Gravity Mode";
    }));
    QObject* speed = slider(root, "speed");
    speed->setProperty("value", 77);

    // With smoke current, fire's widget is hidden. Writing fire's master directly does not move
    // the hidden slider.
    call(root, "setType", "smoke");
    call(root, "setMaster", "fire", "speed", 300);
    EXPECT_EQ(speed->property("value").toDouble(), 77);
    // Showing fire again writes the widget's 77 back over the 300, into the master and the fire
    // item. Smoke keeps 30.
    call(root, "setType", "fire");
    EXPECT_EQ(call(root, "masterValue", "fire", "speed").toDouble(), 77);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({77, 30}));

    // Shown, the widget follows its target again.
    call(root, "setMaster", "fire", "speed", 300);
    EXPECT_EQ(speed->property("value").toDouble(), 300);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({300, 30}));
}

TEST(ItemEditor, hiddenWidgetsOfEveryKindKeepTheirValuesWhenTheirTargetChangesAndWriteThemBackWhenShown)
{
    QQuickItem* root = loadEditing({{"fire", 10}, {"smoke", 30}}, "fire");
    ASSERT_NE(root, nullptr);
    // One change for each kind of widget: a bool, a colour, a point, a text and a url.
    const std::pair<const char*, QVariant> changes[] = {{"lit", false},
                                                        {"startColor", "#00ff00"},
                                                        {"gravity", QPointF(9, 9)},
                                                        {"text", "changed"},
                                                        {"texture", "other.png"}};
    // Points come back as QPointF and are turned into "x, y" text, so every kind compares as a
    // string.
    const auto master = [&](const char* name) {
        const QVariant value = call(root, "masterValue", "fire", name);
        const QPointF p = value.toPointF();
        return value.typeId() == QMetaType::QPointF ? QString("%1, %2").arg(p.x()).arg(p.y())
                                                    : value.toString();
    };
    // The masters' values before the hidden changes; they must come back at the end.
    QMap<QString, QString> shown;
    for (const auto& [name, value] : changes)
        shown[name] = master(name);
    // Each page shown once: a widget made on a page not shown binds at once, and its bindings go off when
    // it is hidden.
    const auto showEveryPage = [&] {
        for (const char* page : {"Gravity Mode", "Color", "Extras", "fire"})
            editor(root, "searchAndDisplayHeaderGroup", page);
    };
    // Every page is shown before switching away, so every widget exists and holds its value.
    showEveryPage();

    // With smoke current, every fire widget is hidden while its master is written.
    call(root, "setType", "smoke");
    for (const auto& [name, value] : changes)
        call(root, "setMaster", "fire", name, value);
    call(root, "setType", "fire");
    // Showing each page again writes each widget's kept value back, restoring the recorded values.
    showEveryPage();
    for (const auto& [name, value] : changes)
        EXPECT_EQ(master(name), shown[name]) << name;
}

TEST(ItemEditor, aPageScrollsItsColumnOnlyWhileTheColumnIsTallerThanThePage)
{
    QQuickItem* root = engine->load(kGame);
    call(root, "make", "fire", 1);
    call(root, "setType", "fire");
    // The page of the type's own group: a text and a slider.
    editor(root, "searchAndDisplayHeaderGroup", "fire");
    ASSERT_TRUE(stepFramesUntil(
        [&] { return hasWidgets(root, kWidgets) && editorOf(root)->property("currentGroup") == "fire"; }));
    QQuickItem* page = nullptr;
    // Each group has its own groupFlickable; the last visible one found is taken as the current
    // page.
    for (QQuickItem* candidate : itemsNamed(root, "groupFlickable"))
        if (candidate->isVisible())
            page = candidate;
    ASSERT_NE(page, nullptr);
    QQuickItem* flickable = findItem(page, "groupFlickable_flickable");
    QQuickItem* column = findItem(page, "groupFlickable_column");
    ASSERT_TRUE(flickable && column);
    // The column sits in the flickable's content item, so its grandparent is the flickable.
    ASSERT_EQ(column->parentItem()->parentItem(), flickable) << "the column is the flickable's content";
    QQuickItem* placeholder = column->childItems().value(0);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->objectName(), "groupFlickable_columnRectangle");
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(column->childItems().size(), 3) << "the placeholder and the page's two widgets";
    const auto anyVisible = [&] {
        QVariant visible;
        // isAnyElementVisible is called on the page and returns a QVariant.
        QMetaObject::invokeMethod(page, "isAnyElementVisible", Q_RETURN_ARG(QVariant, visible));
        return visible.toBool();
    };
    EXPECT_TRUE(anyVisible());
    // Hiding every child, placeholder included, makes the page report false. The loop below then
    // shows the widgets again but leaves the placeholder hidden.
    for (QQuickItem* widget : column->childItems())
        widget->setVisible(false);
    EXPECT_FALSE(anyVisible());
    for (QQuickItem* widget : column->childItems().mid(1))
        widget->setVisible(true);

    // While the column is short, the flickable is not interactive and is less tall than the page.
    EXPECT_LT(column->height(), page->height());
    EXPECT_FALSE(flickable->property("interactive").toBool());
    EXPECT_LT(flickable->height(), page->height());
    // A 60-high editor makes the column outgrow its page. Scrolling then turns on, and the
    // flickable fills the page height.
    editorOf(root)->setProperty("height", 60);
    ASSERT_TRUE(stepFramesUntil([&] { return column->height() > page->height(); }));
    EXPECT_TRUE(flickable->property("interactive").toBool());
    EXPECT_EQ(flickable->height(), page->height());
}

TEST(ItemEditor, loadingReachesTheMasterOfATypeWithoutItems)
{
    QQuickItem* root = engine->load(kGame);
    // keep is true, so keepOneInstanceInMemory keeps ghost's master alive after its item goes.
    QPointer<QObject> ghost = call(root, "makeKept", "ghost", 5).value<QObject*>();
    ASSERT_TRUE(stepFramesUntil([&] { return !call(root, "delegateNames").toStringList().isEmpty(); }));
    call(root, "removeType", "ghost");
    ASSERT_TRUE(stepFramesUntil([&] { return ghost.isNull(); }));
    // The load names a type with no item left. Its speed 9 reaches the master, as the save shows,
    // and a new ghost item starts from it.
    editor(root, "loadAllComponentsFromJSON", QVariantMap{{"ghost", QVariantMap{{"speed", 9}}}});
    EXPECT_EQ(editor(root, "saveComponentToJSON", "ghost").toMap()["ghost"].toMap()["speed"].toDouble(), 9);
    call(root, "make", "ghost", 1);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({9}));
}

TEST(ItemEditor, theEditorIsLoadingWhileItMakesOrDropsATypeAndWhenItShowsWaitingItems)
{
    QQuickItem* root = engine->load(kGame);
    QObject* itemEditor = editorOf(root);
    call(root, "make", "fire", 1);
    // A new type sets state to loading at once and fires onLoading. onLoaded comes when the
    // widgets are built, frames later.
    EXPECT_EQ(itemEditor->property("state"), "loading");
    EXPECT_EQ(root->property("loadings").toInt(), 1);
    ASSERT_TRUE(stepFramesUntil([&] { return itemEditor->property("state") == ""; }));
    EXPECT_EQ(root->property("loadeds").toInt(), 1);
    EXPECT_EQ(call(root, "delegateNames").toStringList(), kWidgets) << "the widgets are made by then";

    call(root, "make", "fire", 2);
    EXPECT_EQ(itemEditor->property("state"), "") << "a known type needs no loading";
    // Dropping fire's last item removes the type, again passing through loading.
    call(root, "removeType", "fire");
    ASSERT_TRUE(stepFramesUntil([&] { return root->property("loadings").toInt() == 2; }));
    ASSERT_TRUE(stepFramesUntil([&] { return itemEditor->property("state") == ""; }));
    EXPECT_EQ(root->property("loadeds").toInt(), 2);
    EXPECT_TRUE(editor(root, "getAllEditableTypes").toStringList().isEmpty());

    // Hidden, the editor only notes the item; showing it makes the widgets, behind "loading".
    itemEditor->setProperty("visible", false);
    call(root, "make", "smoke", 3);
    EXPECT_EQ(itemEditor->property("state"), "");
    call(root, "setType", "smoke");
    // A page asked for while hidden is the one shown when the editor appears.
    editor(root, "searchAndDisplayHeaderGroup", "Gravity Mode");
    // No widgets are made while the editor is hidden.
    EXPECT_TRUE(call(root, "delegateNames").toStringList().isEmpty());
    // Showing the editor raises loading a third time and builds the waiting smoke widgets.
    itemEditor->setProperty("visible", true);
    EXPECT_EQ(itemEditor->property("state"), "loading");
    EXPECT_EQ(root->property("loadings").toInt(), 3);
    ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); }));
    EXPECT_EQ(root->property("loadeds").toInt(), 3);
    EXPECT_EQ(itemEditor->property("currentGroup"), "Gravity Mode");
}

TEST(ItemEditor, destroyingTheEditorTakesItsComponentsMastersAndWidgetsAndLeavesTheItemsFree)
{
    QQuickItem* root = loadEditing({{"fire", 10}, {"fire", 20}});
    ASSERT_NE(root, nullptr);
    QPointer<QObject> item = firstItem(root);
    slider(root, "speed")->setProperty("value", 33);
    QPointer<QObject> component = item->findChild<QObject*>("editableComponent");
    QPointer<QObject> widget = delegate(root, "speed");
    // Handles are taken before the editor goes: the component, the speed widget and the fire
    // master, fetched through the editor's __masterOf.
    QPointer<QObject> master = editor(root, "__masterOf", "fire", "fire").value<QObject*>();
    ASSERT_TRUE(component && widget && master);
    // The edit reaches the item through Binding objects parented to it.
    EXPECT_GT(bindingsOn(item), 0);

    call(root, "destroyEditor");
    // Destroying the editor takes the component, the widget and the master with it, over several
    // frames.
    EXPECT_TRUE(stepFramesUntil([&] { return component.isNull() && widget.isNull() && master.isNull(); }));
    ASSERT_FALSE(item.isNull());
    // The item is left with no bindings and keeps the last edited value, 33.
    EXPECT_EQ(bindingsOn(item), 0);
    EXPECT_EQ(call(root, "speeds").toList(), numbers({33, 33}));
}

TEST(ItemEditor, aGamesOwnWidgetFollowsItsTargetAndWritesIntoEveryBoundItem)
{
    // Meter.qml shows the model in shown and writes shown back. Broken.qml does not parse.
    writeTestFile(engine->folder() + "/qml/Meter.qml", kMeter);
    writeTestFile(engine->folder() + "/qml/Broken.qml", "import QtQuick 2.15\nItem { this is not qml }\n");
    MessageLog log;
    QQuickItem* root = engine->load(kCustomGame);
    call(root, "make", "gauge", 3);
    call(root, "make", "gauge", 8);
    QObject* meter = nullptr;
    // The meter appears once the gauge type's widgets are made; by then odd's broken widget has
    // logged its load error.
    ASSERT_TRUE(stepFramesUntil([&] { return (meter = root->findChild<QObject*>("meter")) != nullptr; }));
    EXPECT_TRUE(log.contains("[ItemEditor] ERROR: loading component failed:"));
    // The meter starts at the first gauge's level, 3, and the second gauge takes that value.
    EXPECT_EQ(meter->property("shown").toDouble(), 3);
    EXPECT_EQ(call(root, "levels").toList(), numbers({3, 3}));
    EXPECT_TRUE(meter->property("bindingActive").toBool());

    meter->setProperty("shown", 6);
    EXPECT_EQ(call(root, "levels").toList(), numbers({6, 6}));
    // A script or a load changes the type's values: the widget follows and passes them on.
    call(root, "setMaster", "gauge", 9);
    EXPECT_EQ(meter->property("shown").toDouble(), 9);
    EXPECT_EQ(call(root, "levels").toList(), numbers({9, 9}));
    editor(root, "loadAllComponentsFromJSON", QVariantMap{{"gauge", QVariantMap{{"level", 4}}}});
    EXPECT_EQ(meter->property("shown").toDouble(), 4);
    EXPECT_EQ(call(root, "levels").toList(), numbers({4, 4}));

    // Any object can be bound, once; it takes the widget's value and keeps its last one when unbound.
    QObject* loose = root->findChild<QObject*>("loose");
    const QVariant meterValue = QVariant::fromValue(meter);
    const QVariant looseValue = QVariant::fromValue(loose);
    // Binding loose twice succeeds both times but leaves only one binding.
    EXPECT_TRUE(call(root, "bind", meterValue, looseValue).toBool());
    EXPECT_TRUE(call(root, "bind", meterValue, looseValue).toBool());
    EXPECT_EQ(bindingsOn(loose), 1);
    EXPECT_EQ(loose->property("level").toDouble(), 4);
    // The first unbind succeeds; a second finds nothing to remove and returns false.
    EXPECT_TRUE(call(root, "unbind", meterValue, looseValue).toBool());
    EXPECT_FALSE(call(root, "unbind", meterValue, looseValue).toBool());
    // The gauges take 1 here, but loose keeps 4.
    meter->setProperty("shown", 1);
    EXPECT_EQ(loose->property("level").toDouble(), 4);

    // Hidden with its type, the widget writes nothing; shown again, it puts its value back.
    call(root, "make", "dial", 0);
    call(root, "setType", "dial");
    // Switching to dial hides the meter and turns its bindingActive off.
    EXPECT_FALSE(meter->property("bindingActive").toBool());
    QObject* first = root->property("items").toList().first().value<QObject*>();
    // With the meter inactive, the first gauge is set to 2 by hand and the meter to 7. Neither
    // reaches the other, so the gauges read 2, and 1 from before.
    first->setProperty("level", 2);
    meter->setProperty("shown", 7);
    EXPECT_EQ(call(root, "levels").toList().mid(0, 2), numbers({2, 1}));
    // Showing gauge again writes the meter's 7 into both gauges.
    call(root, "setType", "gauge");
    EXPECT_EQ(call(root, "levels").toList().mid(0, 2), numbers({7, 7}));
}

TEST(ItemEditor, aTextIsEditedInTheEnginesOwnTextInput)
{
    QQuickItem* root = engine->load(kCustomGame);
    call(root, "make", "gauge", 3);
    call(root, "make", "gauge", 3);
    QQuickItem* input = nullptr;
    // The text property's input is found by object name once the widgets exist.
    ASSERT_TRUE(stepFramesUntil([&] { return (input = findItem(root, "stringDelegateInput")) != nullptr; }));
    EXPECT_TRUE(input->inherits("TextInputItem"));
    EXPECT_EQ(input->property("placeholderText").toString(), "< Click here and enter text >");
    // Typing into the input writes the text of every gauge.
    input->setProperty("text", "hello");
    for (QVariant item : root->property("items").toList())
        EXPECT_EQ(item.value<QObject*>()->property("text").toString(), "hello");
}

TEST(ItemEditor, aTextureIsChosenAmongThePicturesOfItsFolderShownSeveralToARow)
{
    // Three 8 x 8 red PNGs and a text file go into qml/tex, the folder the texture property points
    // into.
    for (const char* name : {"a", "b", "c"}) {
        QImage image(8, 8, QImage::Format_RGBA8888);
        image.fill(Qt::red);
        QDir().mkpath(engine->folder() + "/qml/tex");
        ASSERT_TRUE(image.save(engine->folder() + "/qml/tex/" + name + ".png"));
    }
    writeTestFile(engine->folder() + "/qml/tex/notes.txt", "not a picture");
    QQuickItem* root = engine->load(kTextureGame);
    call(root, "make", "sky");
    call(root, "make", "sky");
    QQuickItem* viewer = nullptr;
    ASSERT_TRUE(stepFramesUntil([&] { return (viewer = findItem(root, "textureItem")) != nullptr; }));
    QStringList names;
    for (const QVariant& source : viewer->property("imageSources").toList())
        names << source.toUrl().fileName();
    // Only the pictures are listed, by file name in order; the text file is left out.
    EXPECT_EQ(names, (QStringList{"a.png", "b.png", "c.png"}));
    // The viewer fits within the 200-wide editor and puts more than one thumbnail in a row.
    EXPECT_LE(viewer->width(), 200);
    EXPECT_GT(viewer->property("thumbnailsPerRow").toInt(), 1);

    // Choosing the last source, c.png, sets each item's texture to its full URL, while the save
    // stores tex/c.png.
    viewer->setProperty("fileUrl", viewer->property("imageSources").toList().last());
    for (const QString& texture : call(root, "textures").toStringList())
        EXPECT_TRUE(texture.endsWith("/qml/tex/c.png")) << texture.toStdString();
    EXPECT_EQ(editor(root, "saveComponentToJSON", "sky").toMap()["sky"].toMap()["texture"].toString(),
              "tex/c.png");
}

TEST(ItemEditor, theTitleListsTheTypesAndThePageButtonsTurnThePages)
{
    QQuickItem* root = loadEditing({{"fire", 1}, {"smoke", 2}}, "fire");
    ASSERT_NE(root, nullptr);
    QQuickItem* frame = findItem(root, "contentDelegate");
    // A type button is one fifth of the content frame's width high.
    const qreal h = frame->width() / 5;
    // toggleTypeList opens the list of types, one button for each type.
    QMetaObject::invokeMethod(frame, "toggleTypeList");
    QQuickItem* list = findItem(root, "itemEditorTypeList");
    ASSERT_TRUE(list->isVisible());
    const QList<QQuickItem*> buttons = itemsNamed(list, "button");
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->property("text").toString(), "smoke");
    EXPECT_EQ(buttons[1]->height(), h);
    // Clicking smoke makes it current and closes the list.
    QMetaObject::invokeMethod(buttons[1], "clicked");
    EXPECT_EQ(editorOf(root)->property("currentEditableType").toString(), "smoke");
    EXPECT_FALSE(list->isVisible());

    // Four pages of widgets: the arrows show and go round.
    QQuickItem* next = findItem(root, "itemEditorHeader_nextButton");
    ASSERT_TRUE(next->isVisible());
    QStringList seen;
    // Five clicks over four pages: Color, Extras, Gravity Mode and smoke's own group, then Color
    // again.
    for (int i = 0; i < 5; ++i) {
        seen << editorOf(root)->property("currentGroup").toString();
        QMetaObject::invokeMethod(next, "clicked");
    }
    EXPECT_EQ(seen, (QStringList{"Color", "Extras", "Gravity Mode", "smoke", "Color"}));
}

TEST(ItemEditor, valuesAndTypeNamesThatLookLikeCodeStayText)
{
    QQuickItem* root = engine->load(kGame);
    // Quotes and backslashes that would end a string literal, followed by an assignment to
    // window.hacked. Kept as text, they change nothing.
    const QString code = "a\"); window.hacked = true; (\"\\";
    const QString type = "x\" + (window.hacked = true) + \"\\";
    // The first item carries the code as its text. The second, given b, takes the master's value
    // instead.
    call(root, "make", type, 1, code);
    call(root, "make", type, 2, "b");
    call(root, "setType", type);
    ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); }));
    EXPECT_FALSE(root->property("hacked").toBool());
    EXPECT_EQ(call(root, "texts").toStringList(), (QStringList{code, code}));

    const QString folder = engine->folder() + "/code/";
    // The code text survives the save and the load unchanged, and neither sets the flag.
    ASSERT_TRUE(editor(root, "saveItem", folder, type, "Plain").toBool());
    EXPECT_EQ(savedFile(folder + "Plain.json")["Plain"].toObject()["text"].toString(), code);
    editor(root, "loadItem", folder, "Plain");
    EXPECT_FALSE(root->property("hacked").toBool());
}

TEST(ItemEditor, typeNamesThatScriptObjectsCarryAreTypesLikeAnyOther)
{
    MessageLog log;
    QQuickItem* root = engine->load(kGame);
    // Names that every script object already carries through its prototype; each must become a
    // type of its own.
    const QStringList names{"constructor", "toString", "__proto__"};
    for (const QString& name : names)
        call(root, "make", name, 10);
    EXPECT_TRUE(stepFramesUntil([&] { return editor(root, "getAllEditableTypes").toStringList() == names; }));
    // Each type in turn gets its own speed, 20, 21 and 22, while the others keep theirs.
    double speed = 20;
    QVariantList speeds{10, 10, 10};
    for (int i = 0; i < names.size(); ++i) {
        call(root, "setType", names[i]);
        ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); })) << names[i].toStdString();
        slider(root, "speed")->setProperty("value", speed);
        speeds[i] = speed++;
        EXPECT_EQ(call(root, "speeds").toList(), speeds) << names[i].toStdString();
    }

    // Saved under such a name, and merged into one.
    const QString folder = engine->folder() + "/named/";
    // constructor is renamed to valueOf, then valueOf is merged into __proto__, leaving __proto__
    // and toString. The file holds the first type's 20.
    ASSERT_TRUE(editor(root, "saveItem", folder, "constructor", "valueOf").toBool());
    ASSERT_TRUE(editor(root, "saveItem", folder, "valueOf", "__proto__").toBool());
    EXPECT_EQ(editor(root, "getAllEditableTypes").toStringList(), (QStringList{"__proto__", "toString"}));
    EXPECT_EQ(savedFile(folder + "__proto__.json")["__proto__"].toObject()["speed"].toDouble(), 20);
    ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); }));
    slider(root, "speed")->setProperty("value", 5);
    // Editing __proto__ now drives the first and third items; toString's item keeps 21.
    EXPECT_EQ(call(root, "speeds").toList(), numbers({5, 21, 5}));
    EXPECT_FALSE(log.contains("Error")) << log.lines().join("\n").toStdString();
}

TEST(ItemEditor, theColourWidgetLeavesTheColoursOpacityAlone)
{
    QQuickItem* root = engine->load(kGame);
    call(root, "make", "fire", 1);
    call(root, "make", "fire", 2);
    call(root, "setAlphas", 0.0);
    call(root, "setType", "fire");
    ASSERT_TRUE(stepFramesUntil([&] { return hasWidgets(root, kWidgets); }));

    // The picker starts at the items' channels; moving its red slider recolours every item, alpha kept.
    QObject* red = widgetPart(root, "startColor", "colorPickerRed");
    QObject* green = widgetPart(root, "startColor", "colorPickerGreen");
    ASSERT_TRUE(red && green);
    // The picker starts at the channels of #c2401f: red 0xc2, green 0x40.
    EXPECT_EQ(red->property("value").toInt(), 0xc2);
    EXPECT_EQ(green->property("value").toInt(), 0x40);
    red->setProperty("value", 255);
    // Red becomes ff in both items, while alpha stays 00.
    EXPECT_EQ(call(root, "colours").toStringList(), (QStringList{"#00ff401f", "#00ff401f"}));
}

TEST(ItemEditor, aBlendSliderOffersOnlyItsValuesAndReportsAnyOtherWithoutWriting)
{
    MessageLog log;
    QQuickItem* root = loadEditing({{"love", 1}}, "love");
    ASSERT_NE(root, nullptr);
    QObject* item = firstItem(root);
    // 737 is not among the offered 1, 770 and 771. One warning names it, and the item keeps 737.
    EXPECT_EQ(log.lines().filter("[NumberDelegate] WARNING: blendFuncSource holds 737").size(), 1);
    EXPECT_EQ(item->property("blendFuncSource").toInt(), 737);
}

TEST(ItemEditor, theListEditorAddsRemovesReordersAndEditsElementsOfEveryItem)
{
    QQuickItem* root = engine->load(kArrayGame);
    call(root, "make", "dots");
    call(root, "make", "dots");
    call(root, "setType", "dots");
    // The list widgets are ready once sizes has one.
    ASSERT_TRUE(stepFramesUntil([&] { return call(root, "list", "sizes").value<QObject*>() != nullptr; }));
    const QString two = R"([{"x":10,"y":2.5},{"x":30,"y":4}])";
    EXPECT_EQ(call(root, "values", "points").toStringList(), (QStringList{two, two}));

    // A field's slider writes that field into every item; the metadata's range is the first field's.
    QObject* x1 = call(root, "elementSlider", "points", 1, "x").value<QObject*>();
    ASSERT_NE(x1, nullptr);
    // Element 1's x takes the max of 100 from elementsMetaData.
    EXPECT_EQ(x1->property("maximumValue").toDouble(), 100);
    // The step size follows the element's value: a y of 4 steps by 1, a y of 2.5 by 0.1.
    EXPECT_EQ(
        call(root, "elementSlider", "points", 1, "y").value<QObject*>()->property("stepSize").toDouble(), 1);
    EXPECT_EQ(
        call(root, "elementSlider", "points", 0, "y").value<QObject*>()->property("stepSize").toDouble(),
        0.1);
    // 42 is written into element 1's x in every item.
    x1->setProperty("value", 42);
    const QString edited = R"([{"x":10,"y":2.5},{"x":42,"y":4}])";
    EXPECT_EQ(call(root, "values", "points").toStringList(), (QStringList{edited, edited}));

    // Select the second, move it up, copy it with "+", then remove the selection.
    call(root, "run", "points", "select", 1);
    // Element colours: the unselected element is blue, the selected one red.
    EXPECT_EQ(call(root, "colours", "points").toStringList(), (QStringList{"#0000ff", "#ff0000"}));
    call(root, "run", "points", "moveUp");
    // The second moveUp finds the element already first and changes nothing.
    call(root, "run", "points", "moveUp");
    const QString swapped = R"([{"x":42,"y":4},{"x":10,"y":2.5}])";
    EXPECT_EQ(call(root, "values", "points").toStringList(), (QStringList{swapped, swapped}));
    // add appends a copy of the selected element, and the selection stays at index 0.
    call(root, "run", "points", "add");
    EXPECT_EQ(call(root, "values", "points").toStringList()[1],
              R"([{"x":42,"y":4},{"x":10,"y":2.5},{"x":42,"y":4}])");
    // moveDown takes the selection to index 1 and removeSelected drops it. That leaves [10, 2.5],
    // [42, 4], with index 0 selected.
    call(root, "run", "points", "moveDown");
    call(root, "run", "points", "removeSelected");
    EXPECT_EQ(call(root, "values", "points").toStringList()[0], R"([{"x":10,"y":2.5},{"x":42,"y":4}])");
    EXPECT_EQ(call(root, "list", "points").value<QObject*>()->property("selectedItem").toInt(), 0);

    // One plain number: "-" empties the list and the selection; "+" then copies the list's first entry.
    call(root, "run", "sizes", "select", 0);
    call(root, "run", "sizes", "removeSelected");
    EXPECT_EQ(call(root, "values", "sizes").toStringList(), (QStringList{"[]", "[]"}));
    // -1 means nothing is selected.
    EXPECT_EQ(call(root, "list", "sizes").value<QObject*>()->property("selectedItem").toInt(), -1);
    call(root, "run", "sizes", "add");
    EXPECT_EQ(call(root, "values", "sizes").toStringList(), (QStringList{"[5]", "[5]"}));
    EXPECT_EQ(call(root, "list", "sizes").value<QObject*>()->property("selectedItem").toInt(), 0);

    // A later item of the type takes the edited list.
    call(root, "make", "dots");
    EXPECT_EQ(call(root, "values", "sizes").toStringList().last(), "[5]");
    EXPECT_EQ(call(root, "values", "points").toStringList().last(), R"([{"x":10,"y":2.5},{"x":42,"y":4}])");

    // Lists are saved as JSON arrays and loaded back into every item and the list editor.
    const QString folder = engine->folder() + "/lists/";
    ASSERT_TRUE(editor(root, "saveItem", folder, "dots", "Dots").toBool());
    QJsonObject values = savedFile(folder + "Dots.json")["Dots"].toObject();
    // Points are saved as a JSON array of objects.
    EXPECT_EQ(QJsonDocument(values["points"].toArray()).toJson(QJsonDocument::Compact),
              R"([{"x":10,"y":2.5},{"x":42,"y":4}])");
    // sizes is replaced by [7, 8] in the file, then loaded into all three items and into the list
    // editor's two elements.
    values["sizes"] = QJsonArray{7, 8};
    QFile file(folder + "Dots.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"Dots", values}}).toJson());
    file.close();
    editor(root, "loadItem", folder, "Dots");
    EXPECT_EQ(call(root, "values", "sizes").toStringList(), (QStringList{"[7,8]", "[7,8]", "[7,8]"}));
    EXPECT_EQ(call(root, "list", "sizes").value<QObject*>()->property("elements").toList().size(), 2);
}
