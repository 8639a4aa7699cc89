// Entities and their manager, driven from QML on the engine started in the test process.

#include <gtest/gtest.h>

#include "InProcessEngine.h"
#include "MessageLog.h"
#include "QmlCall.h"
#include "QtPrinters.h"

#include "base_nodes/ZTNode.h"
#include "scenegraphwrapper.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>

using zanth2d::ZTNode;

namespace {

// The one engine every test loads its QML into. main passes it to runTestsOnInProcessEngine, and
// every test reads it through engine->, so it must point at a started engine before any test body
// runs.
InProcessEngine* engine = nullptr;

// A game with a pooling manager, a box kind and a car kind, both pre-created; the root's callManager()
// runs a function of the manager, and boxesMade counts the box items ever made.
QByteArray game(const QByteArray& extra = "")
{
    // The extra text is spliced inside the Scene block, so anything a test adds becomes a child of
    // the scene that is also the manager's entityContainer. record copies events, pushes and
    // assigns the array back so the property itself is written, and it is read from C++ as a
    // string list.
    return "import QtQuick 2.15\nimport Zanth 1.0\n"
           "GameWindow {\n  id: window\n  displayFpsEnabled: false\n"
           "  property int boxesMade: 0\n"
           "  property var events: []\n"
           "  function callManager(name, a, b) { return entityManager[name](a, b) }\n"
           "  function make(component, properties) {\n"
           "    return entityManager.createEntityFromComponentWithProperties(component, properties) }\n"
           "  function makeBox(properties) { return make(box, properties) }\n"
           "  function makeCar(properties) { return make(car, properties) }\n"
           "  property var boxComponent: box\n"
           "  function record(text) { var e = events; e.push(text); events = e }\n"
           "  EntityManager { id: entityManager; entityContainer: scene; poolingEnabled: true\n"
           "    dynamicCreationEntityList: [box, car] }\n"
           "  Component { id: box\n"
           "    EntityBase { entityType: \"box\"; poolingEnabled: true\n"
           "      Component.onCompleted: window.boxesMade++\n"
           "      onMovedToPool: window.record(\"movedToPool \" + entityId)\n"
           "      onUsedFromPool: window.record(\"usedFromPool \" + entityId)\n"
           "      Item { objectName: \"part\"; Item { objectName: \"inner\" } } } }\n"
           "  Component { id: car\n"
           "    EntityBase { entityType: \"car\"; property int speed: 0; toStoreProperties: [\"speed\"] } }\n"
           "  Scene { id: scene; objectName: \"scene\"\n" +
           extra + "\n  }\n}\n";
}

// Runs a function of the manager.
QVariant call(QQuickItem* root, const char* function, const QVariant& a = QVariant(),
              const QVariant& b = QVariant())
{
    // Every manager function is reached through the root's callManager by name, so the manager
    // needs no objectName. a and b stay empty QVariants for functions that take fewer arguments.
    return callQml(root, "callManager", {QString(function), a, b});
}

QVariant make(QQuickItem* root, const char* function, const QVariantMap& properties = {})
{
    // function names one of the root's QML helpers such as makeBox or makeCar, and the single
    // properties map is their only argument. The tests read the result as the new entity's id.
    return callQml(root, function, {properties});
}

QObject* entity(QQuickItem* root, const QString& id)
{
    // value<QObject*>() gives nullptr when the lookup returns nothing usable, so tests can compare
    // an unknown or removed id against nullptr.
    return call(root, "getEntityById", id).value<QObject*>();
}

} // namespace

TEST(EntityManager, generatesIdsPerTypeAndMakesRequestedIdsUnique)
{
    QQuickItem* root = engine->load(game());
    ASSERT_NE(root, nullptr);
    // The pre-created box sitting in the pool is reused here, as the pooling test shows, yet
    // numbering still starts at 0 for the type.
    EXPECT_EQ(make(root, "makeBox").toString(), "box_0");
    EXPECT_EQ(make(root, "makeBox").toString(), "box_1");
    EXPECT_EQ(make(root, "makeBox").toString(), "box_2");
    EXPECT_EQ(make(root, "makeCar", {{"entityId", "car"}}).toString(), "car");
    // "car" is taken by the entity made one line above, so the manager appends "_" rather than
    // failing or logging a duplicate.
    EXPECT_EQ(make(root, "makeCar", {{"entityId", "car"}}).toString(), "car_");
    QObject* first = entity(root, "box_0");
    ASSERT_NE(first, nullptr);
    // The objectName follows the entityId, and the parent is the scene because the manager's
    // entityContainer is set to scene.
    EXPECT_EQ(first->objectName(), "box_0");
    EXPECT_EQ(first->parent(), findItem(root, "scene"));
    // The empty scene got its node with its first entity, and the entities hang below it.
    ZTNode* sceneNode = engine->wrapper().getNodeFromObject(findItem(root, "scene"));
    // The scene's node exists only once it holds an entity, so it is looked up after the boxes and
    // cars are made.
    ASSERT_NE(sceneNode, nullptr);
    EXPECT_EQ(
        engine->wrapper().getNodeFromObject(qobject_cast<QQuickItem*>(entity(root, "box_2")))->getParent(),
        sceneNode);
    // Only the three active boxes count here. Cars are filtered out by type, and the pooled
    // pre-created box was taken into use as box_0.
    EXPECT_EQ(call(root, "getEntityArrayByType", "box").toList().size(), 3);
    // car_ is the most recent creation, so it is the last added even though it shares its type
    // with "car".
    EXPECT_EQ(call(root, "getLastAddedEntity").value<QObject*>(), entity(root, "car_"));
}

