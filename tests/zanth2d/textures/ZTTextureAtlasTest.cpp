/*
 * Exercises ZTTextureAtlas, an array of quads bounded by a capacity, with triangle indices and a
 * vertex buffer, through its editing, resizing and drawing calls. The fixture loads a texture in
 * SetUp and builds atlases whose quads carry a marker in their x coordinates. It reads those
 * markers back, so insertions, moves and removals can be compared with expected orders. Drawing
 * tests clear the SpriteScene, draw white squares that sample the texture's red corner and read
 * pixels back, so the red channel shows whether a quad reached the screen. A randomized test
 * checks both the atlas and its uploaded buffer against a plain vector model after every step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "../sprite_nodes/SpriteScene.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureAtlas.h"
#include "textures/ZTTextureCache.h"

using namespace zanth2d;

namespace {

// A quad whose x coordinates all hold the marker, so that moves can be followed.
ztV3F_C4B_T2F_Quad marked(float marker)
{
    // Zero-initialized, so colours, texture coordinates and every coordinate but x stay 0.
    ztV3F_C4B_T2F_Quad quad = {};
    // All four corners get the marker, so the tests can read it from any corner: markersOf reads
    // bl, and other tests read tr and br.
    quad.tl.vertices.x = quad.bl.vertices.x = quad.tr.vertices.x = quad.br.vertices.x = marker;
    return quad;
}

// An opaque white square of side pixels at (x, y), showing the top-left texel of the texture.
ztV3F_C4B_T2F_Quad square(float x, float y, float side)
{
    ztV3F_C4B_T2F_Quad quad = {};
    const ztColor4B white = {255, 255, 255, 255};
    // The texture coordinates reach only 0.01 in s and t, so the whole square samples a tiny patch
    // at the texture origin and comes out in that patch's colour.
    quad.bl = {{x, y, 0}, white, {0, 0}};
    quad.br = {{x + side, y, 0}, white, {0.01f, 0}};
    quad.tl = {{x, y + side, 0}, white, {0, 0.01f}};
    quad.tr = {{x + side, y + side, 0}, white, {0.01f, 0.01f}};
    return quad;
}

// Shared fixture: one texture per test, plus helpers that build marked atlases and read their
// order back.
class ZTTextureAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Top-left quadrant red: the corner the squares sample.
        m_texture = ZTTextureCache::sharedTextureCache()->addImage(writeQuadrantPng(m_dir).c_str());
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs
        // with a null texture.
        ASSERT_NE(m_texture, nullptr);
    }

    // Writes the markers into slots 0, 1, 2 and onward through updateQuad, which raises the total
    // to the number of markers; an empty list leaves the total at 0 while the capacity is still
    // allocated.
    ZTTextureAtlas* atlasOf(unsigned int capacity, std::initializer_list<float> markers)
    {
        ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithTexture(m_texture, capacity);
        unsigned int i = 0;
        for (float marker : markers) {
            const ztV3F_C4B_T2F_Quad quad = marked(marker);
            atlas->updateQuad(&quad, i++);
        }
        return atlas;
    }

    // Only quads below getTotalQuads are read, so slots past the total never show in the result.
    std::vector<float> markersOf(ZTTextureAtlas* atlas)
    {
        std::vector<float> markers;
        for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
            markers.push_back(atlas->getQuads()[i].bl.vertices.x);
        }
        return markers;
    }

    // Cleared by the drawing tests before each draw and read back through SpriteScene::rgb.
    SpriteScene m_scene;
    // Folder the test image is written into; the last test also loads quadrants.png from it by
    // path.
    FixtureDir m_dir;
    ZTTexture2D* m_texture = nullptr;
};

} // namespace

// Indices come six per quad, so offset 12 is quad 2, whose vertices are 8 to 11, forming triangles
// (8, 9, 10) and (11, 10, 9). They are filled for the whole capacity even though the total is 0.
TEST_F(ZTTextureAtlasTest, indicesMakeTwoTrianglesPerQuad)
{
    ZTTextureAtlas* atlas = atlasOf(3, {});
    const GLuint* indices = atlas->getIndices();
    const GLuint expected[] = {8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::memcmp(indices + 12, expected, sizeof(expected)), 0);
    EXPECT_EQ(atlas->getCapacity(), 3u);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
}

// Updating slot 5 while the total is 2 sets the total to index + 1 = 6; slots 2 to 4 count even
// though nothing was written to them.
TEST_F(ZTTextureAtlasTest, updatingPastTheTotalRaisesIt)
{
    ZTTextureAtlas* atlas = atlasOf(8, {1, 2});
    const ztV3F_C4B_T2F_Quad quad = marked(6);
    atlas->updateQuad(&quad, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    EXPECT_FLOAT_EQ(atlas->getQuads()[5].tr.vertices.x, 6);
}

// Inserting at 1 shifts 2 and 3 right; inserting at 4, equal to the total, appends and fills the
// capacity of 5. Removing 4 and then 0 leaves {9, 2, 3}.
TEST_F(ZTTextureAtlasTest, insertingAndRemovingKeepTheOtherQuadsInOrder)
{
    ZTTextureAtlas* atlas = atlasOf(5, {1, 2, 3});
    const ztV3F_C4B_T2F_Quad quad = marked(9);
    atlas->insertQuad(&quad, 1);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{1, 9, 2, 3}));
    atlas->insertQuad(&quad, 4);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{1, 9, 2, 3, 9}));
    atlas->removeQuadAtIndex(4);
    atlas->removeQuadAtIndex(0);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{9, 2, 3}));
}

// insertQuadFromIndex(from, to) takes the quad out at from and puts it at to. Moving slot 3 to 0
// brings marker 4 to the front and shifts 1 to 3 right. Moving 0 to 4 sends it to the end and
// shifts the rest left. Moving 2 to 2 changes nothing.
TEST_F(ZTTextureAtlasTest, movingAQuadShiftsTheOnesBetween)
{
    ZTTextureAtlas* atlas = atlasOf(5, {1, 2, 3, 4, 5});
    atlas->insertQuadFromIndex(3, 0);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{4, 1, 2, 3, 5}));
    atlas->insertQuadFromIndex(0, 4);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{1, 2, 3, 5, 4}));
    atlas->insertQuadFromIndex(2, 2);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{1, 2, 3, 5, 4}));
}

// Shrinking to 2 drops quads 3 and 4 from the total. Growing to 10 keeps both quads and builds
// indices for the new slots: quad q's sixth index is 4q + 1, so quad 9 gives 37.
TEST_F(ZTTextureAtlasTest, shrinkingTruncatesAndGrowingKeepsTheQuads)
{
    ZTTextureAtlas* atlas = atlasOf(5, {1, 2, 3, 4});
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{1, 2}));
    ASSERT_TRUE(atlas->resizeCapacity(10));
    EXPECT_EQ(atlas->getCapacity(), 10u);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{1, 2}));
    EXPECT_EQ(atlas->getIndices()[6 * 9 + 5], 37u);
}

// At capacity 0 the quad storage is gone and drawQuads must cope with an empty atlas. After
// growing to 2, quad 1's sixth index is 4 × 1 + 1 = 5.
TEST_F(ZTTextureAtlasTest, shrinkingToNothingKeepsNoStaleStorageAndCanGrowAgain)
{
    ZTTextureAtlas* atlas = atlasOf(4, {1, 2, 3});
    ASSERT_TRUE(atlas->resizeCapacity(0));
    EXPECT_EQ(atlas->getCapacity(), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_EQ(atlas->getQuads(), nullptr);
    atlas->drawQuads();
    ASSERT_TRUE(atlas->resizeCapacity(2));
    const ztV3F_C4B_T2F_Quad quad = marked(7);
    atlas->insertQuad(&quad, 0);
    EXPECT_EQ(markersOf(atlas), (std::vector<float>{7}));
    EXPECT_EQ(atlas->getIndices()[6 + 5], 5u);
    atlas->drawQuads();
}

// The atlas is made with new rather than the factory, so the test releases it itself after the
// refused init.
TEST_F(ZTTextureAtlasTest, capacityBeyondTheLargestAtlasIsRefused)
{
    auto* atlas = new ZTTextureAtlas();
    EXPECT_FALSE(atlas->initWithTexture(m_texture, ZTTextureAtlas::kMaxCapacity + 1));
    EXPECT_EQ(atlas->getTexture(), nullptr);
    atlas->release();

    ZTTextureAtlas* grown = atlasOf(4, {1});
    // A refused resize leaves the atlas empty, with capacity and total 0, rather than at its old
    // capacity of 4 with its one quad.
    EXPECT_FALSE(grown->resizeCapacity(ZTTextureAtlas::kMaxCapacity + 1));
    EXPECT_EQ(grown->getCapacity(), 0u);
    EXPECT_EQ(grown->getTotalQuads(), 0u);
    grown->drawQuads();
}

// Quad 19999 uses vertices 79996 to 79999, beyond the 65535 that a 16-bit index can hold. Only
// that quad is drawn, so its square at (150, 150) must be red and the squares at (10, 10) must
// stay black.
TEST_F(ZTTextureAtlasTest, quadsPastSixteenThousandDrawWhereTheyAre)
{
    // 16-bit indices would wrap here and draw quad 0's corners instead.
    ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithTexture(m_texture, 20000);
    ASSERT_NE(atlas, nullptr);
    for (unsigned int i = 0; i < 20000; ++i) {
        const ztV3F_C4B_T2F_Quad quad = i == 19999 ? square(150, 150, 20) : square(10, 10, 20);
        atlas->updateQuad(&quad, i);
    }
    m_scene.clear();
    atlas->drawNumberOfQuads(1, 19999);
    EXPECT_EQ(SpriteScene::rgb(160, 160)[0], 255);
    EXPECT_EQ(SpriteScene::rgb(20, 20)[0], 0);
}

// With a total of 1, a run of 2 from 0, a run starting at the total and a start at the largest
// 32-bit value each reach past the total and must draw nothing. drawQuads then draws the one real
// quad.
TEST_F(ZTTextureAtlasTest, runsPastTheTotalAreRefusedAndDrawNothing)
{
    ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithTexture(m_texture, 4);
    const ztV3F_C4B_T2F_Quad quad = square(10, 10, 20);
    atlas->updateQuad(&quad, 0);
    m_scene.clear();
    atlas->drawNumberOfQuads(2, 0);
    atlas->drawNumberOfQuads(1, 1);
    atlas->drawNumberOfQuads(1, 0xFFFFFFFF);
    EXPECT_EQ(SpriteScene::rgb(20, 20)[0], 0);
    atlas->drawQuads();
    EXPECT_EQ(SpriteScene::rgb(20, 20)[0], 255);
}

// removeAllQuads sets the total to 0, so drawQuads has nothing to send.
TEST_F(ZTTextureAtlasTest, removingAllQuadsLeavesNothingToDraw)
{
    ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithTexture(m_texture, 4);
    const ztV3F_C4B_T2F_Quad quad = square(10, 10, 20);
    atlas->updateQuad(&quad, 0);
    atlas->removeAllQuads();
    m_scene.clear();
    atlas->drawQuads();
    EXPECT_EQ(SpriteScene::rgb(20, 20)[0], 0);
}

// A draw uploads the dirty quads and clears the flag. A direct write through getQuads does not set
// it, so the next draw still shows the old square at (10, 10) until updateQuad marks slot 0 for
// upload.
TEST_F(ZTTextureAtlasTest, onlyChangedQuadsAreUploadedAgain)
{
    ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithTexture(m_texture, 4);
    ztV3F_C4B_T2F_Quad quad = square(10, 10, 20);
    atlas->updateQuad(&quad, 0);
    atlas->drawQuads();
    EXPECT_FALSE(atlas->isDirty());
    // Written behind the atlas's back: not uploaded, the buffer keeps the old square.
    atlas->getQuads()[0] = square(100, 100, 20);
    m_scene.clear();
    atlas->drawQuads();
    EXPECT_EQ(SpriteScene::rgb(20, 20)[0], 255);
    quad = square(100, 100, 20);
    atlas->updateQuad(&quad, 0);
    m_scene.clear();
    atlas->drawQuads();
    EXPECT_EQ(SpriteScene::rgb(20, 20)[0], 0);
    EXPECT_EQ(SpriteScene::rgb(110, 110)[0], 255);
}

// Drawing only quad 2 leaves quads 0 and 1 unsent, so the atlas stays dirty. Drawing the run 0 to
// 1 sends them, after which nothing changed is left unsent.
TEST_F(ZTTextureAtlasTest, quadsChangedOutsideADrawnRunAreSentWhenTheirTurnComes)
{
    ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithTexture(m_texture, 4);
    for (unsigned int i = 0; i < 3; ++i) {
        const ztV3F_C4B_T2F_Quad quad = square(10 + 50 * i, 10 + 50 * i, 20);
        atlas->updateQuad(&quad, i);
    }
    atlas->drawNumberOfQuads(1, 2);
    EXPECT_TRUE(atlas->isDirty());
    m_scene.clear();
    atlas->drawNumberOfQuads(2, 0);
    EXPECT_EQ(SpriteScene::rgb(20, 20)[0], 255);
    EXPECT_EQ(SpriteScene::rgb(70, 70)[0], 255);
    EXPECT_FALSE(atlas->isDirty());
}

// Random edits, swapped quad arrays and draws of small atlases: after every draw the vertex buffer's drawn
// run holds the same quads as the edits made, and the atlas's own quads are those of a fresh atlas given
// them in order.
TEST_F(ZTTextureAtlasTest, randomEditsAndDrawsSendWhatTheyDraw)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Gives a value from 0 to n - 1; every call site passes n of at least 1.
        auto below = [&](unsigned int n) {
            return std::uniform_int_distribution<unsigned int>(0, n - 1)(random);
        };
        // Capacity between 1 and 6, small enough that inserts often hit the limit.
        ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithTexture(m_texture, 1 + below(6));
        // The expected markers in slot order; next gives each new quad a marker no other quad has
        // had, so a quad in the wrong place shows up.
        std::vector<float> model;
        float next = 1;
        for (int step = 0; step < 120; ++step) {
            const unsigned int total = static_cast<unsigned int>(model.size());
            const unsigned int capacity = atlas->getCapacity();
            const ztV3F_C4B_T2F_Quad quad = marked(next);
            // Values 0 to 6 pick an edit, and 7 and 8 fall to default, so about two steps in nine
            // draw.
            switch (below(9)) {
            case 0:
                if (capacity) {
                    const unsigned int index = below(capacity);
                    atlas->updateQuad(&quad, index);
                    // Updating past the total counts the skipped slots as marker 0, and the test
                    // expects the atlas to read 0 there too.
                    model.resize(std::max<size_t>(model.size(), index + 1), 0);
                    model[index] = next++;
                }
                break;
            case 1:
                // Insertion needs a free slot; an index equal to the total appends.
                if (total < capacity) {
                    const unsigned int index = below(total + 1);
                    atlas->insertQuad(&quad, index);
                    model.insert(model.begin() + index, next++);
                }
                break;
            case 2:
                if (total) {
                    // The model does the same as insertQuadFromIndex: erase at from, then insert
                    // at to in the shortened vector.
                    const unsigned int from = below(total), to = below(total);
                    atlas->insertQuadFromIndex(from, to);
                    const float moved = model[from];
                    model.erase(model.begin() + from);
                    model.insert(model.begin() + to, moved);
                }
                break;
            case 3:
                if (total) {
                    const unsigned int index = below(total);
                    atlas->removeQuadAtIndex(index);
                    model.erase(model.begin() + index);
                }
                break;
            case 4:
                // Clearing happens only one time in four, so atlases usually keep quads for the
                // later cases.
                if (below(4) == 0) {
                    atlas->removeAllQuads();
                    model.clear();
                }
                break;
            case 5: {
                // One third of resizes go to 0 and the rest to 1 to 8, so emptying, shrinking and
                // growing all occur; the model is then cut to the new capacity.
                const unsigned int size = below(3) == 0 ? 0 : 1 + below(8);
                ASSERT_TRUE(atlas->resizeCapacity(size));
                model.resize(std::min<size_t>(model.size(), size));
                break;
            }
            case 6:
                // A new array of the same quads, renumbered: the buffer holds none of them yet.
                if (capacity) {
                    // calloc zeroes the slots past the total. The test frees the previous array
                    // itself once the atlas holds the new one.
                    auto* quads = static_cast<ztV3F_C4B_T2F_Quad*>(std::calloc(capacity, sizeof(quad)));
                    for (unsigned int i = 0; i < total; ++i) {
                        // Every quad gets a fresh marker, so a draw that sent the buffer's stale
                        // copy would show old markers.
                        quads[i] = marked(model[i] = next++);
                    }
                    ztV3F_C4B_T2F_Quad* old = atlas->getQuads();
                    atlas->setQuads(quads);
                    std::free(old);
                }
                break;
            default:
                if (total) {
                    // start runs from 0 to total - 1 and n from 1 to total - start, so the run
                    // never passes the total.
                    const unsigned int start = below(total);
                    const unsigned int n = 1 + below(total - start);
                    atlas->drawNumberOfQuads(n, start);
                    GLint buffer = 0;
                    // The test reads back whichever buffer the draw left bound for vertex arrays
                    // and takes it to be the atlas's.
                    glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &buffer);
                    std::vector<ztV3F_C4B_T2F_Quad> sent(n);
                    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
                    // Only the drawn run is read back, from its byte offset in the buffer.
                    glGetBufferSubData(GL_ARRAY_BUFFER, start * sizeof(ztV3F_C4B_T2F_Quad),
                                       n * sizeof(ztV3F_C4B_T2F_Quad), sent.data());
                    glBindBuffer(GL_ARRAY_BUFFER, 0);
                    for (unsigned int i = 0; i < n; ++i) {
                        ASSERT_EQ(sent[i].br.vertices.x, model[start + i])
                            << "step " << step << " quad " << start + i;
                    }
                }
            }
            // Checked after every step, whichever case ran.
            ASSERT_EQ(markersOf(atlas), model) << "step " << step;
        }
    }
}

TEST_F(ZTTextureAtlasTest, missingImageGivesNoAtlas)
{
    // A path that cannot be read gives no atlas rather than an empty one.
    EXPECT_EQ(ZTTextureAtlas::textureAtlasWithFile("/nonexistent.png", 4), nullptr);
    ZTTextureAtlas* atlas = ZTTextureAtlas::textureAtlasWithFile(m_dir.path("quadrants.png").c_str(), 4);
    ASSERT_NE(atlas, nullptr);
    // The caller owns the description string; the unique_ptr frees it with delete[].
    std::unique_ptr<char[]> text(atlas->description());
    EXPECT_STREQ(text.get(), "<ZTTextureAtlas | totalQuads = 0>");
}
