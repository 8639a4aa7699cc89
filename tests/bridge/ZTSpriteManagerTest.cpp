// Images drawn by the scene graph as sprites, checked by node state and the window's pixels.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"

#include "base_nodes/ZTNode.h"
#include "scenegraphwrapper.h"
#include "sprite_nodes/ZTImageNode.h"
#include "sprite_nodes/ZTSprite.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"
#include "ztspritemanager.h"

#include <QPainter>
#include <QQuickItem>

using namespace zanth2d;

namespace {

// Returns whatever sprite the sprite manager finds for the item's mirrored node. The tests read a
// null result as "not drawn as a sprite".
ZTSprite* spriteOf(QQuickItem* item)
{
    return ZTSpriteManager::getSpriteFromNode(engine->wrapper().getNodeFromObject(item));
}

bool isRed(const QColor& color)
{
    // The thresholds leave a margin of 15 so that sampled pixels still count as pure.
    return color.red() > 240 && color.green() < 15 && color.blue() < 15;
}

bool isBlue(const QColor& color)
{
    return color.blue() > 240 && color.red() < 15 && color.green() < 15;
}

// A 20 x 10 image of our own, red on the left half and blue on the right, in the QML folder.
void writeHalves(const QString& name, const QColor& left = Qt::red, const QColor& right = Qt::blue)
{
    // QImage's default ARGB32 pixels are not cleared, but the two 10 x 10 fills cover every pixel.
    // The save format is chosen from the file name's suffix.
    QImage image(20, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 10, 10, left);
    painter.fillRect(10, 0, 10, 10, right);
    painter.end();
    // The images folder is created if it is missing, so that a source like "images/x.png" resolves
    // beside the loaded QML.
    QDir().mkpath(engine->folder() + "/qml/images");
    image.save(engine->folder() + "/qml/images/" + name);
}

QByteArray withImage(const QByteArray& imageProperties, const QByteArray& imports = "import Zanth 1.0\n")
{
    // Passing an empty import list loads only QtQuick, so Image is Qt Quick's own type rather than
    // the Zanth one.
    return "import QtQuick 2.15\n" + imports +
           "Item { width: 100; height: 60\n  Image { objectName: \"image\"; " + imageProperties + " } }\n";
}

ZTImageNode* imageNodeOf(QQuickItem* item)
{
    return ZTSpriteManager::imageNodeOf(engine->wrapper().getNodeFromObject(item));
}

bool isPurple(const QColor& color)
{
    // When both red and blue lie between 40 and 215, the pixel is a blend of the two halves rather
    // than either pure colour.
    return color.red() > 40 && color.blue() > 40 && color.red() < 215 && color.blue() < 215;
}

::testing::AssertionResult rectIs(const ZTRect& actual, float x, float y, float width, float height)
{
    // Coordinates are compared exactly as floats. On failure the actual rectangle is printed.
    if (actual.origin.x == x && actual.origin.y == y && actual.size.width == width &&
        actual.size.height == height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.origin.x << ", " << actual.origin.y << ", "
                                         << actual.size.width << ", " << actual.size.height << ")";
}

} // namespace

TEST(ImageSprites, anImageWithoutSizeTakesTheTexturesSizeAndIsDrawnAtScaleOne)
{
    writeHalves("halves.png");
    QQuickItem* root = engine->load(withImage("x: 30; y: 20; source: \"images/halves.png\""));
    QQuickItem* image = findItem(root, "image");
    // With no size given, the item takes the picture's 20 x 10, and status 1 is Qt Quick's
    // Image.Ready.
    EXPECT_EQ(image->width(), 20.0);
    EXPECT_EQ(image->height(), 10.0);
    EXPECT_EQ(image->property("status").toInt(), 1);
    ZTSprite* sprite = spriteOf(image);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getScaleX(), 1.0f);
    EXPECT_EQ(sprite->getAnchorPoint().y, 1.0f);
    const QImage window = engine->grabWindow();
    // The image spans x 30..49 and y 20..29, with red in 30..39 and blue in 40..49. Columns 29 and
    // 50 lie just outside it.
    EXPECT_TRUE(isRed(window.pixelColor(32, 22)));
    EXPECT_TRUE(isBlue(window.pixelColor(47, 28)));
    EXPECT_FALSE(isRed(window.pixelColor(29, 22)));
    EXPECT_FALSE(isBlue(window.pixelColor(50, 28)));
}

