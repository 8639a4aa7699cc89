// The triangles of rectangle looks, from a seeded generator of looks: they cover the rounded box and its
// border and nothing else, smoothed edges stay within half a pixel of the box, and gradients give each
// corner the stops' blend at its place.

#include <gtest/gtest.h>

#include "SeedRuns.h"
#include "misc_nodes/ZTRectangleShape.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

using namespace zanth2d;

namespace {

constexpr float kPi = 3.14159265f;

struct Generated
{
    ZTRectangleLook look;
    std::string text;
};

Generated randomLook(std::mt19937& random, bool antialiased)
{
    const auto between = [&random](float from, float to) {
        return std::uniform_real_distribution<float>(from, to)(random);
    };
    const auto byte = [&random] { return GLubyte(std::uniform_int_distribution<int>(0, 255)(random)); };
    Generated made;
    ZTRectangleLook& look = made.look;
    look.width = std::round(between(2, 200));
    look.height = std::round(between(2, 200));
    look.radius = random() % 2 ? std::round(between(0, std::min(look.width, look.height) * 0.6f)) : 0.0f;
    look.borderWidth = random() % 3 == 0 ? std::round(between(1, 8)) : 0.0f;
    look.color = ztColor4B{byte(), byte(), byte(), GLubyte(random() % 4 ? 255 : byte())};
    look.borderColor = ztColor4B{byte(), byte(), byte(), 255};
    look.antialiased = antialiased;
    std::ostringstream text;
    text << look.width << " x " << look.height << ", radius " << look.radius << ", border "
         << look.borderWidth << ", fill alpha " << int(look.color.a);
    made.text = text.str();
    return made;
}

// The area the quads cover; strips of four corners, two triangles each.
double coveredArea(const ZTRectangleShape& shape)
{
    const std::vector<GLfloat>& v = shape.vertices();
    double area = 0;
    const auto triangle = [&v](size_t a, size_t b, size_t c) {
        return std::fabs((v[b * 2] - v[a * 2]) * (v[c * 2 + 1] - v[a * 2 + 1]) -
                         (v[c * 2] - v[a * 2]) * (v[b * 2 + 1] - v[a * 2 + 1])) /
               2.0;
    };
    for (size_t q = 0; q < shape.quadCount(); ++q) {
        area += triangle(q * 4, q * 4 + 1, q * 4 + 2) + triangle(q * 4 + 2, q * 4 + 1, q * 4 + 3);
    }
    return area;
}

// A box with round corners of this radius: the area of its rounded outline, and how much less a corner
// drawn with as few as three segments a quarter covers.
double roundedArea(double width, double height, double radius)
{
    return width * height - (4 - kPi) * radius * radius;
}

double fewestSegmentsLoss(double radius)
{
    return 4 * radius * radius / 2 * (kPi / 2 - 3 * std::sin(kPi / 6));
}

} // namespace

TEST(RectangleShape, theQuadsCoverTheRoundedBoxAndItsBorderAndNothingMore)
{
    // Seed 16 draws a clear fill over a border.
    for (const unsigned seed : {seedOr("ZANTH_SHAPE_COVER", 4711), 16u}) {
        std::mt19937 random(seed);
        for (int i = 0; i < 300; ++i) {
            Generated made = randomLook(random, false);
            ZTRectangleLook& look = made.look;
            ZTRectangleShape shape;
            shape.build(look, 0.5f, 0.5f, 1.0f);
            const float radius = std::min({look.radius, look.width / 2, look.height / 2});
            const double whole = roundedArea(look.width, look.height, radius);
            const double area = coveredArea(shape);
            // A clear fill leaves the border alone, as below; the border is opaque.
            if (look.color.a > 0) {
                EXPECT_LE(area, whole + 1e-2 * whole) << made.text;
                EXPECT_GE(area, whole - fewestSegmentsLoss(radius) - 1e-2 * whole) << made.text;
            }
            for (size_t k = 0; k < shape.vertices().size(); k += 2) {
                EXPECT_GE(shape.vertices()[k], -1e-3f);
                EXPECT_LE(shape.vertices()[k], look.width + 1e-3f);
                EXPECT_GE(shape.vertices()[k + 1], -1e-3f);
                EXPECT_LE(shape.vertices()[k + 1], look.height + 1e-3f);
            }
            EXPECT_EQ(shape.isOpaque(), look.color.a == 255 || look.color.a == 0) << made.text;

            // Without a fill, only the border: the box less what lies inside the border.
            look.color.a = 0;
            shape.build(look, 0.5f, 0.5f, 1.0f);
            const float border = std::min(look.borderWidth, std::min(look.width, look.height) / 2);
            if (border <= 0) {
                EXPECT_EQ(shape.quadCount(), 0u) << made.text;
                continue;
            }
            const double inner = roundedArea(look.width - 2 * border, look.height - 2 * border,
                                             std::max(0.0f, radius - border));
            EXPECT_NEAR(coveredArea(shape), whole - inner, fewestSegmentsLoss(radius) + 1e-2 * whole)
                << made.text;
        }
    }
}

