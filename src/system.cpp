/*
 * Implements the System service that QML reaches as "system". The constructor reads
 * qml/config.json through getConfigValue, which parses the file once into a static map shared by
 * every caller. The stage and build found there decide whether Qt messages are dropped. Script
 * values become plain variants through ZanthJson and then JSON text, either whole or as an object
 * of the named keys only. Pausing fills four lists of guarded pointers with what it stopped, and
 * resuming empties them. Screenshots render the running scene into an offscreen texture and write
 * a region of it as PNG.
 */
#include "system.h"

#include "qmltyperegistry.h"
#include "saturatedint.h"
#include "zanthfileutils.h"
#include "zanthjson.h"

#include "ZTConfiguration.h"
#include "ZTDirector.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "misc_nodes/ZTRenderTexture.h"

#include <QAbstractAnimation>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJSValue>
#include <QMetaProperty>
#include <QNetworkInterface>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QRectF>
#include <QTimer>
#include <QUrl>

#include <cmath>

// Qt has no public way to ask whether a QML binding drives a property; the pooling snapshot must know.
#include <private/qqmlproperty_p.h>

// Stays empty until a configuration file has been read and parsed; the constructor and static
// callers all share this one map.
QVariantMap System::s_config;

namespace {
// The row number places this registration in the order QmlTypeRegistry::registerRows works
// through, so System is registered with the rows at or after QmlTypeRows::System.
const QmlTypeRegistrar systemRow(QmlTypeRows::System, [] {
    qmlRegisterUncreatableType<System>("Zanth", 1, 0, "System",
                                       "Creation of System is not allowed, this is set by the system and "
                                       "only exists once in the application.");
});

// Installed while log output is off: every Qt message is dropped.
void emptyMessageHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

// A missing key reads as an invalid variant, whose text is empty, so it falls through to Auto like
// any unknown name.
System::ScreenOrientation orientationFromConfig(const QString& text)
{
    if (text == QLatin1String("portrait"))
        return System::ScreenOrientationPortrait;
    if (text == QLatin1String("landscape"))
        return System::ScreenOrientationLandscape;
    if (text == QLatin1String("sensorPortrait"))
        return System::ScreenOrientationSensorPortrait;
    if (text == QLatin1String("sensorLandscape"))
        return System::ScreenOrientationSensorLandscape;
    return System::ScreenOrientationAuto;
}

// Qt 4's qHash(const QString&), which Qt 6 no longer computes (its hash is seeded per process).
quint32 qt4StringHash(const QString& text)
{
    // Worked example: "A" (65) gives 65, and "AB" gives (65 << 4) + 66 = 1106, since no bit above
    // 27 is set yet.
    quint32 h = 0;
    for (const QChar c : text) {
        h = (h << 4) + c.unicode();
        // Folds the top four bits back into the low bits before the mask clears them, so h always
        // stays below 2^28.
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

// Plain data of a script value; false, with one warning, for one that contains itself, nests too
// deeply or holds too many values.
bool scriptData(const QJSValue& value, QVariant& data)
{
    bool success = true;
    // On failure data still takes whatever fromScriptValue returned; callers that need a clean
    // result check the return value.
    data = ZanthJson::Json::fromScriptValue(value, success);
    if (!success)
        qWarning("System: WARNING: a value that contains itself, nests too deeply or holds too many values "
                 "can't be converted");
    return success;
}

// The names of a QML include list, a single name being a list of one; a number (the 0 QML code passes
// for "all"), null or undefined is none.
QStringList includeList(const QJSValue& includes)
{
    QStringList names;
    // A plain string is taken as one name rather than being split into characters.
    if (includes.isString())
        return {includes.toString()};
    if (!includes.isArray())
        return names;
    // Reads the length and then the indices, so a sparse or holey array yields the text of its
    // undefined slots.
    const int length = includes.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        names.append(includes.property(quint32(i)).toString());
    return names;
}
} // namespace

System::System(ZanthApplication* application, QObject* parent) : QObject(parent), m_application(application)
{
#ifndef QT_NO_DEBUG
    // Stays false in release builds because only the member initializer sets it.
    m_debugBuild = true;
#endif
    m_screenOrientation = orientationFromConfig(getConfigValue(QStringLiteral("orientation")).toString());
    m_publishBuild = getConfigValue(QStringLiteral("stage")).toString() == QLatin1String("publish");

    // Publish always silences output. Otherwise output is shown in debug builds or on mobile
    // platforms. m_platform still holds its initializer (Linux) here, so a desktop release build
    // ends up silent.
    if (m_publishBuild) {
        qInstallMessageHandler(emptyMessageHandler);
        storeLogOutputEnabled(false);
    } else if (m_debugBuild || m_platform == IOS || m_platform == Android || m_platform == BlackBerry) {
        // A null handler restores Qt's default output.
        qInstallMessageHandler(nullptr);
        storeLogOutputEnabled(true);
    } else {
        qInstallMessageHandler(emptyMessageHandler);
        storeLogOutputEnabled(false);
    }
}

void System::readDeviceIds() const
{
    // The flag is set before the reads, so an empty address or id is not looked up again.
    if (m_deviceIdsRead)
        return;
    m_deviceIdsRead = true;
    m_macAddress = getMacAddress();
    m_udid = getUdid(m_macAddress);
}

QString System::macAddress() const
{
    readDeviceIds();
    return m_macAddress;
}

QString System::udid() const
{
    readDeviceIds();
    return m_udid;
}

void System::storeLogOutputEnabled(bool enabled)
{
    // Only a real change emits. The constructor's "true" path therefore emits nothing, since the
    // member starts out true.
    if (m_logOutputEnabled == enabled)
        return;
    m_logOutputEnabled = enabled;
    emit logOutputEnabledChanged();
}

void System::setLogOutputEnabled(bool enabled)
{
    // Turning output off stays allowed in a publish build; only turning it on is refused.
    if (m_publishBuild && enabled)
        return;
    qInstallMessageHandler(enabled ? nullptr : emptyMessageHandler);
    storeLogOutputEnabled(enabled);
}

QString System::getMacAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        // Loopback interfaces are skipped; the first remaining interface with a non-empty address
        // wins, in the order Qt lists them.
        if (networkInterface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!networkInterface.hardwareAddress().isEmpty())
            return networkInterface.hardwareAddress();
    }
    return QString();
}

