/*
 * Checks interval actions through RecordingAction logs and node poses. It covers how steps turn
 * into times, zero and NaN times, and sequences and their left nesting. It also covers repeats,
 * spawns, reverse time, delays, and the property actions that move, turn, skew, scale, jump,
 * blink, fade and tint a node. IntervalActionTest adds play(), which hands an action to the
 * manager and feeds it one update per step. Pose holds the seven node values the moving actions
 * touch; setPose writes them to a node and expectPose compares them all at once, so one row checks
 * a whole end state.
 */
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <string>
#include <utility>

#include <gmock/gmock.h>

#include "ActionTestSupport.h"
#include "ZTProtocols.h"
#include "cocoa/ZTArray.h"

using namespace zanth2d;

class IntervalActionTest : public ActionTest
{
protected:
    // Runs the action on the node through the manager, one update per step.
    void play(ZTNode* node, ZTAction* action, const std::vector<float>& steps)
    {
        // After run() the manager owns the action; each entry of steps is one manager frame, and a
        // first entry of 0 is the zero step every interval action starts with.
        run(node, action);
        for (float dt : steps) {
            manager()->update(dt);
        }
    }
};

namespace {
// A node with the colour-and-opacity interface, as sprites and colour layers have.
class ColourNode : public ZTNode, public ZTRGBAProtocol
{
public:
    void setColor(const ztColor3B& color) override { m_color = color; }
    const ztColor3B& getColor() override { return m_color; }
    GLubyte getOpacity() override { return m_opacity; }
    void setOpacity(GLubyte opacity) override { m_opacity = opacity; }

    // Starts white and opaque; the tests read these fields directly after each update.
    ztColor3B m_color{255, 255, 255};
    GLubyte m_opacity = 255;
};

// What the node-moving actions change: x, y, rotation, skew x and y, scale x and y; a new node's by default.
struct Pose
{
    std::array<float, 7> v{0, 0, 0, 0, 0, 1, 1};

    Pose set(size_t first, std::initializer_list<float> values) const
    {
        // Works on a copy, so kNew stays a new node's pose and calls chain, as in kNew.at(5,
        // 0).turned(90).
        Pose p = *this;
        // Values overwrite from slot first onward; each helper below stays within the seven slots.
        std::copy(values.begin(), values.end(), p.v.begin() + first);
        return p;
    }
    Pose at(float x, float y) const { return set(0, {x, y}); }
    Pose turned(float degrees) const { return set(2, {degrees}); }
    Pose skewed(float x, float y) const { return set(3, {x, y}); }
    Pose scaled(float x, float y) const { return set(5, {x, y}); }
};

void setPose(ZTNode* node, const Pose& pose)
{
    node->setPosition(ZTPoint(pose.v[0], pose.v[1]));
    node->setRotation(pose.v[2]);
    node->setSkewX(pose.v[3]);
    node->setSkewY(pose.v[4]);
    node->setScaleX(pose.v[5]);
    node->setScaleY(pose.v[6]);
}

void expectPose(ZTNode* node, const Pose& pose, const std::string& where)
{
    const std::array<float, 7> is{node->getPosition().x, node->getPosition().y, node->getRotation(),
                                  node->getSkewX(),      node->getSkewY(),      node->getScaleX(),
                                  node->getScaleY()};
    // FloatEq allows four ulps per slot; where names the row and start in any failure.
    EXPECT_THAT(is, ::testing::Pointwise(::testing::FloatEq(), pose.v)) << where;
}

const Pose kNew{};
} // namespace

// Interval time

