// Qt Quick's Animators on the game clock: each one frame by frame beside the property animation that does
// the same, through pauses, stops, loops and groups; a StackView's transitions; targets that go midway.

#include <gtest/gtest.h>

#include "InProcessEngine.h"
#include "ItemNodeMismatches.h"

#include "ZTDirector.h"
#include "enginescene.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "system.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

#include <cmath>
#include <functional>
#include <ostream>

using namespace zanth2d;

namespace {

InProcessEngine* engine = nullptr;
constexpr float kFrame = 0.05f;

EngineScene* engineScene()
{
    return static_cast<EngineScene*>(ZTDirector::sharedDirector()->getRunningScene()->getChildByTag(0));
}

// One frame of game time, stepped exactly.
void frame()
{
    engineScene()->update(kFrame);
}

struct Pair
{
    const char* name;
    // The animated item, declared as "Kind { id: ID; objectName: ID; ...": ID becomes a and b.
    const char* item;
    // The animation of a, whose "ANIM" becomes the animator ("XAnimator { target: a;") or for b its
    // counterpart ("NumberAnimation { target: b; property: \"x\";"), and "ID" subject or reference.
    const char* animation;
    const char* animator;
    const char* counterpart;
    const char* property;
    // Space-separated: "f" a frame, "c:<function>" calls it on the root (go, halt, again, hold, free),
    // "pause"/"resume" the game pause of the root, "bg"/"fg" iconify and restore with wall-clock time
    // between. The animations are compared after every step but calls: an animator moves its target
    // from the next frame on, a property animation at once.
    const char* steps;
};

void PrintTo(const Pair& pair, std::ostream* out)
{
    *out << pair.name;
}

QByteArray filled(QByteArray text, const char* id, const char* anim = "")
{
    return text.replace("ANIM", anim).replace("ID", id);
}

// Runs the event loop with no frame until a wall-clock timer has fired.
void standStill()
{
    bool rang = false;
    QTimer::singleShot(200, [&rang] { rang = true; });
    while (!rang)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Where the animator and its counterpart disagree after each step, and where an item and its node do.
QStringList play(const Pair& pair)
{
    QQuickItem* root = engine->load(
        "import QtQuick 2.15\nItem { width: 320; height: 240\n"
        "  property int subjectEnds: 0; property int referenceEnds: 0\n"
        "  property int subjectStops: 0; property int referenceStops: 0\n" +
        filled(pair.item, "a") + "\n" + filled(pair.item, "b") + "\n" +
        filled(pair.animation, "subject", pair.animator) + "\n" +
        filled(pair.animation, "reference", pair.counterpart) + "\n" +
        "  Connections { target: subject; function onFinished() { subjectEnds++ }\n"
        "    function onStopped() { subjectStops++ } }\n"
        "  Connections { target: reference; function onFinished() { referenceEnds++ }\n"
        "    function onStopped() { referenceStops++ } }\n"
        "  function go() { subject.start(); reference.start() }\n"
        "  function halt() { subject.stop(); reference.stop() }\n"
        "  function again() { subject.restart(); reference.restart() }\n"
        "  function hold() { subject.pause(); reference.pause() }\n"
        "  function free() { subject.resume(); reference.resume() }\n}\n");
    if (!root)
        return {"no root"};
    QObject* a = root->findChild<QObject*>("a");
    QObject* b = root->findChild<QObject*>("b");
    QObject* subject = root->findChild<QObject*>("subject");
    QObject* reference = root->findChild<QObject*>("reference");
    QStringList found;
    const auto compare = [&](const QString& step) {
        const double animated = a->property(pair.property).toDouble();
        const double expected = b->property(pair.property).toDouble();
        if (std::abs(animated - expected) > 1e-9)
            found << QStringLiteral("after %1: %2 where its counterpart has %3").arg(step).arg(animated).arg(expected);
        if (subject->property("running") != reference->property("running"))
            found << QStringLiteral("after %1: running %2").arg(step, subject->property("running").toString());
        found << itemNodeMismatches(engine->wrapper(), root);
    };
    System* system = engine->application().system();
    int steps = 0;
    for (const QString& step : QString(pair.steps).split(' ', Qt::SkipEmptyParts)) {
        if (step == "f")
            frame();
        else if (step.startsWith("c:"))
            QMetaObject::invokeMethod(root, step.mid(2).toUtf8().constData());
        else if (step == "pause")
            system->pauseGameForObject(root);
        else if (step == "resume")
            system->resumeGameForObject(root);
        else if (step == "bg")
            engine->delegate().applicationDidEnterBackground();
        else if (step == "fg")
            engine->delegate().applicationWillEnterForeground();
        if (step == "bg")
            standStill();
        ++steps;
        if (!step.startsWith("c:"))
            compare(QStringLiteral("step %1 (%2)").arg(steps).arg(step));
    }
    const auto count = [&](const char* what, const char* subjectCount, const char* referenceCount) {
        if (root->property(subjectCount) != root->property(referenceCount))
            found << QStringLiteral("%1 %2 times, its counterpart %3")
                         .arg(what, root->property(subjectCount).toString(),
                              root->property(referenceCount).toString());
    };
    count("stopped", "subjectStops", "referenceStops");
    // Qt's animators report "finished" when they are stopped too.
    if (!QString(pair.steps).contains("c:halt") && !QString(pair.steps).contains("c:again"))
        count("finished", "subjectEnds", "referenceEnds");
    return found;
}

const char* const kRectangle = "Rectangle { id: ID; objectName: \"ID\"; width: 40; height: 40; color: \"red\" }";
const char* const kTen = "c:go f f f f f f f f f f";

#define KIND(kind, property, from, to)                                                                     \
    {                                                                                                      \
        #kind, kRectangle,                                                                                 \
            "ANIM id: ID; objectName: \"ID\"; from: " #from "; to: " #to                                  \
            "; duration: 400; easing.type: Easing.InOutQuad }",                                           \
            #kind " { target: a;", "NumberAnimation { target: b; property: \"" property "\";", property, \
            kTen                                                                                           \
    }

const Pair kKinds[] = {
    KIND(XAnimator, "x", 0, 200),
    KIND(YAnimator, "y", 10, 150),
    KIND(ScaleAnimator, "scale", 0.5, 2),
    KIND(RotationAnimator, "rotation", 0, 270),
    KIND(OpacityAnimator, "opacity", 1, 0.2),
    {"UniformAnimator", "ShaderEffect { id: ID; objectName: \"ID\"; width: 40; height: 40; property real t: 0 }",
     "ANIM id: ID; objectName: \"ID\"; from: 0; to: 3; duration: 400; easing.type: Easing.InOutQuad }",
     "UniformAnimator { target: a; uniform: \"t\";", "NumberAnimation { target: b; property: \"t\";", "t", kTen},
};

#define X_ANIMATION(name, animation, steps)                                                                 \
    {                                                                                                      \
        name, kRectangle, animation, "XAnimator { target: a;", "NumberAnimation { target: b; property: \"x\";", \
            "x", steps                                                                                     \
    }

const Pair kBehaviours[] = {
    X_ANIMATION("loops", "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 200; loops: 3 }",
                "c:go f f f f f f f f f f f f f f"),
    X_ANIMATION("stoppedMidway", "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 400 }",
                "c:go f f f c:halt f f"),
    X_ANIMATION("runsToTheEndWhenStopped",
                "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 200; loops: 3; alwaysRunToEnd: true }",
                "c:go f f f f f f c:halt f f f f f f"),
    X_ANIMATION("restarted", "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 200 }",
                "c:go f f c:again f f f f f"),
    X_ANIMATION("pausedAndResumed", "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 200 }",
                "c:go f c:hold f f c:free f f f f"),
    X_ANIMATION("gamePaused", "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 200 }",
                "c:go f f pause f f f resume f f f"),
    X_ANIMATION("iconified", "ANIM id: ID; objectName: \"ID\"; from: 0; to: 100; duration: 200 }",
                "c:go f bg fg f f f f"),
    X_ANIMATION("inASequence",
                "SequentialAnimation { id: ID; objectName: \"ID\"; ANIM from: 0; to: 100; duration: 200 }\n"
                "  ANIM from: 100; to: 40; duration: 100; easing.type: Easing.OutBack } }",
                "c:go f f f f f f f f"),
    X_ANIMATION("sequenceStoppedMidway",
                "SequentialAnimation { id: ID; objectName: \"ID\"; ANIM from: 0; to: 100; duration: 200 }\n"
                "  ANIM from: 100; to: 40; duration: 200 } }",
                "c:go f f c:halt f f"),
    {"rotationTheShortestWay", kRectangle,
     "ANIM id: ID; objectName: \"ID\"; from: 10; to: 350; duration: 200; direction: RotationAnimation.Shortest }",
     "RotationAnimator { target: a;", "RotationAnimation { target: b; property: \"rotation\";", "rotation",
     "c:go f f f f f"},
};

class Animators : public ::testing::TestWithParam<Pair>
{
};

TEST_P(Animators, runFrameByFrameAsTheirPropertyAnimationCounterparts)
{
    const QStringList found = play(GetParam());
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Animators, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Pair>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Behaviours, Animators, ::testing::ValuesIn(kBehaviours),
                         [](const ::testing::TestParamInfo<Pair>& info) { return info.param.name; });

// Frames until the condition holds, at most a few seconds of game time.
bool framesUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 60 && !condition(); ++i)
        frame();
    return condition();
}

