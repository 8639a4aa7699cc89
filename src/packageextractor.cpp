/*
 * Extracts a zip archive with minizip into a temporary sibling folder and swaps it into place as
 * the package folder. extract clears the temporary folder and opens the archive. extractEntries
 * first has checkDeclaredSize sum every entry's declared size against the limit and rewind to the
 * first entry, then walks the entries again, validating each name and making folders or calling
 * extractFile. Every failure goes through fail, which logs the reason and deletes the temporary
 * folder. The cancel flag is polled before each entry and after each copied block.
 */
#include "packageextractor.h"

#include "zanthfileutils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// The name buffer of one entry: longer names are refused rather than cut.
constexpr uLong kNameBufferSize = 512;
// The copy buffer lives on the stack in extractFile, one per file.
constexpr int kCopyBufferSize = 8192;

// Used as the deleter of a unique_ptr, so every early return closes the archive.
struct ArchiveCloser
{
    void operator()(void* archive) const { unzClose(archive); }
};

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// mkdir -p over the archive's name bytes as they stand.
bool makePath(const QByteArray& path)
{
    // Each slash after the first byte ends a prefix to create: "r/a/b" makes "r/a" and then
    // "r/a/b". Starting at index 1 skips a leading slash, and a trailing slash just makes the full
    // path one more time.
    for (qsizetype at = path.indexOf('/', 1); ; at = path.indexOf('/', at + 1)) {
        const QByteArray part = at < 0 ? path : path.left(at);
        // EEXIST is also returned when a file has that name, which is why the final stat checks
        // that the full path is a directory.
        if (!part.isEmpty() && ::mkdir(part.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        if (at < 0)
            break;
    }
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// The temporary path is derived once from packagePath here, so fail and extract always agree on
// it.
PackageExtractor::PackageExtractor(const QString& zipPath, const QString& packagePath,
                                   std::shared_ptr<const std::atomic_bool> cancelled, qint64 sizeLimit)
    : m_zipPath(zipPath), m_packagePath(packagePath), m_temporaryPath(temporaryFolderPath(packagePath)),
      m_cancelled(std::move(cancelled)), m_sizeLimit(sizeLimit)
{
}

QString PackageExtractor::temporaryFolderPath(const QString& packagePath)
{
    // For example, "/d/pkgs/maps" becomes "/d/pkgs/.maps.extracting", a hidden sibling on the same
    // filesystem so that the final rename can move it.
    const QFileInfo package(packagePath);
    return package.path() + QStringLiteral("/.") + package.fileName() + QStringLiteral(".extracting");
}

QString PackageExtractor::removedFolderPath(const QString& packagePath)
{
    const QFileInfo package(packagePath);
    return package.path() + QStringLiteral("/.") + package.fileName() + QStringLiteral(".removing");
}

bool PackageExtractor::removePackageFolder(const QString& packagePath)
{
    const QFileInfo package(packagePath);
    // A dangling symlink does not exist by QFileInfo but still occupies the name, so it is removed
    // too.
    if (!package.exists() && !package.isSymLink())
        return true;
    const QString aside = removedFolderPath(packagePath);
    // A leftover aside folder is removed first, because the rename needs its name free.
    if (!ZanthFileUtils::removeDir(aside) || !QDir().rename(packagePath, aside)) {
        qWarning().noquote() << "DownloadablePackageItem: WARNING: the package folder" << packagePath
                             << "could not be moved aside to be removed";
        return false;
    }
    ZanthFileUtils::removeDir(aside);
    return true;
}

bool PackageExtractor::isSafeEntryName(const QByteArray& name)
{
    // A leading slash or backslash would make the joined path absolute on some system.
    if (name.isEmpty() || name.contains('\0') || name.startsWith('/') || name.startsWith('\\'))
        return false;
    // A drive letter such as "C:x" is refused whatever follows it.
    if (name.size() >= 2 && name.at(1) == ':')
        return false;
    QByteArray normalised = name;
    normalised.replace('\\', '/');
    // Backslashes count as separators here, so "a\..\b" is refused just like "a/../b".
    const QList<QByteArray> parts = normalised.split('/');
    for (const QByteArray& part : parts) {
        if (part == "..")
            return false;
    }
    return true;
}

bool PackageExtractor::extract(const ProgressFunction& progress)
{
    // Removing first discards any leftover from an extraction that was killed midway.
    if (!ZanthFileUtils::removeDir(m_temporaryPath) || !QDir().mkpath(m_temporaryPath))
        return fail(QStringLiteral("the folder %1 could not be made").arg(m_temporaryPath));
    // encodeName turns the path into the local 8-bit form that minizip's fopen-based open expects.
    std::unique_ptr<void, ArchiveCloser> archive(unzOpen64(QFile::encodeName(m_zipPath).constData()));
    if (!archive)
        return fail(QStringLiteral("the archive could not be opened"));
    if (!extractEntries(archive.get(), progress))
        return false;
    // The archive is closed before the rename and before the package folder changes.
    archive.reset();
    if (isCancelled())
        return fail(QStringLiteral("cancelled"));
    // The old package folder is moved away only after every entry was written.
    if (!removePackageFolder(m_packagePath) || !QDir().rename(m_temporaryPath, m_packagePath))
        return fail(QStringLiteral("the package folder %1 could not be put in place").arg(m_packagePath));
    return true;
}

bool PackageExtractor::extractEntries(void* archive, const ProgressFunction& progress)
{
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return fail(QStringLiteral("the archive could not be read"));
    // This must come before the loop: checkDeclaredSize moves the current entry and ends by
    // rewinding to the first one.
    if (!checkDeclaredSize(archive, global.number_entry))
        return false;
    // Entry names are appended as raw bytes, with no conversion.
    const QByteArray root = QFile::encodeName(m_temporaryPath) + '/';
    progress(0);
    int lastPercent = -1;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (isCancelled())
            return fail(QStringLiteral("cancelled"));
        unz_file_info64 info;
        char name[kNameBufferSize];
        if (unzGetCurrentFileInfo64(archive, &info, name, kNameBufferSize, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(QStringLiteral("entry %1 could not be read").arg(i));
        // minizip copies at most the buffer's bytes, so a name of 512 bytes or more would arrive
        // cut. It is refused instead.
        if (info.size_filename >= kNameBufferSize)
            return fail(QStringLiteral("entry %1 has a name of %2 bytes").arg(i).arg(info.size_filename));
        const QByteArray entryName(name, qsizetype(info.size_filename));
        if (!isSafeEntryName(entryName))
            return fail(QStringLiteral("entry %1 has the unsafe name \"%2\"").arg(i).arg(QString::fromUtf8(entryName)));
        const QByteArray path = root + entryName;
        // A name ending in "/" is a folder entry and holds no data.
        if (entryName.endsWith('/')) {
            if (!makePath(path))
                return fail(QStringLiteral("the folder of entry \"%1\" could not be made").arg(QString::fromUtf8(entryName)));
        } else if (!extractFile(archive, entryName, path)) {
            return false;
        }
        // The last entry is not followed by a step, since there is no next file to reach.
        if (i + 1 < global.number_entry && unzGoToNextFile(archive) != UNZ_OK)
            return fail(QStringLiteral("entry %1 could not be reached").arg(i + 1));
        // After entry i the value is i*100/n rounded down, so 4 entries report 0, 25, 50 and 75.
        // Repeated values are reported only once.
        const int percent = int(double(i) / double(global.number_entry) * 100.0);
        if (percent != lastPercent) {
            progress(percent);
            lastPercent = percent;
        }
    }
    return true;
}

bool PackageExtractor::checkDeclaredSize(void* archive, quint64 entries)
{
    // The central directory says what the entries inflate to, so a bomb is refused before any byte is
    // written; minizip never inflates an entry past its declared size (a longer one fails its checksum).
    quint64 total = 0;
    for (quint64 i = 0; i < entries; ++i) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(QStringLiteral("entry %1 could not be read").arg(i));
        // Comparing against the remaining room rather than total plus size keeps the sum from
        // wrapping. For example, with a limit of 100 and a total of 60, an entry of 50 is refused
        // because 50 > 40.
        if (info.uncompressed_size > quint64(m_sizeLimit) - total)
            return fail(
                QStringLiteral("its entries inflate to more than the limit of %1 bytes (extractionSizeLimit)")
                    .arg(m_sizeLimit));
        total += info.uncompressed_size;
        if (i + 1 < entries && unzGoToNextFile(archive) != UNZ_OK)
            return fail(QStringLiteral("entry %1 could not be reached").arg(i + 1));
    }
    if (unzGoToFirstFile(archive) != UNZ_OK)
        return fail(QStringLiteral("the archive could not be read"));
    return true;
}

bool PackageExtractor::extractFile(void* archive, const QByteArray& name, const QByteArray& path)
{
    const QString shownName = QString::fromUtf8(name);
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return fail(QStringLiteral("entry \"%1\" could not be opened").arg(shownName));
    // path always holds root's slash, so slash is never negative.
    const qsizetype slash = path.lastIndexOf('/');
    if (!makePath(path.left(slash))) {
        unzCloseCurrentFile(archive);
        return fail(QStringLiteral("the folder of entry \"%1\" could not be made").arg(shownName));
    }
    // The unique_ptr closes the file on every early return. fail then deletes it with the
    // temporary folder.
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.constData(), "wb"));
    if (!out) {
        unzCloseCurrentFile(archive);
        return fail(QStringLiteral("the file of entry \"%1\" could not be made: %2").arg(shownName, QString::fromLocal8Bit(std::strerror(errno))));
    }
    char buffer[kCopyBufferSize];
    int read = 0;
    // unzReadCurrentFile returns the bytes read, 0 at the end of the entry, or a negative error,
    // which is checked after the loop.
    while ((read = unzReadCurrentFile(archive, buffer, kCopyBufferSize)) > 0) {
        if (std::fwrite(buffer, 1, size_t(read), out.get()) != size_t(read)) {
            unzCloseCurrentFile(archive);
            return fail(QStringLiteral("entry \"%1\" could not be written").arg(shownName));
        }
        if (isCancelled()) {
            unzCloseCurrentFile(archive);
            return fail(QStringLiteral("cancelled"));
        }
    }
    // The checksum is only compared when the entry is closed.
    const int closed = unzCloseCurrentFile(archive);
    if (read < 0 || closed != UNZ_OK)
        return fail(QStringLiteral("entry \"%1\" is damaged").arg(shownName));
    // release hands the file to fclose directly, so a failed final flush is caught and the deleter
    // doesn't close it a second time.
    if (std::fclose(out.release()) != 0)
        return fail(QStringLiteral("entry \"%1\" could not be written").arg(shownName));
    return true;
}

bool PackageExtractor::fail(const QString& reason)
{
    // Every failing path ends here, so the temporary folder is gone whenever extract returns
    // false.
    qWarning().noquote() << "DownloadablePackageItem: ERROR: extracting" << m_zipPath << "failed:" << reason;
    ZanthFileUtils::removeDir(m_temporaryPath);
    return false;
}
