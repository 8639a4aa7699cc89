/*
 * Checks the System service end to end: its configuration file, log switch, platform and device
 * answers, JSON and variant helpers, pooling checks, pausing and screenshots. main writes a
 * configuration into a temporary folder and makes it the current directory before any test runs,
 * and the configuration tests read it from there. Because System keeps the configuration from its
 * first read, other setups run this same binary again as a child process with "--child", and the
 * parent reads what the child printed. The screenshot tests draw a known gradient in a
 * DirectorWindow, capture parts of it and read the PNG files back from the documents folder.
 */
#include <gtest/gtest.h>

#include "DirectorWindow.h"
#include "MessageLog.h"
#include "QmlObject.h"
#include "QtPrinters.h"
#include "TestFiles.h"
#include "system.h"

#include "cocoa/ZTArray.h"
#include "misc_nodes/ZTClipNode.h"
#include "sprite_nodes/ZTSprite.h"
#include "textures/ZTTexture2D.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Set once in main before the tests run; the QTemporaryDir that owns it lives until main returns,
// so the path stays valid for every test.
QString folder;

// captureScreenshot writes below this location, so the tests look for its files here.
QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Runs this program again in a child mode inside a folder holding the given configuration text.
QString runChild(const char* mode, const QByteArray& config, QString* errors)
{
    // The folder and the written file are deleted when this function returns, which is only after
    // the child has finished. A null config, as in QByteArray(), writes no file at all, so the
    // child starts without any configuration; an empty but non-null array would still write one.
    QTemporaryDir dir;
    if (!config.isNull())
        writeTestFile(dir.filePath("qml/config.json"), config);
    QProcess child;
    child.setWorkingDirectory(dir.path());
    // Runs this same binary with mode as argv[1]; main sends "--child" to childMain. The child
    // reads qml/config.json relative to its working directory, just as the parent finds its own
    // configuration under folder.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    // Waits at most 30 seconds; if the child is still running by then, only the output gathered so
    // far is compared.
    child.waitForFinished(30000);
    *errors = QString::fromUtf8(child.readAllStandardError());
    // trimmed drops the newline that childMain prints after its single line.
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

int childMain(int argc, char** argv)
{
    // Prints publish, log state and the orientation as a number, then tries to switch log output
    // on and prints whether that took. The parent compares the whole line at once, e.g. "publish=0
    // log=1 orientation=2 afterEnable=1" when no configuration exists.
    QGuiApplication app(argc, argv);
    System system(nullptr, nullptr);
    std::printf("publish=%d log=%d orientation=%d ", system.publishBuild(), system.logOutputEnabled(),
                int(system.screenOrientation()));
    system.setLogOutputEnabled(true);
    std::printf("afterEnable=%d\n", system.logOutputEnabled());
    std::fflush(stdout);
    // Goes to stderr; the parent checks for this text to tell whether Qt messages still come
    // through after the enable call.
    qWarning("a line that only shows while log output is on");
    return 0;
}
} // namespace

// The first call reads the configuration main wrote. Rewriting the file afterwards changes
// nothing, because the values kept from that first read are what every later lookup returns. Keys
// the file lacks give an invalid QVariant.
TEST(SystemConfigTest, configurationIsReadOnceAndAnsweredByKey)
{
    EXPECT_EQ(System::getConfigValue("versioncode").toInt(), 11);
    EXPECT_EQ(System::getConfigValue("title").toString(), "Config Test");
    writeTestFile(folder + "/qml/config.json", "{ \"title\": \"Changed\" }");
    EXPECT_EQ(System::getConfigValue("title").toString(), "Config Test");
    EXPECT_FALSE(System::getConfigValue("nope").isValid());
    EXPECT_FALSE(System::getConfigValue("ios/filesharing_enabled").isValid());
}

