/*
 * Exercises one ZanthApplication through its public API. main writes config.json, TestMain.qml and
 * plugin folders into a temporary directory, makes that directory the working directory,
 * constructs the application, registers its declarative items and runs every test against it
 * through the shared pointer app. Because all tests share that application, settings such as the
 * main file name, the renderer switches and the installed bridge carry over from one test to the
 * next. RecordingBridge replaces the scene graph bridge and logs each request as a string, so the
 * renderer tests can compare the exact sequence. componentError compiles inline QML on the
 * application's engine and returns its error text.
 */
#include <gtest/gtest.h>

#include "MessageLog.h"
#include "QmlObject.h"
#include "QtPrinters.h"
#include "TestFiles.h"
#include "qmlapplicationviewer.h"
#include "scenegraphbridge.h"
#include "system.h"
#include "zanthapplication.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>

namespace {
// Points at the application built in main's inner block. It is set before RUN_ALL_TESTS and is
// only meaningful while the tests run.
ZanthApplication* app = nullptr;
// Path of the temporary directory, which main also makes the working directory. Tests build
// expected import paths and base URLs from it.
QString folder;

// Records what the application asks of the scene graph, in order.
class RecordingBridge : public SceneGraphBridge
{
public:
    // The list is not owned, so it must outlive the bridge. This is why the renderer tests pass
    // static lists: the application keeps the bridge after the test returns.
    explicit RecordingBridge(QStringList* calls) : m_calls(calls) {}
    QObject* wrapper() override { return &m_wrapper; }
    // launched runs before run returns, so every request the application makes from inside it is
    // logged after "run". The 7 lets the test check that startApplication passes run's result
    // back.
    int run(const std::function<void()>& launched) override
    {
        m_calls->append("run");
        launched();
        return 7;
    }
    // Reports the size of the last resize, so a request for the size already set can be seen as
    // unchanged. The renderer test expects a repeat of 320x200 to log nothing.
    QSize size() const override { return m_size; }
    void resize(int width, int height) override
    {
        m_size = QSize(width, height);
        m_calls->append(QString("resize %1x%2").arg(width).arg(height));
    }
    void windowSizeChanged() override { m_calls->append("windowSizeChanged"); }
    // QString::arg has no bool overload, so the flag is promoted to int and logged as "initialized
    // 1" or "initialized 0".
    void setInitialized(bool initialized) override
    {
        m_calls->append(QString("initialized %1").arg(initialized));
    }
    void setDisplayFps(bool enabled) override { m_calls->append(QString("displayFps %1").arg(enabled)); }
    void createSceneGraphTreeFromQmlTree(QObject* root) override
    {
        // A null root is logged as "mirror none". TestMain.qml's root has objectName testRoot,
        // which gives "mirror testRoot".
        m_calls->append(QString("mirror %1").arg(root ? root->objectName() : "none"));
    }
    void setAppStarted(bool started) override { m_calls->append(QString("started %1").arg(started)); }
    void endDirector() override { m_calls->append("end"); }

private:
    QStringList* m_calls;
    // Owned by the bridge, so the wrapper object lives exactly as long as the bridge does.
    QObject m_wrapper;
    // A default-constructed QSize is invalid (-1 x -1) until the first resize.
    QSize m_size;
};

// Compiles qml on the application's engine with a base URL inside folder, so imports resolve
// against the test's disk tree. Returns an empty string when an object was created and the
// engine's error text otherwise; any created object is deleted at once.
QString componentError(const QByteArray& qml)
{
    QQmlComponent component(app->declarativeView()->engine());
    component.setData(qml, QUrl::fromLocalFile(folder + "/inline.qml"));
    std::unique_ptr<QObject> object(component.create());
    return object ? QString() : component.errorString();
}
} // namespace

TEST(ZanthApplicationStartTest, configurationNamesTheApplication)
{
    EXPECT_EQ(QCoreApplication::applicationName(), "Test Game");
    EXPECT_EQ(QCoreApplication::organizationDomain(), "com.example.test");
    EXPECT_EQ(QCoreApplication::organizationName(), "com.example.test");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "2.5");
}

