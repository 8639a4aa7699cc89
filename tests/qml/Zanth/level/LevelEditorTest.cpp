// The level editor on a game of its own: a recording entity manager, a level loader and the three
// storage locations, with exports read back from the documents folder.

#include "LoopbackHttpServer.h"
#include "MessageLog.h"
#include "Zanth/gamenetwork/GameNetworkHost.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Exports are read back from here; the trailing slash lets callers append a bare file name such as
// "evil.json".
QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/";
}

// Lives under the working directory; start() hands it to the editor without the trailing slash, as
// a file URL in applicationJSONLevelsDirectory, so every JSON file written here is offered to the
// editor as a shipped level.
QString shippedLevels()
{
    return QDir::currentPath() + "/shipped/";
}

// A LevelBase that adds its own custom data before a save and counts the records it was given.
const QByteArray kLevelFile = "import QtQuick 2.15\nimport Zanth 1.0\nLevelBase {\n"
                              "    property int loadedCount: 0\n"
                              "    onLevelLoaded: loadedCount += 1\n"
                              "    onLevelAboutToBeSaved: {\n"
                              "        levelData.customData = { fromLevel: \"tower\" }\n"
                              "        levelData.levelMetaData = { levelName: \"tower level\" }\n    }\n}\n";

// Each test builds its game through start(); a second start() replaces the first game, and the
// recording entity manager inside it counts created entities and removals so a test can tell what
// a load or save did.
class LevelEditorTest : public ::testing::Test
{
protected:
    std::unique_ptr<QObject> game;

    // Runs before any start(): Level1.qml must exist in the working directory before a record
    // names it as levelBaseUrl, and the shipped folder is emptied and made again so files from
    // earlier tests never show up in applicationJSONLevels.
    void SetUp() override
    {
        writeTestFile(QDir::currentPath() + "/Level1.qml", kLevelFile);
        QDir(shippedLevels()).removeRecursively();
        QDir().mkpath(shippedLevels());
    }
    void TearDown() override
    {
        // Only when a game was started, since editor() reads from the game; clearing the levels
        // keeps stored records of one test out of the next.
        if (game)
            callQml(editor(), "clearAllLevels");
    }

    // editorProperties is spliced inside the LevelEditor block, so it must be whole property lines
    // ending in a newline. The fake manager's storeEntitiesAsJson returns its entities map,
    // holding e1 at (32, 64) until moveFirst sets its x to 999;
    // createEntityFromEntityTypeAndVariationType returns the type plus a running count, or
    // undefined when the record has no entityType.
    QObject* start(const QByteArray& editorProperties = "")
    {
        game = GameNetworkHost::instance().create(
            "Item {\n    property alias editor: levelEditor\n    property alias loader: levelLoader\n"
            "    property alias manager: entityManager\n"
            "    QtObject {\n        id: entityManager\n"
            "        property var entities: ({ e1: { entityId: \"e1\", entityType: \"box\", x: 32, y: 64 } "
            "})\n"
            "        property int created: 0\n        property int removals: 0\n"
            "        function storeEntitiesAsJson(types) { return entities }\n"
            "        function createEntityFromEntityTypeAndVariationType(entity) {\n"
            "            if (!entity.entityType) return undefined\n"
            "            created += 1\n            return entity.entityType + created\n        }\n"
            "        function removeEntitiesByFilter(types) { removals += 1 }\n"
            "        function moveFirst() { entities.e1.x = 999 }\n    }\n"
            "    LevelLoader { id: levelLoader }\n"
            "    LevelEditor {\n        id: levelEditor\n        levelLoader: levelLoader\n"
            "        applicationJSONLevelsDirectory: \"" +
            QUrl::fromLocalFile(shippedLevels().chopped(1)).toString().toUtf8() + "\"\n" + editorProperties +
            "    }\n}\n");
        // The fixture keeps ownership in game; the raw pointer serves the ASSERT_TRUE in each test
        // and the accessors below.
        return game.get();
    }
    QObject* editor() const { return game->property("editor").value<QObject*>(); }
    QObject* manager() const { return game->property("manager").value<QObject*>(); }
    // Read anew on each call, so it follows whatever the loader holds now; tests expect null when
    // no level base has been loaded.
    QObject* loadedLevel() const
    {
        return game->property("loader").value<QObject*>()->property("loadedLevel").value<QObject*>();
    }
    // The editor's record as a map; an empty map when there is no current record or it has no
    // levelMetaData.
    QVariantMap currentMeta() const
    {
        return qmlProperty(editor(), "currentLevelData").toMap().value("levelMetaData").toMap();
    }
};

