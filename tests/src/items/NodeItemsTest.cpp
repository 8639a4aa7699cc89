// The engine's node-backed items as drawn: clipping, polygons, parallax layers and the typewriter.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "items/parallaxitem.h"
#include "items/polygonitem.h"
#include "items/typewriteritem.h"

#include <QSignalSpy>

namespace {

// A pixel counts as red with red above 200 and green and blue below 60, so full red (255, 0, 0)
// passes, while the half-faded red near (128, 0, 0) and the black background both fail.
bool isRed(const QColor& color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

// Wraps the QML in a 300 x 200 black Rectangle that imports QtQuick and Zanth, so a pixel no test
// item covers reads as black and never as red; two frames are stepped before the root is returned,
// since callers read pixels straight away.
QQuickItem* loadScene(const QByteArray& content)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport Zanth 1.0\nRectangle {\n"
                                    " width: 300; height: 200; color: \"black\"\n" +
                                    content + "\n}\n");
    engine->stepFrames(2);
    return root;
}

} // namespace

TEST(ClippingItem, aChildLargerThanItsClippingParentIsCutAtTheParentsEdgeAndFollowsAnAncestor)
{
    QQuickItem* root = loadScene(R"(
        Item { objectName: "holder"; x: 20; y: 20
            Clipping { x: 20; y: 20; width: 50; height: 40
                Rectangle { width: 200; height: 150; color: "red" } } })");
    // The clip sits at (40, 40) in the scene, the holder's offset plus its own, and is 50 x 40, so
    // red reaches x 89 and y 79 and is gone at x 91 and y 81, although the Rectangle reaches much
    // further.
    EXPECT_TRUE(isRed(engine->pixel(45, 45)));
    EXPECT_TRUE(isRed(engine->pixel(89, 79)));
    EXPECT_FALSE(isRed(engine->pixel(91, 50)));
    EXPECT_FALSE(isRed(engine->pixel(50, 81)));
    // Moving the holder by 80 puts the clip at x 120..169: red now reaches 169, stops before 171,
    // and no longer covers the old spot at x 89, so the clip follows its ancestor.
    findItem(root, "holder")->setX(100);
    engine->stepFrames(2);
    EXPECT_TRUE(isRed(engine->pixel(169, 79)));
    EXPECT_FALSE(isRed(engine->pixel(171, 50)));
    EXPECT_FALSE(isRed(engine->pixel(89, 50)));
}

TEST(PolygonItem, drawsWhereDeclaredInItsColourAndHidesAtAnAlmostZeroOpacity)
{
    QQuickItem* root = loadScene(R"(
        PolygonItem { objectName: "polygon"; x: 100; y: 50; fill: true; color: "#80ff0000"
            vertices: [Qt.point(0, 0), Qt.point(60, 0), Qt.point(60, 40), Qt.point(0, 40)] })");
    // The colour's own alpha is not used.
    EXPECT_EQ(engine->pixel(130, 70), QColor(Qt::red));
    // The rectangle spans x 100..159 and y 50..89 in the scene, so x 170 and y 95 fall outside it.
    EXPECT_FALSE(isRed(engine->pixel(170, 70)));
    EXPECT_FALSE(isRed(engine->pixel(130, 95)));
    auto* polygon = root->findChild<PolygonItem*>("polygon");
    // At this opacity the node is hidden; the steps below check that neither showing the item
    // again nor reparenting it makes the node visible while the opacity stays this low.
    polygon->setOpacity(0.005);
    engine->stepFrames(1);
    EXPECT_FALSE(polygon->getZTNode()->getIsVisible());
    polygon->setVisible(false);
    polygon->setVisible(true);
    engine->stepFrames(1);
    EXPECT_FALSE(polygon->getZTNode()->getIsVisible()) << "shown again, still faded out";
    polygon->setParentItem(nullptr);
    polygon->setParentItem(root);
    engine->stepFrames(1);
    EXPECT_FALSE(polygon->getZTNode()->getIsVisible()) << "under a new parent, still faded out";
    polygon->setOpacity(0.5);
    engine->stepFrames(1);
    EXPECT_TRUE(polygon->getZTNode()->getIsVisible());
    // Half opacity over black gives about 255 x 0.5 = 128 red, checked within 3.
    const QColor half = engine->pixel(130, 70);
    EXPECT_NEAR(half.red(), 128, 3);
    // A parent's fade fades it too.
    root->setOpacity(0.5);
    engine->stepFrames(1);
    // The root's 0.5 times the polygon's 0.5 gives 255 x 0.25, about 64.
    EXPECT_NEAR(engine->pixel(130, 70).red(), 64, 3);
    root->setOpacity(1);
    engine->stepFrames(1);
    // The triangle covers at most x 100..110 and y 50..60 in the scene, so (150, 80), which was
    // red, must now be background.
    polygon->setVertices({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)});
    engine->stepFrames(1);
    EXPECT_FALSE(isRed(engine->pixel(150, 80))) << "redrawn from the new vertices";
}