QString System::getUdid(const QString& macAddress)
{
    // Example: an address hashing to 1106 gives the text "1106".
    return QString::number(qt4StringHash(macAddress), 10);
}

QVariant System::getConfigValue(const QString& configPath)
{
    // After the first lookup the map holds at least that key, so this branch runs at most until
    // then.
    if (s_config.isEmpty()) {
        const QString path =
            ZanthFileUtils::findFileOrDirectoryIncludingResources(QStringLiteral("qml/config.json"));
        const QString text = ZanthFileUtils::readFile(path);
        if (text.isEmpty())
            qWarning("WARNING: cant find config.json file");
        else
            s_config = parse(text);
    }
    // The lookup inserts unknown keys, so a missing or empty file is not read a second time.
    return s_config[configPath];
}

QVariantMap System::parse(const QString& stringData)
{
    bool success = true;
    const QVariant result = ZanthJson::Json::parse(stringData, success);
    if (!success)
        qWarning().noquote() << "[System]- [WARNING]: System can't parse stringData file"
                             << QString(QLatin1Char('"') + stringData + QLatin1Char('"'));
    // Text that parses to a list or scalar yields an empty map, the same as text that fails to
    // parse.
    return result.toMap();
}

QString System::stringifyWithBasePath(const QVariant& data, const QStringList& includes,
                                      const QString& basePath)
{
    QByteArray text;
    // Each value is serialized separately, so a failure in one named key only warns and leaves an
    // empty fragment inside the braces.
    auto serialize = [&basePath](const QVariant& value) {
        bool success = true;
        const QByteArray json = ZanthJson::Json::serialize(value, success, basePath);
        if (!success)
            qWarning().noquote() << "[WARNING]: serializeData can't load"
                                 << QString(QLatin1Char('"') + value.toString() + QLatin1Char('"'));
        return json;
    };
    if (includes.isEmpty()) {
        text = serialize(data);
    } else {
        // A name missing from the map is serialized as an invalid variant.
        const QVariantMap map = data.toMap();
        // Builds text such as { "a" : <a>, "b" : <b> }, with a comma between entries only and the
        // names written as given.
        text = "{";
        for (int i = 0; i < includes.size(); ++i) {
            const QString& name = includes.at(i);
            text += " \"" + name.toUtf8() + "\" : " + serialize(map.value(name));
            if (i + 1 < includes.size())
                text += ",";
        }
        text += " }";
    }
    // Everything from the first NUL byte onward is dropped before decoding.
    const int zero = text.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? text : text.left(zero));
}

