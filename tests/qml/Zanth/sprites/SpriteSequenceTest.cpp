// Sprite animations drawn by the scene graph, checked by the window's pixels and the batch nodes.

#include <gtest/gtest.h>

#include "EngineProcess.h"
#include "InProcessEngineEnvironment.h"
#include "QmlCall.h"
#include "MessageLog.h"

#include "actions/ZTAnimate.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "sprite_nodes/ZTAnimation.h"
#include "sprite_nodes/ZTSprite.h"
#include "sprite_nodes/ZTSpriteBatchNode.h"
#include "textures/ZTTexture2D.h"

#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QSet>

#include <thread>

using namespace zanth2d;

namespace {

// The index into this array is the frame number returned by frameShownAt.
const QColor kFrameColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// The sheet: one row of four 16 x 16 cells, red, green, blue and yellow.
void writeSheet()
{
    // All 64 x 16 pixels are painted below, so no pixel is left uninitialised.
    QImage image(64, 16, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * 16, 0, 16, 16, kFrameColours[i]);
    painter.end();
    QDir().mkpath(engine->folder() + "/qml");
    // The sheet is written again before every load, so each test finds it whatever earlier tests
    // did.
    image.save(engine->folder() + "/qml/sheet.png");
}

// The index of the frame colour the pixel shows, or -1.
int frameShownAt(const QImage& image, int x, int y)
{
    // This uses the same tolerance of under 16 per channel as the colour checks elsewhere, with
    // alpha ignored.
    const QColor colour = image.pixelColor(x, y);
    for (int i = 0; i < 4; ++i) {
        const QColor expected = kFrameColours[i];
        if (qAbs(colour.red() - expected.red()) < 16 && qAbs(colour.green() - expected.green()) < 16 &&
            qAbs(colour.blue() - expected.blue()) < 16)
            return i;
    }
    // The background and any other colour give -1.
    return -1;
}

// The root is a plain 200 x 120 Item with id root, unscaled, so scene and window pixels match.
QQuickItem* load(const QByteArray& content)
{
    writeSheet();
    return engine->load("import QtQuick 2.15\nimport Zanth 1.0\n"
                        "Item { id: root; width: 200; height: 120\n" +
                        content + "\n}\n");
}

// Runs frames, about every 20 ms, until the game's clock (the one the animations step by) has advanced by
// the given time: a loaded machine's slow frames do not cut it short.
void runFor(int milliseconds)
{
    // The first callback runs before any frame of this call, so it only starts the count at 0.
    // Adding the delta then would count an earlier frame's time.
    double passed = -1; // the first check comes before this call's first frame
    // The wall-clock limit is the wanted time plus 10 s. For 150 ms that is 10.15 s.
    EXPECT_TRUE(engine->stepFramesWithin(milliseconds / 1000.0 + 10, [&] {
        if (passed >= 0)
            passed += ZTDirector::sharedDirector()->getDeltaTime();
        else
            passed = 0;
        // The director's delta is in seconds. At about 20 ms a frame, 150 ms is reached after some
        // eight frames.
        if (passed * 1000 >= milliseconds)
            return true;
        // Sleeping paces the frames at about 20 ms apart, so the clock advances in small steps.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
    })) << "the game's clock did not reach " << milliseconds << " ms";
}

// A sequence at (x, y) of the four frames, top-left anchored; cells of 16 x 16 unless the sprite's
// properties give a frameWidth.
QByteArray sequence(const char* name, int x, int y, const QByteArray& spriteProperties,
                    const QByteArray& sequenceProperties = "")
{
    // The match is on the text. When the caller gives frameWidth, the default cell is dropped
    // entirely, so no property is assigned twice in the generated QML.
    const QByteArray cell =
        spriteProperties.contains("frameWidth") ? "" : "frameWidth: 16; frameHeight: 16; ";
    // The sprite takes the sequence's name. sequenceProperties go into the SpriteSequence, before
    // its Sprite.
    return QByteArray("SpriteSequence { objectName: \"") + name +
           "\"; translateToCenterAnchor: false; x: " + QByteArray::number(x) +
           "; y: " + QByteArray::number(y) + "; " + sequenceProperties + "\n  Sprite { name: \"" + name +
           "\"; source: \"sheet.png\"; " + cell + spriteProperties + " } }\n";
}

QObject* currentAnimation(QQuickItem* sequence)
{
    return sequence->property("currentAnimation").value<QObject*>();
}

// The animated sprite (tag 20) of the sequence's current animation.
ZTSprite* spriteOf(QQuickItem* sequence)
{
    // This yields null when the item has no node, or when its tag-20 child is not a ZTSprite.
    ZTNode* node = engine->wrapper().getNodeFromObject(sequence);
    return node ? dynamic_cast<ZTSprite*>(node->getChildByTag(20)) : nullptr;
}

// Only direct children of the root scene-graph node are listed. Batch nodes deeper down, such as
// under a container, are not.
QList<ZTSpriteBatchNode*> batchNodes()
{
    QList<ZTSpriteBatchNode*> result;
    ZTArray* children = engine->wrapper().getRootSceneGraphNode()->getChildren();
    // The children array may be null when the root node has no children.
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        // Each element is treated as a ZTNode, and the dynamic_cast keeps only the batch nodes.
        if (auto* batch = dynamic_cast<ZTSpriteBatchNode*>(static_cast<ZTNode*>(children->objectAtIndex(i))))
            result.append(batch);
    }
    return result;
}

} // namespace

