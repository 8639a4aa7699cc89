/*
 * Tests ZTImage decoding, text rendering and saving, with Qt as the reference. ScriptedFilesTest
 * takes the Python script from script() to write fixture PNGs: an RGBA image with one
 * half-transparent pixel, an RGB image, a grey-with-alpha image and a broken file. file() gives
 * their paths, and the tests write other fixtures through QImage. Pixel checks read the ZTImage
 * buffer as four bytes per pixel, in R, G, B, A order and premultiplied. One death test runs in a
 * child process to count the shared libraries a first decode loads.
 */
#include <QImage>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GuiApplication.h"
#include "PngFixture.h"
#include "ScriptedFilesTest.h"
#include "platform/ZTImage.h"

using namespace zanth2d;

namespace {

// The text tests render with this font file, so it must be present on the machine running them.
const char* kFont = "/usr/share/fonts/truetype/paratype/PTS55F.ttf";

// rgba.png is x, y, 7, 255 at every pixel except (3, 2), which is 200, 100, 50 at alpha 128;
// notpng.png starts with the PNG signature but nothing valid follows it.
const std::string kPythonPngs = std::string(kPythonPngWriter) + R"PY(
png("rgba.png", 100, 60, lambda x, y: bytes([200, 100, 50, 128]) if x == 3 and y == 2 else bytes([x, y, 7, 255]), 6)
png("rgb.png", 5, 4, lambda x, y: bytes([10, 20, 30]), 2)
png("grey-alpha.png", 29, 11, lambda x, y: bytes([(x * 37 + y * 11) & 255, (x * 53 + y * 29) & 255]), 4)
open("notpng.png", "wb").write(b"\x89PNG\r\n\x1a\n broken")
)PY";

class ZTImageTest : public ScriptedFilesTest<ZTImageTest>
{
public:
    static std::string script() { return kPythonPngs; }
};

// The buffer holds width*4 bytes per row with no padding; for example (10, 20) in a 100-wide image
// starts at byte (20*100+10)*4 = 8040.
const unsigned char* pixel(ZTImage& image, int x, int y)
{
    return image.getData() + (y * image.getWidth() + x) * 4;
}

// Looks for any pixel with alpha over 128, which shows that some text was drawn more than half
// opaque.
bool hasLitPixel(ZTImage& image)
{
    for (size_t i = 0; i < image.getDataLen(); i += 4) {
        if (image.getData()[i + 3] > 128) {
            return true;
        }
    }
    return false;
}

// Counts the shared objects mapped into the process; dl_iterate_phdr calls the lambda once per
// object and stops only on a non-zero return, so returning 0 visits them all.
int loadedLibraries()
{
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* counted) { return ++*static_cast<int*>(counted), 0; },
                    &count);
    return count;
}

// In a process that has read no image yet: the libraries a first decode needs are loaded ahead, so the
// decode after it loads none.
void decodeAfterLoadingDecodersAhead(const std::string& png)
{
    const int before = loadedLibraries();
    ZTImage::loadDecodersAhead();
    // Waits for any work on Qt's global thread pool, so that loading ahead has finished before the
    // second count.
    QThreadPool::globalInstance()->waitForDone();
    const int ahead = loadedLibraries();
    ZTImage image;
    const bool decoded = image.initWithImageFile(png.c_str(), ZTImage::kFmtPng);
    const int after = loadedLibraries();
    std::fprintf(stderr, "libraries: %d at first, %d loaded ahead, %d after the decode\n", before, ahead,
                 after);
    // At once: the test program's application is ended by its own process.
    std::fflush(stderr);
    // The exit code carries the result: 0 only if the decode succeeded and loaded no library
    // beyond those loaded ahead.
    std::_Exit(decoded && after == ahead ? 0 : 1);
}

} // namespace

TEST_F(ZTImageTest, aDecodeAfterTheDecodersWereLoadedAheadLoadsNoLibrary)
{
    // The threadsafe style re-runs the test binary for the child, so the child starts without the
    // libraries earlier tests loaded; the fork style would inherit them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(decodeAfterLoadingDecodersAhead(file("rgba.png")), testing::ExitedWithCode(0), "");
}

// Pixel (3, 2) was written as 200, 100, 50 at alpha 128; premultiplied, each colour is scaled by
// 128/255 to about 100, 50 and 25, with one step allowed for rounding.
TEST_F(ZTImageTest, pngDecodesToPremultipliedRGBABytes)
{
    ZTImage image;
    ASSERT_TRUE(image.initWithImageFile(file("rgba.png").c_str(), ZTImage::kFmtPng));
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(image.getHeight(), 60);
    EXPECT_EQ(image.getBitsPerComponent(), 8);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_TRUE(image.isPremultipliedAlpha());
    const unsigned char* p = pixel(image, 10, 20);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{10, 20, 7, 255}));
    p = pixel(image, 3, 2);
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_NEAR(p[1], 50, 1);
    EXPECT_NEAR(p[2], 25, 1);
    EXPECT_EQ(p[3], 128);
}

