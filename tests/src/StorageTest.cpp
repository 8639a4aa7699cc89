/*
 * Tests the Zanth Storage and Settings QML types, key-value stores kept in SQLite databases named
 * by databaseName, in two ways: in this process, through items that create builds on the
 * application's engine, and across processes, by running this same program again in a child mode
 * that prints one line the parent compares. main sends an argument that starts with "--" and
 * contains "settings" to childMain, which builds its own application, runs one scenario and
 * prints; any other start writes a config.json naming com.example.storage, builds the application
 * and runs every test. Both paths set the global app before create, call or fileOf are used. The
 * kill tests start children with startChild, count the writes they confirm on stdout and kill them
 * at a point a seed picks.
 */
#include <gtest/gtest.h>

#include "MessageLog.h"
#include "QmlCall.h"
#include "QmlObject.h"
#include "QtPrinters.h"
#include "SeedRuns.h"
#include "TestFiles.h"
#include "qmlapplicationviewer.h"
#include "system.h"
#include "zanthapplication.h"
#include "zanthtranslation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJSValue>
#include <QProcess>
#include <QQmlContext>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>

#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace {
// Points at the application of the running process, set by main or childMain; create and fileOf
// dereference it, so they may only run while that application lives.
ZanthApplication* app = nullptr;

// The body is compiled after the QtQuick and Zanth imports, at a URL in the current folder, which
// main sets to its temporary folder. The caller owns the returned object, so an item made in a
// test is destroyed when its unique_ptr leaves scope.
std::unique_ptr<QObject> create(const QByteArray& body)
{
    return createQml(app->declarativeView()->engine(), "import QtQuick 2.15\nimport Zanth 1.0\n" + body,
                     QUrl::fromLocalFile(QDir::currentPath() + "/t.qml"));
}

// Sends two arguments only when b is valid and otherwise sends a alone, so call(o, "getValue",
// "k") passes just "k". A function that takes no argument is called through callQml directly.
QVariant call(QObject* object, const char* method, const QVariant& a = QVariant(),
              const QVariant& b = QVariant())
{
    return callQml(object, method, b.isValid() ? QVariantList{a, b} : QVariantList{a});
}

// Runs this program again in a child mode, with an argument, in a folder whose configuration names the
// data set.
void startChild(QProcess& child, const QTemporaryDir& dir, const char* mode, const QString& identifier,
                const QString& argument)
{
    // Every child gets a fresh folder, yet the tests that run two children with one identifier
    // expect the second to read what the first stored, so the data set is found through the
    // identifier written here and not through the folder.
    writeTestFile(dir.filePath("qml/config.json"),
                  "{ \"identifier\": \"" + identifier.toUtf8() +
                      "\", \"title\": \"Storage Test\", \"stage\": \"test\" }");
    child.setWorkingDirectory(dir.path());
    // The child's stderr goes straight to the test's stderr, so its messages are seen while stdout
    // is kept apart for the comparison.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child sees the mode as argv[1] and the argument as argv[2]; an empty argument is still
    // passed, so argv[2] then holds an empty string.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), argument});
}

// Waits up to 60 seconds and returns everything the child printed by then, trimmed, with its lines
// still joined by newlines, e.g. "read 0 0\nwrote 1".
QString runChild(const char* mode, const QString& identifier, const QString& argument = QString())
{
    QTemporaryDir dir;
    QProcess child;
    startChild(child, dir, mode, identifier, argument);
    child.waitForFinished(60000);
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

// dl_iterate_phdr calls the lambda once for each loaded object, the program and every shared
// library; the comma expression counts it and returns 0 so the walk goes on. Two counts taken
// around a step give the number of libraries that step loaded.
int loadedLibraries()
{
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* counted) { return ++*static_cast<int*>(counted), 0; },
                    &count);
    return count;
}