TEST(EntityManager, poolingReusesTheItemAndSignalsTheMoveBothWays)
{
    QQuickItem* root = engine->load(game());
    // madeAtStart already includes the box that pre-creation made for the pool, so later equality
    // means no new item was built.
    const int madeAtStart = root->property("boxesMade").toInt();
    // dynamicCreationEntityList pre-creates one pooled entity of the box kind at load.
    EXPECT_EQ(call(root, "getPooledEntityArrayByType", "box").toList().size(), 1);
    const QString id = make(root, "makeBox").toString();
    QObject* reused = entity(root, id);
    ASSERT_NE(reused, nullptr);
    // The count is unchanged because the creation took the pooled item instead of building one.
    EXPECT_EQ(root->property("boxesMade").toInt(), madeAtStart);
    EXPECT_TRUE(reused->property("visible").toBool());

    call(root, "removeEntityById", id);
    // Removal with pooling enabled hides the item and unregisters its id, but does not destroy it.
    EXPECT_FALSE(reused->property("visible").toBool());
    EXPECT_EQ(entity(root, id), nullptr);
    const QString again = make(root, "makeBox").toString();
    // The very same QObject comes back from the pool, now registered under the id the second
    // creation gave it.
    EXPECT_EQ(entity(root, again), reused);
    EXPECT_EQ(root->property("boxesMade").toInt(), madeAtStart);
    const QStringList events = root->property("events").toStringList();
    // Earlier events, such as those from pre-creation, may precede these, so only the last three
    // are compared.
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.mid(events.size() - 3),
              QStringList({"usedFromPool " + id, "movedToPool " + id, "usedFromPool " + again}));

    // A pooled box is no match for a creation that names a variation it lacks.
    call(root, "removeEntityById", again);
    // The only pooled box has no variationType "big", so this creation builds a new item and
    // boxesMade grows by exactly one.
    make(root, "makeBox", {{"variationType", "big"}});
    EXPECT_EQ(root->property("boxesMade").toInt(), madeAtStart + 1);
}

TEST(EntityManager, entitiesFromAFileBesideTheGameArePooledByTheirUrl)
{
    // writeTestFile puts the entity beside the game, under the engine's qml folder, so the
    // relative url "entities/Crate.qml" resolves to it.
    writeTestFile(engine->folder() + "/qml/entities/Crate.qml",
                  "import QtQuick 2.15\nimport Zanth 1.0\n"
                  "EntityBase { entityType: \"crate\"; poolingEnabled: true }\n");
    QQuickItem* root = engine->load(game());
    const QString first = call(root, "createEntityFromUrl", "entities/Crate.qml").toString();
    EXPECT_EQ(first, "crate_0");
    QObject* crate = entity(root, first);
    ASSERT_NE(crate, nullptr);
    call(root, "removeEntityById", first);
    const QString again = call(root, "createEntityFromUrl", "entities/Crate.qml").toString();
    // Pooling for url creations is keyed by the url, so the removed crate is the one handed back.
    EXPECT_EQ(entity(root, again), crate);
    // The log is taken after the successful creations, so only messages from the missing file are
    // checked against it.
    const MessageLog log;
    // A file that cannot be loaded gives no id, an invalid QVariant, together with the logged
    // error.
    EXPECT_FALSE(call(root, "createEntityFromUrl", "entities/Missing.qml").isValid());
    EXPECT_TRUE(log.contains("ERROR: failed to create sprite from url:"));
}

TEST(EntityManager, poolingAheadLeavesTheAskedNumberOfDistinctHiddenEntitiesInThePool)
{
    writeTestFile(engine->folder() + "/qml/entities/Barrel.qml",
                  "import QtQuick 2.15\nimport Zanth 1.0\n"
                  "EntityBase { entityType: \"barrel\"; poolingEnabled: true }\n");
    QQuickItem* root = engine->load(game());
    // A set counts each object once even if the pool lists it twice, and visible entities are
    // skipped. The result is the number of distinct hidden entities actually waiting.
    const auto distinctHidden = [](const QVariantList& pool) {
        QSet<QObject*> items;
        for (const QVariant& entry : pool) {
            QObject* item = entry.value<QObject*>();
            if (item && !item->property("visible").toBool())
                items.insert(item);
        }
        return int(items.size());
    };
    // The url kind has no pre-created entity, so all four are made here.
    call(root, "createPooledEntitiesFromUrl", "entities/Barrel.qml", 4);
    EXPECT_EQ(distinctHidden(call(root, "getPooledEntityArrayByType", "barrel").toList()), 4);
    // The box kind already has its one pre-created entity pooled: it is among the three.
    call(root, "createPooledEntitiesFromComponent", root->property("boxComponent"), 3);
    // Pre-creation already pooled one box, so asking for 3 makes two more. Three distinct hidden
    // boxes, not four, must be waiting.
    EXPECT_EQ(distinctHidden(call(root, "getPooledEntityArrayByType", "box").toList()), 3);
    // Pooled entities are not counted as active ones of their type.
    EXPECT_TRUE(call(root, "getEntityArrayByType", "box").toList().isEmpty());
}

TEST(EntityManager, kindsOfTheDynamicCreationListAreCreatableByTypeFromTheFirstCompletion)
{
    QQuickItem* root = engine->load(
        game("Item { objectName: \"level\"; property var made\n"
             "  Component.onCompleted: made = entityManager.createEntityFromEntityTypeAndVariationType("
             "{ \"entityType\": \"car\", \"entityId\": \"startCar\" }) }"));
    // The car is created from the level's Component.onCompleted, which runs before the manager's
    // deferred pre-creation.
    EXPECT_EQ(findItem(root, "level")->property("made").toString(), "startCar");
    QObject* car = entity(root, "startCar");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->property("visible").toBool());
    // The deferred pre-creation that follows does not make the kinds a second time.
    engine->stepFrames(2);
    // Two frames let the deferred pre-creation run. It must neither add a second car nor a second
    // pooled box.
    EXPECT_EQ(call(root, "getEntityArrayByType", "car").toList().size(), 1);
    EXPECT_EQ(call(root, "getPooledEntityArrayByType", "box").toList().size(), 1);
}

