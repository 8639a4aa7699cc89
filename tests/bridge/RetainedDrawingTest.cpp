// QML drawn with the renderer's retention on, where what did not change is drawn from the quads it queued
// before, must look to the pixel as drawn with every node visited, and every node must agree with its item.
// A seeded generator changes the items of a mixed scene, of a scene of every kind the bridge draws, and of
// every benchmark scene with its animations running, at random between frames: moves, turns, scales, sizes,
// new z values, restacking among siblings, hides, fades, clipping, new parents, items made and destroyed,
// and each kind's own properties from one table (borders, radii, gradients, fonts, wrapping, fill modes,
// mirroring, sprite frames, emitter settings, polygon vertices...). The mixed and every-kind scenes are
// also drawn with every run of quads in the order queued, as runs joined across others must look the same.
// A failure gives the seed and the changes so far. ZANTH_RETAIN_SEED=<seed> replays one seed,
// ZANTH_RETAIN_SEEDS=<count> adds that many, ZANTH_RETAIN_STEPS=<steps> runs each that long.

#include <gtest/gtest.h>

#include "BenchmarkScenes.h"
#include "Deadline.h"
#include "DrawingTestImages.h"
#include "InProcessEngineEnvironment.h"
#include "ItemNodeMismatches.h"
#include "SamePicture.h"

#include "ZTDirector.h"
#include "support/ZTRenderer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace zanth2d;

