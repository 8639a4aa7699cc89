/*
 * Checks the QML WebStorage against a local GameServer. A parameterized suite passes pairs of JSON
 * values to mergeClientAndServerData in both argument orders. The WebStorageTest fixture builds a
 * game from gameText, waits until the storage is in server sync and the api has no request
 * outstanding, then checks the requests the server recorded and its storedData. For the kill test,
 * this executable starts itself as a child with --webstorage-writes. That child writes offline
 * until a watcher thread sees the SQLite commit count reach a target and kills the process, and
 * the parent then restarts the game online and checks what survived.
 */
#include "GameNetworkHost.h"
#include "GameServer.h"
#include "MessageLog.h"
#include "QtPrinters.h"
#include "SeedRuns.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// Wraps the text in brackets and takes the single element back, so scalars such as 10, true or
// null parse as well as objects and arrays; "null" comes back as a null QVariant.
QVariant fromJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first().toVariant();
}

// Both sides of each expectation go through QJsonValue, so the merge result and the expected value
// compare as JSON values and not as QVariants whose types may differ.
QJsonValue toJson(const QVariant& value)
{
    return QJsonValue::fromVariant(value);
}

// One merge scenario. serverWins is the result expected when the server value is passed second;
// clientWins is the result expected when the client value is passed second.
struct MergeCase
{
    const char* name;
    const char* server;
    const char* client;
    const char* serverWins;
    const char* clientWins;
};

// Makes gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const MergeCase& merge, std::ostream* out)
{
    *out << merge.name;
}

// Runs the merge without any game network: the storage is made with gameNetworkItem set to null.
class WebStorageMergeTest : public ::testing::TestWithParam<MergeCase>
{
protected:
    // Made once per test; a failed creation leaves it null, which the test's ASSERT_TRUE reports.
    std::unique_ptr<QObject> storage =
        GameNetworkHost::instance().create("WebStorage { gameNetworkItem: null }\n");
};

// The value passed second wins every conflicting leaf. A key or array index found on only one side
// is kept, and arrays merge index by index, so the longer array's tail survives.
TEST_P(WebStorageMergeTest, mergesKeyByKeyAndIndexByIndex)
{
    const MergeCase merge = GetParam();
    ASSERT_TRUE(storage);
    const QVariant server = fromJson(merge.server);
    const QVariant client = fromJson(merge.client);
    // Client first, server second: the server's leaves win. For "maps", key1 becomes value2 from
    // the server, key2 is kept from the client and key3 is added from the server.
    EXPECT_EQ(toJson(callQml(storage.get(), "mergeClientAndServerData", {client, server})),
              toJson(fromJson(merge.serverWins)));
    EXPECT_EQ(toJson(callQml(storage.get(), "mergeClientAndServerData", {server, client})),
              toJson(fromJson(merge.clientWins)));
}

