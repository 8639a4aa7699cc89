/*
 * Tests the ZanthGameNetworkAPI QML type on its own against a local GameServer: how requests are
 * encoded and queued, tokens, offline handling, retries, and what becomes of bad answers. The
 * fixture builds the api from QML text that appends each error, answer, in-doubt and set-aside
 * notification to JavaScript array properties, which the tests read back while waiting with
 * eventually. One helper answers only the first request of a test badly, and two suites use it:
 * gateway answers count as offline, while other bad answers make the same packet go once more. A
 * third suite injects faults through GameServer::fault for a "poison" action and checks that the
 * request behind it is not held up.
 */
#include "GameNetworkHost.h"
#include "GameServer.h"
#include "MessageLog.h"
#include "QtPrinters.h"
#include "TestCertificateAuthority.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Short enough for a test to wait for a server that never answers.
constexpr int kTransferTimeoutMs = 1000;

class ZanthGameNetworkAPITest : public ::testing::Test
{
protected:
    // A new server for each test, with the secret the api is given as its password.
    std::unique_ptr<GameServer> server = std::make_unique<GameServer>(QStringLiteral("secret"));
    std::unique_ptr<QObject> api;

    // The api alone, with every error and answer it reports recorded.
    QObject* createApi(const QString& hostingUrl, const QByteArray& properties = QByteArray())
    {
        // answerDeadline comes from kTransferTimeoutMs, so an answer that never comes is given up
        // after that time. Extra properties are pasted as whole QML lines before the closing
        // brace. Each handler replaces its array with a concatenated copy.
        api = GameNetworkHost::instance().create(
            "ZanthGameNetworkAPI {\n    gameId: 42\n    password: \"secret\"\n    hostingUrl: \"" +
                hostingUrl.toUtf8() + "\"\n    answerDeadline: " + QByteArray::number(kTransferTimeoutMs) +
                "\n"
                "    property var errors: []\n    property var answers: []\n"
                "    property var doubts: []\n    property var setAside: []\n"
                "    onError: function(errorData) { errors = errors.concat([errorData]) }\n"
                "    onRequestInDoubt: function(request) { doubts = doubts.concat([request.action]) }\n"
                "    onRequestSetAside: function(request) { setAside = setAside.concat([request.action]) }\n"
                "    onResponseFinished: function(request, response) {\n"
                "        answers = answers.concat([{ action: request.action, status: response.status }])\n   "
                " }\n" +
                properties + "}\n",
            QUrl(QStringLiteral("qrc:/qml/Zanth/gamenetwork/ApiTest.qml")));
        return api.get();
    }
    QObject* createApi() { return createApi(server->hostingUrl()); }
    void send(const QVariantMap& request) { callQml(api.get(), "sendRequest", {request}); }
    // Reaches the server as the action "login"; its answer supplies the token later requests
    // carry.
    void login() { callQml(api.get(), "authenticateLocalPlayer", {QVariantMap{{"deviceId", "device-1"}}}); }
    QVariantList errors() const { return qmlProperty(api.get(), "errors").toList(); }
    QVariantList answers() const { return qmlProperty(api.get(), "answers").toList(); }
    bool idle() const { return !api->property("waitingForResponse").toBool(); }
    // Waits until at least count requests have arrived, not exactly count.
    bool waitForRequests(qsizetype count, int milliseconds = 5000)
    {
        return eventually([&] { return server->requests.size() >= count; }, milliseconds);
    }
};

