/*
 * Google Tests for the DownloadablePackage QML item: request signing, folder naming, the signal
 * sequence of a download, HTTP and TLS failures, cancellation, refused archives, size limits and
 * recovery after a killed process. Items are built through a real QML engine by PackageScene and
 * driven against a LoopbackHttpServer, while download() turns the asynchronous downloadFinished
 * signal into a plain return value. Zip fixtures come from Python's zipfile via makeZip, so entry
 * names can be any bytes. The same binary doubles as a child game: main() sends "--download",
 * "--extract-and-die", "--kill-at=" and "--restart" runs to childMain, which the parent starts,
 * kills and restarts under one HOME to check what a crash leaves behind.
 */
#include <gtest/gtest.h>

#include "Deadline.h"
#include "FixtureDir.h"
#include "LoopbackHttpServer.h"
#include "MessageLog.h"
#include "QtPrinters.h"
#include "SeedRuns.h"
#include "TestCertificateAuthority.h"
#include "TestFiles.h"
#include "items/downloadablepackageitem.h"
#include "packageextractor.h"
#include "qmltyperegistry.h"
#include "zanthfileutils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <csignal>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

using Item = DownloadablePackageItem;
using Entries = QList<QPair<QByteArray, QByteArray>>;

// A zip written by Python's zipfile with the names exactly as given (folders end with "/").
QByteArray makeZip(const Entries& entries, const QByteArray& flipInside = QByteArray())
{
    FixtureDir dir;
    // Names and contents are passed as hex and decoded in Python, so quotes, "..", absolute paths,
    // empty names and non-ASCII bytes reach the archive exactly, with no Python string escaping.
    std::string script = "import zipfile\nwith zipfile.ZipFile('p.zip', 'w') as z:\n";
    for (const auto& [name, data] : entries)
        script += "    z.writestr(zipfile.ZipInfo(bytes.fromhex('" + name.toHex().toStdString() +
                  "').decode()), bytes.fromhex('" + data.toHex().toStdString() + "'))\n";
    if (!dir.python(script))
        ADD_FAILURE() << "python could not write the zip";
    QByteArray zip = QByteArray::fromStdString(dir.read("p.zip"));
    if (!flipInside.isEmpty())
        zip[zip.indexOf(flipInside) + flipInside.size() / 2] ^= 0x01;
    return zip;
}

const QByteArray& manyEntriesZip()
{
    // Built once per process and then reused: 2000 entries of 3000 bytes each, the content letter
    // cycling a..z by index, which wholeEntries() checks again later.
    static const QByteArray zip = [] {
        Entries entries;
        for (int i = 0; i < 2000; ++i)
            entries.append(
                {"levels/level" + QByteArray::number(i) + ".json", QByteArray(3000, char('a' + i % 26))});
        return makeZip(entries);
    }();
    return zip;
}

QString packagesFolder()
{
    // The packages root sits beside the cache location, not inside it; tests build each package
    // folder as this plus the archive name without ".zip".
    return ZanthFileUtils::storageLocation(ZanthFileUtils::CacheLocation) + QStringLiteral("_packages/");
}

// Every path below HOME with its size, to show that nothing outside a package changed.
QStringList homeSnapshot()
{
    QStringList paths;
    // Hidden entries are included so dot-files created by a download also count as a change.
    QDirIterator it(QDir::homePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Folders are recorded with size 0, so only their presence matters, while a file whose
        // size changes shows up as a difference.
        paths.append(it.filePath() + QLatin1Char(' ') +
                     QString::number(it.fileInfo().isDir() ? 0 : it.fileInfo().size()));
    }
    // Sorted so that two snapshots compare equal regardless of the order the iterator walked the
    // tree.
    paths.sort();
    return paths;
}

// A QML engine with fileUtils, making DownloadablePackage items the way a game's QML does.
class PackageScene
{
public:
    PackageScene()
    {
        QmlTypeRegistry::registerRows(QmlTypeRows::DownloadablePackage, QmlTypeRows::DownloadablePackage);
        // Exposes the same ZanthFileUtils instance to QML that the tests then query for search
        // paths and multi-path URLs.
        engine.rootContext()->setContextProperty(QStringLiteral("fileUtils"), &fileUtils);
    }

    // body holds QML lines for the item.
    std::unique_ptr<Item> create(const QString& source, const QString& secret = QString(),
                                 const QByteArray& body = QByteArray())
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport Zanth 1.0\nDownloadablePackage {\n" + body + "}\n",
                          QUrl(QStringLiteral("file:///p.qml")));
        // beginCreate/completeCreate lets source and secret be set before the item completes, so
        // anything it does on completion already sees them, as a QML declaration would.
        QObject* object = component.beginCreate(engine.rootContext());
        if (!object) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        object->setProperty("source", QUrl(source));
        object->setProperty("secret", secret);
        component.completeCreate();
        // The caller owns the item; resetting the pointer destroys it, which one test uses to
        // abort an extraction.
        return std::unique_ptr<Item>(qobject_cast<Item*>(object));
    }

    QQmlEngine engine;
    ZanthFileUtils fileUtils;
};