TEST(ImageSprites, anExplicitWidthStretchesTheSpriteWhateverTheFillMode)
{
    writeHalves("halves.png");
    QQuickItem* root = engine->load(
        withImage("width: 40; height: 10; fillMode: Image.PreserveAspectFit; source: \"images/halves.png\""));
    // A width of 40 over a 20-pixel texture gives scaleX 2 despite PreserveAspectFit, and x 35
    // falls in the stretched blue half (20..39).
    EXPECT_EQ(spriteOf(findItem(root, "image"))->getScaleX(), 2.0f);
    EXPECT_TRUE(isBlue(engine->pixel(35, 5)));
    findItem(root, "image")->setHeight(30);
    engine->stepFrames(1);
    // A height of 30 over 10 gives scaleY 3 after the next frame.
    EXPECT_EQ(spriteOf(findItem(root, "image"))->getScaleY(), 3.0f);
}

TEST(ImageSprites, qtQuicksOwnImageIsMirroredToo)
{
    writeHalves("halves.png");
    QQuickItem* root = engine->load(withImage("source: \"images/halves.png\"", ""));
    ASSERT_TRUE(findItem(root, "image")->inherits("QQuickImage"));
    EXPECT_NE(spriteOf(findItem(root, "image")), nullptr);
    EXPECT_TRUE(isRed(engine->pixel(2, 2)));
}

TEST(ImageSprites, aPixelFormatOf565LoadsWithoutBlendingAndTheNextImageIsRgba8888Again)
{
    writeHalves("opaque.png");
    writeHalves("plain.png", Qt::blue, Qt::red);
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 60\n"
                     "  Image { objectName: \"opaque\"; source: \"images/opaque.png\"\n"
                     "          property int pixelFormat: 3 }\n"
                     "  Image { objectName: \"plain\"; y: 20; source: \"images/plain.png\" } }\n");
    ZTSprite* opaque = spriteOf(findItem(root, "opaque"));
    // The item's pixelFormat of 3 yields an RGB565 texture, and the sprite's blend of ONE and ZERO
    // draws it opaque.
    EXPECT_EQ(opaque->getTexture()->getPixelFormat(), kZTTexture2DPixelFormat_RGB565);
    EXPECT_EQ(opaque->getBlendFunc().src, GLenum(GL_ONE));
    EXPECT_EQ(opaque->getBlendFunc().dst, GLenum(GL_ZERO));
    // The next image loads as RGBA8888, so the format chosen for one image does not carry over to
    // the next.
    EXPECT_EQ(spriteOf(findItem(root, "plain"))->getTexture()->getPixelFormat(),
              kZTTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(isRed(engine->pixel(2, 2)));
}

