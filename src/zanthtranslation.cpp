#include "zanthtranslation.h"

#include "zanthfileutils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {
const QString kLanguageKey = QStringLiteral("currentLanguage");
const QString kFallbackLanguage = QStringLiteral("en_EN");
} // namespace

ZanthTranslation::ZanthTranslation(QObject* parent) : QObject(parent), m_translator(new QTranslator(this))
{
    QCoreApplication::installTranslator(m_translator);
    m_systemLanguage = QLocale::system().name();
    QString language = QSettings().value(kLanguageKey).toString();
    if (language.isEmpty()) {
        language = m_systemLanguage;
    }
    selectLanguage(language);
}

ZanthTranslation::~ZanthTranslation()
{
    setWritesHeld(false);
}

void ZanthTranslation::setWritesHeld(bool held)
{
    m_writesHeld = held;
    if (!held && m_storeHeld) {
        m_storeHeld = false;
        storeActiveLanguage();
    }
}

void ZanthTranslation::selectLanguage(const QString& languageFile)
{
    QString folder =
        ZanthFileUtils::findFileOrDirectoryIncludingResources(QStringLiteral("qml/translations"));
    if (folder.isEmpty()) {
        folder = QStringLiteral("qml/translations");
    }
    QString active = languageFile;
    // A name holding a null character names no file: Qt's file code would complain of it at each try.
    if (languageFile.contains(QChar(0)) || !m_translator->load(languageFile, folder)) {
        // Without this file either the translator stays empty and texts show as written in the source.
        active = kFallbackLanguage;
        static_cast<void>(m_translator->load(kFallbackLanguage, folder));
    }
    if (active != m_activeLanguage) {
        m_activeLanguage = active;
        emit activeLanguageChanged();
    }
    emit languageChanged();
}

QString ZanthTranslation::language() const
{
    return QStringLiteral("");
}

QString ZanthTranslation::activeLanguage() const
{
    return m_activeLanguage;
}

QString ZanthTranslation::systemLanguage() const
{
    return m_systemLanguage;
}

bool ZanthTranslation::useSystemLanguage() const
{
    return m_useSystemLanguage;
}

void ZanthTranslation::setUseSystemLanguage(bool useSystemLanguage)
{
    if (useSystemLanguage == m_useSystemLanguage) {
        return;
    }
    m_useSystemLanguage = useSystemLanguage;
    storeActiveLanguage();
    emit useSystemLanguageChanged();
}

void ZanthTranslation::storeActiveLanguage()
{
    if (m_writesHeld) {
        m_storeHeld = true;
        return;
    }
    // Qt writes and syncs the whole file at every store, even of the value it holds: each start stores.
    QSettings settings;
    if (m_useSystemLanguage) {
        if (settings.contains(kLanguageKey)) {
            settings.remove(kLanguageKey);
        }
    } else if (settings.value(kLanguageKey).toString() != m_activeLanguage ||
               !settings.contains(kLanguageKey)) {
        settings.setValue(kLanguageKey, m_activeLanguage);
    }
}
