// The game-network pages on the engine in the test process, against the loopback game server: what they
// ask the server for, what they list, and what the window shows.

#include "GameNetworkHost.h"
#include "GameServer.h"
#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"
#include "QtPrinters.h"

#include "cocoa/ZTSet.h"
#include "platform/linux/ZTEGLView.h"
#include "touch_dispatcher/ZTTouch.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStyleHints>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Fixture giving each test a fresh loopback server and a GameWindow whose ZanthGameNetwork points
// at that server's hosting URL and drives the ZanthGameNetworkView. SetUp also swaps the
// nativeUtils context property for a recorder, and TearDown puts the original back. The helpers
// find items by object name and read them in on-screen order.
class GameNetworkViewTest : public ::testing::Test
{
protected:
    // Built with the same secret string that the QML network is given in SetUp.
    GameServer server{QStringLiteral("secret")};
    // Set in SetUp from engine->load and findItem. The fixture only points at these items and does
    // not delete them.
    QQuickItem* window = nullptr;
    QObject* network = nullptr;
    QQuickItem* view = nullptr;
    // Stands in for nativeUtils: records the dialogs the pages open (a real one would wait for a click).
    std::unique_ptr<QObject> dialogs;
    // The context's nativeUtils value from before SetUp replaced it, kept so TearDown can restore
    // it for the tests that follow.
    QVariant nativeUtils;

    // Another player whose name holds markup, and the player (user 7, "ann") further down.
    void SetUp() override
    {
        // Compiled from inline QML with an empty URL. Its two display functions append [title,
        // text] to opened and show nothing. Its two signals let a test answer a dialog as if the
        // user had done so.
        QQmlComponent recorder(engine->view().engine());
        recorder.setData("import QtQuick 2.15\nQtObject {\n    property var opened: []\n"
                         "    signal textInputFinished(bool accepted, string enteredText)\n"
                         "    signal messageBoxFinished(bool accepted)\n"
                         "    function displayTextInput(title, description, placeholder, text) {\n"
                         "        opened = opened.concat([[title, text]]) }\n"
                         "    function displayMessageBox(title, text, buttons) { opened = "
                         "opened.concat([[title, text]]) }\n"
                         "}\n",
                         QUrl());
        // create() returns null when the QML fails, which the next assertion catches. A fatal
        // failure in SetUp keeps the test body from running.
        dialogs.reset(recorder.create());
        ASSERT_TRUE(dialogs);
        // Read before it is overwritten on the next line, because TearDown needs the original
        // value.
        nativeUtils = engine->view().rootContext()->contextProperty("nativeUtils");
        engine->view().rootContext()->setContextProperty("nativeUtils", dialogs.get());
        // Only get_scores requests get this canned reply. For every other action the hook returns
        // std::nullopt.
        server.answer = [](const QJsonObject& request) -> std::optional<GameReply> {
            if (request.value("action") != "get_scores")
                return std::nullopt;
            // Three rows in score order: a name holding markup, a name made only of digits, and
            // the player (id 7, "ann"). The leaderboard test expects the digit-only name as
            // "Player 4711", the player's own row as "Me (ann)", and 120.4 drawn as "120".
            const QJsonArray scores{
                QJsonObject{{"user", QJsonObject{{"id", 9}, {"name", "<b>Bold</b> & <i>co</i>"}}}, {"value", 300}},
                QJsonObject{{"user", QJsonObject{{"id", 11}, {"name", "4711"}}}, {"value", 200}},
                QJsonObject{{"user", QJsonObject{{"id", 7}, {"name", "ann"}}}, {"value", 120.4}}};
            // total_count 3 fits the three rows on page 1 of 30. pos and value describe the
            // player's own entry, matching ann's row.
            return GameReply::success(QJsonObject{{"scores", scores}, {"page", 1}, {"per_page", 30},
                                                  {"total_count", 3}, {"pos", 2}, {"value", 120.4}});
        };
        // The QML is concatenated as bytes with the server's URL spliced into hostingUrl.
        // defaultLeaderboardName is the key the leaderboard test expects in get_scores.
        // Achievement "first" has target 3, so an increment of 2 shows "2/3" and an increment of 3
        // reaches it. Its name keeps the literal "<steps>" so the tests can check that it is shown
        // as typed.
        window = engine->load(
            "import QtQuick 2.15\nimport Zanth 1.0\n"
            "GameWindow {\n  width: 480; height: 640; displayFpsEnabled: false\n"
            "  ZanthGameNetwork { id: gameNetwork; objectName: \"network\"; gameId: 42; secret: \"secret\"\n"
            "    hostingUrl: \"" +
            server.hostingUrl().toUtf8() +
            "\"\n"
            "    defaultLeaderboardName: \"level1\"; errorReportingLevel: 0; clearAllUserDataAtStartup: "
            "true\n"
            "    gameNetworkView: gnView\n"
            "    achievements: [ Achievement { key: \"first\"; name: \"First <steps>\"; target: 3 },\n"
            "                    Achievement { key: \"second\"; name: \"Second\" } ] }\n"
            "  ZanthGameNetworkView { id: gnView; objectName: \"view\" }\n}\n");
        // These assertions stop SetUp, and with it the test, when the window or either named
        // object is missing.
        ASSERT_NE(window, nullptr);
        network = findItem(window, "network");
        view = findItem(window, "view");
        ASSERT_NE(network, nullptr);
        ASSERT_NE(view, nullptr);
    }

