/*
 * Describes each particle property once, in a table built from the ZT_PARTICLE_PROPERTIES list,
 * and moves an item's values onto a ZTParticleSystem emitter. Each row ties a property's id, kind
 * and name to the emitter setting it feeds and to a default value. copyToEmitter sets the emitter
 * type first, because the mode it chooses decides which other settings are copied. emitterValue
 * converts a QML value to the emitter's value union, and loadTexture turns the item's texture URL
 * into a cached texture.
 */
#include "ztparticleproperty.h"

#include "scenegraphwrapper.h"

#include "particle_nodes/ZTParticleSystem.h"
#include "platform/ZTFileUtils.h"
#include "textures/ZTTextureCache.h"

#include <QQmlContext>
#include <QQmlEngine>

using namespace zanth2d;

const std::array<ZTParticleProperty, ZTParticleProperty::kCount>& ZTParticleProperty::all()
{
    // A function-local static: the table is built once, on the first call, and kept for the
    // program's life.
    static const std::array<ZTParticleProperty, kCount> properties = {{
#define ZT_PARTICLE_PROPERTY_ROW(Kind, name, Setter, Setting, Default)                                       \
    {name, Kind, #name, ZTParticleSetting::k##Setting,                                                       \
     QVariant::fromValue(ZT_PARTICLE_STORED_##Kind(Default))},
        ZT_PARTICLE_PROPERTIES(ZT_PARTICLE_PROPERTY_ROW)
#undef ZT_PARTICLE_PROPERTY_ROW
    }};
    return properties;
}

const ZTParticleProperty* ZTParticleProperty::find(QStringView name)
{
    // A linear scan: the first row whose name matches is returned, and an unknown name gives null.
    for (const ZTParticleProperty& property : all()) {
        if (name == QLatin1String(property.name))
            return &property;
    }
    return nullptr;
}

const ZTParticleSetting* ZTParticleProperty::emitterSetting() const
{
    // kNone marks a property that no emitter setting takes.
    return setting == ZTParticleSetting::kNone ? nullptr : &ZTParticleSetting::setting(setting);
}

QString ZTParticleProperty::alphaName() const
{
    // Only a Color property has an alpha companion, named by a suffix: a Color property x gives
    // "xAlpha"; any other kind gives an empty string.
    return kind == Color ? QLatin1String(name) + QLatin1String("Alpha") : QString();
}

int ZTParticleProperty::copyToEmitter(ZTParticleSystem& emitter, const EmitterValue& value)
{
    const ZTParticleProperty& mode = property(emitterType);
    // getEmitterMode reads back the mode just set; each other setting is copied only when it is
    // used in that mode. The type's own row is skipped in the loop so that it is not set twice.
    mode.emitterSetting()->set(emitter, value(mode));
    const int emitterMode = emitter.getEmitterMode();
    for (const ZTParticleProperty& property : all()) {
        const ZTParticleSetting* setting = property.emitterSetting();
        if (setting && property.id != mode.id && setting->usedInMode(emitterMode))
            setting->set(emitter, value(property));
    }
    return emitterMode;
}

void ZTParticleProperty::copyGravityModeToEmitter(ZTParticleSystem& emitter, const EmitterValue& value)
{
    for (const ZTParticleProperty& property : all()) {
        const ZTParticleSetting* setting = property.emitterSetting();
        // Copies every gravity-mode setting, whatever mode the emitter is in.
        if (setting && setting->mode == ZTParticleSetting::kGravityMode)
            setting->set(emitter, value(property));
    }
}

void ZTParticleProperty::copyBlendFuncToEmitter(QObject* item, ZTParticleSystem& emitter)
{
    // The emitter's current factors are the fallback for an item that gives none.
    const ztBlendFunc defaults = emitter.getBlendFunc();
    auto factor = [item](Id id, GLenum fallback) {
        const char* name = property(id).name;
        const int value = item->property(name).toInt();
        // A value of 0 on the item counts as unset: the fallback is used and written back to the
        // item, so the item then shows the factor in effect.
        if (value != 0)
            return GLenum(value);
        item->setProperty(name, int(fallback));
        return fallback;
    };
    const GLenum source = factor(blendFuncSource, defaults.src);
    const GLenum destination = factor(blendFuncDestination, defaults.dst);
    emitter.setBlendFunc({source, destination});
}

QUrl ZTParticleProperty::resolvedUrl(const QObject* item, const QUrl& url)
{
    // Only a relative URL is resolved against the QML context of the item; an absolute URL, or an
    // item without a context, is kept as given.
    QQmlContext* context = url.isRelative() ? qmlContext(item) : nullptr;
    return context ? context->resolvedUrl(url) : url;
}

ZTTexture2D* ZTParticleProperty::loadTexture(const QObject* item, const QUrl& url)
{
    if (url.isEmpty())
        return nullptr;
    const QString path = SceneGraphWrapper::getPlatformUrlString(resolvedUrl(item, url));
    // A texture that could not be read is told of once: an emitter made again with it (a new effect
    // file, a new pool size) asks for it again, and the file reader would tell of it each time.
    static QString refused;
    const bool notify = ZTFileUtils::getIsPopupNotify();
    // Popups are turned off only for the path that failed on the previous call, and the earlier
    // flag is restored right after the load.
    if (path == refused)
        ZTFileUtils::setIsPopupNotify(false);
    ZTTexture2D* texture = ZTTextureCache::sharedTextureCache()->addImage(path.toLocal8Bit().constData());
    ZTFileUtils::setIsPopupNotify(notify);
    // Only the last failing path is remembered, and a success clears it: if A fails, then B fails,
    // then A is asked for again, A is told of again.
    refused = texture ? QString() : path;
    return texture;
}

ZTParticleValue ZTParticleProperty::emitterValue(Kind kind, double value)
{
    ZTParticleValue result;
    // The item's endless 0 is the emitter's -1.
    result.real = kind == Duration && value == 0 ? float(kZTParticleDurationInfinity) : float(value);
    return result;
}

ZTParticleValue ZTParticleProperty::emitterValue(Kind, int value)
{
    ZTParticleValue result;
    result.integer = value;
    return result;
}

ZTParticleValue ZTParticleProperty::emitterValue(Kind, const QPointF& value)
{
    ZTParticleValue result;
    result.point = ZTPoint(float(value.x()), float(value.y()));
    return result;
}

ZTParticleValue ZTParticleProperty::emitterValue(Kind, const QColor& value)
{
    ZTParticleValue result;
    // Components go over as floats from 0 to 1, alpha included.
    result.color = {float(value.redF()), float(value.greenF()), float(value.blueF()), float(value.alphaF())};
    return result;
}

ZTParticleValue ZTParticleProperty::emitterValue(Kind, const QUrl&)
{
    // A URL gives an empty value: it holds nothing the emitter takes as a number, point or colour.
    return ZTParticleValue();
}
