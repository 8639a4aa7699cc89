/*
 * Resolves, reads and writes files for the engine, converting between qrc: and file: URLs, Qt
 * resource paths (":/…") and plain paths on disk. Relative names used for reading, writing,
 * listing and removing are placed under a default writable folder: the documents location, cached
 * in a static string on first use. Binary reads go through the scene graph's file reader, and a
 * static initializer gives the scene-graph bridge this class's URL-to-file-name rule.
 * getMultiPathUrl resolves a URL against the calling QML object's base folder and an ordered list
 * of search folders kept per instance, with the writable folder placed first.
 */
#include "zanthfileutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include "platform/ZTFileUtils.h"
#include "scenegraphwrapper.h"

QString ZanthFileUtils::s_defaultWritablePath;

namespace {

// The scene-graph bridge names files for the scene graph's loaders by this class's rule.
const bool platformUrlRuleSet = [] {
    // Runs during static initialization, so the rule is set before main starts; the flag exists
    // only to trigger the call and is never read.
    SceneGraphWrapper::setPlatformUrlRule(&ZanthFileUtils::getFilenameWithoutSchemeAndResourcePath);
    return true;
}();

QString withTrailingSlash(const QString& path)
{
    // "/home/a" becomes "/home/a/", and "/home/a/" is returned unchanged.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString resourcesFolderPath(const QString& name)
{
    // With the program in "/x/MacOS", "img.png" gives "/x/MacOS/../Resources/img.png".
    return QStringLiteral("%1/../Resources/%2").arg(QCoreApplication::applicationDirPath(), name);
}

} // namespace

ZanthFileUtils::ZanthFileUtils(QObject* parent) : QObject(parent) {}

// Checks three places in order: the name as given, then the Resources folder beside the program
// (relative names only), then the name with its resource prefix added or removed. Returns an empty
// string when none of them exists.
QString ZanthFileUtils::findFileOrDirectoryIncludingResources(const QString& name)
{
    if (QFileInfo::exists(name)) {
        return name;
    }
    if (QDir::isRelativePath(name)) {
        const QString candidate = resourcesFolderPath(name);
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    // ":/a.png" is also tried as "a.png" on disk, and "a.png" is also tried as the resource
    // ":/a.png".
    const QString candidate = name.startsWith(QLatin1String(":/")) ? name.mid(2) : QStringLiteral(":/") + name;
    if (QFileInfo::exists(candidate)) {
        return candidate;
    }
    return QString();
}

bool ZanthFileUtils::existsFile(const QString& name)
{
    const QString path = findFileOrDirectoryIncludingResources(name);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool ZanthFileUtils::existsFileWithoutAdoptions(const QString& name)
{
    return QFileInfo::exists(name);
}

QString ZanthFileUtils::stripSchemeFromUrl(const QString& url)
{
    QString name = url;
    if (name.startsWith(QLatin1String("qrc"))) {
        name.remove(0, 3);
    }
    if (name.startsWith(QLatin1String("file://"))) {
        name.remove(0, 7);
    }
    if (name.startsWith(QLatin1String("file:"))) {
        name.remove(0, 5);
    }
    return name;
}

QString ZanthFileUtils::stripSchemeFromUrl(const QUrl& url)
{
    return stripSchemeFromUrl(url.toString());
}

QString ZanthFileUtils::getFilenameWithoutSchemeAndResourcePath(const QUrl& url)
{
    // "qrc:/img/a.png" becomes ":/img/a.png" and then "img/a.png", which is the form the scene
    // graph's loaders are given.
    QString name = stripSchemeFromUrl(url);
    if (name.startsWith(QLatin1String(":/"))) {
        name.remove(0, 2);
    }
    return name;
}

QString ZanthFileUtils::prependDefaultWritablePathIfFileIsRelative(const QString& name)
{
    const QString path = stripSchemeFromUrl(name);
    // The writable folder ends in "/", so "save.json" becomes "<documents>/save.json". If that
    // folder is empty, the name stays relative to the working folder.
    if (QDir::isRelativePath(path)) {
        return defaultWritablePath() + path;
    }
    return path;
}

QString ZanthFileUtils::getAbsolutePathFromUrlString(const QString& name)
{
    const QString path = stripSchemeFromUrl(name);
    const QFileInfo info(path);
    if (path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).contains(QLatin1Char('.'))) {
        return info.absolutePath() + QLatin1Char('/');
    }
    return info.absoluteFilePath();
}

QUrl ZanthFileUtils::getUrlByAddingSchemeToFilename(const QString& name)
{
    QString text = name;
    if (text.startsWith(QLatin1String("file::/"))) {
        // Replacing the five characters "file:" with "qrc" turns "file::/a.qml" into "qrc:/a.qml".
        text.replace(0, 5, QStringLiteral("qrc"));
    } else if (text.startsWith(QLatin1String(":/"))) {
        text.prepend(QStringLiteral("qrc"));
    } else if (!text.startsWith(QLatin1String("file:")) && !text.startsWith(QLatin1String("qrc:"))) {
        text.prepend(QStringLiteral("file://"));
    }
    return QUrl(text);
}

const QString& ZanthFileUtils::defaultWritablePath()
{
    // Only an empty value triggers a lookup, so a failed lookup is retried on the next call.
    // Callers get a reference to the static string.
    if (s_defaultWritablePath.isEmpty()) {
        s_defaultWritablePath = storageLocation(DocumentsLocation);
        if (s_defaultWritablePath.isEmpty()) {
            qWarning("WARNING: defaultWritablePath() is still empty after reading the documenstLocation storage!");
        }
    }
    return s_defaultWritablePath;
}

bool ZanthFileUtils::writeFile(const QString& file, const QString& stringData)
{
    QByteArray bytes = stringData.toUtf8();
    // The text is cut at its first NUL, so "ab\0cd" writes only "ab".
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    return writeFile(file, bytes);
}

bool ZanthFileUtils::writeFile(const QString& file, const QByteArray& byteData)
{
    if (file.isEmpty()) {
        qWarning("[WARNING] writeFile - No filename specified!");
        return false;
    }
    const QString path = prependDefaultWritablePathIfFileIsRelative(file);
    // "/d/sub/a.txt" gives the folder "/d/sub", which is created if it is missing. A failure only
    // warns here, and the open below then reports it.
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
    if (!folder.isEmpty() && !QDir().mkpath(folder)) {
        qWarning().noquote() << "[WARNING] Could not create directory for writing file:" << '"' + folder + '"';
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the previous file intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "[WARNING] File open for" << '"' + file + '"' << "did not work.";
        return false;
    }
    if (out.write(byteData) != byteData.size() || !out.commit()) {
        qWarning().noquote() << "[WARNING] File write for" << '"' + file + '"' << "did not work:" << out.errorString();
        return false;
    }
    return true;
}

QString ZanthFileUtils::readFile(const QString& file)
{
    static const QStringList textEndings{QStringLiteral(".txt"), QStringLiteral(".qml"), QStringLiteral(".js"),
                                         QStringLiteral(".json"), QStringLiteral(".xml"), QStringLiteral(".plist")};
    // Only these endings are read. Any other name gives a null string, and copyFile relies on that
    // to switch to its binary route.
    const bool isText = std::any_of(textEndings.cbegin(), textEndings.cend(),
                                    [&file](const QString& ending) { return file.endsWith(ending); });
    if (file.isEmpty() || !isText) {
        return QString();
    }
    QString path = stripSchemeFromUrl(file);
    // The name is tried as given first (scheme removed), then under the writable folder.
    if (!QFileInfo::exists(path)) {
        path = prependDefaultWritablePathIfFileIsRelative(file);
    }
    QFile in(path);
    if (!in.exists() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    QByteArray data = in.readAll();
    const qsizetype zero = data.indexOf('\0');
    if (zero >= 0) {
        data.truncate(zero);
    }
    if (data.isEmpty()) {
        // An empty file gives an empty but non-null string, so copyFile still treats it as a
        // readable text file.
        return QStringLiteral("");
    }
    return QString::fromUtf8(data);
}

QStringList ZanthFileUtils::listFiles(const QUrl& path, const QStringList& nameFilter)
{
    // A name with a dot in its last segment is reduced to its folder, so "saves/slot.json" lists
    // "<documents>/saves/". The listing holds only file names, includes hidden files, has no
    // subfolders and is unsorted.
    const QString folder = getAbsolutePathFromUrlString(prependDefaultWritablePathIfFileIsRelative(path.toString()));
    const QDir dir(folder);
    if (!dir.exists()) {
        return QStringList();
    }
    return dir.entryList(nameFilter, QDir::Files | QDir::Hidden, QDir::Unsorted);
}

bool ZanthFileUtils::copyFile(const QString& source, const QString& destination)
{
    // Text endings go through readFile and writeFile, which apply text-mode line endings and the
    // NUL cut. Other files are read as raw bytes, with the resource prefix removed.
    const QString text = readFile(stripSchemeFromUrl(source));
    if (!text.isNull()) {
        return writeFile(destination, text);
    }
    QByteArray bytes;
    if (!readBytes(getFilenameWithoutSchemeAndResourcePath(QUrl(source)), bytes)) {
        qWarning().noquote() << "[WARNING] copyFile - Could not read the source file" << '"' + source + '"';
        return false;
    }
    return writeFile(destination, bytes);
}

QByteArray ZanthFileUtils::getFileData(const QString& filename)
{
    QByteArray data;
    // A failed read and an empty file both give an empty array.
    readBytes(filename, data);
    return data;
}

bool ZanthFileUtils::readBytes(const QString& filename, QByteArray& data)
{
    // The scene graph's reader looks beside the program first, then at the path, then in the resources.
    unsigned long size = 0;
    // The buffer is owned here and released on return; on success it is copied into data first.
    const std::unique_ptr<unsigned char[]> buffer(
        zanth2d::ZTFileUtils::getFileData(QFile::encodeName(filename).constData(), "rb", &size));
    if (!buffer) {
        return false;
    }
    data = QByteArray(reinterpret_cast<const char*>(buffer.get()), static_cast<qsizetype>(size));
    return true;
}

QUrl ZanthFileUtils::getDataStorageUrl(const QString& relativePath)
{
    QString base = defaultWritablePath();
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString relative = relativePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes become slashes on both sides, and one leading dot is dropped, so ".\\a.db"
    // becomes "/a.db" before it is joined to the writable folder.
    if (relative.startsWith(QLatin1Char('.'))) {
        relative.remove(0, 1);
    }
    return getUrlByAddingSchemeToFilename(base + relative);
}

QUrl ZanthFileUtils::getPathUrl(const QString& urlString, QObject* sourceObject)
{
    QString name = urlString;
    // Resource names are kept as they are. Any other name is prefixed with the folder of the
    // object's QML base URL: nothing when there is no object or context, and "./" when that URL
    // has no slash.
    if (!name.startsWith(QLatin1String("qrc:")) && !name.startsWith(QLatin1String(":/"))) {
        name.prepend(getBasePath(sourceObject));
    }
    return getUrlByAddingSchemeToFilename(name);
}

QUrl ZanthFileUtils::getPathUrl(const QString& urlString, const QUrl& sourcePath)
{
    // When the source names a file ("…/a.qml"), its folder is used as the base.
    QString folder = getAbsolutePathFromUrlString(sourcePath.toString());
    // A folder's own path comes without the separator that a file's folder ends in.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return getUrlByAddingSchemeToFilename(folder + urlString);
}

QString ZanthFileUtils::getBasePath(QObject* sourceObject)
{
    if (!sourceObject) {
        return QString();
    }
    const QQmlContext* context = QQmlEngine::contextForObject(sourceObject);
    if (!context) {
        return QString();
    }
    const QString base = context->baseUrl().toString();
    const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("./") : base.left(slash + 1);
}

QString ZanthFileUtils::storageLocation(ZanthFileUtils::StorageLocation type)
{
    QStandardPaths::StandardLocation location;
    switch (type) {
    case HomeLocation:
        location = QStandardPaths::HomeLocation;
        break;
    case DocumentsLocation:
        location = QStandardPaths::DocumentsLocation;
        break;
    case DataLocation:
        location = QStandardPaths::AppDataLocation;
        break;
    case CacheLocation:
        location = QStandardPaths::CacheLocation;
        break;
    case TempLocation:
        location = QStandardPaths::TempLocation;
        break;
    default:
        return QString();
    }
    // DataLocation maps to QStandardPaths::AppDataLocation. The folder is created if needed, and
    // the path is returned with a trailing slash. An unknown type or a folder that cannot be
    // created gives an empty string.
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QDir().mkpath(path)) {
        return QString();
    }
    return withTrailingSlash(path);
}

bool ZanthFileUtils::removeDir(const QString& dirName)
{
    if (dirName.isEmpty()) {
        qWarning("WARNING: no dirName given for removeDir, no removal possible");
        return false;
    }
    const QString path = prependDefaultWritablePathIfFileIsRelative(dirName);
    const QFileInfo info(path);
    // A link is removed itself, never followed.
    if (info.isSymLink()) {
        return QFile::remove(path);
    }
    // A missing path or a plain file counts as success without removing anything.
    if (!info.isDir()) {
        return true;
    }
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        // A link is removed as a link: what it points to lies outside the tree being removed.
        const bool removed = entry.isDir() && !entry.isSymLink() ? removeDir(entry.absoluteFilePath())
                                                                  : QFile::remove(entry.absoluteFilePath());
        if (!removed) {
            // The first failure stops the walk, so entries removed before it stay removed.
            return false;
        }
    }
    return QDir().rmdir(path);
}

QString ZanthFileUtils::cropPathAndKeepFilename(const QString& path, bool cropFileExtension)
{
    QString result = path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "a/b/c.txt" gives "c.txt", or "c" when the extension is cropped. A path whose only slash is
    // at index 0, or one ending in a slash, is left whole.
    if (slash > 0 && !path.endsWith(QLatin1Char('/'))) {
        result = path.mid(slash + 1);
    }
    if (cropFileExtension) {
        const qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
        // Because the dot must come after position 0, ".hidden" keeps its name.
        if (dot > 0) {
            result.truncate(dot);
        }
    }
    return result;
}

void ZanthFileUtils::addSearchPath(const QString& path, int index)
{
    // Entries are stored with a trailing slash, so "a" and "a/" count as one, and a duplicate is
    // ignored.
    const QString folder = withTrailingSlash(path);
    if (m_searchPaths.contains(folder)) {
        return;
    }
    // -1 appends and an index equal to the size also appends. Anything outside -1…size warns and
    // appends.
    if (index < -1 || index > m_searchPaths.size()) {
        qWarning().noquote() << "ZanthFileUtils: WARNING: search path index" << index << "out of range, appending"
                             << '"' + folder + '"';
        index = -1;
    }
    if (index == -1) {
        m_searchPaths.append(folder);
    } else {
        m_searchPaths.insert(index, folder);
    }
}

void ZanthFileUtils::removeSearchPath(const QString& path)
{
    // The path gets the same trailing-slash form as in addSearchPath, so "a" removes the entry
    // "a/".
    m_searchPaths.removeAll(withTrailingSlash(path));
}

QStringList ZanthFileUtils::searchPaths() const
{
    return m_searchPaths;
}

QUrl ZanthFileUtils::getMultiPathUrl(const QUrl& url, QObject* contextObject)
{
    if (url.isEmpty()) {
        return QUrl();
    }
    const QString& writable = defaultWritablePath();
    if (!writable.isEmpty() && !m_searchPaths.contains(writable)) {
        // The writable folder goes to the front once, so it is searched before every other folder.
        m_searchPaths.insert(0, writable);
    }

    QString s = url.toString();
    QString based;
    // Case of a relative name with no scheme and no ":/": the object's base folder is tried first,
    // and that path is remembered as the fallback.
    if (url.scheme().isEmpty() && !s.contains(QLatin1String(":/"))) {
        if (contextObject) {
            based = getAbsolutePathFromUrlString(getBasePath(contextObject)) + s;
            if (QFile::exists(based)) {
                return getUrlByAddingSchemeToFilename(based);
            }
        }
    } else {
        const QString stripped = stripSchemeFromUrl(s);
        if (QFile::exists(stripped)) {
            // A URL whose file already exists is returned unchanged.
            return url;
        }
        if (contextObject) {
            s = stripped;
            const QString baseFolder = getAbsolutePathFromUrlString(getBasePath(contextObject));
            if (!baseFolder.isEmpty()) {
                // The object's base folder is cut out of the path, so that the remainder can be
                // looked up under each search folder.
                s.remove(baseFolder);
            }
        } else if (stripped.startsWith(QLatin1String(":/"))) {
            // Without an object, a resource name is also accepted when the same relative name
            // exists on disk. Otherwise the result is an empty URL.
            if (QFile::exists(stripped.mid(2))) {
                return url;
            }
            qWarning().noquote() << "WARNING: System: getMultiPathUrl(): absolute url supplied, but the file wasnt found "
                                    "and no contextObject given so we cannot search the searchpaths for url:"
                                 << '"' + url.toString() + '"';
            return QUrl();
        }
    }

    // The first search folder that holds the name wins, in list order.
    for (const QString& searchPath : std::as_const(m_searchPaths)) {
        if (QFile::exists(searchPath + s)) {
            return getUrlByAddingSchemeToFilename(searchPath + s);
        }
    }
    if (contextObject && !based.isEmpty()) {
        return getUrlByAddingSchemeToFilename(based);
    }
    // A relative name found nowhere gives an empty URL; a URL with a scheme comes back unchanged.
    if (url.scheme().isEmpty() && !s.contains(QLatin1String(":/"))) {
        return QUrl();
    }
    return url;
}