namespace {

// Retention and reordering are on again when a test ends, however it ends.
struct RetentionBackOn
{
    ~RetentionBackOn()
    {
        ZTRenderer::sharedRenderer()->setRetentionEnabled(true);
        ZTRenderer::sharedRenderer()->setReorderingEnabled(true);
    }
};

// One frame in which no game time passes, drawn with retention on or off.
QImage stillFrame(bool retained)
{
    ZTRenderer::sharedRenderer()->setRetentionEnabled(retained);
    ZTDirector::sharedDirector()->setNextDeltaTimeZero(true);
    engine->stepFrames(1);
    return engine->grabWindow();
}

// Frames in which game time passes (animations, sprites and particles move), retention on.
void runningFrames(int count)
{
    ZTRenderer::sharedRenderer()->setRetentionEnabled(true);
    engine->stepFrames(count);
}

// What games change at run time on each kind of item the bridge draws, as QML statements run with the
// item as scope; an item takes the rows of every kind it inherits. Images also take a new source.
struct KindChanges
{
    const char* kind;
    std::vector<const char*> statements;
};

const std::vector<KindChanges>& kindChanges()
{
    static const std::vector<KindChanges> rows = {
        {"QQuickItem", {"clip = !clip"}},
        {"QQuickRectangle",
         {"color = \"steelblue\"", "color = \"#80ff8040\"", "color = \"transparent\"", "border.width = 0",
          "border.width = 1", "border.width = 4", "border.color = \"white\"", "border.color = \"#c0ff00ff\"",
          "radius = 0", "radius = 5", "radius = 14", "antialiasing = !antialiasing", "gradient = undefined",
          "gradient = \"NightFade\"", "gradient = \"HeavyRain\"",
          // Made in the rectangle's own border, it lives as long as the rectangle: Qt Quick throws at the
          // next gradient given to a rectangle whose gradient went with another item.
          "gradient = Qt.createQmlObject('import QtQuick 2.15; Gradient { GradientStop { position: 0; color: "
          "\"red\" } GradientStop { position: 1; color: \"#400000ff\" } }', border)",
          "if (gradient && gradient.stops) gradient.stops[0].color = \"lime\"",
          "if (gradient && gradient.stops) gradient.stops[gradient.stops.length - 1].position = 0.4",
          "if (gradient && gradient.stops) gradient.orientation = gradient.orientation === Gradient.Horizontal"
          " ? Gradient.Vertical : Gradient.Horizontal"}},
        {"QQuickText",
         {"font.pixelSize = 8", "font.pixelSize = 13", "font.pixelSize = 22", "font.bold = !font.bold",
          "font.italic = !font.italic", "font.underline = !font.underline", "font.strikeout = !font.strikeout",
          "font.letterSpacing = font.letterSpacing ? 0 : 2",
          "font.capitalization = font.capitalization ? Font.MixedCase : Font.AllUppercase",
          "style = Text.Normal", "style = Text.Outline", "style = Text.Raised", "style = Text.Sunken",
          "styleColor = \"red\"", "styleColor = \"#8000ff00\"", "elide = Text.ElideNone",
          "elide = Text.ElideRight", "elide = Text.ElideMiddle", "elide = Text.ElideLeft",
          "wrapMode = Text.NoWrap", "wrapMode = Text.WordWrap", "wrapMode = Text.WrapAnywhere", "width = 28",
          "width = 90", "horizontalAlignment = Text.AlignLeft", "horizontalAlignment = Text.AlignHCenter",
          "horizontalAlignment = Text.AlignRight", "horizontalAlignment = Text.AlignJustify",
          "verticalAlignment = Text.AlignTop", "verticalAlignment = Text.AlignVCenter",
          "verticalAlignment = Text.AlignBottom", "lineHeight = 1", "lineHeight = 1.6",
          "lineHeightMode = lineHeightMode === Text.FixedHeight ? Text.ProportionalHeight : Text.FixedHeight",
          "color = \"yellow\"", "color = \"#80ffffff\"", "textFormat = Text.PlainText",
          "textFormat = Text.StyledText", "textFormat = Text.RichText", "textFormat = Text.AutoText",
          "text = \"<b>Bold</b> and <font color='red'>red</font> words\"", "text = \"Two\\nlines\"",
          "text = \"A longer line of words that wraps\"", "maximumLineCount = 1", "maximumLineCount = 3",
          "fontSizeMode = fontSizeMode === Text.Fit ? Text.FixedSize : Text.Fit", "padding = 0",
          "leftPadding = 6"}},
        {"SimpleImage",
         {"fillMode = 0", "fillMode = 1", "fillMode = 2", "fillMode = 3", "fillMode = 4", "fillMode = 5",
          "mirror = !mirror", "sourceSize = Qt.size(8, 8)", "sourceSize = Qt.size(32, 12)"}},
        {"QQuickImage",
         {"fillMode = 0", "fillMode = 1", "fillMode = 2", "fillMode = 3", "fillMode = 4", "fillMode = 5",
          "fillMode = 6", "mirror = !mirror", "sourceSize = Qt.size(8, 8)", "sourceSize = undefined",
          "smooth = !smooth", "horizontalAlignment = Qt.AlignLeft", "horizontalAlignment = Qt.AlignRight",
          "horizontalAlignment = Qt.AlignHCenter", "verticalAlignment = Qt.AlignTop",
          "verticalAlignment = Qt.AlignBottom", "verticalAlignment = Qt.AlignVCenter",
          "sourceClipRect = Qt.rect(2, 2, 9, 7)", "sourceClipRect = undefined",
          "asynchronous = true; source = source == Qt.resolvedUrl(\"disc.png\") ? \"quarters.png\" : "
          "\"disc.png\""}},
        {"SpriteImageItem", {"jumpTo(\"a\")", "jumpTo(\"b\")", "running = !running"}},
        {"SpriteItem",
         {"mirrorX = !mirrorX", "mirrorY = !mirrorY", "setFrameNumber(3)", "setFrameNumber(0)",
          "startFrameColumn = startFrameColumn ? 0 : 4"}},
        {"ParticleItem",
         {"startColor = \"lime\"", "startColorAlpha = 0.3", "finishColor = \"red\"", "startParticleSize = 6",
          "startParticleSize = 30", "finishParticleSize = 2", "speed = 20", "speed = 120", "tangentialAcceleration = 40",
          "angleVariance = 10", "gravity = Qt.point(0, 50)", "emitterType = Particle.Radius",
          "emitterType = Particle.Gravity", "maxRadius = 40", "positionType = Particle.Relative",
          "positionType = Particle.Free", "maxParticles = 30", "maxParticles = 80",
          "textureFileName = \"disc.png\"", "textureFileName = \"particle32.png\"",
          "blendFuncDestination = Particle.GL_ONE", "blendFuncDestination = Particle.GL_ONE_MINUS_SRC_ALPHA",
          "rotationStart = 45", "particleLifespan = 0.5", "emissionRate = 40", "running = !running"}},
        {"QQuickFlickable", {"contentX = 0", "contentX = 40", "contentY = 0", "contentY = 30"}},
        {"QQuickCanvasItem",
         {"tint = \"red\"; requestPaint()", "tint = \"#8000ff00\"; requestPaint()", "requestPaint()"}},
        {"PolygonItem",
         {"color = \"cyan\"", "color = \"#80ff0000\"", "fill = !fill", "close = !close",
          "vertices = [Qt.point(0, 0), Qt.point(40, 5), Qt.point(20, 30)]",
          "vertices = [Qt.point(0, 0), Qt.point(30, 0), Qt.point(30, 20), Qt.point(0, 20)]",
          "texture = \"quarters.png\"", "texture = \"\""}},
    };
    return rows;
}

// Random changes of the items below a scene's root, as a game makes them.
class ItemChanger
{
public:
    // images: file names, relative to the scene's folder, that Images may show.
    ItemChanger(QQuickItem* root, unsigned seed, QStringList images)
        : m_root(root), m_random(seed), m_images(std::move(images))
    {
    }