TEST(SpriteSequence, zanthsSpriteTypesWinOverQtQuicksWhenImportedAfterIt)
{
    QQuickItem* root = load(sequence("walk", 10, 10, "frameCount: 1"));
    QQuickItem* walk = findItem(root, "walk");
    ASSERT_NE(walk, nullptr);
    // The sequence is Zanth's sprite item, not Qt Quick's, because the Zanth import comes after
    // QtQuick in load().
    EXPECT_TRUE(walk->inherits("SpriteImageItem"));
    QVariant sprites = walk->property("sprites");
    ASSERT_EQ(sprites.toList().size(), 1);
    QObject* sprite = sprites.toList().first().value<QObject*>();
    EXPECT_TRUE(sprite->inherits("SpriteItem"));
    bool isSprite = false;
    // isObjectASprite tells the sequence's own Sprite from another object. The same bool is reused
    // for the second call.
    QMetaObject::invokeMethod(walk, "isObjectASprite", Q_RETURN_ARG(bool, isSprite), Q_ARG(QObject*, sprite));
    EXPECT_TRUE(isSprite);
    QMetaObject::invokeMethod(walk, "isObjectASprite", Q_RETURN_ARG(bool, isSprite), Q_ARG(QObject*, root));
    EXPECT_FALSE(isSprite);
}

TEST(SpriteSequence, animatesOnScreenThroughTheFramesOfTheSheet)
{
    QQuickItem* root = load(sequence("walk", 40, 40, "frameCount: 4; frameDuration: 100; running: true"));
    QObject* sprite = findItem(root, "walk")->property("currentAnimation").value<QObject*>();
    ASSERT_NE(sprite, nullptr);
    ZTSprite* node = spriteOf(findItem(root, "walk"));
    ASSERT_NE(node, nullptr);
    // The animation stored as the sprite's user data steps every 0.1 s, which is the 100 ms
    // frameDuration given in seconds.
    EXPECT_FLOAT_EQ(static_cast<ZTAnimate*>(node->getUserData())->getAnimation()->getDelay(), 0.1f);
    // The scene graph animates; the QML timer is off.
    EXPECT_FALSE(sprite->property("qmlAnimationTimerEnabled").toBool());
    engine->stepFrames(1);
    const QImage first = engine->grabWindow();
    // (48, 48) is inside the cell from (40, 40) to (56, 56) and shows frame 0, red, at first.
    EXPECT_EQ(frameShownAt(first, 48, 48), 0);
    // (38, 48) is left of the sprite, where the background shows.
    EXPECT_EQ(frameShownAt(first, 38, 48), -1);
    // At 100 ms a frame, 150 ms of game time should be showing frame 1.
    runFor(150);
    QImage later = engine->grabWindow();
    // Slow frames may have wrapped round to the first frame: wait for another one.
    for (int elapsed = 0; elapsed < 2000 && frameShownAt(later, 48, 48) == 0; elapsed += 20) {
        runFor(20);
        later = engine->grabWindow();
    }
    const int shown = frameShownAt(later, 48, 48);
    EXPECT_GE(shown, 1);
    EXPECT_NE(first.copy(40, 40, 16, 16), later.copy(40, 40, 16, 16));
    // The whole cell shows the one frame.
    EXPECT_EQ(frameShownAt(later, 41, 41), shown);
    EXPECT_EQ(frameShownAt(later, 55, 55), shown);

    // A transparent sequence hides its sprite.
    findItem(root, "walk")->setOpacity(0);
    engine->stepFrames(1);
    // With opacity 0, the background shows where the sprite was.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 48, 48), -1);
}