// Entry of a child run. The application gets only a program name, not the mode and argument, and
// app is set before create so that every create below uses this application's engine.
int childMain(const char* mode, const char* argument)
{
    int argc = 1;
    char name[] = "child";
    char* argv[] = {name, nullptr};
    ZanthApplication application(argc, argv);
    app = &application;
    application.registerDeclarativeItems();
    // Each mode creates its items, reads or writes settings, and prints one line; an unknown mode
    // prints nothing, and runChild then returns an empty string.
    if (std::strcmp(mode, "--write-settings") == 0) {
        auto settings = create("Settings {}\n");
        settings->setProperty("soundEnabled", false);
        settings->setProperty("username", "ann");
        settings->setProperty("customData", QVariantMap{{"level", 3}});
        std::printf("written\n");
    } else if (std::strcmp(mode, "--read-settings") == 0) {
        auto settings = create("Settings { soundEnabled: true; username: \"default\" }\n");
        // Each bool is promoted to int by the variadic call, so it prints as 0 or 1, e.g.
        // "completed=1 sound=0".
        std::printf("completed=%d sound=%d music=%d user=%s level=%d\n",
                    settings->property("fullyCompleted").toBool(),
                    settings->property("soundEnabled").toBool(), settings->property("musicEnabled").toBool(),
                    qPrintable(settings->property("username").toString()),
                    settings->property("customData").toMap().value("level").toInt());
    } else if (std::strcmp(mode, "--first-start-settings-commits") == 0) {
        // Creating the Settings item is what opens, and on a first start fills, the database, so
        // the header is read only after it.
        auto settings = create("Settings {}\n");
        // The database header counts the transactions that changed the file (bytes 24 to 27).
        QFile file(app->declarativeView()->engine()->offlineStorageDatabaseFilePath(
                       System::getConfigValue("identifier").toString() + "-settings") +
                   ".sqlite");
        QByteArray header;
        if (file.open(QIODevice::ReadOnly))
            header = file.read(28);
        // A file that is missing or shorter than 28 bytes reads as 0 commits; otherwise the four
        // bytes are read big-endian, as SQLite stores them, so a first start that writes in one
        // transaction gives 1.
        const quint32 commits = header.size() == 28 ? qFromBigEndian<quint32>(header.constData() + 24) : 0;
        std::printf("completed=%d commits=%u\n", settings->property("fullyCompleted").toBool(), commits);
    } else if (std::strcmp(mode, "--game-writes-settings-at-start") == 0) {
        // The game's root, and a Loader's content made at start, complete before the game window's own
        // settings do.
        const QByteArray value = argument;
        // The argument goes into the QML source as text: quoted for username and bare for the two
        // numbers, so "5" sets username to "5", maximumHighscore to 5 and customData to {"level":
        // 5}.
        auto window = create("GameWindow { id: w\n  Component.onCompleted: settings.username = \"" + value +
                             "\"\n  Loader { sourceComponent: Component { Item {\n"
                             "    Component.onCompleted: { w.settings.maximumHighscore = " +
                             value + "; w.settings.customData = { \"level\": " + value + " } } } } } }\n");
        // Each value is printed twice, first from the live property and then from a separate
        // Storage on the same database, so a value that reached only one of them shows as a
        // mismatch such as "user=5,7".
        QObject* settings = window->property("settings").value<QObject*>();
        auto reader = create("Storage { databaseName: \"settings\" }\n");
        std::printf("user=%s,%s level=%d,%d highscore=%d,%d\n",
                    qPrintable(settings->property("username").toString()),
                    qPrintable(call(reader.get(), "getValue", "username").toString()),
                    settings->property("customData").toMap().value("level").toInt(),
                    call(reader.get(), "getValue", "customData").toMap().value("level").toInt(),
                    settings->property("maximumHighscore").toInt(),
                    call(reader.get(), "getValue", "maximumHighscore").toInt());
    } else if (std::strcmp(mode, "--settings-driver-ahead") == 0) {
        // The storage's QML types load first: only the database's own opening is looked at.
        auto storage = create("Storage { databaseName: \"settings\" }\n");
        // waitForDone makes sure any work the global thread pool was doing has finished before the
        // libraries are counted, so a library loaded there is counted in ahead and not in the
        // later difference.
        ZanthApplication::loadStorageDriverAhead();
        QThreadPool::globalInstance()->waitForDone();
        const int ahead = loadedLibraries();
        // The first setValue opens the database; the test expects it to load no further library
        // and to leave a single connection named in QSqlDatabase.
        call(storage.get(), "setValue", "n", 1);
        std::printf("n=%d libraries=%d connections=%lld\n", call(storage.get(), "getValue", "n").toInt(),
                    loadedLibraries() - ahead, static_cast<long long>(QSqlDatabase::connectionNames().size()));
    } else if (std::strcmp(mode, "--settings-database-path") == 0) {
        std::printf("%s\n", qPrintable(app->declarativeView()->engine()->offlineStorageDatabaseFilePath(
                                System::getConfigValue("identifier").toString() + "-settings")));
    } else if (std::strcmp(mode, "--settings-count") == 0) {
        // Reads the two counters stored together, then counts on, storing both at each step.
        auto storage = create("Storage { databaseName: \"settings\" }\n");
        // hasValue is asked first so that a missing key counts as 0 without a getValue of an
        // unknown key, which reports error 10.
        const auto stored = [&](const char* key) {
            return call(storage.get(), "hasValue", key).toBool()
                       ? call(storage.get(), "getValue", key).toInt()
                       : 0;
        };
        // The values read at start are printed and flushed before any write, so a parent that
        // kills the child later still has the line it checks.
        const int n = stored("n");
        const int m = stored("m");
        std::printf("read %d %d\n", n, m);
        std::fflush(stdout);
        // atoi turns the argument into the number of steps; an empty or non-numeric argument gives
        // 0, so the child only reads. Step i stores n + i, e.g. n = 4 and an argument of 2 store 5
        // and then 6.
        for (int i = 1; i <= std::atoi(argument); ++i) {
            // Both keys take n + i in one setValues, not m + i, so a later start that reads them
            // unequal knows the two were stored apart; any result but 1 ends the run with
            // "failed", which the kill test asserts never appears.
            if (call(storage.get(), "setValues", QVariantMap{{"n", n + i}, {"m", n + i}}).toInt() != 1) {
                std::printf("failed\n");
                break;
            }
            // The line is printed and flushed only after setValues returned 1, so each "wrote" the
            // parent reads is a write already confirmed, and it can kill the child between two of
            // them.
            std::printf("wrote %d\n", n + i);
            std::fflush(stdout);
        }
    } else if (std::strcmp(mode, "--ignored-settings") == 0) {
        // maximumHighscore is both ignored and given 42, and is then set to 43 after completion;
        // the store must hold neither, and the undefined getValue prints as an empty string,
        // giving "highscore=". soundEnabled shows that the other defaults were stored.
        auto settings = create(
            "Settings { ignoredPropertiesForStoring: [\"maximumHighscore\"]; maximumHighscore: 42 }\n");
        auto storage = create("Storage { databaseName: \"settings\" }\n");
        settings->setProperty("maximumHighscore", 43);
        std::printf("highscore=%s sound=%s\n",
                    qPrintable(call(storage.get(), "getValue", "maximumHighscore").toString()),
                    qPrintable(call(storage.get(), "getValue", "soundEnabled").toString()));
    }
    // stdout is a pipe here and so fully buffered; without this flush the parent could read
    // nothing before the process ends.
    std::fflush(stdout);
    return 0;
}
} // namespace

