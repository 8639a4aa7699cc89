/*
 * Checks the polygon triangulation helpers: the signed area of a contour, the inclusive
 * point-in-triangle test, and Process, which appends a contour's triangles to a result vector at
 * three points per triangle. The helpers below build contours and measure one output triangle, so
 * tests can require that every triangle is counter-clockwise and that the triangles together cover
 * the contour's area. The cases cover winding direction, a concave shape, appending to existing
 * content, and contours that give no triangles or only some of them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "misc_nodes/Triangulate.h"

using namespace zanth2d;

namespace {

std::vector<Vector2d> contour(std::initializer_list<Vector2d> points)
{
    return std::vector<Vector2d>(points);
}

// Half the cross product of edges ab and ac, so the sign gives the winding. For (0,0), (10,0),
// (0,10) it is 0.5 * (10 * 10 - 0 * 0) = 50, which is positive for a counter-clockwise triangle.
float triangleArea(const Vector2d& a, const Vector2d& b, const Vector2d& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// EXPECT_FLOAT_EQ allows a few units in the last place, not only exact equality.
void expectPoint(const Vector2d& p, float x, float y)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

} // namespace

// Areas and corners

TEST(Triangulate, areaIsPositiveCounterClockwiseAndNegativeClockwise)
{
    // A counter-clockwise 10 x 10 square gives +100, and the same corners reversed give -100. An
    // empty contour gives zero.
    EXPECT_FLOAT_EQ(Triangulate::Area(contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}})), 100.0f);
    EXPECT_FLOAT_EQ(Triangulate::Area(contour({{0, 10}, {10, 10}, {10, 0}, {0, 0}})), -100.0f);
    EXPECT_FLOAT_EQ(Triangulate::Area({}), 0.0f);
}

TEST(Triangulate, pointsOnTheBorderCountAsInside)
{
    // An interior point, a point on an edge and a corner all count as inside.
    EXPECT_TRUE(Triangulate::InsideTriangle(0, 0, 10, 0, 0, 10, 2, 2));
    EXPECT_TRUE(Triangulate::InsideTriangle(0, 0, 10, 0, 0, 10, 5, 0));
    EXPECT_TRUE(Triangulate::InsideTriangle(0, 0, 10, 0, 0, 10, 0, 0));
    // (6, 6) lies past the hypotenuse x + y = 10.
    EXPECT_FALSE(Triangulate::InsideTriangle(0, 0, 10, 0, 0, 10, 6, 6));
}

// Triangles

TEST(Triangulate, squareGivesTwoTrianglesStartingAtTheLastCorner)
{
    std::vector<Vector2d> result;
    ASSERT_TRUE(Triangulate::Process(contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), result));
    // Two triangles make six points. Only the first triangle is pinned down, and it begins at the
    // square's last corner (0, 10).
    ASSERT_EQ(result.size(), 6u);
    expectPoint(result[0], 0, 10);
    expectPoint(result[1], 0, 0);
    expectPoint(result[2], 10, 0);
}

TEST(Triangulate, clockwiseSquareGivesTheSameTrianglesInTheSameOrder)
{
    std::vector<Vector2d> forward;
    std::vector<Vector2d> backward;
    ASSERT_TRUE(Triangulate::Process(contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), forward));
    ASSERT_TRUE(Triangulate::Process(contour({{0, 10}, {10, 10}, {10, 0}, {0, 0}}), backward));
    ASSERT_EQ(forward.size(), backward.size());
    // Reversed input must give identical output point for point, so the winding of the input does
    // not change the result.
    for (size_t i = 0; i < forward.size(); ++i) {
        expectPoint(backward[i], forward[i].x, forward[i].y);
    }
}

TEST(Triangulate, concaveContourIsCoveredExactlyAndItsNotchStaysOut)
{
    // A U: the notch between the arms runs from (10, 10) to (20, 30).
    const auto u = contour({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
    std::vector<Vector2d> result;
    ASSERT_TRUE(Triangulate::Process(u, result));
    // A simple eight-corner polygon splits into 8 - 2 = 6 triangles, which is 18 points.
    ASSERT_EQ(result.size(), 3u * 6u);
    float covered = 0.0f;
    for (size_t i = 0; i < result.size(); i += 3) {
        const float area = triangleArea(result[i], result[i + 1], result[i + 2]);
        EXPECT_GT(area, 0.0f) << "triangle " << i / 3 << " is not counter-clockwise";
        covered += area;
        // (15, 20) lies inside the notch. Because InsideTriangle also counts the border, no
        // triangle may even touch that point.
        EXPECT_FALSE(Triangulate::InsideTriangle(result[i].x, result[i].y, result[i + 1].x, result[i + 1].y,
                                                 result[i + 2].x, result[i + 2].y, 15, 20))
            << "triangle " << i / 3 << " covers the notch";
    }
    // The pieces must add up to the U's area: 30 * 30 minus the 10 x 20 notch, which is 700.
    EXPECT_FLOAT_EQ(covered, Triangulate::Area(u));
}

TEST(Triangulate, trianglesAreAppendedToWhatTheResultHeld)
{
    std::vector<Vector2d> result = {{7, 7}};
    ASSERT_TRUE(Triangulate::Process(contour({{0, 0}, {10, 0}, {0, 10}}), result));
    // One triangle adds three points after the existing one, giving four, and the old point stays
    // first.
    ASSERT_EQ(result.size(), 4u);
    expectPoint(result[0], 7, 7);
}

// Contours that give no triangles

TEST(Triangulate, fewerThanThreePointsFailAndLeaveTheResultAlone)
{
    std::vector<Vector2d> result = {{1, 1}};
    EXPECT_FALSE(Triangulate::Process(contour({{0, 0}, {10, 0}}), result));
    EXPECT_EQ(result.size(), 1u);
}

TEST(Triangulate, collinearPointsGiveNoTriangleAndFail)
{
    std::vector<Vector2d> result;
    // Three collinear points give no ear to cut, so nothing is appended.
    EXPECT_FALSE(Triangulate::Process(contour({{0, 0}, {5, 5}, {10, 10}}), result));
    EXPECT_TRUE(result.empty());
}

TEST(Triangulate, selfIntersectingContourStopsWithTheTrianglesFoundSoFar)
{
    // A bow tie: two lobes crossing at (5, 5).
    std::vector<Vector2d> result;
    EXPECT_FALSE(Triangulate::Process(contour({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), result));
    // Only whole triangles are kept, and there are fewer than the two a four-point contour would
    // give.
    EXPECT_EQ(result.size() % 3, 0u);
    EXPECT_LT(result.size(), 6u);
}