TEST(AnimatorsInAStackView, pushAndPopTransitionsEndWithThePageInPlace)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport QtQuick.Controls.Basic\n"
                                    "StackView { id: stack; width: 320; height: 240\n"
                                    "  initialItem: Rectangle { objectName: \"first\"; color: \"red\" }\n"
                                    "  Component { id: page; Rectangle { objectName: \"second\"; color: \"blue\" } }\n"
                                    "  function forth() { push(page) }\n"
                                    "  function back() { pop() } }\n");
    ASSERT_TRUE(root);
    QMetaObject::invokeMethod(root, "forth");
    EXPECT_TRUE(root->property("busy").toBool());
    EXPECT_TRUE(framesUntil([root] { return !root->property("busy").toBool(); }));
    auto* second = root->findChild<QQuickItem*>("second");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->x(), 0.0);
    EXPECT_EQ(itemNodeMismatches(engine->wrapper(), root), QStringList());

    QMetaObject::invokeMethod(root, "back");
    EXPECT_TRUE(root->property("busy").toBool());
    EXPECT_TRUE(framesUntil([root] { return !root->property("busy").toBool(); }));
    auto* first = root->findChild<QQuickItem*>("first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->x(), 0.0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(itemNodeMismatches(engine->wrapper(), root), QStringList());
}