// changeAndReread changes the object that getValue returned and reads the key again; getting 1
// back shows that each getValue hands out its own copy, so changing a returned value never changes
// the stored or cached one.
TEST(StorageTest, storedObjectComesBackAsACopy)
{
    auto storage = create(
        "Storage { databaseName: \"copies\"\n"
        "  function changeAndReread() { var v = getValue(\"k\"); v.a = 99; return getValue(\"k\").a }\n}\n");
    ASSERT_TRUE(storage);
    // setValue returns 1 when it has stored the value, which the tests below rely on as the sign
    // of success.
    EXPECT_EQ(call(storage.get(), "setValue", "k", QVariantMap{{"a", 1}}).toInt(), 1);
    EXPECT_EQ(call(storage.get(), "getValue", "k").toMap().value("a").toInt(), 1);
    QVariant reread;
    QMetaObject::invokeMethod(storage.get(), "changeAndReread", Q_RETURN_ARG(QVariant, reread));
    EXPECT_EQ(reread.toInt(), 1);
}

// The reader has read nothing before the writes, so its values come from the database and show
// what the stored JSON gives back: a string stays a string, 2.5 stays a double, and a list keeps
// its mixed members.
TEST(StorageTest, valuesKeepTheirJsonTypes)
{
    auto writer = create("Storage { databaseName: \"types\" }\n");
    auto reader = create("Storage { databaseName: \"types\" }\n");
    call(writer.get(), "setValue", "t", "text");
    call(writer.get(), "setValue", "n", 2.5);
    call(writer.get(), "setValue", "a", QVariantList{1, "b"});
    EXPECT_EQ(call(reader.get(), "getValue", "t").typeId(), QMetaType::QString);
    EXPECT_EQ(call(reader.get(), "getValue", "n").toDouble(), 2.5);
    EXPECT_EQ(call(reader.get(), "getValue", "a").toList(), QVariantList({1, "b"}));
}

// Reading a key that was never stored returns undefined, emits storageError with code 10 and
// requestType "getValue", and never calls the callback passed in.
TEST(StorageTest, unknownKeyEmitsErrorTenAndSkipsTheCallback)
{
    auto storage =
        create("Storage { databaseName: \"unknown\"\n"
               "  property int errorCode: 0\n  property string requestType\n  property bool called: false\n"
               "  onStorageError: function(e) { errorCode = e.code; requestType = e.requestType }\n"
               "  function read() { return getValue(\"missing\", function() { called = true }) }\n}\n");
    ASSERT_TRUE(storage);
    EXPECT_FALSE(callQml(storage.get(), "read").isValid());
    EXPECT_EQ(storage->property("errorCode").toInt(), 10);
    EXPECT_EQ(storage->property("requestType").toString(), "getValue");
    EXPECT_FALSE(storage->property("called").toBool());
}

// setValue is synchronous: as soon as it returns, another item on the same database can read the
// value.
TEST(StorageTest, writeIsInTheDatabaseWhenSetValueReturns)
{
    auto writer = create("Storage { databaseName: \"shared\" }\n");
    auto reader = create("Storage { databaseName: \"shared\" }\n");
    ASSERT_TRUE(writer && reader);
    call(writer.get(), "setValue", "score", 10);
    EXPECT_EQ(call(reader.get(), "getValue", "score").toInt(), 10);
    // The reader has cached the key now: a later write by the other item is not seen through it.
    call(writer.get(), "setValue", "score", 11);
    EXPECT_EQ(call(reader.get(), "getValue", "score").toInt(), 10);
    // A new item has no cache yet, so it reads 11 from the database while the older reader still
    // returns its cached 10.
    auto fresh = create("Storage { databaseName: \"shared\" }\n");
    EXPECT_EQ(call(fresh.get(), "getValue", "score").toInt(), 11);
}

// Trace: first stores 1 and caches it, second overwrites the row with 2, then first is given 1
// again; its cache already holds 1, so nothing is written and a fresh reader sees 2. The write is
// skipped by comparing with the item's own cache, not with the database.
TEST(StorageTest, sameValueAgainIsNotWrittenAgain)
{
    auto first = create("Storage { databaseName: \"repeat\" }\n");
    auto second = create("Storage { databaseName: \"repeat\" }\n");
    call(first.get(), "setValue", "k", 1);
    call(second.get(), "setValue", "k", 2);
    call(first.get(), "setValue", "k", 1);
    auto reader = create("Storage { databaseName: \"repeat\" }\n");
    EXPECT_EQ(call(reader.get(), "getValue", "k").toInt(), 2);
}

// clearValue forgets one key and clearAll forgets every key, both in the cache and in the
// database, and the store keeps taking writes afterwards, as the fresh reader of "c" shows.
TEST(StorageTest, clearValueAndClearAllForgetKeys)
{
    auto storage = create("Storage { databaseName: \"clearing\" }\n");
    call(storage.get(), "setValue", "a", 1);
    call(storage.get(), "setValue", "b", 2);
    // A QML function's parameters are passed to invokeMethod as QVariant, hence Q_ARG(QVariant,
    // ...) for the key.
    QMetaObject::invokeMethod(storage.get(), "clearValue", Q_ARG(QVariant, "a"));
    EXPECT_FALSE(call(storage.get(), "getValue", "a").isValid());
    EXPECT_EQ(call(storage.get(), "getValue", "b").toInt(), 2);
    QMetaObject::invokeMethod(storage.get(), "clearAll");
    EXPECT_FALSE(call(storage.get(), "getValue", "b").isValid());
    EXPECT_EQ(call(storage.get(), "setValue", "c", 3).toInt(), 1);
    auto reader = create("Storage { databaseName: \"clearing\" }\n");
    EXPECT_EQ(call(reader.get(), "getValue", "c").toInt(), 3);
}