TEST(ZanthApplicationStartTest, applicationFontIsPtSansAtFourteenPixels)
{
    EXPECT_EQ(QGuiApplication::font().pixelSize(), 14);
    EXPECT_EQ(QGuiApplication::font().family(), "PT Sans");
}

TEST(ZanthApplicationStartTest, importPathsPutDiskQmlFirstAndResourcesLast)
{
    const QStringList paths = app->declarativeView()->engine()->importPathList();
    // Returns the first entry ending in end, or -1. Matching on the end accepts an entry with or
    // without a prefix such as qrc.
    auto indexOf = [&paths](const QString& end) {
        for (int i = 0; i < paths.size(); ++i) {
            if (paths.at(i).endsWith(end))
                return i;
        }
        return -1;
    };
    const int qml = indexOf(folder + "/qml");
    const int linuxPlugins = indexOf("plugins/linux");
    const int resources = indexOf(":/qml");
    ASSERT_GE(qml, 0) << paths.join(", ").toStdString();
    ASSERT_GE(linuxPlugins, 0);
    ASSERT_GE(resources, 0);
    // The engine's resource tree holds the widgets' skin module below plugins/generic.
    const int genericPlugins = indexOf(":/plugins/generic");
    ASSERT_GE(genericPlugins, 0) << paths.join(", ").toStdString();
    // Expected order, first to last: the disk qml folder, plugins/linux (main creates it through
    // its .keep file), the compiled :/plugins/generic, then the compiled qml resources.
    EXPECT_LT(qml, linuxPlugins);
    EXPECT_LT(linuxPlugins, genericPlugins);
    EXPECT_LT(genericPlugins, resources);
    // Exact matches only. The resource qml folder must appear once in total across its two
    // spellings, not once as :/qml and again as qrc:/qml.
    EXPECT_EQ(paths.count(":/qml") + paths.count("qrc:/qml"), 1);
}

TEST(ZanthApplicationStartTest, aGamesOwnPluginFolderKeepsTheEngineSkinBehindIt)
{
    // The game's folder has a plugins/generic of its own, holding one module and not the skin.
    const QStringList paths = app->declarativeView()->engine()->importPathList();
    // indexOf here needs exact strings, so the disk folder must appear verbatim and the compiled
    // one in its qrc: spelling.
    const int own = paths.indexOf(folder + "/plugins/generic");
    const int compiled = paths.indexOf("qrc:/plugins/generic");
    ASSERT_GE(own, 0) << paths.join(", ").toStdString();
    EXPECT_LT(own, compiled) << paths.join(", ").toStdString();
    // GameOwn lives only in the disk plugins/generic folder and SliderSkin only in the compiled
    // skin module. An empty error therefore shows both are found, even though they share the
    // plugins/generic path.
    EXPECT_EQ(componentError("import QtQuick 2.15\nimport GameOwn 1.0\nimport Zanth.gui.skins 1.0\n"
                             "Item { property Item own: Marker {}\n"
                             "       property QtObject skin: SliderSkin {} }\n"),
              QString());
}

TEST(ZanthApplicationStartTest, contextPropertiesOfStartUpAreSet)
{
    QQmlContext* context = app->declarativeView()->rootContext();
    // ZanthApplication and system must be the very objects the application exposes. fileUtils and
    // nativeUtils are only checked for being set.
    EXPECT_EQ(context->contextProperty("ZanthApplication").value<QObject*>(), app);
    EXPECT_NE(context->contextProperty("fileUtils").value<QObject*>(), nullptr);
    EXPECT_NE(context->contextProperty("nativeUtils").value<QObject*>(), nullptr);
    EXPECT_EQ(context->contextProperty("system").value<QObject*>(), app->system());
}