// Only the exact spelling of the orientation is accepted; any other spelling falls back to Auto.
TEST(SystemConfigTest, orientationIsMatchedExactly)
{
    System system(nullptr, nullptr);
    // The test configuration says "Landscape" with a capital L.
    EXPECT_EQ(system.screenOrientation(), System::ScreenOrientationAuto);
}

// In the publish stage, log output starts off and setLogOutputEnabled(true) has no effect, so the
// warning from childMain never reaches stderr. The lowercase "portrait" is matched and prints as
// 0.
TEST(SystemConfigTest, publishStageDropsQtMessagesForGood)
{
    QString errors;
    const QString out =
        runChild("--child", "{ \"stage\": \"publish\", \"orientation\": \"portrait\" }", &errors);
    EXPECT_EQ(out, "publish=1 log=0 orientation=0 afterEnable=0");
    EXPECT_FALSE(errors.contains("only shows while log output is on")) << errors.toStdString();
}

// With no configuration file, the child is not a publish build, log output is on, and orientation
// prints as 2. The missing-file warning appears exactly once, even though System reads several
// values from the configuration.
TEST(SystemConfigTest, debugBuildShowsQtMessagesAndWarnsOnceAboutMissingConfiguration)
{
    QString errors;
    const QString out = runChild("--child", QByteArray(), &errors);
    EXPECT_EQ(out, "publish=0 log=1 orientation=2 afterEnable=1");
    EXPECT_EQ(errors.count("WARNING: cant find config.json file"), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains("only shows while log output is on"));
}

// "sensorLandscape" is matched as written and prints as 4.
TEST(SystemConfigTest, sensorOrientationIsReadFromConfiguration)
{
    QString errors;
    EXPECT_EQ(runChild("--child", "{ \"orientation\": \"sensorLandscape\" }", &errors),
              "publish=0 log=1 orientation=4 afterEnable=1");
}

// Under the "test" stage, log output starts on, so the first set to true is no change and emits
// nothing; only the two real flips are counted.
TEST(SystemLogTest, switchingLogOutputSignalsOnlyOnChange)
{
    System system(nullptr, nullptr);
    int changes = 0;
    QObject::connect(&system, &System::logOutputEnabledChanged, [&changes] { ++changes; });
    system.setLogOutputEnabled(true);
    EXPECT_EQ(changes, 0);
    system.setLogOutputEnabled(false);
    EXPECT_FALSE(system.logOutputEnabled());
    EXPECT_EQ(changes, 1);
    system.setLogOutputEnabled(true);
    EXPECT_EQ(changes, 2);
}

// Expects a Linux desktop debug build, where the UDID is the hash of the interface MAC address.
TEST(SystemPlatformTest, answersLinuxDesktop)
{
    System system(nullptr, nullptr);
    EXPECT_EQ(system.platform(), System::Linux);
    EXPECT_TRUE(system.isPlatform(System::Linux));
    EXPECT_FALSE(system.isPlatform(System::Mac));
    EXPECT_TRUE(system.desktopPlatform());
    EXPECT_TRUE(system.debugBuild());
    EXPECT_EQ(system.udid(), System::getUdid(system.macAddress()));
}

TEST(SystemPlatformTest, deviceIdUsesTheOldStringHash)
{
    // Each character is added after shifting the running value left by 4, so an empty string stays
    // 0 and "a" gives its character code, 97.
    EXPECT_EQ(System::getUdid(QString()), "0");
    EXPECT_EQ(System::getUdid("a"), "97");
    // ((97 << 4) + 98) = 1650
    EXPECT_EQ(System::getUdid("ab"), "1650");
    // The high nibble folds back into the low bits instead of growing past 28 bits.
    EXPECT_LT(System::getUdid("00:1a:2b:3c:4d:5e:6f:70").toULongLong(), 0x10000000ull);
}