// A missing or unreadable file, or text whose top level isn't a JSON object, gives an empty
// object, so key checks then fail as ordinary expectations.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

TEST_F(LevelEditorTest, aNewLevelIsSavedOnceUnderItsIdAndDuplicatedUnderAnother)
{
    ASSERT_TRUE(start());
    QSignalSpy saved(editor(), SIGNAL(saveLevelFinished()));
    callQml(editor(), "createNewLevel");
    callQml(editor(), "saveCurrentLevel");
    // The finished signal has already arrived when saveCurrentLevel returns: the spy is checked
    // without waiting.
    ASSERT_EQ(saved.size(), 1);
    const QVariant levelId = qmlProperty(editor(), "currentLevelId");
    EXPECT_EQ(qmlProperty(editor(), "currentLevelName").toString(), "DefaultLevelName");
    EXPECT_EQ(currentMeta().value("storageLocation").toString(), "authorGenerated");
    // Kept to show that the second save leaves the creation time as it was.
    const QString created = currentMeta().value("creationTime").toString();

    // Save properties are merged into the record's meta data: difficulty 3 appears while the id
    // and creation time stay, and no second record is added.
    callQml(editor(), "saveCurrentLevel", {QVariantMap{{"levelMetaData", QVariantMap{{"difficulty", 3}}}}});
    EXPECT_EQ(qmlProperty(editor(), "currentLevelId"), levelId);
    EXPECT_EQ(currentMeta().value("creationTime").toString(), created);
    EXPECT_EQ(currentMeta().value("difficulty").toInt(), 3);
    EXPECT_EQ(qmlProperty(editor(), "authorGeneratedLevels").toList().size(), 1);

    // The copy takes its own save properties, so it is named copy while the first record keeps
    // DefaultLevelName.
    callQml(editor(), "duplicateCurrentLevel",
            {QVariantMap{{"levelMetaData", QVariantMap{{"levelName", "copy"}}}}});
    EXPECT_NE(qmlProperty(editor(), "currentLevelId"), levelId);
    const QVariantList levels = qmlProperty(editor(), "authorGeneratedLevels").toList();
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels[0].toMap().value("levelName").toString(), "DefaultLevelName");
    EXPECT_EQ(levels[1].toMap().value("levelName").toString(), "copy");
    // Entity data comes from the manager when the copy is made: its only entity, e1.
    EXPECT_EQ(qmlProperty(editor(), "currentLevelData").toMap().value("entityData").toMap().keys(),
              QStringList{"e1"});

    // The current record is a copy: moving an entity afterwards must not change it.
    callQml(manager(), "moveFirst");
    // 32 is e1's x when the copy was made; 999 here would mean the record shares the manager's
    // object.
    EXPECT_EQ(valueAt(qmlProperty(editor(), "currentLevelData"), {"entityData", "e1", "x"}), 32);
}

TEST_F(LevelEditorTest, removingTakesTheCurrentLevelOutAndWithoutOneFailsWithCodeThree)
{
    ASSERT_TRUE(start());
    QSignalSpy errors(editor(), SIGNAL(levelError(QVariant)));
    QSignalSpy removed(editor(), SIGNAL(removeLevelFinished(QString)));
    // With no current level there is nothing to remove: one levelError and no removeLevelFinished.
    callQml(editor(), "removeCurrentLevel");
    ASSERT_EQ(errors.size(), 1);
    // The error arrives as a JS value, so its code is read as a property of the QJSValue rather
    // than from a map.
    EXPECT_EQ(errors[0][0].value<QJSValue>().property("code").toInt(), 3);
    EXPECT_EQ(removed.size(), 0);

    callQml(editor(), "createNewLevel");
    callQml(editor(), "saveCurrentLevel");
    callQml(editor(), "removeCurrentLevel");
    ASSERT_EQ(removed.size(), 1);
    // The finished signal carries the level's name, not its id.
    EXPECT_EQ(removed[0][0].toString(), "DefaultLevelName");
    EXPECT_TRUE(qmlProperty(editor(), "authorGeneratedLevels").toList().isEmpty());
    // With its level removed the editor has no current level, so its id reads as an invalid
    // variant.
    EXPECT_FALSE(qmlProperty(editor(), "currentLevelId").isValid());
}

