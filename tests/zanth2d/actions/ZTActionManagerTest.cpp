/*
 * Checks the shared action manager. It covers how update steps each target's actions, when
 * finished actions are stopped and let go, and when their targets are released. It also checks
 * what stays whole when steps, stops or destructors add, remove, pause or clear actions during a
 * walk. Tests build nodes with runningNode() or CountedNode, hand actions over with run(), and
 * drive frames with manager()->update(); CountedNode counts destructions, so a test sees exactly
 * when the manager's last reference goes. The last two tests compare seeded random runs against a
 * model and check that every reference the manager took is given back.
 */
#include "ActionTestSupport.h"
#include "SeedRuns.h"
#include "ZTScheduler.h"
#include "actions/ZTAction.h"

#include <functional>
#include <map>
#include <memory>
#include <random>

using namespace zanth2d;

class ActionManagerTest : public ActionTest
{
};

// Stepping and finishing

TEST_F(ActionManagerTest, moveByOfOneSecondInQuarterTicksMovesTheNodeHundred)
{
    ZTNode* node = runningNode();
    run(node, ZTMoveBy::actionWithDuration(1, ZTPoint(100, 0)));
    std::vector<float> xs;
    for (int frame = 0; frame < 5; ++frame) {
        // The first update is the zero step, so x reads 0 after the first frame and 100 after the
        // fifth, when the action is dropped.
        manager()->update(0.25f);
        xs.push_back(node->getPosition().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 25, 50, 75, 100}));
    EXPECT_EQ(node->getPosition().y, 0);
    EXPECT_EQ(actionsOf(node), 0u);
}

TEST_F(ActionManagerTest, finishedActionIsStoppedOnceAndReleasedInItsLastFrame)
{
    ActionLog log;
    ZTNode* node = runningNode();
    RecordingAction* action = RecordingAction::create(1, &log);
    // Retained so its count can still be read after the manager lets go.
    action->retain();
    run(node, action);
    EXPECT_EQ(action->retainCount(), 3u); // test, pool, manager
    for (int frame = 0; frame < 4; ++frame) {
        manager()->update(0.25f);
    }
    EXPECT_EQ(actionsOf(node), 1u);
    // The fifth update gives time 1. The manager then stops the action once and drops its
    // reference, leaving the test's and the pool's.
    manager()->update(0.25f);
    EXPECT_EQ(log.updates, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "stop"), 1);
    EXPECT_EQ(log.events.back(), "stop");
    EXPECT_EQ(action->retainCount(), 2u);
    action->release();
}

TEST_F(ActionManagerTest, targetWhoseOnlyActionFinishesIsReleasedInTheSameUpdate)
{
    int destroyed = 0;
    auto* node = new CountedNode(&destroyed);
    node->onEnter();
    run(node, ZTDelayTime::actionWithDuration(0.5f));
    node->release(); // only the manager holds it now
    // The update at 0 is the zero step; the 0.5 update finishes the delay, and the emptied entry
    // releases the node within that same update.
    manager()->update(0);
    EXPECT_EQ(destroyed, 0);
    manager()->update(0.5f);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ActionManagerTest, schedulerTickStepsTheActions)
{
    ZTNode* node = runningNode();
    run(node, ZTMoveBy::actionWithDuration(1, ZTPoint(0, 10)));
    // The scheduler's tick drives the manager: the first tick is the zero step and the second
    // moves half of 10.
    ZTScheduler::sharedScheduler()->tick(0.5f);
    ZTScheduler::sharedScheduler()->tick(0.5f);
    EXPECT_EQ(node->getPosition().y, 5);
}

// Re-entrancy from inside a step

TEST_F(ActionManagerTest, actionRemovingItselfIsNotStoppedAndTheNextActionStillSteps)
{
    ActionLog log;
    ZTNode* node = runningNode();
    // Removes itself from inside its own step.
    auto* remover = hookAction([](ZTAction* self) { ZTActionManager::sharedManager()->removeAction(self); });
    remover->retain();
    run(node, remover);
    run(node, RecordingAction::create(1, &log));
    manager()->update(0.1f);
    // It was stepped once and never stopped, and the action after it on the same target still got
    // its update.
    EXPECT_EQ(remover->steps, 1);
    EXPECT_EQ(remover->stops, 0);
    EXPECT_EQ(log.updates.size(), 1u);
    EXPECT_EQ(actionsOf(node), 1u);
    EXPECT_EQ(remover->retainCount(), 2u); // test and pool: the manager let go
    remover->release();
}