QString System::stringifyWithBasePath(const QJSValue& data, const QJSValue& includes, const QString& basePath)
{
    QVariant value;
    // A value that cannot be converted gives an empty string, not partial JSON.
    if (!scriptData(data, value))
        return QString();
    return stringifyWithBasePath(value, includeList(includes), basePath);
}

QString System::stringify(const QJSValue& data, const QJSValue& includes, QObject* sourceObject)
{
    QVariant value;
    if (!scriptData(data, value))
        return QString();
    // URLs are written relative to the folder of the QML file that made sourceObject.
    return stringifyWithBasePath(value, includeList(includes), ZanthFileUtils::getBasePath(sourceObject));
}

QVariantMap System::jsonMapWithPropertiesResolved(const QJSValue&, const QJSValue&, QObject*)
{
    return {};
}

QVariantMap System::jsonMapForObjectWithPropertiesResolved(const QJSValue&, const QJSValue&, QObject*)
{
    return {};
}

bool System::isPropertySerializableAtPooling(QObject* object, const QString& propertyName)
{
    if (!object)
        return false;
    // The object's own QML context is passed so that attached and aliased property names resolve
    // as they do in its file.
    const QQmlProperty property(object, propertyName, qmlContext(object));
    // A list reads as the live list, not a value to keep: writing it back would rebuild it.
    if (!property.isProperty() || !property.isWritable() ||
        property.propertyTypeCategory() == QQmlProperty::List)
        return false;
    // Catches the QML engine's own bindings, which the bindable check below does not see.
    if (QQmlPropertyPrivate::binding(property))
        return false;
    // Bindings on bindable properties (an item's x, y, width, height) live in the property itself.
    return !property.isBindable() || !property.property().bindable(object).hasBinding();
}

QVariant System::propertyValueAtPooling(QObject* object, const QString& propertyName)
{
    if (!object)
        return {};
    const QVariant value = QQmlProperty::read(object, propertyName, qmlContext(object));
    // A var property holds a script value whose arrays and objects games change in place: they are
    // taken apart into lists and maps, which reach script as new arrays and objects. Objects of Qt's
    // stay themselves.
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue script = value.value<QJSValue>();
        // Functions and wrapped QObjects are returned as they are, so their identity is kept.
        if (script.isObject() && !script.isQObject() && !script.isCallable())
            return script.toVariant();
    }
    return value;
}

void System::outputDeclarativePropertyInformation(QObject*, const QString&) {}

QString System::stringifyObject(QObject* data, const QStringList& includedProperties)
{
    return stringifyWithBasePath(qobject2qvariant(data, includedProperties), includedProperties,
                                 ZanthFileUtils::getBasePath(data));
}

QVariant System::qobject2qvariant(const QObject* object, const QStringList& includedProperties)
{
    if (!object)
        return QVariant();
    QVariantMap map;
    const QMetaObject* meta = object->metaObject();
    // Starts at index 0, so inherited properties such as objectName are included as well.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        // An empty list means every readable property.
        if (!includedProperties.isEmpty() && !includedProperties.contains(name))
            continue;
        if (!property.isReadable())
            continue;
        map.insert(name, property.read(object));
    }
    return map;
}

QString System::typeOf(const QJSValue& variant)
{
    QVariant value;
    scriptData(variant, value);
    return typeOfVariant(value);
}

