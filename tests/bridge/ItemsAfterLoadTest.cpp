// Items that appear after the QML has loaded are drawn in their place and order and go when they go:
// entries a ListView's and a Repeater's models gain (in the root's Component.onCompleted and later) and
// lose, a Loader's items as it switches sources, and items a script makes and destroys.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "TestFiles.h"

#include <QColor>
#include <QQuickItem>
#include <QVariant>

#include <string>
#include <vector>

namespace {

// The colour shown at (x, y) after a frame, as a name ("#rrggbb").
std::string shownAt(int x, int y)
{
    // Reads one pixel of the engine's last frame; QColor::name gives lower-case #rrggbb, the form
    // every expected string here uses.
    return engine->pixel(x, y).name().toStdString();
}

// The colours of a column of rows 20 pixels high, read in their middles.
std::vector<std::string> column(int x, int rows)
{
    // Row r is read at y = 20r + 10, so four rows are read at 10, 30, 50 and 70, the middles of
    // the 20-pixel delegates.
    std::vector<std::string> shown;
    for (int row = 0; row < rows; ++row)
        shown.push_back(shownAt(x, row * 20 + 10));
    return shown;
}

// QML functions with untyped parameters take QVariant, hence Q_ARG(QVariant). Without a valid
// argument the no-argument form is used, as for removeFirst.
void call(QQuickItem* root, const char* method, const QVariant& argument = QVariant())
{
    if (argument.isValid())
        QMetaObject::invokeMethod(root, method, Q_ARG(QVariant, argument));
    else
        QMetaObject::invokeMethod(root, method);
}

// The ListView (x 0 to 40) and the Repeater's Column (x 60 to 100) show the same rows. The white
// square covers x 70 to 80, y 0 to 10, so column 90 misses it while (75, 5) hits it.
const char* const kModels = R"(import QtQuick 2.15
Item { width: 200; height: 160
    ListModel { id: listModel }
    ListModel { id: repeaterModel }
    ListView { x: 0; width: 40; height: 160; model: listModel; interactive: false
        delegate: Rectangle { width: 40; height: 20; color: shade } }
    Column { x: 60
        Repeater { model: repeaterModel
            Rectangle { width: 40; height: 20; color: shade } } }
    // Over the Repeater's first row: a later sibling stays on top of what the Repeater adds.
    Rectangle { x: 70; y: 0; width: 10; height: 10; color: "#ffffff" }
    function append(shade) { listModel.append({ "shade": shade }); repeaterModel.append({ "shade": shade }) }
    function removeFirst() { listModel.remove(0); repeaterModel.remove(0) }
    Component.onCompleted: { append("#ff0000"); append("#00ff00") }
})";

} // namespace

TEST(ItemsAfterLoad, listEntriesAddedOnCompletionAndLaterAppearInOrderAndGoWhenRemoved)
{
    QQuickItem* root = engine->load(kModels);
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> two = {"#ff0000", "#00ff00", "#000000", "#000000"};
    // The entries appended in Component.onCompleted may take several frames to show, so the test
    // waits for column 20 and then checks the Repeater once. Rows 2 and 3 read #000000, where
    // nothing is drawn.
    ASSERT_TRUE(engine->stepFramesUntil([&two] { return column(20, 4) == two; }))
        << "the list shows " << column(20, 4)[0] << " " << column(20, 4)[1];
    EXPECT_EQ(column(90, 4), two) << "the Repeater's rows";

    // Two appends and a single frame: the new rows must show in that frame in both views, with no
    // waiting.
    call(root, "append", "#0000ff");
    call(root, "append", "#ffff00");
    engine->stepFrames(1);
    const std::vector<std::string> four = {"#ff0000", "#00ff00", "#0000ff", "#ffff00"};
    EXPECT_EQ(column(20, 4), four);
    EXPECT_EQ(column(90, 4), four);
    EXPECT_EQ(shownAt(75, 5), "#ffffff") << "the sibling declared after the Repeater stays on top";

    call(root, "removeFirst");
    call(root, "removeFirst");
    // The wait ends when row 2 (y 50) is empty. Its result is not asserted; the column checks that
    // follow decide, with the two remaining entries moved up into rows 0 and 1.
    engine->stepFramesUntil([] { return shownAt(20, 50) == "#000000"; });
    const std::vector<std::string> left = {"#0000ff", "#ffff00", "#000000", "#000000"};
    EXPECT_EQ(column(20, 4), left);
    EXPECT_EQ(column(90, 4), left);
}