TEST_F(ActionManagerTest, removingAnEarlierActionDuringAStepNeitherSkipsNorRepeats)
{
    ActionLog log;
    ZTNode* node = runningNode();
    RecordingAction* first = RecordingAction::create(10, &log, "a");
    run(node, first);
    // This hook sits between a and c and removes a during its step.
    run(node, hookAction([first](ZTAction*) { ZTActionManager::sharedManager()->removeAction(first); }));
    run(node, RecordingAction::create(10, &log, "c"));
    log.clear();
    manager()->update(0.1f);
    // In the first frame a was updated before its removal, and c, after it, is neither skipped nor
    // stepped twice.
    EXPECT_EQ(log.events, (std::vector<std::string>{"a update 0.000", "c update 0.000"}));
    log.clear();
    manager()->update(0.1f);
    // In the second frame only c remains, at 0.1 / 10 = 0.01.
    EXPECT_EQ(log.events, (std::vector<std::string>{"c update 0.010"}));
}

TEST_F(ActionManagerTest, targetRemovedDuringItsOwnStepSurvivesUntilTheTurnEnds)
{
    int destroyed = 0;
    ActionLog log;
    auto* node = new CountedNode(&destroyed);
    node->onEnter();
    int positionSeen = -1;
    auto* killer = hookAction([&](ZTAction* self) {
        ZTNode* target = self->getTarget();
        // Removes every action of this target, the hook itself included, while the manager is
        // inside this target's turn.
        ZTActionManager::sharedManager()->removeAllActionsFromTarget(target);
        // Still alive: the manager's entry holds the target until the end of the turn.
        positionSeen = static_cast<int>(target->getPosition().x);
        target->setPosition(ZTPoint(1, 1));
    });
    run(node, killer);
    run(node, RecordingAction::create(1, &log));
    // From here the manager alone holds the node.
    node->release();
    log.clear();
    manager()->update(0.1f);
    EXPECT_EQ(positionSeen, 0);
    // The recording action comes after the hook on the same target and is never updated once the
    // target is cleared.
    EXPECT_TRUE(log.updates.empty());
    EXPECT_EQ(destroyed, 1);
    // A second update with nothing left shows the manager no longer uses the emptied entry.
    manager()->update(0.1f);
}

TEST_F(ActionManagerTest, nodeThatRemovesItselfFromTheTreeDuringAStepDiesAfterTheTurn)
{
    int destroyed = 0;
    ActionLog log;
    ZTNode* parent = runningNode();
    auto* child = new CountedNode(&destroyed);
    parent->addChild(child);
    child->release(); // the parent owns it
    run(child, hookAction([&](ZTAction* self) {
            ZTNode* target = self->getTarget();
            // Though out of the tree and cleared of actions inside its own step, the child must
            // still exist here; it goes only after the turn.
            target->removeFromParentAndCleanup(false);
            ZTActionManager::sharedManager()->removeAllActionsFromTarget(target);
            EXPECT_EQ(destroyed, 0);
        }));
    run(child, RecordingAction::create(1, &log));
    ZTNode* other = runningNode();
    run(other, RecordingAction::create(1, &log, "other"));
    log.clear();
    manager()->update(0.1f);
    EXPECT_EQ(destroyed, 1);
    // Only the other node's action steps; the child's recording action went with its entry.
    EXPECT_EQ(log.events, (std::vector<std::string>{"other update 0.000"}));
    manager()->update(0.1f);
}

TEST_F(ActionManagerTest, removeAllActionsDuringAStepLeavesTheManagerUsable)
{
    int destroyed = 0;
    ActionLog log;
    auto* first = new CountedNode(&destroyed);
    auto* second = new CountedNode(&destroyed);
    first->onEnter();
    second->onEnter();
    // Clears every target from inside a step, its own included.
    run(first, hookAction([](ZTAction*) { ZTActionManager::sharedManager()->removeAllActions(); }));
    run(second, RecordingAction::create(1, &log));
    first->release();
    second->release();
    log.clear();
    manager()->update(0.1f);
    EXPECT_TRUE(log.updates.empty());
    EXPECT_EQ(destroyed, 2);
    ZTNode* node = runningNode();
    run(node, ZTMoveBy::actionWithDuration(1, ZTPoint(4, 0)));
    // A later move still works: the zero step, then one full second to x 4.
    manager()->update(0);
    manager()->update(1);
    EXPECT_EQ(node->getPosition().x, 4);
}