QString System::typeOfVariant(const QVariant& variant)
{
    // An invalid variant and any type matched by none of the checks below both read as "null".
    if (!variant.isValid())
        return QStringLiteral("null");
    switch (variant.typeId()) {
    case QMetaType::QVariantList:
        return QStringLiteral("list");
    case QMetaType::QStringList:
        return QStringLiteral("stringlist");
    case QMetaType::QVariantHash:
        return QStringLiteral("hash");
    case QMetaType::QVariantMap:
        return QStringLiteral("map");
    case QMetaType::QString:
        return QStringLiteral("string");
    case QMetaType::QByteArray:
        return QStringLiteral("bytearray");
    case QMetaType::Double:
        return QStringLiteral("double");
    case QMetaType::Bool:
        return QStringLiteral("boolean");
    // Other integer types are not listed here; they reach "number" through the conversion check
    // after the switch.
    case QMetaType::ULongLong:
        return QStringLiteral("number");
    case QMetaType::QPointF:
        return QStringLiteral("point");
    case QMetaType::QColor:
        return QStringLiteral("color");
    case QMetaType::QUrl:
        return QStringLiteral("url");
    default:
        break;
    }
    // Checked before QString, so a numeric type never reads as "string".
    if (variant.canConvert<qlonglong>() || variant.canConvert<long>())
        return QStringLiteral("number");
    if (variant.canConvert<QString>())
        return QStringLiteral("string");
    return QStringLiteral("null");
}

