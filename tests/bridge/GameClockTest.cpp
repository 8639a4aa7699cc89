// QML timers and animations against the game's clock: scenes stepped frame by frame with exact frame times,
// iconified and game-paused, each compared with what a player sees.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"

#include "ZTDirector.h"
#include "enginescene.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "system.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>

#include <cmath>
#include <ostream>

using namespace zanth2d;

namespace {

struct Scene
{
    // Also used as the test's name by the instantiation below, so it may hold only letters, digits
    // and underscores.
    const char* name;
    // Inside the root item, which has note(text) to log and, for steps "x", a property "probe".
    const char* qml;
    // Space-separated steps: "f<ms>" a frame of that game time, "c:<function>" calls it on the root,
    // "x" logs probe, "bg"/"fg" iconify/restore, "idle" runs the event loop a while with no frame,
    // "pause"/"resume" the System's game pause of the root.
    const char* steps;
    // The notes in order; each frame ends with "|".
    const char* expected;
};

// Lets gtest print a scene by its name in failure messages rather than as raw bytes.
void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

EngineScene* engineScene()
{
    // Takes the running scene's child with tag 0 and treats it as the EngineScene that steps the
    // QML.
    return static_cast<EngineScene*>(ZTDirector::sharedDirector()->getRunningScene()->getChildByTag(0));
}

// Runs the event loop with no frame until a wall-clock timer longer than every interval of the scenes
// has fired: whatever still went by the wall clock would have fired by then.
void standStill()
{
    bool rang = false;
    // 250 ms is more than the longest interval in kScenes, which is 100 ms.
    QTimer::singleShot(250, [&rang] { rang = true; });
    // WaitForMoreEvents blocks until an event comes, so the loop waits rather than spins.
    while (!rang)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QString play(const Scene& scene)
{
    // Wraps the scene's QML in a root that gives it log, probe and note().
    QQuickItem* root =
        engine->load(QByteArray("import QtQuick 2.15\nItem { id: root; width: 100; height: 100\n"
                                "  property string log: \"\"; property real probe: 0\n"
                                "  function note(text) { log += text }\n") +
                     scene.qml + "\n}\n");
    // This text matches no expected string, so the scene fails with it shown.
    if (!root)
        return "no root";
    System* system = engine->application().system();
    QString out;
    // Moves what the root has logged into out and clears the log, so each note is counted once.
    auto take = [&] {
        out += root->property("log").toString();
        root->setProperty("log", QString());
    };
    // Picks up any notes made while loading, before the first step.
    take();
    for (const QString& step : QString(scene.steps).split(' ', Qt::SkipEmptyParts)) {
        // "fg" also starts with 'f', so it is sent on to the restore step instead of being read as
        // a frame.
        if (step.startsWith('f') && step != "fg") {
            // The step gives milliseconds and update() takes seconds: "f50" becomes update(0.05).
            engineScene()->update(float(step.mid(1).toDouble() / 1000.0));
            take();
            // A frame's notes come before its '|'. In repeatTriggeredOnStart, "t|t||t||" is a note
            // at start, then notes in the 2nd and 4th frames, that is at 100 and 200 ms of game
            // time.
            out += '|';
            continue;
        }
        if (step.startsWith("c:"))
            QMetaObject::invokeMethod(root, step.mid(2).toUtf8().constData());
        else if (step == "x")
            root->setProperty("log", root->property("log").toString() +
                                         QString::number(std::lround(root->property("probe").toDouble())));
        else if (step == "bg")
            engine->delegate().applicationDidEnterBackground();
        else if (step == "fg")
            engine->delegate().applicationWillEnterForeground();
        else if (step == "idle")
            standStill();
        else if (step == "pause")
            system->pauseGameForObject(root);
        else if (step == "resume")
            system->resumeGameForObject(root);
        // Taken after every step, so the notes of a step that is not a frame land between the
        // pipes of the frames around it.
        take();
    }
    return out;
}

// In numberAnimationFirstStep the probe goes from 0 to 1000 over 1000 ms, so it reads 0 before any
// frame, then 100 and 200 after each 100 ms frame.
const Scene kScenes[] = {
    {"repeatTriggeredOnStart",
     "Timer { id: t; interval: 100; repeat: true; triggeredOnStart: true; onTriggered: note('t') }\n"
     "function go() { t.start() }",
     "c:go f50 f50 f50 f50 f50", "t|t||t||"},
    {"restartInsideTriggered",
     "Timer { id: t; interval: 100; onTriggered: { note('t'); restart() } }\nfunction go() { t.start() }",
     "c:go f50 f50 f50 f50 f50", "|t||t||"},
    {"stopInsideRepeat",
     "Timer { id: t; interval: 100; repeat: true; onTriggered: { note('t'); stop() } }\n"
     "function go() { t.start() }",
     "c:go f50 f50 f50 f50 f50", "|t||||"},
    {"timerAcrossIconify",
     "Timer { id: t; interval: 100; onTriggered: note('t') }\nfunction go() { t.start() }",
     "c:go f50 bg idle fg f40 f20", "||t|"},
    {"timerStartedIconified",
     "Timer { id: t; interval: 100; onTriggered: note('t') }\nfunction go() { t.start() }",
     "f16 bg c:go idle fg f50 f40 f20", "|||t|"},
    {"timerAcrossGamePause",
     "Timer { id: t; interval: 100; onTriggered: note('t') }\nfunction go() { t.start() }",
     "c:go f60 pause idle f60 resume f60 f50", "|||t|"},
    {"timerStartedInGamePause",
     "Timer { id: t; interval: 100; onTriggered: note('t') }\nfunction go() { t.start() }",
     "pause c:go f60 resume f50", "|t|"},
    {"sequencePauseScript",
     "SequentialAnimation { id: s; ScriptAction { script: note('a') } PauseAnimation { duration: 100 }\n"
     "  ScriptAction { script: note('b') } }\nfunction go() { s.start() }",
     "c:go f50 f40 f20", "a||b|"},
    {"sequenceHeldByGamePause",
     "SequentialAnimation { id: s; ScriptAction { script: note('a') } PauseAnimation { duration: 100 }\n"
     "  ScriptAction { script: note('b') } }\nfunction go() { s.start() }",
     "c:go f50 pause idle f100 resume f40 f20", "a|||b|"},
    {"madeAndDroppedIconified",
     "Loader { id: l; active: false; sourceComponent: Item {\n"
     "  Timer { running: true; interval: 10; repeat: true; onTriggered: note('t') } } }\n"
     "function make() { l.active = true } function drop() { l.active = false }",
     "bg c:make idle c:drop idle fg f50", "|"},
    {"numberAnimationFirstStep",
     "NumberAnimation on probe { id: a; running: false; from: 0; to: 1000; duration: 1000 }\n"
     "function go() { a.start() }",
     "c:go x f100 x f100 x", "0|100|200"},
    {"startedFromTimer",
     "Timer { id: t; interval: 100; onTriggered: a.start() }\n"
     "NumberAnimation on probe { id: a; running: false; from: 0; to: 1000; duration: 1000 }\n"
     "function go() { t.start() }",
     "c:go f100 x f100 x f100 x", "|0|100|200"},
    {"pausedProperty",
     "NumberAnimation on probe { id: a; running: false; from: 0; to: 1000; duration: 1000 }\n"
     "function go() { a.start() } function hold() { a.paused = true } function on() { a.paused = false }",
     "c:go f100 x c:hold f100 x bg idle fg c:on f100 x", "|100|100|200"},
    {"alwaysRunToEnd",
     "NumberAnimation on probe { id: a; running: false; alwaysRunToEnd: true; from: 0; to: 100; duration: "
     "100\n"
     "  onStopped: note('s') }\nfunction go() { a.start() } function halt() { a.stop() }",
     "c:go f50 c:halt x f30 x f30 x", "|50|80s|100"},
    {"behavior", "Behavior on probe { NumberAnimation { duration: 100 } }\nfunction go() { probe = 100 }",
     "c:go x f50 x f50 x", "0|50|100"},
    {"smoothed", "Behavior on probe { SmoothedAnimation { velocity: 1000 } }\nfunction go() { probe = 1000 }",
     "c:go f100 x f100 x", "|20|80"},
};

// An empty fixture that only makes the scenes a parameter.
class GameClock : public ::testing::TestWithParam<Scene>
{
};

TEST_P(GameClock, playsAsAPlayerExpects)
{
    // Created before play(), so it covers loading the scene as well as every step.
    MessageLog log;
    const Scene& scene = GetParam();
    const QString out = play(scene);
    // Compared as std::string, so a failure prints both strings.
    EXPECT_EQ(out.toStdString(), scene.expected);
    // Only messages naming QUnifiedTimer or the animation driver fail the scene; the test lets any
    // other message pass.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("QUnifiedTimer") || line.contains("animation driver"))
            << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameClock, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });

} // namespace