namespace {
// Clears the actions of another node when it dies, as a node's cleanup can.
class NodeClearingAnotherOnDeath : public ZTNode
{
public:
    explicit NodeClearingAnotherOnDeath(ZTNode* other) : m_other(other) {}
    ~NodeClearingAnotherOnDeath() override
    {
        // Runs while the manager is letting this node go, so it empties another target's entry in
        // the middle of the walk.
        ZTActionManager::sharedManager()->removeAllActionsFromTarget(m_other);
    }

private:
    ZTNode* m_other;
};
} // namespace

TEST_F(ActionManagerTest, targetWhoseReleaseRemovesTheNextEntryDoesNotBreakTheWalk)
{
    ActionLog log;
    ZTNode* next = runningNode();
    ZTNode* last = runningNode();
    auto* dying = new NodeClearingAnotherOnDeath(next);
    dying->onEnter();
    run(dying, ZTDelayTime::actionWithDuration(0)); // done after its first step
    dying->release();
    run(next, RecordingAction::create(1, &log, "next"));
    run(last, RecordingAction::create(1, &log, "last"));
    // The first update gives all three their zero steps.
    manager()->update(0.1f);
    log.clear();
    // In the second update the delay finishes and dying is let go, and its destructor empties
    // next's entry before next's turn. next is not stepped; last still is, at 0.1.
    manager()->update(0.1f);
    EXPECT_EQ(actionsOf(next), 0u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"last update 0.100"}));
}

TEST_F(ActionManagerTest, actionRunOnANewNodeDuringAStepStartsAtOnceAndStepsInTheSameUpdate)
{
    ActionLog log;
    ZTNode* first = runningNode();
    ZTNode* second = runningNode();
    bool added = false;
    run(first, hookAction([&](ZTAction*) {
            if (!added) {
                added = true;
                // Only the first hook step adds, so exactly one action is added.
                run(second, RecordingAction::create(1, &log));
            }
        }));
    manager()->update(0.1f);
    // The action added mid-walk is started at once and takes its zero step in the same update.
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "update 0.000"}));
}

namespace {
// Done after its first step; its stop() takes itself off its node, the way an end-of-action clean-up
// that calls stopAllActions does.
class SelfRemovingOnStop : public ZTAction
{
public:
    SelfRemovingOnStop(int* destroyed, int* stops, bool allOfTheNode)
        : m_destroyed(destroyed), m_stops(stops), m_all(allOfTheNode)
    {
    }
    ~SelfRemovingOnStop() override { ++*m_destroyed; }
    // Always done, so the manager stops it after its first step.
    bool isDone() override { return true; }
    void stop() override
    {
        ++*m_stops;
        // While the manager is stopping it, stop takes this action, or every action of the node,
        // off the node.
        if (m_all)
            getTarget()->stopAllActions();
        else
            getTarget()->stopAction(this);
        ZTAction::stop();
    }

private:
    int* m_destroyed;
    int* m_stops;
    bool m_all;
};
} // namespace

TEST_F(ActionManagerTest, actionWhoseStopRemovesItselfIsStoppedOnceAndReleased)
{
    for (bool allOfTheNode : {true, false}) {
        int destroyed = 0;
        int stops = 0;
        ActionLog log;
        ZTNode* node = runningNode();
        auto* action = new SelfRemovingOnStop(&destroyed, &stops, allOfTheNode);
        run(node, action);
        run(node, RecordingAction::create(1, &log));
        action->release(); // only the manager holds it now
        manager()->update(0.1f);
        EXPECT_EQ(destroyed, 1) << "all of the node: " << allOfTheNode;
        // Removing all of the node takes the recording action too; removing only itself leaves it.
        EXPECT_EQ(actionsOf(node), allOfTheNode ? 0u : 1u);
        manager()->update(0.1f);
        EXPECT_EQ(destroyed, 1);
        // The second update neither stops nor releases the action again.
        EXPECT_EQ(stops, 1);
    }
}