TEST(ImageSprites, aPixelFormatTheTexturesCannotBeMadeInFallsBackToTheDefaultWithOneWarningEach)
{
    MessageLog log;
    // I8, AI88 and the two compressed formats are not made from image files; 11 and -1 are no format.
    QByteArray qml = "import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 60\n";
    const int formats[] = {5, 6, 9, 10, 11, -1};
    // A file each: a texture already in the cache would not be made again.
    for (int index = 0; index < 6; ++index) {
        writeHalves(QString("format%1.png").arg(index));
        qml += "  Image { objectName: \"image" + QByteArray::number(index) +
               "\"; y: " + QByteArray::number(10 * index) + "; source: \"images/format" +
               QByteArray::number(index) +
               ".png\"; property int pixelFormat: " + QByteArray::number(formats[index]) + " }\n";
    }
    QQuickItem* root = engine->load(qml + "}\n");
    for (int index = 0; index < 6; ++index) {
        ZTSprite* sprite =
            spriteOf(findItem(root, QByteArray("image" + QByteArray::number(index)).constData()));
        ASSERT_NE(sprite, nullptr) << index;
        // Every requested format falls back to RGBA8888, and each of the six images is still
        // drawn.
        EXPECT_EQ(sprite->getTexture()->getPixelFormat(), kZTTexture2DPixelFormat_RGBA8888) << index;
    }
    EXPECT_EQ(log.lines().filter("cannot be made from an image file").size(), 6)
        << log.lines().join('\n').toStdString();
    // The global default format is left at RGBA8888 after the fallbacks.
    EXPECT_EQ(ZTTexture2D::defaultAlphaPixelFormat(), kZTTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(isRed(engine->pixel(2, 52)));
}

TEST(ImageSprites, anEmptySourceShowsNothingAndALaterSourceShowsAgain)
{
    writeHalves("halves.png");
    QQuickItem* root = engine->load(withImage("source: \"images/halves.png\""));
    QQuickItem* image = findItem(root, "image");
    EXPECT_TRUE(isRed(engine->pixel(2, 2)));
    image->setProperty("source", "");
    engine->stepFrames(1);
    // With an empty source, both halves read lightness 0, so nothing is drawn there.
    EXPECT_EQ(engine->pixel(2, 2).lightness(), 0);
    EXPECT_EQ(engine->pixel(12, 2).lightness(), 0);
    image->setProperty("source", "images/halves.png");
    engine->stepFrames(1);
    // Setting the source again brings back both halves without loading a new scene.
    EXPECT_TRUE(isRed(engine->pixel(2, 2)));
    EXPECT_TRUE(isBlue(engine->pixel(12, 2)));
}

TEST(ImageSprites, anAlmostTransparentImageIsHiddenUntilItsAncestorRisesUnlessItIsInvisible)
{
    writeHalves("halves.png");
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 60\n"
        "  Item { objectName: \"group\"; opacity: 0.05\n"
        "    Image { objectName: \"image\"; source: \"images/halves.png\"; opacity: 0.1 } } }\n");
    ZTNode* node = engine->wrapper().getNodeFromObject(findItem(root, "image"));
    // The combined opacity 0.05 × 0.1 = 0.005 leaves the image hidden, and 0.2 × 0.1 gives a
    // sprite opacity of 5, as with rectangles.
    EXPECT_FALSE(node->getIsVisible());
    // Fades are read in the frame's pass.
    findItem(root, "group")->setOpacity(0.2);
    engine->stepFrames(1);
    EXPECT_TRUE(node->getIsVisible());
    EXPECT_EQ(spriteOf(findItem(root, "image"))->getOpacity(), 5);
    // The image is made invisible before the group's opacity drops and then rises to 1. Raising
    // the opacity must not bring it back.
    findItem(root, "image")->setVisible(false);
    findItem(root, "group")->setOpacity(0.05);
    engine->stepFrames(1);
    findItem(root, "group")->setOpacity(1);
    engine->stepFrames(1);
    EXPECT_FALSE(node->getIsVisible());
}

TEST(ImageSprites, mirroringFlipsTheSpriteAndSurvivesASourceChange)
{
    writeHalves("halves.png");
    writeHalves("other.png", Qt::blue, Qt::red);
    QQuickItem* root = engine->load(withImage("source: \"images/halves.png\"; mirror: true"));
    QQuickItem* image = findItem(root, "image");
    // Mirror flips only horizontally, so the picture's blue right half shows at (2, 2).
    EXPECT_TRUE(spriteOf(image)->isFlipX());
    EXPECT_FALSE(spriteOf(image)->isFlipY());
    EXPECT_TRUE(isBlue(engine->pixel(2, 2)));
    // The other picture has blue on the left and red on the right. Still mirrored, its red shows
    // at (2, 2), which proves the flip survived the new texture.
    image->setProperty("source", "images/other.png");
    engine->stepFrames(1);
    EXPECT_TRUE(spriteOf(image)->isFlipX());
    EXPECT_TRUE(isRed(engine->pixel(2, 2)));
    image->setProperty("mirror", false);
    engine->stepFrames(1);
    // Unmirrored, the other picture's own blue left half shows.
    EXPECT_TRUE(isBlue(engine->pixel(2, 2)));
}

