#pragma once

#include <gtest/gtest.h>

#include <cmath>

// Whether a point (anything with x and y members) is at (x, y): each coordinate within the tolerance, or,
// without one, as near as EXPECT_FLOAT_EQ asks. A failure shows the point and where it should be.
template <typename Point>
::testing::AssertionResult pointIs(const Point& point, float x, float y, float tolerance = -1)
{
    const auto near = [tolerance](float seen, float wanted) {
        if (tolerance >= 0)
            return std::fabs(seen - wanted) <= tolerance;
        return ::testing::internal::FloatingPoint<float>(seen).AlmostEquals(
            ::testing::internal::FloatingPoint<float>(wanted));
    };
    if (near(point.x, x) && near(point.y, y))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the point is (" << point.x << ", " << point.y << "), not (" << x << ", " << y << ")";
}
