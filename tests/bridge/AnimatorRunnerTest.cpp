// Qt Quick's Animators on the game clock: each frame by frame beside the property animation that does the
// same, through pauses, stops, loops and groups; a StackView's transitions; targets that go midway, out of
// any window or behind a Behavior.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "ItemNodeMismatches.h"

#include "ZTDirector.h"
#include "enginescene.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "system.h"

#include <QPointer>
#include <QWeakPointer>

#include <private/qquickanimation_p_p.h>
#include <private/qquickanimatorjob_p.h>

#include <cmath>
#include <functional>
#include <ostream>

using namespace zanth2d;

namespace {

// One frame of 50 ms of game time.
void frame()
{
    // Casts the running scene's child with tag 0 to EngineScene and updates it by 0.05 s, the step
    // every test here counts as one frame.
    static_cast<EngineScene*>(ZTDirector::sharedDirector()->getRunningScene()->getChildByTag(0))
        ->update(0.05f);
}

// Steps frames until the condition holds, at most 60 of them (three seconds of game time), and
// returns the condition as checked after the last step, so one that turns true on the sixtieth
// frame still passes.
bool framesUntil(const std::function<bool()>& condition)
{
    // The condition is checked before each frame, so no frame runs when it already holds.
    for (int i = 0; i < 60 && !condition(); ++i)
        frame();
    return condition();
}

// One parameterised case: an animation template written once, loaded both as the animator under
// test and as its property-animation counterpart, and a script of steps played on both.
struct Pair
{
    // Used as the case's test name by PrintTo and kName.
    const char* name;
    // The QML property both targets animate; it also selects the animator in play's kAnimators.
    const char* property;
    // QML with "ANIM" for "XAnimator { target: a;" (as the property asks) or its counterpart
    // "NumberAnimation { target: b; property: \"x\";" (RotationAnimation for turns), "ID" for subject or
    // reference.
    const char* animation;
    // "f" a frame, "c:<function>" a call of the root's (go, halt, again), "pause"/"resume" the game pause.
    // Both are compared after every step but calls: an animator moves its target from the next frame on,
    // a property animation at once.
    const char* steps;
};

// Lets gtest print a case by its name.
void PrintTo(const Pair& pair, std::ostream* out)
{
    *out << pair.name;
}

// Replaces "ANIM" with open first, then every "ID" with id; for example EASED(0, 200) with open
// "XAnimator { target: a;" and id "subject" gives "XAnimator { target: a; id: subject; objectName:
// \"subject\"; from: 0; to: 200; ...}".
QByteArray animation(const Pair& pair, const char* id, const QByteArray& open)
{
    return QByteArray(pair.animation).replace("ANIM", open).replace("ID", id) + '\n';
}

// Loads two like items, a driven by the animator and b by its counterpart, plays pair.steps and
// returns every difference found; an empty list means the two agreed at every compared step.
QStringList play(const Pair& pair)
{
    static const QHash<QByteArray, QByteArray> kAnimators{{"x", "XAnimator"},
                                                          {"y", "YAnimator"},
                                                          {"scale", "ScaleAnimator"},
                                                          {"rotation", "RotationAnimator"},
                                                          {"opacity", "OpacityAnimator"},
                                                          {"t", "UniformAnimator { uniform: \"t\";"}};
    const QByteArray property = pair.property;
    // A uniform is animated on a ShaderEffect with a real property t, anything else on a red
    // Rectangle; the opening is left unclosed and the load string adds the id, name, size and
    // closing brace.
    const QByteArray item =
        property == "t" ? "ShaderEffect { property real t: 0; " : "Rectangle { color: \"red\"; ";
    QByteArray subject = kAnimators.value(property);
    // "XAnimator" becomes "XAnimator { target: a;", while "UniformAnimator { uniform: \"t\";" only
    // gains " target: a;".
    subject += subject.endsWith(';') ? " target: a;" : " { target: a;";
    // RotationAnimation for rotation so the TURN cases' direction applies to the counterpart too.
    const QByteArray counterpart = property == "rotation" ? "RotationAnimation" : "NumberAnimation";
    // subjectEnds and referenceEnds count each animation's finished signals; stops goes up on the
    // subject's stopped and down on the reference's, so it stays 0 only while both stop equally
    // often; go, halt and again act on the subject first.
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 320; height: 240\n"
        "  property int subjectEnds: 0; property int referenceEnds: 0; property int stops: 0\n  " +
        item + "id: a; objectName: \"a\"; width: 40; height: 40 }\n  " + item +
        "id: b; objectName: \"b\"; width: 40; height: 40 }\n  " + animation(pair, "subject", subject) + "  " +
        animation(pair, "reference", counterpart + " { target: b; property: \"" + property + "\";") +
        "  Connections { target: subject; function onFinished() { subjectEnds++ }\n"
        "    function onStopped() { stops++ } }\n"
        "  Connections { target: reference; function onFinished() { referenceEnds++ }\n"
        "    function onStopped() { stops-- } }\n"
        "  function go() { subject.start(); reference.start() }\n"
        "  function halt() { subject.stop(); reference.stop() }\n"
        "  function again() { subject.restart(); reference.restart() } }\n");
    // A failed load is returned as a single difference, before the lookups below.
    if (!root)
        return {"no root"};
    // Found by objectName, which every template sets to the same text as the id.
    QObject* subjectAnimation = root->findChild<QObject*>("subject");
    QObject* reference = root->findChild<QObject*>("reference");
    // Reads pair.property of the item named "a" or "b" as a double.
    const auto value = [root, &pair](const char* id) {
        return root->findChild<QObject*>(id)->property(pair.property).toDouble();
    };
    QStringList found;
    // Steps are split on single spaces; a step that is not a call, "f" or "pause" is taken as
    // resume.
    for (const QString& step : QString(pair.steps).split(' ')) {
        // A call is not followed by a comparison, since the counterpart moves at once while the
        // animator waits for the next frame.
        if (step.startsWith("c:")) {
            // mid(2) drops the "c:" prefix, leaving the root's QML function name.
            QMetaObject::invokeMethod(root, step.mid(2).toUtf8().constData());
            continue;
        }
        if (step == "f")
            frame();
        else if (step == "pause")
            engine->application().system()->pauseGameForObject(root);
        else
            engine->application().system()->resumeGameForObject(root);
        // Differences under 1e-9 count as equal; a mismatch reports a's value, then b's.
        if (std::abs(value("a") - value("b")) > 1e-9)
            found << QStringLiteral("%1 where its counterpart has %2").arg(value("a")).arg(value("b"));
        // On a mismatch only the subject's running value is reported.
        if (subjectAnimation->property("running") != reference->property("running"))
            found << "running: " + subjectAnimation->property("running").toString();
        // Adds whatever itemNodeMismatches finds under root after each compared step.
        found << itemNodeMismatches(engine->wrapper(), root);
    }
    // Checked once at the end: a non-zero count means one animation emitted stopped more often
    // than the other.
    if (root->property("stops").toInt() != 0)
        found << "stopped " + root->property("stops").toString() + " times more than its counterpart";
    // Qt's animators report "finished" when they are stopped too.
    if (!QByteArray(pair.steps).contains("c:halt") && !QByteArray(pair.steps).contains("c:again") &&
        root->property("subjectEnds") != root->property("referenceEnds"))
        found << "finished " + root->property("subjectEnds").toString() + " times";
    return found;
}