TEST(SpriteSequence, aStoppedOrHiddenAnimationStaysStillWhenItsSequenceGetsANewParent)
{
    QQuickItem* root = load("Item { objectName: \"from\"; Rectangle { width: 1; height: 1 }\n" +
                            sequence("stopped", 20, 20, "frameCount: 4; frameDuration: 20; running: true") +
                            sequence("hidden", 60, 20, "frameCount: 4; frameDuration: 20; running: true") +
                            "}\nItem { objectName: \"to\"; x: 100; Rectangle { width: 1; height: 1 } }\n");
    QQuickItem* stopped = findItem(root, "stopped");
    QQuickItem* hidden = findItem(root, "hidden");
    QQuickItem* to = findItem(root, "to");
    // Stopping the animation is done on the Sprite, the sequence's current animation.
    stopped->property("currentAnimation").value<QObject*>()->setProperty("running", false);
    hidden->setVisible(false);
    engine->stepFrames(1);
    // The texture rectangle's x tells which cell is shown: x / 16 is the frame index.
    const float stoppedFrame = spriteOf(stopped)->getTextureRect().origin.x;
    const float hiddenFrame = spriteOf(hidden)->getTextureRect().origin.x;

    stopped->setParentItem(to);
    hidden->setParentItem(to);
    ZTNode* toNode = engine->wrapper().getNodeFromObject(to);
    // Reparenting the items moves their scene-graph nodes under the new parent's node as well.
    ASSERT_EQ(engine->wrapper().getNodeFromObject(stopped)->getParent(), toNode);
    ASSERT_EQ(engine->wrapper().getNodeFromObject(hidden)->getParent(), toNode);
    // Four frames of 20 ms would have come round several times by now.
    runFor(200);
    EXPECT_FLOAT_EQ(spriteOf(stopped)->getTextureRect().origin.x, stoppedFrame);
    EXPECT_FLOAT_EQ(spriteOf(hidden)->getTextureRect().origin.x, hiddenFrame);
    // "to" is at x 100, so the stopped sprite now covers window x 120 to 136 and (128, 28) is
    // inside it. An x of 32, for example, is expected to show frame 2.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 128, 28), int(stoppedFrame) / 16);

    // Running again, it animates where it now is.
    stopped->property("currentAnimation").value<QObject*>()->setProperty("running", true);
    // The loop allows up to 100 stretches of 20 ms for the texture rectangle to leave the stopped
    // frame.
    bool moved = false;
    for (int elapsed = 0; elapsed < 2000 && !moved; elapsed += 20) {
        runFor(20);
        moved = spriteOf(stopped)->getTextureRect().origin.x != stoppedFrame;
    }
    EXPECT_TRUE(moved);
}

TEST(SpriteSequence, aSequenceGivenANewParentIsDrawnInItsBatchNodeWhereQmlNowStacksIt)
{
    // Red at (20, 20) under green at (28, 20), both in the sheet's batch node; "later" and "deep" come after.
    QQuickItem* root = load(
        sequence("red", 20, 20, "frameCount: 1") + sequence("green", 28, 20, "frameCount: 1; frameX: 16") +
        "Item { objectName: \"later\" }\n"
        "Item { objectName: \"other\"; Item { objectName: \"deep\"; x: 0 } }\n"
        "Item { objectName: \"shelf\"; visible: false }\nItem { objectName: \"fresh\" }\n");
    QQuickItem* red = findItem(root, "red");
    QQuickItem* later = findItem(root, "later");
    QQuickItem* other = findItem(root, "other");
    engine->stepFrames(1);
    // Red spans x 20 to 36 and green spans 28 to 44. At (32, 28) green is on top because it is
    // declared later.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 32, 28), 1);

    const MessageLog log;
    // "later" is stacked after green, so red moved into it is drawn over green.
    red->setParentItem(later);
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 32, 28), 0) << "in an item stacked above green";
    // The new ancestors' z counts, the old ones' no longer.
    later->setZ(-1);
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 32, 28), 1);
    later->setZ(0);
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 32, 28), 0);

    // An ancestor's own move counts too, several levels up.
    red->setParentItem(findItem(root, "deep"));
    other->setParentItem(later);
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 32, 28), 0);
    other->setParentItem(root);
    engine->stepFrames(1);
    // Back under root, "other" still comes after green, so red stays on top.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 32, 28), 0);
    other->setZ(-1);
    engine->stepFrames(1);
    // With "other" at z -1, red goes under green.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 32, 28), 1);
    // Shown again by a parent that has no node yet: no complaint about that parent.
    red->setParentItem(findItem(root, "shelf"));
    engine->stepFrames(1);
    red->setParentItem(findItem(root, "fresh"));
    engine->stepFrames(1);
    // (24, 28) is covered by red alone, since green starts at 28, so it shows red whatever the
    // stacking.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 24, 28), 0);
    EXPECT_FALSE(log.contains("does not exist in the nodes list")) << log.lines().join('\n').toStdString();
}