TEST_F(ZanthGameNetworkAPITest, requestsReachTheServerEncryptedForTheCommandLineWhateverTheirText)
{
    ASSERT_TRUE(createApi());
    // Non-ASCII text and characters with special meaning in URLs, made long enough that the Base64
    // payload spans several lines.
    const QString text = QStringLiteral("Zoë ✓ + & = ? / %20 and a longer tail to fill several Base64 lines");
    for (int i = 0; i < 12; ++i)
        send({{"action", "echo"}, {"number", i}, {"text", text}});
    ASSERT_TRUE(waitForRequests(12));
    EXPECT_EQ(server->undecryptable, 0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(server->requests[i].value("number").toInt(), i);
        EXPECT_EQ(server->requests[i].value("text").toString(), text);
    }
    // targets are the raw request paths and the encrypted payload travels in the data parameter. A
    // raw plus sign in a query is commonly read as a space, so it has to arrive as %2B, and line
    // breaks as %0A.
    const QByteArray targets = server->targets().join(' ');
    EXPECT_TRUE(server->targets().first().startsWith("/api/42?data=U2FsdGVkX1"));
    EXPECT_TRUE(targets.contains("%2B")) << "a plus sign must not reach the server raw";
    EXPECT_TRUE(targets.contains("%0A")) << "the line breaks of the Base64 text are sent encoded";
    EXPECT_FALSE(targets.contains('+'));
}

TEST_F(ZanthGameNetworkAPITest, requestsGoOutOneAtATimeInCallingOrderAndALoginGoesFirst)
{
    // Only "first" is answered late, after 300 ms; nullopt leaves every other request to the
    // server's usual answer.
    server->answer = [](const QJsonObject& request) -> std::optional<GameReply> {
        if (request.value("action") != "first")
            return std::nullopt;
        GameReply reply = GameReply::success(QJsonObject());
        reply.delayMs = 300;
        return reply;
    };
    ASSERT_TRUE(createApi());
    send({{"action", "first"}});
    send({{"action", "second"}});
    send({{"action", "third"}});
    login();
    ASSERT_TRUE(waitForRequests(4));
    // The login goes ahead of the queued requests but not ahead of the one already sent. The 300
    // ms gap between the first two arrivals shows it waited for that answer.
    EXPECT_EQ(server->actions(), QStringList({"first", "login", "second", "third"}));
    EXPECT_GE(server->arrivals[1] - server->arrivals[0], 300);
    // The timestamp counter: first carries 1, the login none, then second 1 and third 2, so it
    // starts again after the login. Only the requests after the login carry token-1.
    EXPECT_EQ(server->requests[0].value("timestamp").toInt(), 1);
    EXPECT_FALSE(server->requests[1].contains("timestamp"));
    EXPECT_EQ(server->requests[2].value("timestamp").toInt(), 1);
    EXPECT_EQ(server->requests[3].value("timestamp").toInt(), 2);
    EXPECT_FALSE(server->requests[0].contains("token"));
    EXPECT_EQ(server->requests[2].value("token").toString(), "token-1");
    EXPECT_TRUE(api->property("authenticated").toBool());
    ASSERT_TRUE(eventually([&] { return idle(); }));
    // All four requests are counted, the login included. lastRequest holds the third request and
    // no double-underscore keys.
    EXPECT_EQ(api->property("requestCounter").toInt(), 4);
    EXPECT_TRUE(api->property("lastRequest").toString().contains("\"third\""));
    EXPECT_FALSE(api->property("lastRequest").toString().contains("__"));
}

TEST_F(ZanthGameNetworkAPITest, ignoreTokenKeepsTheTokenOffAndPausedRequestsWait)
{
    ASSERT_TRUE(createApi());
    login();
    ASSERT_TRUE(eventually([&] { return api->property("authenticated").toBool(); }));
    // While paused, requests are only queued: after 200 ms only the login has arrived, yet the api
    // reports that it is waiting.
    api->setProperty("pauseRequests", true);
    send({{"action", "get_data"}, {"ignoreToken", true}});
    send({{"action", "get_user_data"}});
    QTest::qWait(200);
    EXPECT_EQ(server->requests.size(), 1);
    EXPECT_TRUE(api->property("waitingForResponse").toBool());
    api->setProperty("pauseRequests", false);
    ASSERT_TRUE(waitForRequests(3));
    // The ignoreToken request goes without a token; the next one carries it again.
    EXPECT_FALSE(server->requests[1].contains("token"));
    EXPECT_EQ(server->requests[2].value("token").toString(), "token-1");
}

