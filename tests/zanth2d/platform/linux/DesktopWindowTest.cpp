/*
 * Checks DesktopWindow against a live X server with no window manager: creation fails with a
 * message when there is no display, a created window has depth and stencil bits, each context gets
 * a name of its own, windows are placed and resized as asked, full screen saves and restores the
 * frame, and waitForEvents sees events that Xlib has already queued. The server applies geometry
 * changes asynchronously, so the tests poll GLFW until the wanted size or position appears or
 * their tries run out.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ShellCommand.h"
#include "VisibleWindowLock.h"
#include "platform/linux/DesktopWindow.h"

// Last: its macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>

// Returns the X connection GLFW opened. The event test writes to that connection directly.
extern "C" Display* glfwGetX11Display(void);

using namespace zanth2d;

namespace {

// The content size as the window reports it; -1 where it wrote nothing.
std::pair<int, int> contentSize(DesktopWindow& window)
{
    // Starts at -1,-1, so a getContentSize that writes nothing can be told apart from one that
    // writes a size.
    std::pair<int, int> size{-1, -1};
    window.getContentSize(&size.first, &size.second);
    return size;
}

// Waits for the window manager-less X server to apply a size change.
void settle(DesktopWindow& window, int width, int height)
{
    // Tries up to 100 rounds of at most 20 ms each, roughly two seconds, then returns without
    // failing. The caller's own check reports a size that never arrived.
    for (int i = 0; i < 100; ++i) {
        glfwPollEvents();
        if (contentSize(window) == std::pair(width, height)) {
            return;
        }
        glfwWaitEventsTimeout(0.02);
    }
}

const VisibleWindowLock g_windowLock;

} // namespace

// DISPLAY is saved, pointed at a server that cannot be reached, and set back at the end. The inner
// scope destroys the window before the captured stderr is read.
TEST(DesktopWindowCreation, failsWithAMessageWhenNoDisplayCanBeOpened)
{
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", ":4321", 1);
    testing::internal::CaptureStderr();
    {
        DesktopWindow window;
        EXPECT_FALSE(window.initWithFrame("Nowhere", 960, 640));
        EXPECT_EQ(nullptr, window.handle());
        // Without a window the size is written as 0,0, not left at -1.
        EXPECT_EQ(contentSize(window), std::pair(0, 0));
        EXPECT_FALSE(DesktopWindow::currentContext()) << "no window, no context";
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("No OpenGL pixel format")) << err;
    setenv("DISPLAY", display.c_str(), 1);
}

TEST(DesktopWindowCreation, opensTitledWindowOfTheAskedSizeWithDepthAndStencil)
{
    DesktopWindow window;
    ASSERT_TRUE(window.initWithFrame("Zanth window test", 960, 640));
    settle(window, 960, 640);
    EXPECT_EQ(contentSize(window), std::pair(960, 640));
    EXPECT_FALSE(window.shouldClose());
    // A new window is not resizable until it is asked to be.
    EXPECT_FALSE(window.isResizable());

    GLint depth = 0;
    GLint stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    // Either the compatibility profile or GLFW's "any" profile is accepted.
    EXPECT_EQ(GLFW_OPENGL_COMPAT_PROFILE == glfwGetWindowAttrib(window.handle(), GLFW_OPENGL_PROFILE) ||
                  GLFW_OPENGL_ANY_PROFILE == glfwGetWindowAttrib(window.handle(), GLFW_OPENGL_PROFILE),
              true);

    // xwininfo confirms the size on the server side as well, not only as GLFW reports it.
    const std::string info = commandOutput("xwininfo -name 'Zanth window test' 2>&1");
    EXPECT_NE(std::string::npos, info.find("Width: 960")) << info;
    EXPECT_NE(std::string::npos, info.find("Height: 640")) << info;
}

// Each window's context has its own non-null name. Once no context is current, both currentContext
// and hasCurrentContext report false.
TEST(DesktopWindowCreation, theCurrentContextIsNamedApartForEachWindowAndNullWithoutOne)
{
    DesktopWindow first;
    DesktopWindow second;
    ASSERT_TRUE(first.initWithFrame("Zanth first context", 64, 64));
    ASSERT_TRUE(second.initWithFrame("Zanth second context", 64, 64));
    first.makeContextCurrent();
    const auto firstContext = DesktopWindow::currentContext();
    second.makeContextCurrent();
    const auto secondContext = DesktopWindow::currentContext();
    EXPECT_TRUE(firstContext);
    EXPECT_TRUE(secondContext);
    EXPECT_NE(firstContext, secondContext);
    first.makeContextCurrent();
    EXPECT_EQ(DesktopWindow::currentContext(), firstContext);
    glfwMakeContextCurrent(nullptr);
    EXPECT_FALSE(DesktopWindow::currentContext());
    EXPECT_FALSE(DesktopWindow::hasCurrentContext());
}

// Four windows are opened and closed one after another. The set must hold four names even if a new
// window reuses the memory of the one before it.
TEST(DesktopWindowCreation, aWindowOpenedAfterAnotherClosedHasAContextNamedApart)
{
    // GLFW may well give the new window the memory, and so the address, of the one that closed.
    std::set<decltype(DesktopWindow::currentContext())> names;
    for (int i = 0; i < 4; ++i) {
        DesktopWindow window;
        ASSERT_TRUE(window.initWithFrame("Zanth closing context", 64, 64));
        names.insert(DesktopWindow::currentContext());
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_FALSE(DesktopWindow::currentContext()) << "the current window took its context along";
}

TEST(DesktopWindowGeometry, resizeKeepsTheTopLeftCorner)
{
    DesktopWindow window;
    ASSERT_TRUE(window.initWithFrame("resize", 400, 300));
    settle(window, 400, 300);
    int x0 = 0;
    int y0 = 0;
    glfwGetWindowPos(window.handle(), &x0, &y0);
    window.setContentSize(500, 200);
    settle(window, 500, 200);
    EXPECT_EQ(contentSize(window), std::pair(500, 200));
    int x1 = 0;
    int y1 = 0;
    glfwGetWindowPos(window.handle(), &x1, &y1);
    EXPECT_EQ(x0, x1);
    EXPECT_EQ(y0, y1);
}

// The probe window is opened first, so that GLFW is running before the work area is queried.
TEST(DesktopWindowGeometry, aWindowOpensCentredAndOneLargerThanTheScreenAtItsTopLeft)
{
    int areaX = 0;
    int areaY = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    {
        DesktopWindow probe;
        ASSERT_TRUE(probe.initWithFrame("probe", 64, 64));
        glfwGetMonitorWorkarea(glfwGetPrimaryMonitor(), &areaX, &areaY, &areaWidth, &areaHeight);
    }
    ASSERT_GT(areaWidth, 200);
    const struct
    {
        int width;
        int height;
        int x;
        int y;
    } cases[] = {
        {200, 100, areaX + (areaWidth - 200) / 2, areaY + (areaHeight - 100) / 2},
        {areaWidth + 300, areaHeight + 200, areaX, areaY},
        {100, areaHeight + 50, areaX + (areaWidth - 100) / 2, areaY},
    };
    for (const auto& wanted : cases) {
        DesktopWindow window;
        ASSERT_TRUE(window.initWithFrame("placed", wanted.width, wanted.height));
        int x = -1;
        int y = -1;
        // Polls up to 100 times, because the server moves the window asynchronously.
        for (int i = 0; i < 100 && (x != wanted.x || y != wanted.y); ++i) {
            glfwPollEvents();
            glfwGetWindowPos(window.handle(), &x, &y);
        }
        EXPECT_EQ(x, wanted.x) << wanted.width << " x " << wanted.height;
        EXPECT_EQ(y, wanted.y) << wanted.width << " x " << wanted.height;
    }
}

TEST(DesktopWindowGeometry, fullScreenFillsTheMonitorAndLeavingRestoresTheSavedFrame)
{
    DesktopWindow window;
    ASSERT_TRUE(window.initWithFrame("full", 320, 240));
    settle(window, 320, 240);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(nullptr, mode);

    window.setFullScreen(true);
    // The repeated call must not replace the saved 320 x 240 frame, which leaving full screen
    // below has to restore.
    window.setFullScreen(true);
    EXPECT_TRUE(window.isFullScreen());
    settle(window, mode->width, mode->height);
    EXPECT_EQ(contentSize(window), std::pair(mode->width, mode->height));

    window.setFullScreen(false);
    EXPECT_FALSE(window.isFullScreen());
    settle(window, 320, 240);
    EXPECT_EQ(contentSize(window), std::pair(320, 240));
}

TEST(DesktopWindowGeometry, resizableFollowsTheSwitch)
{
    DesktopWindow window;
    ASSERT_TRUE(window.initWithFrame("flags", 200, 100));
    window.setResizable(true);
    EXPECT_TRUE(window.isResizable());
    window.setResizable(false);
    EXPECT_FALSE(window.isResizable());
}

// Closing the first window must not end the library for the second: its context still clears the
// buffer to green, and the pixel read back has 255 in its green channel.
TEST(DesktopWindowGeometry, twoWindowsShareOneLibraryLifetime)
{
    auto first = std::make_unique<DesktopWindow>();
    auto second = std::make_unique<DesktopWindow>();
    ASSERT_TRUE(first->initWithFrame("one", 100, 100));
    ASSERT_TRUE(second->initWithFrame("two", 100, 100));
    first.reset();
    // The second window still works after the first one went away.
    second->makeContextCurrent();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(255, pixel[1]);
}

TEST(DesktopWindowEvents, anEventAlreadyReadOffTheConnectionEndsTheWaitAtOnceAndAQuietWaitSaysSo)
{
    DesktopWindow window;
    ASSERT_TRUE(window.initWithFrame("events", 100, 100));
    // Drains pending events until a 50 ms wait reports none, then checks that a short quiet wait
    // returns false.
    for (int i = 0; i < 100 && DesktopWindow::waitForEvents(0.05); ++i) {
        glfwPollEvents();
    }
    EXPECT_FALSE(DesktopWindow::waitForEvents(0.01));
    // A reply read off the connection (as a GL call's is) brings the map event with it into Xlib's queue,
    // leaving nothing on the connection itself.
    Display* display = glfwGetX11Display();
    // XSync waits for the server's reply, and the map event comes in with that reply. The event
    // then sits in Xlib's queue, which QLength counts, and not on the connection itself.
    const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, other, StructureNotifyMask);
    XMapWindow(display, other);
    XSync(display, False);
    ASSERT_GT(QLength(display), 0);
    const auto start = std::chrono::steady_clock::now();
    // waitForEvents must return true well within two seconds, because it sees the already queued
    // event rather than waiting for the socket.
    EXPECT_TRUE(DesktopWindow::waitForEvents(5.0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Destroys the extra window and syncs, so it does not stay on GLFW's connection after the
    // test.
    XDestroyWindow(display, other);
    XSync(display, False);
}