// A JSON object comes back as a map. Truncated text gives an empty map and a warning quoting the
// input, and a top-level array also gives an empty map.
TEST(SystemJsonTest, parseGivesTheObjectOrAnEmptyMapWithAWarning)
{
    EXPECT_EQ(System::parse("{\"a\": [1, 2], \"b\": \"x\"}").value("b").toString(), "x");
    MessageLog log;
    EXPECT_TRUE(System::parse("{\"a\": ").isEmpty());
    EXPECT_TRUE(log.contains("[System]- [WARNING]: System can't parse stringData file \"{\"a\": \""));
    EXPECT_TRUE(System::parse("[1, 2]").isEmpty());
}

// A list of keys picks only those entries and writes them in the list's order. With no list, every
// entry is written in the map's own key order. Numbers are written with a decimal part, as 1.0.
TEST(SystemJsonTest, includesPickEntriesInTheirOrder)
{
    QVariantMap data{{"a", 1.0}, {"b", "x"}};
    EXPECT_EQ(System::stringifyWithBasePath(data, {"b"}), "{ \"b\" : \"x\" }");
    EXPECT_EQ(System::stringifyWithBasePath(data, {"b", "a"}), "{ \"b\" : \"x\", \"a\" : 1.0 }");
    EXPECT_EQ(System::stringifyWithBasePath(data), "{ \"a\" : 1.0, \"b\" : \"x\" }");
}

// Exactly two numbers separated by one comma, with spaces allowed around them, give a point. Three
// parts, a part that is not a number, or a single number all give (0, 0).
TEST(SystemJsonTest, pointTextReadsBackOnlyWithOneCommaBetweenNumbers)
{
    EXPECT_EQ(System::pointFFromString("3.5, -2"), QPointF(3.5, -2));
    EXPECT_EQ(System::pointFFromString(" 7.0 ,1000.0 "), QPointF(7, 1000));
    EXPECT_EQ(System::pointFFromString("1,2,3"), QPointF(0, 0));
    EXPECT_EQ(System::pointFFromString("a, 2"), QPointF(0, 0));
    EXPECT_EQ(System::pointFFromString("12"), QPointF(0, 0));
}

// A null QObject pointer is named "null", like an invalid variant. An int is "number", while a
// double is "double".
TEST(SystemJsonTest, typeNamesFollowTheVariantType)
{
    EXPECT_EQ(System::typeOfVariant(QVariant()), "null");
    EXPECT_EQ(System::typeOfVariant(QVariantList{1}), "list");
    EXPECT_EQ(System::typeOfVariant(QStringList{"a"}), "stringlist");
    EXPECT_EQ(System::typeOfVariant(QVariantMap{}), "map");
    EXPECT_EQ(System::typeOfVariant(QVariantHash{}), "hash");
    EXPECT_EQ(System::typeOfVariant(QString("a")), "string");
    EXPECT_EQ(System::typeOfVariant(QByteArray("a")), "bytearray");
    EXPECT_EQ(System::typeOfVariant(2.5), "double");
    EXPECT_EQ(System::typeOfVariant(true), "boolean");
    EXPECT_EQ(System::typeOfVariant(5), "number");
    EXPECT_EQ(System::typeOfVariant(QPointF(1, 2)), "point");
    EXPECT_EQ(System::typeOfVariant(QColor("#c2401f")), "color");
    EXPECT_EQ(System::typeOfVariant(QUrl("file:a.png")), "url");
    EXPECT_EQ(System::typeOfVariant(QVariant::fromValue<QObject*>(nullptr)), "null");
}

