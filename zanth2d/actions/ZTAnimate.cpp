#include "actions/ZTAnimate.h"

#include <algorithm>
#include <cmath>

#include "ZTMacros.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "sprite_nodes/ZTAnimation.h"
#include "sprite_nodes/ZTSprite.h"
#include "sprite_nodes/ZTSpriteFrame.h"

namespace zanth2d {

ZTAnimate::~ZTAnimate()
{
    ZT_SAFE_RELEASE(m_pAnimation);
    ZT_SAFE_RELEASE(m_pOrigFrame);
}

ZTAnimate* ZTAnimate::actionWithAnimation(ZTAnimation* pAnimation)
{
    return ztMakeAutoreleased<ZTAnimate>(
        [&](ZTAnimate* pAnimate) { return pAnimate->initWithAnimation(pAnimation); });
}

ZTAnimate* ZTAnimate::actionWithAnimation(ZTAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    return ztMakeAutoreleased<ZTAnimate>(
        [&](ZTAnimate* pAnimate) { return pAnimate->initWithAnimation(pAnimation, bRestoreOriginalFrame); });
}

ZTAnimate* ZTAnimate::actionWithDuration(float duration, ZTAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    return ztMakeAutoreleased<ZTAnimate>([&](ZTAnimate* pAnimate) {
        return pAnimate->initWithDuration(duration, pAnimation, bRestoreOriginalFrame);
    });
}

bool ZTAnimate::initWithAnimation(ZTAnimation* pAnimation)
{
    ZTAssert(pAnimation != nullptr, "pAnimation != __null");
    return initWithAnimation(pAnimation, true);
}

bool ZTAnimate::initWithAnimation(ZTAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    ZTAssert(pAnimation, "pAnimation");
    const float duration = static_cast<float>(pAnimation->frames()->count()) * pAnimation->getDelay();
    return initWithDuration(duration, pAnimation, bRestoreOriginalFrame);
}

bool ZTAnimate::initWithDuration(float duration, ZTAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    ZTAssert(pAnimation != nullptr, "pAnimation != __null");
    if (!ZTActionInterval::initWithDuration(duration)) {
        return false;
    }
    m_bRestoreOriginalFrame = bRestoreOriginalFrame;
    setAnimation(pAnimation);
    ZT_SAFE_RELEASE_NULL(m_pOrigFrame);
    return true;
}

void ZTAnimate::setAnimation(ZTAnimation* pAnimation)
{
    ZT_SAFE_RETAIN(pAnimation);
    ZT_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = pAnimation;
    ZTFrameChanges::note();
}

void ZTAnimate::setOriginalFrame(ZTSpriteFrame* pFrame)
{
    ZT_SAFE_RELEASE_NULL(m_pOrigFrame);
    if (m_bRestoreOriginalFrame && pFrame) {
        pFrame->retain();
        m_pOrigFrame = pFrame;
    }
}

ZTObject* ZTAnimate::copyWithZone(ZTZone* pZone)
{
    ZTZone local;
    ZTAnimate* pCopy = copyObjectForZone<ZTAnimate>(pZone, local);
    ZTActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_pAnimation, m_bRestoreOriginalFrame);
    return pCopy;
}

void ZTAnimate::startWithTarget(ZTNode* pTarget)
{
    ZTActionInterval::startWithTarget(pTarget);
    auto* pSprite = static_cast<ZTSprite*>(pTarget);
    // A repeat starts its animation again every loop on the same frame: the frame kept from the last
    // loop still holds it, unless someone else holds that frame too and may change it.
    if (m_bRestoreOriginalFrame && m_pOrigFrame && m_pOrigFrame->retainCount() == 1 &&
        pSprite->isDescribedBy(m_pOrigFrame)) {
        return;
    }
    ZT_SAFE_RELEASE_NULL(m_pOrigFrame);
    if (m_bRestoreOriginalFrame) {
        m_pOrigFrame = pSprite->displayedFrame();
        m_pOrigFrame->retain();
    }
}

void ZTAnimate::stop()
{
    if (m_bRestoreOriginalFrame && m_pTarget && m_pOrigFrame) {
        static_cast<ZTSprite*>(m_pTarget)->setDisplayFrame(m_pOrigFrame);
    }
    ZTActionInterval::stop();
}

namespace {

// Truncated towards zero; anything outside the frames (easing overshoot, NaN) shows the last one.
unsigned int frameIndexAt(float t, unsigned int numberOfFrames)
{
    const float position = std::trunc(t * static_cast<float>(numberOfFrames));
    if (position >= 0 && position < static_cast<float>(numberOfFrames)) {
        return static_cast<unsigned int>(position);
    }
    return numberOfFrames - 1;
}

} // namespace

void ZTAnimate::update(float t)
{
    const ZTAnimation::FrameArray* pFrames = m_pAnimation->frames();
    ZTSpriteFrame* pFrame = pFrames->getObjectAtIndex(frameIndexAt(t, pFrames->count()));
    auto* pSprite = static_cast<ZTSprite*>(m_pTarget);
    if (!pSprite->isFrameDisplayed(pFrame)) {
        pSprite->setDisplayFrame(pFrame);
    }
}

ZTActionInterval* ZTAnimate::quietClock(float& limit)
{
    const ZTAnimation::FrameArray* pFrames = m_pAnimation->frames();
    const unsigned int count = pFrames->count();
    if (m_bFirstTick || !m_pTarget || count == 0 || !(m_fDuration > 0) || !(m_elapsed >= 0)) {
        return nullptr;
    }
    // The frame an elapsed time shows, as step works it out; it never goes back as the time grows.
    auto indexAt = [&](float elapsed) {
        const float t = elapsed / m_fDuration;
        return frameIndexAt(std::isnan(t) ? 1.0f : std::min(t, 1.0f), count);
    };
    const unsigned int index = indexAt(m_elapsed);
    if (!static_cast<ZTSprite*>(m_pTarget)->isFrameDisplayed(pFrames->getObjectAtIndex(index))) {
        return nullptr;
    }
    // The next frame's start, worked out in floats, may be a few steps of rounding off either way: come
    // down to a time that still shows this frame.
    float last = m_fDuration * static_cast<float>(index + 1) / static_cast<float>(count);
    for (int i = 0; i < 16 && last > m_elapsed && indexAt(last) != index; ++i) {
        last = std::nextafter(last, 0.0f);
    }
    if (!(last > m_elapsed) || indexAt(last) != index) {
        return nullptr;
    }
    limit = std::min(last, m_fDuration);
    return this;
}

ZTActionInterval* ZTAnimate::reverse()
{
    ZTAnimation::FrameArray* pOldFrames = m_pAnimation->getFrames();
    auto* pNewFrames = new ZTAnimation::FrameArray();
    for (unsigned int i = pOldFrames->count(); i > 0; --i) {
        ZTSpriteFrame* pFrame = pOldFrames->getObjectAtIndex(i - 1);
        if (!pFrame) {
            break;
        }
        auto* pCopy = static_cast<ZTSpriteFrame*>(pFrame->copy());
        pNewFrames->addObject(pCopy);
        pCopy->release();
    }
    ZTAnimation* pNewAnimation = ZTAnimation::animationWithFrames(pNewFrames, m_pAnimation->getDelay());
    pNewFrames->release();
    return actionWithDuration(m_fDuration, pNewAnimation, m_bRestoreOriginalFrame);
}

} // namespace zanth2d
