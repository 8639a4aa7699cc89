// Embervale installed as a desktop program: `cmake --install` into a folder of its own, the program started
// from there with no checkout beside it (window, first frame, nothing printed), its desktop entry valid and
// its MIME types recognising the files it writes, and the Debian package's dependencies covering every
// library, plug-in and QML module the installed program loads.

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "QtPrinters.h"
#include "ShellCommand.h"
#include "VisibleWindowLock.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace {

const VisibleWindowLock g_windowLock;

// The build tree the tests belong to.
std::string buildFolder()
{
    return testProgramPath("..");
}

bool orange(const QColor& c)
{
    return c.red() > 150 && c.blue() < 100;
}

// Both menus' pull-ups drawn: the first frame is on the screen.
bool pullUpsShow(ProgramRun& run, const QString& shotFile)
{
    return waitUntil(
        [&] {
            runCommand("import -window " + run.windowId() + " " + shotFile.toStdString() + " 2>/dev/null");
            const QImage image(shotFile);
            const auto at = [&](int x) { return image.valid(x, 320) ? image.pixelColor(x, 320) : QColor(); };
            return orange(at(1)) && orange(at(38)) && orange(at(921)) && orange(at(958));
        },
        60, 200);
}

QString shell(const QString& command)
{
    return QString::fromStdString(commandOutput(command.toStdString())).trimmed();
}

// The installed packages each package (or virtual package) leads to through Depends and Pre-Depends, every
// alternative counted.
QSet<QString> dependencyClosure(const QStringList& roots)
{
    std::map<QString, QStringList> dependsOn;
    const QStringList lines =
        shell("dpkg-query -W -f='${Package}\\t${Provides}\\t${Depends}, ${Pre-Depends}\\n'").split('\n');
    static const QRegularExpression version(QStringLiteral("\\(.*?\\)|:any"));
    const auto names = [](QString list) {
        QStringList found;
        for (const QString& part : list.remove(version).split(QRegularExpression("[,|]"), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                found << part.trimmed();
        return found;
    };
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        if (fields.size() < 3)
            continue;
        dependsOn[fields[0]] += names(fields[2]);
        for (const QString& provided : names(fields[1]))
            dependsOn[provided] << fields[0];
    }
    QSet<QString> closure;
    QStringList queue = roots;
    while (!queue.isEmpty()) {
        const QString next = queue.takeFirst();
        if (closure.contains(next))
            continue;
        closure.insert(next);
        queue += dependsOn[next];
    }
    return closure;
}

// The package that installed the file, or empty.
QString owner(const QString& file)
{
    return shell("dpkg -S '" + QFileInfo(file).canonicalFilePath() +
                 "' 2>/dev/null | head -n 1 | cut -d: -f1");
}

class InstalledEmbervale : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        installed = runCommand("cmake --install '" + buildFolder() + "' --prefix '" +
                               prefix->path().toStdString() + "' >/dev/null") == 0;
    }
    static void TearDownTestSuite() { delete prefix; }

    static QString installedPath(const QString& path) { return prefix->filePath(path); }
    // The installed program as ProgramRun names programs: from the tests' own folder.
    static std::string installedProgram()
    {
        return QDir(QString::fromStdString(testProgramPath(".")))
            .relativeFilePath(installedPath("bin/embervale"))
            .toStdString();
    }

    static inline QTemporaryDir* prefix = nullptr;
    static inline bool installed = false;
};

} // namespace

TEST_F(InstalledEmbervale, startsFromItsPrefixWithNoCheckoutBesideItAndPrintsNothing)
{
    ASSERT_TRUE(installed);
    // Everything the program needs is inside it: no folder beside the program but its own.
    EXPECT_EQ(QDir(installedPath("bin")).entryList(QDir::Files), QStringList{"embervale"});
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir elsewhere;
    ProgramRun run(installedProgram(), "Embervale for Zanth", {}, nullptr, elsewhere.path().toStdString());
    ASSERT_FALSE(run.windowId().empty()) << run.output();
    EXPECT_TRUE(pullUpsShow(run, elsewhere.filePath("shot.png"))) << run.output();
    EXPECT_EQ(run.output(), "");
}