Item::DownloadError download(Item* item)
{
    // Spying before download() is needed because some outcomes, such as an unusable folder path,
    // finish synchronously inside the call.
    QSignalSpy finished(item, qOverload<Item::DownloadError>(&Item::downloadFinished));
    item->download();
    // Already-finished results are taken as they are; otherwise it waits up to 60 s, and a timeout
    // is reported as UnknownError so the test fails on the comparison instead of hanging.
    if (finished.isEmpty() && !finished.wait(60000))
        return Item::UnknownError;
    return finished.last().at(0).value<Item::DownloadError>();
}

// An archive that must be refused: the download fails in extraction, nothing below HOME changes, the item
// stays unavailable and one line says why, holding the given words.
void expectRefusedLeavingNothing(Item* item, const char* why = "")
{
    const QStringList before = homeSnapshot();
    MessageLog log;
    // The snapshot is taken before the download, so any file or folder left anywhere below HOME,
    // including inside the packages root, breaks the equality.
    EXPECT_EQ(download(item), Item::FileExtractionError);
    EXPECT_EQ(homeSnapshot(), before);
    EXPECT_EQ(item->status(), Item::UnAvailable);
    // Exactly one logged line: a refusal must explain itself once, neither silently nor
    // repeatedly.
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().first().contains(why)) << log.lines().first().toStdString();
}

std::shared_ptr<QStringList> recordSignals(Item* item)
{
    // Shared so the connected lambdas and the caller hold the same list; lines appear in emission
    // order, which the ordering tests rely on.
    auto log = std::make_shared<QStringList>();
    QObject::connect(item, &Item::downloadStarted, [log] { log->append("started"); });
    QObject::connect(item, &Item::statusChanged,
                     [log, item] { log->append("status " + QString::number(item->status())); });
    QObject::connect(item, &Item::downloadProgressChanged,
                     [log](int p) { log->append("download " + QString::number(p)); });
    QObject::connect(item, &Item::extractionProgessChanged,
                     [log](int p) { log->append("extract " + QString::number(p)); });
    QObject::connect(item, &Item::extractFinished,
                     [log](bool ok) { log->append(ok ? "extracted true" : "extracted false"); });
    QObject::connect(item, &Item::availableChanged,
                     [log, item] { log->append(item->available() ? "available true" : "available false"); });
    QObject::connect(item, qOverload<Item::DownloadError>(&Item::downloadFinished),
                     [log](Item::DownloadError e) { log->append("finished " + QString::number(e)); });
    return log;
}

class DownloadablePackage : public ::testing::Test
{
protected:
    void serve(const QByteArray& path, const QByteArray& zip)
    {
        // A plain 200 answer with no extra headers and the stall flag off.
        server.answer(path, LoopbackAnswer{200, zip, {}, false});
    }
    QString url(const QString& path) const { return server.baseUrl() + path; }

    PackageScene scene;
    LoopbackHttpServer server;
};

TEST(DownloadablePackageRequest, tokenIsSha1OfIdentifierSecretAndTimestamp)
{
    // The token is the SHA-1 hex of "identifier:secret:timestamp", as the second case spells out
    // with identifier "i", secret "s" and timestamp 7.
    EXPECT_EQ(
        Item::requestUrl(QUrl("http://h/pkgs/world2.zip"), "pkgSecret", "com.example.embervale", 1700000000),
        "http://h/pkgs/world2.zip?token=255e3667bd2dc51e23ca4cb077d7404959aeba2c&timestamp=1700000000");
    // A source that already has a query keeps it, and the expected result appends the signature
    // after a further "?".
    EXPECT_EQ(Item::requestUrl(QUrl("http://h/p.zip?v=2"), "s", "i", 7),
              "http://h/p.zip?v=2?token=" +
                  QCryptographicHash::hash("i:s:7", QCryptographicHash::Sha1).toHex() + "&timestamp=7");
    // An empty secret leaves the URL unsigned, without token or timestamp.
    EXPECT_EQ(Item::requestUrl(QUrl("http://h/p.zip"), QString(), "i", 7), "http://h/p.zip");
}

TEST(DownloadablePackageRequest, folderIsTheArchiveNameBelowTheCachePackages)
{
    // The folder is the last path segment minus a lowercase ".zip"; "world2.ZIP" keeps its
    // uppercase suffix, and a missing trailing slash on the cache path is added.
    EXPECT_EQ(Item::packageFolderPath("/c/", QUrl("http://h/pkgs/world2.zip")), "/c/_packages/world2");
    EXPECT_EQ(Item::packageFolderPath("/c", QUrl("http://h/pkgs/world2.ZIP")), "/c/_packages/world2.ZIP");
    // Each of these has no usable name once ".zip" is removed (empty, dots, a parent reference or
    // a NUL byte), and the result is an empty path.
    for (const char* source : {"http://h/", "http://h/.zip", "http://h/..zip", "http://h/...zip",
                               "http://h/a/..", "http://h/x%00.zip"})
        EXPECT_EQ(Item::packageFolderPath("/c/", QUrl(source)), QString()) << source;
}