TEST(ParallaxItem, childNodesLeaveTheirFormerParentForTheParallaxNodeAndLaterRatiosAreOnlyStored)
{
    QQuickItem* root = loadScene(R"(
        ParallaxItem { objectName: "layer"; ratio: Qt.point(0.5, 1)
            Rectangle { x: 10; y: 10; width: 20; height: 20; color: "red" } })");
    auto* layer = root->findChild<ParallaxItem*>("layer");
    zanth2d::ZTNode* node = layer->getZTNode();
    ASSERT_EQ(node->getChildrenCount(), 1u) << "only the parallax node: the child is in one list";
    auto* parallax = static_cast<zanth2d::ZTNode*>(node->getChildren()->objectAtIndex(0));
    EXPECT_EQ(parallax->getChildrenCount(), 1u);
    EXPECT_TRUE(isRed(engine->pixel(20, 20)));
    // Half the movement of the layer.
    layer->setX(100);
    engine->stepFrames(2);
    // With a ratio x of 0.5, the 100-pixel move shifts the Rectangle by 50, from x 10..29 to
    // 60..79, so x 70 is red and x 120, where a full move would put it, is not.
    EXPECT_TRUE(isRed(engine->pixel(70, 20)));
    EXPECT_FALSE(isRed(engine->pixel(120, 20)));
    QSignalSpy ratioChanges(layer, &ParallaxItem::ratioChanged);
    // The same ratio set twice emits ratioChanged only once, and the stored ratio of 1 does not
    // change where the Rectangle is drawn.
    layer->setRatio(QPointF(1, 1));
    layer->setRatio(QPointF(1, 1));
    EXPECT_EQ(ratioChanges.count(), 1);
    engine->stepFrames(2);
    EXPECT_TRUE(isRed(engine->pixel(70, 20))) << "the scrolling is unchanged";
}

TEST(TypeWriterItem, typesOneCharacterPerDelayThenFinishesEmpty)
{
    MessageLog log;
    QQuickItem* root = loadScene(R"(
        TypeWriterItem { objectName: "writer"; textSource: "abc"; typeDelay: 50 })");
    auto* writer = root->findChild<TypeWriterItem*>("writer");
    EXPECT_EQ(log.lines().filter("The timer of this item was not available").size(), 1)
        << "the delay was set before setup";
    QSignalSpy finished(writer, &TypeWriterItem::typeWriterFinished);
    QStringList seen;
    QObject::connect(writer, &TypeWriterItem::typeWriterTextChanged,
                     [&] { seen << writer->typeWriterText(); });
    // Every change of typeWriterText is recorded, so "abc" must arrive one character at a time as
    // a, ab, abc; once finished, the signal has fired exactly once and the text is empty again.
    ASSERT_TRUE(engine->stepFramesWithin(10, [&] { return finished.count() > 0; }));
    EXPECT_EQ(seen, QStringList({"a", "ab", "abc"}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(writer->typeWriterText(), QString());
    // Started again, the first change is "a" again, and stop clears the text at once.
    writer->start();
    seen.clear();
    ASSERT_TRUE(engine->stepFramesWithin(10, [&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringList({"a"}));
    writer->stop();
    EXPECT_EQ(writer->typeWriterText(), QString());
}
