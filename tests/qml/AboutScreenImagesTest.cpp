// The about screen's sprite sheets and the header logos in the application's resource tree, read the way
// the animated-sprite manager reads a sheet: frame rectangles from the JSON hash, the texture beside it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRect>

#include "zanthjson.h"

using ZanthJson::Json;

namespace {

// One resolution of the sheet. The suffix picks both the JSON and the PNG resource name, and scale
// multiplies the small sheet's 512 x 1024 texture and every frame rectangle in it.
struct SheetSize
{
    const char* suffix;
    int scale;
};

// The small sheet must stay first. largerSheetsAreTheSmallOneScaledUp takes kSizes[0] as the
// reference for the other two.
const SheetSize kSizes[] = {{"-sd", 1}, {"-hd", 2}, {"-hd2", 4}};

// Two plain frames plus nine buttons in three states each, so 2 + 9 * 3 = 29 names. The list is
// sorted so it can be compared directly with a QVariantMap's keys, which come out in key order.
QStringList expectedFrames()
{
    QStringList frames = {"background.png", "item.png"};
    for (const char* button :
         {"left", "right", "title", "link", "interactive_item", "qt", "zanth2d", "product1", "product2"}) {
        for (const char* state : {"_normal.png", "_hover.png", "_click.png"}) {
            frames << QString::fromLatin1(button) + state;
        }
    }
    frames.sort();
    return frames;
}

// A missing or unparsable sheet records a failure tagged with its suffix but does not stop the
// test. The caller goes on with whatever map results.
QVariantMap sheetJson(const SheetSize& size)
{
    // For example, the -hd entry reads :/qml/img/aboutscreen-hd.json.
    QFile file(QStringLiteral(":/qml/img/aboutscreen%1.json").arg(size.suffix));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << size.suffix;
    bool ok = false;
    const QVariantMap sheet = Json::parse(QString::fromUtf8(file.readAll()), ok).toMap();
    EXPECT_TRUE(ok) << size.suffix;
    return sheet;
}

// Every rectangle in the sheet uses the keys x, y, w and h. An absent key reads as 0, so the meta
// size, which is compared only by size, and a missing frame both come out at the origin.
QRect rectOf(const QVariantMap& object)
{
    return QRect(object.value("x").toInt(), object.value("y").toInt(), object.value("w").toInt(),
                 object.value("h").toInt());
}

// The lookup path is frames, then name, then frame. An unknown name yields an empty rectangle at
// (0, 0), which the overlap test reports as empty.
QRect frameRect(const QVariantMap& sheet, const QString& name)
{
    return rectOf(sheet.value("frames").toMap().value(name).toMap().value("frame").toMap());
}

// Counts the pixels with any alpha at all, from top to bottom and left to right inclusive. For
// example, QRect(0, 0, 45, 45) visits 45 * 45 = 2025 pixels.
int visiblePixels(const QImage& image, const QRect& rect)
{
    int visible = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            visible += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return visible;
}

} // namespace

TEST(AboutScreenImages, eachSheetListsEveryFrameAndNamesItsImage)
{
    for (const SheetSize& size : kSizes) {
        SCOPED_TRACE(size.suffix);
        const QVariantMap sheet = sheetJson(size);
        // Comparing whole lists catches frames that are missing as well as extra ones.
        EXPECT_EQ(sheet.value("frames").toMap().keys(), expectedFrames());
        const QVariantMap meta = sheet.value("meta").toMap();
        const QString image = QStringLiteral("aboutscreen%1.png").arg(size.suffix);
        EXPECT_EQ(meta.value("image").toString(), image);
        EXPECT_EQ(meta.value("format").toString(), QStringLiteral("RGBA8888"));
        const QImage texture(QStringLiteral(":/qml/img/") + image);
        // For -hd2 this means 2048 x 4096, which is 512 x 1024 times a scale of 4.
        EXPECT_EQ(texture.size(), QSize(512, 1024) * size.scale);
        EXPECT_EQ(rectOf(meta.value("size").toMap()).size(), texture.size());
    }
}

TEST(AboutScreenImages, framesLieInsideTheirImageWithoutOverlapping)
{
    for (const SheetSize& size : kSizes) {
        SCOPED_TRACE(size.suffix);
        const QVariantMap sheet = sheetJson(size);
        const QRect image(QPoint(0, 0), QSize(512, 1024) * size.scale);
        // Each frame is checked against every frame placed before it, so the 29 frames make 29 *
        // 28 / 2 = 406 pairwise checks per sheet.
        QList<QRect> placed;
        for (const QString& name : expectedFrames()) {
            const QRect rect = frameRect(sheet, name);
            // This also flags a name missing from the JSON, because frameRect gives it an empty
            // rectangle.
            EXPECT_FALSE(rect.isEmpty()) << name.toStdString();
            EXPECT_TRUE(image.contains(rect)) << name.toStdString();
            for (const QRect& other : placed) {
                EXPECT_FALSE(rect.intersects(other)) << name.toStdString();
            }
            placed << rect;
        }
    }
}