TEST(ZanthApplicationStartTest, mainQmlWithoutGameWindowWarnsAndStillLoads)
{
    // TestMain.qml has no GameWindow item, which produces the warning but not a load failure.
    app->setMainQmlFileName("qml/TestMain.qml");
    EXPECT_EQ(app->mainQmlFileName(), "qml/TestMain.qml");
    MessageLog log;
    app->loadQmlFile();
    EXPECT_TRUE(log.contains("WARNING: ZanthApplication: no GameWindow item found, so could not set the "
                             "rootGameWindow contextProperty as well!"));
    QQuickItem* root = app->declarativeView()->rootObject();
    ASSERT_NE(root, nullptr);
    // Bindings evaluated while the file loads see false, later reads see true.
    EXPECT_FALSE(root->property("validWhileLoading").toBool());
    EXPECT_TRUE(app->declarativeView()->rootContext()->contextProperty("contentScaleFactorValid").toBool());
    EXPECT_TRUE(app->loaded());
    // title binds Qt.application.name, which the title in config.json set to Test Game.
    EXPECT_EQ(root->property("title").toString(), "Test Game");
    // A disk main file gives the engine a base URL other than "."; the compiled-in test below
    // expects "." instead.
    EXPECT_NE(app->declarativeView()->engine()->baseUrl(), QUrl("."));
}

TEST(ZanthApplicationStartTest, missingMainFileKeepsTheNameAndWarns)
{
    // Sets a known valid name first, so the test does not depend on what earlier tests left
    // behind.
    app->setMainQmlFileName("qml/TestMain.qml");
    MessageLog log;
    app->setMainQmlFileName("qml/Nowhere.qml");
    // A name that cannot be found is rejected and the previous name is kept.
    EXPECT_EQ(app->mainQmlFileName(), "qml/TestMain.qml");
    EXPECT_TRUE(log.contains("ERROR: the mainQmlFile could not be found! qmlFileName: \"qml/Nowhere.qml\""));
}

TEST(ZanthApplicationQmlTest, singleServicesCannotBeCreatedInQml)
{
    // Each of the three types is refused creation from QML, and the refusal text comes back
    // through componentError.
    const QString system = componentError("import QtQuick 2.15\nimport Zanth 1.0\nSystem {}\n");
    EXPECT_TRUE(
        system.contains("Creation of System is not allowed, this is set by the system and only exists "
                        "once in the application."))
        << system.toStdString();
    const QString fileUtils = componentError("import QtQuick 2.15\nimport Zanth 1.0\nFileUtils {}\n");
    EXPECT_TRUE(fileUtils.contains("Creation of FileUtils is not allowed, this is set by the system and only "
                                   "exists once in the application."))
        << fileUtils.toStdString();
    const QString scheduler = componentError("import QtQuick 2.15\nimport Zanth 1.0\nZanthScheduler {}\n");
    EXPECT_TRUE(
        scheduler.contains("Creation of ZanthScheduler is not allowed, this is set by the system and only "
                           "exists once in the application."))
        << scheduler.toStdString();
}

TEST(ZanthApplicationQmlTest, stringifyAndParseRoundTripFromQml)
{
    // createQml builds the object from inline QML with a base URL in folder. Here system is the
    // application's context property checked above.
    std::unique_ptr<QObject> object =
        createQml(app->declarativeView()->engine(),
                  "import QtQuick 2.15\nimport Zanth 1.0\nQtObject {\n"
                  "  property string text: system.stringify({name: \"fire\", size: 3, list: [1, \"a\", true],"
                  " nested: {x: 0.5}})\n"
                  "  property var back: system.parse(text)\n"
                  "  property bool platformLinux: system.isPlatform(System.Linux)\n"
                  "  property string numberType: system.typeOf(5)\n"
                  "  property string pointType: system.typeOf(Qt.point(1, 2))\n"
                  "  property string undefinedType: system.typeOf(undefined)\n"
                  "}\n",
                  QUrl::fromLocalFile(folder + "/roundtrip.qml"));
    ASSERT_TRUE(object);
    // Keys come out sorted and every number as a double, so 1 prints as 1.0 and size 3 as 3.0. The
    // nested object keeps the same layout.
    EXPECT_EQ(object->property("text").toString(), "{ \"list\" : [ 1.0, \"a\", true ], \"name\" : \"fire\", "
                                                   "\"nested\" : { \"x\" : 0.5 }, \"size\" : 3.0 }");
    const QVariantMap back = object->property("back").toMap();
    EXPECT_EQ(back.value("name").toString(), "fire");
    EXPECT_DOUBLE_EQ(back.value("size").toDouble(), 3.0);
    EXPECT_EQ(back.value("list").toList().size(), 3);
    EXPECT_DOUBLE_EQ(back.value("nested").toMap().value("x").toDouble(), 0.5);
    // The test expects to run on Linux.
    EXPECT_TRUE(object->property("platformLinux").toBool());
    // typeOf names a JS number "double", a Qt.point "point", and undefined "null".
    EXPECT_EQ(object->property("numberType").toString(), "double");
    EXPECT_EQ(object->property("pointType").toString(), "point");
    EXPECT_EQ(object->property("undefinedType").toString(), "null");
}

