// Glyph atlases: pictures found again by their keys and kept as the atlas grows, the texture GL gets, the
// list of atlases and its purges, and the pictures glyphs are drawn with.

#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>

#include <random>
#include <vector>

#include "../sprite_nodes/SpriteScene.h"
#include "GuiApplication.h"
#include "ZTDirector.h"
#include "label_nodes/ZTGlyphAtlas.h"
#include "label_nodes/ZTGlyphRasterizer.h"
#include "textures/ZTTextureCache.h"

using namespace zanth2d;

namespace {

// A picture of w x h pixels whose every pixel tells its key and place.
std::vector<unsigned char> pictureFor(std::uint64_t key, int width, int height)
{
    // The size is computed in size_t, so the product of width, height and 4 does not overflow int.
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The key's low byte goes in red, and x and y go in green and blue. Any pixel copied
            // to the wrong place, or taken from another picture, then differs from the expected
            // pattern.
            pixel[0] = static_cast<unsigned char>(key);
            pixel[1] = static_cast<unsigned char>(x);
            pixel[2] = static_cast<unsigned char>(y);
            pixel[3] = 255;
        }
    }
    return rgba;
}

// Rebuilds the expected pattern and compares it, row by row, against the rectangle the picture
// takes in the atlas's RGBA pixels.
bool holds(const ZTGlyphAtlas& atlas, const ZTGlyphAtlas::Picture& picture, std::uint64_t key)
{
    const std::vector<unsigned char> expected = pictureFor(key, picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* row =
            &atlas.pixels()[(size_t(picture.y + y) * size_t(atlas.width()) + size_t(picture.x)) * 4];
        if (!std::equal(row, row + size_t(picture.width) * 4,
                        &expected[size_t(y) * size_t(picture.width) * 4]))
            return false;
    }
    return true;
}

} // namespace

TEST(GlyphAtlas, picturesAreFoundByTheirKeysAndKeptWhereverTheAtlasGrows)
{
    SpriteScene scene;
    ZTGlyphAtlas* atlas = ZTGlyphAtlas::atlasNamed("test|growing");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(ZTGlyphAtlas::atlasNamed("test|growing"), atlas);
    // The fixed seed gives the same sizes on every run.
    std::mt19937 random(7);
    struct Added
    {
        std::uint64_t key;
        int width;
        int height;
    };
    std::vector<Added> added;
    for (std::uint64_t key = 1; key <= 400; ++key) {
        // Widths and heights range from 4 to 43.
        const int width = 4 + int(random() % 40);
        const int height = 4 + int(random() % 40);
        const std::vector<unsigned char> rgba = pictureFor(key, width, height);
        const ZTGlyphAtlas::Picture* picture =
            atlas->add(key, rgba.data(), width * 4, width, height, -int(key % 3), 5);
        ASSERT_NE(picture, nullptr) << key;
        added.push_back(Added{key, width, height});
    }
    // 400 pictures of up to 43 x 43 pixels made the atlas grow taller than 64.
    EXPECT_GT(atlas->height(), 64);
    for (const Added& a : added) {
        const ZTGlyphAtlas::Picture* picture = atlas->find(a.key);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, a.width);
        EXPECT_EQ(picture->height, a.height);
        EXPECT_EQ(picture->left, -int(a.key % 3));
        EXPECT_EQ(picture->top, 5);
        // The checks run after all the growth, so pictures placed early must have been carried
        // into every enlarged atlas.
        EXPECT_TRUE(holds(*atlas, *picture, a.key)) << a.key;
        EXPECT_LE(picture->x + picture->width, atlas->width());
        EXPECT_LE(picture->y + picture->height, atlas->height());
    }
    // A key that was never added is not found.
    EXPECT_EQ(atlas->find(999), nullptr);

    // GL gets what the atlas holds, grown.
    glBindTexture(GL_TEXTURE_2D, atlas->getName());
    std::vector<unsigned char> uploaded(size_t(atlas->width()) * size_t(atlas->height()) * 4);
    // An alignment of 1 makes GL pack the rows back to back, matching the width * 4 layout of
    // pixels().
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_TRUE(uploaded == atlas->pixels());
    // A picture added later reaches GL at the next draw.
    const std::vector<unsigned char> late = pictureFor(77, 9, 9);
    // The lookup key (1000) differs from the key baked into the pattern (77); only the pixels are
    // compared here.
    const ZTGlyphAtlas::Picture* picture = atlas->add(1000, late.data(), 9 * 4, 9, 9, 0, 0);
    ASSERT_NE(picture, nullptr);
    glBindTexture(GL_TEXTURE_2D, atlas->getName());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_TRUE(uploaded == atlas->pixels());
    // Asked to sample the nearest texel, the texture GL has does from then on, made anew as it grows too.
    const auto minFilter = [atlas] {
        glBindTexture(GL_TEXTURE_2D, atlas->getName());
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    };
    // The texture starts out filtering linearly.
    EXPECT_EQ(minFilter(), GL_LINEAR);
    atlas->sampleNearest();
    EXPECT_EQ(minFilter(), GL_NEAREST);
    const int height = atlas->height();
    // Nine-pixel pictures are added until the height changes, which forces the atlas to make a
    // new, larger texture.
    for (std::uint64_t key = 2000; atlas->height() == height; ++key) {
        ASSERT_NE(atlas->add(key, late.data(), 9 * 4, 9, 9, 0, 0), nullptr);
    }
    // The nearest-texel setting carries over to the texture made after growth.
    EXPECT_EQ(minFilter(), GL_NEAREST);
    // The atlas list is emptied, so this test's atlases do not reach the other tests.
    ZTGlyphAtlas::purgeAtlases();
}