TEST_F(IntervalActionTest, firstStepAppliesZeroAndLaterStepsAccumulate)
{
    ActionLog log;
    RecordingAction* action = RecordingAction::create(1, &log);
    action->startWithTarget(nullptr);
    std::vector<bool> done;
    for (int i = 0; i < 5; ++i) {
        // The first step applies time 0 whatever its dt; each later 0.25 adds a quarter, so the
        // action is done only after the fifth step.
        action->step(0.25f);
        done.push_back(action->isDone());
    }
    EXPECT_EQ(log.updates, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(IntervalActionTest, zeroDurationIsStoredAsEpsilonAndEndsOnTheSecondStep)
{
    ActionLog log;
    RecordingAction* action = RecordingAction::create(0, &log);
    // A zero duration is stored as FLT_EPSILON. step(5) is then only the zero step, and the next
    // step, however small, jumps to time 1.
    EXPECT_EQ(action->getDuration(), FLT_EPSILON);
    action->startWithTarget(nullptr);
    action->step(5);
    EXPECT_FALSE(action->isDone());
    action->step(0.001f);
    EXPECT_TRUE(action->isDone());
    EXPECT_EQ(log.updates, (std::vector<float>{0, 1}));
}

TEST_F(IntervalActionTest, timeThatIsNotANumberCountsAsTheEnd)
{
    ActionLog log;
    RecordingAction* action = RecordingAction::create(1, &log);
    action->startWithTarget(nullptr);
    // A NaN elapsed time maps to the end, time 1, not to a NaN update.
    stepAlone(action, {0, NAN});
    EXPECT_EQ(log.updates.back(), 1);
}

TEST_F(IntervalActionTest, restartResetsTheTimeAndCopyKeepsDurationAndTag)
{
    ActionLog log;
    RecordingAction* action = RecordingAction::create(2, &log);
    action->setTag(5);
    action->startWithTarget(nullptr);
    stepAlone(action, {0, 2});
    ASSERT_TRUE(action->isDone());
    // Starting again clears done and elapsed, so the next step is again the zero step and one
    // second gives time 0.
    action->startWithTarget(nullptr);
    EXPECT_FALSE(action->isDone());
    action->step(1);
    EXPECT_EQ(log.updates.back(), 0);

    // Copied after a restart, yet the copy comes back with elapsed 0.
    auto* copy = static_cast<RecordingAction*>(action->copy());
    EXPECT_EQ(copy->getDuration(), 2);
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_EQ(copy->getElapsed(), 0);
    copy->release();
}

// Sequences

TEST_F(IntervalActionTest, sequenceOfTwoHalvesHandsOverAtTheSplit)
{
    ActionLog log;
    ZTSequence* seq = ZTSequence::actionOneTwo(RecordingAction::create(0.5f, &log, "a"),
                                               RecordingAction::create(0.5f, &log, "b"));
    EXPECT_EQ(seq->getDuration(), 1);
    seq->startWithTarget(nullptr);
    // 0.25 of the 1-second sequence lies in a, at 0.25 / 0.5 = 0.5.
    seq->update(0.25f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"a start", "a update 0.500"}));
    log.clear();
    // Crossing the split first gives a time 1 and stops it, then starts b at (0.75 − 0.5) / 0.5 =
    // 0.5.
    seq->update(0.75f);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"a update 1.000", "a stop", "b start", "b update 0.500"}));
}

TEST_F(IntervalActionTest, sequenceThatJumpsPastItsFirstActionStillRunsItToTheEnd)
{
    ActionLog log;
    ZTSequence* seq = ZTSequence::actionOneTwo(RecordingAction::create(0.5f, &log, "a"),
                                               RecordingAction::create(0.5f, &log, "b"));
    seq->startWithTarget(nullptr);
    // Even with a never updated before, the jump past the split starts it, gives it time 1 and
    // stops it before b starts.
    seq->update(0.75f);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"a start", "a update 1.000", "a stop", "b start", "b update 0.500"}));
}

TEST_F(IntervalActionTest, sequenceListsNestFromTheLeft)
{
    ActionLog log;
    RecordingAction* a = RecordingAction::create(1, &log, "a");
    // A list of one action and the null terminator yields that action unwrapped; an empty list
    // yields nullptr.
    EXPECT_EQ(ZTSequence::actions(a, nullptr), a);
    EXPECT_EQ(ZTSequence::actions(nullptr), nullptr);

    ZTFiniteTimeAction* seq = ZTSequence::actions(a, RecordingAction::create(1, &log, "b"),
                                                  RecordingAction::create(2, &log, "c"), nullptr);
    EXPECT_EQ(seq->getDuration(), 4);
    seq->startWithTarget(nullptr);
    // ((a, b), c): the outer split is at one half, the inner one at one half of that.
    seq->update(0.375f);
    // The outer split is at (1 + 1) / 4 = 0.5, so 0.375 is 0.75 of (a, b), past its own split. a
    // finishes and b is at (0.75 − 0.5) / 0.5 = 0.5.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"a start", "a update 1.000", "a stop", "b start", "b update 0.500"}));

    ZTArray* array = ZTArray::array();
    array->addObject(a);
    // An array of one action also yields it unwrapped; with a second action the durations add, 1 +
    // 3.
    EXPECT_EQ(ZTSequence::actionsWithArray(array), a);
    array->addObject(RecordingAction::create(3, &log));
    EXPECT_EQ(ZTSequence::actionsWithArray(array)->getDuration(), 4);
}