TEST(EntityManager, creationByTypeFindsPreCreatedKindsAndRefusesUnknownOnes)
{
    QQuickItem* root = engine->load(game());
    const QString car =
        call(root, "createEntityFromEntityTypeAndVariationType", QVariantMap{{"entityType", "car"}})
            .toString();
    // Without a requested entityId, creation by type generates a "car_" prefixed id.
    EXPECT_TRUE(car.startsWith("car_"));
    const MessageLog log;
    const QVariant unknown =
        call(root, "createEntityFromEntityTypeAndVariationType", QVariantMap{{"entityType", "plane"}});
    // The unknown type gives either an invalid or a null QVariant. Both are accepted, and only a
    // real value fails.
    EXPECT_FALSE(unknown.isValid() && !unknown.isNull());
    EXPECT_TRUE(log.contains("ERROR: EntityManager: no entry found for entityType plane"));
    // Removing an id that is not registered only logs a warning.
    call(root, "removeEntityById", "nothing");
    EXPECT_TRUE(log.contains("WARNING: EntityManager: entity to remove could not be found with id: nothing"));
}

TEST(EntityManager, storedEntitiesOfATypeRoundTripThroughCreationByType)
{
    QQuickItem* root = engine->load(game());
    // speed is listed in the car kind's toStoreProperties, so it is expected among the stored
    // values.
    make(root, "makeCar", {{"entityId", "red"}, {"x", 10}, {"y", 20}, {"speed", 7}});
    make(root, "makeCar", {{"entityId", "blue"}, {"x", 30}, {"y", 40}, {"rotation", 90}, {"speed", 3}});
    // A car made hidden is left out of storing. The box made next is left out by the type filter.
    make(root, "makeCar", {{"entityId", "hidden"}, {"visible", false}, {"speed", 1}});
    make(root, "makeBox", {{"entityId", "crate"}});
    const QVariantMap stored = call(root, "storeEntitiesAsJson", QVariantList{"car"}).toMap();
    // The keys come back sorted because a QVariantMap is ordered by key, so "blue" precedes "red".
    ASSERT_EQ(stored.keys(), QStringList({"blue", "red"}));
    // One type or property name alone is a list of one.
    EXPECT_EQ(call(root, "storeEntitiesAsJson", "car").toMap(), stored);
    // The second argument names extra properties to store. Here it is objectName, which follows
    // the entityId "crate".
    const QVariantMap crate = call(root, "storeEntitiesAsJsonWithProperties", "box", "objectName").toMap();
    EXPECT_EQ(crate.keys(), QStringList({"crate"}));
    EXPECT_EQ(crate.value("crate").toMap().value("objectName").toString(), "crate");
    const QVariantMap red = stored.value("red").toMap();
    EXPECT_EQ(red.value("entityType").toString(), "car");
    // An entity without a variation stores an empty variationType, and rotation is stored as 0
    // when it was never set.
    EXPECT_EQ(red.value("variationType").toString(), "");
    EXPECT_EQ(red.value("x").toDouble(), 10.0);
    EXPECT_EQ(red.value("y").toDouble(), 20.0);
    EXPECT_EQ(red.value("rotation").toDouble(), 0.0);
    EXPECT_EQ(red.value("speed").toInt(), 7);

    // The type list removes every car, while the box stays.
    call(root, "removeEntitiesByFilter", QVariantList{"car"});
    EXPECT_EQ(call(root, "getEntityArrayByType", "car").toList().size(), 0);
    for (const QVariant& value : stored)
        call(root, "createEntityFromEntityTypeAndVariationType", value);
    // The reloaded map can only equal the stored one if each car is recreated under its old id, at
    // its old position, rotation and speed.
    const QVariantMap reloaded = call(root, "storeEntitiesAsJson", QVariantList{"car"}).toMap();
    EXPECT_EQ(QJsonDocument::fromVariant(reloaded).toJson(), QJsonDocument::fromVariant(stored).toJson());
}

// A game with a plain box kind and a red variation of it, listed in the given order; pooled or not.
QByteArray boxesAndRedBoxes(const QByteArray& list, bool pooled = false)
{
    // The same pooling text is written into the manager and into both entity kinds, so a run is
    // either pooled throughout or not at all.
    const QByteArray pooling = pooled ? "true" : "false";
    return "import QtQuick 2.15\nimport Zanth 1.0\n"
           "GameWindow {\n  displayFpsEnabled: false\n"
           "  function callManager(name, a, b) { return entityManager[name](a, b) }\n"
           "  function make(component) { return entityManager.createEntityFromComponent(component) }\n"
           "  property var plain: plainBox\n  property var red: redBox\n"
           "  EntityManager { id: entityManager; entityContainer: scene; poolingEnabled: " +
           pooling + "; dynamicCreationEntityList: " + list +
           " }\n"
           "  Component { id: plainBox; EntityBase { entityType: \"box\"; poolingEnabled: " +
           pooling +
           "; property string kind: \"plain\" } }\n"
           "  Component { id: redBox\n"
           "    EntityBase { entityType: \"box\"; variationType: \"red\"; poolingEnabled: " +
           pooling +
           "; property string kind: \"red\" } }\n"
           "  Scene { id: scene }\n}\n";
}

TEST(EntityManager, aTypesPlainComponentAndItsVariationsComponentsAreAllKeptInEitherOrder)
{
    // All four combinations run: pooling off and on, each with the plain component listed before
    // and after its red variation.
    for (const bool pooled : {false, true}) {
        for (const QByteArray list : {"[plainBox, redBox]", "[redBox, plainBox]"}) {
            QQuickItem* root = engine->load(boxesAndRedBoxes(list, pooled));
            ASSERT_NE(root, nullptr);
            // Creation by type without a variationType must pick the plain component, whichever of
            // the two is listed first.
            const QString plain =
                call(root, "createEntityFromEntityTypeAndVariationType", QVariantMap{{"entityType", "box"}})
                    .toString();
            const QString red = call(root, "createEntityFromEntityTypeAndVariationType",
                                     QVariantMap{{"entityType", "box"}, {"variationType", "red"}})
                                    .toString();
            // The list order is printed with failures so the failing combination can be told
            // apart.
            ASSERT_NE(entity(root, plain), nullptr) << list.constData();
            ASSERT_NE(entity(root, red), nullptr) << list.constData();
            EXPECT_EQ(entity(root, plain)->property("kind").toString(), "plain") << list.constData();
            EXPECT_EQ(entity(root, red)->property("kind").toString(), "red") << list.constData();
            // A pooled red box is no plain box: each component gives its own kind, reused or new.
            call(root, "removeAllEntities");
            for (const char* kind : {"plain", "red", "plain", "red"}) {
                // The loop's kind text doubles as the root property name, plain or red, that holds
                // the matching Component. The creation then goes by component, not by type.
                const QVariant id = callQml(root, "make", {root->property(kind)});
                ASSERT_NE(entity(root, id.toString()), nullptr);
                EXPECT_EQ(entity(root, id.toString())->property("kind").toString(), kind)
                    << list.constData() << (pooled ? " pooled" : "");
                // Removing each entity right away lets the next creation draw from the pool when
                // pooling is on. That is where a red box could come back as a plain one.
                call(root, "removeEntityById", id);
            }
        }
    }
}