    // Statements the table held that QML refused: a table to mend, not a fault drawn.
    const QStringList& refused() const { return m_refused; }

    std::string change()
    {
        QList<QQuickItem*> items = m_root->childItems();
        for (int i = 0; i < items.size(); ++i)
            items << items.at(i)->childItems();
        // A Repeater's own place holds nothing, and its delegates are its to make and destroy; a Flickable's
        // content item is the Flickable's, a Sprite's inner image the Sprite's.
        items.removeIf([](QQuickItem* item) {
            const QQuickItem* parent = item->parentItem();
            return item->inherits("QQuickRepeater") ||
                   (parent && (parent->inherits("QQuickFlickable") || parent->inherits("SpriteItem")));
        });
        if (items.isEmpty())
            return "nothing";
        QQuickItem* item = items.at(int(m_random() % unsigned(items.size())));
        const std::string name = item->metaObject()->className();
        const unsigned what = m_random() % 24;
        if (what >= 17)
            return changeProperty(item);
        switch (what) {
        case 0:
            item->setPosition(QPointF(number(m_root->width()), number(m_root->height())));
            return "moved " + name;
        case 1:
            item->setZ(double(int(m_random() % 5)) - 2.0);
            return "new z for " + name;
        case 2:
            item->setVisible(!item->isVisible());
            return "visibility of " + name;
        case 3:
            item->setOpacity(std::vector<double>{0.0, 0.3, 0.7, 1.0}[m_random() % 4]);
            return "faded " + name;
        case 4:
            item->setRotation(number(360) - 180);
            return "turned " + name;
        case 5:
            item->setScale(0.5 + number(4) * 0.5);
            return "scaled " + name;
        case 6:
            item->setSize(QSizeF(4 + number(60), 4 + number(40)));
            return "resized " + name;
        case 7:
            item->setTransformOrigin(QQuickItem::TransformOrigin(m_random() % 9));
            return "new origin for " + name;
        case 8:
            return changeProperty(item);
        case 9:
        case 10: {
            // Under another item that is not below it.
            QQuickItem* parent = items.at(int(m_random() % unsigned(items.size())));
            // A sequence's sprites are its animations, not items drawn where they hang.
            if (item->inherits("SpriteItem") || parent->inherits("SpriteItem"))
                return "no new parent for " + name;
            for (QQuickItem* level = parent; level; level = level->parentItem()) {
                if (level == item)
                    return "no new parent for " + name;
            }
            item->setParentItem(parent);
            return "new parent for " + name;
        }
        case 11:
        case 12: {
            QQuickItem* parent = items.at(int(m_random() % unsigned(items.size())));
            if (parent->inherits("SpriteItem"))
                return "nothing made in a sprite";
            make(parent);
            return "made an item";
        }
        case 13:
            // Made items go with a made item they were made in.
            m_made.removeIf([](const QPointer<QQuickItem>& made) { return !made; });
            if (!m_made.isEmpty()) {
                delete m_made.takeAt(int(m_random() % unsigned(m_made.size())));
                return "destroyed a made item";
            }
            return "nothing made to destroy";
        case 14: {
            // Before or after a sibling, whatever their z.
            const QList<QQuickItem*> siblings = item->parentItem()->childItems();
            QQuickItem* sibling = siblings.at(int(m_random() % unsigned(siblings.size())));
            if (sibling == item || sibling->inherits("QQuickRepeater"))
                return "no sibling to restack " + name + " by";
            if (m_random() % 2)
                item->stackBefore(sibling);
            else
                item->stackAfter(sibling);
            return "restacked " + name;
        }
        default:
            item->setX(item->x() + number(20) - 10);
            return "nudged " + name;
        }
    }

private:
    // One of the statements the table has for the item's kind, or a new source for an image.
    std::string changeProperty(QQuickItem* item)
    {
        const std::string name = item->metaObject()->className();
        std::vector<QString> statements;
        for (const KindChanges& row : kindChanges()) {
            if (item->inherits(row.kind)) {
                for (const char* statement : row.statements)
                    statements.push_back(QString::fromLatin1(statement));
            }
        }
        const bool image = item->inherits("QQuickImage") || item->inherits("SimpleImage");
        if (image) {
            for (const QString& file : std::as_const(m_images))
                statements.push_back(QStringLiteral("source = \"%1\"").arg(file));
        }
        if (statements.empty())
            return "nothing for " + name;
        const QString statement = statements.at(m_random() % statements.size());
        QQmlExpression expression(qmlContext(item), item, statement);
        expression.evaluate();
        if (expression.hasError())
            m_refused << statement + ": " + expression.error().toString();
        return statement.toStdString() + " on " + name;
    }