// Entries let go are made again for later targets: of more targets than one allocation of entries
// holds, a third emptied (while paused) and refilled in reverse order, each is walked once, in the order
// its entry was made.
TEST_F(ActionManagerTest, targetsRefilledAfterLosingTheirEntriesAreWalkedOnceEachInEntryOrder)
{
    constexpr int kNodes = 150;
    std::vector<ZTNode*> nodes;
    std::vector<int> walked;
    // Each hook logs its node's index when stepped, so walked records the walk order.
    auto stepper = [&walked](int index) {
        return hookAction([&walked, index](ZTAction*) { walked.push_back(index); });
    };
    std::vector<int> expected;
    for (int i = 0; i < kNodes; ++i) {
        nodes.push_back(runningNode());
        run(nodes[i], stepper(i));
        // Nodes that are not emptied keep their first entries, walked in index order.
        if (i % 3 != 0) {
            expected.push_back(i);
        }
    }
    for (int i = 0; i < kNodes; i += 3) {
        // Paused and then emptied; the pause goes with the entry, so the refilled nodes are
        // stepped.
        manager()->pauseTarget(nodes[i]);
        manager()->removeAllActionsFromTarget(nodes[i]);
    }
    // (150 − 1) / 3 × 3 = 147 is the last multiple of three. Refilling from there down to 0 makes
    // new entries in that order, walked after every kept one.
    for (int i = (kNodes - 1) / 3 * 3; i >= 0; i -= 3) {
        run(nodes[i], stepper(i));
        expected.push_back(i);
    }
    manager()->update(0.1f);
    EXPECT_EQ(walked, expected);
}

// Pausing

TEST_F(ActionManagerTest, pausedTargetIsNotSteppedUntilResumedAndALaterAddDoesNotUnpause)
{
    ActionLog log;
    ZTNode* node = runningNode();
    // The first add creates the entry paused, and the second add with false leaves it paused.
    manager()->addAction(RecordingAction::create(1, &log, "a"), node, true);
    manager()->addAction(RecordingAction::create(1, &log, "b"), node, false);
    manager()->update(0.1f);
    EXPECT_TRUE(log.updates.empty());
    manager()->resumeTarget(node);
    manager()->update(0.1f);
    // After resuming, both actions update.
    EXPECT_EQ(log.updates.size(), 2u);
}

TEST_F(ActionManagerTest, pauseOfATargetWithoutActionsIsNotRemembered)
{
    ActionLog log;
    ZTNode* node = runningNode();
    // There is no entry to mark, so the later unpaused add steps at once.
    manager()->pauseTarget(node);
    manager()->addAction(RecordingAction::create(1, &log), node, false);
    manager()->update(0.1f);
    EXPECT_EQ(log.updates.size(), 1u);
}

// Lookup and removal

TEST_F(ActionManagerTest, tagLookupAndRemovalTakeTheFirstMatchOnly)
{
    ActionLog log;
    ZTNode* node = runningNode();
    RecordingAction* first = RecordingAction::create(1, &log, "a");
    RecordingAction* second = RecordingAction::create(1, &log, "b");
    first->setTag(7);
    second->setTag(7);
    run(node, first);
    run(node, second);
    // Both actions carry tag 7: lookup returns the first added, and removal takes only that one.
    EXPECT_EQ(manager()->getActionByTag(7, node), first);
    manager()->removeActionByTag(7, node);
    EXPECT_EQ(actionsOf(node), 1u);
    EXPECT_EQ(manager()->getActionByTag(7, node), second);
    EXPECT_EQ(manager()->getActionByTag(8, node), nullptr);
}

TEST_F(ActionManagerTest, removalNeverStopsTheActionAndUnknownsAreIgnored)
{
    ActionLog log;
    ZTNode* node = runningNode();
    ZTNode* idle = runningNode();
    RecordingAction* action = RecordingAction::create(1, &log);
    run(node, action);
    // A null action, an action never added, a null target and a node without an entry are each
    // ignored.
    manager()->removeAction(nullptr);
    manager()->removeAction(ZTDelayTime::actionWithDuration(1));
    manager()->removeAllActionsFromTarget(nullptr);
    manager()->removeAllActionsFromTarget(idle);
    manager()->removeActionByTag(3, idle);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(idle), 0u);
    EXPECT_EQ(actionsOf(node), 1u);
    manager()->removeAction(action);
    EXPECT_EQ(actionsOf(node), 0u);
    // None of the removals calls stop.
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "stop"), 0);
}

