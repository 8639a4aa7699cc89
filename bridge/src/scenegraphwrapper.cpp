/*
 * Carries out SceneGraphWrapper's calls mostly by handing them to its parts; the wrapper itself
 * fixes the order of each frame's work. A frame runs advanceAnimations (Animators and QML
 * animations by dt) first. updateModifiedItemsForSceneGraph follows, with fixed-step updates,
 * polishing, the change batch, sprite batch placement and late engine items.
 * applyChangesLeftByEnds then handles what deferred deletions changed. Engine items completed
 * outside the event pass are queued by nodeItemCompleted and set up after a batch, so their parent
 * items already have nodes.
 */
#include "scenegraphwrapper.h"

#include "afterpassticker.h"

#include "abstractztnodemanager.h"
#include "enginescene.h"
#include "gametimeanimationdriver.h"
#include "visualitempropertyobserver.h"
#include "ztnodeitem.h"
#include "ztspritemanager.h"
#include "zanthscheduler.h"

#include "ZTDirector.h"
#include "ZTMacros.h"
#include "textures/ZTTextureCache.h"

#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <QtDebug>

#include <utility>

using namespace zanth2d;

// Null until setPlatformUrlRule is called; getPlatformUrlString asserts that it was set.
SceneGraphWrapper::PlatformUrlRule SceneGraphWrapper::s_platformUrlRule = nullptr;

// Members are made in declaration order, not in this list's order. The mirror takes the managers
// and the batch takes the mirror, so those three must stay declared in that order. The view must
// already have a root context, which is dereferenced here.
SceneGraphWrapper::SceneGraphWrapper(QQuickView& view, QObject* parent)
    : QObject(parent), m_managers(*this, this), m_mirror(m_managers, view), m_batch(m_mirror), m_input(view),
      m_lifeCycle(*view.rootContext()), m_declarativeView(view),
      m_animationDriver(std::make_unique<GameTimeAnimationDriver>()), m_animators(view)
{
    // Signal-to-signal connections: the life cycle's signals are emitted again as the wrapper's
    // own.
    connect(&m_lifeCycle, &ApplicationLifeCycle::applicationDidFinishLaunchingSignal, this,
            &SceneGraphWrapper::applicationDidFinishLaunchingSignal);
    connect(&m_lifeCycle, &ApplicationLifeCycle::applicationPaused, this,
            &SceneGraphWrapper::applicationPaused);
    connect(&m_lifeCycle, &ApplicationLifeCycle::applicationResumed, this,
            &SceneGraphWrapper::applicationResumed);

    // Parented to the wrapper, so it is deleted with it.
    m_scheduler = new ZanthScheduler(this);
    view.rootContext()->setContextProperty(QStringLiteral("zanthScheduler"), m_scheduler);
    m_animationDriver->install();
}

// Members end in reverse declaration order: the Animator runner and the animation driver go before
// the life cycle, input, batch, mirror and managers.
SceneGraphWrapper::~SceneGraphWrapper() = default;

// The scene must not be null. The call ends with windowSizeChanged so the layer is placed for the
// current window at once.
void SceneGraphWrapper::setTargetScene(EngineScene* scene)
{
    m_targetScene = scene;
    scene->setDeclarativeView(&m_declarativeView);
    scene->setSceneGraphWrapper(this);
    m_managers.setSceneGraphScene(scene);
    windowSizeChanged();
}

void SceneGraphWrapper::windowSizeChanged()
{
    if (m_targetScene)
        m_targetScene->setPosition(ZTPoint(0, ZTDirector::sharedDirector()->getWinSize().height));
    m_managers.windowSizeChanged();
}

void SceneGraphWrapper::removeUnusedSpriteBatchNodes()
{
    m_managers.removeUnusedSpriteBatchNodes();
}

ZTNode* SceneGraphWrapper::getRootSceneGraphNode() const
{
    return m_targetScene;
}

void SceneGraphWrapper::applicationDidFinishLaunching()
{
    m_lifeCycle.applicationDidFinishLaunching();
}

void SceneGraphWrapper::applicationWillEnterForeground()
{
    m_lifeCycle.applicationWillEnterForeground();
}

