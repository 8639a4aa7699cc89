#include "actions/ZTActionManager.h"

#include <cstdlib>
#include <vector>

#include "ZTMacros.h"
#include "ZTScheduler.h"
#include "actions/ZTAction.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"

namespace zanth2d {

// One per target that has actions. Laid out in one cache line: a frame's walk reads the record of the
// actions, the flags and the link of every entry.
struct alignas(64) _hashElement
{
    ztArray actionsRecord{};           // what actions points at, kept here: one memory hop less
    ztArray* actions = nullptr;        // retained, in the order they were added
    ZTObject* target = nullptr;        // retained while the entry exists
    unsigned int actionIndex = 0;      // may wrap below 0 for one round after a removal
    bool currentActionSalvaged = false;
    bool paused = false;
    ZTAction* currentAction = nullptr; // the action being stepped
    _hashElement* prev = nullptr;
    _hashElement* next = nullptr;
};
static_assert(sizeof(_hashElement) == 64, "an entry fills one cache line");

namespace {

ZTActionManager* gSharedManager = nullptr;

void arrayEnsureExtraCapacity(ztArray* arr, unsigned int extra)
{
    if (arr->num + extra <= arr->max) {
        return;
    }
    unsigned int newMax = arr->max;
    while (arr->num + extra > newMax) {
        newMax *= 2;
    }
    auto** newArr = static_cast<ZTObject**>(std::realloc(arr->arr, newMax * sizeof(ZTObject*)));
    ZTAssert(newArr != nullptr, "newArr != __null");
    arr->arr = newArr;
    arr->max = newMax;
}

void arrayInit(ztArray* arr, unsigned int capacity)
{
    arr->num = 0;
    arr->max = capacity;
    arr->arr = static_cast<ZTObject**>(std::malloc(capacity * sizeof(ZTObject*)));
}

// Empties the array into out, in the order they were added; the references go with them.
void takeActions(ztArray* arr, std::vector<ZTObject*>& out)
{
    out.assign(arr->arr, arr->arr + arr->num);
    arr->num = 0;
}

// Last added first, as they were always let go.
void releaseAll(const std::vector<ZTObject*>& objects)
{
    for (size_t i = objects.size(); i > 0; --i) {
        objects[i - 1]->release();
    }
}

unsigned int arrayIndexOf(const ztArray* arr, const ZTObject* object)
{
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (arr->arr[i] == object) {
            return i;
        }
    }
    return ZTArray::kNotFound;
}

// The entries, their action arrays and the actions themselves lie wherever the heap put them: with a
// thousand animated nodes a frame's walk waited on memory at every hop. Each round asks for the pieces
// of the next entries, one hop further for each entry further on, so that each has arrived when its
// round comes. Always inlined: GCC takes a function that only prefetches for one without effects and
// drops its calls.
__attribute__((always_inline)) inline void prefetchAhead(const _hashElement* pElement)
{
    const _hashElement* first = pElement->next;
    if (!first) {
        return;
    }
    if (const _hashElement* second = first->next) {
        __builtin_prefetch(second->next);
        if (second->actions) {
            __builtin_prefetch(second->actions->arr);
        }
    }
    if (first->actions && first->actions->num > 0) {
        const char* action = reinterpret_cast<const char*>(first->actions->arr[0]);
        __builtin_prefetch(action);
        __builtin_prefetch(action + 64);
    }
}

} // namespace

ZTActionManager::ZTActionManager()
{
    m_cursors.reserve(4);
    ZTAssert(gSharedManager == nullptr, "gSharedManager == __null");
}

ZTActionManager::~ZTActionManager()
{
    removeAllActions();
    for (_hashElement* block : m_entryBlocks) {
        delete[] block;
    }
    gSharedManager = nullptr;
}

ZTActionManager* ZTActionManager::sharedManager()
{
    if (!gSharedManager) {
        gSharedManager = new ZTActionManager();
        gSharedManager->init();
    }
    return gSharedManager;
}

void ZTActionManager::purgeSharedManager()
{
    if (!gSharedManager) {
        return;
    }
    ZTScheduler::sharedScheduler()->unscheduleUpdateForTarget(gSharedManager);
    gSharedManager->release();
}

bool ZTActionManager::init()
{
    ZTScheduler::sharedScheduler()->scheduleUpdateForTarget(this, 0, false);
    return true;
}

_hashElement* ZTActionManager::findElement(ZTObject* pTarget) const
{
    auto it = m_pTargets.find(pTarget);
    return it == m_pTargets.end() ? nullptr : it->second;
}

