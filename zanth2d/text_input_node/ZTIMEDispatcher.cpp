/*
 * Keeps every live text-input delegate in one lazily made, process-wide dispatcher. Each delegate
 * registers itself when constructed and unregisters when destroyed, and at most one registered
 * delegate is attached at a time. Typed text, backspace and content queries go to the attached
 * delegate alone, while keyboard show and hide notifications go to every registered delegate in
 * registration order. After purgeSharedDispatcher, the next sharedDispatcher call makes a fresh,
 * empty one.
 */
#include "text_input_node/ZTIMEDispatcher.h"

#include <algorithm>
#include <vector>

#include "text_input_node/ZTIMEDelegate.h"

namespace zanth2d {

namespace {
ZTIMEDispatcher* s_pInstance = nullptr;
}

struct ZTIMEDispatcher::Impl
{
    // A delegate made during a notification may take the address of one destroyed during it: the
    // registration's number tells them apart.
    struct Registration
    {
        ZTIMEDelegate* delegate;
        unsigned long long number;
        bool operator==(const Registration& other) const
        {
            return delegate == other.delegate && number == other.number;
        }
    };
    std::vector<Registration> delegates;
    unsigned long long registrations = 0;
    // The delegate receiving typed text, or null; always a registered one, since removeDelegate
    // clears it.
    ZTIMEDelegate* attached = nullptr;

    std::vector<Registration>::iterator find(ZTIMEDelegate* pDelegate)
    {
        return std::find_if(delegates.begin(), delegates.end(),
                            [pDelegate](const Registration& r) { return r.delegate == pDelegate; });
    }
    bool contains(ZTIMEDelegate* pDelegate) { return find(pDelegate) != delegates.end(); }
};

ZTIMEDelegate::ZTIMEDelegate()
{
    // Registering here puts every delegate in the list while it lives, which attachDelegateWithIME
    // requires.
    ZTIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

ZTIMEDelegate::~ZTIMEDelegate()
{
    // existingDispatcher rather than sharedDispatcher, so a delegate destroyed after a purge does
    // not bring a new dispatcher back.
    if (ZTIMEDispatcher* pDispatcher = ZTIMEDispatcher::existingDispatcher()) {
        pDispatcher->removeDelegate(this);
    }
}

bool ZTIMEDelegate::attachWithIME()
{
    return ZTIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool ZTIMEDelegate::detachWithIME()
{
    return ZTIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

ZTIMEDispatcher::ZTIMEDispatcher() : m_pImpl(new Impl()) {}

ZTIMEDispatcher::~ZTIMEDispatcher()
{
    delete m_pImpl;
}

ZTIMEDispatcher* ZTIMEDispatcher::sharedDispatcher()
{
    if (!s_pInstance) {
        s_pInstance = new ZTIMEDispatcher();
    }
    return s_pInstance;
}

void ZTIMEDispatcher::purgeSharedDispatcher()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

ZTIMEDispatcher* ZTIMEDispatcher::existingDispatcher()
{
    return s_pInstance;
}

void ZTIMEDispatcher::addDelegate(ZTIMEDelegate* pDelegate)
{
    // A second add of the same address is ignored, so it keeps its first number and position.
    if (pDelegate && !m_pImpl->contains(pDelegate)) {
        m_pImpl->delegates.push_back({pDelegate, ++m_pImpl->registrations});
    }
}

void ZTIMEDispatcher::removeDelegate(ZTIMEDelegate* pDelegate)
{
    if (!pDelegate) {
        return;
    }
    auto it = m_pImpl->find(pDelegate);
    if (it != m_pImpl->delegates.end()) {
        m_pImpl->delegates.erase(it);
    }
    // Removal also ends an attachment, without calling didDetachWithIME.
    if (m_pImpl->attached == pDelegate) {
        m_pImpl->attached = nullptr;
    }
}

bool ZTIMEDispatcher::attachDelegateWithIME(ZTIMEDelegate* pDelegate)
{
    if (!pDelegate || !m_pImpl->contains(pDelegate)) {
        return false;
    }
    // Three cases: another delegate is attached and both must agree; none is attached and only the
    // newcomer is asked; or the same one is attached already, which asks nobody and gets
    // didAttachWithIME again.
    if (ZTIMEDelegate* pOld = m_pImpl->attached; pOld && pOld != pDelegate) {
        if (!pOld->canDetachWithIME() || !pDelegate->canAttachWithIME()) {
            return false;
        }
        // Cleared before didDetachWithIME so the old delegate's callback sees no delegate
        // attached.
        m_pImpl->attached = nullptr;
        pOld->didDetachWithIME();
    } else if (!pOld && !pDelegate->canAttachWithIME()) {
        return false;
    }
    m_pImpl->attached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool ZTIMEDispatcher::detachDelegateWithIME(ZTIMEDelegate* pDelegate)
{
    // Only the attached delegate can detach, and only with its own consent; otherwise nothing
    // changes.
    if (!pDelegate || m_pImpl->attached != pDelegate || !pDelegate->canDetachWithIME()) {
        return false;
    }
    m_pImpl->attached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void ZTIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    // Null or empty text is dropped, as is any text while nothing is attached.
    if (pText && nLen >= 1 && m_pImpl->attached) {
        m_pImpl->attached->insertText(pText, nLen);
    }
}

void ZTIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pImpl->attached) {
        m_pImpl->attached->deleteBackward();
    }
}

const char* ZTIMEDispatcher::getContentText()
{
    const char* pText = m_pImpl->attached ? m_pImpl->attached->getContentText() : nullptr;
    // Never null: "" when nothing is attached or the delegate returns null.
    return pText ? pText : "";
}

template <typename Notify> void ZTIMEDispatcher::notifyAll(Notify notify)
{
    // A callback may create or destroy delegates: walk a snapshot and skip those that left meanwhile.
    const std::vector<Impl::Registration> snapshot = m_pImpl->delegates;
    for (const Impl::Registration& registration : snapshot) {
        const auto& now = m_pImpl->delegates;
        // If a snapshot delegate was destroyed and a new one took its address, the new one has a
        // higher number and is skipped; delegates added during the walk wait for the next
        // notification.
        if (std::find(now.begin(), now.end(), registration) != now.end()) {
            notify(registration.delegate);
        }
    }
}

void ZTIMEDispatcher::dispatchKeyboardWillShow(ZTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](ZTIMEDelegate* pDelegate) { pDelegate->keyboardWillShow(info); });
}

void ZTIMEDispatcher::dispatchKeyboardDidShow(ZTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](ZTIMEDelegate* pDelegate) { pDelegate->keyboardDidShow(info); });
}

void ZTIMEDispatcher::dispatchKeyboardWillHide(ZTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](ZTIMEDelegate* pDelegate) { pDelegate->keyboardWillHide(info); });
}

void ZTIMEDispatcher::dispatchKeyboardDidHide(ZTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](ZTIMEDelegate* pDelegate) { pDelegate->keyboardDidHide(info); });
}

} // namespace zanth2d
