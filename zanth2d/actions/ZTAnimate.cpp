/*
 * Plays a sprite-frame animation as an interval action on a ZTSprite target. Every factory and
 * init path ends in initWithDuration, which keeps the restore flag and retains the animation;
 * without a given duration, the duration is the frame count times the delay. startWithTarget keeps
 * the sprite's displayed frame when restoring is on, and stop puts it back before the base stop.
 * update(t) maps the progress fraction to a frame index and sets that frame only when it is not
 * already shown. reverse builds a new animation from copies of the frames in the opposite order.
 */
#include "actions/ZTAnimate.h"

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
    // For example, 8 frames with a delay of 0.1 give 0.8 seconds.
    const float duration = static_cast<float>(pAnimation->getFrames()->count()) * pAnimation->getDelay();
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
    // A re-initialised action takes its original frame anew at its next start, not from an earlier
    // target.
    ZT_SAFE_RELEASE_NULL(m_pOrigFrame);
    return true;
}

void ZTAnimate::setAnimation(ZTAnimation* pAnimation)
{
    ZT_SAFE_RETAIN(pAnimation);
    ZT_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = pAnimation;
}

void ZTAnimate::setOriginalFrame(ZTSpriteFrame* pFrame)
{
    ZT_SAFE_RELEASE_NULL(m_pOrigFrame);
    // Without restoring, nothing is kept; a null frame only clears what was kept.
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
    // The copy shares the animation (retained again) and keeps the duration and restore flag; it
    // keeps no original frame.
    pCopy->initWithDuration(m_fDuration, m_pAnimation, m_bRestoreOriginalFrame);
    return pCopy;
}

void ZTAnimate::startWithTarget(ZTNode* pTarget)
{
    ZTActionInterval::startWithTarget(pTarget);
    // The target must be a ZTSprite; nothing checks this.
    auto* pSprite = static_cast<ZTSprite*>(pTarget);
    // A repeat starts its animation again every loop on the same frame: the frame kept from the last
    // loop still holds it, unless someone else holds that frame too and may change it.
    if (m_bRestoreOriginalFrame && m_pOrigFrame && m_pOrigFrame->retainCount() == 1 &&
        pSprite->isDescribedBy(m_pOrigFrame)) {
        return;
    }
    ZT_SAFE_RELEASE_NULL(m_pOrigFrame);
    if (m_bRestoreOriginalFrame) {
        // The reference taken here is dropped by the next start, setOriginalFrame, a re-init or
        // the destructor.
        m_pOrigFrame = pSprite->displayedFrame();
        m_pOrigFrame->retain();
    }
}

void ZTAnimate::stop()
{
    if (m_bRestoreOriginalFrame && m_pTarget && m_pOrigFrame) {
        // The restore needs m_pTarget, so it comes before the base stop.
        static_cast<ZTSprite*>(m_pTarget)->setDisplayFrame(m_pOrigFrame);
    }
    ZTActionInterval::stop();
}

void ZTAnimate::update(float t)
{
    ZTAnimation::FrameArray* pFrames = m_pAnimation->getFrames();
    const unsigned int numberOfFrames = pFrames->count();
    // Truncated towards zero; anything outside the frames (easing overshoot, NaN) shows the last one.
    const float position = std::trunc(t * static_cast<float>(numberOfFrames));
    // With 4 frames, t = 0.6 gives trunc(2.4) = 2 and frame 2; t = 1.0 gives 4, which is not below
    // 4, so the last frame, index 3, is shown.
    unsigned int index = numberOfFrames - 1;
    if (position >= 0 && position < static_cast<float>(numberOfFrames)) {
        index = static_cast<unsigned int>(position);
    }
    ZTSpriteFrame* pFrame = pFrames->getObjectAtIndex(index);
    auto* pSprite = static_cast<ZTSprite*>(m_pTarget);
    // Stopped, as other actions, it changes nothing.
    if (pSprite && !pSprite->isFrameDisplayed(pFrame)) {
        pSprite->setDisplayFrame(pFrame);
    }
}

ZTActionInterval* ZTAnimate::reverse()
{
    ZTAnimation::FrameArray* pOldFrames = m_pAnimation->getFrames();
    auto* pNewFrames = new ZTAnimation::FrameArray();
    // Walks from the last frame to the first, stopping at the first null entry; each copy's own
    // reference is dropped once it is in the new array.
    for (unsigned int i = pOldFrames->count(); i > 0; --i) {
        ZTSpriteFrame* pFrame = pOldFrames->getObjectAtIndex(i - 1);
        if (!pFrame) {
            break;
        }
        auto* pCopy = static_cast<ZTSpriteFrame*>(pFrame->copy());
        pNewFrames->addObject(pCopy);
        pCopy->release();
    }
    // The reversed action keeps the delay and this action's duration, even one given explicitly
    // rather than derived from the frames.
    ZTAnimation* pNewAnimation = ZTAnimation::animationWithFrames(pNewFrames, m_pAnimation->getDelay());
    pNewFrames->release();
    return actionWithDuration(m_fDuration, pNewAnimation, m_bRestoreOriginalFrame);
}

} // namespace zanth2d