QPointF System::pointFFromString(const QString& source)
{
    // Example: " 3.5 , 2" gives (3.5, 2), while "1,2,3" and "1" both give (0, 0).
    if (source.count(QLatin1Char(',')) != 1)
        return QPointF(0, 0);
    const int comma = source.indexOf(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    const double x = source.left(comma).trimmed().toDouble(&xOk);
    const double y = source.mid(comma + 1).trimmed().toDouble(&yOk);
    if (!xOk || !yOk)
        return QPointF(0, 0);
    return QPointF(x, y);
}

namespace {
// A Behavior's, a group's or a transition's animation is run by its owner and refuses to be paused on
// its own (Qt warns on every try).
bool isControlledAnimation(const QObject* animation)
{
    // The animation's parent is read directly, so it must not be null.
    const QObject* owner = animation->parent();
    return owner && (owner->inherits("QQuickBehavior") || owner->inherits("QQuickAnimationGroup") ||
                     owner->inherits("QQuickTransition"));
}
} // namespace

void System::pauseGameForObject(QObject* object)
{
    if (!object)
        return;
    // QML's Timer and animation types are private classes: they are recognised by class name and
    // driven through their properties.
    const auto descendants = object->findChildren<QObject*>();
    for (QObject* child : descendants) {
        // Only running timers are stopped and recorded, so a second pause does not record the same
        // timer twice.
        if (child->inherits("QQmlTimer") && child->property("running").toBool()) {
            QMetaObject::invokeMethod(child, "stop");
            m_pausedQmlTimers.append(child);
        }
    }
    for (QTimer* timer : object->findChildren<QTimer*>()) {
        if (timer->isActive()) {
            timer->stop();
            m_pausedTimers.append(timer);
        }
    }
    for (QAbstractAnimation* animation : object->findChildren<QAbstractAnimation*>()) {
        // Animations that are already paused or stopped are left out, so a resume never starts
        // anything the game had stopped itself.
        if (animation->state() == QAbstractAnimation::Running) {
            animation->pause();
            m_pausedAnimations.append(animation);
        }
    }
    for (QObject* child : descendants) {
        if (child->inherits("QQuickAbstractAnimation") && !isControlledAnimation(child) &&
            child->property("running").toBool() && !child->property("paused").toBool()) {
            child->setProperty("paused", true);
            m_pausedQmlAnimations.append(child);
        }
    }
    m_gamePaused = true;
}

void System::resumeGameForObject(QObject* object)
{
    // Restarts everything recorded by every pause since the last resume, whichever object each
    // pause was given.
    Q_UNUSED(object)
    for (const QPointer<QTimer>& timer : std::as_const(m_pausedTimers)) {
        // A guarded pointer turns null once its object is destroyed, so deleted timers and
        // animations are skipped.
        if (timer)
            timer->start();
    }
    for (const QPointer<QObject>& timer : std::as_const(m_pausedQmlTimers)) {
        if (timer)
            QMetaObject::invokeMethod(timer, "start");
    }
    for (const QPointer<QAbstractAnimation>& animation : std::as_const(m_pausedAnimations)) {
        if (animation)
            animation->resume();
    }
    for (const QPointer<QObject>& animation : std::as_const(m_pausedQmlAnimations)) {
        if (animation)
            animation->setProperty("paused", false);
    }
    m_pausedTimers.clear();
    m_pausedQmlTimers.clear();
    m_pausedAnimations.clear();
    m_pausedQmlAnimations.clear();
    m_gamePaused = false;
}

void System::captureScreenshot(const QString& fileName, float x, float y, float with, float height)
{
    if (fileName.isEmpty()) {
        qWarning("[WARNING] screenshot - No filename specified!");
        return;
    }
    // One sum catches a NaN or an infinity in any of the four values, because either one makes the
    // total non-finite.
    if (!std::isfinite(x + y + with + height) || x < 0 || y < 0 || with <= 0 || height <= 0) {
        qWarning("[WARNING] wrong dimension!");
        return;
    }
    const QString documents = ZanthFileUtils::storageLocation(ZanthFileUtils::DocumentsLocation);
    // An absolute name inside the documents folder and a relative one both end up relative to that
    // folder.
    const QString relative = QDir(documents).relativeFilePath(fileName);
    if (!relative.contains(QLatin1Char('.'))) {
        qWarning("[WARNING] No ending specified!");
        return;
    }
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    // Creates any subfolders the name asks for before writing.
    if (slash >= 0)
        QDir(documents).mkpath(relative.left(slash));
    const QString target = QDir::cleanPath(documents + QLatin1Char('/') + relative);

    zanth2d::ZTDirector* director = zanth2d::ZTDirector::sharedDirector();
    const zanth2d::ZTSize winSize = director->getWinSize();
    const int winWidth = static_cast<int>(winSize.width);
    const int winHeight = static_cast<int>(winSize.height);
    // Only the part of the rectangle inside the window is read.
    // Clipped before it becomes whole pixels: a script may ask for any size.
    const QRectF clipped = QRectF(x, y, with, height).intersected(QRectF(0, 0, winWidth, winHeight));
    const QRect inside(saturatedInt(clipped.x()), saturatedInt(clipped.y()), saturatedInt(clipped.width()),
                       saturatedInt(clipped.height()));
    // A rectangle lying wholly outside the window writes no file.
    if (inside.isEmpty())
        return;
    // With the window's depth and stencil: clipped items are shot as the window shows them.
    zanth2d::ZTRenderTexture* texture =
        zanth2d::ZTRenderTexture::renderTextureWithWidthAndHeight(winWidth, winHeight,
                                                                  zanth2d::kZTTexture2DPixelFormat_RGBA8888,
                                                                  GL_DEPTH24_STENCIL8);
    if (!texture)
        return;
    texture->begin();
    if (zanth2d::ZTScene* scene = director->getRunningScene())
        scene->visit();
    // The whole scene is rendered at window size; only the clipped region is read back afterwards.
    texture->end(true);

    // The texture's rows count from the bottom of the window.
    unsigned char* pixels = texture->getBuffer(nullptr, inside.x(), winHeight - inside.height() - inside.y(),
                                               inside.width(), inside.height());
    if (!pixels)
        return;
    // The QImage constructor wraps the buffer without copying it; rgbSwapped returns a separate
    // image.
    const QImage shot = QImage(pixels, inside.width(), inside.height(), QImage::Format_ARGB32).rgbSwapped();
    QImageWriter writer(target, "png");
    writer.write(shot);
    // The buffer is freed only after the PNG has been written.
    delete[] pixels;
}

int System::maxTextureSize() const
{
    return zanth2d::ZTConfiguration::sharedConfiguration()->getMaxTextureSize();
}
