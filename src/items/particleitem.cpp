/*
 * Implements the QML Particle item around one emitter, kept as the last child of the item's node.
 * Every property setter runs the same steps in assign: the gate in isSetAllowed, which lets an
 * effect-file load set only names not assigned outside a load, then the store, a push to any live
 * emitter, and the change signal. setup runs once from a zero-interval timer, reads the window's
 * settings and starts when autoStart asks. start builds the emitter from the stored values or
 * restarts it, and arms a one-shot timer that clears running. saveAsPList writes the live
 * emitter's own settings; saveAsEffect and effectText go through ParticleEffectFile.
 */
#include "particleitem.h"

#include "particleeffectfile.h"
#include "qmltyperegistry.h"
#include "saturatedint.h"
#include "scenegraphwrapper.h"
#include "zanthfileutils.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "particle_nodes/ZTParticleSystemQuad.h"
#include "platform/ZTFileUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaProperty>
#include <QQmlContext>
#include <QSet>
#include <QtDebug>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

using namespace zanth2d;

namespace {

// Registers ParticleItem as the QML type Particle of the Zanth 1.0 module through a registrar
// object built at static initialisation.
const QmlTypeRegistrar particleRow(17, [] { qmlRegisterType<ParticleItem>("Zanth", 1, 0, "Particle"); });

qreal clampedAlpha(qreal alpha)
{
    // NaN is tested first because std::clamp compares with < and would hand NaN back unchanged;
    // any other value lands in 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0.
    return std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // The colour is taken by value, so the caller's colour keeps its own alpha.
    color.setAlphaF(float(clampedAlpha(alpha)));
    return color;
}

// Timer intervals from float seconds, truncated; what can't be an interval becomes 0 or the largest one.
int milliseconds(float seconds)
{
    // Worked: 1.2345 s gives 1234.5, truncated to 1234 ms.
    const float ms = std::trunc(seconds * 1000.0f);
    // Written as a negated comparison so that NaN, which fails every comparison, goes to 0 along
    // with zero and negative values.
    if (!(ms > 0.0f))
        return 0;
    // float(INT_MAX) rounds up to 2^31, so the >= also catches values that would overflow the int
    // conversion, infinity among them.
    return ms >= float(INT_MAX) ? INT_MAX : int(ms);
}

QString plistNumber(double value)
{
    // Six significant digits in the shortest form: 0.1234567 gives "0.123457", 100 gives "100" and
    // 12345678 gives "1.23457e+07".
    return QString::number(value, 'g', 6);
}

// gzip, as the property-list reader inflates it; empty when zlib refuses.
QByteArray gzip(const QByteArray& data)
{
    z_stream stream{};
    // Window bits 15 + 16 select the gzip wrapper instead of a bare zlib stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the most the whole input can need, so the single Z_FINISH call below has
    // room to end the stream.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // total_out is the count of bytes actually written; the rest of the bound-sized buffer is
    // dropped.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    // Only Z_STREAM_END means the whole input went out; any other status gives empty, as a failed
    // init does.
    return status == Z_STREAM_END ? out : QByteArray();
}

// The texture file as base64 of gzip of PNG bytes, so an exported file stands alone; empty when the
// image can't be read. A PNG goes in as it is; other formats are converted.
QByteArray embeddedTexture(const QObject* item, const QUrl& textureUrl)
{
    // The URL is resolved against the item first, as the texture loader resolves it, so the file
    // embedded is the one the emitter shows.
    const QString path =
        SceneGraphWrapper::getPlatformUrlString(ZTParticleProperty::resolvedUrl(item, textureUrl));
    const QString found = ZanthFileUtils::findFileOrDirectoryIncludingResources(path);
    QFile file(found);
    // An empty result means no file was found; that and a failed open both give empty.
    if (found.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray png = file.readAll();
    // The eight-byte PNG signature: such bytes are embedded untouched, with no decode and
    // re-encode.
    if (!png.startsWith("\x89PNG\r\n\x1a\n")) {
        QImage image;
        // Any other format QImage can decode is re-encoded as PNG in memory, into the same array
        // that held the read bytes.
        if (!image.loadFromData(png))
            return QByteArray();
        png.clear();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return QByteArray();
    }
    // A gzip failure gives an empty array, whose base64 is empty too, so the caller sees the same
    // empty result as for an unreadable image.
    return gzip(png).toBase64();
}

} // namespace

ParticleItem::ParticleItem(QQuickItem* parent) : ZTNodeItem(parent)
{
    // setup is deferred to the event loop, so the properties QML assigns while creating the item
    // are in place before the emitter is built.
    connect(&m_setupTimer, &QTimer::timeout, this, &ParticleItem::setup);
    // The timer repeats; setup stops it before anything else, so it runs once.
    m_setupTimer.start(0);
    m_oneShotTimer.setSingleShot(true);
    connect(&m_oneShotTimer, &QTimer::timeout, this, &ParticleItem::oneShotFinished);
    // A file load must not move or turn an item whose place was set from QML.
    connect(this, &QQuickItem::xChanged, this, [this] { recordGeometryName("x"); });
    connect(this, &QQuickItem::yChanged, this, [this] { recordGeometryName("y"); });
    connect(this, &QQuickItem::rotationChanged, this, [this] { recordGeometryName("rotation"); });
}

// Only changes outside a file load are recorded; the load's own moves of x, y and rotation leave
// them free for the next file.
void ParticleItem::recordGeometryName(const char* name)
{
    if (!m_loading)
        m_setAllowed.insert(QLatin1String(name), true);
}

// The map's values are never read; only whether a name is a key matters. Outside a load every name
// passed in becomes a key; during a load a key refuses. Worked: speed is set from QML to 5, then a
// file with speed 9 loads; the load asks for "speed", finds the key, and the setter keeps 5.
bool ParticleItem::isSetAllowed(const QString& name)
{
    if (!m_loading) {
        m_setAllowed.insert(name, true);
        return true;
    }
    return !m_setAllowed.contains(name);
}

// Only the last child is looked at; when it is another kind of node the cast gives null and the
// item acts as if it had no emitter.
ZTParticleSystem* ParticleItem::emitter() const
{
    ZTNode* node = getZTNode();
    if (!node || node->getChildrenCount() == 0)
        return nullptr;
    return dynamic_cast<ZTParticleSystem*>(node->getChildren()->lastObject());
}

void ParticleItem::removeEmitter()
{
    if (ZTParticleSystem* particles = emitter())
        getZTNode()->removeChild(particles, true);
}

// The setters of the table's properties, by kind.
#define ZT_PARTICLE_ITEM_SETTER(Kind, name, Setter, Setting, Default)                                        \
    void ParticleItem::set##Setter(const ZT_PARTICLE_STORED_##Kind& value)                                   \
    {                                                                                                        \
        assign(ZTParticleProperty::name, m_##name, value, &ParticleItem::name##Changed);                     \
    }                                                                                                        \
    ZT_PARTICLE_ITEM_SETTER_##Kind(name, Setter)
#define ZT_PARTICLE_ITEM_SETTER_Real(name, Setter)
#define ZT_PARTICLE_ITEM_SETTER_Duration(name, Setter)
#define ZT_PARTICLE_ITEM_SETTER_Enum(name, Setter)
#define ZT_PARTICLE_ITEM_SETTER_Point(name, Setter)
#define ZT_PARTICLE_ITEM_SETTER_Url(name, Setter)
// The QML side of a whole number: the real is turned into an int by saturatedInt before the stored
// setter's own steps run.
#define ZT_PARTICLE_ITEM_SETTER_Count(name, Setter)                                                          \
    void ParticleItem::set##Setter##Real(qreal value)                                                        \
    {                                                                                                        \
        set##Setter(saturatedInt(value));                                                                    \
    }
#define ZT_PARTICLE_ITEM_SETTER_Factor(name, Setter) ZT_PARTICLE_ITEM_SETTER_Count(name, Setter)
// The alpha is asked of the gate under the colour's name, and signals whether the colour changed or not.
#define ZT_PARTICLE_ITEM_SETTER_Color(name, Setter)                                                          \
    void ParticleItem::set##Setter##Alpha(qreal alpha)                                                       \
    {                                                                                                        \
        recordAlpha(ZTParticleProperty::name, alpha);                                                        \
        set##Setter(withAlpha(m_##name, alpha));                                                             \
        emit name##AlphaChanged();                                                                           \
    }

// Expands the property table into one setter per row, plus the real setter of each whole number
// and the alpha setter of each colour.
ZT_PARTICLE_PROPERTIES(ZT_PARTICLE_ITEM_SETTER)

template <typename T>
void ParticleItem::assign(ZTParticleProperty::Id id, T& field, const T& value,
                          void (ParticleItem::*changed)())
{
    const ZTParticleProperty& property = ZTParticleProperty::property(id);
    // The gate comes before the comparison, so assigning a value equal to the stored one still
    // records the name and still wins over later file loads.
    if (isSetAllowed(QLatin1String(property.name)) && !(field == value)) {
        field = value;
        // Clearing the told value makes any new refused value logged again, even one told of
        // before an accepted value came in between.
        m_toldRefusals.remove(id);
        tellIfRefused(id);
        pushToEmitter(property);
        emit(this->*changed)();
        // The emission rate is derived from these two, so it is derived again after either
        // changes.
        if (id == ZTParticleProperty::maxParticles || id == ZTParticleProperty::particleLifespan)
            followEmissionRate();
    }
    // An endless effect never ends by itself.
    if (id == ZTParticleProperty::duration && m_duration == 0)
        m_oneShotTimer.stop();
}

void ParticleItem::assign(ZTParticleProperty::Id id, QColor& field, const QColor& value,
                          void (ParticleItem::*changed)())
{
    // Worked: startColorAlpha 0.5 declared before startColor "red" records 0.5, and the red stored
    // here gets alpha 0.5 instead of the 1 of its name.
    const auto alpha = m_assignedAlphas.constFind(id);
    assign<QColor>(id, field, alpha == m_assignedAlphas.cend() ? value : withAlpha(value, *alpha), changed);
}

void ParticleItem::recordAlpha(ZTParticleProperty::Id colour, qreal alpha)
{
    // During a load, the alpha of a colour assigned outside a load is not recorded, so the file
    // can't change that colour through its alpha either.
    if (m_loading && m_setAllowed.contains(QLatin1String(ZTParticleProperty::property(colour).name)))
        return;
    m_assignedAlphas.insert(colour, clampedAlpha(alpha));
}

// The derived rate is not an assignment: it records nothing in the gate, so a file loaded later still
// derives it. An emissionRate assigned outside a load wins over the rate a load derives, and over the rate
// the item's own declarations derive, in whatever order QML assigns them.
void ParticleItem::followEmissionRate()
{
    // Skipped only while a load runs or before the component is complete, and only when
    // emissionRate was assigned; once complete, a new maxParticles or particleLifespan set outside
    // a load derives the rate again.
    if ((m_loading || !isComponentComplete()) && m_setAllowed.contains(QLatin1String("emissionRate")))
        return;
    // Worked: maxParticles 200 and particleLifespan 2 give 100 particles per second, the pool
    // refilled as fast as it empties.
    const double rate = double(m_maxParticles) / m_particleLifespan;
    // An unchanged rate is neither pushed nor signalled.
    if (m_emissionRate == rate)
        return;
    m_emissionRate = rate;
    // Written straight to the field and the emitter, past assign, so the gate records nothing.
    pushToEmitter(ZTParticleProperty::property(ZTParticleProperty::emissionRate));
    emit emissionRateChanged();
}

void ParticleItem::pushToEmitter(const ZTParticleProperty& property)
{
    // Without a live emitter nothing is sent; the next build reads every stored value.
    ZTParticleSystem* particles = emitter();
    if (!particles)
        return;
    switch (property.kind) {
    case ZTParticleProperty::Count:
        // The pool size is fixed when an emitter is made: a new size needs a new emitter, which emits only
        // if the effect runs. A stopped effect stays stopped (an editor or a game tuning it must not fire it).
        removeEmitter();
        if (m_running)
            start();
        else if (ZTParticleSystem* built = buildEmitter())
            built->stopSystem();
        break;
    case ZTParticleProperty::Factor:
        // Both factors go together, as the emitter takes them as one pair.
        particles->setBlendFunc({GLenum(m_blendFuncSource), GLenum(m_blendFuncDestination)});
        break;
    case ZTParticleProperty::Url:
        // A texture that fails to load leaves the emitter's current one in place.
        if (ZTTexture2D* texture = loadTexture())
            particles->setTexture(texture);
        break;
    default:
        // Every other kind goes through the row's setting entry, in the form emitterValue gives.
        property.emitterSetting()->set(*particles, emitterValue(property));
        break;
    }
}

bool ParticleItem::tellIfRefused(ZTParticleProperty::Id id)
{
    // Example: maxParticles -1 is refused and told of once; a build asking again gets true with no
    // second line, until a value is assigned anew.
    int value = 0;
    bool refused = false;
    switch (id) {
    case ZTParticleProperty::maxParticles:
        value = m_maxParticles;
        // Negative values and pools beyond the emitter's largest are refused; 0 is taken.
        refused = value < 0 || unsigned(value) > ZTParticleSystem::kMaxTotalParticles;
        break;
    case ZTParticleProperty::emitterType:
        value = m_emitterType;
        refused = value != kZTParticleModeGravity && value != kZTParticleModeRadius;
        break;
    case ZTParticleProperty::positionType:
        value = m_positionType;
        refused = !positionTypeTaken(value);
        break;
    default:
        // Other properties are never refused here.
        return false;
    }
    if (!refused)
        return false;
    const auto told = m_toldRefusals.constFind(id);
    // A refused value already told of returns true without another line.
    if (told != m_toldRefusals.cend() && *told == value)
        return true;
    m_toldRefusals.insert(id, value);
    switch (id) {
    case ZTParticleProperty::maxParticles:
        qWarning("ParticleItem: WARNING: maxParticles %d is outside 0 to %u, no particles are shown", value,
                 ZTParticleSystem::kMaxTotalParticles);
        break;
    case ZTParticleProperty::emitterType:
        qWarning().noquote() << QStringLiteral(
                                    "WARNING: ParticleItem: unsupported emitterType: %1 should be either 0 "
                                    "(Gravity) or 1 (Radius)")
                                    .arg(value);
        break;
    default:
        qWarning("ParticleItem: WARNING: positionType %d is none of 0 (free), 1 (relative) and 2 (grouped), "
                 "free is used",
                 value);
        break;
    }
    return true;
}

bool ParticleItem::positionTypeTaken(int type)
{
    return type == kZTPositionTypeFree || type == kZTPositionTypeRelative || type == kZTPositionTypeGrouped;
}

ZTParticleValue ParticleItem::emitterValue(const ZTParticleProperty& property) const
{
    // The emitter would tell of a position type it can't take at each build: the item told of it once.
    if (property.id == ZTParticleProperty::positionType && !positionTypeTaken(m_positionType))
        return ZTParticleProperty::emitterValue(ZTParticleProperty::Enum, int(kZTPositionTypeFree));
    // One case per table row, each returning the row's field in the form of its kind.
    switch (property.id) {
#define ZT_PARTICLE_ITEM_EMITTER_VALUE(Kind, name, Setter, Setting, Default)                                 \
    case ZTParticleProperty::name:                                                                           \
        return ZTParticleProperty::emitterValue(ZTParticleProperty::Kind, m_##name);
        ZT_PARTICLE_PROPERTIES(ZT_PARTICLE_ITEM_EMITTER_VALUE)
#undef ZT_PARTICLE_ITEM_EMITTER_VALUE
    case ZTParticleProperty::kCount:
        break;
    }
    return ZTParticleValue();
}

void ParticleItem::setFileName(const QUrl& value)
{
    // An equal URL loads nothing and signals nothing.
    if (m_fileName == value)
        return;
    m_fileName = value;
    // Once set up, the file is loaded and a live emitter is replaced by one built from the new
    // values; with no emitter the values wait for the next start.
    if (m_setupDone) {
        createParticlesFromFile();
        if (emitter()) {
            removeEmitter();
            // The emitter is gone, so start builds a new one and sets running.
            start();
        }
    } else if (isComponentComplete() && !m_fileName.isEmpty()) {
        // Named after componentComplete (from an onCompleted handler, or a binding that got its value
        // there): loaded now, so that setup builds the emitter from it.
        createParticlesFromFile();
    }
    emit fileNameChanged();
}

void ParticleItem::setAutoStart(bool value)
{
    if (m_autoStart == value)
        return;
    m_autoStart = value;
    emit autoStartChanged();
}

void ParticleItem::setRunning(bool value)
{
    // start or stop runs even when running already had the value, so setting running true again
    // replays a finite effect from its beginning.
    if (m_running != value) {
        m_running = value;
        emit runningChanged();
    }
    if (m_running)
        start();
    else
        stop();
}

void ParticleItem::componentComplete()
{
    ZTNodeItem::componentComplete();
    // Loaded only when system() gives one; a file named after completion is loaded by setFileName.
    if (system() && !m_fileName.isEmpty())
        createParticlesFromFile();
}

void ParticleItem::createParticlesFromFile()
{
    // Every setter called during the loop sees m_loading and passes the gate only for names not
    // assigned outside a load; the flag is cleared at the end whatever the entries held.
    m_loading = true;
    if (system()) {
        const QUrl file = ZTParticleProperty::resolvedUrl(this, m_fileName);
        QStringList refused;
        for (const ParticleEffectFile::Entry& entry : ParticleEffectFile::read(file, this)) {
            // An effect file can't name another one: loading it from here would nest loads, endlessly
            // for two files naming each other.
            if (entry.key == QLatin1String("fileName")) {
                refused << entry.key;
                continue;
            }
            // x, y and rotation are the item's own; the gate covers them as it covers the effect's values.
            if ((entry.key == QLatin1String("x") || entry.key == QLatin1String("y") ||
                 entry.key == QLatin1String("rotation")) &&
                m_setAllowed.contains(entry.key))
                continue;
            const QByteArray name = entry.key.toUtf8();
            // setProperty returns false for an undeclared name, after adding it as a dynamic
            // property, so only a declared property that refuses the value counts as refused;
            // unknown keys pass without a word.
            const bool declared = metaObject()->indexOfProperty(name.constData()) >= 0;
            // Entries the reader marks unusable are listed as refused without being set.
            if (!entry.usable || (!setProperty(name.constData(), entry.value) && declared))
                refused << entry.key;
        }
        // One line for the whole file, naming every refused key.
        if (!refused.isEmpty())
            qWarning().noquote() << "ParticleItem: WARNING: the effect file" << file.toString()
                                 << "has values it can't set, left unchanged:" << refused.join(", ");
    }
    m_loading = false;
}

QVariantMap ParticleItem::effectValues(const QVariantMap& values) const
{
    // A non-empty map is used exactly as given.
    if (!values.isEmpty())
        return values;
    QVariantMap own;
    const QStringList keys = ParticleEffectFile::keys();
    for (const QString& key : keys)
        own.insert(key, property(key.toUtf8().constData()));
    return own;
}

bool ParticleItem::saveAsEffect(const QUrl& file, const QString& group, const QVariantMap& values)
{
    // A local file URL gives its path; any other URL is used as its text.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // Worked: "/fx/fire.json" with no group gives the entry "fire"; completeBaseName keeps
    // everything before the last dot, so "a.b.json" gives "a.b".
    return ParticleEffectFile::write(path, group.isEmpty() ? QFileInfo(path).completeBaseName() : group,
                                     effectValues(values), this);
}

QString ParticleItem::effectText(const QString& group, const QVariantMap& values) const
{
    return QString::fromUtf8(ParticleEffectFile::text(group, effectValues(values), this));
}

ZTParticleSystem* ParticleItem::createParticlesFromObject()
{
    // Values refused are told of once, not again at each build.
    if (tellIfRefused(ZTParticleProperty::maxParticles))
        return nullptr;
    // Autoreleased: dropped with the pool when it is not used.
    ZTParticleSystemQuad* particles =
        ZTParticleSystemQuad::particleWithTotalParticles(unsigned(m_maxParticles));
    if (!particles)
        return nullptr;
    // GL_ZERO is a factor like any other: the rebuilt emitter blends as the live one did.
    particles->setBlendFunc({GLenum(m_blendFuncSource), GLenum(m_blendFuncDestination)});
    // Each setting takes its value through emitterValue, so a position type the emitter can't take
    // goes in as free.
    ZTParticleProperty::copyToEmitter(
        *particles, [this](const ZTParticleProperty& property) { return emitterValue(property); });
    // A refused emitterType is only told of; the emitter is still built.
    tellIfRefused(ZTParticleProperty::emitterType);
    ZTTexture2D* texture = loadTexture();
    // Without a texture there is no emitter; the caller sees null as for a refused pool.
    if (!texture)
        return nullptr;
    particles->setTexture(texture);
    return particles;
}

ZTTexture2D* ParticleItem::loadTexture() const
{
    // An emitter is made again at each respawn and new pool size, and several effects may miss their
    // textures: the file reader's own line would come each time, without naming the effect.
    static QSet<QString> refused;
    // The refused set is static, shared by every item and keyed by this resolved path, so two
    // items missing the same texture make one line between them.
    const QString path =
        SceneGraphWrapper::getPlatformUrlString(ZTParticleProperty::resolvedUrl(this, m_textureFileName));
    // The file layer's popup notice is turned off around the load and its earlier setting put
    // back.
    const bool notify = ZTFileUtils::getIsPopupNotify();
    ZTFileUtils::setIsPopupNotify(false);
    ZTTexture2D* texture = ZTParticleProperty::loadTexture(this, m_textureFileName);
    ZTFileUtils::setIsPopupNotify(notify);
    // A success clears the path, so a later failure of the same file is told again; an empty
    // textureFileName fails without a line.
    if (texture)
        refused.remove(path);
    else if (!m_textureFileName.isEmpty() && !refused.contains(path)) {
        refused.insert(path);
        qWarning().noquote() << "ParticleItem: WARNING: the texture" << path << "of the effect"
                             << (m_fileName.isEmpty() ? QStringLiteral("declared in QML")
                                                      : m_fileName.toString())
                             << "can't be read; the effect draws nothing";
    }
    return texture;
}

void ParticleItem::armOneShotTimer(int ms)
{
    m_oneShotTimer.start(ms);
}

void ParticleItem::start()
{
    ZTNode* node = getZTNode();
    // Nothing happens while particles are disabled or the node doesn't exist yet.
    if (!m_particlesEnabled || !node)
        return;
    if (!m_setupDone) {
        // Before setup the start is remembered in m_autoStart, which setup reads.
        m_autoStart = true;
        return;
    }
    if (!m_running) {
        m_running = true;
        emit runningChanged();
    }
    ZTParticleSystem* particles = emitter();
    if (!particles) {
        particles = buildEmitter();
        if (!particles)
            return;
        // An endless emitter needs no timer. For a finite one the last particles die after the
        // emission time plus their life: duration 2 s and life 1.5 s arm 3500 ms.
        if (particles->getDuration() == kZTParticleDurationInfinity)
            m_oneShotTimer.stop();
        else
            armOneShotTimer(milliseconds(particles->getDuration() + particles->getLife()));
    } else if (particles->getDuration() != kZTParticleDurationInfinity) {
        // A finite effect that exists is replayed from its start and its timer armed anew.
        particles->resetSystem();
        armOneShotTimer(milliseconds(particles->getDuration() + particles->getLife()));
    } else {
        m_oneShotTimer.stop();
        // An endless effect is reset only when it has stopped emitting, so a running one is not
        // disturbed.
        if (!particles->getIsActive())
            particles->resetSystem();
    }
}

ZTParticleSystem* ParticleItem::buildEmitter()
{
    ZTNode* node = getZTNode();
    ZTParticleSystem* particles = node ? createParticlesFromObject() : nullptr;
    if (!particles)
        return nullptr;
    // Added as the node's last child, where emitter() looks for it.
    node->addChild(particles);
    // The item's parent node, when there is one, is handed to the emitter as its
    // rotation-inversion node.
    if (ZTNode* above = parentNode())
        particles->setRotationInversionNode(above);
    // The emitter stays in the node after it finishes, so the next start replays it instead of
    // building a new one.
    particles->setIsAutoRemoveOnFinish(false);
    return particles;
}

void ParticleItem::stop()
{
    ZTParticleSystem* particles = emitter();
    if (!particles)
        return;
    // Emission stops; particles already out live on.
    particles->stopSystem();
    if (m_running) {
        m_running = false;
        emit runningChanged();
    }
    if (particles->getDuration() != kZTParticleDurationInfinity)
        armOneShotTimer(milliseconds(particles->getLife()));
}

void ParticleItem::stopLivingParticles()
{
    ZTParticleSystem* particles = emitter();
    if (!particles)
        return;
    particles->resetSystem();
    particles->stopSystem();
    removeEmitter();
    if (m_running) {
        m_running = false;
        emit runningChanged();
    }
    // Stopped too, so oneShotFinished does not run for the removed emitter.
    m_oneShotTimer.stop();
}

void ParticleItem::oneShotFinished()
{
    // The emitter stays in the node; only running is cleared.
    if (m_running) {
        m_running = false;
        emit runningChanged();
    }
}

void ParticleItem::setup()
{
    // Stopped first: the timer repeats, and setup must run once.
    m_setupTimer.stop();
    createBaseNodeAndAddToParent();
    QObject* window = gameWindowItem();
    // The window publishes itself when it completes, which may be after this item did.
    if (!window) {
        if (QQmlContext* context = qmlContext(this))
            window = context->contextProperty(QStringLiteral("rootGameWindow")).value<QObject*>();
    }
    if (window) {
        // Without a settings object particles stay off.
        if (QObject* settings = window->property("settings").value<QObject*>()) {
            // Connected by signal name, since the settings object is reached only through a
            // property.
            connect(settings, SIGNAL(particlesEnabledChanged()), this, SLOT(enableStatusChanged()));
            // The current value is read once here; later changes arrive through
            // enableStatusChanged.
            m_particlesEnabled = settings->property("particlesEnabled").toBool();
        }
    }
    // Set before the start below, which would otherwise only note m_autoStart again.
    m_setupDone = true;
    if (m_autoStart)
        start();
}

void ParticleItem::enableStatusChanged()
{
    // Without a sender, as in a direct call, particles count as disabled.
    QObject* settings = sender();
    m_particlesEnabled = settings && settings->property("particlesEnabled").toBool();
    // Disabling removes the emitter at once; enabling again starts nothing until start is called.
    if (!m_particlesEnabled)
        stopLivingParticles();
}

bool ParticleItem::saveAsPList(const QUrl& file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    ZTParticleSystem* particles = emitter();
    // An emitter that has stopped is still in the node and is written; only a missing one, a
    // missing system() or an empty path refuse.
    if (!system() || path.isEmpty() || !particles) {
        qWarning().noquote()
            << "ParticleItem: WARNING: saveAsPList: no running emitter or no file name, nothing "
               "written to"
            << path;
        return false;
    }

    // The node's place in its parent node, y up: where the reader puts its emitter.
    const ZTPoint position = getZTNode()->getPosition();
    // An empty texture still writes the file, with an empty textureImageData and one line.
    const QByteArray texture = embeddedTexture(this, m_textureFileName);
    if (texture.isEmpty())
        qWarning().noquote() << "ParticleItem: WARNING: saveAsPList: the texture"
                             << m_textureFileName.toString() << "could not be embedded";

    // Key and element text, kept as pairs so they can be sorted before the text is built.
    std::vector<std::pair<QString, QString>> entries;
    auto real = [&](const QString& key, double value) {
        entries.emplace_back(key, "<real>" + plistNumber(value) + "</real>");
    };
    for (const ZTParticleSetting& setting : ZTParticleSetting::all()) {
        // Settings with no property-list key are not written.
        if (!setting.plistKey)
            continue;
        const QString key = QLatin1String(setting.plistKey);
        const ZTParticleValue value = setting.get(*particles);
        switch (setting.type) {
        case ZTParticleSetting::kReal:
            // The direction the emitter really emits in, as the reader takes it.
            real(key, setting.id == ZTParticleSetting::kAngle ? particles->baseAngle() : value.real);
            break;
        case ZTParticleSetting::kPoint:
            // A point is two reals, its key with each of the two suffixes.
            real(key + ZTParticleSetting::kPointSuffixes[0], value.point.x);
            real(key + ZTParticleSetting::kPointSuffixes[1], value.point.y);
            break;
        case ZTParticleSetting::kColor: {
            const float components[] = {value.color.r, value.color.g, value.color.b, value.color.a};
            // A colour is four reals, red, green, blue and alpha, each under the key with its
            // suffix.
            for (int i = 0; i < 4; ++i)
                real(key + ZTParticleSetting::kColorSuffixes[i], components[i]);
            break;
        }
        case ZTParticleSetting::kInteger:
            // Whole-number settings are written in real elements.
            entries.emplace_back(key, "<real>" + QString::number(value.integer) + "</real>");
            break;
        }
    }
    // Blend factors are written as integers, read back from the live emitter.
    entries.emplace_back("blendFuncDestination",
                         "<integer>" + QString::number(particles->getBlendFunc().dst) + "</integer>");
    entries.emplace_back("blendFuncSource",
                         "<integer>" + QString::number(particles->getBlendFunc().src) + "</integer>");
    // The pool size comes from the emitter, so it is the size of the pool actually built.
    entries.emplace_back("maxParticles",
                         "<real>" + QString::number(particles->getTotalParticles()) + "</real>");
    real("sourcePositionx", position.x);
    real("sourcePositiony", position.y);
    // Only the texture's file name is written; the image itself goes in textureImageData.
    const QString textureName = ZanthFileUtils::cropPathAndKeepFilename(m_textureFileName.toString(), false);
    entries.emplace_back("textureFileName", "<string>" + textureName.toHtmlEscaped() + "</string>");
    // Base64 is plain ASCII, so reading it as Latin-1 keeps every byte.
    entries.emplace_back("textureImageData", "<string>" + QString::fromLatin1(texture) + "</string>");
    // Sorted by key, the dictionary lists its keys in the same order at every save.
    std::sort(entries.begin(), entries.end());

    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                  "<plist version=\"1.0\">\n<dict>\n");
    for (const auto& [key, element] : entries)
        text += "<key>" + key + "</key>\n" + element + "\n";
    text += QStringLiteral("</dict>\n</plist>\n");
    // The result of the write is the method's result.
    return ZanthFileUtils::writeFile(path, text);
}