// The self-referencing object and array each make their call return an empty string, and typeOf(b)
// gives "null", with one warning for each of the three calls. An ordinary nested value still
// converts, with 1 written as 1.0.
TEST(SystemJsonTest, scriptValueThatContainsItselfFailsWithOneWarning)
{
    System system(nullptr, nullptr);
    QQmlEngine engine;
    engine.globalObject().setProperty("system", engine.newQObject(&system));
    engine.setObjectOwnership(&system, QQmlEngine::CppOwnership);
    MessageLog log;
    const QJSValue results = engine.evaluate("var a = {x: 1}; a.self = a; var b = [1]; b.push(b);"
                                             "[system.stringify(a), system.stringifyWithBasePath(b), "
                                             "system.typeOf(b), system.stringify({x: [1]})]");
    ASSERT_FALSE(results.isError()) << results.toString().toStdString();
    EXPECT_EQ(results.property(0).toString(), "");
    EXPECT_EQ(results.property(1).toString(), "");
    EXPECT_EQ(results.property(2).toString(), "null");
    EXPECT_EQ(results.property(3).toString(), "{ \"x\" : [ 1.0 ] }");
    EXPECT_EQ(
        log.lines().count("System: WARNING: a value that contains itself, nests too deeply or holds too many "
                          "values can't be converted"),
        3)
        << log.lines().join('\n').toStdString();
}

// A component of QML text made as if read from the file at path, with system as context property.
std::unique_ptr<QObject> createWithSystem(QQmlEngine& engine, System& system, const QByteArray& qml,
                                          const QString& path)
{
    // The file URL lets Qt.resolvedUrl and the holder argument resolve against the folder of path.
    engine.rootContext()->setContextProperty("system", &system);
    return createQml(&engine, qml, QUrl::fromLocalFile(path));
}

// Passing 0 for the includes means no filter, and a single name counts as a list holding that one
// name. Qt.resolvedUrl makes the image URL absolute under folder/game/, yet the output shows
// "images/a.png": both the holder's source folder and the explicit base path turn it back into a
// relative path.
TEST(SystemJsonTest, theThreeArgumentFormsTakeZeroForNoIncludesAndWriteUrlsBesideTheSource)
{
    System system(nullptr, nullptr);
    QQmlEngine engine;
    const auto object = createWithSystem(
        engine, system,
        "import QtQuick 2.15\nQtObject {\n  id: holder\n"
        "  property var data: ({ image: Qt.resolvedUrl(\"images/a.png\"), n: 2 })\n"
        "  property string whole: system.stringify(data, 0, holder)\n"
        "  property string picked: system.stringify(data, [\"n\"], holder)\n"
        "  property string pickedByName: system.stringify(data, \"n\", holder)\n"
        "  property string based: system.stringifyWithBasePath(data, 0, \"" +
            QUrl::fromLocalFile(folder + "/game/").toString().toUtf8() +
            "\")\n"
            "  property var resolved: system.jsonMapWithPropertiesResolved(data, 0, holder)\n"
            "  property var resolvedForObject: system.jsonMapForObjectWithPropertiesResolved(data, 0, "
            "holder)\n"
            "}\n",
        folder + "/game/level.qml");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("whole").toString(), "{ \"image\" : \"images/a.png\", \"n\" : 2.0 }");
    EXPECT_EQ(object->property("picked").toString(), "{ \"n\" : 2.0 }");
    EXPECT_EQ(object->property("pickedByName").toString(), "{ \"n\" : 2.0 }") << "one name is a list of one";
    EXPECT_EQ(object->property("based").toString(), "{ \"image\" : \"images/a.png\", \"n\" : 2.0 }");
    EXPECT_TRUE(object->property("resolved").toMap().isEmpty());
    EXPECT_TRUE(object->property("resolvedForObject").toMap().isEmpty());
}

