// The application's life cycle on its own: a QML engine's root context with the test's own "system" and
// game window objects, no window and no GL.

#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "MessageLog.h"

#include "applicationlifecycle.h"

#include "cocoa/ZTGeometry.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

using namespace zanth2d;

namespace {

// framesPerSecond starts at -1 so that a write by the life cycle shows; reshape logs "WxH" and
// returns true only for widths above 100.
const char* const kGameWindow = R"(import QtQml 2.15
QtObject {
    property real framesPerSecond: -1
    property var calls: []
    function reshape(width, height) { calls.push(width + "x" + height); calls = calls; return width > 100 }
}
)";

// Publishes m_system as "system" from construction with gamePaused false; rootGameWindow appears
// only once publishGameWindow is called.
class ApplicationLifecycleWithoutWindowTest : public ::testing::Test
{
protected:
    ApplicationLifecycleWithoutWindowTest()
    {
        m_system.setProperty("gamePaused", false);
        context().setContextProperty("system", &m_system);
    }

    QQmlContext& context() { return *m_engine.rootContext(); }
    // Creates kGameWindow, keeps ownership in m_gameWindow and publishes it as rootGameWindow.
    QObject* publishGameWindow()
    {
        QQmlComponent component(&m_engine);
        component.setData(kGameWindow, QUrl());
        m_gameWindow.reset(component.create());
        context().setContextProperty("rootGameWindow", m_gameWindow.get());
        return m_gameWindow.get();
    }

    // Declared first, so destroyed after the system and game window objects its context publishes.
    QQmlEngine m_engine;
    QObject m_system;
    std::unique_ptr<QObject> m_gameWindow;
};

} // namespace

TEST_F(ApplicationLifecycleWithoutWindowTest, reshapeReachesTheGameWindowOnlyOnceTheApplicationHasStarted)
{
    ApplicationLifeCycle lifeCycle(context());
    // Not started and no game window: false.
    EXPECT_FALSE(lifeCycle.reshape(ZTSize(500, 300)));
    QObject* gameWindow = publishGameWindow();
    // A game window but not started: still false, and its reshape is not called, as the next line
    // checks.
    EXPECT_FALSE(lifeCycle.reshape(ZTSize(500, 300)));
    EXPECT_TRUE(gameWindow->property("calls").toStringList().isEmpty());

    lifeCycle.setAppStarted(true);
    // Once started, reshape returns the window's answer: 500 is over 100, 50 is not.
    EXPECT_TRUE(lifeCycle.reshape(ZTSize(500, 300)));
    EXPECT_FALSE(lifeCycle.reshape(ZTSize(50, 30)));
    EXPECT_EQ(gameWindow->property("calls").toStringList(), QStringList({"500x300", "50x30"}));
}

TEST_F(ApplicationLifecycleWithoutWindowTest, theGameWindowIsSoughtEveryFrameAndSetFromTheFrameAfterItIsFound)
{
    ApplicationLifeCycle lifeCycle(context());
    {
        // Missing, it is told once, not every frame.
        MessageLog log;
        // Three frames without a game window log the warning only once.
        for (int frame = 0; frame < 3; ++frame)
            lifeCycle.applyGameWindowSettings();
        EXPECT_EQ(log.lines().filter("GameWindowItem Context Property was not found").size(), 1);
    }
    QObject* gameWindow = publishGameWindow();
    // The call that first finds the window leaves framesPerSecond at -1; the next call sets it.
    lifeCycle.applyGameWindowSettings();
    EXPECT_EQ(gameWindow->property("framesPerSecond").toDouble(), -1.0);
    lifeCycle.applyGameWindowSettings();
    EXPECT_GE(gameWindow->property("framesPerSecond").toDouble(), 0.0);
}

TEST_F(ApplicationLifecycleWithoutWindowTest, theGameIsPausedWhenSystemSaysSoAndNeverWithoutSystem)
{
    ApplicationLifeCycle lifeCycle(context());
    // Follows system's gamePaused property as it changes.
    EXPECT_FALSE(lifeCycle.gamePaused());
    m_system.setProperty("gamePaused", true);
    EXPECT_TRUE(lifeCycle.gamePaused());

    // A bare engine's root context has no "system" property.
    QQmlEngine bare;
    MessageLog log;
    ApplicationLifeCycle withoutSystem(*bare.rootContext());
    EXPECT_TRUE(log.contains("System Context Property was not found"));
    EXPECT_EQ(withoutSystem.system(), nullptr);
    EXPECT_FALSE(withoutSystem.gamePaused());
}

TEST_F(ApplicationLifecycleWithoutWindowTest, aWindowCloseIsRefusedOnlyByAGameWindowWhoseClosingHandlerSaysSo)
{
    ApplicationLifeCycle lifeCycle(context());
    // No game window published: the close is allowed.
    EXPECT_TRUE(lifeCycle.windowCloseRequested());
    // A game window of its own kind that has no closing signal.
    publishGameWindow();
    EXPECT_TRUE(lifeCycle.windowCloseRequested());

    QQmlComponent component(&m_engine);
    component.setData(R"(import QtQml 2.15
QtObject {
    property bool refuse: false
    property int heard: 0
    signal closing(var close)
    onClosing: (close) => { ++heard; if (refuse) close.accepted = false }
}
)",
                      QUrl());
    std::unique_ptr<QObject> guarded(component.create());
    ASSERT_TRUE(guarded) << component.errorString().toStdString();
    // Made before rootGameWindow is set to guarded, so it must find the window when asked.
    ApplicationLifeCycle guardedLifeCycle(context());
    context().setContextProperty("rootGameWindow", guarded.get());
    EXPECT_TRUE(guardedLifeCycle.windowCloseRequested());
    guarded->setProperty("refuse", true);
    EXPECT_FALSE(guardedLifeCycle.windowCloseRequested());
    EXPECT_FALSE(guardedLifeCycle.windowCloseRequested());
    guarded->setProperty("refuse", false);
    EXPECT_TRUE(guardedLifeCycle.windowCloseRequested());
    // Each of the four requests emitted closing once.
    EXPECT_EQ(guarded->property("heard").toInt(), 4);
}