TEST(EntityManager, aPooledEntityIsReusedOnlyForAFileOfItsOwnKind)
{
    writeTestFile(
        engine->folder() + "/qml/entities/PlainBall.qml",
        "import QtQuick 2.15\nimport Zanth 1.0\n"
        "EntityBase { entityType: \"ball\"; poolingEnabled: true; property string kind: \"plain\" }\n");
    writeTestFile(engine->folder() + "/qml/entities/RedBall.qml",
                  "import QtQuick 2.15\nimport Zanth 1.0\n"
                  "EntityBase { entityType: \"ball\"; variationType: \"red\"; poolingEnabled: true\n"
                  "  property string kind: \"red\" }\n");
    QQuickItem* root = engine->load(game());
    // One entity of each file is made and removed, leaving one plain and one red ball in the pool.
    for (const char* file : {"Plain", "Red"}) {
        const QString id =
            call(root, "createEntityFromUrl", QString("entities/%1Ball.qml").arg(file)).toString();
        call(root, "removeEntityById", id);
    }
    for (const char* file : {"Red", "Plain", "Red", "Plain"}) {
        const QString id =
            call(root, "createEntityFromUrl", QString("entities/%1Ball.qml").arg(file)).toString();
        ASSERT_NE(entity(root, id), nullptr);
        // Lower-casing the file prefix gives "red" or "plain", matching the kind each file
        // declares.
        EXPECT_EQ(entity(root, id)->property("kind").toString(), QString(file).toLower());
        call(root, "removeEntityById", id);
    }
    // Only the two first-made balls exist in the pool, so all four creations reused them instead
    // of making more.
    EXPECT_EQ(call(root, "getPooledEntityArrayByType", "ball").toList().size(), 2) << "both were reused";
}

TEST(EntityManager, removingWithoutTypesRemovesEveryEntityThatMayBeRemovedAndAStringIsOneType)
{
    // The static tree declares preventFromRemovalFromEntityManager and is used to check what a
    // full removal leaves behind.
    QQuickItem* root = engine->load(game("EntityBase { entityType: \"tree\"; entityId: \"keep\"\n"
                                         "  preventFromRemovalFromEntityManager: true }"));
    make(root, "makeBox");
    make(root, "makeCar");
    make(root, "makeCar");
    // A lone string is taken as a single type, so only the cars go.
    call(root, "removeEntitiesByFilter", "car");
    EXPECT_EQ(call(root, "getEntityArrayByType", "car").toList().size(), 0);
    EXPECT_EQ(call(root, "getEntityArrayByType", "box").toList().size(), 1);
    // With no filter at all, every entity that may be removed goes: the box, but not "keep".
    call(root, "removeEntitiesByFilter");
    EXPECT_EQ(call(root, "getEntityArrayByType", "box").toList().size(), 0);
    EXPECT_NE(entity(root, "keep"), nullptr) << "one that may not be removed stays";
}

// One properties object serves many creations, pooled or new, and stays as the caller made it; an entity
// is found by the id it has now, and a new id that is taken gets "_" appended as at creation.
TEST(EntityManager, aPropertiesObjectStaysTheCallersAndAnEntityIsRegisteredUnderItsCurrentId)
{
    // The driver passes one template object to every creation. It returns the ids and, last, the
    // template as JSON read after all creations, which shows whether any creation changed it.
    QQuickItem* root =
        engine->load(game("Item { objectName: \"driver\"\n"
                          "  function makeFromOneTemplate(count) { var template = { x: 5 }; var ids = []\n"
                          "    for (var i = 0; i < count; ++i) ids.push(window.makeBox(template))\n"
                          "    return ids.concat([JSON.stringify(template)]) } }\n"));
    const MessageLog log;
    // The ids still count up from box_0, and the template reads back exactly as written, {"x":5}.
    EXPECT_EQ(callQml(findItem(root, "driver"), "makeFromOneTemplate", {3}).toStringList(), QStringList({"box_0", "box_1", "box_2", "{\"x\":5}"}));
    // The full log is printed on failure so a stray duplicate-id message can be seen.
    EXPECT_TRUE(log.lines().filter("exists already").isEmpty()) << log.lines().join('\n').toStdString();

    make(root, "makeCar", {{"entityId", "old"}});
    QObject* car = entity(root, "old");
    ASSERT_NE(car, nullptr);
    // Writing entityId on a live entity re-registers it. The old id is released and the new one
    // resolves to the same object.
    car->setProperty("entityId", "new");
    EXPECT_EQ(entity(root, "old"), nullptr);
    EXPECT_EQ(entity(root, "new"), car);
    // Because the rename released "old", the next car gets exactly that id without "_".
    EXPECT_EQ(make(root, "makeCar", {{"entityId", "old"}}).toString(), "old");
    car->setProperty("entityId", "old");
    // "old" is now held by the other car, so the rename is turned into "old_", the same rule as at
    // creation.
    EXPECT_EQ(car->property("entityId").toString(), "old_");
    EXPECT_EQ(entity(root, "old_"), car);
    EXPECT_EQ(entity(root, "new"), nullptr);
    // "old" still resolves, but to the second car, not the renamed one.
    EXPECT_NE(entity(root, "old"), car);
    // An emptied id is generated again.
    car->setProperty("entityId", "");
    // An empty id is replaced by one generated from the type, as for a new entity.
    const QString generated = car->property("entityId").toString();
    EXPECT_TRUE(generated.startsWith("car_")) << generated.toStdString();
    EXPECT_EQ(entity(root, generated), car);
    call(root, "removeEntityById", generated);
    EXPECT_EQ(entity(root, generated), nullptr);
    // Only the second car remains to be stored once the renamed one is removed.
    EXPECT_EQ(call(root, "storeEntitiesAsJson", "car").toMap().keys(), QStringList({"old"}));
}