// A property counts as serializable only when it exists, is writable, is not a list and is not
// currently bound. Signals, methods, unknown names and a null object all give false.
TEST(SystemPoolingTest, onlyWritableUnboundPropertiesThatAreNoListsMayBeSnapshotted)
{
    System system(nullptr, nullptr);
    QQmlEngine engine;
    const auto item =
        createWithSystem(engine, system,
                         "import QtQuick 2.15\nItem {\n  id: item\n"
                         "  property real plain: 1\n  property real bound: plain * 2\n"
                         "  readonly property real fixed: 3\n  property alias boundAlias: item.bound\n"
                         "  x: 5\n  y: plain\n  opacity: plain / 2\n"
                         "  signal poked\n  function act() {}\n"
                         "  function unbind() { bound = 4; y = 7 }\n}\n",
                         folder + "/entity.qml");
    ASSERT_TRUE(item);
    // Asks System about one property of the item created above.
    const auto serializable = [&](const char* name) {
        return system.isPropertySerializableAtPooling(item.get(), name);
    };
    EXPECT_TRUE(serializable("plain"));
    EXPECT_TRUE(serializable("x"));
    EXPECT_TRUE(serializable("z"));
    EXPECT_FALSE(serializable("bound")) << "a binding of a property declared in QML";
    EXPECT_FALSE(serializable("boundAlias")) << "an alias of a bound property";
    EXPECT_FALSE(serializable("y")) << "a binding of a bindable property";
    EXPECT_FALSE(serializable("opacity")) << "a binding of a plain item property";
    EXPECT_FALSE(serializable("fixed"));
    EXPECT_FALSE(serializable("children"));
    EXPECT_FALSE(serializable("poked"));
    EXPECT_FALSE(serializable("act"));
    EXPECT_FALSE(serializable("nothingLikeThis"));
    EXPECT_FALSE(system.isPropertySerializableAtPooling(nullptr, "x"));
    // An assignment ends a binding: from then on the value is the property's own.
    QMetaObject::invokeMethod(item.get(), "unbind");
    EXPECT_TRUE(serializable("bound"));
    EXPECT_TRUE(serializable("y"));
}

// Pausing stops only the timers that were running under game and remembers them. On resume, the
// deleted timer is skipped, the idle one stays idle, and the one started while paused keeps
// running. A null object is enough for resume, which restarts the remembered timers.
TEST(SystemPauseTest, resumeRestartsOnlyPausedTimersThatStillExist)
{
    System system(nullptr, nullptr);
    QObject game;
    auto* first = new QTimer(&game);
    auto* second = new QTimer(&game);
    auto* idle = new QTimer(&game);
    first->start(1000);
    second->start(1000);
    system.pauseGameForObject(&game);
    EXPECT_TRUE(system.gamePaused());
    EXPECT_FALSE(first->isActive());
    EXPECT_FALSE(second->isActive());
    delete second;
    auto* startedWhilePaused = new QTimer(&game);
    startedWhilePaused->start(1000);
    system.resumeGameForObject(nullptr);
    EXPECT_FALSE(system.gamePaused());
    EXPECT_TRUE(first->isActive());
    EXPECT_FALSE(idle->isActive());
    EXPECT_TRUE(startedWhilePaused->isActive());
}

// A QML Timer is stopped and restarted through its running property, while an animation is paused
// and unpaused.
TEST(SystemPauseTest, qmlTimersAndAnimationsArePausedAndResumed)
{
    System system(nullptr, nullptr);
    QQmlEngine engine;
    std::unique_ptr<QObject> game = createQml(
        &engine,
        "import QtQuick 2.15\nItem {\n"
        "  property alias timerRunning: timer.running\n"
        "  property alias animationPaused: animation.paused\n"
        "  Timer { id: timer; interval: 1000; running: true; repeat: true }\n"
        "  NumberAnimation on x { id: animation; from: 0; to: 100; duration: 100000; running: true }\n"
        "}\n",
        QUrl());
    ASSERT_TRUE(game);
    system.pauseGameForObject(game.get());
    EXPECT_FALSE(game->property("timerRunning").toBool());
    EXPECT_TRUE(game->property("animationPaused").toBool());
    system.resumeGameForObject(game.get());
    EXPECT_TRUE(game->property("timerRunning").toBool());
    EXPECT_FALSE(game->property("animationPaused").toBool());
}