// undefined, a function or an object that holds itself has no JSON text: writing it would leave NULL
// in place of the stored value and throw. It is refused, with error 11, before anything is written.
TEST(StorageTest, valueWithoutJsonTextIsRefusedWithErrorElevenAndTheStoredValueStays)
{
    // storeEach offers four values for which JSON.stringify gives no text: undefined and a
    // function give undefined, and the object and list that hold themselves make it throw. Each
    // setValue must return undefined rather than throw, and each appends one error to errors.
    auto storage =
        create("Storage { databaseName: \"refusals\"\n"
               "  property var errors: []\n  property var results: []\n"
               "  onStorageError: function(e) { errors = errors.concat([e]) }\n"
               "  function storeEach() {\n"
               "    var cycle = {}\n    cycle.self = cycle\n"
               "    var cyclicList = [1]\n    cyclicList.push(cyclicList)\n"
               "    var values = [undefined, function() { return 1 }, cycle, cyclicList]\n"
               "    for (var i = 0; i < values.length; ++i)\n"
               "      results = results.concat([setValue(\"highscore\", values[i]) === undefined])\n"
               "  }\n}\n");
    ASSERT_TRUE(storage);
    // A valid value is stored first, so the checks at the end can show that none of the refused
    // values replaced it.
    EXPECT_EQ(call(storage.get(), "setValue", "highscore", 5000).toInt(), 1);
    MessageLog log;
    ASSERT_TRUE(QMetaObject::invokeMethod(storage.get(), "storeEach"));
    EXPECT_EQ(storage->property("results").value<QJSValue>().toVariant().toList(),
              QVariantList({true, true, true, true}));
    const QVariantList errors = storage->property("errors").value<QJSValue>().toVariant().toList();
    ASSERT_EQ(errors.size(), 4);
    for (const QVariant& error : errors) {
        EXPECT_EQ(error.toMap().value("code").toInt(), 11);
        EXPECT_EQ(error.toMap().value("requestType").toString(), "setValue");
    }
    EXPECT_EQ(errors[0].toMap().value("message").toString(),
              "setValue for key 'highscore' and value 'undefined' failed");
    // The text of a list that holds itself would recurse until the stack is gone: it is only named.
    EXPECT_EQ(errors[3].toMap().value("message").toString(),
              "setValue for key 'highscore' and value '[object Array]' failed");
    // Refusals are reported only through storageError; no logged line contains "Error".
    EXPECT_TRUE(log.lines().filter("Error").isEmpty()) << log.lines().join('\n').toStdString();
    // Both the item, which reads through its cache, and a fresh item, which reads the database,
    // still get 5000.
    EXPECT_EQ(call(storage.get(), "getValue", "highscore").toInt(), 5000);
    auto fresh = create("Storage { databaseName: \"refusals\" }\n");
    EXPECT_EQ(call(fresh.get(), "getValue", "highscore").toInt(), 5000);
}

// Several values in one write: each is stored as setValue stores it, and a value without JSON text is
// refused, with the error setValue gives, while the others are still stored.
TEST(StorageTest, setValuesStoresEveryValueAndRefusesOnlyThoseWithoutJsonText)
{
    // setValues gets four keys, one of them undefined: its result is not 1, and the single error
    // carries the message setValue gives for key 'broken'.
    auto storage = create("Storage {\n  databaseName: \"together\"\n  property var errors: []\n"
                          "  onStorageError: function(e) { errors = errors.concat([e]) }\n"
                          "  function storeThree() { return setValues({ level: 3, name: \"ann\", "
                          "broken: undefined, flags: { sound: false } }) }\n}\n");
    ASSERT_TRUE(storage);
    EXPECT_NE(callQml(storage.get(), "storeThree").toInt(), 1);
    const QVariantList errors = storage->property("errors").toList();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].toMap().value("code").toInt(), 11);
    EXPECT_EQ(errors[0].toMap().value("message").toString(),
              "setValue for key 'broken' and value 'undefined' failed");
    // With cacheEnabled false every getValue goes to the database, so this reader sees the later
    // setValues of another item without being created anew.
    auto reader = create("Storage { databaseName: \"together\"; cacheEnabled: false }\n");
    EXPECT_EQ(call(reader.get(), "getValue", "level").toInt(), 3);
    EXPECT_EQ(call(reader.get(), "getValue", "name").toString(), "ann");
    EXPECT_EQ(call(reader.get(), "getValue", "flags").toMap().value("sound"), QVariant(false));
    // The refused key left no row at all, so hasValue is false rather than reading a stored null.
    EXPECT_FALSE(call(reader.get(), "hasValue", "broken").toBool());
    auto all = create("Storage {\n  databaseName: \"together\"\n"
                      "  function storeTwo() { return setValues({ level: 4, name: \"bo\" }) }\n}\n");
    EXPECT_EQ(callQml(all.get(), "storeTwo").toInt(), 1);
    EXPECT_EQ(call(reader.get(), "getValue", "level").toInt(), 4);
}

