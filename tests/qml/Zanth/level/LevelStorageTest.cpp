// The level records of one storage location: ids, times, and what a save leaves in the store.

#include "Zanth/gamenetwork/GameNetworkHost.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each test opens a location of its own, so that the databases of earlier tests don't show.
std::unique_ptr<QObject> levelStorage(const char* location)
{
    // LevelStorage is internal to the library: reach it through a component of the level folder.
    return GameNetworkHost::instance().create(
        QByteArray("import \"qrc:/qml/Zanth/level\"\nLevelStorage { storageLocation: \"") + location +
        "\" }\n");
}

// An empty map when the record or its levelMetaData is missing, because toMap of an invalid
// variant is empty.
QVariantMap metaOf(const QVariant& record)
{
    return record.toMap().value("levelMetaData").toMap();
}

bool isUtcTimeText(const QString& text)
{
    // Weekday, two-digit day, month, four-digit year, time and GMT, for example "Thu, 01 Jan 1970
    // 00:00:00 GMT"; static, so it is built once.
    static const QRegularExpression form(
        "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
        "\\d\\d:\\d\\d:\\d\\d GMT$");
    return form.match(text).hasMatch();
}

} // namespace

TEST(LevelStorage, aNewLevelGetsAnIdAndEqualTimesWhichASecondSaveKeeps)
{
    auto storage = levelStorage("drawsIds");
    ASSERT_TRUE(storage);
    // The storageLocation given in the record is overwritten with the storage's own location,
    // drawsIds.
    const QVariantMap record{
        {"levelMetaData", QVariantMap{{"levelName", "one"}, {"storageLocation", "elsewhere"}}},
        {"entityData", QVariantMap{}}};
    ASSERT_TRUE(callQml(storage.get(), "saveLevel", {record}).toBool());
    const QVariantMap first = metaOf(qmlProperty(storage.get(), "currentActiveLevel"));
    // No id was given, so one is drawn from 1 to 10001.
    const int levelId = first.value("levelId").toInt();
    EXPECT_GE(levelId, 1);
    EXPECT_LE(levelId, 10001);
    // A new level's creation and modification times are the same text.
    EXPECT_EQ(first.value("creationTime"), first.value("lastModificationTime"));
    EXPECT_TRUE(isUtcTimeText(first.value("lastModificationTime").toString()))
        << first.value("lastModificationTime").toString().toStdString();
    EXPECT_EQ(first.value("storageLocation").toString(), "drawsIds");

    QVariantMap again = record;
    QVariantMap meta = first;
    // An old creation time sent with the second save must come back unchanged: the save keeps what
    // the record carries.
    meta["creationTime"] = "Thu, 01 Jan 1970 00:00:00 GMT";
    again["levelMetaData"] = meta;
    ASSERT_TRUE(callQml(storage.get(), "saveLevel", {again}).toBool());
    const QVariantMap second = metaOf(qmlProperty(storage.get(), "currentActiveLevel"));
    EXPECT_EQ(second.value("levelId").toInt(), levelId);
    EXPECT_EQ(second.value("creationTime").toString(), "Thu, 01 Jan 1970 00:00:00 GMT");
    // Same id, so the second save replaces the record instead of adding one.
    EXPECT_EQ(qmlProperty(storage.get(), "allLevels").toList().size(), 1);

    callQml(storage.get(), "getLevel", {levelId});
    EXPECT_EQ(metaOf(qmlProperty(storage.get(), "currentActiveLevel")).value("levelName").toString(), "one");
    // An id that isn't stored leaves currentActiveLevel invalid.
    callQml(storage.get(), "getLevel", {levelId + 1});
    EXPECT_FALSE(qmlProperty(storage.get(), "currentActiveLevel").isValid());
}

TEST(LevelStorage, aGivenIdIsKeptAndMayExistInTwoLocations)
{
    auto first = levelStorage("keepsIdsA");
    auto second = levelStorage("keepsIdsB");
    // Both locations get the same given id 77; removing it from the first must leave the second's
    // copy.
    const QVariantMap record{{"levelMetaData", QVariantMap{{"levelId", 77}, {"levelName", "shipped"}}}};
    ASSERT_TRUE(callQml(first.get(), "saveLevel", {record}).toBool());
    ASSERT_TRUE(callQml(second.get(), "saveLevel", {record}).toBool());
    EXPECT_EQ(metaOf(qmlProperty(second.get(), "currentActiveLevel")).value("levelId").toInt(), 77);

    callQml(first.get(), "removeLevel", {77});
    // Removing the active level also clears currentActiveLevel.
    EXPECT_FALSE(qmlProperty(first.get(), "currentActiveLevel").isValid());
    EXPECT_TRUE(qmlProperty(first.get(), "allLevels").toList().isEmpty());
    callQml(second.get(), "getLevel", {77});
    EXPECT_EQ(metaOf(qmlProperty(second.get(), "currentActiveLevel")).value("levelName").toString(),
              "shipped");
}

TEST(LevelStorage, aFullLocationRefusesANewLevelInsteadOfDrawingForever)
{
    auto storage = levelStorage("full");
    QVariantList levels;
    // Every id from 1 to 10001 is taken, so no new id can be drawn.
    for (int levelId = 1; levelId <= 10001; ++levelId)
        levels.append(QVariantMap{{"levelId", levelId}});
    ASSERT_EQ(callQml(storage.get(), "setValue", {"levels", levels}).toInt(), 1);
    // saveLevel returns false instead of drawing without end.
    EXPECT_FALSE(
        callQml(storage.get(), "saveLevel", {QVariantMap{{"levelMetaData", QVariantMap{}}}}).toBool());

    // Index 4321 holds id 4322 because ids start at 1; it becomes the only free id, and the next
    // save must get it.
    levels.removeAt(4321);
    ASSERT_EQ(callQml(storage.get(), "setValue", {"levels", levels}).toInt(), 1);
    ASSERT_TRUE(
        callQml(storage.get(), "saveLevel", {QVariantMap{{"levelMetaData", QVariantMap{}}}}).toBool());
    EXPECT_EQ(metaOf(qmlProperty(storage.get(), "currentActiveLevel")).value("levelId").toInt(), 4322);
}

int main(int argc, char** argv)
{
    return GameNetworkHost::runTests(argc, argv);
}