    // Advances one frame before every check, so QML timers, bindings and server replies get
    // processed while waiting. It returns eventually's verdict after at most milliseconds (8 s by
    // default), and callers assert on it.
    template <typename Condition> bool waitFrames(Condition condition, int milliseconds = 8000)
    {
        return eventually(
            [&] {
                engine->stepFrames(1);
                return condition();
            },
            milliseconds);
    }
    // Runs before the fixture's members are destroyed, so nativeUtils already points back at the
    // original before the dialogs recorder is deleted.
    void TearDown() override { engine->view().rootContext()->setContextProperty("nativeUtils", nativeUtils); }

    // The item below the view with this object name, also one a Repeater made (they are the items'
    // children, not the objects').
    QQuickItem* item(const char* name) const
    {
        // findItem is tried first. The breadth-first walk over childItems below then returns the
        // first match in level order.
        if (QQuickItem* found = findItem(view, name))
            return found;
        QList<QQuickItem*> below = view->childItems();
        while (!below.isEmpty()) {
            QQuickItem* next = below.takeFirst();
            if (next->objectName() == QLatin1String(name))
                return next;
            below.append(next->childItems());
        }
        // A miss is recorded as a non-fatal failure. The function then returns a shared
        // placeholder item instead of null, so callers that call ->isVisible() or setProperty on
        // it do not crash.
        ADD_FAILURE() << "no item " << name;
        // Function-local static, built on the first miss and reused by every later miss in any
        // test.
        static QQuickItem none;
        return &none;
    }
    // [title, text] of each dialog opened so far.
    QList<QStringList> openedDialogs() const
    {
        QList<QStringList> found;
        // opened is a JS array of two-element arrays. Each element converts to a QStringList of
        // [title, text], in the order the dialogs were opened.
        for (const QVariant& dialog : qmlProperty(dialogs.get(), "opened").toList())
            found.append(dialog.toStringList());
        return found;
    }
    void show(const char* page) const
    {
        // Passes an undefined QVariant as the second argument, the same call the tests otherwise
        // make inline.
        QMetaObject::invokeMethod(view, "show", Q_ARG(QVariant, page), Q_ARG(QVariant, QVariant()));
    }
    // The first shown item below one with this object name whose text is text.
    static QQuickItem* shownWithText(QQuickItem* below, const char* name, const QString& text)
    {
        // Relies on shownItems' top-to-bottom order, so the returned match is the highest one on
        // screen.
        for (QQuickItem* found : shownItems(below, QString::fromLatin1(name))) {
            if (found->property("text").toString() == text)
                return found;
        }
        return nullptr;
    }
    // The visible items below one (a Repeater's rows included), in the order they are shown, with this
    // object name (any when empty).
    static QList<QQuickItem*> shownItems(QQuickItem* below, const QString& name = QString())
    {
        QList<QQuickItem*> found;
        QList<QQuickItem*> children = below->childItems();
        // Siblings are ordered by the scene y of their top-left corner. stable_sort keeps the
        // child order for items on the same row. For example, rows at y 80, 0 and 40 come back as
        // 0, 40, 80.
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        for (QQuickItem* child : children) {
            // An invisible child is skipped together with its whole subtree, so hidden pages and
            // blocks contribute nothing.
            if (!child->isVisible())
                continue;
            if (name.isEmpty() || child->objectName() == name)
                found.append(child);
            // Depth-first: a match comes before its own descendants, and the descendants come
            // before the next sibling.
            found.append(shownItems(child, name));
        }
        return found;
    }
    // The text property of each shown item with this object name, top to bottom. Tests compare it
    // with expected rows one for one.
    static QStringList texts(QQuickItem* below, const char* name)
    {
        QStringList found;
        for (QQuickItem* text : shownItems(below, QString::fromLatin1(name)))
            found.append(text->property("text").toString());
        return found;
    }
};

// A tap at the middle of an item, through the GL view as the platform's mouse touch arrives; apart
// from the last one by more than the double-click interval.
void tap(QQuickItem* item)
{
    // Waits longer than the double-click interval, so two taps at the same point are not merged
    // into a double click. An interval of 400 ms makes each tap wait 450 ms.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
    // The item's centre in scene coordinates, which are the coordinates the GL view's touch takes.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // Created with new and handed back through release() after both events rather than deleted
    // directly.
    auto* touch = new zanth2d::ZTTouch();
    // A single touch in the set, passed to both touchesBegan and touchesEnded, makes a one-finger
    // tap.
    zanth2d::ZTSet touches;
    touches.addObject(touch);
    touch->setTouchInfo(float(at.x()), float(at.y()));
    zanth2d::ZTEGLView::sharedOpenGLView()->touchesBegan(&touches);
    zanth2d::ZTEGLView::sharedOpenGLView()->touchesEnded(&touches);
    touch->release();
    // One frame, so the tap's state changes and bindings are applied before the caller checks
    // them.
    engine->stepFrames(1);
}