TEST_F(DownloadablePackage, signedRequestReachesTheServer)
{
    serve("/pkgs/world2.zip", makeZip({{"a.txt", "a"}}));
    auto signedItem = scene.create(url("/pkgs/world2.zip"), "pkgSecret");
    ASSERT_EQ(download(signedItem.get()), Item::NoError);
    // The server records the request target, path and query, which is parsed back here as a URL.
    const QUrlQuery query(QUrl(QString::fromUtf8(server.requests().value(0))));
    const QString stamp = query.queryItemValue("timestamp");
    // The timestamp is the current time in seconds; two seconds of slack covers the download's
    // duration.
    EXPECT_LE(qAbs(stamp.toLongLong() - QDateTime::currentSecsSinceEpoch()), 2);
    EXPECT_EQ(query.queryItemValue("token"),
              QCryptographicHash::hash(("com.example.embervale:pkgSecret:" + stamp).toUtf8(),
                                       QCryptographicHash::Sha1)
                  .toHex());

    serve("/pkgs/plain.zip", makeZip({{"a.txt", "a"}}));
    auto plainItem = scene.create(url("/pkgs/plain.zip"));
    ASSERT_EQ(download(plainItem.get()), Item::NoError);
    // Without a secret the request path carries no query at all.
    EXPECT_EQ(server.requests().value(1), QByteArray("/pkgs/plain.zip"));
}

TEST_F(DownloadablePackage, successfulDownloadSignalsInOrderAndRegistersTheFolder)
{
    // Includes an explicit folder entry "levels/", so a directory record must not be taken as a
    // file.
    serve("/pkgs/levels.zip",
          makeZip({{"levels/", ""}, {"levels/one.json", "{\"id\": 1}"}, {"img.png", "png"}}));
    auto item = scene.create(url("/pkgs/levels.zip"));
    auto log = recordSignals(item.get());
    ASSERT_EQ(download(item.get()), Item::NoError);

    // Download progress is checked apart from the rest because the number of progress steps
    // depends on how the transfer is chunked.
    QStringList progress = log->filter(QRegularExpression("^download "));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), "download 100");
    QStringList rest = *log;
    rest.removeIf([](const QString& line) { return line.startsWith("download "); });
    EXPECT_EQ(rest,
              (QStringList{"started", "status 2", "status 3", "extract 0", "extract 0", "extract 33",
                           "extract 66", "extracted true", "status 1", "available true", "finished 0"}));
    // The status change that follows the download must come right after progress reaches 100, with
    // no other signal between them.
    EXPECT_EQ(log->indexOf("download 100") + 1, log->indexOf("status 3"));

    const QString folder = packagesFolder() + "levels";
    EXPECT_EQ(item->storagePath(), QUrl::fromLocalFile(folder));
    EXPECT_EQ(ZanthFileUtils::readFile(folder + "/levels/one.json"), "{\"id\": 1}");
    EXPECT_TRUE(QFile::exists(folder + "/img.png"));
    EXPECT_FALSE(QFile::exists(folder + ".zip"));
    EXPECT_FALSE(QFile::exists(PackageExtractor::temporaryFolderPath(folder)));
    // Installing the package adds its folder to fileUtils' search paths, so a relative path
    // resolves inside it.
    EXPECT_EQ(scene.fileUtils.getMultiPathUrl(QUrl("levels/one.json")),
              QUrl::fromLocalFile(folder + "/levels/one.json"));

    // Downloading an installed package again leaves it Available.
    item->download();
    EXPECT_EQ(item->status(), Item::Available);
    item->remove();
    EXPECT_EQ(item->status(), Item::UnAvailable);
    EXPECT_FALSE(QFile::exists(folder));
    // remove() deletes only this package's folder; the shared packages root stays.
    EXPECT_TRUE(QFile::exists(packagesFolder()));
}

