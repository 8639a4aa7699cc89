/*
 * Reads a particle effect from either a JSON effect file or an XML property list, checks each
 * value and the texture image, and turns them into the item's property values plus a texture name
 * and image. read looks at the first non-blank character to choose readJsonEffect or
 * readPropertyListEffect, then checks the texture's name and image with imageProblem and adds the
 * name to the values. effectProblem, importEffect and textureProblem are the QML-facing calls
 * built on read and imageProblem. importEffect passes the result to ParticleEffectFile::write,
 * which names the group after the target's base name.
 */
#include "particleeffectimport.h"

#include "particleeffectfile.h"
#include "qmltyperegistry.h"
#include "system.h"
#include "zanthjson.h"
#include "ztparticleproperty.h"

#include "ZTConfiguration.h"
#include "particle_nodes/ZTParticlePListValues.h"
#include "particle_nodes/ZTParticleSystem.h"
#include "platform/ZTCommon.h"
#include "platform/ZTDictMaker.h"
#include "support/ZTUtils.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointF>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zanth2d;

namespace {

// Makes the class a QML singleton named ParticleEffectImport in module "Zanth" 1.0, with each
// engine getting an instance from this factory.
const QmlTypeRegistrar importRow(QmlTypeRows::DownloadablePackage, [] {
    qmlRegisterSingletonType<ParticleEffectImport>(
        "Zanth", 1, 0, "ParticleEffectImport",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new ParticleEffectImport; });
});

// Larger files are no effect of this editor's kind: the largest texture embedded is far smaller.
constexpr qint64 kMaxEffectFileSize = 256 * 1024 * 1024;