// Each channel must differ by less than 12, and alpha is ignored. Against 204, a value of 193
// passes and 192 fails. This tolerates blending at edges.
bool nearly(const QColor& color, int red, int green, int blue)
{
    return std::abs(color.red() - red) < 12 && std::abs(color.green() - green) < 12 &&
           std::abs(color.blue() - blue) < 12;
}

TEST_F(GameNetworkViewTest, theLeaderboardListsTheServersScoresWithNamesAsPlainText)
{
    // At least two requests are expected: the friends block and the all-players block for all
    // time.
    ASSERT_TRUE(waitFrames([&] { return server.requestsWithAction("get_scores").size() >= 2; }));
    // The all-time blocks ask when they show: friends and all players, all time.
    QList<QPair<bool, int>> asked;
    for (const QJsonObject& request : server.requestsWithAction("get_scores"))
        asked.append({request.value("friends_only").toBool(), request.value("time_limit").toInt(-1)});
    EXPECT_TRUE(asked.contains(qMakePair(true, 0)));
    EXPECT_TRUE(asked.contains(qMakePair(false, 0)));
    // The key comes from defaultLeaderboardName in SetUp.
    EXPECT_EQ(server.requestsWithAction("get_scores").first().value("key").toString(), "level1");

    QQuickItem* allPlayers = item("allalltime");
    ASSERT_NE(allPlayers, nullptr);
    // The reply arrives asynchronously, so the test waits until the three rows are shown before
    // reading them.
    ASSERT_TRUE(waitFrames([&] { return texts(allPlayers, "name").size() == 3; }));
    EXPECT_EQ(texts(allPlayers, "name"),
              QStringList({"<b>Bold</b> & <i>co</i>", "Player 4711", "Me (ann)"}));
    EXPECT_EQ(texts(allPlayers, "position"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(texts(allPlayers, "score"), QStringList({"300", "200", "120"}));

    // Shown as typed: the markup is measured as characters, not applied.
    QQuickItem* boldName = shownItems(allPlayers, QStringLiteral("name")).first();
    EXPECT_EQ(boldName->property("textFormat").toInt(), 0); // Text.PlainText
    // Reference text with only the characters the markup would leave if applied. The tags add 14
    // characters ("<b>" 3, "</b>" 4, "<i>" 3, "</i>" 4), so the raw name must be over 20 px wider.
    // With the tags applied, the widths would be about equal.
    QQmlComponent plain(engine->view().engine());
    plain.setData("import QtQuick 2.15\nText { text: \"Bold & co\"; font.pixelSize: 20 }\n", QUrl());
    std::unique_ptr<QObject> styled(plain.create());
    ASSERT_TRUE(styled);
    EXPECT_GT(boldName->property("implicitWidth").toDouble(), styled->property("implicitWidth").toDouble() + 20);

    // Drawn through the scene graph: the white page, the header, and the player's tinted row.
    engine->stepFrames(2);
    const QImage image = engine->grabWindow();
    // The last row is ann's, the player's own. The sample point is 200 px right of and 2 px above
    // its name's top-left corner, inside the row's tinted background and clear of the text.
    const QPointF row = shownItems(allPlayers, QStringLiteral("name")).last()->mapToScene(QPointF(0, 0));
    EXPECT_TRUE(nearly(image.pixelColor(int(row.x()) + 200, int(row.y()) - 2), 204, 238, 249))
        << image.pixelColor(int(row.x()) + 200, int(row.y()) - 2).name().toStdString();
    // Near the bottom-right corner of the 480x640 window, where the page shows through.
    EXPECT_TRUE(nearly(image.pixelColor(470, 630), 255, 255, 255));
    // The top 48 rows of the window (480 × 48 = 23040 pixels) are scanned. Each pixel with
    // lightness under 100 counts as drawn header content.
    int dark = 0;
    for (int x = 0; x < 480; ++x) {
        for (int y = 0; y < 48; ++y)
            dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 50) << "the header's title and icons";
}

TEST_F(GameNetworkViewTest, pagesAndTimeFramesFollowTheStateAndTheMenu)
{
    QQuickItem* header = item("navigationHeader");
    ASSERT_NE(header, nullptr);
    // Before any navigation the view starts on the leaderboard page with the all-time frame.
    EXPECT_EQ(header->property("title").toString(), "Highscores");
    EXPECT_EQ(header->property("subtitle").toString(), "All Time");

    QMetaObject::invokeMethod(view, "show", Q_ARG(QVariant, "achievement"), Q_ARG(QVariant, QVariant()));
    EXPECT_EQ(header->property("title").toString(), "Achievements");
    // Only the achievement page may be visible after show("achievement").
    for (const char* page : {"leaderboardView", "challengeView", "profileView"})
        EXPECT_FALSE(item(page)->isVisible()) << page;
    EXPECT_TRUE(item("achievementView")->isVisible());
    QStringList entries;
    // moreOptions is a list of maps, and only each map's text is compared. On the achievements
    // page the menu offers just Profile.
    for (const QVariant& entry : qmlProperty(header, "moreOptions").toList())
        entries.append(entry.toMap().value("text").toString());
    EXPECT_EQ(entries, QStringList({"Profile"}));

    // "This Week" from the menu: the 168-hour blocks show and ask for their scores.
    QMetaObject::invokeMethod(view, "show", Q_ARG(QVariant, "leaderboard"), Q_ARG(QVariant, QVariant()));
    // moreOptionChosen is given the entry's text, the same value a tap on the menu entry passes.
    QMetaObject::invokeMethod(view, "moreOptionChosen", Q_ARG(QVariant, "This Week"));
    EXPECT_EQ(header->property("subtitle").toString(), "This Week");
    // The week pair of blocks replaces the all-time pair.
    EXPECT_TRUE(item("friendsweek")->isVisible());
    EXPECT_TRUE(item("allweek")->isVisible());
    EXPECT_FALSE(item("allalltime")->isVisible());
    // 168 hours is one week. The newly shown blocks must ask the server for their scores.
    ASSERT_TRUE(waitFrames([&] {
        for (const QJsonObject& request : server.requestsWithAction("get_scores")) {
            // toInt() without a default gives 0 for a missing member, which never equals 168.
            if (request.value("time_limit").toInt() == 168)
                return true;
        }
        return false;
    }));

    // Choosing Profile from the menu switches the view's state, and with it the header's title.
    QMetaObject::invokeMethod(view, "moreOptionChosen", Q_ARG(QVariant, "Profile"));
    EXPECT_EQ(view->property("state").toString(), "profile");
    EXPECT_EQ(header->property("title").toString(), "Profile");
}

TEST_F(GameNetworkViewTest, theMoreMenuOpensOnTapActsOnAnEntryAndClosesOnATapOutside)
{
    QQuickItem* header = item("navigationHeader");
    QQuickItem* more = item("moreButton");
    // The tap goes through the GL view's touch path, the same way a real touch arrives.
    tap(more);
    ASSERT_TRUE(header->property("menuOpen").toBool());
    QQuickItem* week = nullptr;
    // Entry object names are "moreEntry_" followed by the entry's text. The search runs over shown
    // items only, so it finds nothing unless the menu is open.
    for (QQuickItem* entry : shownItems(header)) {
        if (entry->objectName() == "moreEntry_This Week")
            week = entry;
    }
    ASSERT_NE(week, nullptr);
    // The open menu is drawn over the page: its entries are white on the grey frame.
    const QPointF corner = week->mapToScene(QPointF(week->width() - 3, 3));
    EXPECT_TRUE(nearly(engine->pixel(int(corner.x()), int(corner.y())), 255, 255, 255));
    // Choosing an entry both closes the menu and applies the choice.
    tap(week);
    EXPECT_FALSE(header->property("menuOpen").toBool());
    EXPECT_EQ(item("leaderboardView")->property("timeFrame").toString(), "week");

    tap(more);
    ASSERT_TRUE(header->property("menuOpen").toBool());
    // This tap outside the menu lands on a week block. It only closes the menu and leaves the page
    // and time frame as they were.
    tap(item("allweek"));
    EXPECT_FALSE(header->property("menuOpen").toBool());
    EXPECT_EQ(item("leaderboardView")->property("timeFrame").toString(), "week");
    EXPECT_EQ(view->property("state").toString(), "leaderboard");
}

TEST_F(GameNetworkViewTest, anAnswerFillsOnlyItsBlockAndBadAnswersEmptyIt)
{
    // The leaderboard page, whose functions are called directly here without going through the
    // server.
    QObject* leaderboards = item("leaderboardView");
    const QVariantMap scores{{"scores", QVariantList{QVariantMap{
                                            {"user", QVariantMap{{"id", 3}, {"name", "zed"}}}, {"value", 5}}}}};
    // The request a reply answers selects the block: friends_only true with a 24-hour limit
    // selects the friends/day block.
    const QVariantMap friendsDay{{"key", "level1"}, {"friends_only", true}, {"time_limit", 24}};
    // Clears the blocks that SetUp's all-time replies may already have filled, so only this
    // answer's effect is counted.
    QMetaObject::invokeMethod(leaderboards, "clearAllLeaderboards");
    QMetaObject::invokeMethod(leaderboards, "updateLeaderboardData", Q_ARG(QVariant, scores),
                              Q_ARG(QVariant, friendsDay));
    // Six blocks: friends and all players, each for all time, week and day. Only friendsday may
    // hold the one score.
    for (const char* block : {"friendsalltime", "allalltime", "friendsweek", "allweek", "friendsday", "allday"})
        EXPECT_EQ(qmlProperty(item(block), "scores").toList().size(), QString(block) == "friendsday" ? 1 : 0)
            << block;

    // No scores member, a time limit no block has, no request: nothing breaks, nothing else fills.
    MessageLog log;
    // A reply without a scores member, for the same request, leaves the friendsday block empty
    // rather than keeping the old row.
    QMetaObject::invokeMethod(leaderboards, "updateLeaderboardData", Q_ARG(QVariant, QVariantMap()),
                              Q_ARG(QVariant, friendsDay));
    EXPECT_TRUE(qmlProperty(item("friendsday"), "scores").toList().isEmpty());
    // No block has a 5-hour limit, so this reply is logged as a warning and fills nothing.
    const QVariantMap noBlock{{"time_limit", 5}};
    QMetaObject::invokeMethod(leaderboards, "updateLeaderboardData", Q_ARG(QVariant, scores),
                              Q_ARG(QVariant, noBlock));
    // A null reply with a null request must not throw or fill any block.
    QMetaObject::invokeMethod(leaderboards, "updateLeaderboardData", Q_ARG(QVariant, QVariant()),
                              Q_ARG(QVariant, QVariant()));
    EXPECT_TRUE(log.contains("[LeaderboardView] WARNING: no leaderboard for the time limit 5"));
    for (const char* block : {"friendsalltime", "allalltime", "friendsweek", "allweek", "friendsday", "allday"})
        EXPECT_TRUE(qmlProperty(item(block), "scores").toList().isEmpty()) << block;
}

TEST_F(GameNetworkViewTest, thePlayerBelowThePageGetsAnExtraRowAndAchievementsShowTheirProgress)
{
    QQuickItem* block = item("allalltime");
    // pos appears to count from 0, since ann's pos 2 was shown as position 3. So pos 41 is
    // position 42, outside page 1's 30 rows, and the player gets an extra row below the list.
    // showLoadMoreButton makes the show-more button visible.
    const QVariantMap belowPage{{"page", 1}, {"perPage", 30}, {"pos", 41}, {"value", 9}, {"showLoadMoreButton", true}};
    block->setProperty("pagingEntry", belowPage);
    EXPECT_EQ(block->property("state").toString(), "loggedInUserNotInList");
    QQuickItem* extra = findItem(block, "playerBelowPage");
    ASSERT_TRUE(extra->isVisible());
    EXPECT_EQ(texts(extra, "position"), QStringList({"42"}));
    EXPECT_TRUE(findItem(block, "showMoreButton")->isVisible());
    // pos 29 is the last of page 1's 30 rows, so the player is in the list and the extra row hides
    // again.
    const QVariantMap onPage{{"page", 1}, {"perPage", 30}, {"pos", 29}};
    block->setProperty("pagingEntry", onPage);
    EXPECT_EQ(block->property("state").toString(), "");
    EXPECT_FALSE(extra->isVisible());

    // Progress the client keeps reaches the game's achievement.
    QMetaObject::invokeMethod(view, "show", Q_ARG(QVariant, "achievement"), Q_ARG(QVariant, QVariant()));
    // An increment of 2 toward the target of 3 is shown as "2/3" next to the name.
    QMetaObject::invokeMethod(network, "incrementAchievement", Q_ARG(QVariant, "first"), Q_ARG(QVariant, 2),
                              Q_ARG(QVariant, QVariant()));
    engine->stepFrames(1);
    QStringList shown;
    // Only Text items are collected, so the name and the progress read as separate strings.
    for (QQuickItem* text : shownItems(item("achievementView"))) {
        if (text->inherits("QQuickText"))
            shown.append(text->property("text").toString());
    }
    EXPECT_TRUE(shown.contains("First <steps>")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("2/3")) << shown.join('|').toStdString();
}

// The user object shape used by the server's challenge and friend replies.
QJsonObject player(int id, const QString& name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// Each list asks for the player's challenges by its filter and state, and shows those with a
// challenger's score; accepting an open challenge sends it and returns to the menu.
TEST_F(GameNetworkViewTest, challengeListsShowTheServersChallengesByFilterAndAcceptingSendsOne)
{
    const QJsonObject ann = player(7, "ann");
    const QJsonObject bold = player(9, "<b>Bold</b>");
    const QJsonObject zed = player(11, "zed");
    // Challenge 1: ann is challenged, with a challenger score. Challenge 2: ann is challenged,
    // without one. Challenge 3: ann is the challenger, pending. Challenge 4: completed. Each list
    // is expected to show exactly one of them.
    server.challenges = {
        QJsonObject{{"id", 1},
                    {"state", "pending"},
                    {"challenger", bold},
                    {"challenged", ann},
                    {"challenger_score", 300}},
        QJsonObject{{"id", 2}, {"state", "pending"}, {"challenger", zed}, {"challenged", ann}},
        QJsonObject{{"id", 3},
                    {"state", "pending"},
                    {"challenger", ann},
                    {"challenged", bold},
                    {"challenger_score", 120.4}},
        QJsonObject{{"id", 4},
                    {"state", "completed"},
                    {"challenger", ann},
                    {"challenged", zed},
                    {"challenger_score", 100},
                    {"challenged_score", 90}}};
    // Old-style connection syntax, so the QVariant payload can be read back as a map.
    QSignalSpy accepted(network, SIGNAL(challengeAccepted(QVariant)));
    show("challenge");
    engine->stepFrames(1);
    // One round per menu entry: the entry's text, the list's object name, the filter and state
    // expected in the request, and the rows expected. QJsonValue::Undefined means the history
    // request must carry no filter member.
    struct Expected
    {
        const char* entry;
        const char* list;
        QJsonValue filter;
        const char* state;
        QStringList players;
        QStringList scores;
    };
    // "120 : -" shows the challenger's 120.4 as 120 and a dash for a challenged score that is not
    // there yet.
    const Expected lists[] = {{"Open Challenges",
                               "openChallengesList",
                               "as_challenged",
                               "pending",
                               {"<b>Bold</b> vs. ann"},
                               {"300 : -"}},
                              {"Pending Challenges",
                               "pendingChallengesList",
                               "as_challenger",
                               "pending",
                               {"ann vs. <b>Bold</b>"},
                               {"120 : -"}},
                              {"Challenge History",
                               "challengeHistoryList",
                               QJsonValue::Undefined,
                               "completed",
                               {"ann vs. zed"},
                               {"100 : 90"}}};
    for (const Expected& expected : lists) {
        SCOPED_TRACE(expected.entry);
        // Each round starts from the challenge menu, which must be back on screen after the
        // previous round.
        ASSERT_TRUE(waitFrames([&] { return item("challengeMenu_Open Challenges")->isVisible(); }));
        // Counted before the tap, so the wait notices exactly one new request.
        const qsizetype asked = server.requestsWithAction("get_user_challenges").size();
        tap(item((QByteArray("challengeMenu_") + expected.entry).constData()));
        ASSERT_TRUE(
            waitFrames([&] { return server.requestsWithAction("get_user_challenges").size() == asked + 1; }));
        const QJsonObject request = server.requestsWithAction("get_user_challenges").last();
        // Compared as QJsonValue, so Undefined matches a missing member and a string matches only
        // that string.
        EXPECT_EQ(request.value("filter"), expected.filter);
        EXPECT_EQ(request.value("state").toString(), expected.state);
        QQuickItem* list = item(expected.list);
        ASSERT_TRUE(waitFrames([&] { return texts(list, "challengePlayers") == expected.players; }))
            << texts(list, "challengePlayers").join('|').toStdString();
        EXPECT_EQ(texts(list, "challengeScores"), expected.scores);
        // Only the open list has an accept button, one per shown row.
        EXPECT_EQ(shownItems(list, QStringLiteral("acceptChallengeButton")).size(),
                  QString(expected.list) == "openChallengesList" ? 1 : 0);
        if (QString(expected.list) == "openChallengesList") {
            tap(shownItems(list, QStringLiteral("acceptChallengeButton")).first());
            // Accepting sends accept_challenge for challenge 1 and emits challengeAccepted with
            // that challenge, and the view returns to the overview.
            ASSERT_TRUE(waitFrames([&] { return accepted.size() == 1; }));
            EXPECT_EQ(server.requestsWithAction("accept_challenge").last().value("challenge_id").toInt(), 1);
            EXPECT_EQ(accepted[0][0].toMap().value("id").toInt(), 1);
        } else {
            // The other lists have no accept step, so the test returns to the menu by setting the
            // state directly.
            item("challengeView")->setProperty("state", "challengeOverview");
        }
        EXPECT_EQ(item("challengeView")->property("state").toString(), "challengeOverview");
    }
}

// The friend list asks for the player's friends whenever it comes into view, a page at a time, shows
// their names as typed, and challenging one sends a challenge for that friend.
TEST_F(GameNetworkViewTest, theFriendListAsksForTheFriendsWhenShownAndChallengesTheOneChosen)
{
    // 31 friends with ids 100 to 130, one more than a page of 30, so the first page is full and
    // the show-more button appears. Friend 1 carries markup.
    for (int i = 0; i < 31; ++i)
        server.friends.append(
            player(100 + i, i == 1 ? QStringLiteral("<i>Zed</i> & co") : QStringLiteral("friend %1").arg(i)));
    QSignalSpy created(network, SIGNAL(challengeCreated(QVariant)));
    // Waits for the startup exchange to finish, so the empty get_friends check below means nothing
    // was asked before the list was shown.
    ASSERT_TRUE(waitFrames([&] { return !network->property("waitingForResponse").toBool(); }));
    EXPECT_TRUE(server.requestsWithAction("get_friends").isEmpty());
    show("challenge");
    ASSERT_TRUE(waitFrames([&] { return item("challengeMenu_Challenge a Friend")->isVisible(); }));
    tap(item("challengeMenu_Challenge a Friend"));
    ASSERT_TRUE(waitFrames([&] { return server.requestsWithAction("get_friends").size() == 1; }));
    EXPECT_EQ(server.requestsWithAction("get_friends")[0].value("page").toInt(), 1);
    EXPECT_EQ(server.requestsWithAction("get_friends")[0].value("per_page").toInt(), 30);
    QQuickItem* friends = item("friendsView");
    ASSERT_TRUE(waitFrames([&] { return texts(friends, "friendName").size() == 30; }));
    EXPECT_EQ(texts(friends, "friendName").mid(0, 3),
              QStringList({"friend 0", "<i>Zed</i> & co", "friend 2"}));
    // 0 is Text.PlainText, so the markup is shown as characters.
    EXPECT_EQ(shownItems(friends, QStringLiteral("friendName"))[1]->property("textFormat").toInt(), 0);

    // Drawn: the first row's name is dark text on the white page.
    engine->stepFrames(2);
    QQuickItem* firstName = shownItems(friends, QStringLiteral("friendName")).first();
    const QImage image = engine->grabWindow();
    // Uses implicitWidth, so only the area the glyphs cover is scanned, not the row's full width.
    const QRectF nameRect =
        firstName->mapRectToScene(QRectF(0, 0, firstName->implicitWidth(), firstName->height()));
    int dark = 0;
    for (int x = int(nameRect.left()); x < int(nameRect.right()); ++x) {
        for (int y = int(nameRect.top()); y < int(nameRect.bottom()); ++y)
            dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 20);

    // Row 1 is the friend with id 101, the one whose name holds markup.
    QQuickItem* row = shownItems(friends, QStringLiteral("friendRow"))[1];
    tap(findItem(row, "challengeFriendButton"));
    ASSERT_TRUE(waitFrames([&] { return created.size() == 1; }));
    EXPECT_EQ(server.requestsWithAction("create_challenge").last().value("challenged_id").toInt(), 101);
    EXPECT_EQ(created[0][0].toMap().value("challenged").toMap().value("id").toInt(), 101);

    // A full page may not be all: "Show more..." asks for one page more from the top.
    QQuickItem* more = findItem(friends, "moreFriendsButton");
    ASSERT_TRUE(more->isVisible());
    // Emits the button's clicked signal directly instead of tapping it.
    QMetaObject::invokeMethod(more, "clicked");
    ASSERT_TRUE(waitFrames([&] { return texts(friends, "friendName").size() == 31; }));
    // Page 1 with 60 per page re-reads the list from the top and covers all 31 friends. The button
    // then hides, because the page is no longer full.
    EXPECT_EQ(server.requestsWithAction("get_friends").last().value("per_page").toInt(), 60);
    EXPECT_FALSE(more->isVisible());

    // Shown again later: asked for again.
    const qsizetype asked = server.requestsWithAction("get_friends").size();
    show("leaderboard");
    show("challenge");
    ASSERT_TRUE(waitFrames([&] { return server.requestsWithAction("get_friends").size() == asked + 1; }));
}

// The profile shows the player's name and changes it through the text input, refusing a name that
// could pass for another player; it synchronises, explains that Facebook needs a mobile platform, and
// shows the numbers support asks for.
TEST_F(GameNetworkViewTest, theProfileChangesTheNameSynchronisesAndExplainsWhatTheDesktopCannotDo)
{
    // Waits until no request is outstanding, so the profile reads the player's name after login.
    ASSERT_TRUE(waitFrames([&] { return !network->property("waitingForResponse").toBool(); }));
    show("profile");
    engine->stepFrames(1);
    QQuickItem* name = item("profileUserName");
    EXPECT_EQ(name->property("text").toString(), "ann");

    // The text input is recorded with its title and the current name as its prefilled text.
    tap(item("changeUserNameButton"));
    ASSERT_EQ(openedDialogs().size(), 1);
    EXPECT_EQ(openedDialogs()[0], QStringList({"Change Username", "ann"}));
    // "9lives" starts with a digit. The result is a second dialog, a message box explaining the
    // refusal, and no update_user request.
    QMetaObject::invokeMethod(dialogs.get(), "textInputFinished", Q_ARG(bool, true),
                              Q_ARG(QString, "9lives"));
    ASSERT_EQ(openedDialogs().size(), 2);
    EXPECT_EQ(
        openedDialogs()[1][1],
        "You entered an invalid username, please try a different one. The username must not start with a "
        "number or contain any swearwords.");
    tap(item("changeUserNameButton"));
    // This second tap opened the third dialog. A name with a non-ASCII letter is accepted, sent as
    // screen_name, and shown at once.
    QMetaObject::invokeMethod(dialogs.get(), "textInputFinished", Q_ARG(bool, true), Q_ARG(QString, "Zoë"));
    ASSERT_TRUE(waitFrames([&] { return server.requestsWithAction("update_user").size() == 1; }));
    EXPECT_EQ(server.requestsWithAction("update_user")[0].value("screen_name").toString(), "Zoë");
    EXPECT_EQ(name->property("text").toString(), "Zoë");

    // Counted before the tap, so synchronising is expected to read scores and achievement progress
    // exactly once each.
    const qsizetype scoresRead = server.requestsWithAction("get_user_scores").size();
    const qsizetype achievementsRead = server.requestsWithAction("get_achievement_progress").size();
    tap(item("synchronizeButton"));
    ASSERT_TRUE(waitFrames([&] {
        return server.requestsWithAction("get_user_scores").size() == scoresRead + 1 &&
               server.requestsWithAction("get_achievement_progress").size() == achievementsRead + 1;
    }));

    tap(item("connectFacebookButton"));
    // Dialogs so far: two inputs and one refusal, so the Facebook message is the fourth.
    ASSERT_EQ(openedDialogs().size(), 4);
    EXPECT_EQ(openedDialogs()[3][0], "Facebook Connection");

    // The About text must end with the user's deviceId followed by the user id 7 in parentheses.
    QMetaObject::invokeMethod(view, "moreOptionChosen", Q_ARG(QVariant, "About"));
    ASSERT_EQ(openedDialogs().size(), 5);
    const QString deviceId = qmlProperty(network, "user").value<QObject*>()->property("deviceId").toString();
    ASSERT_FALSE(deviceId.isEmpty());
    EXPECT_TRUE(openedDialogs()[4][1].endsWith(" " + deviceId + " (7)"))
        << openedDialogs()[4][1].toStdString();
    // Nothing but the name's change was written.
    EXPECT_EQ(server.requestsWithAction("update_user").size(), 1);
    EXPECT_TRUE(server.requestsWithAction("login").size() == 1);
}

// A reached achievement is announced over the game (the game-network page hidden) with its name, one
// after another, each until its time is up; with the notification switched off nothing shows.
TEST_F(GameNetworkViewTest, aReachedAchievementIsAnnouncedOverTheGameUntilItsTimeIsUp)
{
    // Long enough to look at the first banner however slow the machine; shortened afterwards.
    QQuickItem* achievements = item("achievementView");
    // 600000 ms is ten minutes.
    achievements->setProperty("notificationDuration", 600000);
    // With the view hidden, any blue in the banner area can only come from the banner drawn over
    // the game.
    view->setVisible(false);
    engine->stepFrames(1);
    // Counts pixels near the banner's blue within the area, on a fresh grab each call.
    const auto bluePixels = [&](const QRectF& area) {
        const QImage image = engine->grabWindow();
        int blue = 0;
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            for (int y = int(area.top()); y < int(area.bottom()); ++y)
                blue += nearly(image.pixelColor(x, y), 0x01, 0xa9, 0xe2) ? 1 : 0;
        }
        return blue;
    };
    // 360 px wide and centred in the 480 px window: (480 − 360) / 2 = 60 on each side.
    const QRectF bannerArea(60, 8, 360, 60);
    EXPECT_EQ(bluePixels(bannerArea), 0);

    // An increment of 3 reaches "first"'s target of 3. Together with unlocking "second", two
    // banners are queued, shown one after the other.
    QMetaObject::invokeMethod(network, "incrementAchievement", Q_ARG(QVariant, "first"), Q_ARG(QVariant, 3),
                              Q_ARG(QVariant, QVariant()));
    QMetaObject::invokeMethod(network, "unlockAchievement", Q_ARG(QVariant, "second"),
                              Q_ARG(QVariant, QVariant()));
    QQuickItem* banner = findItem(window, "achievementNotification");
    ASSERT_NE(banner, nullptr);
    // Parented to the window rather than the hidden view, which is why it shows over the game.
    EXPECT_EQ(banner->parentItem(), window);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(findItem(banner, "notificationTitle")->property("text").toString(), "Achievement Unlocked");
    EXPECT_EQ(findItem(banner, "notificationName")->property("text").toString(), "First <steps>");
    EXPECT_EQ(banner->mapRectToScene(banner->boundingRect()), bannerArea);
    engine->stepFrames(2);
    EXPECT_GT(bluePixels(bannerArea), 30) << "the banner's title is drawn over the game";

    // What the banner shows next, and then that it shows nothing.
    QQmlComponent watcher(engine->view().engine());
    watcher.setData("import QtQuick 2.15\nQtObject {\n    id: watcher\n    property var banner\n"
                    "    property var shown: []\n    property Connections watch: Connections {\n"
                    "        target: watcher.banner\n        function onCurrentChanged() {\n"
                    "            watcher.shown = watcher.shown.concat([watcher.banner.current ? "
                    "watcher.banner.current.name : \"\"]) } } }\n",
                    QUrl());
    std::unique_ptr<QObject> shown(watcher.create());
    ASSERT_TRUE(shown);
    // Set while "first" is already showing, so only the later changes are recorded.
    shown->setProperty("banner", QVariant::fromValue<QObject*>(banner));
    // The shortened duration lets the queue run out within the wait below.
    achievements->setProperty("notificationDuration", 200);
    ASSERT_TRUE(waitFrames([&] { return !banner->isVisible(); }));
    // After "first" comes "Second", then nothing, and the banner hides.
    EXPECT_EQ(qmlProperty(shown.get(), "shown").toStringList(), QStringList({"Second", ""}));
    engine->stepFrames(2);
    EXPECT_EQ(bluePixels(bannerArea), 0);

    // With the notification off, reaching an achievement still emits achievementUnlocked once, but
    // no banner shows.
    achievements->setProperty("displayNotificationWhenAchievementIsReached", false);
    QSignalSpy unlocked(network, SIGNAL(achievementUnlocked(QString)));
    QMetaObject::invokeMethod(network, "incrementAchievement", Q_ARG(QVariant, "third"), Q_ARG(QVariant, 1),
                              Q_ARG(QVariant, QVariant()));
    EXPECT_EQ(unlocked.size(), 1);
    EXPECT_FALSE(banner->isVisible());
    // Shows the view again, as SetUp left it.
    view->setVisible(true);
}

} // namespace