// Repeats

TEST_F(IntervalActionTest, repeatOfMoveByThreeTimesMovesThirtyAndEndsWithTheLastStep)
{
    ZTNode* node = runningNode();
    run(node, ZTRepeat::actionWithAction(ZTMoveBy::actionWithDuration(1, ZTPoint(10, 0)), 3));
    int frames = 0;
    while (actionsOf(node) > 0 && frames < 100) {
        manager()->update(0.25f);
        ++frames;
    }
    // 13 frames are the zero step plus twelve quarter seconds for three 1-second repetitions, and
    // 3 × 10 = 30.
    EXPECT_EQ(frames, 13);
    EXPECT_FLOAT_EQ(node->getPosition().x, 30);
}

TEST_F(IntervalActionTest, repeatFinishesAtMostOneRepetitionPerUpdate)
{
    ActionLog log;
    ZTRepeat* repeat = ZTRepeat::actionWithAction(RecordingAction::create(1, &log), 3);
    repeat->startWithTarget(nullptr);
    int steps = 0;
    for (float dt : {0.0f, 3.0f, 0.1f, 0.1f}) {
        repeat->step(dt);
        ++steps;
        if (repeat->isDone()) {
            break;
        }
    }
    // The 3-second step alone covers all three repetitions, yet four steps are needed; by then the
    // inner action has logged two stops.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "stop"), 2);
}

TEST_F(IntervalActionTest, repeatOfZeroTimesIsDoneAfterItsFirstStep)
{
    ActionLog log;
    ZTRepeat* repeat = ZTRepeat::actionWithAction(RecordingAction::create(1, &log), 0);
    // Zero repetitions give the duration FLT_EPSILON; the single step gives the inner action only
    // time 0.
    EXPECT_EQ(repeat->getDuration(), FLT_EPSILON);
    repeat->startWithTarget(nullptr);
    repeat->step(0.1f);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(log.updates, (std::vector<float>{0}));
}

TEST_F(IntervalActionTest, repeatForeverRestartsItsInnerActionAndIsNeverDone)
{
    ActionLog log;
    ZTRepeatForever* forever = ZTRepeatForever::actionWithAction(RecordingAction::create(1, &log));
    forever->startWithTarget(nullptr);
    // The third step brings the inner action to 1. It is then started again and given 0 in that
    // same step, and the fourth step goes on at 0.5.
    stepAlone(forever, {0, 0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "update 0.000", "update 0.500", "update 1.000",
                                                    "start", "update 0.000", "update 0.500"}));
}

// Spawn, reverse time, delay

TEST_F(IntervalActionTest, spawnLastsAsLongAsItsLongerActionWhileTheShorterOneIdles)
{
    ActionLog log;
    ZTSpawn* spawn =
        ZTSpawn::actionOneTwo(RecordingAction::create(1, &log, "a"), RecordingAction::create(3, &log, "b"));
    EXPECT_EQ(spawn->getDuration(), 3);
    spawn->startWithTarget(nullptr);
    // At 0.5 the spawn is 1.5 seconds in, past all of a's 1 second, so at 0.75 only b is updated,
    // at 0.75.
    spawn->update(0.5f);
    log.clear();
    spawn->update(0.75f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"b update 0.750"}));
    // A spawn list of one action and the terminator yields that action itself.
    EXPECT_EQ(ZTSpawn::actions(spawn, nullptr), spawn);
}

// Property actions