// Worked case "arraysInMaps": with the client second, indexes 0 and 1 of array1 come from the
// client ([5,6]) and indexes 2 and 3 from the longer server array, giving [5,6,3,4]. In
// "nothingOnOneSide" a null passed second wins over the whole object.
INSTANTIATE_TEST_SUITE_P(
    Values, WebStorageMergeTest,
    ::testing::Values(MergeCase{"numbers", "10", "20", "10", "20"},
                      MergeCase{"maps", R"({"key1":"value2","key3":3,"boolKey1":false})",
                                R"({"key1":"value1","key2":2,"boolKey1":true})",
                                R"({"key1":"value2","key2":2,"boolKey1":false,"key3":3})",
                                R"({"key1":"value1","key2":2,"boolKey1":true,"key3":3})"},
                      MergeCase{"arrays", R"([1,2,{"inArrayServerKey":"hi"}])",
                                R"([3,4,5,6,7,{"inArrayClientKey":"myClient"}])",
                                R"([1,2,{"inArrayServerKey":"hi"},6,7,{"inArrayClientKey":"myClient"}])",
                                R"([3,4,5,6,7,{"inArrayClientKey":"myClient"}])"},
                      MergeCase{"arraysInMaps", R"({"key1":"value2","key3":3,"array1":[1,2,3,4]})",
                                R"({"key1":"value1","key2":2,"array1":[5,6]})",
                                R"({"key1":"value2","key2":2,"array1":[1,2,3,4],"key3":3})",
                                R"({"key1":"value1","key2":2,"array1":[5,6,3,4],"key3":3})"},
                      MergeCase{"booleans", "true", "false", "true", "false"},
                      MergeCase{"nothingOnOneSide", "null", R"({"a":1})", R"(null)", R"({"a":1})"}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// A game with a game network and a WebStorage "saves" on it.
QByteArray gameText(const QByteArray& hostingUrl, bool firstStart, const QByteArray& storageProperties)
{
    // storageProperties is pasted before the closing brace, so it must be whole QML lines ending
    // in a newline. firstStart false keeps the local data of an earlier run. The aliases let the
    // fixture reach the network and the storage by property.
    return "Item {\n    property alias network: gameNetwork\n    property alias storage: webStorage\n"
           "    ZanthGameNetwork {\n        id: gameNetwork\n        gameId: 42\n        secret: "
           "\"secret\"\n"
           "        hostingUrl: \"" +
           hostingUrl +
           "\"\n        errorReportingLevel: 0\n"
           "        clearAllUserDataAtStartup: " +
           (firstStart ? "true" : "false") +
           "\n    }\n"
           "    WebStorage {\n        id: webStorage\n        databaseName: \"saves\"\n" +
           storageProperties + "    }\n}\n";
}

// The number of transactions that changed the database of the saves (bytes 24 to 27 of its header).
quint32 savesCommits()
{
    // The engine gives the path for the database name without the suffix, so ".sqlite" is appended
    // to reach the file itself.
    QFile file(GameNetworkHost::instance().engine()->offlineStorageDatabaseFilePath(
                   "com.example.gamenetwork-saves") +
               ".sqlite");
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(28) : QByteArray();
    // A missing file or a header shorter than 28 bytes counts as 0 commits, so a count taken
    // before the database exists starts from zero; the counter is stored big-endian.
    return header.size() == 28 ? qFromBigEndian<quint32>(header.constData() + 24) : 0;
}

// hostingUrl is initialized from server, so server has to stay declared before it. The URL is kept
// so that reopenServer can bring a new server up on the same port.
class WebStorageTest : public ::testing::Test
{
protected:
    std::unique_ptr<GameServer> server = std::make_unique<GameServer>(QStringLiteral("secret"));
    QByteArray hostingUrl = server->hostingUrl().toUtf8();
    std::unique_ptr<QObject> game;

    // Replaces any earlier game. It returns null when the QML could not be created, and callers
    // assert on that.
    QObject* start(bool firstStart = true, const QByteArray& storageProperties = QByteArray())
    {
        game = GameNetworkHost::instance().create(gameText(hostingUrl, firstStart, storageProperties));
        return game.get();
    }
    // These accessors dereference game without a check, so they need a successful start first.
    QObject* network() const { return game->property("network").value<QObject*>(); }
    QObject* storage() const { return game->property("storage").value<QObject*>(); }
    QObject* api() const { return network()->property("api").value<QObject*>(); }
    // The end condition of most waits: the storage must report server sync and the api must not be
    // waiting for a response, both at once.
    bool settled() const
    {
        return storage()->property("inServerSync").toBool() &&
               !api()->property("waitingForResponse").toBool();
    }
    // A first start, so local data left by an earlier game is cleared. An ASSERT inside this void
    // helper only returns from the helper; the calling test goes on after a failure.
    void startSynced(const QByteArray& storageProperties = QByteArray())
    {
        ASSERT_TRUE(start(true, storageProperties));
        ASSERT_TRUE(
            eventually([&] { return storage()->property("initiallyInServerSync").toBool() && settled(); }));
    }
    // The key arrives prefixed with the database name; setValue("level") in "saves" is recorded as
    // saves_level.
    QList<QJsonObject> writesOf(const QString& key) const
    {
        QList<QJsonObject> writes;
        for (const QJsonObject& request : server->requestsWithAction("set_user_data")) {
            if (request.value("key").toString() == key)
                writes.append(request);
        }
        return writes;
    }
    // Stores one more key and waits until the server has it: a write the storage still owed for an
    // earlier call went out before it.
    bool markerWritten()
    {
        callQml(storage(), "setValue", {"marker", 1});
        // Requires exactly one marker write, so it can be used once for each server.
        return eventually([&] { return writesOf("saves_marker").size() == 1 && settled(); });
    }
    void reopenServer()
    {
        // The new server is built before the assignment releases the old one. Each caller
        // therefore resets the old server first, so the port is free.
        server = std::make_unique<GameServer>(QStringLiteral("secret"),
                                              quint16(QUrl(QString::fromUtf8(hostingUrl)).port()));
    }
};

TEST_F(WebStorageTest, valueIsStoredAtOnceAndSentOnceWhenSetTwiceAfterTheSync)
{
    // After the sync, a write can be read locally at once and is reported through
    // writeValueFinished. A second write of an equal value sends nothing.
    startSynced();
    QSignalSpy written(storage(), SIGNAL(writeValueFinished(QVariant)));
    callQml(storage(), "setValue", {"level", QVariantMap{{"stars", 3}}});
    EXPECT_EQ(callQml(storage(), "getValue", {"level"}).toMap().value("stars").toInt(), 3);
    ASSERT_TRUE(eventually([&] { return written.size() >= 1 && settled(); }));
    EXPECT_EQ(written[0][0].toMap().value("key").toString(), "level");
    // Same value again: the later count of 1 shows that no request went out for it.
    callQml(storage(), "setValue", {"level", QVariantMap{{"stars", 3}}});
    ASSERT_TRUE(markerWritten());
    ASSERT_EQ(writesOf("saves_level").size(), 1);
    EXPECT_EQ(writesOf("saves_level")[0].value("value").toString(), "{\"stars\":3}");
    // The storage also writes a list of its keys to the server, under the key saves____allKeys.
    EXPECT_EQ(server->storedData.value("saves____allKeys").value("value").toString().contains("saves_level"),
              true);
    // The updatedAt kept locally matches the server's updated_at. The next write sends it back as
    // client_updated_at, which the end of the test checks.
    const QVariantMap meta = callQml(storage(), "getMetaValue", {"level"}).toMap();
    EXPECT_TRUE(meta.value("inServerSync").toBool());
    EXPECT_EQ(meta.value("updatedAt").toString(),
              server->storedData.value("saves_level").value("updated_at").toString());

    callQml(storage(), "setValue", {"level", QVariantMap{{"stars", 2}}});
    ASSERT_TRUE(eventually([&] { return writesOf("saves_level").size() == 2 && settled(); }));
    EXPECT_EQ(writesOf("saves_level")[1].value("client_updated_at").toString(),
              meta.value("updatedAt").toString());
}

TEST_F(WebStorageTest, userResolvedConflictWritesNothing)
{
    // The server gets a value for level that the storage never synced, so the next write meets a
    // conflict.
    startSynced("        dataConflictStrategy: \"userResolve\"\n");
    server->storedData["saves_level"] =
        QJsonObject{{"value", "\"server\""}, {"updated_at", "2023-11-14T22:00:00Z"}};
    QSignalSpy conflicts(storage(), SIGNAL(writeConflict(QVariant)));
    callQml(storage(), "setValue", {"level", "client"});
    // With userResolve the conflict is only reported. The one recorded write is the write that met
    // the conflict; the server keeps "server" and the local value stays "client".
    ASSERT_TRUE(eventually([&] { return conflicts.size() == 1 && settled(); }));
    const QVariantMap conflict = conflicts[0][0].toMap();
    EXPECT_EQ(conflict.value("key").toString(), "level");
    EXPECT_EQ(conflict.value("clientValue").toString(), "client");
    EXPECT_EQ(conflict.value("serverValue").toString(), "server");
    EXPECT_EQ(conflict.value("usedDataConflictStrategy").toString(), "userResolve");
    ASSERT_TRUE(markerWritten());
    EXPECT_EQ(writesOf("saves_level").size(), 1);
    EXPECT_EQ(server->storedData.value("saves_level").value("value").toString(), "\"server\"");
    EXPECT_EQ(callQml(storage(), "getValue", {"level"}).toString(), "client");
}

TEST_F(WebStorageTest, conflictingWriteIsMergedWithTheServersValueAndWrittenBack)
{
    startSynced();
    // Server map {a:1,b:2} against the client's {a:5,c:3}. The merge lets the server's leaves win:
    // a stays 1, b comes from the server and c from the client. The result is written back as a
    // second request.
    server->storedData["saves_level"] =
        QJsonObject{{"value", "{\"a\":1,\"b\":2}"}, {"updated_at", "2023-11-14T22:00:00Z"}};
    QSignalSpy conflicts(storage(), SIGNAL(writeConflict(QVariant)));
    callQml(storage(), "setValue", {"level", QVariantMap{{"a", 5}, {"c", 3}}});
    ASSERT_TRUE(eventually(
        [&] { return conflicts.size() == 1 && writesOf("saves_level").size() == 2 && settled(); }));
    const QVariantMap merged{{"a", 1}, {"b", 2}, {"c", 3}};
    EXPECT_EQ(conflicts[0][0].toMap().value("value").toMap(), merged);
    EXPECT_EQ(callQml(storage(), "getValue", {"level"}).toMap(), merged);
    EXPECT_EQ(
        QJsonDocument::fromJson(server->storedData.value("saves_level").value("value").toString().toUtf8())
            .toVariant()
            .toMap(),
        merged);
    // Once the merged value is written back, the key counts as in sync again.
    EXPECT_TRUE(callQml(storage(), "getMetaValue", {"level"}).toMap().value("inServerSync").toBool());
}

TEST_F(WebStorageTest, serverOverwriteKeepsTheServersValueWithoutWritingBack)
{
    // With serverDataOverwritesClientData, the client's 9 gives way to the server's 7. Only the
    // write that met the conflict reaches the server.
    startSynced("        dataConflictStrategy: \"serverDataOverwritesClientData\"\n");
    server->storedData["saves_level"] = QJsonObject{{"value", "7"}, {"updated_at", "2023-11-14T22:00:00Z"}};
    callQml(storage(), "setValue", {"level", 9});
    ASSERT_TRUE(
        eventually([&] { return callQml(storage(), "getValue", {"level"}).toInt() == 7 && settled(); }));
    ASSERT_TRUE(markerWritten());
    EXPECT_EQ(writesOf("saves_level").size(), 1);
    EXPECT_TRUE(callQml(storage(), "getMetaValue", {"level"}).toMap().value("inServerSync").toBool());
}

TEST_F(WebStorageTest, keysWrittenElsewhereAreReadAtTheSync)
{
    // Seeded before the game starts. The key list names saves_level with its timestamp, so the
    // startup sync fetches the value and stores it without writing anything back.
    server->storedData["saves_level"] =
        QJsonObject{{"value", "{\"stars\":2}"}, {"updated_at", "2023-11-14T22:00:01Z"}};
    server->storedData["saves____allKeys"] =
        QJsonObject{{"value", "{\"saves_level\":{\"updatedAt\":\"2023-11-14T22:00:01Z\"}}"},
                    {"updated_at", "2023-11-14T22:00:02Z"}};
    ASSERT_TRUE(start());
    // The spy is attached before the wait in which the startup sync is processed, so the read it
    // reports is caught.
    QSignalSpy read(storage(), SIGNAL(readValueFinished(QVariant)));
    ASSERT_TRUE(
        eventually([&] { return storage()->property("initiallyInServerSync").toBool() && settled(); }));
    EXPECT_EQ(callQml(storage(), "getValue", {"level"}).toMap().value("stars").toInt(), 2);
    EXPECT_EQ(callQml(storage(), "getAllKeysLocal").toMap().keys(), QStringList({"saves_level"}));
    bool reported = false;
    // Several reads may be reported, so all of them are searched for the key.
    for (const QList<QVariant>& signal : std::as_const(read))
        reported = reported || signal[0].toMap().value("key") == "level";
    EXPECT_TRUE(reported);
    EXPECT_TRUE(writesOf("saves_level").isEmpty());
}

TEST_F(WebStorageTest, clearedValueIsSentAsDeletedAndForgottenLocally)
{
    // Once the earlier write of level has settled, the clear is sent as a normal write whose value
    // is the literal _deleted_.
    startSynced();
    callQml(storage(), "setValue", {"level", 4});
    ASSERT_TRUE(eventually([&] { return settled(); }));
    QSignalSpy cleared(storage(), SIGNAL(clearValueFinished(QVariant)));
    callQml(storage(), "clearValue", {"level"});
    // clearValue drops the value locally at once, before any answer. After the answer the key also
    // leaves the local key list.
    EXPECT_FALSE(callQml(storage(), "getValue", {"level"}).isValid());
    ASSERT_TRUE(eventually([&] { return cleared.size() == 1 && settled(); }));
    EXPECT_EQ(writesOf("saves_level").last().value("value").toString(), "_deleted_");
    EXPECT_FALSE(callQml(storage(), "getAllKeysLocal").toMap().contains("saves_level"));
    EXPECT_FALSE(callQml(storage(), "getValue", {"level"}).isValid());
}

TEST_F(WebStorageTest, writeLostOfflineIsSentOnceWhenTheConnectionReturnsWithoutALogin)
{
    startSynced();
    // A short retry interval lets the connection come back within the wait.
    network()->setProperty("offlineRetryInterval", 100);
    server.reset();
    // With the server gone, a score report makes the network notice the connection error before
    // the storage writes.
    callQml(network(), "reportScore", {1});
    ASSERT_TRUE(eventually([&] { return network()->property("connectionError").toBool(); }));
    callQml(storage(), "setValue", {"level", 5});
    // The write is tried and given up while offline, before a server is listening again.
    ASSERT_TRUE(eventually([&] { return !api()->property("waitingForResponse").toBool(); }));
    reopenServer();
    ASSERT_TRUE(eventually([&] { return !network()->property("connectionError").toBool() && settled(); }));
    ASSERT_TRUE(markerWritten());
    EXPECT_EQ(writesOf("saves_level").size(), 1);
    // Reconnecting sends no login. The write made offline and the score report each reach the new
    // server exactly once.
    EXPECT_TRUE(server->requestsWithAction("login").isEmpty());
    EXPECT_EQ(server->requestsWithAction("submit_score").size(), 1);
}

TEST_F(WebStorageTest, writesNotAnsweredAtQuitAreSentAfterTheRestart)
{
    // A write that fails offline must outlive the game object. Restarting with firstStart false
    // keeps the local data, and the new game sends that write once.
    startSynced();
    server.reset();
    callQml(storage(), "setValue", {"level", 6});
    ASSERT_TRUE(eventually([&] { return network()->property("connectionError").toBool(); }));
    game.reset();
    reopenServer();
    MessageLog log;
    ASSERT_TRUE(start(false));
    ASSERT_TRUE(eventually([&] { return writesOf("saves_level").size() == 1 && settled(); }));
    EXPECT_EQ(writesOf("saves_level")[0].value("value").toString(), "6");
    EXPECT_EQ(callQml(storage(), "getValue", {"level"}).toInt(), 6);
}

// undefined, a function or an object that holds itself has no JSON text: written, it would wipe the
// value here and on the server, and a list holding itself would stop every later write. Each is refused
// with one line; the value stays on both sides and the next write goes as usual.
TEST_F(WebStorageTest, aValueWithoutJsonTextIsRefusedAndTheValueStaysHereAndOnTheServer)
{
    startSynced();
    callQml(storage(), "setValue", {"level", 5000});
    ASSERT_TRUE(eventually([&] { return writesOf("saves_level").size() == 1 && settled(); }));
    // The values are built inside JavaScript and passed to setValue from there.
    auto script = GameNetworkHost::instance().create(
        "QtObject {\n  function writeEach(storage) {\n    var cycle = {}\n    cycle.self = cycle\n"
        "    var cyclicList = [1]\n    cyclicList.push(cyclicList)\n"
        "    var values = [undefined, function() { return 1 }, cycle, cyclicList]\n"
        "    for (var i = 0; i < values.length; ++i)\n      storage.setValue(\"level\", values[i])\n"
        "    return true\n  }\n}\n");
    MessageLog log;
    EXPECT_TRUE(callQml(script.get(), "writeEach", {QVariant::fromValue(storage())}).toBool());
    // One error line for each of the four values.
    EXPECT_EQ(log.lines().filter("ERROR: WebStorage: the value for level has no JSON text").size(), 4)
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(callQml(storage(), "getValue", {"level"}).toInt(), 5000);
    // A later key still goes out, so the refused values did not stop the write queue; level still
    // has its single request.
    callQml(storage(), "setValue", {"coins", 3});
    ASSERT_TRUE(eventually([&] { return writesOf("saves_coins").size() == 1 && settled(); }));
    EXPECT_EQ(writesOf("saves_level").size(), 1);
    EXPECT_EQ(server->storedData.value("saves_level").value("value").toString(), "5000");

    // A restart that keeps local data shows that both values were stored locally as well as sent.
    game.reset();
    ASSERT_TRUE(start(false));
    EXPECT_EQ(callQml(storage(), "getValue", {"level"}).toInt(), 5000);
    EXPECT_EQ(callQml(storage(), "getValue", {"coins"}).toInt(), 3);
}

// A game killed right after a write to its saves that a seed picks, offline, and started again online: the
// value the game kept is the value the server gets, and no confirmed write is lost. Odd seeds clear the
// value after each write: a clear cut short comes back as no value, never as something else (what the
// server then makes of writes and clears queued offline is the conflict rules' business).
// ZANTH_WEBSTORAGE_KILL_RUNS=<n> runs more seeds than CI; a failing run names its seed.
TEST_F(WebStorageTest, aGameKilledAtAnyWriteSendsTheValueItKeptAfterTheRestart)
{
    // Each seed runs a full cycle: a synced start, then local data cleared and the game and server
    // dropped, so the child writes to an empty storage with no server.
    for (const unsigned seed : seedRuns("ZANTH_WEBSTORAGE_KILL", 6)) {
        SCOPED_TRACE(seedTrace("ZANTH_WEBSTORAGE_KILL", seed));
        startSynced();
        callQml(storage(), "clearAllLocally");
        game.reset();
        server.reset();
        std::mt19937 random(seed);
        // Odd seeds make the child clear the key after every write.
        const bool clearing = seed % 2 == 1;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The kill comes after 1 + random() % 12 commits, from 1 to 12; a draw of 25 gives 25 % 12
        // + 1 = 2.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--webstorage-writes", QString::fromUtf8(hostingUrl), QString::number(1 + random() % 12),
                     clearing ? "set-clear" : "set"});
        // Waits up to 60 seconds; the child ends by its own kill or after its last write.
        child.waitForFinished(60000);
        // confirmed is the number on the last "wrote" line. It stays 0 when the kill lands before
        // the first line.
        int confirmed = 0;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("wrote "))
                confirmed = line.mid(6).toInt();

        reopenServer();
        ASSERT_TRUE(start(false));
        const QVariant local = callQml(storage(), "getValue", {"level"});
        const int kept = local.toInt();
        // The kept value may be one more than confirmed, because the kill can land after setValue
        // committed but before its line was printed. With clearing, a cleared value reads as
        // invalid.
        EXPECT_TRUE(kept == confirmed || kept == confirmed + 1 || (clearing && !local.isValid()))
            << local.toString().toStdString() << " after " << confirmed;
        // Writes go out in order: once the marker is there, so is every write before it.
        callQml(storage(), "setValue", {"marker", int(seed)});
        // A longer wait of 20000 ms, for the writes queued offline to go out first.
        ASSERT_TRUE(eventually(
            [&] {
                return settled() && server->storedData.value("saves_marker").value("value").toString() ==
                                        QString::number(seed);
            },
            20000));
        if (!clearing) {
            // The expected server text is the kept number. When nothing was kept (kept is 0), the
            // expected text is empty, since the server then has no value for the key.
            EXPECT_EQ(server->storedData.value("saves_level").value("value").toString(),
                      kept > 0 ? QString::number(kept) : QString())
                << "the server lacks the value the game kept";
        }
        game.reset();
        // Stops at the first failing seed, so the scoped trace names it.
        if (::testing::Test::HasFailure())
            break;
    }
}

