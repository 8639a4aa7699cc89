/*
 * Checks that the shared DesktopGLView turns mouse, key, scroll, drop and iconify calls into
 * touches on the view's touch delegate, key, scroll and drop events on the event sink, typed text
 * on the text field attached to the IME, and background and foreground calls on the application.
 * The fixture creates a ZTEGLView with a recording sink, gives it a recording touch delegate,
 * takes the shared DesktopGLView and attaches a recording field, and it undoes this in reverse
 * order afterwards. Each recorder keeps its calls in order, as strings where it can, so that a
 * test compares a whole sequence in one check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VisibleWindowLock.h"
#include "ZTDirector.h"
#include "cocoa/ZTAutoreleasePool.h"
#include "cocoa/ZTSet.h"
#include "platform/linux/DesktopGLView.h"
#include "platform/linux/DesktopWindow.h"
#include "platform/linux/EGLTouchDelegate.h"
#include "platform/linux/ZTApplication.h"
#include "platform/linux/ZTEGLView.h"
#include "platform/linux/ZTGLViewEventSink.h"
#include "text_input_node/ZTIMEDelegate.h"
#include "touch_dispatcher/ZTTouch.h"

using namespace zanth2d;

namespace {

// Constructed before any test runs and destroyed only when the program exits, so it lasts through
// every test in the file.
const VisibleWindowLock g_windowLock;

// One delegate call, copied when it happens: the touch object is reused from press to press, so
// its locations and the set's size must be read at the time of the call.
struct RecordedTouch
{
    std::string phase;
    ZTTouch* touch;
    float x;
    float y;
    float previousX;
    float previousY;
    unsigned int setSize;
};

class RecordingTouchDelegate : public EGLTouchDelegate
{
public:
    void touchesBegan(ZTSet* touches, ZTEvent* event) override { record("began", touches, event); }
    void touchesMoved(ZTSet* touches, ZTEvent* event) override { record("moved", touches, event); }
    void touchesEnded(ZTSet* touches, ZTEvent* event) override { record("ended", touches, event); }
    void touchesCancelled(ZTSet* touches, ZTEvent* event) override { record("cancelled", touches, event); }

    std::vector<RecordedTouch> touches;
    ZTSet* lastSet = nullptr;

private:
    // Each call must come with a null event. The set holds the one mouse touch, so anyObject gives
    // that touch. lastSet is kept so a test can read the set's count after the call has returned.
    void record(const char* phase, ZTSet* set, ZTEvent* event)
    {
        EXPECT_EQ(nullptr, event);
        auto* touch = static_cast<ZTTouch*>(set->anyObject());
        const ZTPoint p = touch->locationInView();
        const ZTPoint q = touch->previousLocationInView();
        touches.push_back({phase, touch, p.x, p.y, q.x, q.y, set->count()});
        lastSet = set;
    }
};

// Formats each call as one string, with keys and modifiers in hex, so a test can compare the exact
// sequence of calls.
class RecordingSink : public ZTGLViewEventSink
{
public:
    void keyPressed(int key, int modifiers) override
    {
        events.push_back("press " + hex(key) + " " + hex(modifiers));
    }
    void keyReleased(int key, int modifiers) override
    {
        events.push_back("release " + hex(key) + " " + hex(modifiers));
    }
    void scrollWheel(int x, int y, int delta, bool horizontal) override
    {
        events.push_back("scroll " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(delta) + (horizontal ? " h" : " v"));
    }
    // started stays false, so the view treats the application as not yet started, which the
    // reshape test relies on.
    bool getAppStarted() const override { return started; }
    void reshape(float width, float height) override
    {
        events.push_back("reshape " + std::to_string(static_cast<int>(width)) + " " +
                         std::to_string(static_cast<int>(height)));
    }
    void applyItemChanges() override { events.push_back("apply"); }
    void filesDropped(int x, int y, const std::vector<std::string>& paths) override
    {
        for (const std::string& path : paths)
            events.push_back("drop " + std::to_string(x) + " " + std::to_string(y) + " " + path);
    }

    // Turns 65 into "0x41" and 0x20000000 into "0x20000000": 16 bytes hold "0x", up to eight hex
    // digits and the terminator.
    static std::string hex(int value)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%x", value);
        return buffer;
    }

    std::vector<std::string> events;
    bool started = false;
};

// Accepts both attach and detach, and keeps every piece of inserted text and the number of
// backward deletes.
class RecordingTextField : public ZTIMEDelegate
{
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Copies exactly length bytes, so the text need not end in a terminator, and a multi-byte
    // UTF-8 character stays a single entry.
    void insertText(const char* text, int length) override { inserted.emplace_back(text, length); }
    void deleteBackward() override { ++deletes; }

    std::vector<std::string> inserted;
    int deletes = 0;
};

// Records the background and foreground calls that the iconify test expects the view to make on
// the application that exists while the test runs.
class RecordingApplication : public ZTApplication
{
public:
    bool initInstance() override { return true; }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }

    std::vector<std::string> events;
};

class DesktopGLViewTest : public ::testing::Test
{
protected:
    // The view is created with the sink before the shared DesktopGLView is taken. If creation
    // fails, ASSERT stops the test before anything is set up.
    void SetUp() override
    {
        m_view = new ZTEGLView();
        ASSERT_TRUE(m_view->Create("gl view test", 320, 200, &m_sink));
        m_view->setTouchDelegate(&m_touches);
        m_glView = DesktopGLView::sharedDesktopGLView();
        m_field.attachWithIME();
    }

    // The field is detached while the view still exists, then the view is deleted, then the pool
    // manager's current pool is popped.
    void TearDown() override
    {
        m_field.detachWithIME();
        delete m_view;
        ZTPoolManager::getInstance()->pop();
    }

    ZTEGLView* m_view = nullptr;
    DesktopGLView* m_glView = nullptr;
    RecordingSink m_sink;
    RecordingTouchDelegate m_touches;
    RecordingTextField m_field;
};

// A string made of one UTF-16 unit, used for a key's text.
std::u16string chars(char16_t c)
{
    return std::u16string(1, c);
}

} // namespace

// A press, a drag, a release and a second press all use the same touch object. The drag reports
// the press point 10,20 as its previous location.
TEST_F(DesktopGLViewTest, mouseGivesOneReusedTouchThroughTheViewsTouchDelegate)
{
    m_glView->mouseDown(10, 20);
    m_glView->mouseDragged(15.5, 25);
    m_glView->mouseUp(30, 40);
    m_glView->mouseDown(1, 2);
    ASSERT_EQ(4u, m_touches.touches.size());
    EXPECT_EQ("began", m_touches.touches[0].phase);
    EXPECT_EQ(10.0f, m_touches.touches[0].x);
    EXPECT_EQ(20.0f, m_touches.touches[0].y);
    EXPECT_EQ("moved", m_touches.touches[1].phase);
    EXPECT_EQ(15.5f, m_touches.touches[1].x);
    EXPECT_EQ(10.0f, m_touches.touches[1].previousX);
    EXPECT_EQ(20.0f, m_touches.touches[1].previousY);
    EXPECT_EQ("ended", m_touches.touches[2].phase);
    EXPECT_EQ(1u, m_touches.touches[2].setSize);
    EXPECT_EQ(1u, m_touches.lastSet->count());
    EXPECT_EQ(m_touches.touches[0].touch, m_touches.touches[3].touch);
    // Releases the touch that is still down, so that no touch stays pressed into the next test.
    m_glView->mouseUp(1, 2);
}

// lastSet is read after mouseUp returns: the set passed to touchesEnded is emptied once the call
// has finished.
TEST_F(DesktopGLViewTest, setIsEmptiedAfterEachRelease)
{
    m_glView->mouseDown(1, 1);
    m_glView->mouseUp(1, 1);
    EXPECT_EQ(0u, m_touches.lastSet->count());
}

// The key reaches the sink as the upper-case code 0x41, while the field receives the text "a" as
// typed.
TEST_F(DesktopGLViewTest, lowerCaseLetterGivesUpperCaseKeyAndInsertsItsText)
{
    m_glView->keyDown(chars(u'a'), chars(u'a'), 0);
    m_glView->keyUp(chars(u'a'), 0);
    EXPECT_EQ((std::vector<std::string>{"press 0x41 0x0", "release 0x41 0x0"}), m_sink.events);
    EXPECT_EQ((std::vector<std::string>{"a"}), m_field.inserted);
}

// Units 13 and 3 both insert a newline but post different keys, 0x1000004 and 0x1000005. The
// modifier 0x20000000 is passed through unchanged.
TEST_F(DesktopGLViewTest, returnInsertsANewLineAndPostsKeyReturn)
{
    m_glView->keyDown(chars(13), chars(13), 0);
    m_glView->keyDown(chars(3), chars(3), 0x20000000);
    EXPECT_EQ((std::vector<std::string>{"\n", "\n"}), m_field.inserted);
    EXPECT_EQ((std::vector<std::string>{"press 0x1000004 0x0", "press 0x1000005 0x20000000"}), m_sink.events);
}

// Units 0xF728 and 127 each delete backward once and insert nothing, and each posts its own key.
TEST_F(DesktopGLViewTest, deleteKeysDeleteBackwardAndPostTheirOwnKeys)
{
    m_glView->keyDown(chars(0xF728), chars(0xF728), 0);
    m_glView->keyDown(chars(127), chars(127), 0);
    EXPECT_EQ(2, m_field.deletes);
    EXPECT_TRUE(m_field.inserted.empty());
    EXPECT_EQ((std::vector<std::string>{"press 0x1000007 0x0", "press 0x1000003 0x0"}), m_sink.events);
}

// Neither private-use unit types any text. The first still posts the key 0x1000030.
TEST_F(DesktopGLViewTest, functionKeysTypeNothingButStillPostAKey)
{
    m_glView->keyDown(chars(0xF704), chars(0xF704), 0);
    m_glView->keyDown(chars(0xF8FF), chars(0xF8FF), 0);
    EXPECT_TRUE(m_field.inserted.empty());
    EXPECT_EQ("press 0x1000030 0x0", m_sink.events.front());
}

// é becomes two UTF-8 bytes, € three, and the surrogate pair four. The lone high surrogate 0xD800
// inserts nothing, so the field gets three entries. The key for é is its upper-case code 0xc9,
// just as 'a' gives 0x41.
TEST_F(DesktopGLViewTest, charactersAboveAsciiAreTypedAsUtf8AndPostAKey)
{
    m_glView->keyDown(chars(u'\u00e9'), chars(u'\u00e9'), 0);
    m_glView->keyDown(chars(u'\u20ac'), chars(u'\u20ac'), 0);
    m_glView->keyDown(u"\U0001F600", u"\U0001F600", 0);
    m_glView->keyDown(chars(0xD800), chars(0xD800), 0);
    EXPECT_EQ((std::vector<std::string>{"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}), m_field.inserted);
    EXPECT_EQ("press 0xc9 0x0", m_sink.events.front());
}

// With two units the key is the unknown key 0x1ffffff, yet the first unit "a" is still typed.
TEST_F(DesktopGLViewTest, textOfMoreThanOneUnitPostsTheUnknownKey)
{
    m_glView->keyDown(u"ab", u"ab", 0);
    EXPECT_EQ((std::vector<std::string>{"press 0x1ffffff 0x0"}), m_sink.events);
    EXPECT_EQ((std::vector<std::string>{"a"}), m_field.inserted);
}

TEST_F(DesktopGLViewTest, emptyKeyTextDoesNothing)
{
    m_glView->keyDown(u"", u"", 0);
    m_glView->keyUp(u"", 0);
    EXPECT_TRUE(m_sink.events.empty());
    EXPECT_TRUE(m_field.inserted.empty());
}

// The position is truncated, so 10.7,20.2 gives 10 20. The delta is the fourth argument truncated
// toward zero, so 0.9 gives 0. The move is flagged h when the third argument's size exceeds the
// fourth's, as 2.0 does over -1.0.
TEST_F(DesktopGLViewTest, scrollTruncatesTheDeltaAndFlagsMostlyHorizontalMoves)
{
    m_glView->scrollWheel(10.7, 20.2, 0.0, 1.0);
    m_glView->scrollWheel(5, 6, 2.0, -1.0);
    m_glView->scrollWheel(5, 6, 0.5, 0.9);
    EXPECT_EQ((std::vector<std::string>{"scroll 10 20 1 v", "scroll 5 6 -1 h", "scroll 5 6 0 v"}),
              m_sink.events);
}

// Each path gives one event at the pointer's position, whose coordinates may be negative. An empty
// list posts nothing. Spaces and UTF-8 in a path are kept as they are.
TEST_F(DesktopGLViewTest, droppedFilesReachTheSinkAtThePointersPlace)
{
    m_glView->filesDropped({"/a b/effect.plist", "/c/\xc3\xa9.json"});
    m_glView->filesDropped({});
    ASSERT_EQ(m_sink.events.size(), 2u);
    EXPECT_THAT(m_sink.events[0], ::testing::MatchesRegex("drop -?[0-9]+ -?[0-9]+ /a b/effect\\.plist"));
    EXPECT_THAT(m_sink.events[1], ::testing::EndsWith(" /c/\xc3\xa9.json"));
}

// After nullptr is given to setSceneGraphWrapper, drops, scrolls and keys never reach the sink,
// but the typed text still reaches the field.
TEST_F(DesktopGLViewTest, withoutASinkKeysAndScrollAreDropped)
{
    m_glView->setSceneGraphWrapper(nullptr);
    m_glView->filesDropped({"/x.json"});
    m_glView->scrollWheel(1, 1, 0, 1);
    m_glView->keyDown(chars(u'x'), chars(u'x'), 0);
    EXPECT_TRUE(m_sink.events.empty());
    EXPECT_EQ((std::vector<std::string>{"x"}), m_field.inserted);
}

// With getAppStarted false, reshape posts nothing.
TEST_F(DesktopGLViewTest, reshapeWaitsForTheStartedApplication)
{
    m_glView->reshape();
    EXPECT_TRUE(m_sink.events.empty());
}

// Two iconifies in a row give a single background call, and two restores give a single foreground
// call.
TEST_F(DesktopGLViewTest, iconifyIsTheBackgroundAndOnlyARestoreAfterItIsTheForeground)
{
    RecordingApplication application;
    // The first show is a restore with no iconify before it.
    m_glView->iconifyChanged(false);
    m_glView->iconifyChanged(true);
    m_glView->iconifyChanged(true);
    m_glView->iconifyChanged(false);
    m_glView->iconifyChanged(false);
    EXPECT_EQ((std::vector<std::string>{"background", "foreground"}), application.events);
}

// The size is the 320 x 200 passed to Create.
TEST_F(DesktopGLViewTest, viewSizeIsTheWindowContentSize)
{
    const ZTSize size = m_view->getSize();
    EXPECT_EQ(320.0f, size.width);
    EXPECT_EQ(200.0f, size.height);
    EXPECT_TRUE(m_view->isOpenGLReady());
    EXPECT_FALSE(m_view->canSetContentScaleFactor());
}

// The third flag is read here as resizable. A change made in full screen is not applied, and it is
// still not applied when full screen ends. The same call made again afterwards does take effect.
TEST_F(DesktopGLViewTest, windowFlagsAreIgnoredInFullScreenAndOnlyAppliedWhenChanged)
{
    m_view->setWindowFlags(false, false, true);
    EXPECT_TRUE(m_glView->window()->isResizable());
    m_view->setFullScreen(true);
    m_view->setWindowFlags(false, false, false);
    m_view->setFullScreen(false);
    EXPECT_TRUE(m_glView->window()->isResizable());
    m_view->setWindowFlags(false, false, false);
    EXPECT_FALSE(m_glView->window()->isResizable());
}