_hashElement* ZTActionManager::newHashElement()
{
    // Entries come from blocks of many: targets given their actions one after the other (a scene's
    // sprites as it loads) get entries side by side, and a frame's walk reads them in memory order.
    if (!m_pFreeEntries) {
        constexpr unsigned int kBlockSize = 64;
        auto* block = new _hashElement[kBlockSize];
        m_entryBlocks.push_back(block);
        for (unsigned int i = kBlockSize; i > 0; --i) {
            block[i - 1].next = m_pFreeEntries;
            m_pFreeEntries = &block[i - 1];
        }
    }
    _hashElement* pElement = m_pFreeEntries;
    m_pFreeEntries = pElement->next;
    *pElement = _hashElement();
    return pElement;
}

void ZTActionManager::deleteHashElement(_hashElement* pElement)
{
    std::vector<ZTObject*> actions;
    if (pElement->actions) {
        takeActions(pElement->actions, actions);
        std::free(pElement->actions->arr);
    }
    m_pTargets.erase(pElement->target);
    for (_hashElement** cursor : m_cursors) {
        if (*cursor == pElement) {
            *cursor = pElement->next;
        }
    }
    (pElement->prev ? pElement->prev->next : m_pFirst) = pElement->next;
    (pElement->next ? pElement->next->prev : m_pLast) = pElement->prev;
    ZTObject* target = pElement->target;
    *pElement = _hashElement();
    pElement->next = m_pFreeEntries;
    m_pFreeEntries = pElement;
    // Last, the entry gone: letting go of an action (the objects it holds) or of the target may run code
    // that comes back here.
    releaseAll(actions);
    target->release();
}

ZTAction* ZTActionManager::addAction(ZTAction* pAction, ZTNode* pTarget, bool paused)
{
    ZTAssert(pAction != nullptr, "pAction != __null");
    ZTAssert(pTarget != nullptr, "pTarget != __null");

    // An action holds the state of one run (target, time, start values): bound to a second node, the
    // first would be stepped on the second's state and, once one run stops it, without a target.
    ZTAction* pCopy = nullptr;
    if (pAction->getTarget() && pAction->getOriginalTarget() != pTarget && isRunning(pAction)) {
        pCopy = static_cast<ZTAction*>(pAction->copy());
        pAction = pCopy;
    }

    _hashElement* pElement = findElement(pTarget);
    if (!pElement) {
        pElement = newHashElement();
        pElement->paused = paused;
        pElement->target = pTarget;
        pTarget->retain();
        m_pTargets.emplace(pTarget, pElement);
        pElement->prev = m_pLast;
        (m_pLast ? m_pLast->next : m_pFirst) = pElement;
        m_pLast = pElement;
    }

    if (!pElement->actions) {
        pElement->actions = &pElement->actionsRecord;
        arrayInit(pElement->actions, 4);
    } else {
        arrayEnsureExtraCapacity(pElement->actions, 1);
    }
    ZTAssert(arrayIndexOf(pElement->actions, pAction) == ZTArray::kNotFound,
             "! ztArrayContainsObject(pElement->actions, pAction)");
    pElement->actions->arr[pElement->actions->num++] = pAction;
    if (!pCopy) {
        pAction->retain();
    }

    pAction->startWithTarget(pTarget);
    return pAction;
}

bool ZTActionManager::isRunning(ZTAction* pAction) const
{
    const _hashElement* pElement = findElement(pAction->getOriginalTarget());
    return pElement && pElement->actions && arrayIndexOf(pElement->actions, pAction) != ZTArray::kNotFound;
}

void ZTActionManager::removeAllActions()
{
    _hashElement* pNext = nullptr;
    m_cursors.push_back(&pNext);
    for (_hashElement* pElement = m_pFirst; pElement; pElement = pNext) {
        pNext = pElement->next;
        removeAllActionsFromTarget(pElement->target);
    }
    m_cursors.pop_back();
}

void ZTActionManager::removeAllActionsFromTarget(ZTObject* pTarget)
{
    if (!pTarget) {
        return;
    }
    _hashElement* pElement = findElement(pTarget);
    if (!pElement) {
        return;
    }
    ztArray* actions = pElement->actions;
    std::vector<ZTObject*> removed;
    if (actions) {
        if (pElement->currentAction && !pElement->currentActionSalvaged &&
            arrayIndexOf(actions, pElement->currentAction) != ZTArray::kNotFound) {
            pElement->currentAction->retain();
            pElement->currentActionSalvaged = true;
        }
        takeActions(actions, removed);
    }
    // The target outlives its actions, as it does when they go with their entry.
    pTarget->retain();
    if (m_pCurrentTarget == pElement) {
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteHashElement(pElement);
    }
    // Last, the manager in order: an object an action holds may die with it and clear this very target.
    releaseAll(removed);
    pTarget->release();
}