// An RGB source still gives four channels per pixel, with alpha filled in as 255.
TEST_F(ZTImageTest, pngWithoutAlphaBecomesOpaque)
{
    ZTImage image;
    ASSERT_TRUE(image.initWithImageFileThreadSafe(file("rgb.png").c_str(), ZTImage::kFmtPng));
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.getBitsPerComponent(), 8);
    const unsigned char* p = pixel(image, 4, 3);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{10, 20, 30, 255}));
}

// Qt writes this JPEG at quality 95; lossy coding only allows near-blue bounds, not exact values.
TEST_F(ZTImageTest, jpegDecodes)
{
    QImage source(16, 8, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 255));
    ASSERT_TRUE(source.save(QString::fromStdString(file("blue.jpg")), "JPG", 95));
    ZTImage image;
    ASSERT_TRUE(image.initWithImageFile(file("blue.jpg").c_str(), ZTImage::kFmtJpg));
    EXPECT_EQ(image.getWidth(), 16);
    const unsigned char* p = pixel(image, 8, 4);
    EXPECT_LT(p[0], 10);
    EXPECT_GT(p[2], 245);
    EXPECT_EQ(p[3], 255);
}

// The image first holds the 5-wide rgb.png, and every failing call below must leave that width in
// place.
TEST_F(ZTImageTest, badInputLeavesTheImageAsItWas)
{
    ZTImage image;
    ASSERT_TRUE(image.initWithImageFile(file("rgb.png").c_str()));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithImageFile(file("notpng.png").c_str()));
    EXPECT_FALSE(image.initWithImageFile(file("missing.png").c_str()));
    EXPECT_FALSE(image.initWithImageFile(file("rgba.png").c_str(), ZTImage::kFmtRawData));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(image.getWidth(), 5);
    // Only the first four bytes are set and the rest are zero, so pixel (0, 0) of a 2x2 raw image
    // is 1, 2, 3, 4 with alpha 4.
    unsigned char raw[4 * 4] = {1, 2, 3, 4};
    EXPECT_FALSE(image.initWithImageData(raw, 16, ZTImage::kFmtRawData, 0, 4));
    testing::internal::CaptureStdout();
    // A buffer too small for the stated size must also log a message, which the capture checks.
    EXPECT_FALSE(image.initWithImageData(raw, 16, ZTImage::kFmtRawData, 4, 4))
        << "16 bytes cannot hold 4 x 4 pixels";
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    // A format value outside the named formats is refused.
    EXPECT_FALSE(image.initWithImageData(raw, 16, static_cast<ZTImage::EImageFormat>(7)));
    // 16 bytes are exactly 2 x 2 x 4, so this call succeeds and replaces the 5x4 image.
    ASSERT_TRUE(image.initWithImageData(raw, 16, ZTImage::kFmtRawData, 2, 2));
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(pixel(image, 0, 0)[3], 4);
}

// With width and height 0 the image is sized to the measured text; with a box the height stays as
// given and the width comes out 2 more than asked, 102 for 100.
TEST_F(ZTImageTest, textIsMeasuredOrBoxedWithMargin)
{
    ZTImage measured;
    ASSERT_TRUE(measured.initWithString("Hello", 0, 0, ZTImage::kAlignCenter, kFont, 20));
    EXPECT_GT(measured.getWidth(), 20);
    EXPECT_GE(measured.getHeight(), 20);
    EXPECT_TRUE(hasLitPixel(measured));
    EXPECT_TRUE(measured.isPremultipliedAlpha());

    ZTImage boxed;
    ASSERT_TRUE(boxed.initWithString("Hello", 100, 30, ZTImage::kAlignTopLeft, kFont, 14));
    EXPECT_EQ(boxed.getWidth(), 102);
    EXPECT_EQ(boxed.getHeight(), 30);
    const unsigned char* p = pixel(boxed, 101, 29);
    EXPECT_EQ(p[3], 0) << "top-left text leaves the bottom-right corner empty";

    ZTImage empty;
    ASSERT_TRUE(empty.initWithString("", 0, 0, ZTImage::kAlignCenter, kFont, 14));
    EXPECT_GE(empty.getWidth(), 1);
}

