/*
 * Tests the director's life cycle: its ending and the GL cleanup that goes with it, frame time and
 * rate, pause, scene switches, per-frame state, the frame-rate label and the window's sizes and
 * projection. ZTTime reads a fake clock, g_now, which each test moves through frame() or
 * advance(), so each loop pass sees an exact frame time. gettimeofday and clock_gettime are
 * replaced in this process so that the real wall clock can be stepped by g_wallClockStep. Each
 * test gets a fresh 64 x 48 view on the shared director, and TearDown ends the director with a
 * final loop pass. Scenes and nodes write "name.event" entries into the fixture's log, which the
 * tests compare.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "CountedObject.h"
#include "GLDeleteWatch.h"
#include "IdleApplication.h"
#include "RecordingNode.h"
#include "ZTDirector.h"
#include "cocoa/ZTAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "layers_scenes_transitions_nodes/ZTTransitionScene.h"
#include "platform/linux/ZTEGLView.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureAtlas.h"

using namespace zanth2d;

namespace {

// Seconds by which this program's wall clock is stepped, as a time sync or a user would step it.
int64_t g_wallClockStep = 0;

} // namespace

// Finds the next definition of gettimeofday once through RTLD_NEXT, then adds the step to the
// seconds only, leaving the microseconds untouched.
extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict tz) noexcept
{
    static const auto real = reinterpret_cast<int (*)(timeval*, void*)>(dlsym(RTLD_NEXT, "gettimeofday"));
    const int result = real(tv, tz);
    tv->tv_sec += g_wallClockStep;
    return result;
}

// Only the realtime clocks are shifted, so monotonic readings never move with the step; the test
// at stepsOfTheWallClockDoNotReachTheFrameTime expects the frame time to stay under a second while
// these jump by hours.
extern "C" int clock_gettime(clockid_t clock, struct timespec* tp) noexcept
{
    static const auto real =
        reinterpret_cast<int (*)(clockid_t, timespec*)>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, tp);
    if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) {
        tp->tv_sec += g_wallClockStep;
    }
    return result;
}

namespace {

using RecordingScene = Recording<ZTScene>;
using RecordingTransition = Recording<ZTTransitionScene>;

// Starts at 1000 s and is shared by every test in the suite without being reset, so tests rely
// only on differences between readings.
zt_timeval g_now{1000, 0};

void fakeClock(zt_timeval* now)
{
    *now = g_now;
}

// Moves the fake clock; microseconds are carried so that the record stays normalised.
void advance(double seconds)
{
    // Worked example: from {1000, 900000}, advance(0.25) gives 1000900000 + 250000 = 1001150000
    // µs, so the record becomes {1001, 150000}.
    int64_t micros = g_now.tv_sec * 1000000 + g_now.tv_usec + static_cast<int64_t>(seconds * 1000000);
    g_now.tv_sec = micros / 1000000;
    g_now.tv_usec = micros % 1000000;
}

// A 2 x 2 texture that lives until the autorelease pool lets it go.
ZTTexture2D* autoreleasedTexture()
{
    // 2 x 2 pixels at 4 bytes each in RGBA8888 make 16 zero bytes.
    const unsigned char pixels[16] = {};
    auto* texture = new ZTTexture2D();
    // EXPECT rather than ASSERT, so that the texture is still returned if the init fails.
    EXPECT_TRUE(texture->initWithData(pixels, kZTTexture2DPixelFormat_RGBA8888, 2, 2, ZTSize(2, 2)));
    texture->autorelease();
    return texture;
}

bool contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;
using Log = std::vector<std::string>;

// The application lives for the whole suite, while each test gets its own view.
class DirectorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_application = new IdleApplication();
        // Each later frame time comes from g_now until the suite ends.
        ZTTime::setClock(fakeClock);
    }
    static void TearDownTestSuite()
    {
        ZTTime::setClock(nullptr);
        delete s_application;
    }

    void SetUp() override
    {
        // The director is a singleton shared by all tests, so every test must leave it ended and
        // ready to take a new view.
        director = ZTDirector::sharedDirector();
        auto* view = new ZTEGLView();
        // An ASSERT in SetUp skips the test body when the window cannot be made.
        ASSERT_TRUE(view->Create("director test", 64, 48, nullptr));
        view->makeContextCurrent();
        director->setOpenGLView(view);
        director->setProjection(kZTDirectorProjection2D);
    }

    void TearDown() override
    {
        // Every test leaves through the real ending, which also frees what the test made.
        director->end();
        // end() only takes effect on the next loop pass, as the first test shows, so this pass is
        // what releases the view and the scenes.
        director->mainLoop();
        EXPECT_EQ(director->getOpenGLView(), nullptr);
        EXPECT_EQ(director->getRunningScene(), nullptr);
    }

    // With the fake clock, the pass measures exactly the given seconds as its frame time.
    void frame(double seconds)
    {
        advance(seconds);
        director->mainLoop();
    }

    static IdleApplication* s_application;
    ZTDirector* director = nullptr;
    // Scenes and nodes made with this log append entries such as "s.enter" or "s.destroyed".
    std::vector<std::string> log;
};

IdleApplication* DirectorTest::s_application = nullptr;

} // namespace

// Ending

TEST_F(DirectorTest, popSceneOnTheLastSceneEndsTheDirectorAtTheNextLoopPass)
{
    director->runWithScene(RecordingScene::create(&log, "s"));
    frame(0.1);
    EXPECT_TRUE(contains(log, "s.enter"));
    log.clear();

    // Popping the only scene ends the director rather than leaving it with no scene.
    director->popScene();
    EXPECT_NE(director->getRunningScene(), nullptr) << "nothing ends before the next pass";
    EXPECT_TRUE(log.empty());

    frame(0.1);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"s.exit", "s.cleanup", "s.destroyed"}));

    // After the ending, a further pass must not raise the frame count.
    const unsigned int frames = director->getTotalFrames();
    frame(0.1);
    EXPECT_EQ(director->getTotalFrames(), frames) << "an ended director draws nothing";
}

TEST_F(DirectorTest, endedDirectorRunsHooksInTheirFixedOrder)
{
    // The hooks are captureless lambdas, so they reach the test's log through this static pointer.
    static std::vector<std::string>* s_log = nullptr;
    s_log = &log;
    director->setPurgeHook(kZTPurgeBMFontCachedData, [] { s_log->push_back("bmfont"); });
    director->setPurgeHook(kZTPurgeAnimationCache, [] { s_log->push_back("animations"); });
    director->setPurgeHook(kZTPurgeSpriteFrameCache, [] { s_log->push_back("frames"); });
    director->setPurgeHook(kZTPurgeTextureCache, [] { s_log->push_back("textures"); });
    director->setPurgeHook(kZTRemoveUnusedTextures, [] { s_log->push_back("unused"); });

    director->purgeCachedData();
    // Purging runs only the bitmap-font and unused-texture hooks.
    EXPECT_EQ(log, (std::vector<std::string>{"bmfont", "unused"}));
    log.clear();
    director->end();
    director->mainLoop();
    // The ending runs the other three hooks after the bitmap-font one, and not the unused-texture
    // hook.
    EXPECT_EQ(log, (std::vector<std::string>{"bmfont", "animations", "frames", "textures"}));

    // Clears every hook, which would otherwise write into this test's log after it is destroyed.
    for (int hook = 0; hook < kZTDirectorPurgeHookCount; ++hook) {
        director->setPurgeHook(static_cast<ztDirectorPurgeHook>(hook), nullptr);
    }
}

TEST_F(DirectorTest, glObjectsHeldByThePoolsAreDeletedWhileTheirContextIsCurrent)
{
    RecordingScene* scene = RecordingScene::create(&log, "s");
    scene->addChild(ZTLayerColor::layerWithColorWidthHeight(ztColor4B{255, 0, 0, 255}, 8, 8));
    director->runWithScene(scene);
    frame(0.1);
    autoreleasedTexture();
    // The first texture is held only by the pool, and the second also by the atlas.
    ASSERT_NE(ZTTextureAtlas::textureAtlasWithTexture(autoreleasedTexture(), 4), nullptr);
    // With no context current, the director must make its own context current before deleting.
    glfwMakeContextCurrent(nullptr); // as Qt may leave it between frames
    // Resets the counters so that only the deletes made by the ending are counted.
    GLDeleteWatch::reset();

    director->end();
    director->mainLoop();
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(GLDeleteWatch::withContext, 6) << "two textures, the atlas's two buffers and the renderer's two";
    EXPECT_EQ(GLDeleteWatch::withoutContext, 0);
}

// The texture is retained past the ending, so its release comes after the view and its context are
// gone.
TEST_F(DirectorTest, glObjectOutlivingItsContextDeletesNothing)
{
    ZTTexture2D* heldElsewhere = autoreleasedTexture();
    heldElsewhere->retain();
    director->end();
    director->mainLoop();
    GLDeleteWatch::reset();

    heldElsewhere->release();
    // Neither counter moves, so no GL delete is issued once the context has ended.
    EXPECT_EQ(GLDeleteWatch::withoutContext, 0);
    EXPECT_EQ(GLDeleteWatch::withContext, 0);
}

// Run in a process of its own by the next test: the program ends with the director still holding a view
// and a texture in its pool, and reports the GL deletes that its exit made.
TEST(DirectorExitTest, DISABLED_exitWithoutPurge)
{
    // Prints the counters while the process exits; the parent test looks for this exact line.
    std::atexit([] {
        std::printf("deletes at exit: %d with context, %d without\n", GLDeleteWatch::withContext,
                    GLDeleteWatch::withoutContext);
        std::fflush(stdout);
    });
    ZTDirector* director = ZTDirector::sharedDirector();
    auto* view = new ZTEGLView();
    ASSERT_TRUE(view->Create("director exit test", 32, 32, nullptr));
    view->makeContextCurrent();
    director->setOpenGLView(view);
    autoreleasedTexture();
    // The reset comes after the texture is made, so only deletes made during exit are counted.
    GLDeleteWatch::reset();
}

TEST(DirectorExitTest, exitWithoutPurgeDeletesGLObjectsBeforeTheContextEnds)
{
    // Runs this same binary through /proc/<pid>/exe, a Linux path, allowing disabled tests and
    // filtering to the DISABLED_ test only.
    const std::string command =
        "/proc/" + std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=DirectorExitTest.DISABLED_*";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, child)) {
        output += buffer;
    }
    // pclose returns the child's wait status, which is 0 only for a normal exit with code 0.
    EXPECT_EQ(pclose(child), 0) << output;
    // Exactly one delete with a context, for the pooled texture, and none without.
    EXPECT_NE(output.find("deletes at exit: 1 with context, 0 without"), std::string::npos) << output;
}

// Frame time and rate

TEST_F(DirectorTest, frameTimeIsMeasuredFromTheStartAndNeverGoesNegative)
{
    director->runWithScene(RecordingScene::create(&log, "s"));
    frame(0.25);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);

    // Steps the fake clock back by two seconds without a frame in between.
    g_now.tv_sec -= 2; // the clock went backwards
    director->mainLoop();
    // A backwards step gives a frame time of zero rather than a negative one.
    EXPECT_EQ(director->getDeltaTime(), 0.0f);

    frame(0.5);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.5f) << "measured from the frame that saw the clock go back";

    // The flag applies to the single next frame, so 0.3 s is discarded and the following 0.125 s
    // is measured.
    director->setNextDeltaTimeZero(true);
    frame(0.3);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.125);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.125f);
}

TEST_F(DirectorTest, stepsOfTheWallClockDoNotReachTheFrameTime)
{
    // Goes back to the default clock, so that the stepped wall clock can reach the director.
    ZTTime::setClock(nullptr);
    director->runWithScene(RecordingScene::create(&log, "s"));
    // A first pass sets the time that the later passes are measured from.
    director->mainLoop();
    // The steps are offsets from the real time, so the sequence jumps forward an hour, back an
    // hour, then back two.
    for (const int64_t step : {3600, 0, -7200}) {
        g_wallClockStep = step;
        director->mainLoop();
        EXPECT_GE(director->getDeltaTime(), 0.0f);
        EXPECT_LT(director->getDeltaTime(), 1.0f) << "after a step of " << step << " s";
    }
    g_wallClockStep = 0;
    // Puts the fake clock back for the tests that follow.
    ZTTime::setClock(fakeClock);
}

TEST_F(DirectorTest, frameRateUpdatesOnlyOnceMoreThanHalfASecondHasPassed)
{
    director->runWithScene(RecordingScene::create(&log, "s"));
    frame(1.0); // starts a fresh measurement
    const float previous = director->getFrameRate();
    // Four frames of 0.125 s add up to exactly 0.5 s.
    for (int i = 0; i < 4; ++i) {
        frame(0.125);
    }
    EXPECT_EQ(director->getFrameRate(), previous) << "exactly half a second is not yet enough";
    frame(0.125);
    // The fifth frame brings 0.625 s, and 5 frames / 0.625 s = 8.
    EXPECT_FLOAT_EQ(director->getFrameRate(), 8.0f);

    frame(0.25);
    frame(0.25);
    // Two frames of 0.25 s again add up to exactly 0.5 s, so the rate stays at 8.
    EXPECT_FLOAT_EQ(director->getFrameRate(), 8.0f);
    frame(0.25);
    // Three frames over 0.75 s give 4.
    EXPECT_FLOAT_EQ(director->getFrameRate(), 4.0f);
}

TEST_F(DirectorTest, pauseStopsTheSchedulerButKeepsDrawing)
{
    RecordingScene* scene = RecordingScene::create(&log, "s");
    director->runWithScene(scene);
    frame(0.1);
    // Updates are scheduled after the first frame, so the next frame makes exactly one.
    scene->scheduleUpdate();
    frame(0.1);
    EXPECT_EQ(scene->updates, 1);

    director->setAnimationInterval(1 / 30.0);
    // Pausing saves the interval and switches to 0.25 s.
    director->pause();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    // A second pause must not overwrite the saved 1/30 s with 0.25 s.
    director->pause();
    const unsigned int frames = director->getTotalFrames();
    frame(0.1);
    EXPECT_EQ(scene->updates, 1);
    // The paused frame is still drawn and counted.
    EXPECT_EQ(director->getTotalFrames(), frames + 1);

    // Five seconds pass while paused; the resume discards them.
    advance(5.0);
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1 / 30.0)
        << "a second pause kept the first saved interval";
    frame(0.2);
    EXPECT_EQ(scene->updates, 2);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.2f) << "measured from the resume";

    // Resuming a running director leaves the interval as it is.
    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1 / 30.0);
}

// Scene switches

TEST_F(DirectorTest, pushKeepsTheOutgoingSceneAndPopCleansUpTheTopOne)
{
    RecordingScene* first = RecordingScene::create(&log, "a");
    director->runWithScene(first);
    frame(0.1);
    log.clear();

    director->pushScene(RecordingScene::create(&log, "b"));
    EXPECT_EQ(director->getRunningScene(), first) << "switches wait for the next frame";
    frame(0.1);
    // A push sends exit to the outgoing scene but keeps it alive.
    EXPECT_THAT(log, IsSupersetOf({"a.exit", "b.enter"}));
    EXPECT_THAT(log, Not(Contains("a.cleanup")));
    log.clear();

    director->popScene();
    frame(0.1);
    // Popping cleans up and destroys the top scene, then re-enters the one beneath.
    EXPECT_THAT(log, IsSupersetOf({"b.exit", "b.cleanup", "b.destroyed", "a.enter"}));
    EXPECT_EQ(director->getRunningScene(), first);
}

TEST_F(DirectorTest, replacingByTheSceneAlreadyWaitingKeepsItAlive)
{
    director->runWithScene(RecordingScene::create(&log, "a"));
    frame(0.1);
    RecordingScene* next = RecordingScene::create(&log, "b");
    director->replaceScene(next);
    ZTPoolManager::getInstance()->pop(); // only the scene stack holds b now
    // Replacing with the very scene already waiting must not release the only reference that keeps
    // it alive.
    director->replaceScene(next);
    EXPECT_FALSE(contains(log, "b.destroyed"));
    frame(0.1);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_TRUE(contains(log, "b.enter"));
}

TEST_F(DirectorTest, redrawAfterPoppingTheLastSceneDoesNotSwitchToIt)
{
    director->runWithScene(RecordingScene::create(&log, "a"));
    frame(0.1);
    director->replaceScene(RecordingScene::create(&log, "b"));
    ZTPoolManager::getInstance()->pop(); // only the scene stack holds b now
    // Popping before the switch destroys b at once.
    director->popScene();
    EXPECT_TRUE(contains(log, "b.destroyed"));
    // A redraw between loop passes must not switch to the destroyed scene.
    director->reshape(); // a window resize before the next loop pass
    EXPECT_FALSE(contains(log, "b.enter"));
}

TEST_F(DirectorTest, transitionScenesTakeOverTheEnterAndExitCalls)
{
    director->runWithScene(RecordingScene::create(&log, "a"));
    frame(0.1);
    log.clear();

    director->replaceScene(RecordingTransition::create(&log, "t"));
    frame(0.1);
    // The transition sends the outgoing scene's exit and the incoming scene's enter.
    EXPECT_THAT(log, Not(Contains(::testing::AnyOf("a.exit", "a.cleanup"))));
    EXPECT_THAT(log, Contains("t.enter"));
    log.clear();

    director->replaceScene(RecordingScene::create(&log, "b"));
    frame(0.1);
    EXPECT_THAT(log, IsSupersetOf({"t.exit", "t.cleanup", "b.draw"}));
    // When the outgoing scene is a transition, the incoming scene draws but the director sends it
    // no enter.
    EXPECT_THAT(log, Not(Contains("b.enter")));
}

// The frame

TEST_F(DirectorTest, frameLeavesTheMatrixAsFoundAndEmptiesTheAutoreleasePool)
{
    director->runWithScene(RecordingScene::create(&log, "s"));
    frame(0.1);
    int destroyed = 0;
    (new CountedObject(&destroyed))->autorelease();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Puts a non-identity matrix in place, so that a frame that reset the matrix would not match
    // it.
    glTranslatef(1, 2, 3);
    std::array<float, 16> before{};
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
    frame(0.1);
    std::array<float, 16> after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_EQ(after, before);
    // One frame drains the pool, destroying the object exactly once.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DirectorTest, frameRateLabelComesFromTheInstalledLabelFactory)
{
    static std::vector<std::string>* s_log = nullptr;
    s_log = &log;
    ztFPSLabelHooks hooks;
    // Logs the text, the font and the size truncated to an integer, then returns a node that logs
    // its own drawing.
    hooks.labelWithString = [](const char* text, const char* font, float size) -> ZTNode* {
        s_log->push_back(std::string("label ") + text + " " + font + " " +
                         std::to_string(static_cast<int>(size)));
        return RecordingNode::create(s_log, "label");
    };
    hooks.setString = [](ZTNode*, const char* text) { s_log->push_back(std::string("text ") + text); };
    ZTDirector::setFPSLabelHooks(hooks);
    director->runWithScene(RecordingScene::create(&log, "s"));
    frame(1.0);
    // With the display off, no label has been made even after a full frame.
    EXPECT_FALSE(contains(log, "label 00.0 Arial 24")) << "the label is made when first shown, not before";

    director->setDisplayFPS(true);
    frame(1.0); // starts a fresh measurement
    // One frame over 1.0 s gives a rate of 1, shown as "1.0".
    frame(1.0);
    EXPECT_THAT(log, IsSupersetOf({"label 00.0 Arial 24", "text 1.0", "label.draw"}));
    director->setDisplayFPS(false);

    director->end();
    director->mainLoop();
    // The ending releases the label along with the scenes.
    EXPECT_TRUE(contains(log, "label.destroyed"));
    // Clears the hooks, which would otherwise write into this test's log after it is destroyed.
    ZTDirector::setFPSLabelHooks(ztFPSLabelHooks{});
}

// Sizes and projection

TEST_F(DirectorTest, windowSizeAndCoordinatesComeFromTheView)
{
    // With a 64 x 48 view, y is flipped: 48 - 5 = 43, and convertToUI maps it back to 5.
    const ZTPoint gl = director->convertToGL(ZTPoint(10, 5));
    std::array<float, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    // In an orthographic matrix, entry 10 is -2 / (far - near), so -1/1024 means a depth span of
    // 2048.
    EXPECT_THAT(
        (std::vector<float>{director->getWinSize().width, director->getWinSize().height,
                            director->getWinSizeInPixels().width, gl.x, gl.y, director->convertToUI(gl).y,
                            projection[0], projection[5], projection[10]}),
        ::testing::Pointwise(::testing::FloatEq(),
                             std::vector<float>{64, 48, 64, 10, 43, 5, 2.0f / 64, 2.0f / 48, -1.0f / 1024}));
}

// The second factor is stored apart and leaves the content scale factor at 1.
TEST_F(DirectorTest, secondContentScaleFactorIsAPlainValue)
{
    EXPECT_FLOAT_EQ(director->getZanthContentScaleFactor(), 1.0f);
    director->setZanthContentScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(director->getZanthContentScaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    director->setZanthContentScaleFactor(1.0f);
    // With this view, switching to a retina display is refused.
    EXPECT_FALSE(director->enableRetinaDisplay(true));
}