    double number(double range) { return double(m_random() % unsigned(std::max(1.0, range))); }

    void make(QQuickItem* parent)
    {
        static const char* const kKinds[] = {
            "import QtQuick 2.15\nRectangle { width: 14; height: 9; color: \"#c06030\"; opacity: 0.8 }",
            "import QtQuick 2.15\nText { text: \"made\"; color: \"white\"; font.pixelSize: 12 }",
            "import QtQuick 2.15\nItem { Rectangle { x: 2; y: 2; width: 6; height: 6; color: \"cyan\" } }",
        };
        QQmlComponent component(engine->view().engine());
        component.setData(kKinds[m_random() % 3], QUrl::fromLocalFile(engine->folder() + "/qml/made.qml"));
        auto* made = qobject_cast<QQuickItem*>(component.create(qmlContext(parent)));
        if (!made)
            return;
        made->setParent(parent);
        made->setParentItem(parent);
        made->setPosition(QPointF(number(60), number(40)));
        m_made << made;
    }

    QQuickItem* m_root;
    std::mt19937 m_random;
    QStringList m_images;
    QList<QPointer<QQuickItem>> m_made;
    QStringList m_refused;
};

void writeImages()
{
    writeDiscAndQuarters(engine->folder() + "/qml");
}

const char* const kMixedScene = R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { width: 240; height: 180; displayFpsEnabled: false
    Rectangle { width: 240; height: 180; color: "#202040" }
    Item { x: 10; y: 10
        Image { source: "disc.png" }
        Image { x: 8; y: 4; source: "quarters.png"; opacity: 0.6 }
        Rectangle { x: 14; y: 8; width: 30; height: 12; color: "red" }
        Text { x: 20; y: 30; text: "Score 120"; color: "white"; font.pixelSize: 12 }
        Item { x: 40; y: 40; rotation: 20
            Rectangle { width: 20; height: 20; color: "green" }
            Image { x: 6; y: 6; source: "disc.png"; scale: 2 } } }
    Column { x: 150; y: 10; spacing: 2
        Repeater { model: 4
            Rectangle { width: 30; height: 8; color: Qt.hsla(index / 4, 0.7, 0.5, 1) } } }
    Flickable { x: 100; y: 90; width: 60; height: 50; clip: true; contentWidth: 200; contentHeight: 200
        contentX: 10; contentY: 5
        Rectangle { width: 200; height: 200; color: "#604020"
            Image { x: 5; y: 5; source: "quarters.png" }
            Rectangle { x: 20; y: 10; width: 100; height: 8; color: "cyan" } } }
    Repeater { model: 12
        Image { x: 10 + index * 14; y: 150 + (index % 3) * 5; source: index % 2 ? "disc.png" : "quarters.png" } }
})";