// The child of the test above: writes 1, 2, 3... to the key "level" (and with "set-clear" clears it after
// each) while the server can't be reached, and is killed as the given transaction of its saves' database
// ends.
int webStorageWrites(int argc, char** argv)
{
    GameNetworkHost host(argc, argv);
    // Registered as the instance, so the shared helpers, savesCommits among them, use this host's
    // engine.
    GameNetworkHost::setInstance(&host);
    // argv[2] is the parent's hosting URL. firstStart false keeps the storage the parent cleared.
    auto game = host.create(gameText(argv[2], false, QByteArray()));
    QObject* storage = game ? game->property("storage").value<QObject*>() : nullptr;
    if (!storage)
        return 4;
    // The target is relative to the commits already in the file, so argv[3] counts only this run's
    // transactions; atoi gives 0 for text that is not a number.
    const quint32 killAt = savesCommits() + quint32(std::atoi(argv[3]));
    // The detached watcher busy-polls the header and sends SIGKILL to its own process, so no
    // cleanup runs after the target commit.
    std::thread([killAt] {
        while (savesCommits() < killAt)
            std::this_thread::yield();
        ::kill(::getpid(), SIGKILL);
    }).detach();
    // After 100 writes the loop ends and the child returns 0 if the kill has not come.
    for (int i = 1; i <= 100; ++i) {
        callQml(storage, "setValue", {"level", i});
        std::printf("wrote %d\n", i);
        // Flushed line by line: SIGKILL throws away buffered output, so the parent would miss
        // writes that were already confirmed.
        std::fflush(stdout);
        if (std::strcmp(argv[4], "set-clear") == 0)
            callQml(storage, "clearValue", {"level"});
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // With exactly these four arguments this binary is the writer child; otherwise it runs the
    // tests.
    if (argc == 5 && std::strcmp(argv[1], "--webstorage-writes") == 0)
        return webStorageWrites(argc, argv);
    return GameNetworkHost::runTests(argc, argv);
}