// One action, played through the manager from each start in turn (the same action every time: it takes
// its start anew), ends each play where the row says; an action whose steps reach its duration is gone.
TEST_F(IntervalActionTest, actionsGoFromEveryStartToTheirEndStates)
{
    const ztBezierConfig toTen{ZTPoint(10, 10), ZTPoint(0, 10), ZTPoint(10, 0)};
    const auto moveBack = [] {
        return ZTReverseTime::actionWithAction(ZTMoveBy::actionWithDuration(1, ZTPoint(100, 0)));
    };
    const auto check = [this](const char* name, ZTFiniteTimeAction* action, const std::vector<float>& steps,
                              const std::vector<std::pair<Pose, Pose>>& startsAndEnds) {
        // The first step is the zero step, so only the later steps count toward the duration.
        const float played = std::accumulate(steps.begin() + 1, steps.end(), 0.0f);
        for (size_t start = 0; start < startsAndEnds.size(); ++start) {
            const std::string where = std::string(name) + ", start " + std::to_string(start);
            ZTNode* node = runningNode();
            setPose(node, startsAndEnds[start].first);
            play(node, action, steps);
            expectPose(node, startsAndEnds[start].second, where);
            // Once the steps sum to the duration the manager has dropped the action; otherwise it
            // still holds it.
            EXPECT_EQ(actionsOf(node), played >= action->getDuration() ? 0u : 1u) << where;
            // Clears a half-played action before the next start.
            manager()->removeAllActionsFromTarget(node);
        }
    };
    // From 350 the short way to 10 is +20, so the rotation ends at 370 and is not brought back to
    // 10.
    check("rotateTo takes the short way", ZTRotateTo::actionWithDuration(1, 10), {0, 1},
          {{kNew.turned(350), kNew.turned(370)}});
    // From −170 the short way to 170 is −20, ending at −190.
    check("rotateTo 170", ZTRotateTo::actionWithDuration(1, 170), {0, 1},
          {{kNew.turned(-170), kNew.turned(-190)}});
    check("rotateTo 0", ZTRotateTo::actionWithDuration(1, 0), {0, 1}, {{kNew.turned(-370), kNew.turned(0)}});
    // Half a second covers half of each difference: from (−10, 30) toward (10, 10), half way is
    // (0, 20).
    check("moveTo half way", ZTMoveTo::actionWithDuration(1, ZTPoint(10, 10)), {0, 0.5f},
          {{kNew, kNew.at(5, 5)}, {kNew.at(-10, 30), kNew.at(0, 20)}});
    // x is reduced modulo 180 (200 starts at 20); y modulo 360 turns the short way from 200 to 10 + 360.
    check("skewTo", ZTSkewTo::actionWithDuration(1, 30, 10), {0, 1},
          {{kNew.skewed(200, 200), kNew.skewed(30, 370)}});
    check("jumpTo", ZTJumpTo::actionWithDuration(1, ZTPoint(40, 0), 10, 1), {0, 1},
          {{kNew, kNew.at(40, 0)}, {kNew.at(100, 0), kNew.at(40, 0)}});
    check("bezierTo", ZTBezierTo::actionWithDuration(1, toTen), {0, 1},
          {{kNew, kNew.at(10, 10)}, {kNew.at(-50, 7), kNew.at(10, 10)}});
    // From 1.5 toward 2 and 4, half way is 1.75 and 2.75.
    check("scaleTo half way", ZTScaleTo::actionWithDuration(1, 2, 4), {0, 0.5f},
          {{kNew.scaled(1.5f, 1.5f), kNew.scaled(1.75f, 2.75f)}});
    // After 1 second the 2-second move is half done at x 5 while the 1-second turn has reached 90;
    // since 1 < 2 the spawn is still held.
    check("spawn of a move and a shorter turn",
          ZTSpawn::actionOneTwo(ZTMoveBy::actionWithDuration(2, ZTPoint(10, 0)),
                                ZTRotateBy::actionWithDuration(1, 90)),
          {0, 1}, {{kNew, kNew.at(5, 0).turned(90)}});
    // Reverse time runs its move from time 1, so the zero step alone puts the node 100 to the
    // right of (5, 5).
    check("reverse time of moveBy jumps to the end", moveBack(), {0}, {{kNew.at(5, 5), kNew.at(105, 5)}});
    check("reverse time of moveBy half way", moveBack(), {0, 0.5f}, {{kNew.at(5, 5), kNew.at(55, 5)}});
    // At its end the reverse runs the move at time 0, which is the start position.
    check("reverse time of moveBy at the end", moveBack(), {0, 0.5f, 0.5f}, {{kNew.at(5, 5), kNew.at(5, 5)}});
    check("delay", ZTDelayTime::actionWithDuration(1), {0, 0.5f, 0.5f}, {{kNew, kNew}});
    // On a node without the colour interface, these actions leave every pose value as it was.
    check("fade and tint on a node without colour",
          ZTSpawn::actionOneTwo(ZTFadeTo::actionWithDuration(1, 3), ZTTintBy::actionWithDuration(1, 1, 2, 3)),
          {0, 1}, {{kNew, kNew}});
    // Absolute rotations and moves give no reverse.
    EXPECT_EQ(ZTRotateTo::actionWithDuration(1, 0)->reverse(), nullptr);
    EXPECT_EQ(ZTMoveTo::actionWithDuration(1, ZTPoint(10, 10))->reverse(), nullptr);
    EXPECT_EQ(ZTDelayTime::actionWithDuration(2)->reverse()->getDuration(), 2);
}