TEST(EntityManager, storingJudgesAnEntityByItsOwnVisibilityNotItsScenes)
{
    // A game's own Behavior on visible stands in the engine's place.
    QQuickItem* root = engine->load(game(
        "Component { id: shy; EntityBase { entityType: \"car\"; Behavior on visible { PropertyAction {} } } "
        "}\n"
        "Item { objectName: \"driver\"; function makeShy(properties) { return window.make(shy, properties) } "
        "}\n"));
    // "shown" stays visible throughout the first half and is the one entity expected to be stored
    // at first.
    make(root, "makeCar", {{"entityId", "shown"}});
    make(root, "makeCar", {{"entityId", "hiddenByTheGame"}});
    // Made hidden at creation, so it is left out of storing.
    make(root, "makeCar", {{"entityId", "madeHidden"}, {"visible", false}});
    const QVariantMap shy{{"entityId", "shy"}, {"visible", false}};
    // "shy" is made hidden through its own component, whose Behavior on visible handles the write
    // instead of a direct assignment.
    QMetaObject::invokeMethod(findItem(root, "driver"), "makeShy", Q_ARG(QVariant, shy));
    entity(root, "hiddenByTheGame")->setProperty("visible", false);
    QQuickItem* scene = findItem(root, "scene");
    const QStringList stored = {"shown"};
    // Only "shown" counts: "hiddenByTheGame" was hidden by the game after creation, and the other
    // two were made hidden.
    EXPECT_EQ(call(root, "storeEntitiesAsJson").toMap().keys(), stored);
    // A scene fading out hides its entities from Qt's point of view, not from the game's.
    scene->setOpacity(0);
    // With opacity 0 the item's visible reads false, yet storing must still count "shown" as
    // visible.
    ASSERT_FALSE(entity(root, "shown")->property("visible").toBool());
    EXPECT_EQ(call(root, "storeEntitiesAsJson").toMap().keys(), stored);
    scene->setOpacity(1);
    scene->setVisible(false);
    // A hidden scene also makes the entities read as invisible, and the stored set must not
    // change.
    EXPECT_EQ(call(root, "storeEntitiesAsJson").toMap().keys(), stored);
    scene->setVisible(true);
    entity(root, "hiddenByTheGame")->setProperty("visible", true);
    entity(root, "shy")->setProperty("visible", true);
    // Each one shown again by the game is stored, including the Behavior one, with keys in sorted
    // order.
    EXPECT_EQ(call(root, "storeEntitiesAsJson").toMap().keys(),
              QStringList({"hiddenByTheGame", "shown", "shy"}));

    // What the game writes while the scene is hidden counts too, though visible reads false all along.
    scene->setVisible(false);
    // These writes happen while the hidden scene makes every entity's visible read false. Storing
    // must still follow what the game wrote.
    entity(root, "hiddenByTheGame")->setProperty("visible", false);
    entity(root, "madeHidden")->setProperty("visible", true);
    entity(root, "shy")->setProperty("visible", false);
    make(root, "makeCar", {{"entityId", "madeHiddenInAHiddenScene"}, {"visible", false}});
    make(root, "makeCar", {{"entityId", "madeInAHiddenScene"}});
    const QStringList whileHidden = {"madeHidden", "madeInAHiddenScene", "shown"};
    // The entity made visible and the one made without visible:false count. The one hidden by the
    // game and the one made hidden do not.
    EXPECT_EQ(call(root, "storeEntitiesAsJson").toMap().keys(), whileHidden);
    scene->setVisible(true);
    // Showing the scene again changes nothing, since the game-written visibility was already the
    // one used.
    EXPECT_EQ(call(root, "storeEntitiesAsJson").toMap().keys(), whileHidden);
}