TEST(ImageSprites, aSourceThatCannotBeLoadedKeepsTheSpriteAndALaterSourceMakesOne)
{
    writeHalves("halves.png");
    // The file holds text rather than image data, so decoding it fails.
    QFile broken(engine->folder() + "/qml/images/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport Zanth 1.0\nItem { width: 100; height: 60\n"
                                    "  Image { objectName: \"kept\"; source: \"images/halves.png\" }\n"
                                    "  Image { objectName: \"empty\"; y: 20 } }\n");
    QQuickItem* kept = findItem(root, "kept");
    ZTSprite* sprite = spriteOf(kept);
    ZTTexture2D* texture = sprite->getTexture();
    kept->setProperty("source", "images/broken.png");
    // These checks run without a frame step: the failed load keeps both the same sprite and its
    // old texture.
    EXPECT_EQ(spriteOf(kept), sprite);
    EXPECT_EQ(sprite->getTexture(), texture);

    QQuickItem* empty = findItem(root, "empty");
    EXPECT_EQ(spriteOf(empty), nullptr);
    // An Image with no source has no sprite, and status 0 is Image.Null.
    EXPECT_EQ(empty->property("status").toInt(), 0);
    empty->setProperty("source", "images/halves.png");
    // Setting a source creates the sprite at once and the status becomes Ready, while the pixels
    // need the frame step that follows.
    ASSERT_NE(spriteOf(empty), nullptr);
    EXPECT_EQ(empty->property("status").toInt(), 1);
    engine->stepFrames(1);
    EXPECT_TRUE(isRed(engine->pixel(2, 22)));
}

TEST(ImageSprites, clearingTheSceneGraphCachesDropsTheTexturesNoImageShowsAnyMore)
{
    writeHalves("cached.png");
    engine->load(withImage("source: \"images/cached.png\""));
    // The texture cache is keyed by the picture's full file path in UTF-8.
    const QByteArray path = (engine->folder() + "/qml/images/cached.png").toUtf8();
    ASSERT_NE(ZTTextureCache::sharedTextureCache()->textureForKey(path.constData()), nullptr);
    engine->load("import QtQuick 2.15\nItem { width: 100; height: 60 }\n");
    QObject* nativeUtils = engine->view().rootContext()->contextProperty("nativeUtils").value<QObject*>();
    // invokeMethod returns false when the method is not found, so the assertion stops the test
    // before the cache is checked.
    ASSERT_TRUE(QMetaObject::invokeMethod(nativeUtils, "clearSceneGraphTextureCache"));
    EXPECT_EQ(ZTTextureCache::sharedTextureCache()->textureForKey(path.constData()), nullptr);
}

