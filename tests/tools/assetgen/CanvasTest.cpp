// The drawing helpers every image of the generator goes through.
#include <gtest/gtest.h>

#include <QPainter>

#include "Canvas.h"
#include "GuiApplication.h"

using namespace assetgen;

// Each size is filled edge to edge, so the test shows that the outermost ring is cleared at any
// size, down to 4 px, where only pixels 1 and 2 of each row lie inside.
TEST(Canvas, softImagesLeaveTheBorderEmptyAtEverySize)
{
    for (const int edge : {4, 8, 32, 64}) {
        // A drawing that covers the whole canvas still gets a clear outermost ring.
        const QImage image = renderSoftImage(QSize(edge, edge), [](QPainter& p) {
            // The rectangle runs from -1 to 1 on both axes, which the test expects to cover the
            // whole canvas in the unit coordinates checked below.
            p.fillRect(QRectF(-1.0, -1.0, 2.0, 2.0), QColor(40, 160, 220));
        });
        ASSERT_EQ(image.size(), QSize(edge, edge));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        // Index i walks all four edges at once: the top row, the left column, the bottom row and
        // the right column.
        for (int i = 0; i < edge; ++i) {
            EXPECT_EQ(qAlpha(image.pixel(i, 0)), 0);
            EXPECT_EQ(qAlpha(image.pixel(0, i)), 0);
            EXPECT_EQ(qAlpha(image.pixel(i, edge - 1)), 0);
            EXPECT_EQ(qAlpha(image.pixel(edge - 1, i)), 0);
        }
        EXPECT_EQ(image.pixel(edge / 2, edge / 2), qRgba(40, 160, 220, 255));
        // Masking with 0xFFFFFF drops the alpha, so this compares only the RGB of the cleared
        // corner, which must still carry the fill colour.
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, qRgb(40, 160, 220) & 0xFFFFFF)
            << "the colour bleeds outwards";
    }
}

TEST(Canvas, unitCoordinatesPutTheOriginInTheMiddleWithYDown)
{
    const QImage image = renderSoftImage(
        QSize(32, 32), [](QPainter& p) { p.fillRect(QRectF(0.0, 0.0, 0.9, 0.9), Qt::white); });
    // On a 32 px canvas the centre is pixel 16, so pixel 24 lies right of the origin and below it.
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255) << "lower right quarter";
    EXPECT_EQ(qAlpha(image.pixel(8, 8)), 0) << "upper left quarter";
}

// Trace: red sits at 1 and blue at 5, so pixels 0 and 2 take red and pixels 4 and 6 take blue,
// each with alpha 0, while the visible pixels keep their alpha, including blue's 128.
TEST(Canvas, bleedingGivesEachTransparentPixelItsNearestVisibleColour)
{
    QImage image(7, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(1, 0, qRgba(255, 0, 0, 255));
    image.setPixel(5, 0, qRgba(0, 0, 255, 128));
    bleedColours(image);
    // The entry at index 3 is never compared, because the loop below skips x == 3.
    const QRgb expected[] = {qRgba(255, 0, 0, 0), qRgba(255, 0, 0, 255), qRgba(255, 0, 0, 0), 0,
                             qRgba(0, 0, 255, 0), qRgba(0, 0, 255, 128), qRgba(0, 0, 255, 0)};
    for (int x = 0; x < 7; ++x) {
        if (x == 3) {
            // Pixel 3 is two steps from both sources, so only its alpha is checked.
            EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0) << "halfway: either colour";
            continue;
        }
        EXPECT_EQ(image.pixel(x, 0), expected[x]) << "at " << x;
    }
}

// With no visible pixel there is no colour to spread, so every pixel stays fully zero.
TEST(Canvas, bleedingAnEmptyImageLeavesItAlone)
{
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bleedColours(image);
    EXPECT_EQ(image.pixel(1, 1), 0u);
}

TEST(Canvas, noiseIsRepeatableBoundedAndSmooth)
{
    // 200 samples along a diagonal check that the noise is deterministic for a seed, stays in [0,
    // 1], and changes by less than 0.01 over a 0.001 step in x.
    for (int i = 0; i < 200; ++i) {
        const double x = i * 0.137;
        const double y = i * 0.071;
        const double n = fractalNoise(x, y, 7u);
        EXPECT_EQ(n, fractalNoise(x, y, 7u));
        EXPECT_GE(n, 0.0);
        EXPECT_LE(n, 1.0);
        EXPECT_LT(std::abs(valueNoise(x, y, 7u) - valueNoise(x + 0.001, y, 7u)), 0.01);
    }
    // The same point under seeds 1 and 2 must give different values.
    EXPECT_NE(valueNoise(0.5, 0.5, 1u), valueNoise(0.5, 0.5, 2u));
}
