// The line item and the scrolling background of the engine's QML library, as drawn by the engine started
// in the test process.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"

#include "zanthscheduler.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

bool isRed(const QColor& color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

bool isBlue(const QColor& color)
{
    return color.blue() > 200 && color.red() < 60 && color.green() < 60;
}

QList<QPointF> pointsOf(const QVariant& vertices)
{
    QList<QPointF> points;
    for (const QVariant& vertex : vertices.toList())
        points << vertex.toPointF();
    return points;
}

// A scrolling background of the logical 100 x 50 image "strip.png" (red left half, blue right half) in a
// 300 x 100 scene that the game window shows scaled by scale (0.5, 1 or 2). Only the file is written, with density
// times the logical pixels: "strip-sd.png" or "strip-hd.png" for the content scale, or the plain
// "strip.png" of a game without resolution variants (in a folder of its own: the files stay between tests).
QQuickItem* backgroundGame(double scale, const QString& file, int density, const QByteArray& properties)
{
    QImage strip(100 * density, 50 * density, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    QPainter(&strip).fillRect(0, 0, 50 * density, 50 * density, Qt::red);
    EXPECT_TRUE(QDir().mkpath(engine->folder() + "/qml/" + QFileInfo(file).path()));
    EXPECT_TRUE(strip.save(engine->folder() + "/qml/" + file));
    const QByteArray source = (QFileInfo(file).path() + "/strip.png").toUtf8();
    const QByteArray size = QByteArray::number(300 * scale) + "; height: " + QByteArray::number(100 * scale);
    return engine->load(
        "import QtQuick 2.15\nimport Zanth 1.0\n"
        "GameWindow { width: " +
        size +
        "; displayFpsEnabled: false\n"
        "  Scene { width: 300; height: 100\n"
        "    ParallaxScrollingBackground { objectName: \"background\"; sourceImage: \"" +
        source + "\"\n      " + properties + " } } }\n");
}

} // namespace

TEST(LineItem, segmentsBecomeAnOffsetOutlineWithStraightRunsMergedAndDrawWhereDeclared)
{
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
Rectangle {
    width: 300; height: 200; color: "black"
    LineItem { objectName: "line"; color: "red"; lineWidth: 10
        points: [Qt.point(20, 100), Qt.point(120, 100), Qt.point(120, 180)] }
    LineItem { objectName: "straight"; lineWidth: 2; visible: false
        points: [Qt.point(0, 0), Qt.point(5, 0), Qt.point(10, 0), Qt.point(15, 0)] }
    LineItem { objectName: "dot"; points: [Qt.point(3, 3)] }
})");
    engine->stepFrames(2);
    EXPECT_TRUE(isRed(engine->pixel(70, 100)));
    EXPECT_TRUE(isRed(engine->pixel(120, 150)));
    EXPECT_FALSE(isRed(engine->pixel(70, 110)));
    EXPECT_FALSE(isRed(engine->pixel(150, 150)));
    EXPECT_EQ(pointsOf(findItem(root, "straight")->property("vertices")),
              QList<QPointF>({{0, 1}, {5, 1}, {15, 1}, {15, -1}, {5, -1}, {0, -1}}));
    EXPECT_TRUE(findItem(root, "dot")->property("vertices").toList().isEmpty());
}

TEST(ParallaxScrollingBackground, scrollsWithItsVelocityAndWrapsTheCopiesAroundWithTheSecondMirrored)
{
    QQuickItem* root = backgroundGame(1, "strip-sd.png", 1, "movementVelocity: Qt.point(-50, 0)");
    engine->stepFrames(2);
    // Copies: red|blue, mirrored blue|red, red|blue, ...
    EXPECT_TRUE(isRed(engine->pixel(25, 25)));
    EXPECT_TRUE(isBlue(engine->pixel(125, 25)));
    EXPECT_TRUE(isRed(engine->pixel(175, 25)));

    ZanthScheduler* scheduler = engine->wrapper().scheduler();
    for (int i = 0; i < 20; ++i)
        scheduler->scheduleUpdates(0.05);
    engine->stepFrames(2);
    EXPECT_TRUE(isBlue(engine->pixel(25, 25))) << "moved left by about 50";

    for (int i = 0; i < 60; ++i)
        scheduler->scheduleUpdates(0.05);
    engine->stepFrames(2);
    // Moved by about 200: the first copy has jumped to the end of the chain and fills the right side.
    EXPECT_TRUE(isRed(engine->pixel(220, 25)));
    EXPECT_TRUE(isBlue(engine->pixel(280, 25)));
    EXPECT_EQ(findItem(root, "parallaxItem")->x(), 400.0);
}