// The Behavior's animation and the animation inside the group are not paused on their own; the
// group is paused and resumed as a whole, and the log must stay empty throughout.
TEST(SystemPauseTest, animationsRunByABehaviorOrAGroupAreLeftToTheirOwnerWithoutWarnings)
{
    System system(nullptr, nullptr);
    QQmlEngine engine;
    std::unique_ptr<QObject> game =
        createQml(&engine,
                  "import QtQuick 2.15\nItem {\n"
                  "  property alias groupPaused: group.paused\n"
                  "  Behavior on x { NumberAnimation { duration: 100000 } }\n"
                  "  SequentialAnimation { id: group; running: true\n"
                  "    NumberAnimation { target: parent; property: \"y\"; to: 100; duration: 100000 } }\n"
                  "  Component.onCompleted: x = 50\n"
                  "}\n",
                  QUrl());
    ASSERT_TRUE(game);
    MessageLog log;
    system.pauseGameForObject(game.get());
    EXPECT_TRUE(game->property("groupPaused").toBool());
    system.resumeGameForObject(game.get());
    EXPECT_FALSE(game->property("groupPaused").toBool());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}

// A 200 x 100 window whose pixel (x, y), counted from the top left, has red x and green y.
class SystemScreenshotTest : public testing::Test
{
protected:
    // The texture's storage is 256 x 128, but only its top-left 200 x 100 content is shown. Red is
    // x and green is y, with blue 0 and full alpha, so each captured pixel shows where it came
    // from. Alias parameters turn off blending between texels, which lets the tests compare exact
    // values; the zero anchor puts the sprite's corner at the window's origin.
    void SetUp() override
    {
        std::vector<unsigned char> pixels(256 * 128 * 4, 0);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                unsigned char* p = &pixels[(y * 256 + x) * 4];
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[3] = 255;
            }
        }
        auto* texture = new zanth2d::ZTTexture2D();
        texture->initWithData(pixels.data(), zanth2d::kZTTexture2DPixelFormat_RGBA8888, 256, 128,
                              zanth2d::ZTSize(200, 100));
        texture->setAliasTexParameters();
        zanth2d::ZTSprite* sprite = zanth2d::ZTSprite::spriteWithTexture(texture);
        // The sprite holds the texture from here on, so this function's own reference is released.
        texture->release();
        sprite->setAnchorPoint(zanth2d::ZTPointZero);
        zanth2d::ZTScene* scene = zanth2d::ZTScene::node();
        scene->addChild(sprite);
        window.show(scene);
    }
    // Members are built in declaration order, so the window exists before System, and both exist
    // before SetUp runs.
    DirectorWindow window{200, 100};
    System system{nullptr, nullptr};
};

TEST_F(SystemScreenshotTest, writesTheRectangleBelowDocumentsCreatingFolders)
{
    // For x=10, y=20, the top-left captured pixel is (10, 20, 0) and the bottom-right of the 100 x
    // 50 area is (109, 69, 0). The "shots" folder is created as needed.
    system.captureScreenshot("shots/a.png", 10, 20, 100, 50);
    QImage shot(documents() + "/shots/a.png");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(100, 50));
    EXPECT_EQ(shot.pixel(0, 0), qRgb(10, 20, 0));
    EXPECT_EQ(shot.pixel(99, 49), qRgb(109, 69, 0));
}

TEST_F(SystemScreenshotTest, rectangleCrossingTheWindowEdgeIsClipped)
{
    // The width shrinks to 200 − 150 = 50 and the height to 100 − 50 = 50; the last pixel is the
    // window's corner, (199, 99, 0).
    system.captureScreenshot("edge.png", 150, 50, 100, 100);
    QImage shot(documents() + "/edge.png");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(50, 50));
    EXPECT_EQ(shot.pixel(49, 49), qRgb(199, 99, 0));
}

