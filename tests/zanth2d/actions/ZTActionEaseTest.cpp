/*
 * Checks the easing wrappers, which pass a reshaped time to an inner action. It covers the known
 * points of every curve, the elastic period's default and late replacement, easing around a
 * sequence, running through the action manager, the type each reverse() yields, copies, and stop.
 * EaseActionTest wraps a RecordingAction that writes into m_log, so eased() reads the time the
 * inner action last received. started() builds and starts a wrapper with a null target, which is
 * enough because the recording action moves nothing.
 */
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "ActionTestSupport.h"
#include "actions/ZTActionEase.h"

using namespace zanth2d;

class EaseActionTest : public ActionTest
{
protected:
    // The time the inner action receives when the wrapper is updated with t.
    float eased(ZTActionEase* ease, float t)
    {
        ease->update(t);
        // Only meaningful after the update reached the inner action; each inner update appends one
        // time to updates.
        return m_log.updates.back();
    }

    RecordingAction* inner(float duration = 1) { return RecordingAction::create(duration, &m_log); }

    // Wraps a fresh recording action in E and starts it.
    template <typename E, typename... Args> E* started(Args... args)
    {
        // Each call makes a fresh inner action, so no two rows of the table share state.
        E* ease = E::actionWithAction(inner(), args...);
        ease->startWithTarget(nullptr);
        return ease;
    }

    ActionLog m_log;
};

// Curves: each row wraps a fresh recording action and eases it at its times in turn; a value is checked
// exactly, as a float (four ulps), within 1e-6, or only for its side of a bound.

TEST_F(EaseActionTest, curvesPassTheirKnownPoints)
{
    // clang-format off
    enum Is { Exactly, Float, Near, Below, Above };
    struct Point { float t; Is is; float expected; };
    // Expected bounce values at 0.85 and 0.95, computed in float from the same constants so the
    // four-ulp comparison sees the same rounding.
    const float b85 = 7.5625f * (0.85f - 0.8181818f) * (0.85f - 0.8181818f) + 0.9375f;
    const float b95 = 7.5625f * (0.95f - 0.95454544f) * (0.95f - 0.95454544f) + 0.984375f;
    // Each row holds a name for the trace, a factory, and the points checked in order on one
    // wrapper. For easeInOut 2 the value 0.875 at 0.75 is 1 minus the 0.125 at 0.25, which is the
    // mirrored half.
    const std::vector<std::tuple<const char*, std::function<ZTActionEase*()>, std::vector<Point>>> curves = {
        // Rate curves raise time to the rate; in-out mirrors the second half, for even and odd rates.
        {"easeIn 2", [this] { return started<ZTEaseIn>(2.0f); }, {{0.5f, Exactly, 0.25f}}},
        {"easeOut 2", [this] { return started<ZTEaseOut>(2.0f); }, {{0.5f, Exactly, 0.70710677f}}},
        {"rate 2", [this] { return started<ZTEaseRateAction>(2.0f); }, {{0.3f, Exactly, 0.3f}}},
        {"easeInOut 2", [this] { return started<ZTEaseInOut>(2.0f); },
         {{0.75f, Exactly, 0.875f}, {0.25f, Exactly, 0.125f}, {1, Exactly, 1}}},
        {"easeInOut 3", [this] { return started<ZTEaseInOut>(3.0f); },
         {{0.75f, Exactly, 0.9375f}, {0, Exactly, 0}}},
        // Exponential curves keep their offset ends.
        {"exponentialIn", [this] { return started<ZTEaseExponentialIn>(); },
         {{0, Exactly, 0}, {1, Float, 0.999f}, {0.001f, Below, 0}}},
        {"exponentialOut", [this] { return started<ZTEaseExponentialOut>(); },
         {{1, Exactly, 1}, {0.1f, Float, 0.5f}}},
        {"exponentialInOut", [this] { return started<ZTEaseExponentialInOut>(); },
         {{0, Exactly, 0.00048828125f}, {1, Exactly, 0.99951171875f}, {0.5f, Exactly, 0.5f}}},
        // Sine curves follow a quarter and a half wave.
        {"sineIn", [this] { return started<ZTEaseSineIn>(); }, {{1, Near, 1}, {0, Exactly, 0}}},
        {"sineOut", [this] { return started<ZTEaseSineOut>(); }, {{0.5f, Float, std::sqrt(0.5f)}}},
        {"sineInOut", [this] { return started<ZTEaseSineInOut>(); }, {{0.5f, Float, 0.5f}, {1, Float, 1}}},
        // Bounce curves hit their known points.
        {"bounceOut", [this] { return started<ZTEaseBounceOut>(); },
         {{0.5f, Exactly, 0.765625f}, {1, Near, 1}, {0, Exactly, 0}, {0.2f, Float, 7.5625f * 0.04f},
          {0.85f, Float, b85}, {0.95f, Float, b95}}},
        {"bounceIn", [this] { return started<ZTEaseBounceIn>(); },
         {{0.5f, Float, 1 - 0.765625f}, {0, Near, 0}}},
        {"bounceInOut", [this] { return started<ZTEaseBounceInOut>(); },
         {{0.5f, Exactly, 0.5f}, {0.75f, Float, 0.765625f * 0.5f + 0.5f}}},
        // Back curves overshoot their ends.
        {"backIn", [this] { return started<ZTEaseBackIn>(); }, {{0.5f, Float, -0.0876975f}, {1, Float, 1}}},
        {"backOut", [this] { return started<ZTEaseBackOut>(); }, {{0.5f, Float, 1.0876975f}, {0, Float, 0}}},
        {"backInOut", [this] { return started<ZTEaseBackInOut>(); },
         {{0.5f, Float, 0.5f}, {0.1f, Below, 0}, {0.9f, Above, 1}}},
        // Elastic curves pass their ends exactly.
        {"elasticOut 0.3", [this] { return started<ZTEaseElasticOut>(0.3f); },
         {{0, Exactly, 0}, {1, Exactly, 1}, {0.1f, Above, 1}}},
        {"elasticIn", [this] { return started<ZTEaseElasticIn>(); },
         {{0, Exactly, 0}, {1, Exactly, 1}, {0.9f, Below, 0}}},
    };
    for (const auto& [name, make, points] : curves) {
        ZTActionEase* ease = make();
        for (const Point& p : points) {
            // Names the curve and the time in any failure inside this row.
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(p.t));
            const float value = eased(ease, p.t);
            // Below and Above only check the side of a bound; for example, backInOut must dip
            // under 0 at 0.1 and pass 1 at 0.9.
            switch (p.is) {
            case Exactly: EXPECT_EQ(value, p.expected); break;
            case Float: EXPECT_FLOAT_EQ(value, p.expected); break;
            case Near: EXPECT_NEAR(value, p.expected, 1e-6); break;
            case Below: EXPECT_LT(value, p.expected); break;
            case Above: EXPECT_GT(value, p.expected); break;
            }
        }
    }
    // clang-format on
    EXPECT_EQ(started<ZTEaseElasticIn>()->getPeriod(), 0.3f);
}