TEST(ZanthApplicationRendererTest, disablingBothRenderersIsRefusedEitherWay)
{
    // Walks the guard both ways. One renderer must stay enabled, so turning off the second is
    // refused with a warning while turning off the first succeeds.
    MessageLog log;
    app->setQmlRendererEnabled(false);
    app->setSceneGraphRendererEnabled(false);
    EXPECT_TRUE(app->sceneGraphRendererEnabled());
    EXPECT_TRUE(log.contains("ZanthApplication: WARNING: disabling the sceneGraphRenderer is not possible"));
    app->setQmlRendererEnabled(true);
    app->setSceneGraphRendererEnabled(false);
    // With the QML renderer back on, the scene graph renderer may be turned off, and system
    // reflects the setting.
    EXPECT_FALSE(app->system()->sceneGraphRenderer());
    app->setQmlRendererEnabled(false);
    EXPECT_TRUE(app->qmlRendererEnabled());
    EXPECT_TRUE(log.contains("ZanthApplication: WARNING: disabling the QML renderer is not possible"));
    app->setSceneGraphRendererEnabled(true);
    app->setQmlRendererEnabled(false);
    // Asking to disable the QML renderer while the scene graph renderer is on must leave the scene
    // graph renderer enabled.
    EXPECT_TRUE(app->system()->sceneGraphRenderer());
}

TEST(ZanthApplicationRendererTest, sceneGraphStartLoadsOnLaunchAndMirrorsAfterSizing)
{
    // Lives as long as the application, which keeps the bridge.
    static QStringList calls;
    app->setSceneGraphBridge(std::make_unique<RecordingBridge>(&calls));
    app->setQmlRendererEnabled(false);
    app->setMainQmlFileName("qml/TestMain.qml");
    // Sized and hidden before the start. The bridge's first resize must carry 320x200, and the
    // view must still be hidden afterwards.
    app->declarativeView()->resize(320, 200);
    app->declarativeView()->hide();
    // Drops anything logged while the bridge was installed, so the list holds only what the start
    // requests.
    calls.clear();
    EXPECT_EQ(app->startApplication(), 7);
    // Order: run, then inside launched the window is sized, marked initialized, the QML tree with
    // root testRoot is mirrored into the scene graph, and the app is marked started.
    EXPECT_EQ(calls, QStringList({"run", "resize 320x200", "windowSizeChanged", "initialized 1",
                                  "mirror testRoot", "started 1"}));
    QQmlContext* context = app->declarativeView()->rootContext();
    EXPECT_NE(context->contextProperty("translation").value<QObject*>(), nullptr);
    EXPECT_TRUE(componentError("import QtQuick 2.15\nimport Zanth 1.0\nZanthTranslation {}\n")
                    .contains("Creation of ZanthTranslation is not allowed"));
    EXPECT_NE(context->contextProperty("sceneGraphWrapper").value<QObject*>(), nullptr);
    EXPECT_FALSE(app->declarativeView()->isVisible());

    calls.clear();
    // The bridge already reports 320x200, so an equal size logs nothing. A new size logs a resize
    // followed by windowSizeChanged.
    app->updateWindowSize(QSize(320, 200));
    EXPECT_TRUE(calls.isEmpty());
    app->updateWindowSize(QSize(640, 400));
    EXPECT_EQ(calls, QStringList({"resize 640x400", "windowSizeChanged"}));

    calls.clear();
    app->declarativeView()->resize(500, 300);
    // The view's resize arrives as an event, so it reaches the bridge only once events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, QStringList({"resize 500x300", "windowSizeChanged"}));
    // reshape answers true while the application is loaded and false once it has left.
    EXPECT_TRUE(app->reshape(QSize(500, 300)));

    calls.clear();
    // leave calls Qt.quit in TestMain.qml. The application then unloads, logs "started 0" and ends
    // the director, in that order.
    QMetaObject::invokeMethod(app->declarativeView()->rootObject(), "leave");
    EXPECT_FALSE(app->loaded());
    EXPECT_EQ(calls, QStringList({"started 0", "end"}));
    EXPECT_FALSE(app->reshape(QSize(100, 100)));
}