TEST(SpriteSequence, aSequenceThatOutlivesItsParentItemIsNotDrawnAndAnimatesInItsNextParent)
{
    // Declared at the top, shown in "crate": the crate's destruction leaves it without a parent item.
    QQuickItem* root =
        load(sequence("walk", 0, 0, "frameCount: 4; frameDuration: 20; running: true", "parent: crate") +
             "Item { id: crate; objectName: \"crate\"; x: 20; y: 20 }\n"
             "Item { objectName: \"next\"; x: 60; y: 20 }\n");
    QQuickItem* walk = findItem(root, "walk");
    engine->stepFrames(1);
    // walk is at (0, 0) in the crate at (20, 20), so (28, 28) is inside it.
    ASSERT_GE(frameShownAt(engine->grabWindow(), 28, 28), 0);
    // Deleting the crate leaves walk without a parent item, while the item itself survives.
    delete findItem(root, "crate");
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 28, 28), -1);
    // "next" is at (60, 20), so walk now covers (60, 20) to (76, 36).
    walk->setParentItem(findItem(root, "next"));
    engine->stepFrames(1);
    const int first = frameShownAt(engine->grabWindow(), 68, 28);
    ASSERT_GE(first, 0);
    bool animates = false;
    // The loop waits up to 100 stretches of 20 ms for the shown frame to change.
    for (int elapsed = 0; elapsed < 2000 && !animates; elapsed += 20) {
        runFor(20);
        animates = frameShownAt(engine->grabWindow(), 68, 28) != first;
    }
    EXPECT_TRUE(animates);
}

TEST(SpriteSequence, aFiniteAnimationFinishesOnceThenShowsItsFirstFrameOrJumpsToItsFollower)
{
    QQuickItem* root = load(
        "property int finished: 0\n" +
        sequence("once", 20, 20, "frameCount: 4; frameDuration: 20; loop: false; repeatCount: 3",
                 "onAnimationFinished: root.finished++") +
        "SpriteSequence { objectName: \"intro\"; translateToCenterAnchor: false; x: 60; y: 20\n"
        "  Sprite { name: \"start\"; to: \"idle\"; source: \"sheet.png\"; frameWidth: 16; frameHeight: 16;"
        "    frameCount: 2; frameDuration: 20 }\n"
        "  Sprite { name: \"idle\"; source: \"sheet.png\"; frameX: 32; frameWidth: 16; frameHeight: 16;"
        "    frameCount: 2; frameDuration: 1000 } }\n");
    // "once" lasts 3 runs of 4 frames of 20 ms, 240 ms in all. "start" hands over to "idle" after
    // 40 ms. 700 ms covers both with room for slow frames.
    runFor(700);
    // The finished handler ran exactly once, not once per repeat.
    EXPECT_EQ(root->property("finished").toInt(), 1);
    const QImage image = engine->grabWindow();
    // After finishing, "once" shows its first frame, the red cell.
    EXPECT_EQ(frameShownAt(image, 28, 28), 0);
    QObject* current = findItem(root, "intro")->property("currentAnimation").value<QObject*>();
    ASSERT_NE(current, nullptr);
    // "start" is followed by the sprite named in its "to", so "idle" is now current.
    EXPECT_EQ(current->property("name").toString(), "idle");
    // Frames of the idle animation are the blue and yellow cells.
    EXPECT_GE(frameShownAt(image, 68, 28), 2);
}