TEST_F(EaseActionTest, elasticInOutReplacesAZeroPeriodInItsFirstInnerUpdate)
{
    ZTEaseElasticInOut* inOut = started<ZTEaseElasticInOut>(0.0f);
    // At time 0 the zero period is left alone; the update at 0.25 is the first to replace it, with
    // 0.3 × 1.5, and its value is still finite.
    eased(inOut, 0);
    EXPECT_EQ(inOut->getPeriod(), 0);
    float value = eased(inOut, 0.25f);
    EXPECT_EQ(inOut->getPeriod(), 0.3f * 1.5f);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(eased(inOut, 1), 1);
}

// Wrapping

TEST_F(EaseActionTest, easeAroundASequenceMovesItsSplit)
{
    ActionLog log;
    ZTEaseIn* ease =
        ZTEaseIn::actionWithAction(ZTSequence::actionOneTwo(RecordingAction::create(0.5f, &log, "a"),
                                                            RecordingAction::create(0.5f, &log, "b")),
                                   2);
    ease->startWithTarget(nullptr);
    ease->update(0.6f); // 0.36 of the sequence: still the first half
    // The sequence gets 0.6² = 0.36, which lies before its split at 0.5, so a gets 0.36 / 0.5 =
    // 0.72 and b never starts.
    EXPECT_EQ(log.events, (std::vector<std::string>{"a start", "a update 0.720"}));
}