TEST(ImageSprites, qtQuicksImageIsDrawnInEveryFillModeAsQtQuickPlacesIt)
{
    writeHalves("halves.png");
    // Qt Quick's rectangles of the 20 x 10 picture: the item's (target) and the picture's (source).
    const struct
    {
        const char* properties;
        ZTRect target;
        ZTRect source;
    } cases[] = {
        {"width: 40; height: 30; fillMode: Image.PreserveAspectFit", ZTRect(0, 5, 40, 20),
         ZTRect(0, 0, 20, 10)},
        {"width: 40; height: 30; fillMode: Image.PreserveAspectFit; verticalAlignment: Image.AlignBottom",
         ZTRect(0, 10, 40, 20), ZTRect(0, 0, 20, 10)},
        {"width: 40; height: 30; fillMode: Image.PreserveAspectCrop", ZTRect(0, 0, 40, 30),
         ZTRect(4, 0, 13, 10)},
        {"width: 80; height: 20; fillMode: Image.PreserveAspectCrop", ZTRect(0, 0, 80, 20),
         ZTRect(0, 3, 20, 5)},
        {"width: 50; height: 30; fillMode: Image.Tile", ZTRect(0, 0, 50, 30), ZTRect(-15, -10, 50, 30)},
        {"width: 50; height: 30; fillMode: Image.Tile; horizontalAlignment: Image.AlignLeft",
         ZTRect(0, 0, 50, 30), ZTRect(0, -10, 50, 30)},
        {"width: 50; height: 30; fillMode: Image.TileVertically", ZTRect(0, 0, 50, 30),
         ZTRect(0, -10, 20, 30)},
        {"width: 50; height: 30; fillMode: Image.TileHorizontally", ZTRect(0, 0, 50, 30),
         ZTRect(-15, 0, 50, 10)},
        {"width: 50; height: 30; fillMode: Image.Pad", ZTRect(15, 10, 20, 10), ZTRect(0, 0, 20, 10)},
        {"width: 12; height: 6; fillMode: Image.Pad", ZTRect(0, 0, 12, 6), ZTRect(4, 2, 12, 6)},
    };
    for (const auto& test : cases) {
        QQuickItem* root =
            engine->loadShown(withImage(QByteArray("source: \"images/halves.png\"; ") + test.properties, ""));
        ZTImageNode* node = imageNodeOf(findItem(root, "image"));
        ASSERT_NE(node, nullptr) << test.properties;
        // In these fill modes, Qt Quick's Image is drawn by an image node and has no sprite.
        EXPECT_EQ(spriteOf(findItem(root, "image")), nullptr) << test.properties;
        EXPECT_TRUE(rectIs(node->getTarget(), test.target.origin.x, test.target.origin.y,
                           test.target.size.width, test.target.size.height))
            << test.properties;
        EXPECT_TRUE(rectIs(node->getSource(), test.source.origin.x, test.source.origin.y,
                           test.source.size.width, test.source.size.height))
            << test.properties;
    }
    // Drawn from Qt Quick's own picture, a filled image is never read by the scene graph: a missing file
    // is told of by Qt Quick alone.
    testing::internal::CaptureStdout();
    for (const auto& test : cases)
        engine->loadShown(withImage(QByteArray("source: \"images/missing.png\"; ") + test.properties, ""));
    const std::string told = testing::internal::GetCapturedStdout();
    // The captured output must not mention the missing file, since only Qt Quick reports it.
    EXPECT_EQ(told.find("missing.png"), std::string::npos) << told;
    // What is drawn: tiles repeat the picture from the aligned one, its left half red.
    engine->loadShown(
        withImage("source: \"images/halves.png\"; width: 50; height: 30; fillMode: Image.Tile", ""));
    const QImage window = engine->grabWindow();
    // With the source origin at −15, item column 15 shows picture column 0, so red fills 15..24
    // and blue 25..34. Column 2 maps to picture column 7 (red), column 10 to 15 (blue), and column
    // 37 to 2 (red).
    EXPECT_TRUE(isRed(window.pixelColor(17, 12)));
    EXPECT_TRUE(isBlue(window.pixelColor(27, 12)));
    EXPECT_TRUE(isRed(window.pixelColor(2, 2)));
    EXPECT_TRUE(isBlue(window.pixelColor(10, 2)));
    EXPECT_TRUE(isRed(window.pixelColor(37, 22)));
    // Mirrored in a fill mode, the picture's right half shows on the left.
    engine->loadShown(withImage("source: \"images/halves.png\"; width: 40; height: 30; "
                                "fillMode: Image.PreserveAspectFit; mirror: true",
                                ""));
    // The fitted picture spans x 0..39, so mirroring puts blue on the left and red on the right.
    EXPECT_TRUE(isBlue(engine->pixel(5, 15)));
    EXPECT_TRUE(isRed(engine->pixel(35, 15)));
}

TEST(ImageSprites, qtQuicksImageAtASourceSizeShowsThePictureLoadedAtThatSize)
{
    writeHalves("halves.png");
    QQuickItem* root =
        engine->loadShown(withImage("source: \"images/halves.png\"; sourceSize.width: 10", ""));
    QQuickItem* image = findItem(root, "image");
    // A sourceSize.width of 10 loads the picture at 10 x 5, keeping its aspect, and the item takes
    // that size.
    EXPECT_EQ(image->width(), 10.0);
    EXPECT_EQ(image->height(), 5.0);
    ZTImageNode* node = imageNodeOf(image);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(rectIs(node->getSource(), 0, 0, 10, 5));
    EXPECT_TRUE(isRed(engine->pixel(2, 2)));
    // At 10 pixels wide, red fills columns 0..4 and blue fills 5..9, and column 11 lies outside
    // the item.
    EXPECT_TRUE(isBlue(engine->pixel(8, 2)));
    EXPECT_FALSE(isBlue(engine->pixel(11, 2)));
}