// 400 ms spans eight 50 ms frames, so kTen's ten frames reach the end and hold it for two more;
// #from stringizes, so EASED(0.5, 2) writes "from: 0.5; to: 2".
#define EASED(from, to)                                                                                      \
    "ANIM id: ID; objectName: \"ID\"; from: " #from "; to: " #to                                             \
    "; duration: 400; easing.type: Easing.InOutQuad }"
// 0 to 100 over 200 ms, four frames; attributes go before the closing brace, so each must end in
// ';' or be empty.
#define PLAIN(attributes) "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 200; " attributes "}"
// Writes the direction as RotationAnimation.<direction> for the RotationAnimator subject as well,
// e.g. TURN(10, 350, Shortest) gives "direction: RotationAnimation.Shortest".
#define TURN(from, to, direction)                                                                            \
    "ANIM id: ID; objectName: \"ID\"; from: " #from "; to: " #to                                             \
    "; duration: 200; direction: RotationAnimation." #direction " }"
// A start followed by ten frames.
const char* const kTen = "c:go f f f f f f f f f f";

// One case per animator kind, each eased over 400 ms and played with kTen.
const Pair kKinds[] = {
    {"XAnimator", "x", EASED(0, 200), kTen},
    {"YAnimator", "y", EASED(10, 150), kTen},
    {"ScaleAnimator", "scale", EASED(0.5, 2), kTen},
    {"RotationAnimator", "rotation", EASED(0, 270), kTen},
    {"OpacityAnimator", "opacity", EASED(1, 0.2), kTen},
    {"UniformAnimator", "t", EASED(0, 3), kTen},
};