TEST(ItemsAfterLoad, aLoaderShowsTheItemOfEachSourceItSwitchesToAndNothingOfTheOneBefore)
{
    // The red panel covers 20 to 50 at the Loader's (20, 20). The blue rectangle is offset 10
    // inside its Item, so it covers 30 to 60. (25, 25) lies only in red and (35, 35) in both,
    // which lets the checks tell the panels apart.
    writeTestFile(engine->folder() + "/qml/RedPanel.qml",
                  "import QtQuick 2.15\nRectangle { width: 30; height: 30; color: \"#ff0000\" }\n");
    writeTestFile(engine->folder() + "/qml/BluePanel.qml",
                  "import QtQuick 2.15\nItem { Rectangle { x: 10; y: 10; width: 30; height: 30; color: "
                  "\"#0000ff\" } }\n");
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 100; height: 100\n"
                                    "  Loader { objectName: \"loader\"; x: 20; y: 20 } }\n");
    ASSERT_NE(root, nullptr);
    QQuickItem* loader = findItem(root, "loader");
    loader->setProperty("source", "RedPanel.qml");
    ASSERT_TRUE(engine->stepFramesUntil([] { return shownAt(25, 25) == "#ff0000"; }));
    loader->setProperty("source", "BluePanel.qml");
    ASSERT_TRUE(engine->stepFramesUntil([] { return shownAt(35, 35) == "#0000ff"; }));
    EXPECT_EQ(shownAt(25, 25), "#000000") << "the red panel went with its source";
    // Turning active off must remove the blue drawing, and turning it on again must bring it back
    // with the same source.
    loader->setProperty("active", false);
    ASSERT_TRUE(engine->stepFramesUntil([] { return shownAt(35, 35) == "#000000"; }));
    loader->setProperty("active", true);
    EXPECT_TRUE(engine->stepFramesUntil([] { return shownAt(35, 35) == "#0000ff"; }));
}

TEST(ItemsAfterLoad, itemsAScriptMakesAreDrawnInTheirPlaceAndOrderUntilItDestroysThem)
{
    // Red is made inside "empty" at (10, 10), so it covers 10 to 30. Blue (z 0) at 40 to 60 and
    // green (z 1) at 50 to 80 overlap at (55, 55), where green must win. Yellow (z 2) at 70 to 90
    // must cover green at (75, 75).
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
Item { width: 100; height: 100
    Item { id: empty; objectName: "empty"; x: 10; y: 10 }
    Rectangle { id: back; x: 50; y: 50; width: 30; height: 30; color: "#00ff00"; z: 1 }
    property var made: []
    function makeSome() {
        made.push(Qt.createQmlObject('import QtQuick 2.15; Rectangle { width: 20; height: 20; color: "#ff0000" }', empty))
        var component = Qt.createComponent("Swatch.qml")
        // Below the green square (z 0 against its 1), then above it.
        made.push(component.createObject(root, { "x": 40, "y": 40, "color": "#0000ff" }))
        made.push(component.createObject(root, { "x": 70, "y": 70, "color": "#ffff00", "z": 2 }))
    }
    function destroyAll() { for (var i = 0; i < made.length; ++i) made[i].destroy(); made = [] }
    id: root
})");
    ASSERT_NE(root, nullptr);
    // Swatch.qml is written after loading but before makeSome, where Qt.createComponent first asks
    // for it.
    writeTestFile(engine->folder() + "/qml/Swatch.qml",
                  "import QtQuick 2.15\nRectangle { width: 20; height: 20 }\n");
    call(root, "makeSome");
    engine->stepFrames(1);
    EXPECT_EQ(shownAt(15, 15), "#ff0000") << "made inside an item that had nothing to show";
    EXPECT_EQ(shownAt(45, 45), "#0000ff");
    EXPECT_EQ(shownAt(55, 55), "#00ff00") << "a later item of a lower z stays below";
    EXPECT_EQ(shownAt(75, 75), "#ffff00") << "one of a higher z comes on top";

    // Once the swatches are destroyed, (75, 75) must fall back to green: the yellow drawing is
    // removed, not just covered.
    call(root, "destroyAll");
    ASSERT_TRUE(engine->stepFramesUntil([] { return shownAt(15, 15) == "#000000"; }));
    EXPECT_EQ(shownAt(45, 45), "#000000");
    EXPECT_EQ(shownAt(75, 75), "#00ff00");
}