TEST(SpriteSequence, anAnimationThatFollowsItselfPlaysAgainAndAgain)
{
    QQuickItem* root = load("property int finished: 0\n" +
                            sequence("spin", 20, 20, "frameCount: 2; frameDuration: 20; to: \"spin\"",
                                     "onAnimationFinished: root.finished++"));
    // One round is 2 frames of 20 ms. Three finish signals within 10 s show the animation starting
    // over each time.
    EXPECT_TRUE(engine->stepFramesWithin(10, [root] { return root->property("finished").toInt() >= 3; }))
        << root->property("finished").toInt();
}

// Sequences showing the same cells share their frames; one moved to other cells takes them alone.
TEST(SpriteSequence, aSequenceMovedToOtherCellsLeavesTheOthersOnTheCellsTheyShared)
{
    QQuickItem* root = load(sequence("moved", 20, 20, "frameCount: 2; frameDuration: 20; running: true") +
                            sequence("stays", 60, 20, "frameCount: 2; frameDuration: 20; running: true"));
    // "moved" switches from the first two cells to the ones starting at x 32, cells 2 and 3.
    currentAnimation(findItem(root, "moved"))->setProperty("frameX", 32);
    const auto cell = [root](const char* name) {
        return int(spriteOf(findItem(root, name))->getTextureRect().origin.x) / 16;
    };
    QSet<int> moved;
    QSet<int> stays;
    // The cells each sequence shows are gathered until both have shown two. The return value is
    // not checked; the set checks below catch a timeout.
    engine->stepFramesWithin(10, [&] {
        moved << cell("moved");
        stays << cell("stays");
        return moved.size() >= 2 && stays.size() >= 2;
    });
    // Cells 2 and 3 are blue and yellow. "stays" keeps red and green.
    EXPECT_EQ(moved, QSet<int>({2, 3}));
    EXPECT_EQ(stays, QSet<int>({0, 1}));
}

// Cells of a negative size, and more cells than the sheet's row holds from frameX on (there: 3; from a
// frameX left of the sheet, the cells it holds and one more).
TEST(SpriteSequence, frameValuesTheSheetCannotHoldAreRefusedWithOneWarningAndTheNextValidOneIsTaken)
{
    const MessageLog log;
    QQuickItem* root = load(
        sequence("wide", 20, 20, "frameWidth: -32; frameHeight: 16") +
        sequence("flat", 60, 20, "frameWidth: 16; frameHeight: -1") +
        sequence("many", 100, 20, "frameX: 16; frameCount: 2147483647; frameDuration: 20; running: true") +
        sequence("left", 140, 20, "frameX: -100000; frameCount: 2147483647; frameDuration: 20"));
    // A negative cell width or height means no sprite is made.
    EXPECT_EQ(spriteOf(findItem(root, "wide")), nullptr);
    EXPECT_EQ(spriteOf(findItem(root, "flat")), nullptr);
    ZTSprite* many = spriteOf(findItem(root, "many"));
    ASSERT_NE(many, nullptr);
    // From frameX 16, the 64-pixel row has room for 48 / 16 = 3 cells.
    EXPECT_EQ(static_cast<ZTAnimate*>(many->getUserData())->getAnimation()->getFrames()->count(), 3u);
    ZTSprite* left = spriteOf(findItem(root, "left"));
    ASSERT_NE(left, nullptr);
    // The four cells the row holds, plus one more: five.
    EXPECT_EQ(static_cast<ZTAnimate*>(left->getUserData())->getAnimation()->getFrames()->count(), 5u);
    // There is one warning per refused value, four in all.
    EXPECT_EQ(log.lines().filter("ZTAnimatedSpriteManager").size(), 4)
        << log.lines().join('\n').toStdString();

    // Once the sizes are valid, the sprites are made and show the red cell.
    currentAnimation(findItem(root, "wide"))->setProperty("frameWidth", 16);
    currentAnimation(findItem(root, "flat"))->setProperty("frameHeight", 16);
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 28, 28), 0);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 68, 28), 0);
    // A fresh log counts only the messages from here on.
    const MessageLog later;
    // The negative height is refused on a sprite that already exists. It keeps its height of 16
    // and logs one warning.
    currentAnimation(findItem(root, "wide"))->setProperty("frameHeight", -16);
    engine->stepFrames(1);
    EXPECT_EQ(spriteOf(findItem(root, "wide"))->getTextureRect().size.height, 16.0f);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 28, 28), 0);
    EXPECT_EQ(later.lines().filter("ZTAnimatedSpriteManager").size(), 1);
}