// "loops" needs twelve frames for three 200 ms loops and gets fourteen; "runsToTheEndWhenStopped"
// halts after six frames, inside the second loop; "inASequence" halts its 300 ms sequence after
// three frames, then starts it over for eight.
const Pair kBehaviours[] = {
    {"loops", "x", PLAIN("loops: 3;"), "c:go f f f f f f f f f f f f f f"},
    {"stoppedMidway", "x", PLAIN(""), "c:go f f c:halt f f"},
    {"runsToTheEndWhenStopped", "x", PLAIN("loops: 3; alwaysRunToEnd: true;"),
     "c:go f f f f f f c:halt f f f f f f"},
    {"restarted", "x", PLAIN(""), "c:go f f c:again f f f f f"},
    {"gamePaused", "x", PLAIN(""), "c:go f f pause f f f resume f f f"},
    {"inASequence", "x",
     "SequentialAnimation { id: ID; objectName: \"ID\"; ANIM from: 0; to: 100; duration: 200 }\n"
     "  ANIM from: 100; to: 40; duration: 100; easing.type: Easing.OutBack } }",
     "c:go f f f c:halt f f c:go f f f f f f f f"},
    {"afterAPause", "x",
     "SequentialAnimation { id: ID; objectName: \"ID\"; PauseAnimation { duration: 100 }\n"
     "  ANIM from: 20; to: 100; duration: 100 } }",
     "c:go f f f f f f"},
    {"restartedAsItEnds", "x", PLAIN("property int n: 0; onFinished: if (++n < 3) start();"),
     "c:go f f f f f f f f f f f f f f"},
    {"turnsTheShortestWay", "rotation", TURN(10, 350, Shortest), "c:go f f f f f"},
    {"turnsClockwise", "rotation", TURN(350, 10, Clockwise), "c:go f f f f f"},
    {"turnsCounterclockwise", "rotation", TURN(10, 350, Counterclockwise), "c:go f f f f f"},
};

class Animators : public ::testing::TestWithParam<Pair>
{
};

