// The delegate launched on a real GL view with the real wrapper over an unshown view, the director's
// frames driven by hand.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AudioCapture.h"
#include "Deadline.h"
#include "FixtureDir.h"
#include "SimpleAudioEngine.h"
#include "ToneFile.h"
#include "ZTDirector.h"
#include "cocoa/ZTSet.h"
#include "enginescene.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "platform/linux/ZTEGLView.h"
#include "scenegraphwrapper.h"
#include "touch_dispatcher/ZTTouch.h"
#include "zanthappdelegate.h"

using namespace zanth2d;

namespace {

// Log shared by the probes: "pump ..." and "draw ..." entries from the frame pass, and
// "background" or "foreground" from the lifecycle signals connected in main. Tests clear it before
// they read it.
std::vector<std::string> g_log;

// Records each frame pass before it runs, with what has become of the watched object.
class RecordingWrapper : public SceneGraphWrapper
{
public:
    using SceneGraphWrapper::SceneGraphWrapper;

    // Logs the victim's state before the base pass runs, so the entry shows the object as the pass
    // found it. It logs only while watching, which keeps other tests' frames out of the log.
    void updateModifiedItemsForSceneGraph(float dt) override
    {
        if (watching)
            g_log.push_back("pump " + state());
        SceneGraphWrapper::updateModifiedItemsForSceneGraph(dt);
    }
    // "gone", or the watched object's name.
    std::string state() const { return victim ? victim->objectName().toStdString() : "gone"; }
    // Tests read a null result as "no engine scene yet". After launch it is the layer that the
    // running scene holds as tag 0.
    EngineScene* target() const { return static_cast<EngineScene*>(getRootSceneGraphNode()); }

    // A QPointer turns null once its object is deleted; state() reports that as "gone".
    QPointer<QObject> victim;
    bool watching = false;
};

// Records, each time the frame is drawn, what has become of the watched object.
class ProbeNode : public ZTNode
{
public:
    // The probe holds the wrapper without owning it; the wrapper lives in main and outlives every
    // test.
    explicit ProbeNode(RecordingWrapper* wrapper) : m_wrapper(wrapper) {}
    // This gives the "draw" half of each pump/draw pair that the frame-pump test compares.
    void draw() override
    {
        if (m_wrapper->watching)
            g_log.push_back("draw " + m_wrapper->state());
    }

private:
    RecordingWrapper* m_wrapper;
};

// These are set once in main before RUN_ALL_TESTS. The tests run in declaration order and depend
// on the launch test having run first.
QQuickView* g_view = nullptr;
RecordingWrapper* g_wrapperObject = nullptr;
RecordingWrapper& g_wrapper()
{
    return *g_wrapperObject;
}
ZanthAppDelegate* g_delegate = nullptr;
int g_launchedCalls = 0;
std::vector<std::string> g_configKeysRead;
bool g_wrapperHadSceneAtLaunch = false;

// Each mainLoop call runs one director frame by hand: the wrapper's pass, then the draw.
void runFrames(int count)
{
    for (int i = 0; i < count; ++i)
        ZTDirector::sharedDirector()->mainLoop();
}

} // namespace

// This test must run first: later tests use the engine scene and the running state it sets up.
TEST(ZanthAppDelegateLaunch, opensTheWindowAndRunsTheEngineSceneBeforeTheApplicationLoads)
{
    ASSERT_TRUE(g_delegate->initInstance());
    // The config reader lambda in main records every key it is asked for; launch preparation asks
    // only for "title".
    EXPECT_EQ(g_configKeysRead, std::vector<std::string>{"title"});
    // Keeps the GL driver loaded to the end, where the leak checker can still name (and suppress) it.
    for (const char* library :
         {"swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"})
        dlopen(library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    EXPECT_FALSE(g_delegate->isRunning());
    // isRunning turns true only here, not in initInstance.
    EXPECT_TRUE(g_delegate->applicationDidFinishLaunching());
    EXPECT_TRUE(g_delegate->isRunning());
    EXPECT_EQ(g_launchedCalls, 1);
    // The launched signal fired after the wrapper already had its engine scene.
    EXPECT_TRUE(g_wrapperHadSceneAtLaunch);
    ASSERT_NE(g_wrapper().target(), nullptr);
    EXPECT_EQ(g_delegate->getSize(), QSize(960, 640));

    // Frames are run before the running scene is read, and that scene is expected to hold the
    // wrapper's engine scene under tag 0.
    runFrames(2);
    ZTScene* running = ZTDirector::sharedDirector()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getChildByTag(0), g_wrapper().target());
    EXPECT_TRUE(g_wrapper().target()->getIsTouchEnabled());
    EXPECT_TRUE(g_wrapper().target()->getIsKeypadEnabled());
}