TEST_F(LevelEditorTest, aFailedSaveReportsCodeFourInsteadOfSuccess)
{
    ASSERT_TRUE(start());
    // Writes straight into the database named authorGenerated, the storage location new levels are
    // saved to, as the first test shows.
    auto store = GameNetworkHost::instance().create("Storage { databaseName: \"authorGenerated\" }\n");
    QVariantList levels;
    // Ids 1 to 10001, the whole range new ids are drawn from, so the save has no free id left.
    for (int levelId = 1; levelId <= 10001; ++levelId)
        levels.append(QVariantMap{{"levelId", levelId}});
    ASSERT_EQ(callQml(store.get(), "setValue", {"levels", levels}).toInt(), 1);

    QSignalSpy errors(editor(), SIGNAL(levelError(QVariant)));
    QSignalSpy saved(editor(), SIGNAL(saveLevelFinished()));
    callQml(editor(), "createNewLevel");
    callQml(editor(), "saveCurrentLevel");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].value<QJSValue>().property("code").toInt(), 4);
    EXPECT_EQ(saved.size(), 0);
    // A failed save leaves no current level behind, so its id stays invalid.
    EXPECT_FALSE(qmlProperty(editor(), "currentLevelId").isValid());
}

TEST_F(LevelEditorTest, anExportedLevelComesBackAsAShippedLevelUnderItsIdAfterARestart)
{
    ASSERT_TRUE(start());
    // With no current level the export is still written, under the name UndefinedLevel.json.
    callQml(editor(), "exportLevelAsFile");
    EXPECT_TRUE(QFile::exists(documents() + "UndefinedLevel.json"));

    callQml(editor(), "createNewLevel",
            {QVariantMap{{"levelMetaData", QVariantMap{{"levelName", "exported"}}}}});
    callQml(editor(), "saveCurrentLevel");
    const int levelId = qmlProperty(editor(), "currentLevelId").toInt();
    QSignalSpy exported(editor(), SIGNAL(exportLevelAsFileFinished()));
    // The name's parent-directory parts are dropped: the file lands in the documents folder as
    // evil.json, and the cleaned path two levels up must not exist.
    callQml(editor(), "exportLevelAsFile", {"../../evil"});
    ASSERT_EQ(exported.size(), 1);
    EXPECT_FALSE(QFile::exists(QDir::cleanPath(documents() + "../../evil.json")));
    const QJsonObject level = readJson(documents() + "evil.json");
    // Exactly these four top-level keys; QJsonObject::keys is sorted, so the order is fixed.
    EXPECT_EQ(level.keys(),
              (QStringList{"customData", "editableComponentData", "entityData", "levelMetaData"}));
    EXPECT_EQ(level.value("levelMetaData").toObject().value("levelId").toInt(), levelId);

    // The shipped folder gets the export, a truncated JSON file and a file whose top level is an
    // array; only the export must count as a level after the restart.
    ASSERT_TRUE(QFile::copy(documents() + "evil.json", shippedLevels() + "evil.json"));
    writeTestFile(shippedLevels() + "broken.json", "{ \"levelMetaData\": { \"levelId\": 5, ");
    writeTestFile(shippedLevels() + "notALevel.json", "[1, 2, 3]");
    // Set up before the second start, so the warnings written while the shipped folder is read are
    // caught.
    MessageLog log;
    // The new game replaces the old one, and its editor already lists the shipped levels when
    // start returns.
    ASSERT_TRUE(start());
    const QVariantList shipped = qmlProperty(editor(), "applicationJSONLevels").toList();
    ASSERT_EQ(shipped.size(), 1);
    EXPECT_EQ(shipped[0].toMap().value("levelId").toInt(), levelId);
    EXPECT_EQ(shipped[0].toMap().value("storageLocation").toString(), "applicationJSON");
    // One log line per skipped file: broken.json and notALevel.json.
    EXPECT_EQ(log.lines().filter("skipped the malformed level file").size(), 2);
}