// Negative sides, a side of 70000, an area too large to allocate, font size 0 and a 9000-character
// line at size 40 must all fail.
TEST_F(ZTImageTest, impossibleTextSizesAreRefused)
{
    ZTImage image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithString("x", -5, 10, ZTImage::kAlignCenter, kFont, 14));
    EXPECT_FALSE(image.initWithString("x", 10, -1, ZTImage::kAlignCenter, kFont, 14));
    EXPECT_FALSE(image.initWithString("x", 70000, 10, ZTImage::kAlignCenter, kFont, 14));
    EXPECT_FALSE(image.initWithString("x", 65000, 65000, ZTImage::kAlignCenter, kFont, 14))
        << "16 GB of pixels";
    EXPECT_FALSE(image.initWithString("x", 0, 0, ZTImage::kAlignCenter, kFont, 0));
    EXPECT_FALSE(
        image.initWithString(std::string(9000, 'W').c_str(), 0, 0, ZTImage::kAlignCenter, kFont, 40));
    testing::internal::GetCapturedStdout();
    // Null text is refused, and the image gets no pixel buffer.
    EXPECT_FALSE(image.initWithString(nullptr, 0, 0, ZTImage::kAlignCenter, kFont, 14));
    EXPECT_EQ(image.getData(), nullptr);
}

// Saving undoes premultiplication: the pixel stored as about 100, 50, 25 at alpha 128 must come
// back near 200, 100, 50, within 2 for rounding both ways.
TEST_F(ZTImageTest, savingKeepsColourOfHalfTransparentPixels)
{
    ZTImage image;
    ASSERT_TRUE(image.initWithImageFile(file("rgba.png").c_str()));
    ASSERT_TRUE(image.saveToFile(file("out.png").c_str(), false));
    QImage saved(QString::fromStdString(file("out.png")));
    ASSERT_TRUE(saved.hasAlphaChannel());
    QColor c = saved.pixelColor(3, 2);
    EXPECT_NEAR(c.red(), 200, 2);
    EXPECT_NEAR(c.green(), 100, 2);
    EXPECT_NEAR(c.blue(), 50, 2);
    EXPECT_EQ(c.alpha(), 128);
    EXPECT_EQ(saved.pixelColor(10, 20), QColor(10, 20, 7, 255));

    // With true the PNG is written without an alpha channel, and an upper-case extension is
    // accepted.
    ASSERT_TRUE(image.saveToFile(file("rgb.PNG").c_str(), true));
    EXPECT_FALSE(QImage(QString::fromStdString(file("rgb.PNG"))).hasAlphaChannel());
    ASSERT_TRUE(image.saveToFile(file("photo.jpg").c_str(), false));
    EXPECT_EQ(QImage(QString::fromStdString(file("photo.jpg"))).width(), 100);
}

TEST_F(ZTImageTest, saveChoosesTheFormatByName)
{
    ZTImage image;
    ASSERT_TRUE(image.initWithImageFile(file("rgb.png").c_str()));
    FixtureDir dir;
    // Relative names resolve against the working directory, so the test moves into a fresh
    // directory and returns to / at the end.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_TRUE(image.saveToFile("x.png"));
    EXPECT_TRUE(image.saveToFile("shot.PNG"));
    // A .bmp name, a cut-short extension, a null name, a missing folder and an image with no data
    // must all fail to save.
    EXPECT_FALSE(image.saveToFile("a.bmp"));
    EXPECT_FALSE(image.saveToFile("a.pn"));
    EXPECT_FALSE(image.saveToFile(nullptr));
    EXPECT_FALSE(image.saveToFile(file("missing-folder/x.png").c_str()));
    ZTImage empty;
    EXPECT_FALSE(empty.saveToFile("e.png"));
    ASSERT_EQ(chdir("/"), 0);
}

namespace {

// A pattern that runs every channel, alpha included, through many values.
QRgba64 patternPixel(int x, int y)
{
    // Each channel is a coordinate scaled and masked to 16 bits, so it wraps many times across
    // even a small image.
    return qRgba64(quint16((x * 7919 + y * 104729) & 0xffff), quint16((x * 40503 + 12345) & 0xffff),
                   quint16((y * 27644 + x * 3) & 0xffff), quint16((x * 2999 + y * 6007) & 0xffff));
}

// Builds the source for a format: Indexed8 gets a 256-entry table from the pattern with indices
// cycling over x and y, Mono is converted from the ARGB32 pattern, and other formats are set pixel
// by pixel, with Qt reducing the pattern to each format's depth.
QImage patternImage(QImage::Format format, int width, int height)
{
    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(patternPixel(i, i * 3).toArgb32());
        image.setColorTable(table);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, uint((x * 5 + y * 13) & 255));
        return image;
    }
    if (format == QImage::Format_Mono)
        return patternImage(QImage::Format_ARGB32, width, height).convertToFormat(format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor::fromRgba64(patternPixel(x, y)));
    return image;
}