TEST(GlyphAtlas, aPictureLargerThanAnyTextureIsRefused)
{
    SpriteScene scene;
    ZTGlyphAtlas* atlas = ZTGlyphAtlas::atlasNamed("test|huge");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The picture is one texel wider than GL_MAX_TEXTURE_SIZE.
    const int width = largest + 1;
    const std::vector<unsigned char> rgba(size_t(width) * 4, 255);
    EXPECT_EQ(atlas->add(1, rgba.data(), width * 4, width, 1, 0, 0), nullptr);
    // An empty picture (a space) takes no room and is found.
    const ZTGlyphAtlas::Picture* space = atlas->add(2, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(atlas->find(2)->width, 0);
    ZTGlyphAtlas::purgeAtlases();
}

TEST(GlyphAtlas, theListKeepsAtlasesUntilThePurgesOfUnusedAndOfAll)
{
    SpriteScene scene;
    // The test starts from an empty list, so the counts below are exact.
    ZTGlyphAtlas::purgeAtlases();
    ZTGlyphAtlas* used = ZTGlyphAtlas::atlasNamed("test|used");
    ZTGlyphAtlas::atlasNamed("test|unused");
    // Only the atlas retained here counts as held by text when the purges run.
    used->retain();
    EXPECT_EQ(ZTGlyphAtlas::atlasCount(), 2u);
    // The director's purge of cached data drops the atlases no text holds, as it drops textures.
    ZTTextureCache::sharedTextureCache();
    ZTDirector::sharedDirector()->purgeCachedData();
    EXPECT_EQ(ZTGlyphAtlas::atlasCount(), 1u);
    EXPECT_EQ(ZTGlyphAtlas::atlasNamed("test|used"), used);
    ZTGlyphAtlas::purgeAtlases();
    EXPECT_EQ(ZTGlyphAtlas::atlasCount(), 0u);
    // Still held: it lives on, out of the list, and a new one takes its name.
    EXPECT_EQ(used->retainCount(), 1u);
    EXPECT_NE(ZTGlyphAtlas::atlasNamed("test|used"), used);
    used->release();
    ZTGlyphAtlas::purgeAtlases();
}

TEST(GlyphAtlas, distanceFieldAndNativePicturesOfAGlyphCoverAboutTheSameAreaAtTheirPlace)
{
    QFont font("Liberation Sans");
    // The font is set to 24 pixels.
    font.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    for (QChar character : QStringLiteral("AgW@")) {
        const quint32 glyph = raw.glyphIndexesForString(QString(character)).value(0);
        ZTGlyphImage native;
        ZTGlyphImage field;
        ZTGlyphImage subPixel;
        // The three pictures use the same glyph and arguments and differ only in smoothing.
        ASSERT_TRUE(ZTGlyphRasterizer::draw(raw, glyph, 0.25, 0, ZTGlyphSmoothing::Native,
                                            ZTGlyphLayer::Glyph, ZTGlyphRasterizer::kAlphaSteps, native));
        ASSERT_TRUE(ZTGlyphRasterizer::draw(raw, glyph, 0.25, 0, ZTGlyphSmoothing::DistanceField,
                                            ZTGlyphLayer::Glyph, ZTGlyphRasterizer::kAlphaSteps, field));
        ASSERT_TRUE(ZTGlyphRasterizer::draw(raw, glyph, 0.25, 0, ZTGlyphSmoothing::DistanceFieldSubPixel,
                                            ZTGlyphLayer::Glyph, ZTGlyphRasterizer::kAlphaSteps, subPixel));
        // Sums one channel over every pixel, scaled to 0 to 1, as an area in pixels. Alpha
        // (channel 3) is used for the native and distance-field pictures, and green (channel 1)
        // for the sub-pixel one.
        const auto coverage = [](const ZTGlyphImage& image, int channel) {
            double sum = 0;
            for (size_t i = size_t(channel); i < image.rgba.size(); i += 4)
                sum += image.rgba[i] / 255.0;
            return sum;
        };
        const double area = coverage(native, 3);
        // The native picture must cover more than 20 pixels, so the 15% tolerance below has a real
        // area to compare against.
        EXPECT_GT(area, 20.0);
        EXPECT_NEAR(coverage(field, 3), area, 0.15 * area) << QString(character).toStdString();
        EXPECT_NEAR(coverage(subPixel, 1), area, 0.15 * area) << QString(character).toStdString();
        // Placed alike: the pictures' corners within two pixels.
        EXPECT_NEAR(field.left, native.left, 2);
        EXPECT_NEAR(field.top, native.top, 2);
        EXPECT_NEAR(field.left + field.width, native.left + native.width, 2);
        EXPECT_NEAR(field.top + field.height, native.top + native.height, 2);
        // A style's layer shows only beside the glyph: nothing where the glyph is whole.
        ZTGlyphImage raised;
        ASSERT_TRUE(ZTGlyphRasterizer::draw(raw, glyph, 0.25, 0, ZTGlyphSmoothing::DistanceField,
                                            ZTGlyphLayer::Raised, 0, raised));
        // The raised layer has some coverage but less than the glyph itself.
        EXPECT_GT(coverage(raised, 3), 2.0);
        EXPECT_LT(coverage(raised, 3), area);
    }
}