TEST_F(ActionManagerTest, purgeReleasesEveryTargetAndAction)
{
    int destroyed = 0;
    auto* node = new CountedNode(&destroyed);
    // The node is never entered, yet run still gives the manager references to it.
    run(node, ZTMoveBy::actionWithDuration(1, ZTPoint(1, 1)));
    run(node, ZTRotateBy::actionWithDuration(1, 90));
    node->release();
    EXPECT_EQ(destroyed, 0);
    // Purging drops the manager's references, which were the last ones on the node.
    ZTActionManager::purgeSharedManager();
    EXPECT_EQ(destroyed, 1);
}

namespace {
// Counts its death and clears another node's actions in it.
class CountedNodeClearingAnother : public CountedNode
{
public:
    explicit CountedNodeClearingAnother(int* destroyed) : CountedNode(destroyed) {}
    void clearsOnDeath(ZTNode* other) { m_other = other; }
    ~CountedNodeClearingAnother() override
    {
        // Null for nodes that clear nothing.
        if (m_other)
            ZTActionManager::sharedManager()->removeAllActionsFromTarget(m_other);
    }

private:
    ZTNode* m_other = nullptr;
};
} // namespace

// A manager let go with more nodes than one allocation of entries holds, each held by it alone and
// clearing the next one's actions as it dies: each node dies once.
TEST_F(ActionManagerTest, purgeWithManyNodesThatClearOthersAsTheyDieReleasesEachOnce)
{
    constexpr int kNodes = 150;
    int destroyed = 0;
    std::vector<CountedNodeClearingAnother*> nodes;
    for (int i = 0; i < kNodes; ++i)
        nodes.push_back(new CountedNodeClearingAnother(&destroyed));
    for (int i = 0; i < kNodes; ++i) {
        // Every third one clears the node whose entry comes next.
        if (i % 3 == 0 && i + 1 < kNodes)
            nodes[i]->clearsOnDeath(nodes[i + 1]);
        run(nodes[i], ZTMoveBy::actionWithDuration(1, ZTPoint(1, 1)));
    }
    // After these releases, each node is held by its entry alone.
    for (ZTNode* node : nodes)
        node->release();
    ZTActionManager::purgeSharedManager();
    // All 150 are destroyed exactly once, though every third one clears the next entry while the
    // purge is under way.
    EXPECT_EQ(destroyed, kNodes);
}

namespace {
// Clears the actions of a node when the last action holding it goes, as an object given to a
// ZTCallFuncO can when it dies.
struct ClearsOnDeath
{
    ZTNode* node;
    // Runs when the last copy of its shared_ptr goes, that copy being kept in a hook's lambda.
    ~ClearsOnDeath() { ZTActionManager::sharedManager()->removeAllActionsFromTarget(node); }
};
} // namespace

// Letting go of an action can clear the very node it ran on; each way of letting go leaves the manager
// whole: the node and its other actions are let go once, and later nodes get entries of their own.
TEST_F(ActionManagerTest, actionWhoseReleaseClearsItsOwnNodeLeavesTheManagerWhole)
{
    enum Removal { RemoveAll, RemoveAction, RemoveByTag, RemoveAllActions, EntryGoesAfterItsTurn };
    for (Removal removal : {RemoveAll, RemoveAction, RemoveByTag, RemoveAllActions, EntryGoesAfterItsTurn}) {
        int destroyed = 0;
        ActionLog log;
        auto* node = new CountedNode(&destroyed);
        node->onEnter();
        // The hook lambda captures a copy of guard, so the ClearsOnDeath dies with the hook
        // action.
        auto guard = std::make_shared<ClearsOnDeath>(ClearsOnDeath{node});
        ZTAction* holder = nullptr;
        if (removal == EntryGoesAfterItsTurn) {
            // Done at its first step: the walk lets it go, then the node's emptied entry.
            holder = run(node, hookAction([guard](ZTAction* self) {
                             ZTActionManager::sharedManager()->removeAction(self);
                         }));
        } else {
            // The hook and a second action on the same node.
            holder = run(node, hookAction([guard](ZTAction*) {}));
            run(node, RecordingAction::create(10, &log, "other"));
        }
        // Gives RemoveByTag a tag to find.
        holder->setTag(5);
        // From here only the hook holds the guard, and after the release below only the manager
        // holds the node.
        guard.reset();
        node->release();
        // Popping and pushing the pool drops its references, so the manager alone holds the
        // actions. Each removal below then lets go the hook's last reference, and its guard clears
        // this same node again.
        ZTPoolManager::getInstance()->pop();
        ZTPoolManager::getInstance()->push();
        switch (removal) {
        case RemoveAll: manager()->removeAllActionsFromTarget(node); break;
        case RemoveAction: manager()->removeAction(holder); break;
        case RemoveByTag: manager()->removeActionByTag(5, node); break;
        case RemoveAllActions: manager()->removeAllActions(); break;
        case EntryGoesAfterItsTurn: manager()->update(0.1f); break;
        }
        // The node is destroyed exactly once, whichever way it was let go.
        EXPECT_EQ(destroyed, 1) << "removal " << removal;
        ZTNode* later = runningNode();
        run(later, RecordingAction::create(1, &log, "later"));
        log.clear();
        manager()->update(0.1f);
        // The later node gets a working entry of its own and is stepped once.
        EXPECT_EQ(log.events, (std::vector<std::string>{"later update 0.000"})) << "removal " << removal;
        EXPECT_EQ(actionsOf(later), 1u);
        // Leaves the manager empty for the next way of removal.
        manager()->removeAllActions();
    }
}