TEST_F(DownloadablePackage, unpackedPackageIsAvailableAtCompletionAndLeftoversGo)
{
    const QString folder = packagesFolder() + "earlier";
    writeTestFile(folder + "/a.txt", "a");
    // Simulates an earlier interrupted extraction next to a complete folder.
    writeTestFile(PackageExtractor::temporaryFolderPath(folder) + "/half.txt", "b");
    auto item = scene.create(url("/pkgs/earlier.zip"));
    // The item finds the existing folder during creation, before any download call, and removes
    // the unfinished temporary folder at the same time.
    EXPECT_EQ(item->status(), Item::Available);
    EXPECT_TRUE(item->available());
    EXPECT_TRUE(scene.fileUtils.searchPaths().contains(folder + "/"));
    EXPECT_FALSE(QFile::exists(PackageExtractor::temporaryFolderPath(folder)));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DownloadablePackage, refusalsAndRedirectsEndWithTheirResult)
{
    const QByteArray zip = makeZip({{"a.txt", "a"}});
    struct Case
    {
        QByteArray path;
        LoopbackAnswer answer;
        Item::DownloadError error;
    };
    const QList<Case> cases{
        {"/r401.zip", {401, "no", {}, false}, Item::UnauthorizedError},
        {"/r403.zip", {403, "no", {}, false}, Item::UnauthorizedError},
        {"/r404.zip", {404, "no", {}, false}, Item::NetworkError},
        {"/r500.zip", {500, "<html>oops</html>", {}, false}, Item::NetworkError},
        {"/loop.zip", {302, "", {{"Location", "/loop2.zip"}}, false}, Item::NetworkError},
        {"/moved.zip", {302, "moved", {{"Location", "files/moved.zip"}}, false}, Item::NoError},
    };
    // /loop.zip and /loop2.zip redirect to each other forever; the download must give up with
    // NetworkError.
    server.answer("/loop2.zip", {302, "", {{"Location", "/loop.zip"}}, false});
    // The relative Location "files/moved.zip" resolves against /moved.zip to /files/moved.zip.
    serve("/files/moved.zip", zip);
    for (const Case& c : cases) {
        server.answer(c.path, c.answer);
        const qsizetype before = server.requests().size();
        auto item = scene.create(url(c.path));
        EXPECT_EQ(download(item.get()), c.error) << c.path.constData();
        // Folder name from the case path: "/r401.zip" drops the leading "/" and the trailing
        // ".zip" to give "r401".
        const QString folder = packagesFolder() + QString::fromUtf8(c.path.mid(1).chopped(4));
        EXPECT_EQ(QFile::exists(folder), c.error == Item::NoError) << c.path.constData();
        EXPECT_FALSE(QFile::exists(folder + ".zip")) << c.path.constData();
        EXPECT_EQ(item->status(), c.error == Item::NoError ? Item::Available : Item::UnAvailable);
        // Bounds the requests each case may cause, so the redirect loop is cut off after a few
        // hops.
        EXPECT_LE(server.requests().size() - before, 11);
    }
}

TEST_F(DownloadablePackage, selfSignedHttpsFailsUntilTheAuthorityIsTrusted)
{
    TestCertificateAuthority authority;
    ASSERT_TRUE(authority.isValid());
    LoopbackHttpServer secure(authority.serverCertificate(), authority.serverKey());
    secure.answer("/tls.zip", {200, makeZip({{"a.txt", "a"}}), {}, false});
    auto item = scene.create(secure.baseUrl() + "/tls.zip");
    // The certificate is refused during the TLS handshake, so no HTTP request reaches the server;
    // the second call on the same item shows the failure left it able to download again.
    EXPECT_EQ(download(item.get()), Item::NetworkError);
    EXPECT_TRUE(secure.requests().isEmpty());
    authority.trust();
    EXPECT_EQ(download(item.get()), Item::NoError);
    EXPECT_EQ(secure.requests().size(), 1);
}

TEST_F(DownloadablePackage, cancellingAStalledDownloadLeavesNoZip)
{
    // The last answer field is set here, and the test relies on the transfer still being under way
    // after 300 ms.
    server.answer("/stalled.zip", {200, QByteArray(100000, 'z'), {}, true});
    auto item = scene.create(url("/stalled.zip"));
    // A cancel with no download running must not affect the download that follows.
    item->cancelDownload();
    QTimer::singleShot(300, item.get(), &Item::cancelDownload);
    EXPECT_EQ(download(item.get()), Item::CancelledError);
    EXPECT_EQ(item->status(), Item::UnAvailable);
    // Neither the partial archive nor a package folder may remain after the cancel.
    EXPECT_FALSE(QFile::exists(packagesFolder() + "stalled.zip"));
    EXPECT_FALSE(QFile::exists(packagesFolder() + "stalled"));
}

TEST_F(DownloadablePackage, unusableFolderNameIsRefusedAndRemoveTouchesNothing)
{
    writeTestFile(packagesFolder() + "keep/a.txt", "a");
    MessageLog log;
    // "/..zip" yields an empty folder path, so the item has nowhere to store; the QML handler
    // records the error code it receives.
    auto item =
        scene.create(url("/..zip"), QString(),
                     "property int lastError: -1\nonDownloadFinished: (error) => lastError = error\n");
    EXPECT_TRUE(item->storagePath().isEmpty());
    // Fails before any request is made, as the empty server log below confirms.
    EXPECT_EQ(download(item.get()), Item::FilePathError);
    EXPECT_EQ(item->property("lastError").toInt(), int(Item::FilePathError));
    item->remove();
    EXPECT_TRUE(QFile::exists(packagesFolder() + "keep/a.txt"));
    EXPECT_TRUE(server.requests().isEmpty());
    // The refusal writes exactly two log lines; more or fewer fails the test.
    EXPECT_EQ(log.lines().size(), 2) << log.lines().join('\n').toStdString();
}

class MaliciousArchive : public DownloadablePackage, public ::testing::WithParamInterface<int>
{
};

