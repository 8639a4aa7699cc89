/*
 * Checks ZanthTranslation against real compiled translation files read through
 * QCoreApplication::translate for one Menu/Hello message. Each test runs in a fresh temporary
 * directory holding de.qm and fr_FR.qm under qml/translations, with the stored settings cleared.
 * main fixes the process locale to de_AT and sets the application names before any test runs,
 * because the system language and the QSettings file depend on them. The tests cover the first
 * start, the fallback to en_EN, switching languages with its signal, storing and restoring the
 * choice, the useSystemLanguage switch, and held settings writes.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "zanthtranslation.h"

namespace {

quint32 elfHash(const QByteArray& text)
{
    // Each byte is shifted in four bits at a time. Any bits reaching the top nibble are folded
    // into bits 4 to 7 and then cleared. For "ab", 97 becomes 97*16+98 = 1650. A zero result
    // becomes 1.
    quint32 h = 0;
    for (const char c : text) {
        h = (h << 4) + static_cast<uchar>(c);
        const quint32 g = h & 0xf0000000;
        if (g) {
            h ^= g >> 24;
        }
        h &= ~g;
    }
    return h ? h : 1;
}

// A compiled Qt translation with one message, written the way the translation tools lay it out.
bool writeTranslation(const QString& path, const QByteArray& context, const QByteArray& source,
                      const QString& translation)
{
    QByteArray message;
    QDataStream m(&message, QIODevice::WriteOnly);
    // Each field is a tag byte, a byte length and the data. The translation is stored as UTF-16
    // units, two bytes each, in QDataStream's default big-endian order, so "Hallo" has length 10.
    m << quint8(3) << quint32(translation.size() * 2);
    for (const QChar c : translation) {
        m << quint16(c.unicode());
    }
    m << quint8(6) << quint32(source.size());
    m.writeRawData(source.constData(), int(source.size()));
    m << quint8(7) << quint32(context.size());
    m.writeRawData(context.constData(), int(context.size()));
    // A lone tag byte closes the message record.
    m << quint8(1);

    QByteArray file;
    QDataStream f(&file, QIODevice::WriteOnly);
    static const uchar magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                    0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    f.writeRawData(reinterpret_cast<const char*>(magic), 16);
    // The length 8 covers the two quint32 that follow: the source's hash and a zero, which points
    // at the message's start in the next block.
    f << quint8(0x42) << quint32(8) << elfHash(source) << quint32(0);
    f << quint8(0x69) << quint32(message.size());
    f.writeRawData(message.constData(), int(message.size()));

    // Paths are relative to the current directory, which SetUp has moved into the temporary
    // directory, so qml/translations is created there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    // False on a failed open or a short write, so SetUp's assertion catches either.
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

QString greeting()
{
    return QCoreApplication::translate("Menu", "Hello");
}

class ZanthTranslationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        // This must come before the files are written so they land in the temporary directory, and
        // before ZanthTranslation is built, since it loads from qml/translations relative to this
        // directory.
        QDir::setCurrent(m_dir.path());
        // Wipes any language stored by an earlier test, so every test begins as a first start.
        QSettings().clear();
        ASSERT_TRUE(writeTranslation(QStringLiteral("qml/translations/de.qm"), "Menu", "Hello",
                                     QStringLiteral("Hallo")));
        ASSERT_TRUE(writeTranslation(QStringLiteral("qml/translations/fr_FR.qm"), "Menu", "Hello",
                                     QStringLiteral("Bonjour")));
    }
    // Runs before m_dir is destroyed, so the directory being removed is no longer the current one.
    void TearDown() override { QDir::setCurrent(m_previous); }

    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

TEST_F(ZanthTranslationTest, firstStartFollowsTheSystemLanguage)
{
    ZanthTranslation translation;
    EXPECT_EQ(translation.systemLanguage(), QStringLiteral("de_AT"));
    // No de_AT.qm exists, so the de.qm written in SetUp supplies the text, as the comment in main
    // describes.
    EXPECT_EQ(translation.activeLanguage(), QStringLiteral("de_AT"));
    EXPECT_EQ(greeting(), QStringLiteral("Hallo"));
    EXPECT_FALSE(translation.useSystemLanguage());
}

TEST_F(ZanthTranslationTest, missingSystemTranslationFallsBackToEnglish)
{
    QFile::remove(QStringLiteral("qml/translations/de.qm"));
    ZanthTranslation translation;
    // With no German file at all, the active language is the en_EN fallback and the untranslated
    // source text is shown.
    EXPECT_EQ(translation.activeLanguage(), QStringLiteral("en_EN"));
    EXPECT_EQ(greeting(), QStringLiteral("Hello"));
}

TEST_F(ZanthTranslationTest, selectLanguageSwitchesAndSignalsOnce)
{
    ZanthTranslation translation;
    int languageChanges = 0;
    QObject::connect(&translation, &ZanthTranslation::languageChanged, [&] { ++languageChanges; });

    translation.selectLanguage(QStringLiteral("fr_FR"));
    EXPECT_EQ(translation.activeLanguage(), QStringLiteral("fr_FR"));
    EXPECT_EQ(translation.property("activeLanguage").toString(), QStringLiteral("fr_FR"));
    EXPECT_EQ(greeting(), QStringLiteral("Bonjour"));
    EXPECT_EQ(languageChanges, 1);

    // An unknown language falls back to en_EN and still counts as one change. The language
    // property then reads empty.
    translation.selectLanguage(QStringLiteral("xx_XX"));
    EXPECT_EQ(translation.activeLanguage(), QStringLiteral("en_EN"));
    EXPECT_EQ(greeting(), QStringLiteral("Hello"));
    EXPECT_EQ(languageChanges, 2);
    EXPECT_EQ(translation.property("language").toString(), QStringLiteral(""));
}

TEST_F(ZanthTranslationTest, storedLanguageWinsAtTheNextStart)
{
    {
        ZanthTranslation translation;
        translation.selectLanguage(QStringLiteral("fr_FR"));
        translation.storeActiveLanguage();
    }
    // The value is on disk after the object is gone, so the next instance's start reads it.
    EXPECT_EQ(QSettings().value(QStringLiteral("currentLanguage")).toString(), QStringLiteral("fr_FR"));
    const QString file = QSettings().fileName();
    // The settings file's path depends on the organization name set in main.
    EXPECT_TRUE(file.contains(QCoreApplication::organizationName())) << file.toStdString();

    ZanthTranslation translation;
    EXPECT_EQ(translation.activeLanguage(), QStringLiteral("fr_FR"));
    EXPECT_EQ(greeting(), QStringLiteral("Bonjour"));
}

TEST_F(ZanthTranslationTest, useSystemLanguageForgetsAndRestoresTheStoredChoice)
{
    ZanthTranslation translation;
    translation.selectLanguage(QStringLiteral("fr_FR"));
    translation.storeActiveLanguage();
    int changes = 0;
    QObject::connect(&translation, &ZanthTranslation::useSystemLanguageChanged, [&] { ++changes; });

    // Setting the current value again emits nothing.
    translation.setUseSystemLanguage(false);
    EXPECT_EQ(changes, 0);

    translation.setProperty("useSystemLanguage", true);
    EXPECT_EQ(changes, 1);
    // Turning useSystemLanguage on removes the stored language, and later stores keep it absent.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("currentLanguage")));
    translation.storeActiveLanguage();
    EXPECT_FALSE(QSettings().contains(QStringLiteral("currentLanguage")));

    translation.setUseSystemLanguage(false);
    EXPECT_EQ(changes, 2);
    // Turning it off again writes the remembered fr_FR back.
    EXPECT_EQ(QSettings().value(QStringLiteral("currentLanguage")).toString(), QStringLiteral("fr_FR"));
}

// A held store reaches the disk once released, or when the translation goes; a store of what the file
// holds leaves the file as it is.
TEST_F(ZanthTranslationTest, aHeldStoreIsWrittenOnReleaseOrAtTheEndAndAnUnchangedOneNotAtAll)
{
    const auto stored = [] { return QSettings().value(QStringLiteral("currentLanguage")).toString(); };
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "destroyed while held");
        QSettings().clear();
        {
            ZanthTranslation translation;
            translation.setWritesHeld(true);
            translation.selectLanguage(QStringLiteral("fr_FR"));
            translation.storeActiveLanguage();
            // While writes are held, a store does not reach the settings.
            EXPECT_EQ(stored(), QString());
            if (released) {
                translation.setWritesHeld(false);
                EXPECT_EQ(stored(), QStringLiteral("fr_FR"));
            }
        }
        EXPECT_EQ(stored(), QStringLiteral("fr_FR"));
    }

    QFile file(QSettings().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-10);
    // The file is backdated so that any rewrite shows as a changed time, however coarse the file
    // system's clock is.
    ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    file.close();
    ZanthTranslation translation;
    EXPECT_EQ(translation.activeLanguage(), QStringLiteral("fr_FR"));
    translation.storeActiveLanguage();
    // Storing the language the file already holds leaves the modification time untouched.
    EXPECT_EQ(QFileInfo(file.fileName()).lastModified(), longAgo);
    translation.selectLanguage(QStringLiteral("de"));
    translation.storeActiveLanguage();
    EXPECT_EQ(stored(), QStringLiteral("de"));
}

int main(int argc, char** argv)
{
    // An Austrian German desktop: the translator then looks for de_AT and settles for de.
    qputenv("LC_ALL", "de_AT.UTF-8");
    // Both variables are set before the QCoreApplication exists, so the system locale is read from
    // them.
    qputenv("LANG", "de_AT.UTF-8");
    QCoreApplication app(argc, argv);
    // These must be set before any test builds a QSettings, because they choose its file.
    QCoreApplication::setOrganizationName(QStringLiteral("com.example.translationtest"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("com.example.translationtest"));
    QCoreApplication::setApplicationName(QStringLiteral("TranslationTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
