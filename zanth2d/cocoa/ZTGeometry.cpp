/*
 * Implements ZTRect's edge, centre, containment and overlap queries, each derived from the origin
 * (the minimum corner) plus the size.
 */
#include "cocoa/ZTGeometry.h"

#include "ZTMacros.h"

namespace zanth2d {

ZTRect::ZTRect(float x, float y, float width, float height) : origin(x, y), size(width, height)
{
    // Only this constructor checks the size; the default constructor and direct writes to the
    // public fields are not checked.
    ZTAssert(width >= 0 && height >= 0, "width >= 0 && height >= 0");
}

float ZTRect::ZTRectGetMinX(const ZTRect& rect)
{
    return rect.origin.x;
}

float ZTRect::ZTRectGetMaxX(const ZTRect& rect)
{
    return rect.origin.x + rect.size.width;
}

float ZTRect::ZTRectGetMidX(const ZTRect& rect)
{
    // Half the width is added in double and rounded to float once; for example, origin.x 10 and
    // width 5 give 12.5.
    return static_cast<float>(static_cast<double>(rect.origin.x) + rect.size.width * 0.5);
}

float ZTRect::ZTRectGetMinY(const ZTRect& rect)
{
    return rect.origin.y;
}

float ZTRect::ZTRectGetMaxY(const ZTRect& rect)
{
    return rect.origin.y + rect.size.height;
}

float ZTRect::ZTRectGetMidY(const ZTRect& rect)
{
    return static_cast<float>(static_cast<double>(rect.origin.y) + rect.size.height * 0.5);
}

bool ZTRect::ZTRectContainsPoint(const ZTRect& rect, const ZTPoint& point)
{
    return point.x >= ZTRectGetMinX(rect) && point.x <= ZTRectGetMaxX(rect) &&
           point.y >= ZTRectGetMinY(rect) && point.y <= ZTRectGetMaxY(rect);
}

bool ZTRect::ZTRectIntersectsRect(const ZTRect& rectA, const ZTRect& rectB)
{
    // Two rectangles are apart only when one's minimum lies strictly past the other's maximum on
    // some axis; for example, A spanning x 0..10 and B starting at x 10 still intersect.
    return !(ZTRectGetMinX(rectB) > ZTRectGetMaxX(rectA) || ZTRectGetMinX(rectA) > ZTRectGetMaxX(rectB) ||
             ZTRectGetMinY(rectB) > ZTRectGetMaxY(rectA) || ZTRectGetMinY(rectA) > ZTRectGetMaxY(rectB));
}

} // namespace zanth2d