TEST_P(MaliciousArchive, failsExtractionWithNothingChangedOutside)
{
    const QByteArray stored(4096, 'Z');
    // Cases 0 to 5: escape by "..", escape after a subfolder, an absolute path into HOME, an empty
    // entry name, a 600-character name of 299 nested "d/" folders, and an entry whose bytes are
    // corrupted.
    const QList<Entries> archives{
        {{"ok.txt", "ok"}, {"../escaped.txt", "x"}},
        {{"ok.txt", "ok"}, {"a/../../escaped2.txt", "x"}},
        {{"ok.txt", "ok"}, {QDir::homePath().toUtf8() + "/escaped3.txt", "x"}},
        {{"ok.txt", "ok"}, {"", "x"}},
        {{"ok.txt", "ok"}, {QByteArray("d/").repeated(299) + "xx", "x"}},
        {{"ok.txt", "ok"}, {"data.bin", stored}},
    };
    // Only case 5 gets a flipped byte, inside its 4096 stored 'Z' bytes.
    const QByteArray zip = makeZip(archives.at(GetParam()), GetParam() == 5 ? stored : QByteArray());
    const QByteArray path = "/evil" + QByteArray::number(GetParam()) + ".zip";
    serve(path, zip);
    expectRefusedLeavingNothing(scene.create(url(QString::fromUtf8(path))).get());
}

// One test instance per archive, parameters 0 through 5.
INSTANTIATE_TEST_SUITE_P(Archives, MaliciousArchive, ::testing::Range(0, 6));

TEST_F(DownloadablePackage, destroyingTheItemWhileExtractingCancelsAndCleansUp)
{
    serve("/many.zip", manyEntriesZip());
    auto item = scene.create(url("/many.zip"));
    // The first extraction progress signal shows the extraction has begun.
    QSignalSpy started(item.get(), &Item::extractionProgessChanged);
    item->download();
    ASSERT_TRUE(started.wait(60000));
    // Destroying the item mid-extraction must stop the extraction and remove both the downloaded
    // archive and the partly filled temporary folder.
    item.reset();
    EXPECT_FALSE(QFile::exists(packagesFolder() + "many.zip"));
    EXPECT_FALSE(QFile::exists(PackageExtractor::temporaryFolderPath(packagesFolder() + "many")));
}

