/*
 * Tests for the grids that capture a node into a texture and draw it back through a mesh:
 * ZTGrid3D, which has one shared lattice of points, and ZTTiledGrid3D, which gives each tile its
 * own four corners. Each test opens its own DirectorWindow. Most tests first read the sizes, index
 * lists and corner positions a new grid builds for the window. Later tests attach the grid to a
 * scene drawn by runHalvesScene, turn it on, and check the pixels on screen. The last tests check
 * the grid sizes that are refused and the warning that is printed for each.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

#include "DirectorWindow.h"
#include "GLTestContext.h"
#include "PointIs.h"
#include "PrintedOutput.h"
#include "effects/ZTGrid.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

using RGB = std::array<int, 3>;

// A scene red on its left half and green on its right half, running in the window.
ZTScene* runHalvesScene(DirectorWindow& window)
{
    // The halves split the window's width: in a 480 x 320 window each layer is 240 x 320, and the
    // right one starts at x = 240.
    const ZTSize size = window.director()->getWinSize();
    ZTScene* scene = ZTScene::node();
    ZTLayerColor* left =
        ZTLayerColor::layerWithColorWidthHeight(ztColor4B{255, 0, 0, 255}, size.width / 2, size.height);
    ZTLayerColor* right =
        ZTLayerColor::layerWithColorWidthHeight(ztColor4B{0, 255, 0, 255}, size.width / 2, size.height);
    right->setPosition(size.width / 2, 0);
    scene->addChild(left);
    scene->addChild(right);
    window.director()->runWithScene(scene);
    // The frames are run before returning, so callers can add a grid to a scene that has already
    // been drawn.
    window.frames(2);
    return scene;
}

std::vector<GLushort> slice(const std::vector<GLushort>& indices, size_t from, size_t count)
{
    // The caller must keep from + count within indices.size(); the iterator range is not checked.
    return std::vector<GLushort>(indices.begin() + from, indices.begin() + from + count);
}

} // namespace

// Sizes and meshes

TEST(GridCapture, aWindowOf960x640GivesA1024TextureAndTenByEightStepsOf96x80)
{
    DirectorWindow window(960, 640);
    ZTGrid3D* grid = ZTGrid3D::gridWithSize(ztg(10, 8));
    ASSERT_NE(grid, nullptr);
    // Each side is rounded up to a power of two, so 960 becomes 1024 and 640 becomes 1024, while
    // the content size stays at the window's size.
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 1024u);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 1024u);
    EXPECT_EQ(grid->getTexture()->getContentSizeInPixels().width, 960);
    EXPECT_EQ(grid->getTexture()->getContentSizeInPixels().height, 640);
    // The step is the window size divided by the grid size: 960 / 10 = 96 and 640 / 8 = 80.
    EXPECT_TRUE(pointIs(grid->getStep(), 96, 80));
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(grid->getReuseGrid(), 0);

    // The lattice has 11 x 9 points; tile (x, y) is numbered y * 10 + x and joins a, b, d, b, c, d.
    const std::vector<GLushort>& indices = grid->getIndices();
    ASSERT_EQ(indices.size(), 10u * 8u * 6u);
    // Lattice point (x, y) is numbered x * 9 + y, so tile (0, 0) has a = 0, b = (1, 0) = 9, c =
    // (1, 1) = 10 and d = (0, 1) = 1.
    EXPECT_EQ(slice(indices, 0, 6), (std::vector<GLushort>{0, 9, 1, 9, 10, 1}));
    // Tile (9, 7) starts at index (7 * 10 + 9) * 6 = 474. Its corners are a = 9 * 9 + 7 = 88, b =
    // 97, c = 98 and d = 89.
    EXPECT_EQ(slice(indices, (7 * 10 + 9) * 6, 6), (std::vector<GLushort>{88, 97, 89, 97, 98, 89}));
    // The top-right lattice point is (10 * 96, 8 * 80).
    const ztVertex3F topRight = grid->vertex(ztg(10, 8));
    EXPECT_TRUE(pointIs(topRight, 960, 640));

    ZTTiledGrid3D* tiled = ZTTiledGrid3D::gridWithSize(ztg(10, 8));
    ASSERT_NE(tiled, nullptr);
    ASSERT_EQ(tiled->getIndices().size(), 80u * 6u);
    // Each tile has its own four vertices, so the 80th tile (number 79) starts at 79 * 4 = 316 and
    // uses the pattern 0, 1, 2, 1, 2, 3.
    EXPECT_EQ(slice(tiled->getIndices(), 79 * 6, 6), (std::vector<GLushort>{316, 317, 318, 317, 318, 319}));
    const ztQuad3 last = tiled->tile(ztg(9, 7));
    // Tile (9, 7) spans from (9 * 96, 7 * 80) to (10 * 96, 8 * 80).
    EXPECT_TRUE(pointIs(last.bl, 864, 560));
    EXPECT_TRUE(pointIs(last.tr, 960, 640));
}

TEST(GridCapture, aTwoByOneLatticeSharesItsMiddleEdge)
{
    DirectorWindow window(480, 320);
    ZTGrid3D* grid = ZTGrid3D::gridWithSize(ztg(2, 1));
    ASSERT_NE(grid, nullptr);
    // The 3 x 2 lattice numbers point (x, y) as x * 2 + y. Tile 1's corners are therefore 2, 4, 5
    // and 3, and it shares points 2 and 3 with tile 0.
    EXPECT_EQ(grid->getIndices(), (std::vector<GLushort>{0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3}));
    // There are 6 lattice points with 2 texture coordinates each.
    EXPECT_EQ(grid->getTexCoordinates().size(), 6u * 2u);
    const ztVertex3F middleTop = grid->vertex(ztg(1, 1));
    EXPECT_TRUE(pointIs(middleTop, 240, 320));
}

TEST(GridCapture, aTileIsReadFromItsOwnTwelveFloats)
{
    DirectorWindow window(480, 320);
    ZTTiledGrid3D* grid = ZTTiledGrid3D::gridWithSize(ztg(2, 3));
    ASSERT_NE(grid, nullptr);
    // Tiles are stored x outer, y inner: (1, 0) is the fourth, floats 36 to 47.
    const ztQuad3 tile = grid->tile(ztg(1, 0));
    EXPECT_TRUE(pointIs(tile.bl, 240, 0));
    EXPECT_FLOAT_EQ(tile.tr.x, 480);
    // Each tile is 320 / 3 high, so the top edge falls at a fraction that needs a tolerance.
    EXPECT_NEAR(tile.tr.y, 320 / 3.0f, 1e-4);
    // Tile 3 uses vertices 3 * 4 = 12 to 15.
    EXPECT_EQ(slice(grid->getIndices(), 3 * 6, 6), (std::vector<GLushort>{12, 13, 14, 13, 14, 15}));

    const ztQuad3 moved{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    grid->setTile(ztg(1, 0), moved);
    EXPECT_FLOAT_EQ(grid->tile(ztg(1, 0)).tr.z, 12);
    EXPECT_FLOAT_EQ(grid->originalTile(ztg(1, 0)).tr.z, 0) << "the original stays";
    EXPECT_FLOAT_EQ(grid->tile(ztg(0, 2)).bl.x, 0) << "the neighbour in storage stays";
    // Tile (1, 1) sits directly above tile (1, 0), so its bottom edge equals the unchanged top
    // edge of tile (1, 0).
    EXPECT_FLOAT_EQ(grid->tile(ztg(1, 1)).bl.y, tile.tl.y);
}

TEST(GridCapture, flippingTheTextureReadsRowsFromTheTop)
{
    DirectorWindow window(960, 640);
    ZTGrid3D* grid = ZTGrid3D::gridWithSize(ztg(10, 8));
    ASSERT_NE(grid, nullptr);
    // Element 1 is the v coordinate of the first lattice point, (0, 0).
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[1], 0);
    grid->setIsTextureFlipped(true);
    EXPECT_TRUE(grid->isTextureFlipped());
    // When the texture is flipped, that point reads at the content height over the texture height:
    // 640 / 1024 = 0.625.
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[1], 640.0f / 1024.0f)
        << "vertex y = 0 reads the image's top row";
    EXPECT_EQ(grid->getIndices().size(), 10u * 8u * 6u) << "the mesh is rebuilt, not added to";
    grid->setIsTextureFlipped(false);
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[1], 0);
}

// Reuse and activation

TEST(GridCapture, reuseTakesTheCurrentShapeOnlyWhileTheCountLasts)
{
    DirectorWindow window(480, 320);
    ZTGrid3D* grid = ZTGrid3D::gridWithSize(ztg(4, 4));
    ASSERT_NE(grid, nullptr);
    grid->setVertex(ztg(1, 1), ztVertex3F{5, 6, 7});

    grid->reuse();
    // The unchanged original of (1, 1) is at 1 * (480 / 4) = 120.
    EXPECT_FLOAT_EQ(grid->originalVertex(ztg(1, 1)).x, 120) << "a count of 0 changes nothing";

    grid->setReuseGrid(1);
    // With a count of 1, reuse copies the current vertices into the originals and brings the count
    // down to 0.
    grid->reuse();
    EXPECT_FLOAT_EQ(grid->originalVertex(ztg(1, 1)).x, 5);
    EXPECT_FLOAT_EQ(grid->originalVertex(ztg(1, 1)).z, 7);
    EXPECT_EQ(grid->getReuseGrid(), 0);
}

TEST(GridCapture, deactivatingRestoresTheDirectorsProjectionEvenWhenNeverDrawn)
{
    DirectorWindow window(480, 320);
    const auto expected = GLTestContext::projectionMatrix();
    ZTTiledGrid3D* grid = ZTTiledGrid3D::gridWithSize(ztg(3, 3));
    ASSERT_NE(grid, nullptr);
    // The projection is reset to identity here, so the final check only passes if turning the grid
    // off writes the director's projection back.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    grid->setActive(true);
    grid->setActive(false);
    EXPECT_EQ(GLTestContext::projectionMatrix(), expected);
}

// Drawing through a grid

TEST(GridCapture, anUntouchedGridShowsTheNodeAsItWasAndKeepsTheClearColour)
{
    DirectorWindow window(480, 320);
    ZTScene* scene = runHalvesScene(window);
    // An 18 x 12 grid over 480 x 320 gives square tiles 26.67 pixels on each side.
    ZTTiledGrid3D* grid = ZTTiledGrid3D::gridWithSize(ztg(18, 12));
    ASSERT_NE(grid, nullptr);
    scene->setGrid(grid);
    grid->setActive(true);
    // This clear colour is 51, 102, 153 in bytes.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    window.frames(2);
    // The points sit on both sides of the split at x = 240 and near the window's corners.
    EXPECT_TRUE(pixelsAre(
        {{10, 10, {255, 0, 0}}, {235, 300, {255, 0, 0}}, {245, 20, {0, 255, 0}}, {470, 310, {0, 255, 0}}}));

    // A tile turned off lets the screen's own clear colour through, frame after frame.
    grid->setTile(ztg(2, 3), ztQuad3{});
    window.frames(2);
    // Tile (2, 3) covers x from 53.3 to 80 and y from 80 to 106.7. The point (60, 90) falls inside
    // it, and (100, 90) is in the next tile, which is still red.
    EXPECT_TRUE(pixelsAre({{60, 90, {51, 102, 153}}, {100, 90, {255, 0, 0}}}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GridCapture, theLargestTiledGridTheIndicesAddressDrawsWhole)
{
    DirectorWindow window(480, 320);
    ZTScene* scene = runHalvesScene(window);
    // 128 * 128 tiles with 4 vertices each make 65536 vertices, so the highest index is 65535, the
    // largest a GLushort holds.
    ZTTiledGrid3D* grid = ZTTiledGrid3D::gridWithSize(ztg(128, 128));
    ASSERT_NE(grid, nullptr);
    scene->setGrid(grid);
    grid->setActive(true);
    window.frames(2);
    EXPECT_TRUE(pixelsAre({{477, 317, {0, 255, 0}}, {2, 317, {255, 0, 0}}}));
}

// Refusals

TEST(GridCapture, gridSizesNoMeshCanAddressAreRefusedWithOneWarning)
{
    DirectorWindow window(480, 320);
    const struct
    {
        bool tiled;
        ztGridSize size;
    } refused[] = {{false, ztg(0, 4)},
                   {true, ztg(4, -1)},
                   {false, ztg(256, 255)},
                   {true, ztg(160, 120)},
                   {true, ztg(1 << 20, 1 << 20)}};
    for (const auto& row : refused) {
        SCOPED_TRACE(testing::Message() << (row.tiled ? "tiled " : "") << row.size.x << " x " << row.size.y);
        ZTGridBase* grid = nullptr;
        const std::string output =
            printedBy([&] {
                grid = row.tiled ? static_cast<ZTGridBase*>(ZTTiledGrid3D::gridWithSize(row.size))
                                 : ZTGrid3D::gridWithSize(row.size);
            }).out;
        EXPECT_EQ(grid, nullptr);
        // Exactly one line is printed per refused size.
        EXPECT_EQ(lineBreaks(output), 1) << output;
        EXPECT_NE(output.find(row.tiled ? "ZTTiledGrid3D: WARNING:" : "ZTGrid3D: WARNING:"),
                  std::string::npos);
    }
    EXPECT_EQ(ZTTiledGrid3D::gridWithSize(ztg(4, 3), nullptr, false), nullptr);

    ZTGrid3D* largest = nullptr;
    // 255 x 255 makes 256 * 256 = 65536 points, the largest lattice that is accepted, and no
    // warning is printed.
    EXPECT_EQ(printedBy([&] { largest = ZTGrid3D::gridWithSize(ztg(255, 255)); }).out, "");
    EXPECT_NE(largest, nullptr);
}

TEST(GridCapture, anIncompleteFramebufferIsReportedOnceAndTheNodeDrawnUnwarped)
{
    DirectorWindow window(480, 320);
    ZTScene* scene = runHalvesScene(window);
    auto* empty = new ZTTexture2D();
    unsigned char pixel[4] = {0, 0, 0, 0};
    // A texture of zero width and height leaves the grabber's framebuffer incomplete.
    empty->initWithData(pixel, kZTTexture2DPixelFormat_RGBA8888, 0, 0, ZTSize(0, 0));
    ZTTiledGrid3D* grid = nullptr;
    const std::string output =
        printedBy([&] { grid = ZTTiledGrid3D::gridWithSize(ztg(2, 2), empty, false); }).out;
    // The test's own reference to the texture is dropped once the grid has been built with it.
    empty->release();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(lineBreaks(output), 1) << output;
    EXPECT_NE(output.find("ZTGrabber: WARNING:"), std::string::npos);

    scene->setPosition(20, 10);
    scene->setGrid(grid);
    grid->setActive(true);
    // Drawing prints nothing further; the warning came once, when the grid was made.
    EXPECT_EQ(printedBy([&] { window.frames(2); }).out, "");
    // The scene was moved to (20, 10), so x = 15 lies to the left of it and shows black.
    EXPECT_EQ(DirectorWindow::pixel(15, 100), (RGB{0, 0, 0})) << "the scene is drawn where it is, moved";
    EXPECT_TRUE(pixelsAre({{25, 100, {255, 0, 0}}, {300, 100, {0, 255, 0}}}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