const char* const kEveryKindScene = R"(import QtQuick 2.15
import QtQuick 2.15 as Q
import Zanth 1.0
GameWindow { width: 240; height: 180; displayFpsEnabled: false
    Rectangle { width: 240; height: 180; color: "#202040" }
    Rectangle { x: 10; y: 10; width: 40; height: 30; color: "orange"; radius: 6
        border.width: 2; border.color: "white" }
    Rectangle { x: 60; y: 10; width: 40; height: 30
        gradient: Gradient { GradientStop { position: 0; color: "red" } GradientStop { position: 1; color: "blue" } } }
    Item { x: 110; y: 10; width: 50; height: 40; clip: true
        Rectangle { x: -10; y: -5; width: 40; height: 40; color: "yellow"; rotation: 30 }
        Text { x: 5; y: 20; text: "clipped words"; color: "black" } }
    Image { x: 10; y: 50; width: 30; height: 20; source: "disc.png" }
    Q.Image { x: 50; y: 50; width: 30; height: 24; source: "quarters.png" }
    Text { x: 90; y: 55; width: 70; text: "A line of words to wrap"; color: "white"; font.pixelSize: 11 }
    Text { x: 170; y: 55; text: "<b>Rich</b> <i>text</i>"; textFormat: Text.StyledText; color: "lightgreen" }
    SpriteSequence { x: 10; y: 100; translateToCenterAnchor: false; running: false
        Sprite { name: "a"; source: Qt.resolvedUrl("sheet.png"); frameCount: 8; frameWidth: 24; frameHeight: 24; frameRate: 10 }
        Sprite { name: "b"; source: Qt.resolvedUrl("sheet.png"); frameCount: 4; frameWidth: 24; frameHeight: 24; frameRate: 10
            startFrameColumn: 4 } }
    PolygonItem { x: 60; y: 100; color: "magenta"; fill: true
        vertices: [Qt.point(0, 0), Qt.point(30, 0), Qt.point(15, 25)] }
    Canvas { x: 110; y: 130; width: 40; height: 30; property color tint: "orange"
        onPaint: { var c = getContext("2d"); if (!c) return; c.clearRect(0, 0, width, height); c.fillStyle = tint
            c.fillRect(2, 2, width - 4, height - 4) } }
    Flickable { x: 160; y: 95; width: 50; height: 40; clip: true; contentWidth: 120; contentHeight: 90
        Rectangle { width: 120; height: 90; color: "#406020"
            Rectangle { x: 30; y: 20; width: 20; height: 20; color: "pink" } } }
    Particle { x: 180; y: 140; autoStart: true; textureFileName: "particle32.png"; maxParticles: 40
        particleLifespan: 1; speed: 60; angleVariance: 30; startParticleSize: 12; finishParticleSize: -1
        startColor: "#ff9040"; finishColor: "#4090ff"; finishColorAlpha: 0 }
    ParallaxItem { x: 200; y: 10; ratio: Qt.point(0.5, 0.5)
        Rectangle { width: 20; height: 14; color: "teal" }
        PolygonItem { y: 20; color: "gold"; fill: true; vertices: [Qt.point(0, 0), Qt.point(16, 0), Qt.point(8, 12)] }
        ParallaxItem { y: 40; ratio: Qt.point(2, 0)
            Rectangle { width: 10; height: 10; color: "plum" } } }
})";

// By child items: what a Repeater makes is not a QObject child of the scene.
bool imagesLoading(QQuickItem* root)
{
    QList<QQuickItem*> items = root->childItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i)->inherits("QQuickImage") && items.at(i)->property("status").toInt() == 2)
            return true;
        items << items.at(i)->childItems();
    }
    return false;
}

// Changes the scene's items at random, a few at a time, for the number of steps, and checks each still
// frame: retained as visited, visited in queued order as reordered, nodes agreeing with their items. A
// failure gives the seed and the changes made so far, to replay it.
void changeAndCompare(QQuickItem* root, unsigned seed, const QStringList& images, int steps,
                      unsigned& retainedFrames)
{
    ItemChanger changer(root, seed, images);
    std::mt19937 random(seed * 7 + 1);
    std::string changes;
    for (int step = 0; step < steps; ++step) {
        const int count = int(random() % 4);
        for (int i = 0; i < count; ++i)
            changes += "\n  " + std::to_string(step) + ": " + changer.change();
        if (random() % 4 == 0)
            runningFrames(1);
        const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step) +
                                  ", changes:" + changes;
        ASSERT_TRUE(changer.refused().isEmpty()) << changer.refused().join('\n').toStdString();
        // An image loading in the background shows when it has loaded, in a frame of its own.
        ASSERT_TRUE(waitUntil([root] {
            QCoreApplication::processEvents();
            return !imagesLoading(root);
        })) << where;
        const QImage retained = stillFrame(true);
        retainedFrames += ZTRenderer::sharedRenderer()->getRetainedSubtrees() > 0;
        const QStringList found = itemNodeMismatches(engine->wrapper(), root);
        ASSERT_TRUE(found.isEmpty()) << where << "\n" << found.join('\n').toStdString();
        ASSERT_TRUE(samePicture(retained, stillFrame(false))) << where;
        // Runs joined across others they do not meet: the same frame drawn run by run.
        ZTRenderer::sharedRenderer()->setReorderingEnabled(false);
        const QImage inOrder = stillFrame(true);
        ZTRenderer::sharedRenderer()->setReorderingEnabled(true);
        ASSERT_TRUE(samePicture(retained, inOrder)) << where << "\nruns in order";
    }
}