TEST_F(DownloadablePackage, archiveInflatingPastTheLimitIsRefusedWithNothingLeft)
{
    // 3,000,000 zero bytes compress to little but inflate past the 2,000,000 byte limit.
    serve("/bomb.zip", makeZip({{"small.txt", "s"}, {"zeros.bin", QByteArray(3000000, '\0')}}));
    auto item = scene.create(url("/bomb.zip"), QString(), "extractionSizeLimit: 2000000\n");
    EXPECT_EQ(item->extractionSizeLimit(), 2000000);
    // Creating the packages root first keeps it out of the before/after snapshot difference, since
    // a download that creates it would otherwise count as a change.
    QDir().mkpath(packagesFolder());
    expectRefusedLeavingNothing(item.get(), "more than the limit of 2000000 bytes");

    auto defaults = scene.create(url("/other.zip"));
    EXPECT_EQ(defaults->extractionSizeLimit(), qint64(1) << 30);
    defaults->setExtractionSizeLimit(0);
    // Zero and NaN are ignored, leaving the default 2^30 bytes.
    defaults->setExtractionSizeLimit(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(defaults->extractionSizeLimit(), qint64(1) << 30);
    item->setExtractionSizeLimit(4000000);
    // After the limit is raised, the same refused item can download the archive.
    EXPECT_EQ(download(item.get()), Item::NoError);
}

// An archive larger than the download size limit is refused by its Content-Length before a byte of it
// reaches the disk. Until set, the limit follows extractionSizeLimit, with room for the archive's headers.
TEST_F(DownloadablePackage, archivePastTheDownloadSizeLimitIsRefusedWithNothingLeft)
{
    serve("/huge.zip", QByteArray(3000000, 'z'));
    auto item = scene.create(url("/huge.zip"), QString(), "extractionSizeLimit: 2000000\n");
    // The derived limit is the extraction limit plus an eighth of it plus 1048576: 2,000,000 +
    // 250,000 + 1,048,576.
    EXPECT_EQ(item->downloadSizeLimit(), 2000000 + 250000 + 1048576);
    QSignalSpy limitChanges(item.get(), &Item::downloadSizeLimitChanged);
    item->setExtractionSizeLimit(1600000);
    // Following the new extraction limit: 1,600,000 + 200,000 + 1,048,576 = 2,848,576, and
    // downloadSizeLimitChanged fires once.
    EXPECT_EQ(item->downloadSizeLimit(), 1600000 + 200000 + 1048576);
    EXPECT_EQ(limitChanges.size(), 1);
    QDir().mkpath(packagesFolder());
    // The refusal message names the derived limit of 2,848,576 bytes, which the 3,000,000 byte
    // answer exceeds.
    expectRefusedLeavingNothing(item.get(), "passes the size limit of 2848576 bytes");

    // Once set, it stays whatever the extraction limit does.
    item->setDownloadSizeLimit(5000000);
    item->setExtractionSizeLimit(10);
    EXPECT_EQ(item->downloadSizeLimit(), 5000000);
    // Zero is ignored, like the extraction limit's; the two counted changes are the one from
    // setExtractionSizeLimit(1600000) and the one from setDownloadSizeLimit(5000000).
    item->setDownloadSizeLimit(0);
    EXPECT_EQ(item->downloadSizeLimit(), 5000000);
    EXPECT_EQ(limitChanges.size(), 2);
    // Default: 2^30 + 2^30/8 = 2^30 + 2^27, plus 1048576.
    EXPECT_EQ(scene.create(url("/other.zip"))->downloadSizeLimit(),
              (qint64(1) << 30) + (qint64(1) << 27) + 1048576);
}

// The folder's record of its source is there before the folder is put in place: no crash can leave an
// unpacked folder without its owner. A failed extraction takes the record it wrote away again.
TEST_F(DownloadablePackage, theSourceRecordIsWrittenBeforeTheFolderIsPutInPlace)
{
    serve("/owned.zip", makeZip({{"a.txt", "a"}}));
    const QString folder = packagesFolder() + "owned";
    auto item = scene.create(url("/owned.zip"));
    bool recordedWhileExtracting = false;
    bool folderWhileExtracting = true;
    // Checks the disk at the moment the status turns to Extracting.
    QObject::connect(item.get(), &Item::statusChanged, [&] {
        if (item->status() != Item::Extracting)
            return;
        recordedWhileExtracting = QFile::exists(Item::sourceRecordPath(folder));
        folderWhileExtracting = QFile::exists(folder);
    });
    EXPECT_EQ(download(item.get()), Item::NoError);
    EXPECT_TRUE(recordedWhileExtracting);
    EXPECT_FALSE(folderWhileExtracting);
    QFile record(Item::sourceRecordPath(folder));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // The record holds the source URL exactly as given, without signature.
    EXPECT_EQ(record.readAll(), url("/owned.zip").toUtf8());

    // Not a valid archive at all, so the extraction fails and must take away the record it wrote.
    serve("/broken.zip", "PK but no archive at all");
    auto broken = scene.create(url("/broken.zip"));
    EXPECT_EQ(download(broken.get()), Item::FileExtractionError);
    EXPECT_FALSE(QFile::exists(Item::sourceRecordPath(packagesFolder() + "broken")));
}

TEST_F(DownloadablePackage, sameArchiveNameFromTwoAddressesKeepsTwoPackagesApart)
{
    LoopbackHttpServer second;
    serve("/pkgs/shared.zip", makeZip({{"level.json", "first"}, {"first.txt", "1"}}));
    second.answer("/pkgs/shared.zip", LoopbackAnswer{200, makeZip({{"level.json", "second"}}), {}, false});
    const QString firstSource = url("/pkgs/shared.zip");
    const QString secondSource = second.baseUrl() + "/pkgs/shared.zip";
    // The second address gets "shared-" plus the first 8 hex digits of the SHA-1 of its full
    // source URL.
    const QString ownFolder =
        packagesFolder() + "shared-" +
        QCryptographicHash::hash(secondSource.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    {
        // Both at once: the second must not write into the folder the first is filling.
        auto first = scene.create(firstSource);
        auto other = scene.create(secondSource);
        QSignalSpy firstDone(first.get(), qOverload<Item::DownloadError>(&Item::downloadFinished));
        QSignalSpy storagePathChanges(other.get(), &Item::storagePathChanged);
        first->download();
        // While the first item is still filling "shared", the second picks its own folder,
        // changing its storagePath exactly once.
        EXPECT_EQ(download(other.get()), Item::NoError);
        ASSERT_TRUE(!firstDone.isEmpty() || firstDone.wait(60000));
        EXPECT_EQ(firstDone.first().at(0).value<Item::DownloadError>(), Item::NoError);
        EXPECT_EQ(first->storagePath(), QUrl::fromLocalFile(packagesFolder() + "shared"));
        EXPECT_EQ(other->storagePath(), QUrl::fromLocalFile(ownFolder));
        EXPECT_EQ(storagePathChanges.count(), 1);
    }
    EXPECT_EQ(ZanthFileUtils::readFile(packagesFolder() + "shared/level.json"), "first");
    EXPECT_EQ(ZanthFileUtils::readFile(ownFolder + "/level.json"), "second");

    // After a restart each finds its own, whichever comes first.
    auto other = scene.create(secondSource);
    auto first = scene.create(firstSource);
    EXPECT_EQ(other->storagePath(), QUrl::fromLocalFile(ownFolder));
    EXPECT_EQ(first->storagePath(), QUrl::fromLocalFile(packagesFolder() + "shared"));
    EXPECT_TRUE(other->available());
    EXPECT_TRUE(first->available());
    // Removing the first package leaves the second one's folder and its lookup intact.
    first->remove();
    EXPECT_EQ(ZanthFileUtils::readFile(ownFolder + "/level.json"), "second");
    EXPECT_EQ(scene.create(secondSource)->storagePath(), QUrl::fromLocalFile(ownFolder));
}

TEST_F(DownloadablePackage, archiveNamedAsItsFolderPlusZipInstallsBesideIt)
{
    serve("/double.zip.zip", makeZip({{"a.txt", "a"}}));
    auto item = scene.create(url("/double.zip.zip"));
    EXPECT_EQ(download(item.get()), Item::NoError);
    // Only the final ".zip" is dropped, so the folder is "double.zip" and the downloaded
    // "double.zip.zip" does not clash with it and is gone afterwards.
    EXPECT_EQ(ZanthFileUtils::readFile(packagesFolder() + "double.zip/a.txt"), "a");
    EXPECT_FALSE(QFile::exists(packagesFolder() + "double.zip.zip"));
}

// The child modes below run this program again, under the same HOME, as a game that is killed.
std::pair<QProcess::ExitStatus, QString> runChild(const char* mode, const QString& source)
{
    QProcess child;
    // Stderr goes straight to the test output; stdout is kept for the status line a "--restart"
    // child prints.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy finished(&child, &QProcess::finished);
    child.start(QCoreApplication::applicationFilePath(), {mode, source});
    // Waits up to 120 s; a child killed by SIGKILL reports CrashExit.
    finished.wait(120000);
    return std::make_pair(child.exitStatus(), QString::fromUtf8(child.readAllStandardOutput()).trimmed());
}

TEST_F(DownloadablePackage, killedDownloadLeavesNoArchiveAfterARestartAndDownloadsAgain)
{
    // A large answer served with the stall flag, so the archive file exists on disk while the
    // transfer is still running.
    server.answer("/big.zip", {200, QByteArray(400000, 'z'), {}, true});
    const QString archive = packagesFolder() + "big.zip";
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--download", url("/big.zip")});
        waitUntil(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                // Polls the parent's event loop so the server can accept the child's request while
                // waiting for both the request and the partial archive.
                return server.requests().contains("/big.zip") && QFile::exists(archive);
            },
            60, 0);
        ASSERT_TRUE(QFile::exists(archive));
        child.kill();
        child.waitForFinished(60000);
    }

    // A restarted game that finds only a partial archive reports unavailable (status 0) and
    // removes it.
    EXPECT_EQ(runChild("--restart", url("/big.zip")).second, "status=0 available=0");
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_FALSE(QFile::exists(packagesFolder() + "big"));
    EXPECT_FALSE(QFile::exists(Item::sourceRecordPath(packagesFolder() + "big")));
    // The same path now serves a real zip, which a fresh download must install.
    serve("/big.zip", makeZip({{"a.txt", "a"}}));
    auto item = scene.create(url("/big.zip"));
    EXPECT_EQ(download(item.get()), Item::NoError);
}