TEST(ZanthAppDelegateLaunch, resizeChangesTheDirectorSizeAndIgnoresAnEmptySize)
{
    g_delegate->resize(800, 600);
    EXPECT_EQ(g_delegate->getSize(), QSize(800, 600));
    // A zero width or a negative height is ignored, so the size stays 800 x 600.
    g_delegate->resize(0, 600);
    g_delegate->resize(800, -1);
    EXPECT_EQ(g_delegate->getSize(), QSize(800, 600));
    g_delegate->setDisplayFps(true);
    EXPECT_TRUE(ZTDirector::sharedDirector()->isDisplayFPS());
    g_delegate->setDisplayFps(false);
    EXPECT_FALSE(ZTDirector::sharedDirector()->isDisplayFPS());
}

TEST(EngineSceneFramePump, objectDeletedInAQmlHandlerIsGoneBeforeTheFrameIsDrawn)
{
    // After autorelease the scene child list keeps the probe alive until
    // removeFromParentAndCleanup below.
    auto* probe = new ProbeNode(&g_wrapper());
    probe->autorelease();
    g_wrapper().target()->addChild(probe);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // QML destroys only what it created itself, and destroy() goes through deleteLater.
    component.setData(
        "import QtQuick 2.15\n"
        "Timer { interval: 0; running: true\n"
        "        property QtObject victim: Qt.createQmlObject('import QtQml 2.15; QtObject {}', this)\n"
        "        onTriggered: { victim.objectName = 'handled'; victim.destroy() } }\n",
        QUrl());
    // The timer owns the victim, because createQmlObject was given the timer as parent.
    std::unique_ptr<QObject> timer(component.create());
    ASSERT_NE(timer, nullptr) << component.errorString().toStdString();
    g_wrapper().victim = timer->property("victim").value<QObject*>();
    ASSERT_FALSE(g_wrapper().victim.isNull());
    // Watching starts only once the victim is set, and the log is cleared, so only these three
    // frames are recorded.
    g_wrapper().watching = true;
    g_log.clear();
    // The zero-interval timer fires while a frame pumps events, and destroy() leaves only a
    // deferred deletion that a later step performs; three frames cover both.
    runFrames(3);
    g_wrapper().watching = false;
    probe->removeFromParentAndCleanup(true);

    // The wrapper's step runs after the handler and before the deletion; the next draw finds it gone.
    const auto pumped = std::find(g_log.begin(), g_log.end(), "pump handled");
    ASSERT_NE(pumped, g_log.end()) << ::testing::PrintToString(g_log);
    ASSERT_NE(pumped + 1, g_log.end());
    EXPECT_EQ(*(pumped + 1), "draw gone") << ::testing::PrintToString(g_log);
    // No draw may ever see the object in its handled but not yet deleted state.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "draw handled"), 0);
    EXPECT_TRUE(g_wrapper().victim.isNull());
}