TEST(RectangleShape, smoothedEdgesFadeToClearWithinHalfAPixelOfTheBox)
{
    std::mt19937 random(seedOr("ZANTH_SHAPE_SMOOTH", 99));
    for (int i = 0; i < 200; ++i) {
        const Generated made = randomLook(random, true);
        // Half a pixel at a scale of two: a quarter of a point.
        ZTRectangleShape shape;
        shape.build(made.look, 0.25f, 0.25f, 1.0f);
        if (made.look.color.a == 0 && made.look.borderWidth <= 0)
            continue;
        ASSERT_GT(shape.quadCount(), 0u) << made.text;
        EXPECT_FALSE(shape.isOpaque());
        int clear = 0;
        for (size_t k = 0; k < shape.vertices().size(); k += 2) {
            const float x = shape.vertices()[k];
            const float y = shape.vertices()[k + 1];
            EXPECT_GE(x, -0.25f - 1e-3f) << made.text;
            EXPECT_LE(x, made.look.width + 0.25f + 1e-3f) << made.text;
            EXPECT_GE(y, -0.25f - 1e-3f) << made.text;
            EXPECT_LE(y, made.look.height + 0.25f + 1e-3f) << made.text;
            // Corners outside the box are the clear outer edge of the band.
            const bool outside =
                x < -1e-3f || y < -1e-3f || x > made.look.width + 1e-3f || y > made.look.height + 1e-3f;
            if (outside) {
                EXPECT_EQ(shape.colors()[k * 2 + 3], 0) << made.text;
                ++clear;
            }
        }
        EXPECT_GT(clear, 0) << made.text;
    }
}

TEST(RectangleShape, gradientsGiveEachCornerTheBlendOfTheStopsAtItsPlace)
{
    // Past the 200th look come stops that share a place, their corners read back a rounding before it.
    std::mt19937 random(seedOr("ZANTH_SHAPE_GRADIENT", 1234));
    for (int i = 0; i < 400; ++i) {
        Generated made = randomLook(random, false);
        ZTRectangleLook& look = made.look;
        look.borderWidth = 0;
        look.horizontalGradient = random() % 2;
        const int stops = 2 + int(random() % 3);
        for (int s = 0; s < stops; ++s) {
            look.gradient.push_back(ZTRectangleLook::Stop{
                float(random() % 101) / 100.0f,
                ztColor4B{GLubyte(random() % 256), GLubyte(random() % 256), GLubyte(random() % 256), 255}});
        }
        std::sort(look.gradient.begin(), look.gradient.end(),
                  [](const ZTRectangleLook::Stop& a, const ZTRectangleLook::Stop& b) {
                      return a.position < b.position;
                  });
        ZTRectangleShape shape;
        shape.build(look, 0.5f, 0.5f, 1.0f);
        const float length = look.horizontalGradient ? look.width : look.height;
        for (size_t k = 0; k < shape.vertices().size() / 2; ++k) {
            // Along the gradient from its start: x, or y from the top.
            const float along =
                look.horizontalGradient ? shape.vertices()[k * 2] : look.height - shape.vertices()[k * 2 + 1];
            const float position = along / length;
            const std::vector<ZTRectangleLook::Stop>& g = look.gradient;
            const auto channel = [](const ztColor4B& color, int c) {
                return float(c == 0 ? color.r : c == 1 ? color.g : color.b);
            };
            const auto near = [&](const float* expected) {
                bool same = true;
                for (int c = 0; c < 3; ++c)
                    same = same && std::fabs(shape.colors()[k * 4 + size_t(c)] - expected[c]) <= 2.0f;
                return same;
            };
            float expected[3] = {};
            size_t next = 0;
            while (next < g.size() && g[next].position < position)
                ++next;
            for (int c = 0; c < 3; ++c) {
                if (next == 0) {
                    expected[c] = channel(g.front().color, c);
                } else if (next == g.size()) {
                    expected[c] = channel(g.back().color, c);
                } else {
                    const float span = g[next].position - g[next - 1].position;
                    const float t = span > 0 ? (position - g[next - 1].position) / span : 1.0f;
                    expected[c] = channel(g[next - 1].color, c) +
                                  (channel(g[next].color, c) - channel(g[next - 1].color, c)) * t;
                }
            }
            bool matches = near(expected);
            // Where stops share a place the colour jumps: a corner there, to the rounding of its place read
            // back from its position, may have the colour of any stop there.
            for (const ZTRectangleLook::Stop& stop : g) {
                const float own[3] = {channel(stop.color, 0), channel(stop.color, 1), channel(stop.color, 2)};
                matches = matches || (std::fabs(stop.position - position) < 1e-4f && near(own));
            }
            EXPECT_TRUE(matches) << made.text << ", corner " << k << " at " << position;
        }
    }
}

TEST(RectangleShape, opacityFadesEveryCornerAndAClearLookDrawsNothing)
{
    ZTRectangleLook look;
    look.width = 40;
    look.height = 20;
    look.radius = 6;
    look.color = ztColor4B{200, 100, 50, 255};
    look.antialiased = true;
    ZTRectangleShape shape;
    shape.build(look, 0.5f, 0.5f, 0.5f);
    ASSERT_GT(shape.quadCount(), 0u);
    for (size_t k = 0; k < shape.colors().size(); k += 4) {
        EXPECT_LE(shape.colors()[k + 3], 128);
        // Premultiplied: no channel above the alpha.
        EXPECT_LE(shape.colors()[k], shape.colors()[k + 3]);
    }
    look.color.a = 0;
    shape.build(look, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(shape.quadCount(), 0u);
    shape.build(ZTRectangleLook(), 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(shape.quadCount(), 0u);
}