TEST_F(DownloadablePackage, killedExtractionLeavesNoPackageAfterARestart)
{
    serve("/killed.zip", manyEntriesZip());
    const QString folder = packagesFolder() + "killed";
    // The child kills itself once extraction reaches 10%, so the run ends in CrashExit.
    EXPECT_EQ(runChild("--extract-and-die", url("/killed.zip")).first, QProcess::CrashExit);
    EXPECT_TRUE(QFile::exists(PackageExtractor::temporaryFolderPath(folder)));
    EXPECT_FALSE(QFile::exists(folder));

    // The source record is already written before extraction, so it survives the kill.
    EXPECT_TRUE(QFile::exists(Item::sourceRecordPath(folder)));

    // The record of the folder that never came is gone with the unfinished extraction.
    EXPECT_EQ(runChild("--restart", url("/killed.zip")).second, "status=0 available=0");
    EXPECT_FALSE(QFile::exists(PackageExtractor::temporaryFolderPath(folder)));
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_FALSE(QFile::exists(Item::sourceRecordPath(folder)));
}

// Kills of a game at a random step while it unpacks or removes a package, each followed by a start that
// must find the package whole or absent, and a download that must still work. A seed picks the step;
// ZANTH_PACKAGE_KILL_RUNS=<n> runs more seeds than CI does, and a failing run names its seed.
struct KillStep
{
    // Counts of unpacked or removed files are measured in the directories killAtStep() watches.
    const char* phase; // "extract": files unpacked so far; "remove": files removed so far
    int files;
};

KillStep killStepOf(unsigned seed)
{
    std::mt19937 random(seed);
    static const char* const phases[] = {"extract", "remove"};
    // The seed's parity picks the phase, and the step falls in 1..1998, strictly between the first
    // and last of the 2000 files.
    return {phases[seed % 2], 1 + int(random() % 1998)};
}

// The files of manyEntriesZip() found in folder, each with its content.
int wholeEntries(const QString& folder)
{
    int whole = 0;
    for (int i = 0; i < 2000; ++i) {
        QFile file(folder + "/levels/level" + QString::number(i) + ".json");
        // A file counts only if it opens and holds exactly its 3000 expected bytes.
        whole += file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray(3000, char('a' + i % 26));
    }
    return whole;
}