// Seeded runs of adds, removals, pauses and frames over many nodes, so that entries are let go and made
// again, against a model: which actions each frame steps, in which order, and how many each node holds.
TEST_F(ActionManagerTest, randomAddsRemovalsAndPausesMatchAModel)
{
    // Mirrors the manager: a node is in actions and paused exactly while it has an entry.
    struct Model
    {
        std::vector<int> entries; // nodes with an entry, in the order the entries were made
        std::map<int, std::vector<std::pair<std::string, int>>> actions; // name, frames left
        std::map<int, bool> paused;
    };
    for (const unsigned seed : seedRuns("ZANTH_ACTIONS_MODEL", 12)) {
        // Names the seed in any failure.
        SCOPED_TRACE(seedTrace("ZANTH_ACTIONS_MODEL", seed));
        std::mt19937 random(seed);
        // An int from 0 to n − 1.
        auto below = [&random](int n) { return int(random() % unsigned(n)); };
        constexpr int kNodes = 150;
        std::vector<ZTNode*> nodes;
        for (int i = 0; i < kNodes; ++i)
            nodes.push_back(runningNode());
        ActionLog log;
        Model model;
        std::map<std::string, ZTAction*> byName;
        int made = 0;
        // An entry goes when its last action goes, taking its pause flag with it.
        auto dropEntryIfEmpty = [&model](int n) {
            if (model.actions[n].empty()) {
                model.entries.erase(std::find(model.entries.begin(), model.entries.end(), n));
                model.actions.erase(n);
                model.paused.erase(n);
            }
        };
        for (int op = 0; op < 3000; ++op) {
            const int n = below(kNodes);
            const bool hasEntry = model.actions.count(n) > 0;
            // 0 to 2 add, 3 clears a node, 4 removes one action, 5 pauses, 6 resumes, and 7 to 9
            // run a frame.
            switch (below(10)) {
            case 0:
            case 1:
            case 2: {
                const int frames = 1 + below(4);
                const std::string name = std::to_string(made++);
                const bool paused = below(4) == 0;
                byName[name] = RecordingAction::create(float(frames), &log, name.c_str());
                manager()->addAction(byName[name], nodes[n], paused);
                // Only the add that creates the entry sets its pause; later adds leave it, as the
                // pausing test checks.
                if (!hasEntry) {
                    model.entries.push_back(n);
                    model.paused[n] = paused;
                }
                // Stepped with 0 first, then once for each second.
                model.actions[n].push_back({name, frames + 1});
                break;
            }
            case 3:
                manager()->removeAllActionsFromTarget(nodes[n]);
                // The manager is called even without an entry, to show it ignores unknown targets.
                if (hasEntry) {
                    model.actions[n].clear();
                    dropEntryIfEmpty(n);
                }
                break;
            case 4:
                if (hasEntry) {
                    auto& list = model.actions[n];
                    const int i = below(int(list.size()));
                    manager()->removeAction(byName[list[i].first]);
                    list.erase(list.begin() + i);
                    dropEntryIfEmpty(n);
                }
                break;
            case 5:
                manager()->pauseTarget(nodes[n]);
                // A pause on a node without an entry is not remembered, so the model records it
                // only for nodes with one.
                if (hasEntry)
                    model.paused[n] = true;
                break;
            case 6:
                manager()->resumeTarget(nodes[n]);
                if (hasEntry)
                    model.paused[n] = false;
                break;
            default: {
                std::vector<std::string> expected;
                // Walks a copy, since dropEntryIfEmpty erases from entries inside the loop.
                for (int e : std::vector<int>(model.entries)) {
                    if (model.paused[e])
                        continue;
                    auto& list = model.actions[e];
                    for (auto& action : list) {
                        expected.push_back(action.first);
                        --action.second;
                    }
                    // An action whose last frame this is goes in the same update, so a 2-second
                    // action is stepped 3 times: the zero step, then 1 and 2.
                    list.erase(std::remove_if(list.begin(), list.end(), [](auto& a) { return a.second == 0; }),
                               list.end());
                    dropEntryIfEmpty(e);
                }
                log.clear();
                manager()->update(1);
                std::vector<std::string> stepped;
                // Keeps the name before the first space of each update event, leaving out starts
                // and stops.
                for (const std::string& event : log.events)
                    if (event.find(" update") != std::string::npos)
                        stepped.push_back(event.substr(0, event.find(' ')));
                ASSERT_EQ(stepped, expected) << "frame at op " << op;
            }
            }
            // After every op, each node's action count must match the model.
            for (int i = 0; i < kNodes; ++i) {
                const unsigned want = model.actions.count(i) ? unsigned(model.actions[i].size()) : 0u;
                ASSERT_EQ(actionsOf(nodes[i]), want) << "node " << i << " after op " << op;
            }
        }
        // Empties the manager before the next seed.
        manager()->removeAllActions();
    }
}