TEST_F(ZanthGameNetworkAPITest, serviceIsReachedOverHttpsByDefault)
{
    // No hostingUrl or password is given, to see the defaults.
    api = GameNetworkHost::instance().create("ZanthGameNetworkAPI { gameId: 42 }\n",
                                             QUrl(QStringLiteral("qrc:/qml/Zanth/gamenetwork/ApiTest.qml")));
    ASSERT_TRUE(api);
    EXPECT_TRUE(api->property("hostingUrl").toString().startsWith("https://"));
    EXPECT_TRUE(api->property("url").toString().endsWith("/api/42?data="));
}

TEST_F(ZanthGameNetworkAPITest, packageUrlIsAnEncryptedRequestThatIsNotSent)
{
    ASSERT_TRUE(createApi());
    // Builds the URL without sending anything. The key goes in the fragment, with its space
    // encoded as %20.
    const QUrl url(callQml(api.get(), "getUrlForPackageKey", {"level 7"}).toString());
    const QString prefix = server->hostingUrl() + "42?data=";
    ASSERT_TRUE(url.toString().startsWith(prefix)) << url.toString().toStdString();
    EXPECT_EQ(url.fragment(QUrl::FullyEncoded), "package=level%207");
    // A request sent after it reaches the server alone.
    send({{"action", "marker"}});
    ASSERT_TRUE(eventually([&] { return !server->requestsWithAction("marker").isEmpty(); }));
    EXPECT_EQ(server->targets().size(), 1);
    // mid(prefix.size() - 5) keeps the last five characters of the prefix, "data=", in front of
    // the payload handed to decrypt.
    const QJsonObject request = server->decrypt(
        url.toString(QUrl::RemoveFragment | QUrl::FullyEncoded).mid(prefix.size() - 5).toLatin1());
    EXPECT_EQ(request.value("action").toString(), "get_package");
    EXPECT_EQ(request.value("key").toString(), "level 7");
}

// Later requests do not hammer a service that is gone: they are reported at once, and only the request
// that began the error goes out again, when the owner's back-off (here: retryConnection) says so.
TEST_F(ZanthGameNetworkAPITest, offlineTheFirstFailureIsReportedOnceAndOnlyARetryProbesTheConnection)
{
    const quint16 port = server->port();
    const QString hostingUrl = server->hostingUrl();
    // The server is gone before the api is made, so the very first request meets the connection
    // error.
    server.reset();
    ASSERT_TRUE(createApi(hostingUrl));
    send({{"action", "first"}});
    ASSERT_TRUE(eventually([&] { return errors().size() == 1 && idle(); }));
    QVariantMap error = errors()[0].toMap();
    EXPECT_EQ(error.value("code").toInt(), 1);
    EXPECT_EQ(error.value("message").toString(), "Could not establish internet connection");
    EXPECT_TRUE(error.value("firstTimeConnectionErrorOccured").toBool());
    EXPECT_TRUE(api->property("connectionError").toBool());

    // A server listens again on the same port, yet the five requests are only reported as errors
    // until retryConnection is called.
    server = std::make_unique<GameServer>(QStringLiteral("secret"), port);
    for (int i = 0; i < 5; ++i)
        send({{"action", "second"}});
    ASSERT_TRUE(eventually([&] { return errors().size() == 6 && idle(); }));
    error = errors()[1].toMap();
    EXPECT_EQ(error.value("serverRequest").toMap().value("action").toString(), "second");
    EXPECT_FALSE(error.value("firstTimeConnectionErrorOccured").toBool());
    EXPECT_TRUE(api->property("connectionError").toBool());
    // None of the five reached the new server.
    EXPECT_TRUE(server->targets().isEmpty());

    // The retry resends only "first". The five "second" requests stay reported and are not resent,
    // so the error count stays at 6.
    callQml(api.get(), "retryConnection");
    ASSERT_TRUE(eventually([&] { return !api->property("connectionError").toBool() && idle(); }));
    EXPECT_EQ(server->actions(), QStringList({"first"}));
    EXPECT_EQ(errors().size(), 6);
}

TEST_F(ZanthGameNetworkAPITest, simulatedConnectionErrorSendsNothing)
{
    ASSERT_TRUE(createApi());
    // Both requests are reported as errors with nothing sent; the extra 200 ms wait checks that no
    // more errors arrive.
    api->setProperty("simulateConnectionError", true);
    send({{"action", "first"}});
    send({{"action", "second"}});
    ASSERT_TRUE(eventually([&] { return errors().size() == 2; }));
    QTest::qWait(200);
    EXPECT_EQ(errors().size(), 2);
    EXPECT_TRUE(server->targets().isEmpty());
    EXPECT_TRUE(idle());
}