TEST(EntityManager, aSwappedLevelTakesItsEntitiesAndPoolsAlongAndTheKindsStayCreatable)
{
    // Both level files share one text. What matters is only that each swap builds a new level
    // object.
    const QByteArray levelFile = "import QtQuick 2.15\nimport Zanth 1.0\nLevelBase { }\n";
    writeTestFile(engine->folder() + "/qml/levels/LevelA.qml", levelFile);
    writeTestFile(engine->folder() + "/qml/levels/LevelB.qml", levelFile);
    // entityContainer is bound to the loaded level, so the manager's container changes with every
    // swap.
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow {
    id: window
    displayFpsEnabled: false
    function callManager(name, a, b) { return entityManager[name](a, b) }
    function swapTo(url) { levelEditor.createNewLevel({ levelMetaData: { levelBaseUrl: url } }) }
    property var level: levelLoader.loadedLevel
    EntityManager {
        id: entityManager
        entityContainer: levelLoader.loadedLevel
        poolingEnabled: true
        dynamicCreationEntityList: [coin]
    }
    Component { id: coin; EntityBase { entityType: "coin"; poolingEnabled: true } }
    Scene {
        LevelLoader { id: levelLoader }
        LevelEditor { id: levelEditor; levelLoader: levelLoader }
    }
}
)");
    ASSERT_NE(root, nullptr);
    // level reads the current loaded level on each call rather than caching it, because swaps
    // replace it.
    const auto level = [root] { return root->property("level").value<QObject*>(); };
    // swapTo asks the level editor for a new level with the given base url. The load completes in
    // later frames, which is why the waits below step frames.
    const auto swapTo = [root](const char* url) {
        QMetaObject::invokeMethod(root, "swapTo", Q_ARG(QVariant, QString(url)));
    };
    swapTo("levels/LevelA.qml");
    // Waiting for the pooled coin too confirms the kind was pre-created into the new level.
    ASSERT_TRUE(engine->stepFramesUntil(
        [&] { return level() && call(root, "getPooledEntityArrayByType", "coin").toList().size() == 1; }));
    QObject* levelA = level();
    const QVariantMap coinProperties{{"entityType", "coin"}};
    const QString first = call(root, "createEntityFromEntityTypeAndVariationType", coinProperties).toString();
    const QString second =
        call(root, "createEntityFromEntityTypeAndVariationType", coinProperties).toString();
    ASSERT_NE(entity(root, second), nullptr);
    // New coins are parented to the level in use, the manager's current entityContainer.
    EXPECT_EQ(entity(root, second)->parent(), levelA);

    const MessageLog log;
    swapTo("levels/LevelB.qml");
    // Active coins are removed during the swap call itself, before any frame runs.
    EXPECT_EQ(call(root, "getEntityArrayByType", "coin").toList().size(), 0) << "removed by the swap";
    ASSERT_TRUE(engine->stepFramesUntil([&] { return level() && level() != levelA; }));
    // Two more frames let level A's destruction go through, taking its pool along.
    engine->stepFrames(2);
    EXPECT_TRUE(call(root, "getPooledEntityArrayByType", "coin").toList().isEmpty())
        << "the pooled coins went with level A";
    // Creating the coin kind must still work after its pooled entities were destroyed with level
    // A.
    const QString made = call(root, "createEntityFromEntityTypeAndVariationType", coinProperties).toString();
    ASSERT_NE(entity(root, made), nullptr) << log.lines().join('\n').toStdString();
    EXPECT_EQ(entity(root, made)->parent(), level());
    // The whole log is printed so any script error from the swap shows up.
    EXPECT_FALSE(log.lines().join('\n').contains("TypeError")) << log.lines().join('\n').toStdString();

    // A level is rebuilt right after the swap, while the old one still waits for its destruction: its
    // pooled coins would be reused out of sight and go with it. Swapped three times in a row, each
    // level gets coins of its own, and the last keeps its two.
    for (const char* url : {"levels/LevelA.qml", "levels/LevelB.qml", "levels/LevelA.qml"}) {
        // A coin is made in the current level just before each swap, so that level holds a coin
        // when it is swapped out.
        call(root, "createEntityFromEntityTypeAndVariationType", coinProperties);
        swapTo(url);
        for (int n = 0; n < 2; ++n) {
            const QString coin =
                call(root, "createEntityFromEntityTypeAndVariationType", coinProperties).toString();
            ASSERT_NE(entity(root, coin), nullptr) << url;
            // Each coin made right after a swap must sit in the new level, not in a reused coin
            // from the level still awaiting destruction.
            EXPECT_EQ(entity(root, coin)->parent(), level()) << url;
        }
    }
    QObject* last = level();
    // Frames let the levels swapped out in the loop be destroyed. The level in use must stay the
    // same.
    engine->stepFrames(2);
    ASSERT_EQ(level(), last);
    const QVariantList coins = call(root, "getEntityArrayByType", "coin").toList();
    // Only the last level's two coins are left. The coins created before each swap were removed
    // with their swap.
    ASSERT_EQ(coins.size(), 2);
    for (const QVariant& coin : coins)
        EXPECT_EQ(coin.value<QObject*>()->parent(), last);
}

TEST(EntityBase, aPoolingSnapshotLeavesBoundAndReadOnlyPropertiesToThemselves)
{
    QQuickItem* root = engine->load(game(R"(EntityBase {
        entityId: "ship"
        entityType: "ship"
        property real level: 1
        property real speed: level * 2
        readonly property real mass: 5
        property real fuel: 10
    })"));
    QObject* ship = entity(root, "ship");
    ASSERT_NE(ship, nullptr);
    // saveProperties receives the entity itself as a QVariant and takes the snapshot that
    // resetDefaultProperties later restores.
    QMetaObject::invokeMethod(ship, "saveProperties", Q_ARG(QVariant, QVariant::fromValue(ship)));
    ship->setProperty("level", 3);
    ship->setProperty("fuel", 2);
    // The entityId is also changed before the reset. The test only checks afterwards that it still
    // drives objectName.
    ship->setProperty("entityId", "renamed");
    QMetaObject::invokeMethod(ship, "resetDefaultProperties");
    EXPECT_EQ(ship->property("fuel").toDouble(), 10.0);
    // level, a plain property, is restored to its saved 1, just like fuel.
    EXPECT_EQ(ship->property("level").toDouble(), 1.0);
    // The bindings still hold: the values follow what they are bound to.
    ship->setProperty("level", 4);
    // speed still follows its binding after the reset: level 4 times 2 gives 8.
    EXPECT_EQ(ship->property("speed").toDouble(), 8.0);
    ship->setProperty("entityId", "again");
    EXPECT_EQ(ship->objectName(), "again");
    // The read-only mass keeps its declared 5 across the save and reset.
    EXPECT_EQ(ship->property("mass").toDouble(), 5.0);
}

TEST(EntityBase, aPoolingSnapshotKeepsItsOwnCopiesOfColoursPointsAndScriptArrays)
{
    QQuickItem* root = engine->load(game(R"(EntityBase {
        entityId: "ship"
        entityType: "ship"
        property color tint: "red"
        property point spot: Qt.point(1, 2)
        property var cargo: ["ore"]
        property var log: ({ "trips": 1 })
        // As games change them: in place.
        function spoil() {
            tint = "green"
            spot = Qt.point(5, 5)
            cargo.push("gold")
            log.trips = 9
        }
        function describe() { return tint + " " + spot.x + "," + spot.y + " " + JSON.stringify(cargo) + " " + JSON.stringify(log) }
    })"));
    QObject* ship = entity(root, "ship");
    ASSERT_NE(ship, nullptr);
    const auto describe = [ship] { return callQml(ship, "describe").toString().toStdString(); };
    // The description joins the colour, point, array and object into one string, so one comparison
    // covers all four.
    const std::string saved = describe();
    // A colour reads back as hex, so "red" appears as #ff0000.
    EXPECT_EQ(saved, "#ff0000 1,2 [\"ore\"] {\"trips\":1}");
    QMetaObject::invokeMethod(ship, "saveProperties", Q_ARG(QVariant, QVariant::fromValue(ship)));
    // Two rounds check that the first reset handed out copies: spoiling the restored values again
    // must not change what the snapshot holds.
    for (int reuse = 0; reuse < 2; ++reuse) {
        QMetaObject::invokeMethod(ship, "spoil");
        ASSERT_NE(describe(), saved);
        QMetaObject::invokeMethod(ship, "resetDefaultProperties");
        EXPECT_EQ(describe(), saved) << "reset " << reuse + 1;
    }
}