// The local or compiled-in path of a URL, as QFile opens it.
QString pathOf(const QUrl& url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    // A qrc URL becomes a resource path, for example "qrc:/effects/fire.json" becomes
    // ":/effects/fire.json". Any other scheme falls back to the URL's text, which QFile then
    // treats as a path.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return url.toString();
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The content of a file, or null when it can't be read (a folder, a missing file, one too large). Only
// plain files are read: a pipe or a device a file names could block or never end.
QByteArray readFile(const QString& path, bool* tooLarge = nullptr)
{
    QFile file(path);
    // The isFile check comes before open, so folders and special files give a null result and are
    // never opened.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The size is checked before readAll, so an oversized file is never loaded. Only this case
    // sets tooLarge, which lets read tell "too large" apart from "can't be read".
    if (file.size() > kMaxEffectFileSize) {
        if (tooLarge)
            *tooLarge = true;
        return QByteArray();
    }
    QByteArray content = file.readAll();
    // An empty file can give a null array from readAll. It is turned into an empty, non-null one,
    // so that for callers a null result means only that the file could not be read.
    return content.isNull() ? QByteArray("") : content;
}

bool isNumber(const QVariant& value)
{
    // Only numeric types count. A bool, or a string holding digits, is not a number here even
    // though QVariant could convert it. NaN and infinities are refused too.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

bool isPointText(const QVariant& value)
{
    // Two decimals with an optional sign and exponent, separated by one comma, with spaces allowed
    // around them. " 12.5, -3e2 " matches, but "12", "12,5,1" and "x, 1" do not.
    static const QRegularExpression point(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*,"
                       "\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    return value.typeId() == QMetaType::QString && point.match(value.toString()).hasMatch();
}

// Why a JSON effect's value can't be the property's (key), or empty when it can.
QString jsonValueProblem(const QString& key, const QVariant& value)
{
    const ZTParticleProperty* property = ZTParticleProperty::find(key);
    const QString name = quoted(key);
    // Keys outside the particle table: "visible" must be a JSON bool, and every other key (place,
    // turn, alphas) must be a finite number, with no range check.
    if (!property) {
        if (key == QLatin1String("visible"))
            return value.typeId() == QMetaType::Bool ? QString() : name + " is not true or false";
        return isNumber(value) ? QString() : name + " is not a number";
    }
    switch (property->kind) {
    case ZTParticleProperty::Point:
        return isPointText(value) ? QString() : name + " is not a point written \"x, y\"";
    case ZTParticleProperty::Color:
        return value.typeId() == QMetaType::QString && QColor::isValidColorName(value.toString())
                   ? QString()
                   : name + " is not a colour";
    case ZTParticleProperty::Url:
        return value.typeId() == QMetaType::QString && !value.toString().isEmpty()
                   ? QString()
                   : name + " is not a file name";
    // Only points, colours and the texture are checked by kind. All other kinds fall through to
    // the number checks below.
    default:
        break;
    }
    if (!isNumber(value))
        return name + " is not a number";
    const double number = value.toDouble();
    switch (property->id) {
    case ZTParticleProperty::maxParticles:
        return number >= 0 && number < double(ZTParticleSystem::kMaxTotalParticles) + 1
                   ? QString()
                   : name + " is outside 0 to " + QString::number(ZTParticleSystem::kMaxTotalParticles);
    case ZTParticleProperty::emitterType:
        return number == 0 || number == 1 ? QString() : name + " is neither 0 (gravity) nor 1 (radius)";
    case ZTParticleProperty::positionType:
        return number == 0 || number == 1 || number == 2 ? QString() : name + " is not 0, 1 or 2";
    case ZTParticleProperty::blendFuncSource:
    case ZTParticleProperty::blendFuncDestination:
        // Any 16-bit value passes as a blend factor. It is not compared with a list of known
        // factors.
        return number >= 0 && number <= 0xFFFF ? QString() : name + " is no blend factor";
    // The remaining numeric properties are accepted at any finite value.
    default:
        return QString();
    }
}

// The keys of the editor's effects: the effect file's, less the emission rate, which follows the others.
bool isEffectKey(const QString& key)
{
    // Built once, on the first call, and reused after that.
    static const QStringList keys = ParticleEffectFile::keys();
    return keys.contains(key);
}

bool readJsonEffect(const QByteArray& content, const QUrl& file, const QUrl& textureFolder,
                    ParticleEffectImport::Effect* effect, QString* problem)
{
    bool parsed = true;
    const QVariant document = ZanthJson::Json::parse(QString::fromUtf8(content), parsed);
    if (!parsed) {
        *problem = QStringLiteral("It is damaged: it is not JSON text.");
        return false;
    }
    const QVariantMap effects = document.toMap();
    // QVariantMap keeps keys sorted, so first() is the entry with the smallest key. A document
    // that is not an object gives an empty map. Either way, an entry without "textureFileName"
    // counts as no effect.
    const QVariantMap values = effects.isEmpty() ? QVariantMap() : effects.first().toMap();
    if (!values.contains(QStringLiteral("textureFileName"))) {
        *problem = QStringLiteral("It holds no particle effect.");
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Keys the item doesn't write are skipped without complaint, so extra keys in a file do no
        // harm. The first wrong value stops the read, and its sentence becomes the problem.
        if (!isEffectKey(it.key()))
            continue;
        const QString wrong = jsonValueProblem(it.key(), it.value());
        if (!wrong.isEmpty()) {
            *problem = QStringLiteral("It is damaged: ") + wrong + QLatin1Char('.');
            return false;
        }
        const ZTParticleProperty* property = ZTParticleProperty::find(it.key());
        // Points are turned from "x, y" text into QPointF. Colours, numbers and the texture name
        // are kept exactly as parsed.
        effect->values.insert(it.key(), property && property->kind == ZTParticleProperty::Point
                                            ? QVariant(System::pointFFromString(it.value().toString()))
                                            : it.value());
    }
    // Beside the file first, then among the images the editor comes with, as a Particle finds it.
    const QString name = values.value(QStringLiteral("textureFileName")).toString();
    const QString besideFile = QFileInfo(pathOf(file)).absolutePath() + QLatin1Char('/') + name;
    // The image is not checked here. read checks it later and reports a missing one, so an empty
    // result here is not yet a failure.
    effect->textureImage = readFile(besideFile);
    if (effect->textureImage.isEmpty())
        effect->textureImage = readFile(pathOf(textureFolder) + name);
    effect->textureName = name;
    return true;
}

// The item's value of a setting as the emitter took it from a property list.
QVariant itemValue(const ZTParticleProperty& property, const ZTParticleValue& value)
{
    switch (property.kind) {
    case ZTParticleProperty::Duration:
        // The item's endless effect is 0; an emitter that stops at once gets the shortest duration the
        // editor sets.
        if (value.real == float(kZTParticleDurationInfinity))
            return 0.0;
        // Durations: the emitter's endless marker becomes 0, any other value that is not above 0
        // (for example 0) becomes 0.01, and positive values are kept.
        return value.real > 0 ? double(value.real) : 0.01;
    case ZTParticleProperty::Point:
        return QPointF(value.point.x, value.point.y);
    case ZTParticleProperty::Color: {
        // Each channel is clamped to 0..1, so 1.2 becomes 1.0 and NaN becomes 0. Alpha is left out
        // here and is stored under its own key by the caller.
        const auto unit = [](float c) { return std::isnan(c) ? 0.0 : std::clamp(double(c), 0.0, 1.0); };
        return QColor::fromRgbF(unit(value.color.r), unit(value.color.g), unit(value.color.b));
    }
    case ZTParticleProperty::Enum:
        return value.integer;
    default:
        return double(value.real);
    }
}

using Dictionary = ZTMutableDictionary<std::string, ZTObject*>;

bool readPropertyListEffect(const QByteArray& content, const QUrl& file, ParticleEffectImport::Effect* effect,
                            QString* problem)
{
    const QByteArray name = pathOf(file).toUtf8();
    // What is wrong is told in the problem's sentence alone, not by the readers beneath as well.
    const bool wasSilenced = ZTLogSetSilenced(true);
    const std::unique_ptr<const bool, void (*)(const bool*)> speakAgain(
        &wasSilenced, [](const bool* was) { ZTLogSetSilenced(*was); });
    ZTDictMaker maker;
    // The deleter releases the dictionary on every return. It checks for null because a malformed
    // list gives no dictionary, which is tested just below.
    std::unique_ptr<Dictionary, void (*)(Dictionary*)> dictionary(
        maker.dictionaryWithWellFormedData(content.constData(), unsigned(content.size()), name.constData()),
        [](Dictionary* d) {
            if (d)
                d->release();
        });
    if (!dictionary) {
        *problem = QStringLiteral("It is damaged: it is not a well-formed property list.");
        return false;
    }
    // Read as the emitter reads it: the pool, the blend function, the mode, then the mode's settings.
    ZTParticlePListValues values(dictionary.get());
    // All of these reads happen before values.ok() is consulted at the first check below, so one
    // problem sentence covers any of them.
    const int maxParticles = values.integer("maxParticles");
    const int source = values.integer("blendFuncSource");
    const int destination = values.integer("blendFuncDestination");
    const int mode = values.setting(ZTParticleSetting::setting(ZTParticleSetting::kEmitterMode)).integer;
    ZTParticleValue settings[ZTParticleSetting::kCount];
    for (const ZTParticleSetting& setting : ZTParticleSetting::all()) {
        // Only settings that have a property-list key and belong to the file's mode are read, so a
        // gravity effect never reads the radius mode's settings. The others keep their
        // default-constructed value.
        if (setting.plistKey && setting.usedInMode(mode))
            settings[setting.id] = values.setting(setting);
    }
    if (!values.ok()) {
        *problem =
            QStringLiteral("It is damaged: ") + QString::fromStdString(values.problem()) + QLatin1Char('.');
        return false;
    }
    if (maxParticles < 0 || unsigned(maxParticles) > ZTParticleSystem::kMaxTotalParticles) {
        *problem = QStringLiteral("It is damaged: \"maxParticles\" is outside 0 to %1.")
                       .arg(ZTParticleSystem::kMaxTotalParticles);
        return false;
    }
    if (mode != kZTParticleModeGravity && mode != kZTParticleModeRadius) {
        *problem = QStringLiteral("It is damaged: \"emitterType\" is neither 0 (gravity) nor 1 (radius).");
        return false;
    }
    // Each blend factor must fit in 16 bits, the same range the JSON reader accepts.
    if (source < 0 || source > 0xFFFF || destination < 0 || destination > 0xFFFF) {
        *problem = QStringLiteral("It is damaged: its blend function holds no blend factors.");
        return false;
    }
    for (const ZTParticleProperty& property : ZTParticleProperty::all()) {
        const ZTParticleSetting* setting = property.emitterSetting();
        // The emission rate is skipped because the item derives it from the other values.
        if (!setting || property.id == ZTParticleProperty::emissionRate)
            continue;
        const ZTParticleValue& value = settings[setting->id];
        // Every field is checked whatever the property's kind, so a NaN or infinity anywhere in
        // the value refuses the file.
        const bool finite = std::isfinite(value.real) && std::isfinite(value.point.x) &&
                            std::isfinite(value.point.y) && std::isfinite(value.color.r) &&
                            std::isfinite(value.color.g) && std::isfinite(value.color.b) &&
                            std::isfinite(value.color.a);
        if (!finite) {
            *problem = QStringLiteral("It is damaged: \"%1\" is out of range.")
                           .arg(QLatin1String(setting->plistKey));
            return false;
        }
        effect->values.insert(QLatin1String(property.name), itemValue(property, value));
        // A colour's alpha is stored under the colour's alpha name, clamped to 0..1, with NaN
        // becoming 0.
        if (property.kind == ZTParticleProperty::Color)
            effect->values.insert(property.alphaName(), std::isnan(value.color.a)
                                                            ? 0.0
                                                            : std::clamp(double(value.color.a), 0.0, 1.0));
    }
    const float angle = settings[ZTParticleSetting::kAngle].real;
    // The angle becomes the item's rotation below, so it must be finite for the fmod there.
    if (!std::isfinite(angle)) {
        *problem = QStringLiteral("It is damaged: \"angle\" is out of range.");
        return false;
    }
    effect->values.insert(QStringLiteral("maxParticles"), maxParticles);
    effect->values.insert(QStringLiteral("blendFuncSource"), source);
    effect->values.insert(QStringLiteral("blendFuncDestination"), destination);
    // The property list gives no position type, place or visibility here, so these get fixed
    // values: free position, origin, shown.
    effect->values.insert(QStringLiteral("positionType"), 0);
    // The item turns the other way round than the emitter's angle goes.
    effect->values.insert(QStringLiteral("rotation"),
                          std::fmod(360.0 - std::fmod(double(angle), 360.0), 360.0));
    effect->values.insert(QStringLiteral("x"), 0);
    effect->values.insert(QStringLiteral("y"), 0);
    effect->values.insert(QStringLiteral("visible"), true);

    // The texture beside the file, else the one embedded (base64 of gzip or zlib of PNG).
    const QString textureName = QString::fromStdString(values.text("textureFileName"));
    effect->textureName = textureName;
    const QByteArray beside =
        textureName.isEmpty()
            ? QByteArray()
            : readFile(QFileInfo(pathOf(file)).absolutePath() + QLatin1Char('/') + textureName);
    // An image beside the file is used only when it passes imageProblem, which allows JPEG as
    // well. Otherwise the embedded data is tried, and that must be PNG.
    if (!beside.isEmpty() && ParticleEffectImport::imageProblem(beside).isEmpty()) {
        effect->textureImage = beside;
        return true;
    }
    const std::string data = values.text("textureImageData");
    if (!values.ok()) {
        *problem =
            QStringLiteral("It is damaged: ") + QString::fromStdString(values.problem()) + QLatin1Char('.');
        return false;
    }
    if (data.empty()) {
        // What is wrong with the image beside it, if there is one, is told by the caller.
        effect->textureImage = beside;
        return true;
    }
    unsigned char* decoded = nullptr;
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(data.data()), unsigned(data.size()), &decoded);
    // Both buffers are owned by unique_ptr<unsigned char[]>, so they are freed with delete[] on
    // every return path.
    std::unique_ptr<unsigned char[]> decodedOwner(decoded);
    if (decodedLength <= 0) {
        *problem = QStringLiteral("It is damaged: its embedded texture is not base64 text.");
        return false;
    }
    unsigned char* inflated = nullptr;
    const int inflatedLength = ZipUtils::ztInflateMemory(decoded, unsigned(decodedLength), &inflated);
    std::unique_ptr<unsigned char[]> inflatedOwner(inflated);
    if (inflatedLength <= 0) {
        *problem = QStringLiteral("It is damaged: its embedded texture is not gzip or zlib data.");
        return false;
    }
    effect->textureImage = QByteArray(reinterpret_cast<const char*>(inflated), inflatedLength);
    // An embedded texture must be a PNG. The text says "Its embedded texture" because a file may
    // embed a texture without naming it.
    const QString wrong = ParticleEffectImport::imageProblem(effect->textureImage, true);
    if (!wrong.isEmpty()) {
        *problem = QStringLiteral("Its embedded texture ") + wrong + QLatin1Char('.');
        return false;
    }
    if (effect->textureName.isEmpty())
        effect->textureName = QFileInfo(pathOf(file)).completeBaseName() + QStringLiteral(".png");
    return true;
}

} // namespace

bool ParticleEffectImport::read(const QUrl& file, const QUrl& textureFolder, Effect* effect, QString* problem)
{
    *effect = Effect();
    bool tooLarge = false;
    const QByteArray content = readFile(pathOf(file), &tooLarge);
    // Tested before isNull, because readFile returns null in both cases.
    if (tooLarge) {
        *problem = QStringLiteral("It is too large to be an effect file.");
        return false;
    }
    if (content.isNull()) {
        *problem = QStringLiteral("It can't be read.");
        return false;
    }
    // The first non-blank byte within the first 512 decides the reader: '{' means JSON, '<' means
    // an XML property list.
    const QByteArray start = content.left(512).trimmed();
    bool read = false;
    if (start.startsWith('{'))
        read = readJsonEffect(content, file, textureFolder, effect, problem);
    else if (start.startsWith('<'))
        read = readPropertyListEffect(content, file, effect, problem);
    else
        *problem = QStringLiteral("It is neither an effect file nor a particle property list.");
    if (!read)
        return false;
    // The texture is written beside the saved effect under its file name: a name that has none (a folder's,
    // "." or "..") would write a copy without a name, or nothing.
    const QString textureFile = QFileInfo(effect->textureName).fileName();
    if (!effect->textureName.isEmpty() &&
        (textureFile.isEmpty() || textureFile == QLatin1String(".") || textureFile == QLatin1String(".."))) {
        *problem = QStringLiteral("It is damaged: ") + quoted(QStringLiteral("textureFileName")) +
                   QStringLiteral(" is not a file name.");
        return false;
    }
    if (effect->textureImage.isEmpty()) {
        *problem =
            effect->textureName.isEmpty()
                ? QStringLiteral("It names no texture and embeds none.")
                : QStringLiteral("Its texture %1 is nowhere to be found.").arg(quoted(effect->textureName));
        return false;
    }
    // This is the first image check for JSON effects. For property lists, it is where a bad image
    // beside the file that embeds nothing gets reported.
    const QString wrong = imageProblem(effect->textureImage);
    if (!wrong.isEmpty()) {
        *problem = QStringLiteral("Its texture ") + quoted(effect->textureName) + QLatin1Char(' ') + wrong +
                   QLatin1Char('.');
        return false;
    }
    // The name goes into the values as well, so the writer sees the texture as a property.
    effect->values.insert(QStringLiteral("textureFileName"), effect->textureName);
    return true;
}

QString ParticleEffectImport::imageProblem(const QByteArray& image, bool pngOnly)
{
    QBuffer buffer;
    buffer.setData(image);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is taken from the content, not from any file name. With pngOnly, JPEG is refused
    // as well.
    const QByteArray format = reader.format();
    if (format != "png" && (pngOnly || (format != "jpeg" && format != "jpg")))
        return pngOnly ? QStringLiteral("is not a PNG image") : QStringLiteral("is not a PNG or JPEG image");
    const QSize size = reader.size();
    // A negative reported maximum is taken as 0.
    const unsigned long largest =
        unsigned(std::max(ZTConfiguration::sharedConfiguration()->getMaxTextureSize(), 0));
    // A texture's sides are powers of two, as the texture made of the image will have them.
    if (size.isValid() &&
        (ztNextPOT(unsigned(size.width())) > largest || ztNextPOT(unsigned(size.height())) > largest))
        return QStringLiteral(
                   "is %1 x %2 pixels, larger than the largest texture this display draws (%3 x %3)")
            .arg(size.width())
            .arg(size.height())
            .arg(largest);
    // The reader refuses, with a log line of its own, an image that would take more than its limit once
    // decoded: that one is whole, only too large.
    const QImage::Format decodedFormat = reader.imageFormat();
    const qint64 depth =
        decodedFormat == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(decodedFormat).bitsPerPixel();
    // allocationLimit is in megabytes, and 0 turns the check off, which limit > 0 respects. For
    // example, 8192 x 8192 at 32 bits is 256 MB.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * depth / 8 > limit)
        return QStringLiteral("is %1 x %2 pixels, more than the %3 MB an image may take once decoded")
            .arg(size.width())
            .arg(size.height())
            .arg(QImageReader::allocationLimit());
    // Only a full decode finds truncated or corrupt pixel data, so it comes last, after the
    // cheaper checks.
    if (reader.read().isNull())
        return QStringLiteral("is a damaged image");
    return QString();
}

QString ParticleEffectImport::effectProblem(const QUrl& file, const QUrl& textureFolder) const
{
    Effect effect;
    QString problem;
    // Returns an empty string when the effect can be read. The effect itself is thrown away.
    return read(file, textureFolder, &effect, &problem) ? QString() : problem;
}

bool ParticleEffectImport::importEffect(const QUrl& file, const QUrl& textureFolder,
                                        const QString& target) const
{
    Effect effect;
    QString problem;
    // A failed read logs one warning with the problem sentence and writes nothing.
    if (!read(file, textureFolder, &effect, &problem)) {
        qWarning().noquote() << "ParticleEffectImport: WARNING:" << file.toString()
                             << "was not imported:" << problem;
        return false;
    }
    // The group is named after the target's complete base name, so "/x/fire.effect.json" gives
    // "fire.effect".
    return ParticleEffectFile::write(target, QFileInfo(target).completeBaseName(), effect.values,
                                     effect.textureName, effect.textureImage);
}

QString ParticleEffectImport::textureProblem(const QUrl& image) const
{
    const QByteArray content = readFile(pathOf(image));
    // An empty file is not null. It reaches imageProblem and fails the format check there.
    if (content.isNull())
        return QStringLiteral("It can't be read.");
    const QString wrong = imageProblem(content);
    return wrong.isEmpty() ? QString() : QStringLiteral("It ") + wrong + QLatin1Char('.');
}