// reply gets the server so it can encrypt with the server's secret. isLogin makes the first
// request a login. extraWaitMs lengthens the waits for cases that must run past the answer
// deadline.
struct BadAnswer
{
    const char* name;
    std::function<GameReply(const GameServer&)> reply;
    bool isLogin;
    int extraWaitMs;
};

void PrintTo(const BadAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

class BadAnswerTest : public ZanthGameNetworkAPITest, public ::testing::WithParamInterface<BadAnswer>
{
protected:
    // Sends the first request (the login, for a login case), whose first answer is the bad one;
    // returns its action, or nothing when the api could not be made.
    QString sendAnsweredBadlyOnce(const BadAnswer& bad)
    {
        // The captured flag is mutable, so only the first request of a test gets the bad reply;
        // every later one returns nullopt, which means the server's usual answer.
        server->answer = [this, bad,
                          answered = false](const QJsonObject&) mutable -> std::optional<GameReply> {
            if (answered)
                return std::nullopt;
            answered = true;
            return bad.reply(*server);
        };
        if (!createApi())
            return QString();
        if (bad.isLogin)
            login();
        else
            send({{"action", "first"}});
        // The action of the request that got the bad reply, which the tests expect in the error,
        // the answers and the server's action list.
        return bad.isLogin ? "login" : "first";
    }
};

using UnknownAnswerTest = BadAnswerTest;

// The service is unavailable (a gateway answers 503, 504, 502): it counts as offline; a later request is
// reported without going out, and a retry sends the first again, whose good answer completes it, once.
TEST_P(BadAnswerTest, countsAsOfflineAndAGoodAnswerToTheRetriedRequestCompletesItOnce)
{
    const BadAnswer bad = GetParam();
    MessageLog log;
    const QString first = sendAnsweredBadlyOnce(bad);
    ASSERT_FALSE(first.isEmpty()) << "the api was not made";
    // Even a bad login answer leaves the api unauthenticated and delivers no answer.
    ASSERT_TRUE(eventually([&] { return errors().size() == 1 && idle(); }, 5000 + bad.extraWaitMs));
    QVariantMap error = errors()[0].toMap();
    EXPECT_EQ(error.value("code").toInt(), 1);
    EXPECT_EQ(error.value("errorType").toString(), "connectionError");
    EXPECT_TRUE(error.value("firstTimeConnectionErrorOccured").toBool());
    EXPECT_EQ(error.value("serverRequest").toMap().value("action").toString(), first);
    EXPECT_TRUE(api->property("connectionError").toBool());
    EXPECT_FALSE(api->property("authenticated").toBool());
    EXPECT_TRUE(answers().isEmpty());

    // While offline, a new request is reported with the first-time flag false and never reaches
    // the server.
    send({{"action", "next"}});
    ASSERT_TRUE(eventually([&] { return errors().size() == 2 && idle(); }));
    error = errors()[1].toMap();
    EXPECT_EQ(error.value("serverRequest").toMap().value("action").toString(), "next");
    EXPECT_FALSE(error.value("firstTimeConnectionErrorOccured").toBool());
    EXPECT_EQ(server->actions(), QStringList({first}));

    callQml(api.get(), "retryConnection");
    ASSERT_TRUE(eventually([&] { return !api->property("connectionError").toBool() && idle(); }));
    // The retry sends the first request once more. Its good answer is delivered once, and a login
    // then authenticates.
    EXPECT_EQ(server->actions(), QStringList({first, first}));
    EXPECT_EQ(errors().size(), 2);
    ASSERT_EQ(answers().size(), 1);
    EXPECT_EQ(answers()[0].toMap().value("action").toString(), first);
    EXPECT_EQ(api->property("authenticated").toBool(), bad.isLogin);
    // Two errors, two log lines with this text.
    EXPECT_EQ(log.lines().filter("onError called").size(), 2);
}

// An answer that can't be read, has not the action's data, or does not come: the same packet goes once
// more at once, and its good answer completes it, once; nothing counts as offline.
TEST_P(UnknownAnswerTest, theSamePacketGoesOnceMoreAndItsGoodAnswerCompletesItOnce)
{
    const BadAnswer bad = GetParam();
    const QString first = sendAnsweredBadlyOnce(bad);
    ASSERT_FALSE(first.isEmpty()) << "the api was not made";
    ASSERT_TRUE(eventually([&] { return answers().size() == 1 && idle(); }, 5000 + bad.extraWaitMs));
    EXPECT_EQ(answers()[0].toMap().value("action").toString(), first);
    EXPECT_EQ(server->actions(), QStringList({first, first}));
    // The same timestamp and requestTimeStamp show the first packet was sent again, not rebuilt.
    EXPECT_EQ(server->requests[0].value("timestamp"), server->requests[1].value("timestamp"));
    EXPECT_EQ(server->requests[0].value("requestTimeStamp"), server->requests[1].value("requestTimeStamp"));
    // Nothing counts as offline and no error is reported.
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_FALSE(api->property("connectionError").toBool());
    EXPECT_EQ(api->property("authenticated").toBool(), bad.isLogin);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnknownAnswerTest,
    ::testing::Values(
        BadAnswer{"garbage",
                  [](const GameServer&) { return GameReply::raw(200, "%%% not base64 at all \x01\x02"); },
                  false, 0},
        BadAnswer{"encryptedTextThatIsNoJson",
                  [](const GameServer& server) {
                      return GameReply::raw(200, server.encrypt("not json").toLatin1());
                  },
                  false, 0},
        BadAnswer{
            "encryptedJsonArray",
            [](const GameServer& server) { return GameReply::raw(200, server.encrypt("[1, 2]").toLatin1()); },
            false, 0},
        BadAnswer{"loginAnswerUnderAnotherSecret",
                  [](const GameServer& server) {
                      return GameReply::raw(
                          200, server
                                   .encrypt(R"({"status":"success","data":{"token":"t","user":{"id":1}}})",
                                            QStringLiteral("another secret"))
                                   .toLatin1());
                  },
                  true, 0},
        BadAnswer{"loginAnswerWithoutUser",
                  [](const GameServer&) {
                      return GameReply::success(QJsonObject{{"token", "token-x"}});
                  },
                  true, 0},
        BadAnswer{"serverThatNeverAnswers",
                  [](const GameServer&) {
                      GameReply reply = GameReply::success(QJsonObject());
                      // Stalls without answering; extraWaitMs of one transfer timeout lets the
                      // deadline pass before the retry is expected to be answered.
                      reply.stall = true;
                      return reply;
                  },
                  false, kTransferTimeoutMs}),
    [](const ::testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Answers, BadAnswerTest,
    ::testing::Values(
        BadAnswer{"serviceUnavailable503",
                  [](const GameServer&) { return GameReply::raw(503, "<html>down for maintenance</html>"); },
                  false, 0},
        BadAnswer{"gatewayTimeout504",
                  [](const GameServer&) { return GameReply::raw(504, "<html>gateway timeout</html>"); },
                  false, 0},
        BadAnswer{"loginAnswerBehindABadGateway",
                  [](const GameServer&) {
                      return GameReply::raw(502, "<html><body><h1>502 Bad Gateway</h1></body></html>");
                  },
                  true, 0}),
    [](const ::testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

// A test-name label and the fault the server applies to "poison" requests.
struct PoisonAnswer
{
    const char* name;
    GameFault fault;
};

void PrintTo(const PoisonAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

class PoisonAnswerTest : public ZanthGameNetworkAPITest, public ::testing::WithParamInterface<PoisonAnswer>
{
};

// The same value that createApi sets as answerDeadline.
constexpr int kAnswerDeadlineMs = kTransferTimeoutMs;

// Whatever the answer to one request (one that can't be read, one of another action, none, one that
// trickles, one without end), that request goes twice, as the same packet, and then holds nothing: the
// request behind it is answered within the two deadlines and its own time, while the server answers it.
TEST_P(PoisonAnswerTest, theRequestGoesTwiceAsTheSamePacketAndHoldsNothingBehindIt)
{
    // GetParam is static in gtest, so this lambda can call it without capturing anything. Requests
    // other than "poison" get an empty GameFault.
    server->fault = [](const QJsonObject& request, bool) {
        return request.value("action") == "poison" ? GetParam().fault : GameFault();
    };
    server->trickleIntervalMs = 300;
    ASSERT_TRUE(createApi(server->hostingUrl(), "    answerSizeLimit: 1000000\n"));
    login();
    ASSERT_TRUE(eventually([&] { return api->property("authenticated").toBool() && idle(); }));
    QElapsedTimer clock;
    clock.start();
    send({{"action", "poison"}});
    send({{"action", "second"}});
    const auto answered = [&](const char* action) {
        for (const QVariant& answer : answers()) {
            if (answer.toMap().value("action") == action)
                return true;
        }
        return false;
    };
    // With the 1000 ms deadline and a scale of 1, "second" has to be answered within 2 * 1000 +
    // 1500 = 3500 ms. The wait itself allows 4000 ms.
    ASSERT_TRUE(eventually([&] { return answered("second"); }, 4 * kAnswerDeadlineMs));
    EXPECT_LT(clock.elapsed(), 2 * kAnswerDeadlineMs + 1500 * deadlineScale());
    // The poison request gets no answer at all.
    EXPECT_FALSE(answered("poison"));
    const QList<QJsonObject> poison = server->requestsWithAction("poison");
    ASSERT_EQ(poison.size(), 2);
    EXPECT_EQ(poison[0].value("timestamp"), poison[1].value("timestamp"));
    EXPECT_EQ(poison[0].value("requestTimeStamp"), poison[1].value("requestTimeStamp"));
    // Caps what the endless body case may stream before the api stops reading: under 16 MiB.
    EXPECT_LT(server->streamedBytes(), 16 * 1024 * 1024);
    EXPECT_FALSE(api->property("connectionError").toBool());
    // No transfer is left open once the test ends.
    ASSERT_TRUE(eventually([&] { return server->openConnections() == 0; }));
}

// Builds a GameFault of the given kind. variant picks among forms of the same kind, as the Garbage
// cases 0 to 4 below do.
GameFault failure(GameFault::Kind kind, int variant = 0)
{
    GameFault fault;
    fault.kind = kind;
    fault.variant = variant;
    return fault;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PoisonAnswerTest,
    ::testing::Values(PoisonAnswer{"noBase64", failure(GameFault::Garbage, 0)},
                      PoisonAnswer{"anotherSecret", failure(GameFault::Garbage, 1)},
                      PoisonAnswer{"cutCipherText", failure(GameFault::Garbage, 2)},
                      PoisonAnswer{"noJson", failure(GameFault::Garbage, 3)},
                      PoisonAnswer{"emptyBody", failure(GameFault::Garbage, 4)},
                      PoisonAnswer{"closedAfterActing", failure(GameFault::TakenThenClosed)},
                      PoisonAnswer{"silence", failure(GameFault::SilenceAfterActing)},
                      PoisonAnswer{"trickle", failure(GameFault::Trickle)},
                      PoisonAnswer{"bodyTooLong", failure(GameFault::Oversize)},
                      PoisonAnswer{"endlessBody", failure(GameFault::Oversize, 1)}),
    [](const ::testing::TestParamInfo<PoisonAnswer>& info) { return std::string(info.param.name); });

// A request its owner keeps whose answers can't be read goes twice and is then in doubt; the next request
// tells what it was: answered, the first is set aside and nothing is offline; not answered (the service
// is gone), the service is unavailable and the first request is the one that probes it.
TEST_F(ZanthGameNetworkAPITest, aRequestWhoseAnswersCantBeReadIsInDoubtUntilTheNextRequestTells)
{
    // Status 200 with text that can't be read as an answer; every other action gets the usual
    // answer.
    server->answer = [&](const QJsonObject& request) -> std::optional<GameReply> {
        if (request.value("action") == "poison")
            return GameReply::raw(200, "<html><body>a proxy's login page</body></html>");
        return std::nullopt;
    };
    ASSERT_TRUE(createApi());
    // __kept marks the request as one its owner keeps.
    send({{"action", "poison"}, {"__kept", true}});
    ASSERT_TRUE(eventually([&] { return idle() && !qmlProperty(api.get(), "doubts").toList().isEmpty(); }));
    EXPECT_EQ(server->requestsWithAction("poison").size(), 2);
    EXPECT_EQ(qmlProperty(api.get(), "doubts").toList(), QVariantList({"poison"}));
    send({{"action", "second"}});
    ASSERT_TRUE(eventually([&] { return answers().size() == 1 && idle(); }));
    // Once "second" is answered, the doubtful request is set aside and nothing is offline.
    EXPECT_EQ(qmlProperty(api.get(), "setAside").toList(), QVariantList({"poison"}));
    EXPECT_FALSE(api->property("connectionError").toBool());
    EXPECT_TRUE(errors().isEmpty());

    send({{"action", "poison"}, {"__kept", true}});
    ASSERT_TRUE(eventually([&] { return idle() && qmlProperty(api.get(), "doubts").toList().size() == 2; }));
    const QString hostingUrl = server->hostingUrl();
    const quint16 port = server->port();
    // With the server gone, the next request fails. The doubtful poison request becomes the first
    // request of the connection error, and "third" is reported after it.
    server.reset();
    send({{"action", "third"}});
    ASSERT_TRUE(eventually([&] { return errors().size() == 2 && idle(); }));
    EXPECT_TRUE(api->property("connectionError").toBool());
    EXPECT_EQ(api->property("firstRequestForConnectionError").toMap().value("action"), "poison");
    EXPECT_TRUE(errors()[0].toMap().value("firstTimeConnectionErrorOccured").toBool());
    EXPECT_EQ(errors()[1].toMap().value("serverRequest").toMap().value("action"), "third");
    // The second poison request was not set aside.
    EXPECT_EQ(qmlProperty(api.get(), "setAside").toList().size(), 1);

    server = std::make_unique<GameServer>(QStringLiteral("secret"), port);
    // The api keeps its URL, so the new server must come back on the same one.
    ASSERT_EQ(server->hostingUrl(), hostingUrl);
    callQml(api.get(), "retryConnection");
    ASSERT_TRUE(eventually([&] { return !api->property("connectionError").toBool() && idle(); }));
    // Only the poison request probes the connection; "third" is not resent.
    EXPECT_EQ(server->actions(), QStringList({"poison"}));
}

// An HTTP error other than a gateway's is the service's own answer to that request: it is dispatched
// as an error answer, and the requests behind it go out at once.
TEST_F(ZanthGameNetworkAPITest, anHttpErrorAnswerIsAnErrorAnswerAndTheRequestsBehindItGoOn)
{
    // Status 500 is the service's own answer: it is delivered as an error answer, and the requests
    // behind it go on without any connection error.
    server->answer = [&](const QJsonObject& request) -> std::optional<GameReply> {
        if (request.value("action") == "poison")
            return GameReply::raw(500, "<html><body>Internal Server Error</body></html>");
        return std::nullopt;
    };
    ASSERT_TRUE(createApi());
    send({{"action", "poison"}});
    send({{"action", "second"}});
    send({{"action", "third"}});
    ASSERT_TRUE(eventually([&] { return answers().size() == 3 && idle(); }));
    EXPECT_EQ(server->actions(), QStringList({"poison", "second", "third"}));
    EXPECT_EQ(answers()[0].toMap(), (QVariantMap{{"action", "poison"}, {"status", "error"}}));
    EXPECT_EQ(answers()[1].toMap().value("status").toString(), "success");
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_FALSE(api->property("connectionError").toBool());
}

TEST_F(ZanthGameNetworkAPITest, exceptionsInAnswerHandlersDoNotHoldTheQueue)
{
    // One handler throws for "first" and one request callback throws. The queue still sends all
    // three requests in order and becomes idle.
    ASSERT_TRUE(createApi(server->hostingUrl(),
                          "    Component.onCompleted: responseFinished.connect(function(request) {\n"
                          "        if (request.action === \"first\")\n"
                          "            throw new Error(\"handler failed\")\n"
                          "    })\n"
                          "    function sendWithFailingCallback() {\n"
                          "        sendRequest({ action: \"second\", callback: function() { throw new "
                          "Error(\"callback failed\") } })\n"
                          "    }\n"));
    send({{"action", "first"}});
    callQml(api.get(), "sendWithFailingCallback");
    send({{"action", "third"}});
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(server->actions(), QStringList({"first", "second", "third"}));
    ASSERT_TRUE(eventually([&] { return idle(); }));
}

TEST_F(ZanthGameNetworkAPITest, tokensAreMaskedInTheLog)
{
    ASSERT_TRUE(createApi());
    login();
    ASSERT_TRUE(eventually([&] { return api->property("authenticated").toBool() && idle(); }));
    const quint16 port = server->port();
    // With the server gone, both requests fail and are logged. Both the login token and the OAuth
    // token must appear masked as ***.
    server.reset();
    MessageLog log;
    send({{"action", "first"}});
    callQml(api.get(), "authenticateLocalPlayer",
            {QVariantMap{{"deviceId", "device-1"}, {"facebookToken", "fb-secret"}}});
    ASSERT_TRUE(eventually([&] { return errors().size() == 2; }));
    const QString lines = log.lines().join('\n');
    EXPECT_TRUE(lines.contains("\"token\":\"***\""));
    EXPECT_TRUE(lines.contains("\"oauth_token\":\"***\""));
    EXPECT_FALSE(lines.contains("token-1"));
    EXPECT_FALSE(lines.contains("fb-secret"));
    server = std::make_unique<GameServer>(QStringLiteral("secret"), port);
}

TEST_F(ZanthGameNetworkAPITest, destroyingTheApiWithARequestInFlightEndsTheTransfer)
{
    // A 200 ms delay keeps the answer pending while the api is destroyed.
    server->answer = [](const QJsonObject&) -> std::optional<GameReply> {
        GameReply reply = GameReply::success(QJsonObject());
        reply.delayMs = 200;
        return reply;
    };
    ASSERT_TRUE(createApi());
    send({{"action", "first"}});
    ASSERT_TRUE(waitForRequests(1));
    api.reset();
    // Once the connection is gone the answer has been dropped, or read by a client that no longer is.
    EXPECT_TRUE(eventually([&] { return server->openConnections() == 0; }));
}

// Last: trusting the test authority changes the process's default TLS configuration.
TEST_F(ZanthGameNetworkAPITest, untrustedHttpsFailsAsAConnectionErrorAndTheServerDecryptsNothing)
{
    TestCertificateAuthority authority;
    ASSERT_TRUE(authority.isValid());
    // The test authority is not trusted yet, so the TLS handshake fails.
    GameServer secureServer(QStringLiteral("secret"), authority.serverCertificate(), authority.serverKey());
    ASSERT_TRUE(secureServer.hostingUrl().startsWith("https://"));
    ASSERT_TRUE(createApi(secureServer.hostingUrl()));
    send({{"action", "first"}});
    ASSERT_TRUE(eventually([&] { return errors().size() == 1 && idle(); }));
    // The failure is a connection error with code 1, and no request reaches the server.
    EXPECT_EQ(errors()[0].toMap().value("code").toInt(), 1);
    EXPECT_TRUE(secureServer.targets().isEmpty());
    EXPECT_TRUE(secureServer.requests.isEmpty());

    // A new server: the network keeps the first one's connection settings for a while.
    authority.trust();
    GameServer trustedServer(QStringLiteral("secret"), authority.serverCertificate(), authority.serverKey());
    ASSERT_TRUE(createApi(trustedServer.hostingUrl()));
    send({{"action", "second"}});
    // Once the authority is trusted, a request reaches the new server.
    ASSERT_TRUE(eventually([&] { return trustedServer.requests.size() == 1; }));
    EXPECT_EQ(trustedServer.requests[0].value("action").toString(), "second");
}

} // namespace

int main(int argc, char** argv)
{
    return GameNetworkHost::runTests(argc, argv, kTransferTimeoutMs);
}