// A write that fails partway (a full disk, a damaged page; here a table that refuses one value) stores
// none of the values of one setValues, as it reports: the transaction is committed whatever its writes
// threw.
TEST(StorageTest, setValuesThatFailsPartwayStoresNone)
{
    // refuseOneValue makes the table in the database the Storage uses for "partway" (the
    // identifier plus "-partway") before the Storage writes to it, with a CHECK that refuses only
    // the JSON text of the string "refused". The escapes give the SQL literal '"refused"'.
    auto storage =
        create("import QtQuick.LocalStorage 2.15 as Sql\n"
               "Storage {\n  databaseName: \"partway\"\n  property var errors: []\n"
               "  onStorageError: function(e) { errors = errors.concat([e.message]) }\n"
               "  function refuseOneValue() {\n"
               "    Sql.LocalStorage.openDatabaseSync(system.getConfigValue(\"identifier\") + \"-partway\", "
               "\"1.0\", \"StorageDatabase\", 100000).transaction(function(tx) {\n"
               "      tx.executeSql(\"CREATE TABLE settings(setting TEXT UNIQUE, value TEXT CHECK (value <> "
               "'\\\"refused\\\"'))\") }) }\n"
               "  function storeTwo() { return setValues({ first: 1, second: \"refused\" }) }\n}\n");
    ASSERT_TRUE(storage);
    // The table has to exist before storeTwo, so the Storage writes into the table with the CHECK.
    ASSERT_TRUE(QMetaObject::invokeMethod(storage.get(), "refuseOneValue"));
    // setValues returns undefined, and both keys are reported: "first" alone would have been
    // stored, but the failure of "second" undid the whole batch.
    EXPECT_FALSE(callQml(storage.get(), "storeTwo").isValid());
    EXPECT_EQ(storage->property("errors").value<QJSValue>().toVariant().toStringList(),
              (QStringList{"setValue for key 'first' and value '1' failed",
                           "setValue for key 'second' and value 'refused' failed"}));
    // The reader has no cache, so it shows the database itself: "first" is absent, and a later
    // setValue of 2 passes the CHECK and is stored.
    auto reader = create("Storage { databaseName: \"partway\"; cacheEnabled: false }\n");
    EXPECT_FALSE(call(reader.get(), "getValue", "first").isValid()) << "stored although reported not stored";
    EXPECT_EQ(call(storage.get(), "setValue", "first", 2).toInt(), 1);
    EXPECT_EQ(call(reader.get(), "getValue", "first").toInt(), 2);
}

// A key is any string: one named like a member every script object inherits (__proto__, constructor,
// toString) is stored, read and reported like any other, by setValue and setValues alike.
TEST(StorageTest, keysNamedLikeInheritedMembersAreKeysLikeAnyOther)
{
    // attempt turns a result into text and a throw into "threw ..." so that a throw shows in the
    // comparison. together builds its map with defineProperty on a parsed object, because
    // assigning to "__proto__" would set the prototype instead of adding a key. read prints
    // JSON.stringify of the value, so 5 reads as "5" and a missing key as "undefined".
    const QByteArray storage =
        "Storage {\n  databaseName: \"names\"\n  property var errors: []\n"
        "  onStorageError: function(e) { errors = errors.concat([e.code]) }\n"
        "  function attempt(f) { try { return String(f()) } catch (e) { return 'threw ' + e } }\n"
        "  function one(key, value) { return attempt(function() { return setValue(key, value) }) }\n"
        "  function together(key, value) {\n"
        "    var map = JSON.parse('{}'); Object.defineProperty(map, key, { value: value, "
        "enumerable: true })\n"
        "    return attempt(function() { return setValues(map) }) }\n"
        "  function read(key, unused) { return attempt(function() { return JSON.stringify(getValue(key)) }) "
        "}\n"
        "  function has(key, unused) { return attempt(function() { return hasValue(key) }) }\n}\n";
    const QStringList names = {"__proto__", "constructor", "toString"};
    {
        // On an empty database every name is absent. Only the three reads report error 10;
        // hasValue reports nothing, so exactly three codes are expected.
        auto fresh = create(storage);
        ASSERT_TRUE(fresh);
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(call(fresh.get(), "has", name).toString(), "false");
            EXPECT_EQ(call(fresh.get(), "read", name).toString(), "undefined");
        }
        EXPECT_EQ(fresh->property("errors").value<QJSValue>().toVariant().toList(),
                  QVariantList({10, 10, 10}));
    }
    auto writer = create(storage);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(call(writer.get(), "together", name, 5).toString(), "1");
        EXPECT_EQ(call(writer.get(), "read", name).toString(), "5");
        // The temporary item made here lives until the end of the full expression, so it reads the
        // database with no cache, showing that the value was really stored under that key.
        EXPECT_EQ(call(create(storage).get(), "read", name).toString(), "5");
        EXPECT_EQ(call(writer.get(), "one", name, 6).toString(), "1");
        EXPECT_EQ(call(writer.get(), "read", name).toString(), "6");
        EXPECT_EQ(call(create(storage).get(), "read", name).toString(), "6");
    }
    // None of the six writes or the reads after them emitted an error.
    EXPECT_TRUE(writer->property("errors").value<QJSValue>().toVariant().toList().isEmpty());
}

