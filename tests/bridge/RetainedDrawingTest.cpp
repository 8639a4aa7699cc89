// QML drawn with the renderer's retention on, where what did not change is drawn from the quads it queued
// before, must look to the pixel as drawn with every node visited, and every node must agree with its item.
// A seeded generator changes the items of a mixed scene, and of every benchmark scene with its animations
// running, at random between frames: moves, turns, scales, sizes, new z values, restacking among
// siblings, hides, fades, colours, texts, images, new parents, items made and destroyed. The mixed scene is
// also drawn with every run of quads in the order queued, as runs joined across others must look the same.

#include <gtest/gtest.h>

#include "BenchmarkScenes.h"
#include "DrawingTestImages.h"
#include "InProcessEngine.h"
#include "ItemNodeMismatches.h"
#include "SamePicture.h"

#include "ZTDirector.h"
#include "support/ZTRenderer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <functional>
#include <random>
#include <string>

using namespace zanth2d;

namespace {

InProcessEngine* engine = nullptr;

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

// Random changes of the items below a scene's root, as a game makes them.
class ItemChanger
{
public:
    // images: file names, relative to the scene's folder, that Images may show.
    ItemChanger(QQuickItem* root, unsigned seed, QStringList images)
        : m_root(root), m_random(seed), m_images(std::move(images))
    {
    }

    std::string change()
    {
        QList<QQuickItem*> items = m_root->childItems();
        for (int i = 0; i < items.size(); ++i)
            items << items.at(i)->childItems();
        // A Repeater's own place holds nothing, and its delegates are its to make and destroy; a Flickable's
        // content item is the Flickable's.
        items.removeIf([](QQuickItem* item) {
            return item->inherits("QQuickRepeater") ||
                   (item->parentItem() && item->parentItem()->inherits("QQuickFlickable"));
        });
        if (items.isEmpty())
            return "nothing";
        QQuickItem* item = items.at(int(m_random() % unsigned(items.size())));
        const std::string name = item->metaObject()->className();
        switch (m_random() % 17) {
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
            if (item->inherits("QQuickRectangle")) {
                item->setProperty("color", QColor::fromRgb(m_random() & 0xffffff));
                return "coloured " + name;
            }
            if (item->inherits("QQuickText")) {
                item->setProperty("text", QString::number(m_random() % 1000));
                return "new text for " + name;
            }
            if (item->inherits("QQuickImage") && !m_images.isEmpty()) {
                item->setProperty("source", m_images.at(int(m_random() % unsigned(m_images.size()))));
                return "new image for " + name;
            }
            return "nothing for " + name;
        case 9:
        case 10: {
            // Under another item that is not below it.
            QQuickItem* parent = items.at(int(m_random() % unsigned(items.size())));
            for (QQuickItem* level = parent; level; level = level->parentItem()) {
                if (level == item)
                    return "no new parent for " + name;
            }
            item->setParentItem(parent);
            return "new parent for " + name;
        }
        case 11:
        case 12:
            make(items.at(int(m_random() % unsigned(items.size()))));
            return "made an item";
        case 13:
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
    QList<QQuickItem*> m_made;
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

} // namespace

TEST(RetainedDrawing, aMixedSceneChangedAtRandomLooksTheSameRetainedAsVisited)
{
    writeImages();
    const RetentionBackOn backOn;
    QQuickItem* root = engine->load(kMixedScene);
    ASSERT_NE(root, nullptr);
    ItemChanger changer(root, 12345, {"disc.png", "quarters.png"});
    std::mt19937 random(99);
    unsigned retainedFrames = 0;
    std::string last = "nothing";
    for (int step = 0; step < 120; ++step) {
        const int changes = int(random() % 4);
        for (int i = 0; i < changes; ++i)
            last = changer.change();
        if (random() % 4 == 0)
            runningFrames(1);
        const QImage retained = stillFrame(true);
        retainedFrames += ZTRenderer::sharedRenderer()->getRetainedSubtrees() > 0;
        const QStringList found = itemNodeMismatches(engine->wrapper(), root);
        ASSERT_TRUE(found.isEmpty()) << "step " << step << " after " << last << ":\n"
                                     << found.join('\n').toStdString();
        ASSERT_TRUE(samePicture(retained, stillFrame(false))) << "step " << step << " after " << last;
        // Runs joined across others they do not meet: the same frame drawn run by run.
        ZTRenderer::sharedRenderer()->setReorderingEnabled(false);
        const QImage inOrder = stillFrame(true);
        ZTRenderer::sharedRenderer()->setReorderingEnabled(true);
        ASSERT_TRUE(samePicture(retained, inOrder))
            << "step " << step << " after " << last << ", runs in order";
    }
    EXPECT_GT(retainedFrames, 60u);
}

TEST(RetainedDrawing, everyBenchmarkSceneLooksTheSameRetainedAsVisitedWhileItRunsAndChanges)
{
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
    unsigned seed = 1;
    for (const auto& scene : scenes) {
        QQuickItem* root = engine->load(scene.qml);
        ASSERT_NE(root, nullptr) << scene.name;
        ItemChanger changer(root, seed++, scene.images);
        std::mt19937 random(seed);
        std::string last = "nothing";
        for (int round = 0; round < 8; ++round) {
            runningFrames(2);
            const int changes = int(random() % 3);
            for (int i = 0; i < changes; ++i)
                last = changer.change();
            const QImage retained = stillFrame(true);
            ASSERT_TRUE(samePicture(retained, stillFrame(false)))
                << scene.name << ", round " << round << " after " << last;
        }
    }
}

int main(int argc, char** argv)
{
    return runTestsOnInProcessEngine(argc, argv, engine);
}