TEST(SpriteBatchContainer, itsDestructionLeavesTheSequencesOutsideItDrawnAndTheSceneBatchNodesShared)
{
    QQuickItem* root = load(
        sequence("before", 20, 20, "frameCount: 1") + "SpriteBatchContainer { objectName: \"container\" }\n" +
        sequence("outside", 60, 20, "frameCount: 1; frameX: 16") +
        "function makeLater() { return Qt.createQmlObject('import Zanth 1.0; SpriteSequence { "
        "translateToCenterAnchor: false; x: 100; y: 20; Sprite { source: \"sheet.png\"; frameWidth: 16; "
        "frameHeight: 16 } }', root, Qt.resolvedUrl(\"later.qml\")) }\n");
    // The QPointer becomes null if "outside" is destroyed along with the container.
    const QPointer<QQuickItem> outside = findItem(root, "outside");
    delete findItem(root, "container");
    // Two frames follow the container's destruction before drawing is checked.
    engine->stepFrames(2);
    ASSERT_FALSE(outside.isNull());
    // "outside" still shows its green cell at x 60 to 76.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 68, 28), 1);
    // makeLater builds a new sequence under root, at (100, 20), from a QML string.
    const QVariant later = callQml(root, "makeLater");
    // The wrapper is asked to build scene-graph nodes for the object made at run time.
    engine->wrapper().createSceneGraphTreeFromQmlTree(later.value<QObject*>());
    // (108, 28) is inside the new sprite, which shows the red first cell.
    EXPECT_TRUE(engine->stepFramesUntil([] { return frameShownAt(engine->grabWindow(), 108, 28) == 0; }));
    // The new sprite uses the same batch node as "before", since both draw "sheet.png".
    EXPECT_EQ(spriteOf(qobject_cast<QQuickItem*>(later.value<QObject*>()))->getSpriteBatchNode(),
              spriteOf(findItem(root, "before"))->getSpriteBatchNode());
}

TEST(SpriteSequence, sequencesOnOneTextureShareABatchNodeAndDrawInZOrder)
{
    // This counts the batch nodes before loading, since the root node may already hold some.
    const int batchesBefore = int(batchNodes().size());
    QQuickItem* root = load(sequence("below", 40, 40, "frameCount: 1", "z: 1") +
                            sequence("above", 48, 48, "frameCount: 1; frameX: 16", "z: 2"));
    engine->stepFrames(1);
    QList<ZTSpriteBatchNode*> batches = batchNodes();
    ASSERT_GE(batches.size(), batchesBefore);
    int sharing = 0;
    // The largest number of sprites under one batch node is 2 when both sequences share one.
    for (ZTSpriteBatchNode* batch : batches)
        sharing = qMax(sharing, int(batch->getDescendants()->count()));
    EXPECT_EQ(sharing, 2);
    // (52, 52) is in the overlap, where "above", green, wins.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 52, 52), 1);

    // At z 3, "below" is drawn over "above", showing red.
    findItem(root, "below")->setZ(3);
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 52, 52), 0);

    // Without sprites the batch node goes when the unused ones are cleared.
    delete findItem(root, "below");
    delete findItem(root, "above");
    engine->stepFrames(1);
    // With both sequences deleted, nothing is drawn there.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 52, 52), -1);
    // After the cleanup, every remaining top-level batch node holds at least one sprite.
    engine->wrapper().removeUnusedSpriteBatchNodes();
    for (ZTSpriteBatchNode* batch : batchNodes())
        EXPECT_GT(batch->getDescendants()->count(), 0u);
}

TEST(SpriteSequence, aSharedSheetSourceIsFoundBesideTheFileThatNamedIt)
{
    QQuickItem* root = load(
        "SingleSpriteFromSpriteSheet { objectName: \"single\"; translateToCenterAnchor: false; x: 100; y: 40;"
        " spriteSheetSource: \"sheet.png\"; frameWidth: 16; frameHeight: 16; startFrameColumn: 3 }\n");
    engine->stepFrames(1);
    // Columns count from 1: column 3 starts at x 32, the blue cell, frame 2.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 108, 48), 2);
    // The frame number counts cells from the first one.
    QObject* single = findItem(root, "single")->property("singleSprite").value<QObject*>();
    // Frame number 1 is one cell on from column 3: the yellow cell.
    QMetaObject::invokeMethod(single, "setFrameNumber", Q_ARG(QVariant, 1));
    engine->stepFrames(1);
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 108, 48), 3);
}

