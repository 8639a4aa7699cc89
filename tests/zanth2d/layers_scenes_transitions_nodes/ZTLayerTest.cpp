/*
 * Tests scenes and layers without drawing, apart from one test that draws into a 64 x 64 GL
 * context. It checks anchor defaults, colour-layer vertices and per-corner colours, gradient
 * corner colours for each direction and compression setting, opacity scaling, touch registration
 * while running, blending state during draw, and multiplex switching between child layers. Corner
 * colours are read straight from squareColors through small helpers, and the fixture pops the pool
 * manager after each test.
 */
#include <gtest/gtest.h>

#include "GLTestContext.h"

#include <array>

#include "ZTDirector.h"
#include "cocoa/ZTAutoreleasePool.h"
#include "keypad_dispatcher/ZTKeypadDispatcher.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "layers_scenes_transitions_nodes/ZTLayerGradient.h"
#include "layers_scenes_transitions_nodes/ZTLayerMultiplex.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "touch_dispatcher/ZTTouchDispatcher.h"

using namespace zanth2d;

namespace {

// Ints rather than GLubyte, so a failing comparison prints numbers instead of characters.
struct Corner
{
    int r, g, b, a;
};

// Corners in the layer's order: bottom-left, bottom-right, top-left, top-right.
Corner corner(ZTLayerColor* layer, int index)
{
    // Each corner takes 4 bytes: index 2 (top-left) is bytes 8 to 11.
    const GLubyte* c = layer->squareColors() + index * 4;
    return Corner{c[0], c[1], c[2], c[3]};
}

::testing::AssertionResult is(const Corner& c, int r, int g, int b, int a)
{
    if (c.r == r && c.g == g && c.b == b && c.a == a) {
        return ::testing::AssertionSuccess();
    }
    // On a mismatch the message shows both tuples, seen then expected.
    return ::testing::AssertionFailure() << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ") != ("
                                         << r << "," << g << "," << b << "," << a << ")";
}

ztColor4B rgba(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    ztColor4B c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

class Layers : public ::testing::Test
{
protected:
    // Runs after every Layers test; the death test below is a plain TEST and skips it.
    void TearDown() override { ZTPoolManager::getInstance()->pop(); }
};

} // namespace

TEST_F(Layers, sceneAndLayerAreAnchoredAtTheirCentreWithoutMovingTheirOrigin)
{
    ZTScene* scene = ZTScene::node();
    ASSERT_NE(nullptr, scene);
    // With the relative anchor point off, the 0.5 anchor does not shift the node's origin.
    EXPECT_FALSE(scene->getIsRelativeAnchorPoint());
    EXPECT_EQ(0.5f, scene->getAnchorPoint().x);
    EXPECT_EQ(0.5f, scene->getAnchorPoint().y);
    ZTLayer* layer = ZTLayer::node();
    ASSERT_NE(nullptr, layer);
    EXPECT_FALSE(layer->getIsRelativeAnchorPoint());
    EXPECT_FALSE(layer->getIsTouchEnabled());
    EXPECT_EQ(0.5f, layer->getAnchorPoint().y);
}

TEST_F(Layers, colourLayerCornersFollowSizeColourAndOpacity)
{
    ZTLayerColor* layer = ZTLayerColor::layerWithColorWidthHeight(rgba(10, 20, 30, 40), 100, 50);
    ASSERT_NE(nullptr, layer);
    const GLfloat* v = layer->squareVertices();
    // Vertices are x, y pairs in corner order: (0,0), (100,0), (0,50), (100,50).
    EXPECT_EQ((std::vector<GLfloat>{0, 0, 100, 0, 0, 50, 100, 50}), std::vector<GLfloat>(v, v + 8));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(is(corner(layer, i), 10, 20, 30, 40));
    }
    // Opacity and colour are set one after the other; the top-right corner then carries both,
    // green at alpha 200.
    layer->setOpacity(200);
    ztColor3B green;
    green.r = 0;
    green.g = 255;
    green.b = 0;
    layer->setColor(green);
    EXPECT_TRUE(is(corner(layer, 3), 0, 255, 0, 200));
    // Changing the width moves the right-hand x values (index 2 is bottom-right x) and leaves the
    // heights; index 7, the top-right y, stays 50.
    layer->changeWidth(30);
    EXPECT_EQ(30.0f, layer->getContentSize().width);
    EXPECT_EQ(50.0f, layer->getContentSize().height);
    EXPECT_EQ(30.0f, layer->squareVertices()[2]);
    EXPECT_EQ(50.0f, layer->squareVertices()[7]);
    // The colour layer's blend function is (ONE, ONE_MINUS_SRC_ALPHA).
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), layer->getBlendFunc().src);
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), layer->getBlendFunc().dst);
}