TEST_F(DownloadablePackage, killedAtAnyStepLeavesThePackageWholeOrAbsent)
{
    // seedRuns decides how many seeds run, four by default per the comment above.
    for (const unsigned seed : seedRuns("ZANTH_PACKAGE_KILL", 4)) {
        SCOPED_TRACE(seedTrace("ZANTH_PACKAGE_KILL", seed));
        const KillStep step = killStepOf(seed);
        const QString path = "/kill" + QString::number(seed) + ".zip";
        serve(path.toUtf8(), manyEntriesZip());
        const QString folder = packagesFolder() + "kill" + QString::number(seed);
        runChild((QByteArray("--kill-at=") + step.phase + ":" + QByteArray::number(step.files)).constData(),
                 url(path));

        const QString restarted = runChild("--restart", url(path)).second;
        // After the restart the package must be either reported complete with all 2000 files
        // intact, or reported unavailable; any other line fails.
        if (restarted == "status=1 available=1") {
            EXPECT_EQ(wholeEntries(folder), 2000) << "a package taken as complete is not";
        } else {
            EXPECT_EQ(restarted, "status=0 available=0");
        }
        auto item = scene.create(url(path));
        // A package found absent must download again in this process despite what the kill left on
        // disk.
        if (!item->available()) {
            EXPECT_EQ(download(item.get()), Item::NoError);
        }
        EXPECT_EQ(wholeEntries(folder), 2000);
        item->remove();
        EXPECT_FALSE(QFile::exists(folder));
        // Stops at the first failing seed so the trace names it once.
        if (::testing::Test::HasFailure())
            break;
    }
}

// Kills this process once the phase has reached the number of files: a watcher counts them.
void killAtStep(const QString& folder, const QByteArray& phase, int files,
                const std::shared_ptr<std::atomic_bool>& removing)
{
    std::thread([=] {
        const QString unpacked = PackageExtractor::temporaryFolderPath(folder) + "/levels";
        for (;;) {
            // QDir::count() includes "." and "..", hence the +2: extraction is reached once the
            // temporary levels folder holds at least files entries; removal once the removing flag
            // is set and the installed levels folder is down to 2000 - files entries or fewer.
            const bool reached = phase == "extract" ? QDir(unpacked).count() >= uint(files) + 2
                                                    : removing->load() && QDir(folder + "/levels").count() <=
                                                                              uint(2000 - files) + 2;
            if (reached)
                ::kill(::getpid(), SIGKILL);
            // The thread spins until the kill and is detached; it ends only with the process.
            std::this_thread::yield();
        }
    }).detach();
}

int childMain(const char* mode, const QString& source)
{
    PackageScene scene;
    auto item = scene.create(source);
    if (std::strcmp(mode, "--download") == 0) {
        item->download();
        // Safety exit with code 3 if nothing kills the child within 60 s.
        QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
        return QCoreApplication::exec();
    }
    if (std::strcmp(mode, "--extract-and-die") == 0) {
        // Progress of 10% or more means part of the package is already unpacked into the temporary
        // folder.
        QObject::connect(item.get(), &Item::extractionProgessChanged, [](int percent) {
            if (percent >= 10)
                ::kill(::getpid(), SIGKILL);
        });
        item->download();
        QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
        return QCoreApplication::exec();
    }
    if (std::strncmp(mode, "--kill-at=", 10) == 0) {
        const QList<QByteArray> step = QByteArray(mode + 10).split(':');
        auto removing = std::make_shared<std::atomic_bool>(false);
        // storagePath is already known at creation, so the watcher can be given the folder before
        // the download starts.
        killAtStep(item->storagePath().toLocalFile(), step.value(0), step.value(1).toInt(), removing);
        if (download(item.get()) != Item::NoError)
            return 4;
        // The removal phase is armed only after the download succeeded, so a "remove" kill step
        // fires during remove().
        removing->store(true);
        item->remove();
        return 0;
    }
    // "--restart" and any other mode print the state the item reached at creation, which the
    // parent compares as text.
    std::printf("status=%d available=%d\n", int(item->status()), int(item->available()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The package request is signed with the identifier of the configuration in the working folder.
    QTemporaryDir work;
    // Children start from the same binary and recreate this folder, so parent and children sign
    // with the same identifier.
    writeTestFile(work.filePath("qml/config.json"),
                  "{ \"identifier\": \"com.example.embervale\", \"stage\": \"test\" }");
    // Set before QGuiApplication so the configuration is found relative to the working folder.
    QDir::setCurrent(work.path());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("PackageTest"));
    // A child run is exactly one "--" mode plus a source; gtest options start with "--gtest" and
    // fall through to the test runner.
    if (argc == 3 && argv[1][0] == '-' && argv[1][1] == '-' && std::strncmp(argv[1], "--gtest", 7) != 0)
        return childMain(argv[1], QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