TEST(AboutScreenImages, framesAreWholeImagesAsTheSpriteReaderTakesThem)
{
    // Untrimmed frames give every sprite a zero offset and its full size.
    for (const SheetSize& size : kSizes) {
        const QVariantMap frames = sheetJson(size).value("frames").toMap();
        for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
            const QVariantMap frame = it.value().toMap();
            const QRect rect = rectOf(frame.value("frame").toMap());
            EXPECT_EQ(frame.value("rotated"), QVariant(false)) << it.key().toStdString();
            EXPECT_EQ(frame.value("trimmed"), QVariant(false)) << it.key().toStdString();
            EXPECT_EQ(rectOf(frame.value("spriteSourceSize").toMap()), QRect(QPoint(0, 0), rect.size()));
            // sourceSize carries no position, so only its size is compared.
            EXPECT_EQ(rectOf(frame.value("sourceSize").toMap()).size(), rect.size());
        }
    }
}

TEST(AboutScreenImages, largerSheetsAreTheSmallOneScaledUp)
{
    const QVariantMap small = sheetJson(kSizes[0]);
    // Only the -hd and -hd2 sheets are compared with the small one. For example, a small frame at
    // (10, 20) of 30 x 40 must sit at (40, 80) with 120 x 160 in -hd2.
    for (const SheetSize& size : {kSizes[1], kSizes[2]}) {
        const QVariantMap large = sheetJson(size);
        for (const QString& name : expectedFrames()) {
            const QRect rect = frameRect(small, name);
            EXPECT_EQ(frameRect(large, name), QRect(rect.topLeft() * size.scale, rect.size() * size.scale))
                << size.suffix << " " << name.toStdString();
        }
    }
    // This anchors the chain: a 480 x 320 small background means 960 x 640 in -hd and 1920 x 1280
    // in -hd2.
    EXPECT_EQ(frameRect(small, "background.png").size(), QSize(480, 320));
}

TEST(AboutScreenImages, everyFrameIsDrawnAndButtonStatesLookDifferent)
{
    for (const SheetSize& size : kSizes) {
        const QVariantMap sheet = sheetJson(size);
        // Converting to ARGB32 lets pixel() report alpha the same way whatever format the PNG was
        // stored in.
        const QImage image = QImage(QStringLiteral(":/qml/img/aboutscreen%1.png").arg(size.suffix))
                                 .convertToFormat(QImage::Format_ARGB32);
        for (const QString& name : expectedFrames()) {
            const QRect rect = frameRect(sheet, name);
            // More than a quarter of each frame must be non-transparent. The division rounds down,
            // so a 30 x 25 frame needs more than 187 visible pixels.
            EXPECT_GT(visiblePixels(image, rect), rect.width() * rect.height() / 4)
                << size.suffix << " " << name.toStdString();
        }
        // Five of the nine buttons are sampled. Two QImages are equal only with the same size,
        // format and pixels, so a hover or click state drawn exactly like its normal state fails.
        for (const char* button : {"left", "title", "link", "qt", "product2"}) {
            const QString base = QString::fromLatin1(button);
            const QImage normal = image.copy(frameRect(sheet, base + "_normal.png"));
            EXPECT_NE(normal, image.copy(frameRect(sheet, base + "_hover.png"))) << button;
            EXPECT_NE(normal, image.copy(frameRect(sheet, base + "_click.png"))) << button;
        }
    }
}

TEST(AboutScreenImages, logosComeInTheirThreeSizesWithTheEmblemOnTheLeft)
{
    const struct
    {
        const char* suffix;
        QSize logo;
        int emblem;
    } logos[] = {{"-sd", {209, 45}, 52}, {"-hd", {417, 89}, 104}, {"-hd2", {833, 178}, 208}};
    for (const auto& logo : logos) {
        SCOPED_TRACE(logo.suffix);
        const QImage mark = QImage(QStringLiteral(":/qml/img/zanth-logo%1.png").arg(logo.suffix))
                                .convertToFormat(QImage::Format_ARGB32);
        const QImage emblem = QImage(QStringLiteral(":/qml/img/zanth-logo-simple%1.png").arg(logo.suffix))
                                  .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(mark.size(), logo.logo);
        EXPECT_EQ(emblem.size(), QSize(logo.emblem, logo.emblem));
        EXPECT_TRUE(mark.hasAlphaChannel());
        // The closed header shows a square of the logo's height: the emblem must fill it.
        const int h = logo.logo.height();
        // For -sd, h is 45, so more than 1012 of the square's 2025 pixels must be visible.
        EXPECT_GT(visiblePixels(mark, QRect(0, 0, h, h)), h * h / 2);
        // The word mark is looked for right of the square after a 4-pixel gap. For -sd that starts
        // at x = 49 and is 209 - 45 - 4 = 160 pixels wide.
        EXPECT_GT(visiblePixels(mark, QRect(h + 4, 0, logo.logo.width() - h - 4, h)), 0) << "word mark";
        EXPECT_GT(visiblePixels(emblem, emblem.rect()), logo.emblem * logo.emblem / 2);
        // The emblem's top-left pixel must have zero alpha.
        EXPECT_EQ(qAlpha(emblem.pixel(0, 0)), 0) << "emblem corners stay clear";
    }
}