TEST(EngineSceneInput, touchesAndKeypadKeysReachQmlWithCancelledAsEnded)
{
    // The view gets an empty source before its engine builds the test item.
    g_view->setSource(QUrl("data:text/plain,"));
    QQmlComponent component(g_view->engine());
    // Each handler reassigns log after the push so the var property reports the change.
    component.setData("import QtQuick 2.15\n"
                      "Item { width: 100; height: 100; focus: true\n"
                      "  property var log: []\n"
                      "  Keys.onPressed: (event) => { log.push('key ' + event.key); log = log }\n"
                      "  MouseArea { anchors.fill: parent\n"
                      "    onPressed: { parent.log.push('pressed'); parent.log = parent.log }\n"
                      "    onPositionChanged: { parent.log.push('moved'); parent.log = parent.log }\n"
                      "    onReleased: { parent.log.push('released'); parent.log = parent.log } } }\n",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    // The item is parented to the view's content item so the engine's input reaches it, and it is
    // given active focus for the Keys handler.
    root->setParentItem(g_view->contentItem());
    root->forceActiveFocus();

    auto* touch = new ZTTouch();
    ZTSet set;
    set.addObject(touch);
    // The test drops its own reference once the set holds the touch; the touch is moved between
    // calls only through setTouchInfo.
    touch->release();
    EngineScene* scene = g_wrapper().target();
    touch->setTouchInfo(10, 10);
    scene->ztTouchesBegan(&set, nullptr);
    touch->setTouchInfo(20, 20);
    scene->ztTouchesMoved(&set, nullptr);
    scene->ztTouchesEnded(&set, nullptr);
    touch->setTouchInfo(30, 30);
    scene->ztTouchesBegan(&set, nullptr);
    // A cancel should reach QML as a release, so the second press ends with "released".
    scene->ztTouchesCancelled(&set, nullptr);
    scene->keyBackClicked();
    scene->keyMenuClicked();
    // Back and menu arrive as the Qt key codes Qt::Key_Back and Qt::Key_Menu.
    EXPECT_EQ(root->property("log").toStringList(),
              QStringList({"pressed", "moved", "released", "pressed", "released",
                           QString("key %1").arg(Qt::Key_Back), QString("key %1").arg(Qt::Key_Menu)}));
}

// A second background call after a manual resume must not pause again. A second foreground call
// after a manual pause must not resume. Each event fires its signal once.
TEST(ZanthAppDelegateLifecycle, backgroundAndForegroundEachActOnceUntilTheOtherComes)
{
    ZTDirector* director = ZTDirector::sharedDirector();
    g_log.clear();
    g_delegate->applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(g_delegate->isRunning());
    // The resume is done by hand so the check below can show the repeated background call did
    // nothing.
    director->resume();
    g_delegate->applicationDidEnterBackground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(g_log, std::vector<std::string>{"background"});

    director->pause();
    g_delegate->applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(g_delegate->isRunning());
    director->pause();
    g_delegate->applicationWillEnterForeground();
    EXPECT_TRUE(director->isPaused());
    director->resume();
    EXPECT_EQ(g_log, (std::vector<std::string>{"background", "foreground"}));
    // A game that never made a sound does not start the sound engine by going away and back.
    EXPECT_FALSE(ZanthAudio::SimpleAudioEngine::hasSharedEngine());
}

// The short effect must have stopped before the background call, so the test can check that
// foreground does not restart it.
TEST(ZanthAppDelegateLifecycle, backgroundPausesTheEffectsAndForegroundResumesOnlyThePausedOnes)
{
    FixtureDir dir;
    Tone tone;
    writeToneWav(dir.path("loop.wav"), tone);
    // The first tone uses the default length and is played looping; the second lasts 0.05 seconds.
    tone.seconds = 0.05;
    writeToneWav(dir.path("short.wav"), tone);
    auto* audio = ZanthAudio::SimpleAudioEngine::sharedEngine();
    const unsigned int looping = audio->playEffect(dir.path("loop.wav").c_str(), true);
    const unsigned int ended = audio->playEffect(dir.path("short.wav").c_str());
    waitUntil([&] { return AudioCapture::sourceState(ended) != AL_PLAYING; }, 2, 10);
    ASSERT_EQ(AudioCapture::sourceState(ended), AL_STOPPED);
    // Before the app goes to the background, one effect has ended and one is still playing.
    ASSERT_EQ(AudioCapture::sourceState(looping), AL_PLAYING);
    g_delegate->applicationDidEnterBackground();
    EXPECT_EQ(AudioCapture::sourceState(looping), AL_PAUSED);
    g_delegate->applicationWillEnterForeground();
    EXPECT_EQ(AudioCapture::sourceState(looping), AL_PLAYING);
    EXPECT_EQ(AudioCapture::sourceState(ended), AL_STOPPED);
    audio->stopAllEffects();
}

TEST(EngineSceneCreation, aSceneHoldsItsLayerWithTagZeroAndNoWrapper)
{
    // A scene built this way gets its layer at tag 0 and z-order 0, with neither a wrapper nor a
    // view.
    ZTScene* scene = EngineScene::scene();
    auto* layer = dynamic_cast<EngineScene*>(scene->getChildByTag(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 0);
    EXPECT_EQ(layer->sceneGraphWrapper(), nullptr);
    EXPECT_EQ(layer->declarativeView(), nullptr);
    // Without a wrapper a frame still pumps the Qt events and the deferred deletions.
    QPointer<QObject> doomed = new QObject();
    doomed->deleteLater();
    // One update with a sixtieth of a second as dt.
    layer->update(1.0f / 60);
    EXPECT_TRUE(doomed.isNull());
}

int main(int argc, char** argv)
{
    // The silent OpenAL device is chosen before any OpenAL call; the audio tests need a device
    // that works but plays nothing.
    AudioCapture::runWithSilentDevice();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Software rendering lets the Qt Quick side run without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickView view;
    g_view = &view;
    // The wrapper sits over a view that is never shown.
    RecordingWrapper wrapper(view, nullptr);
    g_wrapperObject = &wrapper;
    QObject::connect(&wrapper, &SceneGraphWrapper::applicationDidFinishLaunchingSignal, [] {
        ++g_launchedCalls;
        g_wrapperHadSceneAtLaunch = g_wrapper().target() != nullptr;
    });
    QObject::connect(&wrapper, &SceneGraphWrapper::applicationPaused, [] { g_log.push_back("background"); });
    QObject::connect(&wrapper, &SceneGraphWrapper::applicationResumed, [] { g_log.push_back("foreground"); });
    // The config reader returns an invalid QVariant for every key and records the key asked for.
    ZanthAppDelegate delegate([](const QString& key) {
        g_configKeysRead.push_back(key.toStdString());
        return QVariant();
    });
    delegate.setSceneGraphWrapper(&wrapper);
    g_delegate = &delegate;
    const int status = RUN_ALL_TESTS();
    // The engine is shut down only if a GL view was created. The extra frame lets the director
    // carry out end().
    if (ZTEGLView::hasSharedOpenGLView()) {
        ZTDirector::sharedDirector()->end();
        ZTDirector::sharedDirector()->mainLoop();
    }
    return status;
}
