/*
 * Builds sprite frames, each a texture region plus trim data, with the rect kept both in pixels
 * and in points. Every factory and initializer ends in the pixel-based initWithTexture, which
 * derives the point rect by dividing by the director's content scale factor. setRect and
 * setRectInPixels keep the two rects in step the same way. describes checks a frame against what
 * that initializer would store, and texture ownership always passes through setTexture.
 */
#include "sprite_nodes/ZTSpriteFrame.h"

#include <cstring>

#include "ZTDirector.h"
#include "ZTMacros.h"
#include "textures/ZTTexture2D.h"

namespace zanth2d {

namespace {

ZTRect scaledRect(const ZTRect& rect, float factor)
{
    ZTRect scaled;
    scaled.origin = ZTPoint(rect.origin.x * factor, rect.origin.y * factor);
    scaled.size = ZTSize(rect.size.width * factor, rect.size.height * factor);
    return scaled;
}

float contentScaleFactor()
{
    return ZTDirector::sharedDirector()->getContentScaleFactor();
}

// Bits, not values: -0 and 0 are told apart, and a NaN field matches the same NaN.
template <typename T> bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

ZTSpriteFrame::~ZTSpriteFrame()
{
    // Drops the reference that setTexture took.
    ZT_SAFE_RELEASE(m_pobTexture);
}

ZTSpriteFrame* ZTSpriteFrame::frameWithTexture(ZTTexture2D* pobTexture, const ZTRect& rect)
{
    auto* pFrame = new ZTSpriteFrame();
    pFrame->initWithTexture(pobTexture, rect);
    // Unlike copyWithZone, the factories hand the new frame to autorelease rather than to the
    // caller.
    pFrame->autorelease();
    return pFrame;
}

ZTSpriteFrame* ZTSpriteFrame::frameWithTexture(ZTTexture2D* pobTexture, const ZTRect& rectInPixels,
                                               bool rotated, const ZTPoint& offsetInPixels,
                                               const ZTSize& originalSizeInPixels)
{
    auto* pFrame = new ZTSpriteFrame();
    pFrame->initWithTexture(pobTexture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    pFrame->autorelease();
    return pFrame;
}

bool ZTSpriteFrame::initWithTexture(ZTTexture2D* pobTexture, const ZTRect& rect)
{
    // With a scale factor of 2, a point rect (10,20,30,40) becomes the pixel rect (20,40,60,80),
    // which is also the original size; the pixel initializer then divides it back by 2.
    const ZTRect rectInPixels = scaledRect(rect, contentScaleFactor());
    return initWithTexture(pobTexture, rectInPixels, false, ZTPointZero, rectInPixels.size);
}

bool ZTSpriteFrame::initWithTexture(ZTTexture2D* pobTexture, const ZTRect& rectInPixels, bool rotated,
                                    const ZTPoint& offsetInPixels, const ZTSize& originalSizeInPixels)
{
    setTexture(pobTexture);
    m_obRectInPixels = rectInPixels;
    m_obRect = scaledRect(rectInPixels, 1.0f / contentScaleFactor());
    m_bRotated = rotated;
    m_obOffsetInPixels = offsetInPixels;
    m_obOriginalSizeInPixels = originalSizeInPixels;
    return true;
}

bool ZTSpriteFrame::describes(ZTTexture2D* pobTexture, const ZTRect& rectInPixels, bool rotated,
                              const ZTPoint& offsetInPixels, const ZTSize& originalSizeInPixels) const
{
    // The point rect is recomputed with the current scale factor, so a frame built before that
    // factor changed no longer matches, even with an equal pixel rect.
    return m_pobTexture == pobTexture && m_bRotated == rotated && sameBits(m_obRectInPixels, rectInPixels) &&
           sameBits(m_obRect, scaledRect(rectInPixels, 1.0f / contentScaleFactor())) &&
           sameBits(m_obOffsetInPixels, offsetInPixels) &&
           sameBits(m_obOriginalSizeInPixels, originalSizeInPixels);
}

ZTObject* ZTSpriteFrame::copyWithZone(ZTZone*)
{
    auto* pCopy = new ZTSpriteFrame();
    // Passing the texture through initWithTexture retains it once more for the copy.
    pCopy->initWithTexture(m_pobTexture, m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                           m_obOriginalSizeInPixels);
    return pCopy;
}

void ZTSpriteFrame::setRectInPixels(const ZTRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = scaledRect(rectInPixels, 1.0f / contentScaleFactor());
}

void ZTSpriteFrame::setRect(const ZTRect& rect)
{
    m_obRect = rect;
    m_obRectInPixels = scaledRect(rect, contentScaleFactor());
}

void ZTSpriteFrame::setTexture(ZTTexture2D* pobTexture)
{
    // Retaining before releasing keeps the texture alive when the same one is set again.
    ZT_SAFE_RETAIN(pobTexture);
    ZT_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = pobTexture;
}

} // namespace zanth2d