TEST(EntityBase, aStaticEntityRegistersWithAGeneratedIdAndAnswersTypeAndComponentQueries)
{
    QQuickItem* root = engine->load(
        game("EntityBase { objectName: \"static\"; entityType: \"tree\"; variationType: \"oak\"\n"
             "  ComponentBase { objectName: \"leaves\"; Item { objectName: \"deep\" } } }"));
    QQuickItem* tree = nullptr;
    for (QQuickItem* child : findItem(root, "scene")->childItems()) {
        if (child->property("entityType").toString() == "tree")
            tree = child;
    }
    ASSERT_NE(tree, nullptr);
    // The generated id joins type, variation and a counter: tree, oak and 0 give tree_oak_0.
    EXPECT_EQ(tree->property("entityId").toString(), "tree_oak_0");
    EXPECT_EQ(entity(root, "tree_oak_0"), tree);
    // isOfType matches the variation name.
    EXPECT_TRUE(callQml(tree, "isOfType", {"oak"}).toBool());
    EXPECT_FALSE(callQml(tree, "isOfType", {"pine"}).toBool());
    const QVariant leaves = callQml(tree, "getComponent", {"leaves"});
    // "deep" sits inside the "leaves" component rather than directly in the entity, and
    // getComponent gives nullptr for it.
    const QVariant deep = callQml(tree, "getComponent", {"deep"});
    ASSERT_NE(leaves.value<QObject*>(), nullptr);
    // The component knows its entity through owningEntity.
    EXPECT_EQ(leaves.value<QObject*>()->property("owningEntity").value<QObject*>(), tree);
    EXPECT_EQ(deep.value<QObject*>(), nullptr);

    // Saved properties, the entity's and its children's, come back on reset.
    QObject* leavesItem = leaves.value<QObject*>();
    // The snapshot covers the entity and its children, as the restored opacity of leaves below
    // shows.
    QMetaObject::invokeMethod(tree, "saveProperties", Q_ARG(QVariant, QVariant::fromValue<QObject*>(tree)));
    tree->setX(77);
    leavesItem->setProperty("opacity", 0.25);
    QMetaObject::invokeMethod(tree, "resetDefaultProperties");
    EXPECT_EQ(tree->x(), 0.0);
    EXPECT_EQ(leavesItem->property("opacity").toDouble(), 1.0);
    // Resetting restores values only. It adds no child items, so leaves stays the single one.
    EXPECT_EQ(tree->childItems().size(), 1);

    // Destroyed by QML, it only unregisters itself.
    delete tree;
    // Deleting the item from C++ unregisters its id from the manager.
    EXPECT_EQ(entity(root, "tree_oak_0"), nullptr);
}

TEST(CoreComponents, aScriptComponentInitialisesItsScriptOnceAndUpdatesIt)
{
    // The script counts its own initialisations and updates in module variables that are read back
    // below.
    writeTestFile(engine->folder() + "/qml/behaviour.js",
                  "var initialised = 0\nvar updates = 0\n"
                  "function onInitialize() { initialised++ }\nfunction onUpdate() { updates++ }\n");
    QQuickItem* root = engine->load(
        game("EntityBase { entityType: \"robot\"\n"
             "  ScriptComponent { objectName: \"brain\"; javaScriptSourceUrl: \"behaviour.js\" } }"));
    QObject* brain = root->findChild<QObject*>("brain");
    ASSERT_NE(brain, nullptr);
    // Two explicit updates. Initialisation must still have happened only once, so the counts
    // differ.
    QMetaObject::invokeMethod(brain, "update");
    QMetaObject::invokeMethod(brain, "update");
    // The script context is a JavaScript module: it is reached through JavaScript only.
    const QJSValue component = qmlEngine(brain)->toScriptValue(brain);
    // script is called with the component as this and returns the module, whose variables carry
    // the counts.
    const QJSValue script = component.property("script").callWithInstance(component);
    EXPECT_EQ(script.property("initialised").toInt(), 1);
    EXPECT_EQ(script.property("updates").toInt(), 2);

    const MessageLog log;
    // Pointing the component at a missing file logs the read error as soon as the url is written.
    brain->setProperty("javaScriptSourceUrl", "missing.js");
    EXPECT_TRUE(log.contains("ERROR AT READING SOURCE FILE, NOT FOUND!"));
}