// Every call reports its failure through storageError (reads 10, writes 11, clearValue 12, clearAll 13) and
// returns undefined; none throws, and a database another connection holds locked fails at once rather
// than after seconds.
TEST(StorageTest, aDamagedOrLockedDatabaseFailsEveryCallWithItsErrorAndNoThrow)
{
    // The text stops before databaseName and the closing brace, which expectEveryCallToFail
    // appends. attemptAll runs getValue, setValue, clearValue, clearAll, setValues and hasValue in
    // that order and joins what each returned, or "threw" with its error.
    const QByteArray storage =
        "Storage {\n  property var codes: []\n"
        "  onStorageError: function(e) { codes = codes.concat([e.code]) }\n"
        "  function attemptAll() {\n    var results = []\n"
        "    var calls = [function() { return getValue('k') }, function() { return "
        "setValue('k', 2) },\n"
        "      function() { return clearValue('k') }, function() { return clearAll() },\n"
        "      function() { return setValues({ a: 1 }) }, function() { return hasValue('k') }]\n"
        "    for (var i = 0; i < calls.length; ++i) {\n"
        "      try { results.push(String(calls[i]())) } catch (e) { results.push('threw ' + e) }\n"
        "    }\n    return results.join(' ') }\n";
    // The file name is the engine's offline-storage path for the identifier from main's
    // config.json, "com.example.storage-", plus the database name, with ".sqlite" added.
    const auto fileOf = [](const QString& name) {
        return app->declarativeView()->engine()->offlineStorageDatabaseFilePath("com.example.storage-" +
                                                                                name) +
               ".sqlite";
    };
    // Expected: five undefined results and false from hasValue, with codes 10, 11, 12 and 13 from
    // the first four calls and 11 from setValues, as setValue gives; hasValue adds no code.
    const auto expectEveryCallToFail = [&](const QByteArray& name) {
        auto item = create(storage + "  databaseName: \"" + name + "\"\n}\n");
        QVariant results;
        QMetaObject::invokeMethod(item.get(), "attemptAll", Q_RETURN_ARG(QVariant, results));
        EXPECT_EQ(results.toString(), "undefined undefined undefined undefined undefined false")
            << name.constData();
        EXPECT_EQ(item->property("codes").value<QJSValue>().toVariant().toList(),
                  QVariantList({10, 11, 12, 13, 11}))
            << name.constData();
        return item;
    };
    // 4096 bytes of 'x' with no SQLite header stand in place of the database before any item opens
    // it.
    writeTestFile(fileOf("damaged"), QByteArray(4096, 'x'));
    expectEveryCallToFail("damaged");

    // The writer makes the file and stores k = 1 before the other connection opens it, so there is
    // a real database to lock and a value to find once the lock is gone.
    auto writer = create("Storage { databaseName: \"locked\" }\n");
    call(writer.get(), "setValue", "k", 1);
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
    other.setDatabaseName(fileOf("locked"));
    ASSERT_TRUE(other.open());
    // BEGIN EXCLUSIVE makes the other connection hold the file, so every read and write of the
    // item fails while it is held.
    ASSERT_TRUE(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
    QElapsedTimer clock;
    clock.start();
    auto locked = expectEveryCallToFail("locked");
    // All six calls together must fail within 2.5 seconds, so none of them waits out a busy
    // timeout.
    EXPECT_LT(clock.elapsed(), 2500) << "a lock stalls the calls";
    // The QSqlDatabase handle is emptied before removeDatabase, since Qt warns when a connection
    // is removed while a handle still refers to it.
    QSqlQuery(other).exec("ROLLBACK");
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");
    // The same item works once the lock is released: k is still 1, because the failed setValue
    // changed nothing, and a new write succeeds.
    EXPECT_EQ(call(locked.get(), "getValue", "k").toInt(), 1);
    EXPECT_EQ(call(locked.get(), "setValue", "k", 3).toInt(), 1);
}

// What a game killed as it first made its database leaves: the next start stores and reads as on a first
// start, instead of failing every call from then on.
TEST(StorageTest, aDatabaseLeftHalfMadeByAKilledStartIsUsedAtTheNextStart)
{
    // One row: an empty .sqlite file, the state a start killed while first making its database can
    // leave.
    const struct
    {
        const char* identifier;
        QByteArray databaseBytes;
    } rows[] = {
        {"com.example.half-empty", QByteArray()},
    };
    for (const auto& row : rows) {
        // The child computes the path itself, with the application and identifier it will use, so
        // the file is written exactly where the next child looks.
        const QString base = runChild("--settings-database-path", row.identifier);
        writeTestFile(base + ".sqlite", row.databaseBytes);
        // Removing the .ini that the engine's offline storage keeps beside the .sqlite leaves only
        // the empty database file.
        QFile::remove(base + ".ini");
        // The first start must behave as a first start, reading 0 0 and writing 1; the second
        // start must then read 1 1.
        EXPECT_EQ(runChild("--settings-count", row.identifier, "1"), "read 0 0\nwrote 1") << row.identifier;
        EXPECT_EQ(runChild("--settings-count", row.identifier, "1"), "read 1 1\nwrote 2") << row.identifier;
    }
}

// Games killed after a number of writes a seed picks, each started again: the two values written together
// are read back equal, no confirmed write is lost, and the store still takes writes.
// ZANTH_STORAGE_KILL_RUNS=<n> runs more seeds than CI; a failing run names its seed.
TEST(StorageTest, aGameKilledAtAnyWriteReadsEveryConfirmedWriteBackWhole)
{
    // Each seed gives a repeatable run, and SCOPED_TRACE names that seed in any failure.
    for (const unsigned seed : seedRuns("ZANTH_STORAGE_KILL", 3)) {
        SCOPED_TRACE(seedTrace("ZANTH_STORAGE_KILL", seed));
        std::mt19937 random(seed);
        const QString identifier = "com.example.killed-" + QString::number(seed);
        int confirmed = 0;
        // Three starts share one identifier, and each is killed after kill confirmed writes, kill
        // being 0 to 19; with 0 the child is killed as soon as it has started.
        for (int start = 0; start < 3; ++start) {
            const int kill = int(random() % 20);
            QTemporaryDir dir;
            QProcess child;
            startChild(child, dir, "--settings-count", identifier, "1000");
            QStringList lines;
            int wrote = 0;
            // Reads whole lines until kill "wrote" lines have arrived, the child has stopped, or
            // no output has come for 60 seconds.
            while (wrote < kill && child.state() != QProcess::NotRunning && child.waitForReadyRead(60000)) {
                while (child.canReadLine()) {
                    lines << QString::fromUtf8(child.readLine()).trimmed();
                    // The bool adds 1 only for a "wrote" line, so the "read" line does not count.
                    wrote += lines.last().startsWith("wrote ");
                }
            }
            child.kill();
            child.waitForFinished(60000);
            // Lines already sent but not yet read are read after the kill, so writes confirmed
            // just before it count as confirmed too.
            lines += QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            ASSERT_FALSE(lines.contains("failed")) << lines.join('\n').toStdString();
            // A child killed before printing its first line is not checked. n and m must be equal.
            // n may exceed confirmed by at most 1, a write that committed before the kill but was
            // never printed: with confirmed 7, reading 8 passes and 9 fails.
            if (!lines.isEmpty() && lines.first().startsWith("read ")) {
                const QStringList read = lines.first().split(' ');
                EXPECT_EQ(read.value(1), read.value(2)) << "values written together came back apart";
                EXPECT_GE(read.value(1).toInt(), confirmed) << "a confirmed write was lost";
                EXPECT_LE(read.value(1).toInt(), confirmed + 1) << "a write came back twice";
            }
            // Every child stores increasing values, so the last "wrote" line holds the highest
            // confirmed value.
            for (const QString& line : std::as_const(lines))
                if (line.startsWith("wrote "))
                    confirmed = line.mid(6).toInt();
        }
        // A final start that is not killed must read both values equal, to confirmed or one more,
        // and must still write the next value.
        const QStringList last = runChild("--settings-count", identifier, "1").split('\n');
        ASSERT_EQ(last.size(), 2);
        const int read = last[0].split(' ').value(1).toInt();
        EXPECT_TRUE(read == confirmed || read == confirmed + 1) << last[0].toStdString();
        EXPECT_EQ(last[0], QString("read %1 %1").arg(read));
        EXPECT_EQ(last[1], QString("wrote %1").arg(read + 1));
        // HasFailure is checked after each seed, so the first failing seed ends the loop rather
        // than repeating its failure across the later seeds.
        if (::testing::Test::HasFailure())
            break;
    }
}

// The script's setMultiData is there for its callers and writes nothing.
TEST(StorageTest, setMultiDataOfTheScriptWritesNothing)
{
    // The script is imported directly into an Item that declares databaseName, cacheEnabled and
    // logOutputStorageEnabled, as a Storage has them. The qrc URL makes "../scripts/storage.js"
    // resolve to qrc:/qml/Zanth/scripts/storage.js.
    std::unique_ptr<QObject> storage =
        createQml(app->declarativeView()->engine(),
                  "import QtQuick 2.15\nimport \"../scripts/storage.js\" as StorageScript\n"
                  "Item {\n  id: storage\n  property string databaseName: \"multi\"\n"
                  "  property bool cacheEnabled: true\n  property bool logOutputStorageEnabled: false\n"
                  "  function writeTwo() { StorageScript.setMultiData({ a: 1, b: 2 }); "
                  "return StorageScript.getData(\"a\") === undefined }\n}\n",
                  QUrl(QStringLiteral("qrc:/qml/Zanth/core/MultiDataTest.qml")));
    ASSERT_TRUE(storage);
    QVariant nothingWritten;
    ASSERT_TRUE(QMetaObject::invokeMethod(storage.get(), "writeTwo", Q_RETURN_ARG(QVariant, nothingWritten)));
    EXPECT_TRUE(nothingWritten.toBool());
}

TEST(SettingsTest, valuesWrittenInOneProcessAreReadInTheNext)
{
    // The first child stores sound off, a username and customData; the second child's Settings
    // reads them back, with music still at its default of 1.
    EXPECT_EQ(runChild("--write-settings", "com.example.settings"), "written");
    EXPECT_EQ(runChild("--read-settings", "com.example.settings"),
              "completed=1 sound=0 music=1 user=ann level=3");
}

TEST(SettingsTest, firstStartStoresTheGamesDefaults)
{
    // With a new identifier nothing is stored yet, so the Settings shows its own QML defaults,
    // soundEnabled true and username "default".
    EXPECT_EQ(runChild("--read-settings", "com.example.fresh"),
              "completed=1 sound=1 music=1 user=default level=0");
}

// A database is written to disk at each commit: a first start reads without creating anything, then
// stores all the defaults, and the table they go in, in one transaction rather than one each.
TEST(SettingsTest, firstStartCommitsTheDefaultsTogether)
{
    // The first start must make one commit. The second child's Settings declares username
    // "default", but it reads the empty username stored at the first start, so the stored value
    // wins over the declared one.
    EXPECT_EQ(runChild("--first-start-settings-commits", "com.example.commits"), "completed=1 commits=1");
    EXPECT_EQ(runChild("--read-settings", "com.example.commits"),
              "completed=1 sound=1 music=1 user= level=0");
}

// Written before the settings completed, in the root's Component.onCompleted (username) and in the content
// a Loader makes at start (maximumHighscore, customData): the property and the store hold the game's value.
TEST(SettingsTest, aValueTheGameWritesBeforeTheSettingsCompleteWinsAndIsStoredOnEveryStart)
{
    // Run twice with one identifier: the value 7 of the second start must replace the stored 5
    // both in the properties and in the store.
    EXPECT_EQ(runChild("--game-writes-settings-at-start", "com.example.early", "5"),
              "user=5,5 level=5,5 highscore=5,5");
    EXPECT_EQ(runChild("--game-writes-settings-at-start", "com.example.early", "7"),
              "user=7,7 level=7,7 highscore=7,7");
}

// The database driver loaded ahead, a first database opens without loading a library, and the loading
// leaves no connection of its own behind.
TEST(SettingsTest, aDatabaseOpenedAfterTheDriverWasLoadedAheadLoadsNoLibrary)
{
    // Expected: the value was stored and read back, no library was loaded by the opening, and one
    // connection remains, the storage's own.
    EXPECT_EQ(runChild("--settings-driver-ahead", "com.example.ahead"), "n=1 libraries=0 connections=1");
}

TEST(SettingsTest, ignoredPropertyIsNeitherLoadedNorStored)
{
    // The ignored maximumHighscore is never stored, so it prints empty, while soundEnabled is
    // stored as the JSON text true.
    EXPECT_EQ(runChild("--ignored-settings", "com.example.ignored"), "highscore= sound=true");
}

TEST(SettingsTest, customDataSetToUndefinedIsRefusedAndTheStoredDataStays)
{
    // This Settings uses the test process's own settings database, identifier com.example.storage,
    // which the Storage item below then reads.
    auto settings = create("Settings {\n  property int errorCode: 0\n"
                           "  onStorageError: function(e) { errorCode = e.code }\n"
                           "  function forget() { customData = undefined }\n}\n");
    ASSERT_TRUE(settings);
    // A valid customData is stored first, so the refused undefined, error 11, leaves level 7 in
    // the store.
    settings->setProperty("customData", QVariantMap{{"level", 7}});
    ASSERT_TRUE(QMetaObject::invokeMethod(settings.get(), "forget"));
    EXPECT_EQ(settings->property("errorCode").toInt(), 11);
    auto storage = create("Storage { databaseName: \"settings\" }\n");
    EXPECT_EQ(call(storage.get(), "getValue", "customData").toMap().value("level").toInt(), 7);
}

// A stored value its property can't hold (another type, from an older version or a damaged store) is
// left as it is; the settings after it still load, and the player's later changes are still stored.
TEST(SettingsTest, aStoredValueThePropertyCantHoldLeavesTheOtherSettingsLoadedAndStored)
{
    auto storage = create("Storage { databaseName: \"settings\" }\n");
    // A string is stored for the int property maximumHighscore before any Settings item is made,
    // so the Settings finds it while loading.
    call(storage.get(), "setValue", "maximumHighscore", "many");
    call(storage.get(), "setValue", "username", "ann");
    MessageLog log;
    auto settings = create("Settings {}\n");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->property("fullyCompleted").toBool());
    // The property keeps 0 while username, stored after it, still loads as "ann".
    EXPECT_EQ(settings->property("maximumHighscore").toInt(), 0);
    EXPECT_EQ(settings->property("username").toString(), "ann");
    EXPECT_EQ(
        log.lines().filter("ERROR: Settings: the stored value of maximumHighscore can't be taken").size(), 1)
        << log.lines().join('\n').toStdString();
    settings->setProperty("musicEnabled", false);
    auto reader = create("Storage { databaseName: \"settings\" }\n");
    EXPECT_EQ(call(reader.get(), "getValue", "musicEnabled").toBool(), false);
    // The unusable stored value is left unchanged until the player sets the property, and then 12
    // replaces it.
    EXPECT_EQ(call(reader.get(), "getValue", "maximumHighscore").toString(), "many");
    settings->setProperty("maximumHighscore", 12);
    auto later = create("Storage { databaseName: \"settings\" }\n");
    EXPECT_EQ(call(later.get(), "getValue", "maximumHighscore").toInt(), 12);
    // Removes the keys this test stored, so later tests in this process that open the settings
    // database do not find them.
    for (const char* key : {"maximumHighscore", "username", "musicEnabled"})
        QMetaObject::invokeMethod(reader.get(), "clearValue", Q_ARG(QVariant, QString::fromLatin1(key)));
}

