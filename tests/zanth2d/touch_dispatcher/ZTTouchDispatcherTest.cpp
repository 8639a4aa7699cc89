/*
 * Drives the shared touch dispatcher with two fixed touches and uses Recorder delegates to log
 * which delegate saw which touch in which phase. Targeted delegates are offered single touches and
 * may claim, and also swallow, them; a claimed touch's later phases go to its claimer. Standard
 * delegates get the remaining touches as a set. Each test registers delegates, feeds began, moved,
 * ended or cancelled sets, and compares the ordered log returned by take(). The later tests change
 * registrations from inside callbacks through onCall, to check that mid-dispatch changes wait
 * until the dispatch finishes and that retain counts come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cocoa/ZTAutoreleasePool.h"
#include "cocoa/ZTSet.h"
#include "touch_dispatcher/ZTTargetedTouchHandler.h"
#include "touch_dispatcher/ZTTouch.h"
#include "touch_dispatcher/ZTTouchDelegateProtocol.h"
#include "touch_dispatcher/ZTTouchDispatcher.h"

using namespace zanth2d;

namespace {

// One log is shared by all Recorders, so it shows the order of calls across delegates; SetUp
// clears it.
std::vector<std::string> g_log;
// Maps touch addresses to names. operator[] on an unknown touch inserts an entry and returns an
// empty name.
std::map<ZTObject*, std::string> g_touchNames;

// Names are sorted and comma-joined, so the log does not depend on the set's iteration order, e.g.
// "t1,t2".
std::string namesOf(ZTSet* pTouches)
{
    std::vector<std::string> names;
    for (ZTObject* pTouch : *pTouches) {
        names.push_back(g_touchNames[pTouch]);
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

// Logs every call as "name:phase touches"; claims the touches it is told to claim.
class Recorder : public ZTObject, public ZTTouchDelegate
{
public:
    explicit Recorder(std::string name) : m_name(std::move(name)) {}

    bool ztTouchBegan(ZTTouch* pTouch, ZTEvent*) override
    {
        record("began " + g_touchNames[pTouch]);
        // Claims the touch when claimAll is set or when the touch's name equals claims.
        return claimAll || g_touchNames[pTouch] == claims;
    }
    void ztTouchMoved(ZTTouch* pTouch, ZTEvent*) override { record("moved " + g_touchNames[pTouch]); }
    void ztTouchEnded(ZTTouch* pTouch, ZTEvent*) override { record("ended " + g_touchNames[pTouch]); }
    void ztTouchCancelled(ZTTouch* pTouch, ZTEvent*) override { record("cancelled " + g_touchNames[pTouch]); }
    void ztTouchesBegan(ZTSet* pTouches, ZTEvent*) override { recordSet("began", pTouches); }
    void ztTouchesMoved(ZTSet* pTouches, ZTEvent*) override { recordSet("moved", pTouches); }
    void ztTouchesEnded(ZTSet* pTouches, ZTEvent*) override { recordSet("ended", pTouches); }
    void ztTouchesCancelled(ZTSet* pTouches, ZTEvent*) override { recordSet("cancelled", pTouches); }

    std::string m_name;
    bool claimAll = false;
    std::string claims;
    ZTSet* lastSet = nullptr;
    // Runs after each logged call; tests use it to change registrations in the middle of a
    // dispatch.
    std::function<void()> onCall;

private:
    void record(const std::string& what)
    {
        g_log.push_back(m_name + ":" + what);
        if (onCall) {
            // Calling a copy keeps the closure and its captures alive even if the closure clears
            // or reassigns onCall while it runs.
            auto hook = onCall; // the hook may replace itself
            hook();
        }
    }
    void recordSet(const std::string& phase, ZTSet* pTouches)
    {
        // Kept so a test can tell whether the dispatcher passed on its incoming set or a copy.
        lastSet = pTouches;
        // The appended "s" turns set phases into "begans", "moveds" and so on, keeping them apart
        // from single-touch entries.
        record(phase + "s " + namesOf(pTouches));
    }
};

using Log = std::vector<std::string>;

class TouchDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        // one holds t1, and both holds t1 and t2. The fixture is rebuilt for each test, so the
        // sets start empty each time.
        g_touchNames = {{&t1, "t1"}, {&t2, "t2"}};
        one.addObject(&t1);
        both.addObject(&t1);
        both.addObject(&t2);
    }
    void TearDown() override
    {
        // The shared dispatcher is purged after every test, so delegates registered by one test
        // never see the next test's touches.
        ZTTouchDispatcher::purgeSharedDispatcher();
        ZTPoolManager::purgePoolManager();
    }
    static ZTTouchDispatcher* dispatcher() { return ZTTouchDispatcher::sharedDispatcher(); }
    // Swapping empties the global log, so each take() returns only the calls made since the
    // previous one.
    static Log take()
    {
        Log log;
        log.swap(g_log);
        return log;
    }

    // Members outlive TearDown, which releases the handlers still holding them.
    ZTTouch t1, t2;
    ZTSet one, both;
    Recorder a{"a"}, b{"b"}, s{"s"}, s2{"s2"}, late{"late"};
};

} // namespace

// Routing

TEST_F(TouchDispatcherTest, claimedTouchGoesToItsTargetedHandlerThroughEndAndTheRestToStandardHandlers)
{
    // a claims only t1 and swallows it. a is offered both touches at began, and s sees t2 alone in
    // every phase.
    a.claims = "t1";
    dispatcher()->addTargetedDelegate(&a, 0, true);
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->touchesBegan(&both, nullptr);
    dispatcher()->touchesMoved(&both, nullptr);
    dispatcher()->touchesEnded(&both, nullptr);
    EXPECT_EQ(take(), (Log{"a:began t1", "a:began t2", "s:begans t2", "a:moved t1", "s:moveds t2",
                           "a:ended t1", "s:endeds t2"}));
    // The end released the claim: the next move of t1 is not the handler's any more.
    dispatcher()->touchesMoved(&one, nullptr);
    EXPECT_EQ(take(), (Log{"s:moveds t1"}));
}

TEST_F(TouchDispatcherTest, unclaimedTouchBringsNoMovesOrEndToATargetedDelegate)
{
    dispatcher()->addTargetedDelegate(&a, 0, false);
    dispatcher()->touchesBegan(&one, nullptr);
    dispatcher()->touchesMoved(&one, nullptr);
    dispatcher()->touchesEnded(&one, nullptr);
    // With no claim, a is offered the touch only at began. The move and the end reach nobody,
    // since no standard delegate exists.
    EXPECT_EQ(take(), (Log{"a:began t1"}));
}

TEST_F(TouchDispatcherTest, cancelReachesTheClaimingHandlerAndEndsTheClaim)
{
    a.claimAll = true;
    dispatcher()->addTargetedDelegate(&a, 0, false);
    dispatcher()->touchesBegan(&one, nullptr);
    dispatcher()->touchesCancelled(&one, nullptr);
    // The end that follows the cancel is not delivered to a, because the cancel already released
    // the claim.
    dispatcher()->touchesEnded(&one, nullptr);
    EXPECT_EQ(take(), (Log{"a:began t1", "a:cancelled t1"}));
    // findHandler yields a targeted handler here, since a was added only as a targeted delegate.
    EXPECT_EQ(
        static_cast<ZTTargetedTouchHandler*>(dispatcher()->findHandler(&a))->getClaimedTouches()->count(),
        0u);
}

// A swallowed touch is hidden from later targeted and standard handlers; one claimed without swallowing
// reaches them too.
TEST_F(TouchDispatcherTest, aClaimedTouchReachesLaterHandlersOnlyWhenNotSwallowed)
{
    a.claimAll = true;
    b.claimAll = true;
    for (const bool swallows : {true, false}) {
        // Clearing between rounds makes the second round start with the same three handlers as the
        // first.
        dispatcher()->removeAllDelegates();
        dispatcher()->addTargetedDelegate(&a, 1, swallows);
        dispatcher()->addTargetedDelegate(&b, 2, false);
        dispatcher()->addStandardDelegate(&s, 0);
        dispatcher()->touchesBegan(&one, nullptr);
        dispatcher()->touchesMoved(&one, nullptr);
        dispatcher()->touchesEnded(&one, nullptr);
        const Log swallowed{"a:began t1", "a:moved t1", "a:ended t1"};
        const Log claimed{"a:began t1",  "b:began t1", "s:begans t1", "a:moved t1", "b:moved t1",
                          "s:moveds t1", "a:ended t1", "b:ended t1",  "s:endeds t1"};
        // Within each phase, the targeted handlers run in priority order before the standard one.
        EXPECT_EQ(take(), swallows ? swallowed : claimed) << (swallows ? "swallowed" : "claimed only");
    }
}

TEST_F(TouchDispatcherTest, targetedHandlersAreOfferedTouchesByAscendingPriority)
{
    dispatcher()->addTargetedDelegate(&b, 5, false);
    dispatcher()->addTargetedDelegate(&a, -5, false);
    dispatcher()->touchesBegan(&one, nullptr);
    EXPECT_EQ(take(), (Log{"a:began t1", "b:began t1"}));
    // Raising a's priority to 10 puts it after b's 5 on the next dispatch.
    dispatcher()->setPriority(10, &a);
    dispatcher()->touchesBegan(&one, nullptr);
    EXPECT_EQ(take(), (Log{"b:began t1", "a:began t1"}));
}

TEST_F(TouchDispatcherTest, standardDelegatesOfEqualPriorityAreCalledLastAddedFirst)
{
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->addStandardDelegate(&s2, 0);
    dispatcher()->touchesBegan(&one, nullptr);
    // s2 was added after s at the same priority, so it is called first.
    EXPECT_EQ(take(), (Log{"s2:begans t1", "s:begans t1"}));
}

TEST_F(TouchDispatcherTest, withOnlyStandardHandlersTheIncomingSetIsPassedOnItself)
{
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->touchesBegan(&both, nullptr);
    // With no targeted handler nothing can be claimed, and the same set object arrives.
    EXPECT_EQ(s.lastSet, &both);
    dispatcher()->addTargetedDelegate(&a, 0, false);
    dispatcher()->touchesMoved(&both, nullptr);
    EXPECT_NE(s.lastSet, &both) << "the standard handlers get a copy the targeted ones may thin out";
    // The copy is what gets thinned; the caller's set keeps both touches.
    EXPECT_EQ(both.count(), 2u);
}

TEST_F(TouchDispatcherTest, touchesAreDroppedWhileDispatchingIsOff)
{
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->setDispatchEvents(false);
    dispatcher()->touchesBegan(&one, nullptr);
    EXPECT_TRUE(take().empty());
    dispatcher()->setDispatchEvents(true);
    dispatcher()->touchesBegan(&one, nullptr);
    // The touch sent while dispatching was off is not replayed; only the new one arrives.
    EXPECT_EQ(take(), (Log{"s:begans t1"}));
}

// Registration

TEST_F(TouchDispatcherTest, handlersRetainTheirDelegateUntilRemoved)
{
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->addTargetedDelegate(&s, 0, false);
    ZTPoolManager::getInstance()->pop();
    // The member's own reference plus one from each of its two handlers gives 3.
    EXPECT_EQ(s.retainCount(), 3u);
    dispatcher()->removeDelegate(&s);
    // Removing nullptr is accepted and changes no count.
    dispatcher()->removeDelegate(nullptr);
    // A single removeDelegate call drops both the standard and the targeted handler.
    EXPECT_EQ(s.retainCount(), 1u);
    EXPECT_EQ(dispatcher()->findHandler(&s), nullptr);
}

TEST_F(TouchDispatcherTest, delegateRemovingItselfFinishesTheDispatchAndIsGoneAfterIt)
{
    s.onCall = [this] { ZTTouchDispatcher::sharedDispatcher()->removeDelegate(&s); };
    a.onCall = [this] { ZTTouchDispatcher::sharedDispatcher()->removeDelegate(&a); };
    dispatcher()->addTargetedDelegate(&a, 0, false);
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->touchesBegan(&both, nullptr);
    // Both removals wait. a still gets t2 after removing itself on t1, and s still gets its set.
    EXPECT_EQ(take(), (Log{"a:began t1", "a:began t2", "s:begans t1,t2"}));
    dispatcher()->touchesBegan(&both, nullptr);
    EXPECT_TRUE(take().empty());
    // Once the dispatch ends, the pending removals apply and neither list holds a handler.
    EXPECT_EQ(dispatcher()->targetedHandlerCount() + dispatcher()->standardHandlerCount(), 0u);
}

TEST_F(TouchDispatcherTest, delegateAddedDuringADispatchGetsOnlyLaterTouches)
{
    s.onCall = [this] {
        s.onCall = nullptr;
        ZTTouchDispatcher::sharedDispatcher()->addStandardDelegate(&late, 0);
        // Both delegates are added while s runs, and neither sees the current touch.
        ZTTouchDispatcher::sharedDispatcher()->addTargetedDelegate(&b, 0, false);
    };
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->touchesBegan(&one, nullptr);
    EXPECT_EQ(take(), (Log{"s:begans t1"}));
    dispatcher()->touchesBegan(&one, nullptr);
    // On the next dispatch b comes first because it is targeted. late then runs before s, since
    // standard delegates of equal priority run last-added-first.
    EXPECT_EQ(take(), (Log{"b:began t1", "late:begans t1", "s:begans t1"}));
}

TEST_F(TouchDispatcherTest, delegateAddedAndRemovedWithinOneDispatchEndsUnregistered)
{
    s.onCall = [this] {
        s.onCall = nullptr;
        ZTTouchDispatcher::sharedDispatcher()->addStandardDelegate(&late, 0);
        // The pending add and the pending removal cancel out, leaving only s registered.
        ZTTouchDispatcher::sharedDispatcher()->removeDelegate(&late);
    };
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->touchesBegan(&one, nullptr);
    EXPECT_EQ(dispatcher()->findHandler(&late), nullptr);
    EXPECT_EQ(dispatcher()->standardHandlerCount(), 1u);
}

TEST_F(TouchDispatcherTest, delegateRemovedAndAddedAgainWithinOneDispatchStaysRegistered)
{
    s.onCall = [this] {
        s.onCall = nullptr;
        ZTTouchDispatcher::sharedDispatcher()->removeDelegate(&s);
        ZTTouchDispatcher::sharedDispatcher()->addStandardDelegate(&s, 0);
        // Never registered before: the removal must not swallow the following add.
        ZTTouchDispatcher::sharedDispatcher()->removeDelegate(&late);
        ZTTouchDispatcher::sharedDispatcher()->addStandardDelegate(&late, 0);
    };
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->touchesBegan(&one, nullptr);
    take();
    dispatcher()->touchesBegan(&one, nullptr);
    // late was added after s was re-added, so it runs first. s is still registered, so its own
    // removal did not override its re-add.
    EXPECT_EQ(take(), (Log{"late:begans t1", "s:begans t1"}));
}

TEST_F(TouchDispatcherTest, removeAllDuringADispatchTakesEffectAfterIt)
{
    a.onCall = [] { ZTTouchDispatcher::sharedDispatcher()->removeAllDelegates(); };
    dispatcher()->addTargetedDelegate(&a, 0, false);
    dispatcher()->addStandardDelegate(&s, 0);
    dispatcher()->touchesBegan(&one, nullptr);
    // s still receives this dispatch, although all delegates were removed from inside a's
    // callback.
    EXPECT_EQ(take(), (Log{"a:began t1", "s:begans t1"}));
    EXPECT_EQ(dispatcher()->targetedHandlerCount() + dispatcher()->standardHandlerCount(), 0u);
}

TEST_F(TouchDispatcherTest, delegateOwnedOnlyByItsHandlerSurvivesItsOwnRemovalDuringTheDispatch)
{
    // After the release below, only its standard handler keeps it alive.
    auto* owned = new Recorder("owned");
    owned->onCall = [owned] {
        ZTTouchDispatcher::sharedDispatcher()->removeDelegate(owned);
        // Logged after the removal, to show the object is still usable inside its own callback.
        g_log.push_back(owned->m_name + ":still alive");
    };
    dispatcher()->addStandardDelegate(owned, 0);
    // Priority 1 runs after owned's 0, so a call to s shows the dispatch carried on.
    dispatcher()->addStandardDelegate(&s, 1);
    owned->release();
    dispatcher()->touchesBegan(&one, nullptr);
    ZTPoolManager::getInstance()->pop();
    EXPECT_EQ(take(), (Log{"owned:begans t1", "owned:still alive", "s:begans t1"}));
    // Only s is left once the dispatch and the pool pop are done.
    EXPECT_EQ(dispatcher()->standardHandlerCount(), 1u);
}

TEST_F(TouchDispatcherTest, purgeReleasesDelegatesThatCallTheDispatcherFromTheirDestructor)
{
    struct Leaving : Recorder
    {
        Leaving() : Recorder("leaving") {}
        // Re-enters the dispatcher from inside its own destruction.
        ~Leaving() override { ZTTouchDispatcher::sharedDispatcher()->removeDelegate(this); }
    };
    auto* leaving = new Leaving();
    dispatcher()->addTargetedDelegate(leaving, 0, false);
    dispatcher()->addStandardDelegate(leaving, 0);
    dispatcher()->addStandardDelegate(&s, 1);
    // From here on only the handlers keep leaving alive, so purging them runs its destructor.
    leaving->release();
    ZTPoolManager::getInstance()->pop();
    ZTTouchDispatcher::purgeSharedDispatcher();
    // The purge releases s's handler even though leaving's destructor calls back in, leaving s
    // with only its own reference.
    EXPECT_EQ(s.retainCount(), 1u);
}
