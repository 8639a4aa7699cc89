/*
 * Tests a TTF label: its content size matches what Qt measures, and it draws into a 256 x 256
 * SpriteScene. Where pixels land is checked by counting lit pixels in regions of the frame, which
 * shows box alignment, wrapping, empty and too-small boxes, clamped negative boxes, text wider
 * than the largest texture, and content scaling at init. Each drawing test calls drawAtOrigin,
 * which clears the frame before the label is visited, so only that label's pixels are counted.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <memory>
#include <string>

#include "../sprite_nodes/SpriteScene.h"
#include "GuiApplication.h"
#include "ZTConfiguration.h"
#include "label_nodes/ZTLabelTTF.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

const char* kFont = "/usr/share/fonts/truetype/paratype/PTS55F.ttf";

// What Qt measures for the text in PT Sans at a pixel size.
QSize measured(const QString& text, int pixelSize)
{
    const int id = QFontDatabase::addApplicationFont(kFont);
    QFont font =
        QFontDatabase::font(QFontDatabase::applicationFontFamilies(id).value(0), "Normal", pixelSize);
    // QFontDatabase::font takes its third argument as a point size, so the size is set again in
    // pixels to match the label's pixel size.
    font.setPixelSize(pixelSize);
    // Flags 0 measure the whole text as one block, giving its width and line height.
    return QFontMetrics(font).size(0, text);
}

// Lit pixels (any channel above 40) inside x0 <= x < x1, y0 <= y < y1 of the frame.
int litPixels(const std::vector<unsigned char>& frame, int width, int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The frame is packed RGB rows of width pixels: for width 256, pixel (5, 2) starts at
            // byte (2 * 256 + 5) * 3 = 1551.
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            // The comparison adds 1 for a lit pixel and 0 for a dark one.
            lit += frame[i] > 40 || frame[i + 1] > 40 || frame[i + 2] > 40;
        }
    }
    return lit;
}

// Lowest and highest lit rows inside a column range.
std::pair<int, int> litRows(const std::vector<unsigned char>& frame, int width, int height, int x0, int x1)
{
    // Starting low at height and high at -1 means a frame with nothing lit returns high < low, so
    // callers assert high >= low before using the span.
    int low = height;
    int high = -1;
    for (int y = 0; y < height; ++y) {
        // Each row is tested as a one-row slice of the column range.
        if (litPixels(frame, width, x0, y, x1, y + 1) > 0) {
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    return {low, high};
}

class ZTLabelTTFTest : public ::testing::Test
{
protected:
    // A label whose lower-left corner sits at the origin of the window.
    void drawAtOrigin(ZTLabelTTF* label)
    {
        label->setAnchorPoint(ZTPointZero);
        // Clearing first makes each frame hold only this label's pixels.
        m_scene.clear();
        label->visit();
    }

    // Every helper call passes 256 as the width and height to match this scene.
    SpriteScene m_scene{256, 256};
};

} // namespace

TEST_F(ZTLabelTTFTest, helloHasTheSizeQtMeasuresAndDrawsPixels)
{
    ZTLabelTTF* label = ZTLabelTTF::labelWithString("Hello", kFont, 24);
    ASSERT_NE(label, nullptr);
    const QSize size = measured("Hello", 24);
    ASSERT_GT(size.width(), 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, static_cast<float>(size.width()));
    EXPECT_FLOAT_EQ(label->getContentSize().height, static_cast<float>(size.height()));
    EXPECT_STREQ(label->getString(), "Hello");
    EXPECT_NE(label->getTexture(), nullptr);

    drawAtOrigin(label);
    EXPECT_GT(litPixels(m_scene.frame(), 256, 0, 0, size.width(), size.height()), 50);
    // Nothing lit beyond width + 2 allows a 2-pixel slack for glyph edges past the measured box.
    EXPECT_EQ(litPixels(m_scene.frame(), 256, size.width() + 2, 0, 256, 256), 0);
}

TEST_F(ZTLabelTTFTest, alignmentPlacesTheTextInsideItsBox)
{
    const QSize text = measured("Hi", 24);
    ZTLabelTTF* left = ZTLabelTTF::labelWithString("Hi", ZTSize(200, 40), kZTTextAlignmentLeft, kFont, 24);
    drawAtOrigin(left);
    std::vector<unsigned char> frame = m_scene.frame();
    EXPECT_GT(litPixels(frame, 256, 0, 0, text.width() + 2, 40), 20);
    EXPECT_EQ(litPixels(frame, 256, text.width() + 4, 0, 256, 40), 0);

    ZTLabelTTF* right = ZTLabelTTF::labelWithString("Hi", ZTSize(200, 40), kZTTextAlignmentRight, kFont, 24);
    // The box gets a 2-pixel margin: the image is 202 pixels wide.
    EXPECT_FLOAT_EQ(right->getContentSize().width, 202);
    drawAtOrigin(right);
    frame = m_scene.frame();
    // Right-aligned text ends near x = 200, so everything left of 200 - width - 4 must be dark.
    EXPECT_EQ(litPixels(frame, 256, 0, 0, 200 - text.width() - 4, 40), 0);
    EXPECT_GT(litPixels(frame, 256, 200 - text.width() - 2, 0, 202, 40), 20);

    ZTLabelTTF* centred =
        ZTLabelTTF::labelWithString("Hi", ZTSize(200, 40), kZTTextAlignmentCenter, kFont, 24);
    drawAtOrigin(centred);
    frame = m_scene.frame();
    // Centred in a 200-wide box, "Hi" lies within the band 80 to 122 around x = 100.
    EXPECT_EQ(litPixels(frame, 256, 0, 0, 80, 40), 0);
    EXPECT_EQ(litPixels(frame, 256, 122, 0, 256, 40), 0);
    EXPECT_GT(litPixels(frame, 256, 80, 0, 122, 40), 20);
}

TEST_F(ZTLabelTTFTest, textWiderThanItsBoxWrapsOntoMoreLines)
{
    const QSize line = measured("Hello", 24);
    ZTLabelTTF* label =
        ZTLabelTTF::labelWithString("Hello world and more", ZTSize(90, 200), kZTTextAlignmentLeft, kFont, 24);
    drawAtOrigin(label);
    // Columns 0 to 92 cover the 90-wide box plus its margin.
    const auto rows = litRows(m_scene.frame(), 256, 256, 0, 92);
    ASSERT_GE(rows.second, rows.first);
    // A lit span taller than two line heights means the text took at least three lines.
    EXPECT_GT(rows.second - rows.first, 2 * line.height());
    EXPECT_EQ(litPixels(m_scene.frame(), 256, 94, 0, 256, 256), 0);
}

TEST_F(ZTLabelTTFTest, labelMadeWithoutBoxCentresWhenItGetsOne)
{
    ZTLabelTTF* label = ZTLabelTTF::labelWithString("Hi", kFont, 24);
    EXPECT_EQ(label->getAlignment(), kZTTextAlignmentCenter);
    label->setDimensions(ZTSize(200, 40));
    // The same text is set again after the box changes, before drawing.
    label->setString("Hi");
    drawAtOrigin(label);
    EXPECT_EQ(litPixels(m_scene.frame(), 256, 0, 0, 80, 40), 0);
    EXPECT_GT(litPixels(m_scene.frame(), 256, 80, 0, 122, 40), 20);
}

TEST_F(ZTLabelTTFTest, emptyTextOrATooSmallBoxGivesNoTexture)
{
    ZTLabelTTF* empty = ZTLabelTTF::labelWithString("", kFont, 24);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(empty->getContentSize().width, 0);
    EXPECT_FLOAT_EQ(empty->getContentSize().height, 0);

    ZTLabelTTF* flat =
        ZTLabelTTF::labelWithString("Hello", ZTSize(100, 0.5f), kZTTextAlignmentLeft, kFont, 24);
    EXPECT_EQ(flat->getTexture(), nullptr);
    ZTLabelTTF* thin =
        ZTLabelTTF::labelWithString("Hello", ZTSize(0.5f, 100), kZTTextAlignmentLeft, kFont, 24);
    EXPECT_EQ(thin->getTexture(), nullptr);
    m_scene.clear();
    thin->visit();
    // A label without a texture draws nothing.
    EXPECT_EQ(litPixels(m_scene.frame(), 256, 0, 0, 256, 256), 0);
}

TEST_F(ZTLabelTTFTest, negativeBoxIsTakenAsNoBox)
{
    ZTLabelTTF* label = ZTLabelTTF::labelWithString("Hello", ZTSize(-5, -5), kZTTextAlignmentLeft, kFont, 24);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(label->getDimensions().width, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, static_cast<float>(measured("Hello", 24).width()));
    label->setDimensions(ZTSize(-1, 30));
    // Only the negative component is clamped to 0; the height of 30 is kept.
    EXPECT_FLOAT_EQ(label->getDimensions().width, 0);
    EXPECT_FLOAT_EQ(label->getDimensions().height, 30);
}

TEST_F(ZTLabelTTFTest, textTooWideForTheLargestTextureLeavesTheLabelEmpty)
{
    ZTLabelTTF* label = ZTLabelTTF::labelWithString("Hello", kFont, 24);
    ASSERT_NE(label->getTexture(), nullptr);
    // Wider than the largest texture this GL gives, whatever its size.
    const int maxSize = ZTConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    // Enough W's to pass the limit: with a limit of 8192 and a 20-pixel W, that is 8192 / 20 + 10
    // = 419 letters, about 8380 pixels.
    const std::string wide(static_cast<size_t>(maxSize / measured("W", 24).width() + 10), 'W');
    ASSERT_GT(measured(QString::fromStdString(wide), 24).width(), maxSize);
    label->setString(wide.c_str());
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
    // The string is kept even when no texture could be made, and a shorter string brings the
    // texture back.
    EXPECT_STREQ(label->getString(), wide.c_str());
    label->setString("Hello");
    EXPECT_NE(label->getTexture(), nullptr);
}

TEST_F(ZTLabelTTFTest, fontSizeAndBoxAreScaledOnceAtInitAndStoredAsGivenLater)
{
    // The scale factor of 2 applies only while the label is created: size 12 becomes 24 and box
    // width 50 becomes 100. The later setFontSize(20) is stored unscaled.
    ZTDirector::sharedDirector()->setContentScaleFactor(2);
    ZTLabelTTF* label = ZTLabelTTF::labelWithString("Hi", ZTSize(50, 20), kZTTextAlignmentLeft, kFont, 12);
    ZTDirector::sharedDirector()->setContentScaleFactor(1);
    EXPECT_FLOAT_EQ(label->getFontSize(), 24);
    EXPECT_FLOAT_EQ(label->getDimensions().width, 100);
    label->setFontSize(20);
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    // The returned buffer is handed to unique_ptr<char[]>, which frees it with delete[].
    std::unique_ptr<char[]> text(label->description());
    EXPECT_EQ(std::string(text.get()),
              std::string("<ZTLabelTTF | FontName = ") + kFont + ", FontSize = 20.0>");
}