// xx_XX has no translation file, so setting it leaves language at the value it had before.
TEST(SettingsTest, languageWithoutTranslationFileFallsBackToTheActiveLanguage)
{
    auto settings = create("Settings {}\n");
    ASSERT_TRUE(settings);
    const QString active = settings->property("language").toString();
    EXPECT_FALSE(active.isEmpty());
    settings->setProperty("language", "xx_XX");
    EXPECT_EQ(settings->property("language").toString(), active);
}

int main(int argc, char** argv)
{
    // Every child mode contains "settings", so a child start takes this path, with an empty
    // argument when none was given, and never reaches gtest.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0 && std::strstr(argv[1], "settings"))
        return childMain(argv[1], argc > 2 ? argv[2] : "");
    // The folder lives until main returns, and the working directory is moved into it, so the
    // config.json and the t.qml URLs of create all point there.
    QTemporaryDir dir;
    writeTestFile(
        dir.filePath("qml/config.json"),
        "{ \"identifier\": \"com.example.storage\", \"title\": \"Storage Test\", \"stage\": \"test\" }");
    QDir::setCurrent(dir.path());
    // InitGoogleTest removes the gtest flags it takes from argc and argv before the application is
    // given them.
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        ZanthApplication application(argc, argv);
        app = &application;
        application.registerDeclarativeItems();
        ZanthTranslation translation;
        // Exposed as "translation" to every item the tests create on this engine.
        application.declarativeView()->rootContext()->setContextProperty("translation", &translation);
        result = RUN_ALL_TESTS();
    }
    return result;
}