TEST(AnimatorTargets, aTargetDestroyedOrMovedMidwayLetsTheAnimationEnd)
{
    QQuickItem* root = engine->load("import QtQuick 2.15\nItem { width: 320; height: 240\n"
                                    "  property int ends: 0\n"
                                    "  Rectangle { id: doomed; objectName: \"doomed\"; width: 10; height: 10 }\n"
                                    "  Rectangle { id: mover; objectName: \"mover\"; width: 10; height: 10 }\n"
                                    "  Item { id: elsewhere; x: 50 }\n"
                                    "  XAnimator { id: fade; target: doomed; to: 100; duration: 200; onFinished: ends++ }\n"
                                    "  YAnimator { id: fall; target: mover; to: 100; duration: 200; onFinished: ends++ }\n"
                                    "  function go() { fade.start(); fall.start() }\n"
                                    "  function midway() { doomed.destroy(); mover.parent = elsewhere } }\n");
    ASSERT_TRUE(root);
    QPointer<QQuickItem> doomed = root->findChild<QQuickItem*>("doomed");
    QQuickItem* mover = root->findChild<QQuickItem*>("mover");
    QMetaObject::invokeMethod(root, "go");
    frame();
    frame();
    QMetaObject::invokeMethod(root, "midway");
    EXPECT_TRUE(framesUntil([root] { return root->property("ends").toInt() == 2; }));
    EXPECT_FALSE(doomed);
    EXPECT_EQ(mover->y(), 100.0);
    EXPECT_EQ(itemNodeMismatches(engine->wrapper(), root), QStringList());
}

} // namespace

int main(int argc, char** argv)
{
    return runTestsOnInProcessEngine(argc, argv, engine);
}