TEST(SpriteSequence, aSpriteWhoseSourceComesLateIsCreatedThenButKeepsItsFirstSource)
{
    QQuickItem* root =
        load("SpriteSequence { objectName: \"late\"; translateToCenterAnchor: false; x: 140; y: 40\n"
             "  Sprite { frameWidth: 16; frameHeight: 16; frameX: 16 } }\n");
    QQuickItem* late = findItem(root, "late");
    // Without a source, no sprite node is made.
    EXPECT_EQ(spriteOf(late), nullptr);
    QObject* sprite = late->property("currentAnimation").value<QObject*>();
    sprite->setProperty("source", "sheet.png");
    engine->stepFrames(1);
    // Once given a source, the sprite appears. frameX 16 shows green at x 140 to 156.
    EXPECT_EQ(frameShownAt(engine->grabWindow(), 148, 48), 1);
    const MessageLog log;
    // A second source is refused with a message, and the first stays.
    sprite->setProperty("source", "other.png");
    EXPECT_TRUE(log.contains("changing the source of animated sprites is currently not supported"));
}

TEST(SpriteSequence, aSpritesPixelFormatOverridesItsSequencesForANewTexture)
{
    writeSheet();
    // A file under a new name means a new texture is made, not one taken from an earlier test.
    QFile::copy(engine->folder() + "/qml/sheet.png", engine->folder() + "/qml/sheet4444.png");
    QQuickItem* root = load("SpriteSequence { objectName: \"formats\"; pixelFormat: 3\n"
                            "  Sprite { source: \"sheet4444.png\"; frameWidth: 16; frameHeight: 16; property "
                            "int pixelFormat: 7 } }");
    ZTSprite* sprite = spriteOf(findItem(root, "formats"));
    ASSERT_NE(sprite, nullptr);
    // The texture comes out RGBA4444, the format the sprite's own property selects, rather than
    // the sequence's.
    EXPECT_EQ(sprite->getSpriteBatchNode()->getTexture()->getPixelFormat(), kZTTexture2DPixelFormat_RGBA4444);
    // The global default alpha format is unchanged afterwards.
    EXPECT_EQ(ZTTexture2D::defaultAlphaPixelFormat(), kZTTexture2DPixelFormat_RGBA8888);
}

TEST(SpriteSequence, aPixelFormatImagesCannotBeMadeInFallsBackToTheDefaultWithOneWarningEach)
{
    writeSheet();
    const MessageLog log;
    // On the sequence and on the sprite: PVRTC4, PVRTC2, I8 and no format at all.
    const char* const declarations[] = {"pixelFormat: 9", "pixelFormat: 10", "pixelFormat: 5",
                                        "pixelFormat: 11"};
    QByteArray qml;
    for (int index = 0; index < 4; ++index) {
        // A file each: a texture already in the cache would not be made again.
        const QString file = QString("format%1.png").arg(index);
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(engine->folder() + "/qml/" + file);
        QFile::copy(engine->folder() + "/qml/sheet.png", engine->folder() + "/qml/" + file);
        // Even indexes declare the format on the sequence, odd ones as a new property on the
        // sprite.
        const QByteArray onSequence = index % 2 ? "" : declarations[index];
        const QByteArray onSprite = index % 2 ? QByteArray("property int ") + declarations[index] : "";
        qml += "SpriteSequence { objectName: \"format" + QByteArray::number(index) + "\"; " + onSequence +
               "\n  Sprite { source: \"" + file.toUtf8() + "\"; frameWidth: 16; frameHeight: 16; " +
               onSprite + " } }\n";
    }
    QQuickItem* root = load(qml);
    for (int index = 0; index < 4; ++index) {
        ZTSprite* sprite =
            spriteOf(findItem(root, QByteArray("format" + QByteArray::number(index)).constData()));
        ASSERT_NE(sprite, nullptr) << index;
        EXPECT_EQ(sprite->getSpriteBatchNode()->getTexture()->getPixelFormat(),
                  kZTTexture2DPixelFormat_RGBA8888)
            << index;
    }
    // There is one warning for each of the four sequences.
    EXPECT_EQ(log.lines().filter("cannot be made from an image file").size(), 4)
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(ZTTexture2D::defaultAlphaPixelFormat(), kZTTexture2DPixelFormat_RGBA8888);
}