// A relative action is played half way and to its end, then a copy of it (made before it ran) goes on
// from there on its own, and the reverse takes the node back to where the first play ended.
TEST_F(IntervalActionTest, relativeActionsTheirCopiesAndTheirReversesAddUp)
{
    const auto check = [this](const std::string& name, ZTFiniteTimeAction* action, const Pose& start,
                              const Pose& half, const Pose& end, const Pose& again) {
        ZTNode* node = runningNode();
        setPose(node, start);
        // The copy is made before the first play, so it starts unplayed; it is released at the end
        // of the lambda.
        auto* copy = static_cast<ZTFiniteTimeAction*>(action->copy());
        play(node, action, {0, 0.5f});
        expectPose(node, half, name + " half way");
        // Finishes the rest of the duration in one update.
        manager()->update(action->getDuration() - 0.5f);
        expectPose(node, end, name + " at the end");
        EXPECT_EQ(actionsOf(node), 0u) << name;
        // The copy plays from the end pose and, being relative, adds its delta once more.
        play(node, copy, {0, copy->getDuration()});
        expectPose(node, again, name + " copy");
        // The reverse of the original, played from the copy's end, takes the node back by one
        // delta to the end pose.
        ZTFiniteTimeAction* back = action->reverse();
        play(node, back, {0, back->getDuration()});
        expectPose(node, end, name + " reverse");
        copy->release();
    };
    check("rotateBy", ZTRotateBy::actionWithDuration(1, 90), kNew.turned(15), kNew.turned(60),
          kNew.turned(105), kNew.turned(195));
    check("skewBy", ZTSkewBy::actionWithDuration(1, 10, -20), kNew, kNew.skewed(5, -10), kNew.skewed(10, -20),
          kNew.skewed(20, -40));
    // Half way, scaleBy 2 multiplies by 1.5, so 1.5 becomes 2.25 and then 3 at the end. The copy
    // doubles that to 6 and the reverse halves it back to 3.
    check("scaleBy", ZTScaleBy::actionWithDuration(1, 2), kNew.scaled(1.5f, 1.5f), kNew.scaled(2.25f, 2.25f),
          kNew.scaled(3, 3), kNew.scaled(6, 6));
    const float h = 0.125f; // (1/2)^3, the weight of every point of the curve half way
    // The config's first point is the end offset: (3, 4) + (100, 50) = (103, 54), and the copy
    // adds it again to (203, 104).
    check(
        "bezierBy", ZTBezierBy::actionWithDuration(1, {ZTPoint(100, 50), ZTPoint(0, 200), ZTPoint(100, 200)}),
        kNew.at(3, 4), kNew.at(3 + 3 * h * 0 + 3 * h * 100 + h * 100, 4 + 3 * h * 200 + 3 * h * 200 + h * 50),
        kNew.at(103, 54), kNew.at(203, 104));
    // The sequence lasts 2 seconds, so the half-second play is half of the first move, (5, 0).
    check("sequence of moves, copied and reversed deep",
          ZTSequence::actionOneTwo(ZTMoveBy::actionWithDuration(1, ZTPoint(10, 0)),
                                   ZTMoveBy::actionWithDuration(1, ZTPoint(0, 20))),
          kNew, kNew.at(5, 0), kNew.at(10, 20), kNew.at(20, 40));
}