TEST(ParallaxScrollingBackground, showsTheFileForTheContentScaleAtItsLogicalSize)
{
    // The window's scale, the one file the game ships, its pixels per point, the file shown.
    const struct {
        double scale;
        const char* file;
        int density;
    } games[] = {
        {2, "strip-hd.png", 2},
        {2, "single2/strip.png", 1},
        {1, "single1/strip.png", 1},
        {2, "lowOnly/strip-sd.png", 1},
        {0.5, "small/strip.png", 1},
        {2.6, "hd2/strip-hd2.png", 4},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.file);
        QQuickItem* root = backgroundGame(game.scale, game.file, game.density,
                                          "movementVelocity: Qt.point(-50, 0); running: false");
        ASSERT_TRUE(engine->stepFramesUntil([&] { return findItem(root, "parallaxItem2")->x() == 100.0; }))
            << "the second copy follows the first at its logical width";
        QQuickItem* first = findItem(root, "image1");
        EXPECT_TRUE(findItem(first, "multiResImage_image")
                        ->property("source")
                        .toUrl()
                        .toString()
                        .endsWith(game.file));
        EXPECT_EQ(first->size(), QSizeF(100, 50));
        engine->stepFrames(2);
        // Scene x 0 to 50 is red, then blue; the mirrored second copy from scene x 100.
        auto at = [&](int x) { return engine->pixel(int(x * game.scale), int(25 * game.scale)); };
        EXPECT_TRUE(isRed(at(25)));
        EXPECT_TRUE(isBlue(at(75)));
        EXPECT_TRUE(isBlue(at(125)));
        EXPECT_TRUE(isRed(at(175)));
        EXPECT_TRUE(isRed(at(225)));
    }
}

TEST(ParallaxScrollingBackground, aWindowThatGrowsPastTheSceneTakesTheLargerFiles)
{
    // Small at the start: the "-sd" file scaled down; then larger than the scene: the "-hd" file.
    QImage large(200, 100, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QPainter(&large).fillRect(0, 0, 100, 100, Qt::red);
    ASSERT_TRUE(QDir().mkpath(engine->folder() + "/qml/grow"));
    ASSERT_TRUE(large.save(engine->folder() + "/qml/grow/strip-hd.png"));
    QQuickItem* root = backgroundGame(0.5, "grow/strip-sd.png", 1, "running: false");
    QQuickItem* image = findItem(findItem(root, "image1"), "multiResImage_image");
    auto shown = [&] { return image->property("source").toUrl().toString(); };
    ASSERT_TRUE(engine->stepFramesUntil([&] { return shown().endsWith("grow/strip-sd.png"); }));
    root->setSize(QSizeF(600, 200));
    EXPECT_TRUE(engine->stepFramesUntil([&] { return shown().endsWith("grow/strip-hd.png"); }))
        << shown().toStdString();
    EXPECT_EQ(findItem(root, "image1")->size(), QSizeF(100, 50));
}

TEST(MultiResolutionImage, aMissingFileIsLoggedOnceThroughWindowResizes)
{
    MessageLog log;
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport Zanth 1.0\nGameWindow { width: 600; height: 200\n"
                                    "  Scene { width: 300; height: 100; MultiResolutionImage { source: \"none.png\" } } }\n");
    for (int width : {610, 620, 150, 160, 630}) {
        root->setSize(QSizeF(width, width / 3));
        engine->stepFrames(1);
    }
    EXPECT_EQ(log.lines().filter("no image file for none.png").size(), 1) << log.lines().join("\n").toStdString();
}