void ZTActionManager::removeActionAtIndex(unsigned int uIndex, _hashElement* pElement)
{
    ztArray* actions = pElement->actions;
    auto* pAction = static_cast<ZTAction*>(actions->arr[uIndex]);
    if (pAction == pElement->currentAction && !pElement->currentActionSalvaged) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    for (unsigned int i = uIndex; i + 1 < actions->num; ++i) {
        actions->arr[i] = actions->arr[i + 1];
    }
    --actions->num;

    // The loop's next increment lands on the action that followed the removed one.
    if (pElement->actionIndex >= uIndex) {
        --pElement->actionIndex;
    }

    ZTObject* target = pElement->target;
    target->retain();
    if (actions->num == 0) {
        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteHashElement(pElement);
        }
    }
    // Last, the manager in order: an object the action holds may die with it and clear this very target.
    pAction->release();
    target->release();
}

void ZTActionManager::removeAction(ZTAction* pAction)
{
    if (!pAction) {
        return;
    }
    _hashElement* pElement = findElement(pAction->getOriginalTarget());
    if (!pElement || !pElement->actions) {
        return;
    }
    unsigned int i = arrayIndexOf(pElement->actions, pAction);
    if (i != ZTArray::kNotFound) {
        removeActionAtIndex(i, pElement);
    }
}

void ZTActionManager::removeActionByTag(unsigned int tag, ZTObject* pTarget)
{
    ZTAssert(static_cast<int>(tag) != kZTActionTagInvalid, "(int)tag != kZTActionTagInvalid");
    ZTAssert(pTarget != nullptr, "pTarget != __null");
    _hashElement* pElement = findElement(pTarget);
    if (!pElement || !pElement->actions) {
        return;
    }
    for (unsigned int i = 0; i < pElement->actions->num; ++i) {
        auto* pAction = static_cast<ZTAction*>(pElement->actions->arr[i]);
        if (pAction->getTag() == static_cast<int>(tag) && pAction->getOriginalTarget() == pTarget) {
            removeActionAtIndex(i, pElement);
            return;
        }
    }
}

ZTAction* ZTActionManager::getActionByTag(unsigned int tag, ZTObject* pTarget)
{
    ZTAssert(static_cast<int>(tag) != kZTActionTagInvalid, "(int)tag != kZTActionTagInvalid");
    _hashElement* pElement = findElement(pTarget);
    if (!pElement || !pElement->actions) {
        return nullptr;
    }
    for (unsigned int i = 0; i < pElement->actions->num; ++i) {
        auto* pAction = static_cast<ZTAction*>(pElement->actions->arr[i]);
        if (pAction->getTag() == static_cast<int>(tag)) {
            return pAction;
        }
    }
    return nullptr;
}

unsigned int ZTActionManager::numberOfRunningActionsInTarget(ZTObject* pTarget)
{
    _hashElement* pElement = findElement(pTarget);
    return pElement && pElement->actions ? pElement->actions->num : 0;
}

void ZTActionManager::pauseTarget(ZTObject* pTarget)
{
    if (_hashElement* pElement = findElement(pTarget)) {
        pElement->paused = true;
    }
}

void ZTActionManager::resumeTarget(ZTObject* pTarget)
{
    if (_hashElement* pElement = findElement(pTarget)) {
        pElement->paused = false;
    }
}

void ZTActionManager::update(float dt)
{
    _hashElement* pNext = nullptr;
    m_cursors.push_back(&pNext);
    for (_hashElement* pElement = m_pFirst; pElement; pElement = pNext) {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;
        prefetchAhead(pElement);

        if (!pElement->paused) {
            // The count is read again every round: actions may be added or removed during a step.
            for (pElement->actionIndex = 0; pElement->actionIndex < pElement->actions->num;
                 ++pElement->actionIndex) {
                pElement->currentAction =
                    static_cast<ZTAction*>(pElement->actions->arr[pElement->actionIndex]);
                if (!pElement->currentAction) {
                    continue;
                }
                pElement->currentActionSalvaged = false;
                pElement->currentAction->step(dt);

                if (pElement->currentActionSalvaged) {
                    // Removed during its own step; only the salvage reference was left.
                    pElement->currentAction->release();
                } else if (pElement->currentAction->isDone()) {
                    pElement->currentAction->stop();
                    ZTAction* pAction = pElement->currentAction;
                    pElement->currentAction = nullptr;
                    if (pElement->currentActionSalvaged) {
                        // Its stop() removed it (stopAllActions on its node, for one): let go of the
                        // salvage reference, which is all that is left of it.
                        pAction->release();
                    } else {
                        removeAction(pAction);
                    }
                }
                pElement->currentAction = nullptr;
            }
        }

        pNext = pElement->next;
        m_pCurrentTarget = nullptr;
        if (m_bCurrentTargetSalvaged && pElement->actions->num == 0) {
            deleteHashElement(pElement);
        }
    }
    m_cursors.pop_back();
}

} // namespace zanth2d