TEST_F(SystemScreenshotTest, clippedNodesAreShotAsTheWindowShowsThem)
{
    // The gradient seen through a clipping node's 60 x 40 window.
    zanth2d::ZTScene* scene = window.director()->getRunningScene();
    // The scene's only child is the sprite added in SetUp.
    zanth2d::ZTNode* sprite = scene->getChildren()->count() ? static_cast<zanth2d::ZTNode*>(
                                                                  scene->getChildren()->objectAtIndex(0))
                                                            : nullptr;
    ASSERT_NE(sprite, nullptr);
    // Retained so the sprite survives being taken out of the scene; it is released once the clip
    // has added it.
    sprite->retain();
    scene->removeChild(sprite, false);
    auto* clip = new zanth2d::ZTClipNode();
    clip->autorelease();
    clip->setPosition(zanth2d::ZTPoint(0, 100));
    clip->setClipsToBounds(true);
    clip->setClippingRegion(30, 20, 60, 40);
    // The clipping node's origin is the window's top left: the gradient stays where it was.
    sprite->setPosition(zanth2d::ZTPoint(0, -100));
    clip->addChild(sprite);
    sprite->release();
    scene->addChild(clip);
    // Draws the changed scene, so both the capture and DirectorWindow::pixel see the clip.
    window.frame();

    system.captureScreenshot("clipped.png", 0, 0, 200, 100);
    QImage shot(documents() + "/clipped.png");
    ASSERT_EQ(shot.size(), QSize(200, 100));
    int shown = 0;
    int hidden = 0;
    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 200; x += 3) {
            // DirectorWindow::pixel counts rows from the bottom, so screenshot row y is window row
            // 99 − y. Every third pixel is checked, and black counts as hidden by the clip.
            const auto seen = DirectorWindow::pixel(x, 99 - y);
            const QRgb shotPixel = shot.pixel(x, y);
            const std::array<int, 3> shotColor{qRed(shotPixel), qGreen(shotPixel), qBlue(shotPixel)};
            ASSERT_EQ(shotColor, seen) << "at " << x << ", " << y;
            (seen == std::array<int, 3>{0, 0, 0} ? hidden : shown) += 1;
        }
    }
    // The clip must have hidden some of the gradient and shown some.
    EXPECT_GT(shown, 100);
    EXPECT_GT(hidden, 100);
}

TEST_F(SystemScreenshotTest, rectangleOutsideTheWindowWritesNothing)
{
    // x = 200 starts just past the last column, so nothing is written; huge values likewise write
    // nothing.
    system.captureScreenshot("outside.png", 200, 0, 10, 10);
    EXPECT_FALSE(QFile::exists(documents() + "/outside.png"));
    system.captureScreenshot("far.png", 1e30f, 1e30f, 1e30f, 1e30f);
    EXPECT_FALSE(QFile::exists(documents() + "/far.png"));
}

TEST_F(SystemScreenshotTest, badRequestsWarnAndWriteNothing)
{
    MessageLog log;
    // An empty name, a negative position, a zero size and a name without an extension each warn
    // and write no file.
    system.captureScreenshot("", 0, 0, 10, 10);
    EXPECT_TRUE(log.contains("[WARNING] screenshot - No filename specified!"));
    system.captureScreenshot("neg.png", -1, 0, 10, 10);
    system.captureScreenshot("zero.png", 0, 0, 0, 10);
    EXPECT_EQ(log.lines().count("[WARNING] wrong dimension!"), 2);
    system.captureScreenshot("noending", 0, 0, 10, 10);
    EXPECT_TRUE(log.contains("[WARNING] No ending specified!"));
    EXPECT_FALSE(QFile::exists(documents() + "/neg.png"));
    EXPECT_FALSE(QFile::exists(documents() + "/noending"));
}

int main(int argc, char** argv)
{
    // Checked before anything else, so a child process neither creates a temporary folder nor runs
    // the tests.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    QGuiApplication app(argc, argv);
    // Kept alive until main returns, because every test uses the folder path.
    QTemporaryDir dir;
    folder = dir.path();
    writeTestFile(folder + "/qml/config.json",
                  "{ \"title\": \"Config Test\", \"stage\": \"test\", \"orientation\": \"Landscape\","
                  " \"versioncode\": 11 }");
    // Must happen before any test, because System looks for qml/config.json relative to the
    // current directory.
    QDir::setCurrent(folder);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
