/*
 * Tests ZanthFileUtils against real files. It covers where a name is looked up (the working
 * folder, a Resources folder beside the program, the compiled resources) and how schemes and paths
 * are rewritten. It also covers how writing, reading, copying, listing and removing treat relative
 * names, which land in the user's Documents folder. Fixture tests first switch into a fresh
 * temporary working folder and switch back afterwards, so relative names hit only files the test
 * made. Several expectations rely on the program's resources holding :/qml/probe.json and
 * :/qml/only.txt with the contents checked here.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "CoreApplication.h"
#include "QmlObject.h"
#include "zanthfileutils.h"

namespace {

// The folder ZanthFileUtils is expected to use for relative writes. The trailing slash lets
// callers append a name directly.
QString documents()
{
    return QDir::homePath() + QStringLiteral("/Documents/");
}

// Creates parent folders first; returns true only if the file opened and every byte was written.
bool put(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // "<missing>" lets a test tell an unreadable file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs the test inside a fresh working directory, so relative names resolve to files it made itself.
class InTemporaryWorkingDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before switching so TearDown can restore it. The ASSERT aborts the test if the
        // temporary folder could not be made.
        m_previous = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }
    // Runs before m_dir is destroyed, so the process leaves the folder before the folder is
    // deleted.
    void TearDown() override { QDir::setCurrent(m_previous); }

    QString m_previous;
    QTemporaryDir m_dir;
};

using ZanthFileUtilsLookup = InTemporaryWorkingDir;
using ZanthFileUtilsWrite = InTemporaryWorkingDir;

} // namespace

TEST_F(ZanthFileUtilsLookup, diskBesideProgramWinsOverResources)
{
    const QString name = QStringLiteral("qml/probe.json");
    // With nothing on disk, the name resolves to the compiled resource.
    EXPECT_EQ(ZanthFileUtils::findFileOrDirectoryIncludingResources(name), QStringLiteral(":/qml/probe.json"));
    EXPECT_EQ(ZanthFileUtils::getFileData(name), QByteArray("{ \"from\" : \"resource\" }\n"));

    const QString resources = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources");
    // The Resources folder one level above the program's folder must not already exist, or its
    // contents would skew the lookup.
    ASSERT_FALSE(QFileInfo::exists(resources)) << "left over from an earlier run";
    // Deletes that folder when the test returns, including after a failed ASSERT.
    struct RemoveOnExit
    {
        QString path;
        ~RemoveOnExit() { QDir(path).removeRecursively(); }
    } cleanup{resources};
    ASSERT_TRUE(put(resources + QStringLiteral("/qml/probe.json"), "beside"));
    // A file in the Resources folder beside the program now wins over the compiled resource.
    // Canonical paths compare the resolved file however ../ is spelled.
    EXPECT_EQ(QFileInfo(ZanthFileUtils::findFileOrDirectoryIncludingResources(name)).canonicalFilePath(),
              QFileInfo(resources + QStringLiteral("/qml/probe.json")).canonicalFilePath());
    EXPECT_EQ(ZanthFileUtils::getFileData(name), QByteArray("beside"));

    ASSERT_TRUE(put(name, "working dir"));
    // A file in the working folder wins over both, and the lookup returns the relative name
    // itself.
    EXPECT_EQ(ZanthFileUtils::findFileOrDirectoryIncludingResources(name), name);
    // A top-level only.txt exists nowhere, giving empty data, while qml/only.txt is still read
    // from the resources.
    EXPECT_EQ(ZanthFileUtils::getFileData(QStringLiteral("only.txt")), QByteArray());
    EXPECT_EQ(ZanthFileUtils::getFileData(QStringLiteral("qml/only.txt")), QByteArray("resource only\n"));
}

TEST_F(ZanthFileUtilsLookup, resourcePathFallsBackToWorkingDirAndMissingGivesEmpty)
{
    // An explicit :/ name is kept when the resource exists. A name absent from the resources falls
    // back to the same path in the working folder, without the :/.
    EXPECT_EQ(ZanthFileUtils::findFileOrDirectoryIncludingResources(QStringLiteral(":/qml/only.txt")),
              QStringLiteral(":/qml/only.txt"));
    ASSERT_TRUE(put(QStringLiteral("extra/x.qml"), "x"));
    EXPECT_EQ(ZanthFileUtils::findFileOrDirectoryIncludingResources(QStringLiteral(":/extra/x.qml")),
              QStringLiteral("extra/x.qml"));
    // A name found nowhere gives an empty string.
    EXPECT_EQ(ZanthFileUtils::findFileOrDirectoryIncludingResources(QStringLiteral("nothing/here.qml")), QString());
    // The qml directory counts as existing through the compiled resources. The variant without
    // adoptions does not find the resource-only qml/only.txt.
    EXPECT_TRUE(ZanthFileUtils::existsFile(QStringLiteral("qml")));
    EXPECT_FALSE(ZanthFileUtils::existsFile(QStringLiteral("nothing/here.qml")));
    EXPECT_FALSE(ZanthFileUtils::existsFileWithoutAdoptions(QStringLiteral("qml/only.txt")));
}

TEST(ZanthFileUtilsNames, schemesAndCropping)
{
    EXPECT_EQ(ZanthFileUtils::stripSchemeFromUrl(QStringLiteral("qrc:/a/b.png")), QStringLiteral(":/a/b.png"));
    EXPECT_EQ(ZanthFileUtils::stripSchemeFromUrl(QUrl(QStringLiteral("file:///tmp/x.json"))), QStringLiteral("/tmp/x.json"));
    EXPECT_EQ(ZanthFileUtils::stripSchemeFromUrl(QStringLiteral("file:rel.txt")), QStringLiteral("rel.txt"));
    EXPECT_EQ(ZanthFileUtils::getFilenameWithoutSchemeAndResourcePath(QUrl(QStringLiteral("qrc:/img/a.png"))),
              QStringLiteral("img/a.png"));

    EXPECT_EQ(ZanthFileUtils::getUrlByAddingSchemeToFilename(QStringLiteral(":/img/a.png")).toString(),
              QStringLiteral("qrc:/img/a.png"));
    EXPECT_EQ(ZanthFileUtils::getUrlByAddingSchemeToFilename(QStringLiteral("file::/img/a.png")).toString(),
              QStringLiteral("qrc:/img/a.png"));
    EXPECT_EQ(ZanthFileUtils::getUrlByAddingSchemeToFilename(QStringLiteral("/Users/u/a.png")).toString(),
              QStringLiteral("file:///Users/u/a.png"));
    EXPECT_EQ(ZanthFileUtils::getUrlByAddingSchemeToFilename(QStringLiteral("qrc:/x")).toString(), QStringLiteral("qrc:/x"));

    // Keeps the part after the last slash and, with true, also drops the extension. A slash at the
    // very start, a name that is only a dot suffix, and a trailing slash each leave the input
    // unchanged.
    EXPECT_EQ(ZanthFileUtils::cropPathAndKeepFilename(QStringLiteral("a/b/c.json")), QStringLiteral("c.json"));
    EXPECT_EQ(ZanthFileUtils::cropPathAndKeepFilename(QStringLiteral("a/b/c.json"), true), QStringLiteral("c"));
    EXPECT_EQ(ZanthFileUtils::cropPathAndKeepFilename(QStringLiteral("/c.json")), QStringLiteral("/c.json"));
    EXPECT_EQ(ZanthFileUtils::cropPathAndKeepFilename(QStringLiteral(".hidden"), true), QStringLiteral(".hidden"));
    EXPECT_EQ(ZanthFileUtils::cropPathAndKeepFilename(QStringLiteral("dir/")), QStringLiteral("dir/"));

    // From c.json only the folder, with its trailing slash, remains; the extensionless /a/b is
    // kept whole.
    EXPECT_EQ(ZanthFileUtils::getAbsolutePathFromUrlString(QStringLiteral("file:///a/b/c.json")), QStringLiteral("/a/b/"));
    EXPECT_EQ(ZanthFileUtils::getAbsolutePathFromUrlString(QStringLiteral("file:///a/b")), QStringLiteral("/a/b"));
    // A relative name resolves next to the file of the second URL, and a folder URL works with or
    // without its trailing slash.
    EXPECT_EQ(ZanthFileUtils::getPathUrl(QStringLiteral("fire.png"), QUrl(QStringLiteral("file:///fx/Fire.json"))),
              QUrl(QStringLiteral("file:///fx/fire.png")));
    for (const char* folder : {"file:///fx", "file:///fx/"})
        EXPECT_EQ(ZanthFileUtils::getPathUrl(QStringLiteral("fire.png"), QUrl(QString::fromLatin1(folder))),
                  QUrl(QStringLiteral("file:///fx/fire.png")))
            << folder;
}

TEST(ZanthFileUtilsNames, writablePathsAndStorage)
{
    // Relative names get the Documents folder in front; resource names do not.
    EXPECT_EQ(ZanthFileUtils::defaultWritablePath(), documents());
    EXPECT_EQ(ZanthFileUtils::prependDefaultWritablePathIfFileIsRelative(QStringLiteral("a.txt")), documents() + "a.txt");
    EXPECT_EQ(ZanthFileUtils::prependDefaultWritablePathIfFileIsRelative(QStringLiteral(":/a.txt")), QStringLiteral(":/a.txt"));
    // The backslash in the name becomes a slash, and the folder is placed under Documents.
    EXPECT_EQ(ZanthFileUtils::getDataStorageUrl(QStringLiteral("./Embervale\\particles/")),
              QUrl::fromLocalFile(documents() + QStringLiteral("/Embervale/particles/")));

    // The cache location comes back with a trailing slash, lies under home and exists as a
    // directory. A value outside the enum gives an empty string.
    const QString cache = ZanthFileUtils::storageLocation(ZanthFileUtils::CacheLocation);
    EXPECT_TRUE(cache.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(cache.startsWith(QDir::homePath()));
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_EQ(ZanthFileUtils::storageLocation(static_cast<ZanthFileUtils::StorageLocation>(7)), QString());
}

TEST(ZanthFileUtilsQml, basePathAndPathUrlFollowTheQmlFile)
{
    QQmlEngine engine;
    const auto object =
        createQml(&engine, "import QtQml 2.15\nQtObject {}", QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    ASSERT_TRUE(object);
    // The base path is the folder of the QML file the object was created from. A relative name is
    // joined to it, while a :/ name becomes qrc: and ignores it.
    EXPECT_EQ(ZanthFileUtils::getBasePath(object.get()), QStringLiteral("qrc:/qml/"));
    EXPECT_EQ(ZanthFileUtils::getPathUrl(QStringLiteral("img/a.png"), object.get()), QUrl(QStringLiteral("qrc:/qml/img/a.png")));
    EXPECT_EQ(ZanthFileUtils::getPathUrl(QStringLiteral(":/other.png"), object.get()), QUrl(QStringLiteral("qrc:/other.png")));

    QObject plain;
    // An object not created from QML, and a null one, both give an empty base path.
    EXPECT_EQ(ZanthFileUtils::getBasePath(&plain), QString());
    EXPECT_EQ(ZanthFileUtils::getBasePath(nullptr), QString());
}

TEST(ZanthFileUtilsQml, slotsAreCallableFromScript)
{
    QQmlEngine engine;
    ZanthFileUtils utils;
    // Exposed as a context property so the script calls go through the methods callable from QML.
    engine.rootContext()->setContextProperty(QStringLiteral("fileUtils"), &utils);
    // read binds to written, so the write happens before the read. The relative name goes under
    // Documents, which listFiles reaches through getDataStorageUrl; w.json must be the only JSON
    // file there. The script passes 3, and the test expects the CacheLocation result.
    const std::unique_ptr<QObject> object = createQml(
        &engine,
        "import QtQml 2.15\nQtObject {\n"
        "  property bool written: fileUtils.writeFile(\"qml/w.json\", \"[ 1 ]\")\n"
        "  property string read: written ? fileUtils.readFile(\"qml/w.json\") : \"\"\n"
        "  property string cache: fileUtils.storageLocation(3)\n"
        "  property var names: fileUtils.listFiles(fileUtils.getDataStorageUrl(\"qml/\"), \"*.json\")\n"
        "}",
        QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->property("written").toBool());
    EXPECT_EQ(object->property("read").toString(), QStringLiteral("[ 1 ]"));
    EXPECT_EQ(object->property("cache").toString(), ZanthFileUtils::storageLocation(ZanthFileUtils::CacheLocation));
    EXPECT_EQ(object->property("names").toStringList(), QStringList{QStringLiteral("w.json")});
}

TEST_F(ZanthFileUtilsWrite, relativeNamesLandInDocumentsWithFolders)
{
    // The text is stored as UTF-8: é becomes the two bytes C3 A9 and reads back as the same
    // string.
    EXPECT_TRUE(ZanthFileUtils::writeFile(QStringLiteral("a/b/c.json"), QStringLiteral("{ \"\u00e9\" : 1 }")));
    EXPECT_EQ(contents(documents() + QStringLiteral("a/b/c.json")), QByteArray("{ \"\xc3\xa9\" : 1 }"));
    EXPECT_EQ(ZanthFileUtils::readFile(QStringLiteral("a/b/c.json")), QStringLiteral("{ \"\u00e9\" : 1 }"));

    const QString absolute = m_dir.path() + QStringLiteral("/x.json");
    // A file URL string is accepted as well as a plain absolute path.
    EXPECT_TRUE(ZanthFileUtils::writeFile(QUrl::fromLocalFile(absolute).toString(), QByteArray("[  ]")));
    EXPECT_EQ(contents(absolute), QByteArray("[  ]"));

    // Writing empty data succeeds and truncates the file; an empty name is refused.
    EXPECT_TRUE(ZanthFileUtils::writeFile(absolute, QByteArray()));
    EXPECT_EQ(contents(absolute), QByteArray());
    EXPECT_FALSE(ZanthFileUtils::writeFile(QString(), QByteArray("x")));
}

TEST_F(ZanthFileUtilsWrite, failedWriteKeepsThePreviousFile)
{
    const QString path = m_dir.path() + QStringLiteral("/keep.json");
    ASSERT_TRUE(ZanthFileUtils::writeFile(path, QByteArray("previous")));

    ASSERT_TRUE(put(m_dir.path() + QStringLiteral("/plain"), "a file, not a folder"));
    // A regular file in the parent position makes the write fail.
    EXPECT_FALSE(ZanthFileUtils::writeFile(m_dir.path() + QStringLiteral("/plain/inner.json"), QByteArray("x")));

    // A file size limit makes the write itself fail half way, as a full disk would.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // SIGXFSZ would otherwise end the process; while it is ignored, the write fails with an error
    // instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // 4096 bytes is far below the 1 << 20 = 1,048,576 bytes written below.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = ZanthFileUtils::writeFile(path, QByteArray(1 << 20, 'x'));
    // Restored straight away, before any expectation, so later output and files are not limited.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // The failed write leaves the old contents, and only keep.json and plain remain in the folder.
    EXPECT_EQ(contents(path), QByteArray("previous"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

TEST_F(ZanthFileUtilsWrite, readFileFailureValuesAndSources)
{
    // Failures return a null string: a missing file, a .bin name even with plain text in it, and
    // an empty name.
    EXPECT_TRUE(ZanthFileUtils::readFile(QStringLiteral("missing.json")).isNull());
    ASSERT_TRUE(put(QStringLiteral("data.bin"), "binary"));
    EXPECT_TRUE(ZanthFileUtils::readFile(QStringLiteral("data.bin")).isNull());
    EXPECT_TRUE(ZanthFileUtils::readFile(QString()).isNull());

    ASSERT_TRUE(put(documents() + QStringLiteral("notes.txt"), "from documents"));
    // A copy in Documents is found while none is in the working folder; once one exists there, the
    // working folder wins.
    EXPECT_EQ(ZanthFileUtils::readFile(QStringLiteral("notes.txt")), QStringLiteral("from documents"));
    ASSERT_TRUE(put(QStringLiteral("notes.txt"), "from working dir"));
    EXPECT_EQ(ZanthFileUtils::readFile(QStringLiteral("notes.txt")), QStringLiteral("from working dir"));

    ASSERT_TRUE(put(QStringLiteral("empty.txt"), QByteArray()));
    const QString empty = ZanthFileUtils::readFile(QStringLiteral("empty.txt"));
    // An empty file reads as empty but not null, so callers can tell it apart from a failure.
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());

    // A qrc: URL reads from the compiled resources.
    EXPECT_EQ(ZanthFileUtils::readFile(QStringLiteral("qrc:/qml/only.txt")), QStringLiteral("resource only\n"));
}

TEST_F(ZanthFileUtilsWrite, copyFileTextBinaryAndUnreadableSource)
{
    ASSERT_TRUE(put(QStringLiteral("src.json"), "{ }"));
    // The relative source is read from the working folder, and the relative target goes into
    // Documents with its folders created.
    EXPECT_TRUE(ZanthFileUtils::copyFile(QStringLiteral("src.json"), QStringLiteral("copies/dst.json")));
    EXPECT_EQ(contents(documents() + QStringLiteral("copies/dst.json")), QByteArray("{ }"));

    // The explicit length keeps the NUL byte, so the copy is checked byte for byte across all 7
    // bytes.
    const QByteArray binary("\x89PNG\0\x01\x02", 7);
    ASSERT_TRUE(put(QStringLiteral("img.png"), binary));
    EXPECT_TRUE(ZanthFileUtils::copyFile(QStringLiteral("img.png"), QStringLiteral("copies/img.png")));
    EXPECT_EQ(contents(documents() + QStringLiteral("copies/img.png")), binary);

    // A missing source fails and leaves the earlier copy untouched.
    EXPECT_FALSE(ZanthFileUtils::copyFile(QStringLiteral("missing.png"), QStringLiteral("copies/img.png")));
    EXPECT_EQ(contents(documents() + QStringLiteral("copies/img.png")), binary);
}

TEST_F(ZanthFileUtilsWrite, listFilesOfFolderOrFileUrl)
{
    const QString folder = m_dir.path() + QStringLiteral("/fx/");
    ASSERT_TRUE(put(folder + QStringLiteral("a.json"), "1"));
    ASSERT_TRUE(put(folder + QStringLiteral(".hidden.json"), "2"));
    ASSERT_TRUE(put(folder + QStringLiteral("b.png"), "3"));
    // A directory whose name matches the filter must not be listed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("sub.json")));

    // Sorted because the order is not fixed. Hidden files are included, and only names are
    // returned.
    QStringList names = ZanthFileUtils::listFiles(QUrl::fromLocalFile(folder), {QStringLiteral("*.json")});
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden.json"), QStringLiteral("a.json")}));
    // A file URL lists its folder: a.json, .hidden.json and b.png, since no filter is given.
    EXPECT_EQ(ZanthFileUtils::listFiles(QUrl::fromLocalFile(folder + QStringLiteral("a.json"))).size(), 3);
    // A missing folder gives an empty list.
    EXPECT_TRUE(ZanthFileUtils::listFiles(QUrl::fromLocalFile(m_dir.path() + QStringLiteral("/none/"))).isEmpty());

    ASSERT_TRUE(put(documents() + QStringLiteral("saved/e.json"), "4"));
    // A relative URL is resolved under Documents.
    EXPECT_EQ(ZanthFileUtils::listFiles(QUrl(QStringLiteral("saved/"))), QStringList{QStringLiteral("e.json")});
}

TEST_F(ZanthFileUtilsWrite, removeDirRemovesTreeButNeverFollowsLinks)
{
    // An empty name is refused, while a missing folder counts as already removed.
    EXPECT_FALSE(ZanthFileUtils::removeDir(QString()));
    EXPECT_TRUE(ZanthFileUtils::removeDir(QStringLiteral("does-not-exist")));

    const QString outside = m_dir.path() + QStringLiteral("/outside");
    ASSERT_TRUE(put(outside + QStringLiteral("/precious.txt"), "keep"));
    const QString tree = documents() + QStringLiteral("tree");
    ASSERT_TRUE(put(tree + QStringLiteral("/a/b/.hidden"), "x"));
    ASSERT_TRUE(put(tree + QStringLiteral("/top.txt"), "x"));
    // Links to a folder, to a file and to nothing are placed in the tree, to check that removal
    // deletes the links and not what they point at.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/a/linkToOutside")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), tree + QStringLiteral("/fileLink")));
    ASSERT_TRUE(QFile::link(m_dir.path() + QStringLiteral("/gone"), tree + QStringLiteral("/dangling")));

    // The relative name resolves under Documents. The whole tree goes, hidden file included, while
    // the linked file outside keeps its contents.
    EXPECT_TRUE(ZanthFileUtils::removeDir(QStringLiteral("tree")));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(contents(outside + QStringLiteral("/precious.txt")), QByteArray("keep"));

    const QString link = m_dir.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(outside, link));
    // Given a link itself, only the link is removed.
    EXPECT_TRUE(ZanthFileUtils::removeDir(link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(outside + QStringLiteral("/precious.txt")), QByteArray("keep"));
}

TEST(ZanthFileUtilsSearch, searchPathsAndMultiPathLookup)
{
    ZanthFileUtils utils;
    utils.addSearchPath(QStringLiteral("/tmp/p"));
    // Paths are stored with a trailing slash, and a second add of the same folder is ignored.
    utils.addSearchPath(QStringLiteral("/tmp/p/"));
    EXPECT_EQ(utils.searchPaths(), QStringList{QStringLiteral("/tmp/p/")});
    // Index 0 puts the path first, and an index past the end appends it.
    utils.addSearchPath(QStringLiteral("/tmp/q"), 0);
    utils.addSearchPath(QStringLiteral("/tmp/r"), 9);
    EXPECT_EQ(utils.searchPaths(), (QStringList{QStringLiteral("/tmp/q/"), QStringLiteral("/tmp/p/"), QStringLiteral("/tmp/r/")}));
    // Removal matches without the trailing slash, and the list is also readable as the searchPaths
    // property.
    utils.removeSearchPath(QStringLiteral("/tmp/p"));
    utils.removeSearchPath(QStringLiteral("/tmp/r"));
    EXPECT_EQ(utils.property("searchPaths").toStringList(), QStringList{QStringLiteral("/tmp/q/")});

    const QUrl shot(QStringLiteral("appScreenshots/newScreenshot.png"));
    // A file found in no path gives an empty URL; after this lookup, the test expects Documents at
    // the front of the list.
    EXPECT_EQ(utils.getMultiPathUrl(shot), QUrl());
    EXPECT_EQ(utils.searchPaths().first(), documents());
    ASSERT_TRUE(put(documents() + QStringLiteral("appScreenshots/newScreenshot.png"), "png"));
    EXPECT_EQ(utils.getMultiPathUrl(shot), QUrl::fromLocalFile(documents() + QStringLiteral("appScreenshots/newScreenshot.png")));

    QTemporaryDir package;
    ASSERT_TRUE(put(package.path() + QStringLiteral("/img/level.png"), "png"));
    // A newly added folder is searched too, with the relative name joined to it.
    utils.addSearchPath(package.path());
    EXPECT_EQ(utils.getMultiPathUrl(QUrl(QStringLiteral("img/level.png"))),
              QUrl::fromLocalFile(package.path() + QStringLiteral("/img/level.png")));

    // A qrc: URL is returned unchanged when the resource exists and empty otherwise; an empty URL
    // gives an empty URL.
    EXPECT_EQ(utils.getMultiPathUrl(QUrl(QStringLiteral("qrc:/qml/only.txt"))), QUrl(QStringLiteral("qrc:/qml/only.txt")));
    EXPECT_EQ(utils.getMultiPathUrl(QUrl(QStringLiteral("qrc:/qml/none.png"))), QUrl());
    EXPECT_EQ(utils.getMultiPathUrl(QUrl()), QUrl());
}

TEST(ZanthFileUtilsSearch, multiPathLookupBesideTheQmlFile)
{
    QTemporaryDir qmlDir;
    ASSERT_TRUE(put(qmlDir.path() + QStringLiteral("/img/here.png"), "png"));
    QQmlEngine engine;
    const auto object = createQml(&engine, "import QtQml 2.15\nQtObject {}",
                                  QUrl::fromLocalFile(qmlDir.path() + QStringLiteral("/Main.qml")));
    ASSERT_TRUE(object);

    ZanthFileUtils utils;
    // With a QML object given, the folder of its file is searched as well.
    EXPECT_EQ(utils.getMultiPathUrl(QUrl(QStringLiteral("img/here.png")), object.get()),
              QUrl::fromLocalFile(qmlDir.path() + QStringLiteral("/img/here.png")));
    // Not there yet: the URL beside the QML file, so an image bound to it appears once it is written.
    EXPECT_EQ(utils.getMultiPathUrl(QUrl(QStringLiteral("img/later.png")), object.get()),
              QUrl::fromLocalFile(qmlDir.path() + QStringLiteral("/img/later.png")));
    ASSERT_TRUE(put(documents() + QStringLiteral("img/saved.png"), "png"));
    // An absolute URL into the QML folder, whose file exists only under Documents, is answered
    // with the Documents file of the same relative name.
    EXPECT_EQ(utils.getMultiPathUrl(QUrl::fromLocalFile(qmlDir.path() + QStringLiteral("/img/saved.png")), object.get()),
              QUrl::fromLocalFile(documents() + QStringLiteral("img/saved.png")));
}