// Seeded runs where the actions themselves, in their steps, add actions to any node, remove their own,
// clear nodes (their own too), pause and resume nodes and clear everything: every action and node
// reference the manager took is given back.
TEST_F(ActionManagerTest, randomChangesFromInsideStepsGiveBackEveryReference)
{
    for (const unsigned seed : seedRuns("ZANTH_ACTIONS_INSIDE", 8)) {
        SCOPED_TRACE(seedTrace("ZANTH_ACTIONS_INSIDE", seed));
        std::mt19937 random(seed);
        std::vector<ZTNode*> nodes;
        for (int i = 0; i < 40; ++i)
            nodes.push_back(runningNode());
        int live = 0;
        // A std::function so that hooks it makes can call it again to add actions from inside
        // their steps.
        std::function<ZTAction*()> make = [&]() -> ZTAction* {
            ++live;
            // The deleter decrements live when the last copy, the one in the hook's lambda, goes,
            // so live counts the hooks not yet destroyed.
            std::shared_ptr<int> token(&live, [](int* count) { --*count; });
            // All hooks draw from one engine, so a seed fixes the choices only together with the
            // order of steps.
            return hookAction([&, token](ZTAction* self) {
                ZTNode* node = nodes[random() % nodes.size()];
                switch (random() % 14) {
                case 0: manager()->removeAllActionsFromTarget(node); break;
                case 1: manager()->removeAction(self); break;
                case 2:
                case 3:
                case 4:
                    // The cap keeps the adds made from inside steps bounded.
                    if (live < 400)
                        run(node, make());
                    break;
                case 5: manager()->pauseTarget(node); break;
                case 6: manager()->resumeTarget(node); break;
                case 7:
                    // Clearing everything is rarer, 1 in 40 of this case.
                    if (random() % 40 == 0)
                        manager()->removeAllActions();
                    break;
                // Clears its own target through the node rather than the manager.
                case 8: self->getTarget()->stopAllActions(); break;
                default: break;
                }
            });
        };
        for (int frame = 0; frame < 200; ++frame) {
            for (int i = 0; i < 3; ++i)
                run(nodes[random() % nodes.size()], make());
            // As between a game's frames: the manager alone holds the actions.
            ZTPoolManager::getInstance()->pop();
            ZTPoolManager::getInstance()->push();
            manager()->update(0.1f);
        }
        // Empties the manager and then the pool, so only the test support's references remain.
        manager()->removeAllActions();
        ZTPoolManager::getInstance()->pop();
        ZTPoolManager::getInstance()->push();
        // Every hook is destroyed and each node is back to a single reference.
        EXPECT_EQ(live, 0);
        for (ZTNode* node : nodes)
            ASSERT_EQ(node->retainCount(), 1u);
    }
}