// Steps per seed: few for CI, ZANTH_RETAIN_STEPS for a long run; ZANTH_RETAIN_SEED replays one seed.
int stepsPerSeed(int ciSteps)
{
    const int steps = qEnvironmentVariableIntValue("ZANTH_RETAIN_STEPS");
    return steps > 0 ? steps : ciSteps;
}

std::vector<unsigned> seeds(std::vector<unsigned> ciSeeds)
{
    if (qEnvironmentVariableIsSet("ZANTH_RETAIN_SEED"))
        return {unsigned(qEnvironmentVariableIntValue("ZANTH_RETAIN_SEED"))};
    const int count = qEnvironmentVariableIntValue("ZANTH_RETAIN_SEEDS");
    for (int seed = 1; seed <= count; ++seed)
        ciSeeds.push_back(unsigned(1000 + seed));
    return ciSeeds;
}

} // namespace

TEST(RetainedDrawing, aMixedSceneChangedAtRandomLooksTheSameRetainedAsVisited)
{
    writeImages();
    const RetentionBackOn backOn;
    unsigned retainedFrames = 0;
    int steps = 0;
    for (unsigned seed : seeds({12345})) {
        QQuickItem* root = engine->load(kMixedScene);
        ASSERT_NE(root, nullptr);
        changeAndCompare(root, seed, {"disc.png", "quarters.png"}, stepsPerSeed(120), retainedFrames);
        steps += stepsPerSeed(120);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(retainedFrames, unsigned(steps / 2));
}

TEST(RetainedDrawing, everyKindOfItemWithItsOwnPropertiesChangedLooksTheSameRetainedAsVisited)
{
    writeImages();
    const QString folder = engine->folder() + "/qml";
    benchmarkscenes::writeSpriteSheet(folder);
    benchmarkscenes::writeParticleImage(folder);
    const RetentionBackOn backOn;
    unsigned retainedFrames = 0;
    for (unsigned seed : seeds({7, 12, 31})) {
        QQuickItem* root = engine->load(kEveryKindScene);
        ASSERT_NE(root, nullptr);
        changeAndCompare(root, seed, {"disc.png", "quarters.png"}, stepsPerSeed(100), retainedFrames);
        if (HasFatalFailure())
            return;
    }
}

const char* const kSpriteOverRectangleScene = R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { width: 60; height: 40; displayFpsEnabled: false
    Rectangle { width: 60; height: 40; color: "#3060c0" }
    SpriteSequence { objectName: "sequence"; x: 10; y: 10; translateToCenterAnchor: false; running: false
        Sprite { name: "a"; source: Qt.resolvedUrl("sheet.png"); frameCount: 8; frameWidth: 24; frameHeight: 24 } }
})";

// A sequence's sprites are drawn from their atlas with GL, right after whatever was queued before them: an
// opaque rectangle, drawn without blending, must not leave blending off for the sprites' clear pixels.
// The atlas is kept for the next scene showing the same sheet, and must be drawn after that scene's items
// too: sprites drawn before their sequences are visited would trail their moves by a frame.
TEST(RetainedDrawing, spritesShowWhatIsUnderThemAndFollowTheirSequenceInTheSameFrame)
{
    benchmarkscenes::writeSpriteSheet(engine->folder() + "/qml");
    const RetentionBackOn backOn;
    for (int load = 0; load < 2; ++load) {
        QQuickItem* root = engine->load(kSpriteOverRectangleScene);
        ASSERT_NE(root, nullptr);
        QQuickItem* sequence = findItem(root, "sequence");
        ASSERT_NE(sequence, nullptr);
        for (bool retained : {true, false, true}) {
            // The sheet's frames are discs in a clear square: its corner shows what is under it, and its
            // centre the disc.
            sequence->setX(sequence->x() == 10 ? 30 : 10);
            const QImage frame = stillFrame(retained);
            const int left = int(sequence->x());
            const std::string where = "load " + std::to_string(load) + (retained ? ", retained" : ", visited");
            EXPECT_EQ(frame.pixelColor(left + 1, 11).name(QColor::HexArgb).toStdString(), "#ff3060c0") << where;
            EXPECT_NE(frame.pixelColor(left + 12, 16).name().toStdString(), "#3060c0") << where;
        }
    }
}