TEST(CoreComponents, vectorsComputeWithoutChangingThemselvesUnlessLocal)
{
    // Vector2d.js is loaded from the resources, so no test file needs to be written.
    QQuickItem* root = engine->load("import QtQuick 2.15\nimport \"qrc:/qml/Zanth/core/Vector2d.js\" as V\n"
                                    "Item {\n"
                                    "  property var v: new V.Vector2d(3, 4)\n"
                                    "  property real length: v.length()\n"
                                    "  property var unit: v.normalize()\n"
                                    "  property var sum: V.Vector2d.add(v, new V.Vector2d({x: 1, y: 1}))\n"
                                    "  property var scaled: v.clone().multiplyLocal(2) }\n");
    // A 3-4 vector has length 5.
    EXPECT_EQ(root->property("length").toDouble(), 5.0);
    const QVariantMap unit = root->property("unit").toMap();
    // normalize divides by the length: 3/5 = 0.6 and 4/5 = 0.8.
    EXPECT_DOUBLE_EQ(unit.value("x").toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(unit.value("y").toDouble(), 0.8);
    // x is still 3 after normalize, so normalize returned a new vector and left v unchanged.
    EXPECT_EQ(root->property("v").toMap().value("x").toDouble(), 3.0);
    // The static add sums componentwise: y 4 + 1 = 5. The second vector is built from an object
    // with x and y.
    EXPECT_EQ(root->property("sum").toMap().value("y").toDouble(), 5.0);
    // multiplyLocal changes the clone it is called on: 3 × 2 = 6, while v stays as it was.
    EXPECT_EQ(root->property("scaled").toMap().value("x").toDouble(), 6.0);
}

TEST(CoreComponents, twoCachedRequestsForOneFileShareOneResultAndCoreWithoutContainerIsIdle)
{
    writeTestFile(engine->folder() + "/qml/level.json", "{\"boxes\": [1, 2, 3]}");
    const MessageLog log;
    QQuickItem* root = engine->load(game(
        "CachedXMLHttpRequest { id: first; objectName: \"first\"; Component.onCompleted: "
        "parseFile(\"level.json\") }\n"
        "CachedXMLHttpRequest { objectName: \"second\"; Component.onCompleted: parseFile(\"level.json\") }\n"
        "Core { objectName: \"core\" }"));
    QObject* first = root->findChild<QObject*>("first");
    QObject* second = root->findChild<QObject*>("second");
    // Up to 50 frames until both instances hold a result. The expectations below report a failure
    // if it never comes.
    for (int i = 0; i < 50 && !(first->property("result").isValid() && second->property("result").isValid());
         ++i)
        engine->stepFrames(1);
    EXPECT_EQ(first->property("result").toMap().value("boxes").toList().size(), 3);
    // The second request for the same file ends with the same parsed content as the first.
    EXPECT_EQ(second->property("result").toMap(), first->property("result").toMap());
    const QVariantMap reading =
        root->property("globalProperties").value<QObject*>()->property("currentlyReadFiles").toMap();
    EXPECT_TRUE(reading.isEmpty());

    EXPECT_TRUE(log.contains("WARNING: no entityContainer specified for core, do not run the update loop!"));
    // A Core without an entityContainer never runs its update loop, so timeSum stays 0.
    EXPECT_EQ(root->findChild<QObject*>("core")->property("timeSum").toDouble(), 0.0);
}

TEST(CoreComponents, aFileThatCannotBeReadFailsEveryWaiterAndALaterRequestReadsItAgain)
{
    const MessageLog log;
    // late.json does not exist yet, so both requests made at completion fail. doomed and orphan
    // stay idle until the end of the test.
    QQuickItem* root = engine->load(game(
        "CachedXMLHttpRequest { objectName: \"first\"; property int failures\n"
        "  onReadFailed: (filename) => { if (filename === \"late.json\") failures++ }\n"
        "  Component.onCompleted: parseFile(\"late.json\") }\n"
        "CachedXMLHttpRequest { objectName: \"second\"; property int failures; onReadFailed: failures++\n"
        "  Component.onCompleted: parseFile(\"late.json\") }\n"
        "CachedXMLHttpRequest { objectName: \"doomed\" }\n"
        "CachedXMLHttpRequest { objectName: \"orphan\"; property int failures; onReadFailed: failures++ }"));
    ASSERT_NE(root, nullptr);
    QObject* first = root->findChild<QObject*>("first");
    QObject* second = root->findChild<QObject*>("second");
    // Both instances waited on the same missing file, and both must be told of the failure.
    ASSERT_TRUE(engine->stepFramesUntil(
        [&] { return first->property("failures").toInt() > 0 && second->property("failures").toInt() > 0; }));
    // Extra frames give a duplicate failure signal time to arrive before the counts are checked
    // for exactly one.
    engine->stepFrames(2);
    EXPECT_EQ(first->property("failures").toInt(), 1);
    EXPECT_EQ(second->property("failures").toInt(), 1);
    EXPECT_FALSE(first->property("result").isValid());
    QObject* shared = root->property("globalProperties").value<QObject*>();
    EXPECT_TRUE(shared->property("currentlyReadFiles").toMap().isEmpty());
    EXPECT_TRUE(log.contains("ERROR: CachedXMLHttpRequest: the file late.json"));

    // The file now exists. A new request after the failure reads it again rather than repeating
    // the old failure.
    writeTestFile(engine->folder() + "/qml/late.json", "{\"waves\": 4}");
    QMetaObject::invokeMethod(second, "parseFile", Q_ARG(QVariant, "late.json"));
    ASSERT_TRUE(engine->stepFramesUntil([&] { return second->property("result").isValid(); }));
    EXPECT_EQ(second->property("result").toMap().value("waves").toInt(), 4);
    QMetaObject::invokeMethod(first, "parseFile", Q_ARG(QVariant, "late.json"));
    // This is checked with no frame stepped since the call, so the result came from the cache at
    // once.
    EXPECT_EQ(first->property("result").toMap().value("waves").toInt(), 4) << "taken from the cache";

    // A reader that goes before its answer fails the instances waiting for it.
    QObject* orphan = root->findChild<QObject*>("orphan");
    QObject* doomed = root->findChild<QObject*>("doomed");
    // doomed starts the read of other.json, and orphan then waits on that same read.
    QMetaObject::invokeMethod(doomed, "parseFile", Q_ARG(QVariant, "other.json"));
    QMetaObject::invokeMethod(orphan, "parseFile", Q_ARG(QVariant, "other.json"));
    delete doomed;
    // Deleting doomed fails orphan immediately, with no frame stepped, and clears the shared
    // record of files being read.
    EXPECT_EQ(orphan->property("failures").toInt(), 1);
    EXPECT_TRUE(shared->property("currentlyReadFiles").toMap().isEmpty());
    engine->stepFrames(2);
}

int main(int argc, char** argv)
{
    // Games read their JSON files with XMLHttpRequest.
    qputenv("QML_XHR_ALLOW_FILE_READ", "1");
    // Runs every test on one engine started in this process, stores it in engine, and returns the
    // exit code as main's result.
    return runTestsOnInProcessEngine(argc, argv, engine);
}
