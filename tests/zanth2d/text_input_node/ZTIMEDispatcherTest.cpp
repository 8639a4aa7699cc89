/*
 * Tests how ZTIMEDispatcher routes text to the single attached ZTIMEDelegate and keyboard
 * notifications to every delegate. Fields are never added explicitly: constructing one is enough
 * for it to get notifications, and destroying it or purging the dispatcher drops it. Each Field
 * logs its calls into g_log, which SetUp empties and take() drains, so every expectation lists, in
 * order, the calls made since the last take. TearDown purges the shared dispatcher so the next
 * test starts with a new one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text_input_node/ZTIMEDelegate.h"
#include "text_input_node/ZTIMEDispatcher.h"

using namespace zanth2d;

namespace {

// Shared by all Field objects, so the order of calls across different delegates is kept.
std::vector<std::string> g_log;

// A text receiver whose consent to attach and detach is set by the test; logs every call.
class Field : public ZTIMEDelegate
{
public:
    explicit Field(std::string name) : m_name(std::move(name)) {}

    // Tests flip allowAttach and allowDetach to make the dispatcher's consent checks pass or fail.
    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void didAttachWithIME() override { g_log.push_back(m_name + ":attached"); }
    void didDetachWithIME() override { g_log.push_back(m_name + ":detached"); }
    void insertText(const char* text, int length) override
    {
        g_log.push_back(m_name + ":insert " + std::string(text, static_cast<size_t>(length)));
        if (onInsert) {
            // Calling the member directly would destroy the running callable if the hook assigns
            // to itself, as the keyboard test does. The copy keeps it alive until it returns.
            auto hook = onInsert; // the hook may replace itself
            hook();
        }
    }
    void deleteBackward() override { g_log.push_back(m_name + ":delete"); }
    const char* getContentText() override { return content; }
    void keyboardWillShow(ZTIMEKeyboardNotificationInfo& info) override
    {
        // The cast to int makes 2.0f log as "2" and a default info log as "0".
        g_log.push_back(m_name + ":will show " + std::to_string(static_cast<int>(info.duration)));
        if (onKeyboard) {
            auto hook = onKeyboard; // the hook may replace itself
            hook();
        }
    }
    void keyboardDidHide(ZTIMEKeyboardNotificationInfo&) override { g_log.push_back(m_name + ":did hide"); }

    std::string m_name;
    bool allowAttach = true;
    bool allowDetach = true;
    // Returned as is by getContentText; leaving it nullptr tests the dispatcher's fallback.
    const char* content = nullptr;
    std::function<void()> onInsert, onKeyboard;
};

using Log = std::vector<std::string>;

class IMEDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override { ZTIMEDispatcher::purgeSharedDispatcher(); }
    static ZTIMEDispatcher* ime() { return ZTIMEDispatcher::sharedDispatcher(); }
    // Swaps the log out, so the caller gets it whole and g_log is empty for the next step.
    static Log take()
    {
        Log log;
        log.swap(g_log);
        return log;
    }
};

} // namespace

// Text routing

TEST_F(IMEDispatcherTest, textAndDeleteReachOnlyTheAttachedDelegate)
{
    Field a("a"), b("b");
    // Sent before anything is attached, so these reach nobody.
    ime()->dispatchInsertText("x", 1);
    ime()->dispatchDeleteBackward();
    EXPECT_TRUE(take().empty()) << "nothing is attached yet";
    ASSERT_TRUE(b.attachWithIME());
    // Only the first 3 bytes go through: the length, not a terminator, bounds the text.
    ime()->dispatchInsertText("hello", 3);
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(take(), (Log{"b:attached", "b:insert hel", "b:delete"}));
}

TEST_F(IMEDispatcherTest, emptyOrNullTextIsIgnoredEvenWithAnAttachedDelegate)
{
    Field a("a");
    ASSERT_TRUE(a.attachWithIME());
    take();
    ime()->dispatchInsertText(nullptr, 1);
    ime()->dispatchInsertText("x", 0);
    // Null text, a zero length and a negative length are each dropped before any delegate sees
    // them.
    ime()->dispatchInsertText("x", -1);
    EXPECT_TRUE(take().empty());
}

TEST_F(IMEDispatcherTest, contentTextIsTheAttachedDelegatesOrEmpty)
{
    Field a("a");
    // The dispatcher gives "" rather than nullptr, both with nothing attached and when the
    // attached delegate's text is null.
    EXPECT_STREQ(ime()->getContentText(), "");
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_STREQ(ime()->getContentText(), "") << "a delegate without text gives the empty string";
    a.content = "typed";
    EXPECT_STREQ(ime()->getContentText(), "typed");
}

TEST_F(IMEDispatcherTest, delegateThatDetachesWhileReceivingTextGetsNothingAfter)
{
    Field a("a");
    // Detaching inside insertText keeps the second dispatch from reaching a, and the detach is
    // logged after the insert.
    a.onInsert = [&a] { a.detachWithIME(); };
    ASSERT_TRUE(a.attachWithIME());
    ime()->dispatchInsertText("\n", 1);
    ime()->dispatchInsertText("x", 1);
    EXPECT_EQ(take(), (Log{"a:attached", "a:insert \n", "a:detached"}));
}

// Attaching and detaching

TEST_F(IMEDispatcherTest, attachNeedsTheDelegatesConsent)
{
    Field a("a");
    a.allowAttach = false;
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_FALSE(ime()->attachDelegateWithIME(nullptr));
    ime()->dispatchInsertText("x", 1);
    EXPECT_TRUE(take().empty());
}

TEST_F(IMEDispatcherTest, secondFieldCannotAttachWhileTheFirstRefusesToDetach)
{
    Field first("first"), second("second");
    ASSERT_TRUE(first.attachWithIME());
    first.allowDetach = false;
    // first refuses to detach, so it stays attached and no attach or detach is logged for either
    // field.
    EXPECT_FALSE(second.attachWithIME());
    ime()->dispatchInsertText("x", 1);
    EXPECT_EQ(take(), (Log{"first:attached", "first:insert x"}));
}

TEST_F(IMEDispatcherTest, secondFieldTakesOverWhenBothAgree)
{
    Field first("first"), second("second");
    ASSERT_TRUE(first.attachWithIME());
    second.allowAttach = false;
    // A refusal by the newcomer leaves first attached and untouched. Once second agrees, first is
    // detached before second is attached.
    EXPECT_FALSE(second.attachWithIME());
    second.allowAttach = true;
    EXPECT_TRUE(second.attachWithIME());
    ime()->dispatchInsertText("x", 1);
    EXPECT_EQ(take(), (Log{"first:attached", "first:detached", "second:attached", "second:insert x"}));
}

TEST_F(IMEDispatcherTest, detachNeedsToBeAttachedAndToConsent)
{
    Field a("a"), b("b");
    // Detach fails for an unattached delegate, for a delegate other than the attached one, and for
    // the attached one while it refuses; only the successful call logs.
    EXPECT_FALSE(a.detachWithIME());
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_FALSE(b.detachWithIME());
    a.allowDetach = false;
    EXPECT_FALSE(a.detachWithIME());
    a.allowDetach = true;
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_EQ(take(), (Log{"a:attached", "a:detached"}));
}

TEST_F(IMEDispatcherTest, destroyingTheAttachedDelegateLeavesNoAttachment)
{
    auto a = std::make_unique<Field>("a");
    ASSERT_TRUE(a->attachWithIME());
    a->content = "abc";
    // Destroying the attached delegate must clear the dispatcher's pointer, so nothing below
    // reaches the freed object.
    a.reset();
    EXPECT_STREQ(ime()->getContentText(), "");
    ime()->dispatchInsertText("x", 1);
    ime()->dispatchDeleteBackward();
    Field b("b");
    EXPECT_TRUE(b.attachWithIME()) << "no stale attachment is asked to detach";
    EXPECT_EQ(take(), (Log{"a:attached", "b:attached"}));
}

TEST_F(IMEDispatcherTest, delegateForgottenByAPurgeCannotAttach)
{
    Field a("a");
    // After the purge, the next sharedDispatcher call gets a dispatcher that does not know a, so a
    // cannot attach.
    ZTIMEDispatcher::purgeSharedDispatcher();
    EXPECT_FALSE(a.attachWithIME());
}

// Keyboard notifications

TEST_F(IMEDispatcherTest, keyboardNotificationsReachEveryDelegateInRegistrationOrder)
{
    Field a("a"), b("b");
    ZTIMEKeyboardNotificationInfo info;
    info.duration = 2.0f;
    ime()->dispatchKeyboardWillShow(info);
    ime()->dispatchKeyboardDidHide(info);
    // Each notification reaches a and then b before the next notification starts.
    EXPECT_EQ(take(), (Log{"a:will show 2", "b:will show 2", "a:did hide", "b:did hide"}));
}

TEST_F(IMEDispatcherTest, delegatesMadeOrDestroyedDuringANotificationAreLeftOutOfIt)
{
    // Made where the destroyed one was, the new one has its address and is a newcomer all the same.
    for (const bool inItsPlace : {false, true}) {
        SCOPED_TRACE(inItsPlace ? "made in the destroyed one's place" : "made elsewhere");
        Field a("a");
        // optional lets c be built in b's own storage, at the address b had.
        std::optional<Field> b(std::in_place, "b");
        std::unique_ptr<Field> c;
        a.onKeyboard = [&] {
            // Cleared first, so the hook runs only during the first dispatch.
            a.onKeyboard = nullptr;
            b.reset();
            if (inItsPlace)
                b.emplace("c");
            else
                c = std::make_unique<Field>("c");
        };
        ZTIMEKeyboardNotificationInfo info;
        ime()->dispatchKeyboardWillShow(info);
        // b, destroyed mid-dispatch, is skipped, and c, made during the dispatch, is not called
        // until the next one.
        EXPECT_EQ(take(), (Log{"a:will show 0"}));
        ime()->dispatchKeyboardWillShow(info);
        EXPECT_EQ(take(), (Log{"a:will show 0", "c:will show 0"}));
    }
}