TEST(ImageSprites, anUnsmoothedImageKeepsHardEdgesAndStretchedWholeIsASpriteAgain)
{
    writeHalves("halves.png");
    QQuickItem* root = engine->loadShown("import QtQuick 2.15\nItem { width: 200; height: 40\n"
                                         "  Image { objectName: \"soft\"; width: 200; height: 10; "
                                         "source: \"images/halves.png\" }\n"
                                         "  Image { objectName: \"hard\"; y: 20; width: 200; height: 10; "
                                         "source: \"images/halves.png\"; smooth: false } }\n");
    // The smoothed image stretched whole to 200 x 10 is a sprite, while the unsmoothed one is
    // drawn by an image node.
    EXPECT_NE(spriteOf(findItem(root, "soft")), nullptr);
    EXPECT_NE(imageNodeOf(findItem(root, "hard")), nullptr);
    const QImage window = engine->grabWindow();
    int softBlends = 0;
    int hardBlends = 0;
    // Scaled by 10, the halves meet at x 100, so columns 90..109 span the seam.
    for (int x = 90; x < 110; ++x) {
        softBlends += isPurple(window.pixelColor(x, 5));
        hardBlends += isPurple(window.pixelColor(x, 25));
    }
    // More than three blended pixels on the smooth row show filtering, and none on the hard row
    // show nearest sampling.
    EXPECT_GT(softBlends, 3);
    EXPECT_EQ(hardBlends, 0);
    QQuickItem* hard = findItem(root, "hard");
    hard->setSmooth(true);
    engine->stepFrames(1);
    // Turning smoothing on switches the image back to a sprite, and the image node is gone.
    EXPECT_EQ(imageNodeOf(hard), nullptr);
    EXPECT_NE(spriteOf(hard), nullptr);
    EXPECT_TRUE(isRed(engine->pixel(10, 25)));
}

TEST(ImageSprites, aFileThatCannotBeDecodedIsToldOfOnceWithTheDecoderItsNameChose)
{
    writeHalves("halves.png");
    const QString folder = engine->folder() + "/qml/images/";
    QFile png(folder + "halves.png");
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray picture = png.readAll();
    // Rows: the file's name, what it holds, the decoder the line names (none: the file is drawn).
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* decoder;
    } rows[] = {
        {"halves.png", picture, nullptr},
        {"png-named.jpg", picture, "JPEG"},
        {"empty.png", QByteArray(), "PNG"},
        {"cut.png", picture.left(picture.size() / 2), "PNG"},
        {"words.png", "not a picture", "PNG"},
    };
    for (const auto& row : rows) {
        // SCOPED_TRACE puts the row's file name on any failure inside this loop pass.
        SCOPED_TRACE(row.name);
        const bool drawn = !row.decoder;
        // The file is rewritten before each load, so every row reads its own bytes.
        QFile file(folder + row.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes);
        file.close();
        testing::internal::CaptureStdout();
        engine->loadShown(withImage(QByteArray("source: \"images/") + row.name + "\""));
        const std::string told = testing::internal::GetCapturedStdout();
        EXPECT_EQ(isRed(engine->pixel(2, 2)), drawn);
        // One line names a file that is there but cannot be decoded; none tells of one that can.
        size_t lines = 0;
        // The count includes every occurrence of the name, searching again from one character past
        // each match.
        for (size_t at = told.find(row.name); at != std::string::npos; at = told.find(row.name, at + 1))
            ++lines;
        EXPECT_EQ(lines, drawn ? 0u : 1u) << told;
        if (!drawn)
            EXPECT_NE(told.find(std::string("as ") + row.decoder), std::string::npos) << told;
    }
}