// The engine's node items make their own nodes, with no manager told of their changes: their children
// restacked among themselves are restacked in their nodes too.
TEST(RetainedDrawing, childrenOfNodeItemsAreDrawnInTheirNewStackingOrder)
{
    const RetentionBackOn backOn;
    for (const char* kind : {"Clipping", "PolygonItem"}) {
        QQuickItem* root = engine->load(QByteArray(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { width: 60; height: 40; displayFpsEnabled: false
    Rectangle { width: 60; height: 40; color: "black" }
    )") + kind + R"( { width: 60; height: 40
        Rectangle { objectName: "red"; width: 30; height: 30; color: "red" }
        Rectangle { x: 10; y: 10; width: 30; height: 30; color: "#00ff00" } } })");
        ASSERT_NE(root, nullptr) << kind;
        ASSERT_TRUE(engine->stepFramesUntil([] { return engine->pixel(20, 20) == QColor("#00ff00"); })) << kind;
        QQuickItem* red = findItem(root, "red");
        QQuickItem* green = red->parentItem()->childItems().last();
        for (const bool redOnTop : {true, false, true}) {
            if (redOnTop)
                red->stackAfter(green);
            else
                red->stackBefore(green);
            const QColor overlap = stillFrame(true).pixelColor(20, 20);
            EXPECT_EQ(overlap.name().toStdString(), redOnTop ? "#ff0000" : "#00ff00") << kind;
            EXPECT_EQ(itemNodeMismatches(engine->wrapper(), root).join('\n').toStdString(), "") << kind;
        }
    }
}

// An item keeps its node when what it showed goes; moved into an item that shows nothing yet, it has that
// item given a node to hang from, and what it shows later is drawn where the item is.
TEST(RetainedDrawing, anEmptiedItemMovedIntoAnItemWithoutANodeDrawsWhatItGetsLaterInItsPlace)
{
    const RetentionBackOn backOn;
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { width: 60; height: 40; displayFpsEnabled: false
    Rectangle { width: 60; height: 40; color: "black" }
    Item { objectName: "holder"; x: 30; y: 20 }
    Item { objectName: "box"; Rectangle { objectName: "shown"; width: 5; height: 5; color: "blue" } } })");
    ASSERT_NE(root, nullptr);
    QQuickItem* box = findItem(root, "box");
    delete findItem(root, "shown");
    stillFrame(true);
    box->setParentItem(findItem(root, "holder"));
    stillFrame(true);
    QQmlComponent component(engine->view().engine());
    component.setData("import QtQuick 2.15\nRectangle { width: 10; height: 10; color: \"red\" }",
                      QUrl::fromLocalFile(engine->folder() + "/qml/later.qml"));
    auto* later = qobject_cast<QQuickItem*>(component.create(qmlContext(box)));
    ASSERT_NE(later, nullptr);
    later->setParent(box);
    later->setParentItem(box);
    for (bool retained : {true, false}) {
        const QImage frame = stillFrame(retained);
        EXPECT_EQ(frame.pixelColor(35, 25).name().toStdString(), "#ff0000") << retained;
        EXPECT_EQ(frame.pixelColor(5, 5).name().toStdString(), "#000000") << retained;
        EXPECT_EQ(itemNodeMismatches(engine->wrapper(), root).join('\n').toStdString(), "") << retained;
    }
}

// A text that grows its font's atlas in the middle of a frame, under a parent that copies what its
// unchanged texts drew: the texts copied after it still draw from the atlas as it was (they drew boxes).
TEST(RetainedDrawing, textsCopiedAfterASiblingGrewTheirAtlasShowTheirGlyphs)
{
    const RetentionBackOn backOn;
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { width: 300; height: 300; displayFpsEnabled: false
    Rectangle { width: 300; height: 300; color: "black" }
    Column { objectName: "texts"; width: 300
        Repeater { model: 10; Text { font.pixelSize: 23; color: "white"; text: "8" + index } } } })");
    ASSERT_NE(root, nullptr);
    stillFrame(true);
    stillFrame(true);
    // More glyphs, at more places within a pixel, than the atlas's first size holds.
    QString many;
    for (int i = 0; i < 400; ++i)
        many += QChar(u'!' + (i * 7) % 90);
    findItem(root, "texts")->childItems().first()->setProperty("text", many);
    const QImage retained = stillFrame(true);
    EXPECT_TRUE(samePicture(retained, stillFrame(false)));
}

