/*
 * Tests the drawing primitives by putting GL into feedback mode, so that each point, line and
 * polygon they send comes back as numbers rather than pixels. A single 256 x 256 test context is
 * shared by the suite; SetUp gives it an orthographic projection matching the viewport, so
 * feedback coordinates equal the coordinates passed in. capture() parses the feedback buffer into
 * a Captured, and Captured::path() joins its line segments into one vertex strip that tests
 * compare to a Path. setContentScale changes the director's factor before resetting the
 * projection, which is how the scaling tests double the coordinates. The last test draws for real
 * and reads pixels back.
 */
#include <gtest/gtest.h>

#include "GLTestContext.h"

#include <cmath>
#include <functional>
#include <vector>

#include "ZTDirector.h"
#include "ZTDrawingPrimitives.h"

using namespace zanth2d;

namespace {

struct Vertex
{
    float x;
    float y;
};

// Equality allows 1e-3 in each coordinate, since feedback values pass through float transforms.
bool operator==(const Vertex& a, const Vertex& b)
{
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

std::ostream& operator<<(std::ostream& out, const Vertex& v)
{
    return out << "(" << v.x << ", " << v.y << ")";
}

// What GL was asked to draw, captured in feedback mode in window coordinates (equal to object
// coordinates under the test's projection).
struct Captured
{
    std::vector<Vertex> points;
    // Each segment as reported, with its two endpoints.
    std::vector<std::pair<Vertex, Vertex>> lines;
    // Each polygon's vertices, in the order GL reported them.
    std::vector<std::vector<Vertex>> polygons;

    // The vertices of the lines as one strip; a line that does not start where the last one ended breaks it.
    std::vector<Vertex> path() const
    {
        // Example: segments (0,0)-(50,0) and (50,0)-(50,50) give the strip (0,0), (50,0), (50,50).
        std::vector<Vertex> strip;
        for (const auto& line : lines) {
            // A break is recorded as a failure, but the segment is still appended, so the strip
            // keeps every endpoint.
            if (!strip.empty() && !(strip.back() == line.first)) {
                ADD_FAILURE() << "the line from " << line.first << " does not go on from " << strip.back();
            }
            if (strip.empty()) {
                strip.push_back(line.first);
            }
            strip.push_back(line.second);
        }
        return strip;
    }
};

using Path = std::vector<Vertex>;

class DrawingPrimitives : public ::testing::Test
{
protected:
    static constexpr int kSize = 256;

    // A single context serves every test; each SetUp makes it current again.
    static void SetUpTestSuite() { s_context = new GLTestContext(kSize, kSize); }
    static void TearDownTestSuite()
    {
        delete s_context;
        s_context = nullptr;
    }

    void SetUp() override
    {
        s_context->makeCurrent();
        setContentScale(1.0f);
        // The primitives are expected to leave these states enabled, so each test starts with all
        // of them on.
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
    }

    void TearDown() override
    {
        // Restores the director's factor, which setContentScale may have raised.
        ZTDirector::sharedDirector()->setContentScaleFactor(1.0f);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }

    // Sets the factor after the projection, which the director re-applies when the factor changes.
    void setContentScale(float factor)
    {
        ZTDirector::sharedDirector()->setContentScaleFactor(factor);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // An orthographic projection from 0 to 256 over a 256 px viewport makes window coordinates
        // equal object coordinates.
        glOrtho(0, kSize, 0, kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, kSize, kSize);
    }

    template <typename Draw> Captured capture(Draw draw)
    {
        // 8192 floats; in GL_2D mode each vertex takes two, x and y.
        std::vector<GLfloat> buffer(8192);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // Leaving feedback mode returns the number of values written, negative on overflow, in
        // which case the loop captures nothing.
        const GLint count = glRenderMode(GL_RENDER);
        Captured out;
        for (GLint i = 0; i < count;) {
            // Tokens are stored as floats in the buffer.
            const auto token = static_cast<GLint>(buffer[i++]);
            auto vertex = [&]() {
                Vertex v{buffer[i], buffer[i + 1]};
                i += 2;
                return v;
            };
            if (token == GL_POINT_TOKEN) {
                out.points.push_back(vertex());
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                const Vertex a = vertex();
                const Vertex b = vertex();
                out.lines.emplace_back(a, b);
            } else if (token == GL_POLYGON_TOKEN) {
                // A polygon token is followed by its vertex count, then that many vertices.
                const auto n = static_cast<GLint>(buffer[i++]);
                std::vector<Vertex> polygon;
                for (GLint k = 0; k < n; ++k) {
                    polygon.push_back(vertex());
                }
                out.polygons.push_back(polygon);
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                // Other tokens have lengths unknown here, so parsing stops.
                break;
            }
        }
        return out;
    }

    static GLTestContext* s_context;
};

GLTestContext* DrawingPrimitives::s_context = nullptr;

} // namespace

TEST_F(DrawingPrimitives, lineAndPointsAreScaledByTheContentScaleFactor)
{
    // With factor 2, (10, 20) to (30, 40) is expected at (20, 40) to (60, 80), and each point
    // likewise doubles.
    setContentScale(2.0f);
    EXPECT_EQ((Path{{20, 40}, {60, 80}}),
              capture([] { ztDrawLine(ZTPoint(10, 20), ZTPoint(30, 40)); }).path());

    const ZTPoint points[2] = {ZTPoint(1, 2), ZTPoint(3, 4)};
    const Captured dots = capture([&] {
        ztDrawPoints(points, 2);
        ztDrawPoint(ZTPoint(5, 6));
    });
    EXPECT_EQ((Path{{2, 4}, {6, 8}, {10, 12}}), dots.points);
}

TEST_F(DrawingPrimitives, solidRectIsNotScaled)
{
    setContentScale(2.0f);
    // The rectangle from (10, 10) to (20, 30) comes back as two triangles at the given
    // coordinates, not doubled.
    EXPECT_EQ((std::vector<Path>{{{10, 10}, {20, 10}, {20, 30}}, {{10, 10}, {20, 30}, {10, 30}}}),
              capture([] { ztDrawSolidRect(ZTPoint(10, 10), ZTPoint(20, 30)); }).polygons);
}

TEST_F(DrawingPrimitives, filledPolygonDrawsWholeTrianglesOnly)
{
    const ZTPoint quad[4] = {ZTPoint(0, 0), ZTPoint(50, 0), ZTPoint(50, 50), ZTPoint(0, 50)};
    const Captured fill = capture([&] { ztDrawPoly(quad, 4, true, true); });
    // Four vertices give one triangle, and the fourth vertex forms no whole triangle of its own.
    EXPECT_EQ((std::vector<Path>{{{0, 0}, {50, 0}, {50, 50}}}), fill.polygons);
    EXPECT_TRUE(fill.lines.empty());
}

TEST_F(DrawingPrimitives, outlineIsClosedOnlyWhenAsked)
{
    const ZTPoint quad[4] = {ZTPoint(0, 0), ZTPoint(50, 0), ZTPoint(50, 50), ZTPoint(0, 50)};
    // The closed outline returns to (0, 0) as a fifth vertex.
    EXPECT_EQ((Path{{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}}),
              capture([&] { ztDrawPoly(quad, 4, true); }).path());

    setContentScale(2.0f);
    // The open outline stops at the last corner, with factor 2 doubling (50, 50) to (100, 100).
    EXPECT_EQ((Path{{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
              capture([&] { ztDrawPoly(quad, 4, false); }).path());
}

TEST_F(DrawingPrimitives, circleRepeatsItsFirstVertexAndOptionallyReachesTheCentre)
{
    // Four segments from angle 0 around (100, 100) with radius 40 put vertices at 0, 90, 180 and
    // 270 degrees, then repeat the first.
    const Path ring{{140, 100}, {100, 140}, {60, 100}, {100, 60}, {140, 100}};
    EXPECT_EQ(ring, capture([] { ztDrawCircle(ZTPoint(100, 100), 40, 0, 4, false); }).path());
    Path spoke = ring;
    // With the last argument true, one more line runs to the centre.
    spoke.push_back({100, 100});
    EXPECT_EQ(spoke, capture([] { ztDrawCircle(ZTPoint(100, 100), 40, 0, 4, true); }).path());
}

TEST_F(DrawingPrimitives, circleStartsAtTheGivenAngleAndScales)
{
    setContentScale(2.0f);
    // Two segments from about 90 degrees around (50, 50) with radius 20 give (50, 70) and (50,
    // 30), which factor 2 doubles.
    EXPECT_EQ((Path{{100, 140}, {100, 60}, {100, 140}}),
              capture([] { ztDrawCircle(ZTPoint(50, 50), 20, 1.5707964f, 2, false); }).path());
}

TEST_F(DrawingPrimitives, bezierCurvesEndExactlyAtTheDestination)
{
    // The midpoint at t = 0.5 is 0.25·P0 + 0.5·P1 + 0.25·P2 = (50, 50).
    EXPECT_EQ((Path{{0, 0}, {50, 50}, {100, 0}}),
              capture([] { ztDrawQuadBezier(ZTPoint(0, 0), ZTPoint(50, 100), ZTPoint(100, 0), 2); }).path());
    // The midpoint is 0.125·P0 + 0.375·P1 + 0.375·P2 + 0.125·P3 = (40, 60).
    EXPECT_EQ((Path{{0, 0}, {40, 60}, {80, 0}}), capture([] {
                                                     ztDrawCubicBezier(ZTPoint(0, 0), ZTPoint(0, 80),
                                                                       ZTPoint(80, 80), ZTPoint(80, 0), 2);
                                                 }).path());
}

TEST_F(DrawingPrimitives, everyPrimitiveLeavesTexturingAndArraysEnabled)
{
    const ZTPoint tri[3] = {ZTPoint(0, 0), ZTPoint(10, 0), ZTPoint(0, 10)};
    const std::vector<std::function<void()>> draws = {
        [] { ztDrawPoint(ZTPoint(1, 1)); },
        [] { ztDrawLine(ZTPoint(1, 1), ZTPoint(5, 5)); },
        [] { ztDrawSolidRect(ZTPoint(1, 1), ZTPoint(5, 5)); },
        [&] { ztDrawPoly(tri, 3, true, true); },
        [] { ztDrawCircle(ZTPoint(10, 10), 5, 0, 8, true); },
        [] { ztDrawQuadBezier(ZTPoint(0, 0), ZTPoint(5, 5), ZTPoint(10, 0), 4); },
        [] { ztDrawCubicBezier(ZTPoint(0, 0), ZTPoint(5, 5), ZTPoint(5, 5), ZTPoint(10, 0), 4); },
    };
    // Each draw starts with texturing and two arrays disabled, so an enabled state afterwards must
    // come from the primitive itself.
    for (std::size_t i = 0; i < draws.size(); ++i) {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        draws[i]();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << i;
        EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY)) << i;
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << i;
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY)) << i;
    }
}

TEST_F(DrawingPrimitives, drawsWithTheCurrentColourIntoTheFramebuffer)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Blending is off so that the read pixel is exactly the drawn colour.
    glDisable(GL_BLEND);
    glColor4ub(255, 128, 0, 255);
    ztDrawSolidRect(ZTPoint(10, 10), ZTPoint(20, 20));
    const auto inside = GLTestContext::readPixel(15, 15);
    EXPECT_EQ(255, inside[0]);
    EXPECT_EQ(128, inside[1]);
    EXPECT_EQ(0, inside[2]);
    // A pixel to the right of the rectangle keeps the black clear colour.
    EXPECT_EQ(0, GLTestContext::readPixel(25, 15)[0]);
}