void SceneGraphWrapper::applicationDidEnterBackground()
{
    m_lifeCycle.applicationDidEnterBackground();
}

bool SceneGraphWrapper::reshape(const ZTSize& size)
{
    return m_lifeCycle.reshape(size);
}

void SceneGraphWrapper::reshape(float width, float height)
{
    reshape(ZTSize(width, height));
}

void SceneGraphWrapper::setAppStarted(bool started)
{
    m_lifeCycle.setAppStarted(started);
}

bool SceneGraphWrapper::getAppStarted() const
{
    return m_lifeCycle.appStarted();
}

void SceneGraphWrapper::reattachNode(QQuickItem* item, ZTNode* attachment)
{
    m_mirror.reattach(item, attachment, m_targetScene);
}

void SceneGraphWrapper::restackChildren(QQuickItem* item)
{
    m_mirror.restackChildren(item);
}

void SceneGraphWrapper::connectItemSignals(QObject* object, AbstractZTNodeManager* manager)
{
    QQuickItem* item = castItem(object);
    // Objects that are not items report only their end, through destroyed(). The manager is the
    // connection's context, so the call stops once the manager is gone.
    if (!item) {
        connect(object, &QObject::destroyed, manager,
                [manager](QObject* dying) { manager->itemDestroyed(dying); });
        return;
    }
    // Read from Qt Quick's own marks once a frame: the item gets no connection.
    int changes = ModificationBatch::Visibility | ModificationBatch::Parent | ModificationBatch::End |
                  ModificationBatch::Z | ModificationBatch::Scale | ModificationBatch::Content;
    // An observer item marks its moves and turns itself.
    if (!qobject_cast<VisualItemPropertyObserver*>(item))
        changes |= ModificationBatch::Position | ModificationBatch::Size | ModificationBatch::Rotation;
    m_batch.watch(item, manager, changes);
}

void SceneGraphWrapper::watchChanges(QQuickItem* item, AbstractZTNodeManager* manager, int changes)
{
    m_batch.watch(item, manager, changes);
}

void SceneGraphWrapper::relayTransformChanges(QQuickItem* item)
{
    // Looked up once per process; each transform's notify signals are connected by index to these
    // item signals.
    static const int scaleChanged = QQuickItem::staticMetaObject.indexOfSignal("scaleChanged()");
    static const int rotationChanged = QQuickItem::staticMetaObject.indexOfSignal("rotationChanged()");
    QQmlListProperty<QQuickTransform> transforms = item->transform();
    const qsizetype count = transforms.count(&transforms);
    for (qsizetype i = 0; i < count; ++i) {
        QQuickTransform* transform = transforms.at(&transforms, i);
        // Rotation transforms drive rotationChanged; Scale, Translate and any other transform
        // drive scaleChanged.
        const int relayed = transform->inherits("QQuickRotation") ? rotationChanged : scaleChanged;
        const QMetaObject* metaObject = transform->metaObject();
        // Starts past QQuickTransform's own properties, so only the subclass's properties are
        // relayed. UniqueConnection means a repeated call adds nothing.
        for (int p = QQuickTransform::staticMetaObject.propertyCount(); p < metaObject->propertyCount();
             ++p) {
            const QMetaProperty property = metaObject->property(p);
            if (property.hasNotifySignal())
                QMetaObject::connect(transform, property.notifySignalIndex(), item, relayed,
                                     Qt::UniqueConnection);
        }
    }
}

bool SceneGraphWrapper::inherits(const char* className, QObject* object)
{
    return object && object->inherits(className);
}

QObjectList SceneGraphWrapper::getAllChildrenInheritingType(const QString& type, QObject* parent)
{
    QObjectList found;
    if (!parent || type != QLatin1String("QQuickText"))
        return found;
    const QList<QQuickItem*> items = parent->findChildren<QQuickItem*>();
    for (QQuickItem* item : items) {
        if (item->inherits("QQuickText"))
            found.append(item);
    }
    return found;
}

QPointF SceneGraphWrapper::ZTPointConvert(const ZTPoint& point)
{
    return QPointF(point.x, point.y);
}