// The failure message lists every difference, one per line.
TEST_P(Animators, runFrameByFrameAsTheirPropertyAnimationCounterparts)
{
    const QStringList found = play(GetParam());
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

// Names each instantiated case after Pair::name, so it reads as XAnimator or loops after the
// suite's prefix.
const auto kName = [](const ::testing::TestParamInfo<Pair>& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(Kinds, Animators, ::testing::ValuesIn(kKinds), kName);
INSTANTIATE_TEST_SUITE_P(Behaviours, Animators, ::testing::ValuesIn(kBehaviours), kName);

TEST(AnimatorsInAStackView, pushAndPopTransitionsEndWithThePageInPlace)
{
    // forth pushes the page component and back pops it, each running the StackView's own
    // transitions.
    QQuickItem* stack = engine->load(
        "import QtQuick 2.15\nimport QtQuick.Controls.Basic\nStackView { width: 320; height: 240\n"
        "  initialItem: Rectangle { objectName: \"first\"; color: \"red\" }\n"
        "  Component { id: page; Rectangle { objectName: \"second\"; color: \"blue\" } }\n"
        "  function forth() { push(page) }\n  function back() { pop() } }\n");
    ASSERT_TRUE(stack);
    // forth must come first: back pops the page forth pushed.
    for (const char* move : {"forth", "back"}) {
        QMetaObject::invokeMethod(stack, move);
        // busy right after the call shows the transition has begun and not yet ended before any
        // frame.
        EXPECT_TRUE(stack->property("busy").toBool()) << move;
        EXPECT_TRUE(framesUntil([stack] { return !stack->property("busy").toBool(); })) << move;
        // The pushed "second" page shows after forth, the initial "first" after back.
        auto* shown = stack->findChild<QQuickItem*>(move == QByteArray("forth") ? "second" : "first");
        ASSERT_TRUE(shown);
        // x 0 shows the transition ended with the page in place, not offset.
        EXPECT_EQ(shown->x(), 0.0);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(itemNodeMismatches(engine->wrapper(), stack), QStringList()) << move;
    }
}

TEST(AnimatorTargets, aTargetGoneMovedOutOfTheWindowOrWatchedEndsInPlace)
{
    // Midway, doomed is destroyed and mover reparented to elsewhere at x 50; loose lives only in a
    // property with no parent item; restarter's x handler restarts jump once when x reaches 0;
    // eased moves through a Behavior; ends counts the finished signals of slide, fall and drift.
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 320; height: 240; property int ends: 0\n"
        "  Rectangle { id: doomed; objectName: \"doomed\"; width: 10; height: 10 }\n"
        "  Rectangle { id: mover; objectName: \"mover\"; width: 10; height: 10 }\n"
        "  Item { id: elsewhere; x: 50 }\n"
        // Out of any window: Qt Quick animates it all the same.
        "  property Item loose: Rectangle { objectName: \"loose\"; width: 10; height: 10 }\n"
        // Its animator is started again by the write of its first value.
        "  Rectangle { id: restarter; objectName: \"restarter\"; x: 5; width: 10; height: 10\n"
        "    property bool again: true; onXChanged: if (x == 0 && again) { again = false; jump.restart() } }\n"
        "  Rectangle { id: eased; objectName: \"eased\"; width: 10; height: 10\n"
        "    Behavior on x { XAnimator { duration: 200 } } }\n"
        "  XAnimator { id: slide; target: doomed; to: 100; duration: 200; onFinished: ends++ }\n"
        "  YAnimator { id: fall; target: mover; to: 100; duration: 200; onFinished: ends++ }\n"
        "  XAnimator { id: drift; target: loose; to: 100; duration: 200; onFinished: ends++ }\n"
        "  XAnimator { id: jump; objectName: \"jump\"; target: restarter; from: 0; to: 100; duration: 200 }\n"
        "  function go() { slide.start(); fall.start(); drift.start(); jump.start(); eased.x = 100 }\n"
        "  function midway() { doomed.destroy(); mover.parent = elsewhere } }\n");
    ASSERT_TRUE(root);
    QPointer<QQuickItem> doomed = root->findChild<QQuickItem*>("doomed");
    QMetaObject::invokeMethod(root, "go");
    // Two frames leave the 200 ms animators about halfway, 100 ms in, when midway runs.
    frame();
    frame();
    QMetaObject::invokeMethod(root, "midway");
    QObject* jump = root->findChild<QObject*>("jump");
    // Waits for the three counted animators to finish and for jump to stop running.
    EXPECT_TRUE(framesUntil(
        [root, jump] { return root->property("ends").toInt() == 3 && !jump->property("running").toBool(); }));
    EXPECT_FALSE(doomed);
    // y is relative to the new parent, so 100 means fall kept its end value across the
    // reparenting.
    EXPECT_EQ(root->findChild<QQuickItem*>("mover")->y(), 100.0);
    EXPECT_EQ(root->property("loose").value<QQuickItem*>()->x(), 100.0);
    for (const char* name : {"restarter", "eased"})
        EXPECT_EQ(root->findChild<QQuickItem*>(name)->x(), 100.0) << name;
    EXPECT_EQ(itemNodeMismatches(engine->wrapper(), root), QStringList());
}

TEST(AnimatorJobs, anAnimatorRestartedOrDestroyedLeavesNoJobBehind)
{
    // The made XAnimator is created with root as its parent; delete slide removes it before its
    // job ends.
    QQuickItem* root =
        engine->load("import QtQuick 2.15\nItem { width: 320; height: 240\n"
                     "  Rectangle { id: box; width: 10; height: 10 }\n"
                     "  OpacityAnimator { objectName: \"fade\"; target: box; from: 0; to: 1; duration: 100 }\n"
                     "  Component { id: made; XAnimator { target: box; to: 50; duration: 100 } }\n"
                     "  function make() { return made.createObject(this) } }\n");
    ASSERT_TRUE(root);
    // The job an animation's proxy hands on, watched without a share of it.
    const auto jobOf = [](QObject* animation) {
        // dynamic_cast yields null when the animation's instance is not an animator proxy job, and
        // jobOf then returns a null weak pointer.
        auto* proxy = dynamic_cast<QQuickAnimatorProxyJob*>(
            static_cast<QQuickAbstractAnimationPrivate*>(QObjectPrivate::get(animation))->animationInstance);
        // A weak reference, so the test keeps no job alive and can see it go.
        return proxy ? proxy->job().toWeakRef() : QWeakPointer<QAbstractAnimationJob>();
    };
    auto* fade = root->findChild<QQuickAbstractAnimation*>("fade");
    QVariant made;
    // make returns the created XAnimator wrapped in a QVariant.
    QMetaObject::invokeMethod(root, "make", Q_RETURN_ARG(QVariant, made));
    auto* slide = made.value<QQuickAbstractAnimation*>();
    ASSERT_TRUE(fade && slide);
    fade->start();
    slide->start();
    // One frame after starting, so that each animator has a job to watch.
    frame();
    const QWeakPointer<QAbstractAnimationJob> fading = jobOf(fade);
    const QWeakPointer<QAbstractAnimationJob> sliding = jobOf(slide);
    ASSERT_FALSE(fading.isNull());
    ASSERT_FALSE(sliding.isNull());
    // A restart makes the animation a new job; a destroyed animator leaves its job to no one.
    fade->restart();
    delete slide;
    // The frame after the restart and delete, by which both first jobs must be gone.
    frame();
    EXPECT_TRUE(fading.isNull()) << "the restarted animator's first job is kept";
    EXPECT_TRUE(sliding.isNull()) << "the destroyed animator's job is kept";
    // box is root's first child item; the restarted fade must still run to opacity 1.
    EXPECT_TRUE(framesUntil([root] { return root->childItems().at(0)->opacity() == 1.0; }));
}

} // namespace