TEST_F(IntervalActionTest, jumpByPeaksAtTheMiddleOfEveryJump)
{
    ZTNode* node = runningNode();
    ZTJumpBy* jump = ZTJumpBy::actionWithDuration(1, ZTPoint(100, 8), 50, 2);
    jump->startWithTarget(node);
    std::vector<float> ys;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        jump->update(t);
        // Subtracting the linear climb 8t leaves only the arcs. With 2 jumps of height 50, they
        // peak at 0.25 and 0.75 and touch down at 0, 0.5 and 1.
        ys.push_back(node->getPosition().y - 8 * t);
    }
    EXPECT_EQ(ys, (std::vector<float>{0, 50, 0, 50, 0}));
    EXPECT_EQ(node->getPosition().x, 100);
}

TEST_F(IntervalActionTest, blinkShowsInTheSecondHalfOfEverySliceAndKeepsItsLastState)
{
    ZTNode* node = runningNode();
    ZTBlink* blink = ZTBlink::actionWithDuration(1, 5);
    blink->startWithTarget(node);
    // Five blinks in 1 second give slices of 0.2: 0.15 is in the second half of the first slice
    // and 0.25 in the first half of the second.
    blink->update(0.15f);
    EXPECT_TRUE(node->getIsVisible());
    blink->update(0.25f);
    EXPECT_FALSE(node->getIsVisible());
    run(node, blink);
    manager()->update(0);
    // After the zero step, 0.75 is three quarters into the fourth slice, so the node is visible.
    manager()->update(0.75f);
    EXPECT_TRUE(node->getIsVisible());
    manager()->update(0.25f); // reaches the end: nothing changes
    EXPECT_TRUE(node->getIsVisible());
    EXPECT_EQ(actionsOf(node), 0u);
}

TEST_F(IntervalActionTest, fadesSetOpacityByTruncation)
{
    auto* node = new ColourNode();
    node->onEnter();
    ZTFadeIn* fadeIn = ZTFadeIn::actionWithDuration(1);
    fadeIn->startWithTarget(node);
    // 255 × 0.5 = 127.5 truncates to 127.
    fadeIn->update(0.5f);
    EXPECT_EQ(node->m_opacity, 127);
    // The reverse fades out: at 1 the opacity is 0, and at 0.25 it is 255 × 0.75 = 191.25,
    // truncated to 191.
    ZTActionInterval* fadeOut = fadeIn->reverse();
    fadeOut->startWithTarget(node);
    fadeOut->update(1);
    EXPECT_EQ(node->m_opacity, 0);
    fadeOut->update(0.25f);
    EXPECT_EQ(node->m_opacity, 191);

    node->m_opacity = 200;
    ZTFadeTo* fadeTo = ZTFadeTo::actionWithDuration(1, 100);
    fadeTo->startWithTarget(node);
    fadeTo->update(0.5f);
    // fadeTo starts from the opacity at start, so 200 toward 100 half way is 150.
    EXPECT_EQ(node->m_opacity, 150);
    node->release();
}

TEST_F(IntervalActionTest, tintsMoveEachChannelAndTintByReversesItsSignedDeltas)
{
    auto* node = new ColourNode();
    node->m_color = ztColor3B{100, 200, 0};
    ZTTintTo* tintTo = ZTTintTo::actionWithDuration(1, 0, 100, 255);
    tintTo->startWithTarget(node);
    tintTo->update(0.5f);
    EXPECT_EQ(node->m_color.r, 50);
    EXPECT_EQ(node->m_color.g, 150);
    // Blue from 0 toward 255 half way is 127.5, truncated to 127.
    EXPECT_EQ(node->m_color.b, 127);

    node->m_color = ztColor3B{100, 100, 100};
    ZTTintBy* tintBy = ZTTintBy::actionWithDuration(1, -50, 20, 0);
    tintBy->startWithTarget(node);
    tintBy->update(1);
    EXPECT_EQ(node->m_color.r, 50);
    EXPECT_EQ(node->m_color.g, 120);
    // The copy adds the same deltas again from (50, 120), so red reaches 0.
    auto* copy = static_cast<ZTTintBy*>(tintBy->copy());
    copy->startWithTarget(node);
    copy->update(1);
    EXPECT_EQ(node->m_color.r, 0);
    // The reverse negates the deltas: red 0 + 50 = 50, and green, which the copy took to 140, gets
    // 140 − 20 = 120.
    ZTActionInterval* back = tintBy->reverse();
    back->startWithTarget(node);
    back->update(1);
    EXPECT_EQ(node->m_color.r, 50);
    EXPECT_EQ(node->m_color.g, 120);
    copy->release();
    node->release();
}