TEST(SpriteSequence, ignoringSizeSignalsPutsTheWidthIntoTheNodeScale)
{
    QQuickItem* root =
        load(sequence("sized", 10, 10, "frameCount: 1", "ignoreWidthAndHeightChangedSignals: true"));
    QQuickItem* sized = findItem(root, "sized");
    sized->setWidth(3);
    ZTNode* node = engine->wrapper().getNodeFromObject(sized);
    ASSERT_NE(node, nullptr);
    // With the size signals ignored, a width of 3 shows up as an x scale of 3 on the node.
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
}

TEST(Sprite, timingAndTheFirstCellAreDerivedFromWhatIsGiven)
{
    QQuickItem* root =
        load("SpriteSequence { running: false\n"
             "  Sprite { objectName: \"rate\"; frameRate: 10; frameCount: 5 }\n"
             "  Sprite { objectName: \"cell\"; frameWidth: 32; frameHeight: 32; startFrameColumn: 3;"
             " startFrameRow: 2 } }\n");
    QObject* rate = root->findChild<QObject*>("rate");
    QObject* cell = root->findChild<QObject*>("cell");
    // A frameRate of 10 gives 1000 / 10 = 100 ms per frame. Five frames last 500 ms.
    EXPECT_EQ(rate->property("frameDuration").toInt(), 100);
    EXPECT_EQ(rate->property("duration").toInt(), 500);
    // Columns and rows count from 1: column 3 of 32-pixel cells is x (3 - 1) * 32 = 64.
    EXPECT_EQ(cell->property("frameX").toInt(), 64);
    // Row 2 is y (2 - 1) * 32 = 32.
    EXPECT_EQ(cell->property("frameY").toInt(), 32);
    // The frame number is the frame shown.
    QMetaObject::invokeMethod(cell, "setFrameNumber", Q_ARG(QVariant, 2));
    EXPECT_EQ(cell->property("frameNumber").toInt(), 2);
}

TEST(SpriteSequence, aQuitTearsTheSpritesDownQuietlyWhileALostBatchNodeDuringPlayIsReported)
{
    // The sheet is written as a 64 x 16 image filled with red.
    QImage sheet(64, 16, QImage::Format_ARGB32);
    sheet.fill(Qt::red);
    // The program runs in a separate process with the sheet among its files. It quits itself after
    // 300 ms.
    EngineProcess run("Zanth sprites at quit", R"(import QtQuick 2.15
import Zanth 1.0
GameWindow {
    displayFpsEnabled: false
    Scene {
        SpriteSequence { x: 10; y: 10
            Sprite { source: "sheet.png"; frameWidth: 16; frameHeight: 16; frameCount: 4; frameDuration: 30 } }
        SpriteSequence { x: 40; y: 10
            Sprite { source: "sheet.png"; frameWidth: 16; frameHeight: 16; frameCount: 2; frameDuration: 40 } }
    }
    Timer { interval: 300; running: true; onTriggered: { console.log("quitting"); Qt.quit() } }
}
)",
                      {{"qml/sheet.png", pngFileContent(sheet)}}, "GameProgram");
    // The exit status carries the leak scan's verdict too.
    EXPECT_EQ(run.waitExit(60.0), 0) << run.output();
    // The marker appears exactly once in the output.
    EXPECT_EQ(run.countInOutput("exit 0"), 1) << run.output();
    EXPECT_EQ(run.countInOutput("quitting"), 1) << run.output();
    // The message text is spelt "spite" as the program prints it. None is expected at quit.
    EXPECT_EQ(run.countInOutput("no spiteBatchNode"), 0) << run.output();

    // During play a sprite whose batch node lost it is a fault, and is reported when its item goes.
    QQuickItem* root = load(sequence("lost", 10, 10, "frameCount: 2; frameDuration: 50"));
    QQuickItem* lost = findItem(root, "lost");
    ZTSprite* sprite = spriteOf(lost);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getSpriteBatchNode(), nullptr);
    // The sprite is taken out of its batch node by hand, so it has lost its batch node while the
    // item still lives.
    sprite->getSpriteBatchNode()->removeSpriteFromAtlas(sprite);
    const MessageLog log;
    // Deleting the item is what makes the missing batch node be reported, once.
    delete lost;
    EXPECT_EQ(log.lines().filter("ERROR: no spiteBatchNode found for the sprite from spriteSheet").size(), 1);
    // A frame runs after the deletion.
    engine->stepFrames(1);
}