// The start loads the main file's types before the window is there; a file with an error is still told
// of once, when the view loads it, and nothing is created.
TEST(ZanthApplicationRendererTest, aMainFileWithAnErrorIsToldOfOnceByTheStart)
{
    writeTestFile(folder + "/qml/Broken.qml", "import QtQuick 2.15\nItem {\n  notAProperty: 1\n}\n");
    static QStringList calls;
    app->setSceneGraphBridge(std::make_unique<RecordingBridge>(&calls));
    app->setQmlRendererEnabled(false);
    app->setMainQmlFileName("qml/Broken.qml");
    MessageLog log;
    EXPECT_EQ(app->startApplication(), 7);
    // Counts the log lines naming the bad property. Exactly one shows that the early type load
    // does not report the error a second time.
    EXPECT_EQ(log.lines().filter("notAProperty").size(), 1) << log.lines().join('\n').toStdString();
    // No root object exists, because the broken file creates nothing.
    EXPECT_EQ(app->declarativeView()->rootObject(), nullptr);
}

TEST(ZanthApplicationRendererTest, compiledInMainFileLoadsWithTheWorkingFolderAsBase)
{
    // A main file inside the compiled resources. The engine's base URL then stays ".", so relative
    // names resolve against the working folder.
    app->setMainQmlFileName(":/qml/Zanth/core/Storage.qml");
    app->loadQmlFile();
    ASSERT_NE(app->declarativeView()->rootObject(), nullptr);
    EXPECT_TRUE(app->declarativeView()->rootObject()->property("cacheEnabled").toBool());
    EXPECT_EQ(app->declarativeView()->engine()->baseUrl(), QUrl("."));
}

int main(int argc, char** argv)
{
    // Lives for all of main, so the files and working directory outlast the application destroyed
    // in the inner block.
    QTemporaryDir dir;
    folder = dir.path();
    // The title, identifier and versionname here are what the start test reads back as application
    // name, organization domain and name, and version.
    writeTestFile(
        folder + "/qml/config.json",
        "{ \"title\": \"Test Game\", \"identifier\": \"com.example.test\", \"versionname\": \"2.5\","
        " \"stage\": \"test\", \"orientation\": \"landscape\" }");
    writeTestFile(folder + "/qml/TestMain.qml",
                  "import QtQuick 2.15\nItem {\n  objectName: \"testRoot\"\n"
                  "  property bool validWhileLoading: true\n"
                  "  Component.onCompleted: validWhileLoading = contentScaleFactorValid\n"
                  "  property string title: Qt.application.name\n"
                  "  function leave() { Qt.quit() }\n}\n");
    writeTestFile(folder + "/plugins/linux/.keep", "");
    writeTestFile(folder + "/plugins/generic/GameOwn/qmldir", "module GameOwn\nMarker 1.0 Marker.qml\n");
    writeTestFile(folder + "/plugins/generic/GameOwn/Marker.qml", "import QtQuick 2.15\nItem {}\n");
    // Set before the application is built, so relative names used by the application and the tests
    // resolve against the temporary folder.
    QDir::setCurrent(folder);
    // InitGoogleTest removes its own flags from argc and argv before the application sees them.
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        // Scoped so the application is destroyed before main returns, while the temporary folder
        // still exists.
        ZanthApplication application(argc, argv);
        app = &application;
        // Registers the Zanth QML types the tests import before any test runs.
        application.registerDeclarativeItems();
        result = RUN_ALL_TESTS();
    }
    return result;
}