TEST_F(LevelEditorTest, aLevelBaseIsLoadedBesideTheLoaderAndAddsItsDataToASave)
{
    ASSERT_TRUE(start());
    QSignalSpy loaded(editor(), SIGNAL(loadLevelFinished()));
    // levelBaseUrl names the file SetUp wrote; creating the level loads it through the loader, and
    // its onLevelLoaded counts one.
    callQml(editor(), "createNewLevel",
            {QVariantMap{{"levelMetaData", QVariantMap{{"levelBaseUrl", "Level1.qml"}}}}});
    QObject* level = loadedLevel();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->property("loadedCount").toInt(), 1);
    callQml(editor(), "saveCurrentLevel");
    // The level's onLevelAboutToBeSaved runs within the save, so the customData it writes ends up
    // in the editor's record.
    EXPECT_EQ(valueAt(qmlProperty(editor(), "currentLevelData"), {"customData", "fromLevel"}), "tower");
    // The level's own levelData gets the id the save assigned.
    EXPECT_EQ(
        qmlProperty(level->property("levelData").value<QObject*>(), "levelMetaData").toMap().value("levelId"),
        qmlProperty(editor(), "currentLevelId"));
    // The level's own name counts only where the save properties give none.
    EXPECT_EQ(qmlProperty(editor(), "currentLevelName").toString(), "tower level");
    callQml(editor(), "saveCurrentLevel",
            {QVariantMap{{"levelMetaData", QVariantMap{{"levelName", "mine"}}}}});
    EXPECT_EQ(qmlProperty(editor(), "currentLevelName").toString(), "mine");

    // Loading the same level again replaces its entities instead of adding a second set.
    const QVariantMap meta = currentMeta();
    // Baseline, so only the two loads below are counted.
    const int removalsBefore = manager()->property("removals").toInt();
    callQml(editor(), "loadSingleLevel", {meta});
    // Each load calls removeEntitiesByFilter once before creating e1, so removals rise by 2 and
    // created goes from 0 to 2 instead of piling up.
    callQml(editor(), "loadSingleLevel", {meta});
    EXPECT_EQ(loaded.size(), 2);
    EXPECT_EQ(manager()->property("removals").toInt(), removalsBefore + 2);
    EXPECT_EQ(manager()->property("created").toInt(), 2);
}

TEST_F(LevelEditorTest, aStaticQmlLevelTakesItsEntitiesFromItsFileNotFromTheRecord)
{
    // The entry's entityData with e7 is there only to show it is not used when the level is
    // loaded.
    ASSERT_TRUE(start("        qmlLevelList: [{ levelMetaData: { levelId: 1, levelName: \"first\", "
                      "levelBaseUrl: \"Level1.qml\" }, entityData: { e7: { entityType: \"box\" } } }]\n"));
    const QVariantList levels = qmlProperty(editor(), "applicationQMLLevels").toList();
    ASSERT_EQ(levels.size(), 1);
    callQml(editor(), "loadSingleLevel", {levels[0]});
    ASSERT_TRUE(loadedLevel());
    // No entity came from the record's e7: created stays 0.
    EXPECT_EQ(manager()->property("created").toInt(), 0);
    EXPECT_EQ(qmlProperty(editor(), "currentLevelName").toString(), "first");
}

TEST_F(LevelEditorTest, aShippedLevelPointingAtRemoteQmlIsRefusedWithoutARequest)
{
    LoopbackHttpServer server;
    // The server would answer with valid QML, so a refusal can't come from a failed download.
    server.answer("/evil.qml", LoopbackAnswer{200, "import QtQuick 2.15\nItem {}\n"});
    // A shipped record whose levelBaseUrl is an http URL on the loopback server.
    writeTestFile(shippedLevels() + "remote.json",
                  "{ \"levelMetaData\": { \"levelId\": 9, \"levelName\": \"remote\", \"levelBaseUrl\": \"" +
                      server.baseUrl().toUtf8() + "/evil.qml\" } }");
    ASSERT_TRUE(start());
    QSignalSpy loaded(editor(), SIGNAL(loadLevelFinished()));
    const QVariantList shipped = qmlProperty(editor(), "applicationJSONLevels").toList();
    ASSERT_EQ(shipped.size(), 1);
    callQml(editor(), "loadSingleLevel", {shipped[0]});
    // A request of our own, made after the refusal and answered: one the editor started would have come.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> marker(network.get(QNetworkRequest(QUrl(server.baseUrl() + "/marker"))));
    // Waits until the marker reply finishes; on timeout the message shows the network error.
    ASSERT_TRUE(eventually([&] { return marker->isFinished(); })) << marker->errorString().toStdString();
    // Only the marker reached the server: the editor sent no request for evil.qml.
    EXPECT_EQ(server.requests(), QList<QByteArray>({"/marker"}));
    EXPECT_EQ(loaded.size(), 0);
    EXPECT_EQ(loadedLevel(), nullptr);
}

int main(int argc, char** argv)
{
    // The process's exit code is whatever GameNetworkHost::runTests returns for these arguments.
    return GameNetworkHost::runTests(argc, argv);
}