TEST_F(EaseActionTest, wrapperTimeDecidesTheEndAndTheInnerActionIsOnlyUpdated)
{
    ZTNode* node = runningNode();
    RecordingAction* wrapped = inner(2);
    ZTEaseOut* ease = ZTEaseOut::actionWithAction(wrapped, 2);
    EXPECT_EQ(ease->getDuration(), 2);
    run(node, ease);
    // The first manager update is the zero step. Elapsed times 1 and 2 of 2 then give the wrapper
    // 0.5 and 1, and easeOut with rate 2 turns 0.5 into 0.707.
    manager()->update(0);
    manager()->update(1);
    manager()->update(1);
    EXPECT_EQ(actionsOf(node), 0u);
    // The inner action's elapsed stays 0 because only its update() is called, never its step();
    // the wrapper's own time decides when both end.
    EXPECT_EQ(wrapped->getElapsed(), 0);
    EXPECT_EQ(m_log.events,
              (std::vector<std::string>{"start", "update 0.000", "update 0.707", "update 1.000", "stop"}));
}

TEST_F(EaseActionTest, moveWithBounceOutLandsWhereThePlainMoveWould)
{
    ZTNode* node = runningNode();
    run(node, ZTEaseBounceOut::actionWithAction(ZTMoveBy::actionWithDuration(1, ZTPoint(100, 0))));
    manager()->update(0);
    // After the zero step, half a second gives bounceOut 0.765625 of the 100-unit move.
    manager()->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 76.5625f);
    manager()->update(0.5f);
    // The curve ends only within 1e-6 of 1, so the final x is checked to 1e-4.
    EXPECT_NEAR(node->getPosition().x, 100, 1e-4);
}

TEST_F(EaseActionTest, reversesFollowTheTableOfCurves)
{
    // easeIn with rate 4 reverses into a rate action with rate 1 / 4 = 0.25.
    ZTActionInterval* rate = started<ZTEaseIn>(4.0f)->reverse();
    EXPECT_EQ(typeid(*rate), typeid(ZTEaseRateAction));
    EXPECT_EQ(static_cast<ZTEaseRateAction*>(rate)->getRate(), 0.25f);
    EXPECT_EQ(typeid(*started<ZTEaseInOut>(3.0f)->reverse()), typeid(ZTEaseInOut));
    EXPECT_EQ(typeid(*started<ZTEaseExponentialIn>()->reverse()), typeid(ZTEaseExponentialOut));
    // Exponential in-out and, below, the plain bounce reverse into a plain ZTActionEase.
    EXPECT_EQ(typeid(*started<ZTEaseExponentialInOut>()->reverse()), typeid(ZTActionEase));
    EXPECT_EQ(typeid(*started<ZTEaseSineOut>()->reverse()), typeid(ZTEaseSineIn));
    EXPECT_EQ(typeid(*started<ZTEaseBounceIn>()->reverse()), typeid(ZTEaseBounceOut));
    EXPECT_EQ(typeid(*started<ZTEaseBounce>()->reverse()), typeid(ZTActionEase));
    EXPECT_EQ(typeid(*started<ZTEaseBackOut>()->reverse()), typeid(ZTEaseBackIn));
    ZTActionInterval* elastic = started<ZTEaseElasticIn>(0.4f)->reverse();
    EXPECT_EQ(typeid(*elastic), typeid(ZTEaseElasticOut));
    // The elastic reverse carries the period 0.4 over.
    EXPECT_EQ(static_cast<ZTEaseElastic*>(elastic)->getPeriod(), 0.4f);
}

TEST_F(EaseActionTest, copyOwnsACopyOfTheInnerActionWithTheSameRate)
{
    ZTEaseInOut* ease = ZTEaseInOut::actionWithAction(inner(), 3);
    ease->setTag(9);
    auto* copy = static_cast<ZTEaseInOut*>(ease->copy());
    EXPECT_EQ(copy->getRate(), 3);
    // The copy holds its own inner action, a copy with the same duration.
    EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
    EXPECT_EQ(copy->getInnerAction()->getDuration(), 1);
    EXPECT_EQ(copy->getTag(), kZTActionTagInvalid);
    // copy() results are released here rather than left to the pool.
    copy->release();

    ZTActionEase* plain = ZTActionEase::actionWithAction(inner());
    plain->setTag(9);
    auto* plainCopy = static_cast<ZTActionEase*>(plain->copy());
    EXPECT_EQ(plainCopy->getTag(), 9);
    plainCopy->release();
}

TEST_F(EaseActionTest, stopStopsTheInnerActionFirst)
{
    ZTEaseSineIn* ease = started<ZTEaseSineIn>();
    // Cleared after start so that only what stop() causes is logged: one inner stop, then the
    // wrapper's target is cleared.
    m_log.clear();
    ease->stop();
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(ease->getTarget(), nullptr);
}