TEST_F(InstalledEmbervale, itsDesktopEntryIsValidAndItsMimeTypesKnowTheFilesItWrites)
{
    ASSERT_TRUE(installed);
    const QString entry = installedPath("share/applications/embervale.desktop");
    EXPECT_EQ(runCommand("desktop-file-validate '" + entry.toStdString() + "'"), 0);
    QFile desktop(entry);
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(desktop.readAll());
    EXPECT_TRUE(text.contains("Exec=embervale %F"));
    EXPECT_TRUE(
        text.contains("MimeType=application/x-zanth-particle-effect;application/x-zanth-particle-plist;"));
    for (int size : {48, 128, 256})
        EXPECT_EQ(
            QImage(installedPath(QString("share/icons/hicolor/%1x%1/apps/embervale.png").arg(size))).size(),
            QSize(size, size));

    // Qt's MIME database, told of the installed types only, as a desktop learns them.
    ASSERT_EQ(
        runCommand("update-mime-database '" + installedPath("share/mime").toStdString() + "' 2>/dev/null"),
        0);
    qputenv("XDG_DATA_DIRS", (installedPath("share") + ":/usr/share").toLocal8Bit());
    QTemporaryDir files;
    QFile effect(files.filePath("Fire.json"));
    ASSERT_TRUE(effect.open(QIODevice::WriteOnly));
    effect.write(R"({ "Fire" : { "angleVariance" : 0, "blendFuncDestination" : 1 } })");
    effect.close();
    QFile plist(files.filePath("Fire.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>angle</key>\n<real>90</real>\n<key>maxParticles</key>\n<real>42</real>\n</dict>\n</plist>\n");
    plist.close();
    // An effect file is JSON known by its content; a property list by its name.
    QMimeDatabase mime;
    const QMimeType effectType = mime.mimeTypeForName("application/x-zanth-particle-effect");
    EXPECT_TRUE(effectType.inherits("application/json"));
    QFile written(effect.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(mime.mimeTypeForData(written.readAll()), effectType);
    EXPECT_EQ(mime.mimeTypeForData(QByteArray(R"({ "Other" : { "speed" : 1 } })")).name(), "text/plain");
    EXPECT_EQ(mime.mimeTypeForFile(plist.fileName()).name(), "application/x-zanth-particle-plist");
}

TEST_F(InstalledEmbervale, thePackagesDependenciesCoverWhatTheInstalledProgramLoads)
{
    ASSERT_TRUE(installed);
    // The package's own list and the packages of the libraries the program links (dpkg-shlibdeps' part).
    QFile config(QString::fromStdString(buildFolder()) + "/CPackConfig.cmake");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch declared = QRegularExpression("CPACK_DEBIAN_PACKAGE_DEPENDS \"([^\"]*)\"")
                                                 .match(QString::fromUtf8(config.readAll()));
    ASSERT_TRUE(declared.hasMatch());
    QStringList roots = declared.captured(1).split(QRegularExpression("[,|]\\s*"), Qt::SkipEmptyParts);
    for (const QString& line : shell("ldd '" + installedPath("bin/embervale") + "'").split('\n')) {
        const QRegularExpressionMatch library = QRegularExpression("=> (/\\S+)").match(line);
        const QString package = library.hasMatch() ? owner(library.captured(1)) : QString();
        if (!package.isEmpty())
            roots << package;
    }
    const QSet<QString> closure = dependencyClosure(roots);

    // What the program loads as it starts and shows its first frame: libraries and plug-ins.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir elsewhere;
    const QString trace = elsewhere.filePath("loaded");
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", trace.toLocal8Bit().constData(), 1);
    {
        ProgramRun run(installedProgram(), "Embervale for Zanth", {}, nullptr,
                       elsewhere.path().toStdString());
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");
        ASSERT_TRUE(pullUpsShow(run, elsewhere.filePath("shot.png"))) << run.output();
    }
    QSet<QString> loaded;
    QDirIterator traces(elsewhere.path(), {"loaded.*"}, QDir::Files);
    while (traces.hasNext()) {
        QFile file(traces.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QRegularExpression opened("file=(/\\S+\\.so[^\\s;]*)");
        auto matches = opened.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            loaded << matches.next().captured(1);
    }
    // And the QML modules its QML imports.
    const QString checkout = ZANTH_CHECKOUT;
    const QString imports = shell("grep -rhoE '^\\.?import Qt[A-Za-z.]*' '" + checkout + "/qml' '" +
                                  checkout + "/plugins' | sed 's/^.\\?import //' | sort -u");
    const QString qmlFolder =
        shell("qtpaths6 --query QT_INSTALL_QML 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/qml");
    for (const QString& module : imports.split('\n', Qt::SkipEmptyParts))
        loaded << qmlFolder + "/" + QString(module).replace('.', '/') + "/qmldir";
    ASSERT_GT(loaded.size(), 10);

    QStringList uncovered;
    for (const QString& file : loaded) {
        const QString package = owner(file);
        if (!package.isEmpty() && !closure.contains(package))
            uncovered << package + " (" + file + ")";
    }
    EXPECT_TRUE(uncovered.isEmpty()) << uncovered.join("\n").toStdString();
}