QSizeF SceneGraphWrapper::ZTSizeConvert(const ZTSize& size)
{
    return QSizeF(size.width, size.height);
}

QRectF SceneGraphWrapper::ZTRectConvert(const ZTRect& rect)
{
    return QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

QQuickItem* SceneGraphWrapper::castItem(QObject* object)
{
    return qobject_cast<QQuickItem*>(object);
}

qreal SceneGraphWrapper::getSceneContentScaleFactorForItem(QQuickItem* item)
{
    bool invertible = false;
    // The transform into the scene (null target item); whether it can be inverted is not used.
    return sceneContentScaleFactorOf(item->itemTransform(nullptr, &invertible));
}

qreal SceneGraphWrapper::sceneContentScaleFactorOf(const QTransform& inScene)
{
    // A 90-degree turn at scale 2 has m22 = 0 and m12 = 2, so the factor is 2.
    return inScene.m22() > 0 ? inScene.m22() : qAbs(inScene.m12());
}

QString SceneGraphWrapper::getPlatformUrlString(const QUrl& url)
{
    // Precondition: setPlatformUrlRule was called first.
    ZTAssert(s_platformUrlRule, "the engine's file utilities set the platform URL rule");
    return s_platformUrlRule(url);
}

void SceneGraphWrapper::setPlatformUrlRule(PlatformUrlRule rule)
{
    s_platformUrlRule = rule;
}

void SceneGraphWrapper::createSceneGraphTreeFromQmlTree(QObject* object)
{
    // A whole screen's images at once (the first screen's among them): decoded side by side meanwhile.
    ZTSpriteManager::decodeSourcesAhead(qobject_cast<QQuickItem*>(object));
    m_mirror.mirror(object);
    // Decoding ahead is wound up right after mirroring, so it spans only this call.
    zanth2d::ZTTextureCache::sharedTextureCache()->dropDecodedAhead();
}

void SceneGraphWrapper::itemDestroyed(QObject* object)
{
    // Both parts drop the object, so neither a node lookup nor a pending change reaches it
    // afterwards.
    m_mirror.forget(object);
    m_batch.forget(object);
}

ZTNode* SceneGraphWrapper::getNodeFromObject(QQuickItem* item) const
{
    return m_mirror.nodeOf(item);
}

void SceneGraphWrapper::setNodeFromObject(QQuickItem* item, ZTNode* node)
{
    m_mirror.setNodeOf(item, node);
}

ZTNode* SceneGraphWrapper::getChildrenNode(QQuickItem* item) const
{
    return m_mirror.childrenNodeOf(item);
}

void SceneGraphWrapper::setChildrenNode(QQuickItem* item, ZTNode* node)
{
    m_mirror.setChildrenNodeOf(item, node);
}

void SceneGraphWrapper::setZanthContentScaleFactor(qreal scaleFactor)
{
    ZTDirector::sharedDirector()->setZanthContentScaleFactor(float(scaleFactor));
}

void SceneGraphWrapper::updateItemPosition(QQuickItem* sendingItem)
{
    m_batch.markPosition(sendingItem);
}

void SceneGraphWrapper::updateItemRotation(QQuickItem* sendingItem, qreal rotation)
{
    m_batch.markRotation(sendingItem, rotation);
}

void SceneGraphWrapper::updateItemScaleX(QQuickItem* sendingItem, qreal scaleX)
{
    m_batch.markScaleX(sendingItem, scaleX);
}

void SceneGraphWrapper::updateItemPositionAndRotationImmediately(QQuickItem* item)
{
    // False when the batch has no record of the item; only a warning follows.
    if (!m_batch.applyPositionAndRotationNow(item))
        qWarning()
            << "WARNING: SceneGraphWrapper: the item calling updateItemPositionAndRotationImmediately() does "
               "not exist in the nodes list:"
            << item;
}

void SceneGraphWrapper::advanceAnimations(float dt)
{
    // Waiting Animators start before the driver moves time on, so they advance in this same frame;
    // finished ones are ended after it.
    m_animators.startWaitingAnimators();
    m_animationDriver->advanceBy(dt);
    m_animators.endFinishedAnimators();
    // Engine items made since the last pass set themselves up from zero timers, which fire in the coming
    // event pass: the items made with them (a new container the engine item is in) get their nodes first,
    // or the engine item would find no node to hang from.
    if (!m_completedNodeItems.isEmpty())
        m_batch.apply();
}

void SceneGraphWrapper::updateModifiedItemsForSceneGraph(float dt)
{
    m_lifeCycle.applyGameWindowSettings();
    // Fixed-step updates run only with a system object and while the game is not paused; the
    // window settings are applied first in any case.
    if (m_scheduler && m_lifeCycle.system() && !m_lifeCycle.gamePaused())
        m_scheduler->scheduleUpdates(double(dt));
    // Texts and canvases are drawn after the pass by the scheduler's tick.
    m_mirror.polishItems();
    m_batch.apply();
    m_managers.placeSpriteBatchContainers();
    setUpLateNodeItems();
}

bool SceneGraphWrapper::applyChangesLeftByEnds()
{
    // A deletion handler may have marked changes or asked for polishing since the pass; when
    // neither happened, only the late-item step runs.
    const bool changed = m_batch.hasUnreadChanges() || m_mirror.hasPolishRequests();
    if (changed) {
        m_mirror.polishItems();
        m_batch.apply();
        m_managers.placeSpriteBatchContainers();
    }
    // Read before setUpLateNodeItems empties the list, so a pass that only set up late items still
    // returns true.
    const bool lateItems = !m_completedNodeItems.isEmpty();
    setUpLateNodeItems();
    return changed || lateItems;
}

void SceneGraphWrapper::nodeItemCompleted(ZTNodeItem* item)
{
    // Kept as a QPointer, so an item destroyed before the pass is skipped.
    m_completedNodeItems.append(item);
}

void SceneGraphWrapper::setUpLateNodeItems()
{
    if (m_completedNodeItems.isEmpty())
        return;
    // Items a setup makes wait for the next pass.
    const QList<QPointer<ZTNodeItem>> completed = std::exchange(m_completedNodeItems, {});
    // std::exchange emptied the list before any setup ran, so items completed during a setup go
    // into the new list.
    for (const QPointer<ZTNodeItem>& item : completed) {
        if (item)
            item->setUpIfWaiting();
    }
    // The setups' own changes are applied now, polishing first as in the pass.
    if (m_batch.hasUnreadChanges() || m_mirror.hasPolishRequests()) {
        m_mirror.polishItems();
        m_batch.apply();
    }
}

void SceneGraphWrapper::applyItemChanges()
{
    // Unlike the pass, no fixed-step update runs here and sprite batch containers are not placed.
    m_mirror.polishItems();
    m_batch.apply();
    // A frame drawn outside the tick (a resize) shows them too.
    AfterPassTicker::runAll();
}

void SceneGraphWrapper::touchesBegan(ZTSet* touches)
{
    m_input.touchesBegan(touches);
}

void SceneGraphWrapper::touchesMoved(ZTSet* touches)
{
    m_input.touchesMoved(touches);
}

void SceneGraphWrapper::touchesEnded(ZTSet* touches)
{
    m_input.touchesEnded(touches);
}

void SceneGraphWrapper::keyPressed(int key, int modifiers)
{
    m_input.keyPressed(key, modifiers);
}

void SceneGraphWrapper::keyReleased(int key, int modifiers)
{
    m_input.keyReleased(key, modifiers);
}

void SceneGraphWrapper::keyBackClicked()
{
    m_input.keyBackClicked();
}

void SceneGraphWrapper::keyMenuClicked()
{
    m_input.keyMenuClicked();
}

void SceneGraphWrapper::scrollWheel(int, int, int, bool) {}

void SceneGraphWrapper::filesDropped(int x, int y, const std::vector<std::string>& paths)
{
    // urls is captured by value, so the list lives until the queued call. With this as the context
    // object, the call is dropped if the wrapper ends first.
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    // Handed over with Qt's next events: the desktop's drag ends first, before QML may open a dialog.
    QMetaObject::invokeMethod(
        this, [this, x, y, urls] { emit filesDropped(x, y, urls); }, Qt::QueuedConnection);
}