TEST_F(Layers, colourLayerVerticesArePixels)
{
    // Created at scale 2: vertices are in pixels (200 x 100) while the content size stays 100
    // points wide.
    ZTDirector::sharedDirector()->setContentScaleFactor(2.0f);
    ZTLayerColor* layer = ZTLayerColor::layerWithColorWidthHeight(rgba(1, 2, 3, 4), 100, 50);
    ZTDirector::sharedDirector()->setContentScaleFactor(1.0f);
    EXPECT_EQ(200.0f, layer->squareVertices()[6]);
    EXPECT_EQ(100.0f, layer->squareVertices()[7]);
    EXPECT_EQ(100.0f, layer->getContentSize().width);
}

// Corners bottom-left, bottom-right, top-left, top-right, as the layer orders them.
TEST_F(Layers, gradientCornersFollowTheColoursTheDirectionAndTheCompression)
{
    // An ASSERT inside the lambda returns only from the lambda, so a null layer skips its own
    // checks.
    const auto check = [](const char* name, ZTLayerGradient* layer, const std::array<Corner, 4>& corners) {
        ASSERT_NE(nullptr, layer) << name;
        for (int i = 0; i < 4; ++i) {
            const Corner& c = corners[i];
            EXPECT_TRUE(is(corner(layer, i), c.r, c.g, c.b, c.a)) << name << ", corner " << i;
        }
    };
    const ztColor4B red = rgba(255, 0, 0, 255);
    const ztColor4B blue = rgba(0, 0, 255, 255);
    ZTLayerGradient* compressed = ZTLayerGradient::layerWithColor(red, blue);
    // Compression is on by default, and the default vertical direction puts the start colour (red)
    // at the top corners 2 and 3 and the end colour (blue) at the bottom.
    EXPECT_TRUE(compressed->getIsCompressedInterpolation());
    check("compressed vertical: both colours exactly", compressed,
          {{{0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}});
    ZTLayerGradient* uncompressed = ZTLayerGradient::layerWithColor(red, blue);
    // With compression off, 255 * 0.854 = 217.8 and 255 * 0.146 = 37.2 appear as 217 and 37.
    uncompressed->setIsCompressedInterpolation(false);
    // (sqrt 2 + 1) / (2 sqrt 2) = 0.854 of the start colour at the top, 0.146 at the bottom.
    check("uncompressed: blended by the direction", uncompressed,
          {{{37, 0, 217, 255}, {37, 0, 217, 255}, {217, 0, 37, 255}, {217, 0, 37, 255}}});
    // Compressed (1, 1): the bottom-left corner is the start, the top-right the end, the others halfway.
    check("diagonal",
          ZTLayerGradient::layerWithColor(rgba(200, 100, 0, 255), rgba(0, 100, 200, 255), ZTPoint(1, 1)),
          {{{200, 100, 0, 255}, {100, 100, 100, 255}, {100, 100, 100, 255}, {0, 100, 200, 255}}});
    // A zero direction vector gives every corner the start colour.
    check("zero vector: the start colour everywhere",
          ZTLayerGradient::layerWithColor(rgba(9, 8, 7, 255), rgba(200, 200, 200, 255), ZTPoint(0, 0)),
          {{{9, 8, 7, 255}, {9, 8, 7, 255}, {9, 8, 7, 255}, {9, 8, 7, 255}}});
}

TEST_F(Layers, gradientOpacitiesAreScaledByTheLayerOpacity)
{
    ZTLayerGradient* layer = ZTLayerGradient::layerWithColor(rgba(255, 255, 255, 200), rgba(0, 0, 0, 100));
    // Layer opacity starts at 255 whatever the colours' alphas: the top-left corner shows the
    // start alpha 200, the bottom-left the end alpha 100.
    EXPECT_EQ(255, layer->getOpacity());
    EXPECT_EQ(200, corner(layer, 2).a);
    EXPECT_EQ(100, corner(layer, 0).a);
    layer->setOpacity(127);
    // trunc(200 * 127/255) = 99, trunc(100 * 127/255) = 49.
    EXPECT_EQ(99, corner(layer, 2).a);
    EXPECT_EQ(49, corner(layer, 0).a);
    layer->setEndOpacity(0);
    EXPECT_EQ(0, corner(layer, 0).a);
    // A new start colour changes the top corners' RGB and keeps their scaled alpha of 99.
    layer->setStartColor(ztColor3B{1, 2, 3});
    EXPECT_TRUE(is(corner(layer, 3), 1, 2, 3, 99));
}

TEST_F(Layers, touchRegistrationFollowsTheRunningState)
{
    ZTTouchDispatcher* dispatcher = ZTTouchDispatcher::sharedDispatcher();
    ZTLayer* layer = ZTLayer::node();
    layer->setIsTouchEnabled(true);
    // Enabling touch before onEnter registers nothing; once running, each toggle registers or
    // removes the handler, and onExit removes it.
    EXPECT_EQ(nullptr, dispatcher->findHandler(layer));
    layer->onEnter();
    EXPECT_NE(nullptr, dispatcher->findHandler(layer));
    layer->setIsTouchEnabled(false);
    EXPECT_EQ(nullptr, dispatcher->findHandler(layer));
    layer->setIsTouchEnabled(true);
    EXPECT_NE(nullptr, dispatcher->findHandler(layer));
    layer->onExit();
    EXPECT_EQ(nullptr, dispatcher->findHandler(layer));
}

TEST_F(Layers, colourLayerDrawsOpaqueWithTheCurrentBlendingAndTranslucentWithSourceAlpha)
{
    // Sets up a 64 x 64 pixel orthographic view with vertex, colour and texture-coordinate arrays
    // and blending on, then fills it with red.
    GLTestContext context(64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_BLEND);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // An opaque layer keeps whatever blending is set: (ZERO, ONE) leaves the red background alone.
    glBlendFunc(GL_ZERO, GL_ONE);
    ZTLayerColor::layerWithColorWidthHeight(rgba(0, 255, 0, 255), 32, 64)->draw();
    // Pixel (10, 10) lies inside the 32-wide green layer yet stays red, because the blend function
    // is (ZERO, ONE).
    auto pixel = GLTestContext::readPixel(10, 10);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(GL_ZERO, src);

    // A translucent one blends with source alpha and restores (ONE, ONE_MINUS_SRC_ALPHA).
    ZTLayerColor::layerWithColorWidthHeight(rgba(0, 0, 255, 128), 64, 64)->draw();
    // At x = 40 only the translucent layer covers red: red is 255 * (1 - 128/255) = 127 and blue
    // is 255 * 128/255 = 128.
    pixel = GLTestContext::readPixel(40, 10);
    EXPECT_NEAR(127, pixel[0], 1);
    EXPECT_NEAR(128, pixel[2], 1);
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(GL_ONE, src);
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
    // Draw leaves texturing and the texture-coordinate array enabled; the lines below disable
    // these together with the states enabled above.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

TEST_F(Layers, multiplexShowsOneLayerAtATime)
{
    ZTLayer* first = ZTLayer::node();
    ZTLayer* second = ZTLayer::node();
    ZTLayer* third = ZTLayer::node();
    // The nullptr ends the layer list; only the first layer becomes a child, and addLayer adds the
    // third without showing it.
    ZTLayerMultiplex* multiplex = ZTLayerMultiplex::layerWithLayers(first, second, nullptr);
    ASSERT_NE(nullptr, multiplex);
    multiplex->addLayer(third);
    EXPECT_EQ(1u, multiplex->getChildrenCount());
    EXPECT_EQ(multiplex, first->getParent());

    // switchTo takes the current layer off the multiplex and adds the one at the given index, so
    // there is still one child.
    multiplex->switchTo(2);
    EXPECT_EQ(2u, multiplex->enabledLayer());
    EXPECT_EQ(nullptr, first->getParent());
    EXPECT_EQ(multiplex, third->getParent());
    EXPECT_EQ(1u, multiplex->getChildrenCount());

    const unsigned int before = third->retainCount();
    // Switching away drops the third layer's retain count by 2.
    multiplex->switchToAndReleaseMe(1);
    EXPECT_EQ(before - 2, third->retainCount());
    EXPECT_EQ(multiplex, second->getParent());
}

TEST_F(Layers, multiplexOfOneLayerShowsIt)
{
    ZTLayer* only = ZTLayer::node();
    ZTLayerMultiplex* multiplex = ZTLayerMultiplex::layerWithLayer(only);
    EXPECT_EQ(multiplex, only->getParent());
    EXPECT_EQ(0u, multiplex->enabledLayer());
}

// A plain TEST, so the Layers fixture's TearDown does not run; the regex escapes the parentheses
// of the assertion text.
TEST(LayersDeathTest, switchingPastTheLastLayerIsAProgrammingError)
{
    ZTLayerMultiplex* multiplex = ZTLayerMultiplex::layerWithLayer(ZTLayer::node());
    // With one layer, index 1 is past the end and fails the bounds assertion.
    EXPECT_DEATH(multiplex->switchTo(1), "n < m_pLayers->count\\(\\)");
}