struct EncodedKind
{
    const char* name;
    QImage::Format source; // Format_Invalid: written by the scripted encoder
    // Sets every palette entry's alpha to 255, so the PNG carries no transparency.
    bool opaquePalette;
    const char* fileFormat;
    // Width and height are 0 for the scripted file, which already exists.
    int width;
    int height;
};

} // namespace

// Whatever kind of file an image comes from, its texture bytes are the decoded pixels premultiplied, in
// R, G, B, A order, exactly.
TEST_F(ZTImageTest, everyKindOfEncodedImageGivesExactlyThePremultipliedDecodedPixels)
{
    const EncodedKind kinds[] = {
        {"argb.png", QImage::Format_ARGB32, false, "PNG", 67, 23},
        {"rgb.png", QImage::Format_RGB32, false, "PNG", 31, 9},
        {"rgb888.png", QImage::Format_RGB888, false, "PNG", 5, 3},
        {"palette-alpha.png", QImage::Format_Indexed8, false, "PNG", 40, 20},
        {"palette.png", QImage::Format_Indexed8, true, "PNG", 40, 20},
        {"grey.png", QImage::Format_Grayscale8, false, "PNG", 33, 7},
        {"grey16.png", QImage::Format_Grayscale16, false, "PNG", 33, 7},
        {"rgba64.png", QImage::Format_RGBA64, false, "PNG", 64, 16},
        {"rgbx64.png", QImage::Format_RGBX64, false, "PNG", 16, 4},
        {"mono.png", QImage::Format_Mono, false, "PNG", 9, 9},
        {"grey-alpha.png", QImage::Format_Invalid, false, "PNG", 0, 0},
        {"one.png", QImage::Format_ARGB32, false, "PNG", 1, 1},
        {"wide.png", QImage::Format_ARGB32, false, "PNG", 4000, 1},
        {"colour.jpg", QImage::Format_RGB32, false, "JPG", 37, 19},
        {"grey.jpg", QImage::Format_Grayscale8, false, "JPG", 37, 19},
        {"one.jpg", QImage::Format_RGB32, false, "JPG", 1, 1},
    };
    for (const EncodedKind& kind : kinds) {
        const QString path = QString::fromStdString(file(kind.name));
        // Files the script did not write are saved now at quality 90, which is lossy only for
        // JPEG.
        if (kind.source != QImage::Format_Invalid) {
            QImage source = patternImage(kind.source, kind.width, kind.height);
            if (kind.opaquePalette) {
                QList<QRgb> table = source.colorTable();
                for (QRgb& c : table)
                    c |= 0xff000000u;
                source.setColorTable(table);
            }
            ASSERT_TRUE(source.save(path, kind.fileFormat, 90)) << kind.name;
        }
        QImage decoded(path, kind.fileFormat);
        ASSERT_FALSE(decoded.isNull()) << kind.name;
        // The reference is Qt's own decode, converted to premultiplied ARGB32 with red and blue
        // swapped, which on a little-endian machine lays each pixel out as R, G, B, A bytes.
        const QImage expected = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied).rgbSwapped();
        ZTImage image;
        // The ZTImage format is chosen from the first letter of the Qt format name, J for JPG.
        ASSERT_TRUE(image.initWithImageFile(path.toUtf8().constData(),
                                            kind.fileFormat[0] == 'J' ? ZTImage::kFmtJpg : ZTImage::kFmtPng))
            << kind.name;
        ASSERT_EQ(image.getWidth(), expected.width()) << kind.name;
        ASSERT_EQ(image.getHeight(), expected.height()) << kind.name;
        EXPECT_EQ(image.getBitsPerComponent(), 8) << kind.name;
        EXPECT_TRUE(image.hasAlpha()) << kind.name;
        int wrong = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const unsigned char* want = expected.constScanLine(y) + x * 4;
                const unsigned char* got = pixel(image, x, y);
                // Every mismatching pixel is counted, but only the first is reported, which keeps
                // the output short for the 4000-pixel image.
                if (std::memcmp(want, got, 4) != 0 && wrong++ == 0)
                    ADD_FAILURE() << kind.name << " (decoded as " << int(decoded.format()) << ") at " << x << ","
                                  << y << ": " << int(got[0]) << " " << int(got[1]) << " " << int(got[2])
                                  << " " << int(got[3]) << ", want " << int(want[0]) << " " << int(want[1])
                                  << " " << int(want[2]) << " " << int(want[3]);
            }
        }
        EXPECT_EQ(wrong, 0) << kind.name;
    }
}