// A Repeater's image loading in the background is waited for like any other: the frame compared after the
// wait shows it loaded, as the frame after that does.
TEST(RetainedDrawing, aRepeatersImageLoadingInTheBackgroundIsWaitedForBeforeTheFramesAreCompared)
{
    writeImages();
    const RetentionBackOn backOn;
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import QtQuick 2.15 as Q
import Zanth 1.0
GameWindow { width: 60; height: 40; displayFpsEnabled: false
    Rectangle { width: 60; height: 40; color: "black" }
    Repeater { model: 1; Q.Image { width: 32; height: 32; source: "disc.png" } } })");
    ASSERT_NE(root, nullptr);
    stillFrame(true);
    QList<QQuickItem*> items = root->childItems();
    for (qsizetype i = 0; i < items.size(); ++i)
        items << items.at(i)->childItems();
    const auto image = std::find_if(items.cbegin(), items.cend(), [](QQuickItem* item) {
        return item->inherits("QQuickImage");
    });
    ASSERT_NE(image, items.cend());
    (*image)->setProperty("asynchronous", true);
    (*image)->setProperty("sourceClipRect", QRectF(2, 2, 9, 7));
    ASSERT_TRUE(waitUntil([root] {
        QCoreApplication::processEvents();
        return !imagesLoading(root);
    }));
    const QImage retained = stillFrame(true);
    EXPECT_TRUE(samePicture(retained, stillFrame(false)));
}

TEST(RetainedDrawing, everyBenchmarkSceneLooksTheSameRetainedAsVisitedWhileItRunsAndChanges)
{
    // The kinds' table gives images a new source from these, whatever ran before.
    writeImages();
    const QString folder = engine->folder() + "/qml";
    benchmarkscenes::writeSpriteSheet(folder);
    benchmarkscenes::writeItemImage(folder);
    benchmarkscenes::writeParticleImage(folder);
    benchmarkscenes::writeTypicalScreenImages(folder);
    engine->view().rootContext()->setContextProperty("benchShot", false);
    const RetentionBackOn backOn;
    const struct
    {
        const char* name;
        const char* qml;
        QStringList images;
    } scenes[] = {
        {"animated sprites", benchmarkscenes::kAnimatedSpritesQml, {}},
        {"animated items", benchmarkscenes::kBridgeItemsQml, {"item16.png"}},
        {"particles", benchmarkscenes::kParticleQml, {}},
        {"still images", benchmarkscenes::kStaticImagesQml, {"tile32.png", "prop32.png"}},
        {"texts", benchmarkscenes::kTextItemsQml, {}},
        {"typical screen", benchmarkscenes::kTypicalScreenQml, {"tile32.png", "prop32.png", "mover24.png"}},
    };
    // 1019: a stopped emitter's particles moved in frames of no time.
    for (unsigned first : seeds({1, 1019})) {
        // One seed a scene, from the first on.
        unsigned seed = first;
        for (const auto& scene : scenes) {
            QQuickItem* root = engine->load(scene.qml);
            ASSERT_NE(root, nullptr) << scene.name;
            ItemChanger changer(root, seed++, scene.images);
            std::mt19937 random(seed);
            std::string changes;
            for (int round = 0; round < stepsPerSeed(8); ++round) {
                runningFrames(2);
                const int count = int(random() % 3);
                for (int i = 0; i < count; ++i)
                    changes += "\n  " + std::to_string(round) + ": " + changer.change();
                // An image made asynchronous loads in the background: both frames show it loaded.
                ASSERT_TRUE(waitUntil([root] {
                    QCoreApplication::processEvents();
                    return !imagesLoading(root);
                })) << scene.name << ", seed " << seed - 1 << ", round " << round;
                const QImage retained = stillFrame(true);
                ASSERT_TRUE(samePicture(retained, stillFrame(false)))
                    << scene.name << ", seed " << seed - 1 << ", round " << round << ", changes:" << changes;
            }
        }
    }
}
