#include "modificationbatch.h"

#include "abstractztnodemanager.h"
#include "batcheditem.h"
#include "itemtreemirror.h"
#include "scenegraphwrapper.h"
#include "ztnodeitem.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "support/ZTGLStack.h"

#include <QQuickItem>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include <private/qquickitem_p.h>
#include <private/qquickwindow_p.h>

using namespace zanth2d;

namespace {

// How many entries ahead of the one applied the pass asks the cache for.
constexpr size_t kPrefetchAhead = 4;
// How many items ahead of the one read the pass asks for what the last pass read there.
constexpr size_t kReadAhead = 6;

void prefetch(const BatchedItem* entry)
{
    const char* at = reinterpret_cast<const char*>(entry);
    for (size_t offset = 0; offset < sizeof(BatchedItem); offset += 64)
        __builtin_prefetch(at + offset);
}

// Qt removes a listener only by the exact types it was added with.
QQuickItemPrivate::ChangeTypes changeTypes(int listening)
{
    QQuickItemPrivate::ChangeTypes types;
    if (listening & 1)
        types |= QQuickItemPrivate::Destroyed | QQuickItemPrivate::Parent;
    if (listening & 2)
        types |= QQuickItemPrivate::Destroyed | QQuickItemPrivate::Children;
    return types;
}

} // namespace

ModificationBatch::ModificationBatch(ItemTreeMirror& mirror) : m_mirror(mirror) {}

ModificationBatch::~ModificationBatch()
{
    for (auto listened = m_listened.cbegin(); listened != m_listened.cend(); ++listened)
        QQuickItemPrivate::get(listened.key())->removeItemChangeListener(this, changeTypes(listened.value()));
    for (BatchedItem* entry : std::as_const(m_items))
        delete entry;
}

void ModificationBatch::listen(QQuickItem* item, int listening)
{
    static_assert(ForItself == 1 && ForChildren == 2, "changeTypes() reads the same bits");
    int& now = m_listened[item];
    const int before = now;
    now |= listening;
    if (now == before)
        return;
    QQuickItemPrivate* d = QQuickItemPrivate::get(item);
    if (before)
        d->removeItemChangeListener(this, changeTypes(before));
    d->addItemChangeListener(this, changeTypes(now));
}

void ModificationBatch::stopListening(QQuickItem* item, int listening)
{
    const auto found = m_listened.find(item);
    if (found == m_listened.end() || !(found.value() & listening))
        return;
    const int before = found.value();
    const int now = before & ~listening;
    QQuickItemPrivate* d = QQuickItemPrivate::get(item);
    d->removeItemChangeListener(this, changeTypes(before));
    if (now) {
        d->addItemChangeListener(this, changeTypes(now));
        found.value() = now;
    } else {
        m_listened.erase(found);
    }
}

void ModificationBatch::hearLeaving(QQuickItem* item)
{
    if (QQuickItem* parent = item->parentItem()) {
        listen(parent, ForChildren);
        stopListening(item, ForItself);
    } else {
        listen(item, ForItself);
    }
}

BatchedItem* ModificationBatch::find(QObject* item) const
{
    if (m_last && m_last->item() == item)
        return m_last;
    if (m_next && m_next->item() == item) {
        m_last = m_next;
        return m_last;
    }
    BatchedItem* entry = m_items.value(item);
    if (entry)
        m_last = entry;
    return entry;
}

BatchedItem* ModificationBatch::recordFor(QQuickItem* item)
{
    BatchedItem* entry = find(item);
    if (entry && entry->queueSlot() >= 0)
        return entry;
    ZTNode* node = m_mirror.nodeOf(item);
    if (!node)
        return nullptr;
    if (!entry) {
        entry = new BatchedItem(item);
        m_items.insert(item, entry);
        m_last = entry;
    }
    entry->record() = ModificationData{item, 0, 0, 0, 0, node};
    entry->setQueueSlot(int(m_queue.size()));
    m_queue.push_back(entry);
    return entry;
}

void ModificationBatch::markPosition(QQuickItem* item)
{
    if (BatchedItem* entry = recordFor(item)) {
        entry->record().flags |= ModificationData::ModificationPosition;
        entry->originKnown = false;
    }
}

void ModificationBatch::watch(QQuickItem* item, AbstractZTNodeManager* manager, int changes)
{
    BatchedItem* entry = find(item);
    if (!entry) {
        entry = new BatchedItem(item);
        m_items.insert(item, entry);
    }
    if (!entry->isWatched()) {
        QQuickItemPrivate* d = QQuickItemPrivate::get(item);
        hearLeaving(item);
        // The manager has just read the item as it is.
        entry->position = item->position();
        entry->rotation = item->rotation();
        entry->scale = item->scale();
        d->removeFromDirtyList();
        d->dirtyAttributes = 0;
    }
    entry->watch(manager, changes);
}

void ModificationBatch::markRotation(QQuickItem* item, double rotation)
{
    if (BatchedItem* entry = recordFor(item)) {
        entry->record().rotation = rotation;
        entry->record().flags |= ModificationData::ModificationRotation;
        entry->originKnown = false;
    }
}

void ModificationBatch::markScaleX(QQuickItem* item, double scaleX)
{
    BatchedItem* entry = recordFor(item);
    if (!entry)
        return;
    ModificationData& record = entry->record();
    record.scaleX = scaleX;
    if (!(record.flags & ModificationData::ModificationScale)) {
        record.scaleY = record.node->getScaleY();
        record.flags |= ModificationData::ModificationScale;
    }
}

void ModificationBatch::drop(BatchedItem& entry, bool keepWatched)
{
    if (entry.queueSlot() >= 0) {
        m_queue[size_t(entry.queueSlot())] = nullptr;
        entry.setQueueSlot(-1);
    }
    if (keepWatched && entry.isWatched())
        return;
    if (m_last == &entry)
        m_last = nullptr;
    if (m_next == &entry)
        m_next = nullptr;
    const auto found = m_items.constFind(entry.item());
    if (found != m_items.cend() && found.value() == &entry) {
        m_dropped.emplace_back(&entry);
        m_items.erase(found);
        ++m_droppedEntries;
    }
}

void ModificationBatch::forget(QObject* item)
{
    if (BatchedItem* entry = find(item)) {
        entry->stopWatchingMoves();
        drop(*entry, true);
    }
}

const ModificationData* ModificationBatch::pending(QObject* item) const
{
    const BatchedItem* entry = find(item);
    return entry && entry->queueSlot() >= 0 ? &entry->record() : nullptr;
}

void ModificationBatch::itemChildRemoved(QQuickItem*, QQuickItem* child)
{
    // Qt tells the child of its new parent (null at its end) right after this: the child hears it itself.
    const BatchedItem* entry = find(child);
    if (entry && entry->isWatched() && !entry->ended)
        listen(child, ForItself);
}

void ModificationBatch::itemParentChanged(QQuickItem* item, QQuickItem*)
{
    BatchedItem* entry = find(item);
    if (!entry || entry->ended)
        return;
    if (!tell(*entry, Parent, &AbstractZTNodeManager::itemParentChanged))
        return;
    // Hung under its new parent, its node took the item's place, turn and scale as they are now: what the
    // pass compares with, or a change back before the pass would keep the node at these.
    if (item->parentItem() && (entry->changes() & Parent)) {
        entry->position = item->position();
        entry->rotation = item->rotation();
        entry->scale = item->scale();
    }
    // A reaction may have moved it again, which was heard the same way: its parent is the one it has now.
    if (find(item) == entry)
        hearLeaving(item);
}

void ModificationBatch::itemDestroyed(QQuickItem* item)
{
    // Qt drops its listeners once they have been told.
    m_listened.remove(item);
    BatchedItem* entry = find(item);
    if (!entry)
        return;
    ++m_endedItems;
    entry->ended = true;
    // A reaction may make a manager watch too: the list is read again on every round.
    for (qsizetype i = 0; i < entry->watchers().size(); ++i) {
        const BatchedItem::Watcher watcher = entry->watchers()[i];
        if (watcher.changes & End)
            watcher.manager->itemDestroyed(item);
    }
    drop(*entry, false);
}

bool ModificationBatch::tell(BatchedItem& entry, Change change,
                             void (AbstractZTNodeManager::*reaction)(QQuickItem*))
{
    // A reaction may make a manager watch too: the list is read again on every round.
    for (qsizetype i = 0; i < entry.watchers().size() && !entry.ended; ++i) {
        const BatchedItem::Watcher watcher = entry.watchers()[i];
        if (watcher.changes & change)
            (watcher.manager->*reaction)(entry.item());
    }
    return !entry.ended;
}

void ModificationBatch::reportBelow(QQuickItem* item, Change change, unsigned BatchedItem::*pass,
                                    void (AbstractZTNodeManager::*reaction)(QQuickItem*))
{
    BatchedItem* entry = find(item);
    if (entry && (entry->changes() & change) && entry->*pass != m_pass) {
        entry->*pass = m_pass;
        if (!tell(*entry, change, reaction))
            return;
    } else if (!entry && change == SceneScale) {
        // The engine's node items draw their own nodes, without a manager.
        if (auto* own = qobject_cast<ZTNodeItem*>(item))
            own->sceneScaleChanged();
    }
    const QList<QQuickItem*>& children = QQuickItemPrivate::get(item)->childItems;
    for (qsizetype i = 0; i < children.size(); ++i)
        reportBelow(children.at(i), change, pass, reaction);
}

void ModificationBatch::readItem(QQuickItem* item, unsigned dirty)
{
    readItemChanges(item, dirty);
    // The item is at hand now; the queue's walk would fetch it again.
    BatchedItem* entry = find(item);
    if (entry && !entry->ended && entry->queueSlot() >= 0 &&
        (entry->record().flags &
         (ModificationData::ModificationPosition | ModificationData::ModificationRotation))) {
        // The turn and scale the managers were told of are the item's own: a plain item's origin is its
        // position, without a look at the rest of the item.
        const bool told = (entry->changes() & (Rotation | Scale)) == (Rotation | Scale);
        const QQuickItemPrivate* d = QQuickItemPrivate::get(item);
        entry->origin = told && entry->rotation == 0 && entry->scale == 1 && d->transforms.isEmpty()
                            ? QPointF(d->x, d->y)
                            : AbstractZTNodeManager::originInParent(item);
        entry->originKnown = true;
    }
}

namespace {

// Whether the item's place in the window stretches one way more than the other (a Scale transform of
// unequal sides, its own or an ancestor's, or a 3D turn): turned there, what is below it shows wider or
// narrower. Its own turn and scale stretch nothing, so the item's full transform tells.
bool turnsUnderAStretch(const QQuickItem* item)
{
    const QTransform t = item->itemTransform(nullptr, nullptr);
    if (t.type() == QTransform::TxProject)
        return true;
    const auto same = [](double a, double b) {
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    };
    // A turn and an even scale, mirrored or not.
    const bool even = (same(t.m11(), t.m22()) && same(t.m12(), -t.m21())) ||
                      (same(t.m11(), -t.m22()) && same(t.m12(), t.m21()));
    return !even;
}

} // namespace

void ModificationBatch::readItemChanges(QQuickItem* item, unsigned dirty)
{
    using D = QQuickItemPrivate;
    // A fade reaches the items below, with or without a node of their own; so do new ancestors.
    if (dirty & (D::OpacityValue | D::ParentChanged | D::Window))
        reportBelow(item, Opacity, &BatchedItem::opacityPass, &AbstractZTNodeManager::itemOpacityChanged);
    // So does a new scale, which changes the scale the items below show at. Qt Quick marks a turn as it
    // marks a scale, and a turn leaves that scale as it is unless it turns under a stretch: a turning item
    // with many items below it would have them all looked at every frame for nothing.
    BatchedItem* entry = find(item);
    const bool newScale =
        (dirty & D::BasicTransform) &&
        (!entry || !(entry->changes() & Scale) || item->scale() != entry->scale || turnsUnderAStretch(item));
    if (newScale || (dirty & (D::Transform | D::ParentChanged | D::Window))) {
        reportBelow(item, SceneScale, &BatchedItem::scalePass, &AbstractZTNodeManager::itemSceneScaleChanged);
        entry = find(item);
    }
    if (!entry) {
        // Shown now: new, or moved here from outside the window or from under another parent.
        if (dirty & (D::Window | D::ParentChanged))
            m_mirror.mirrorAppeared(item);
        // An item that makes its own node (the engine's node items) has no manager to tell: its children
        // are restacked here.
        if (dirty & (D::ChildrenChanged | D::ChildrenStackingChanged))
            m_mirror.restackChildren(item);
        return;
    }
    if (entry->ended)
        return;
    // Back in the window: whatever happened outside it is to be read again.
    if (dirty & D::Window)
        dirty |= D::Position | D::Size | D::BasicTransform | D::Transform | D::ZValue | D::Visible |
                 D::Content | D::Clip | D::ChildrenStackingChanged;
    const int watched = entry->changes();
    // Its node left the tree when it went out of the window, or went with an ancestor's: hung back in.
    if ((dirty & D::Window) && (watched & Parent) &&
        !tell(*entry, Parent, &AbstractZTNodeManager::itemParentChanged))
        return;
    if (dirty & (D::BasicTransform | D::Transform)) {
        // Transforms in the item's list change its turn and scale alike.
        const bool transforms = dirty & D::Transform;
        const double rotation = item->rotation();
        if ((watched & Rotation) && (transforms || rotation != entry->rotation)) {
            entry->rotation = rotation;
            if (!tell(*entry, Rotation, &AbstractZTNodeManager::itemRotationChanged))
                return;
        }
        const double scale = item->scale();
        if ((watched & Scale) && (transforms || scale != entry->scale)) {
            entry->scale = scale;
            if (!tell(*entry, Scale, &AbstractZTNodeManager::itemScaleChanged))
                return;
        }
    }
    if ((dirty & D::Size) && (watched & Size) && !tell(*entry, Size, &AbstractZTNodeManager::itemSizeChanged))
        return;
    // A new transform origin moves the origin of a turned or scaled item.
    if ((dirty & (D::Position | D::TransformOrigin)) && (watched & Position)) {
        // QQuickItem::position() without its call, for every moving item.
        const QQuickItemPrivate* d = QQuickItemPrivate::get(item);
        const QPointF position(d->x, d->y);
        // Exact: QPointF's own comparison is fuzzy.
        if ((dirty & D::TransformOrigin) || position.x() != entry->position.x() ||
            position.y() != entry->position.y()) {
            entry->position = position;
            if (!tell(*entry, Position, &AbstractZTNodeManager::itemPositionChanged))
                return;
        }
    }
    if ((dirty & D::ZValue) && (watched & Z) && !tell(*entry, Z, &AbstractZTNodeManager::itemZChanged))
        return;
    // Culled or shown again by Qt Quick (a view's rows) comes as a new reference count of hiding.
    if ((dirty & (D::Visible | D::HideReference)) && (watched & Visibility)) {
        if (!tell(*entry, Visibility, &AbstractZTNodeManager::itemVisibleChanged))
            return;
        // Shown again, an item faded to nothing stays hidden: its fade has the last word.
        if ((watched & Opacity) && !tell(*entry, Opacity, &AbstractZTNodeManager::itemOpacityChanged))
            return;
    }
    if ((dirty & D::Clip) && (watched & Clip) && !tell(*entry, Clip, &AbstractZTNodeManager::itemClipChanged))
        return;
    if ((dirty & (D::Content | D::Smooth | D::Antialiasing)) && (watched & Content) &&
        !tell(*entry, Content, &AbstractZTNodeManager::itemContentChanged))
        return;
    if (dirty & (D::ChildrenChanged | D::ChildrenStackingChanged))
        m_mirror.restackChildren(item);
}

void ModificationBatch::prefetchReading(QQuickItem* item, const ReadItem* read) const
{
    const QQuickItemPrivate* d = QQuickItemPrivate::get(item);
    __builtin_prefetch(&d->dirtyAttributes);
    __builtin_prefetch(&d->x);
    __builtin_prefetch(&d->transforms);
    // The last pass's entry spares the look-up while no entry has gone since.
    BatchedItem* entry = read && read->entry && m_droppedEntries == m_droppedBeforeLastRead
                             ? read->entry
                             : m_items.value(item);
    if (entry) {
        prefetch(entry);
        m_next = entry;
    }
}

void ModificationBatch::prefetchAhead(const ReadItem& read)
{
    // Addresses only: a prefetch reads nothing, so an item or entry gone since does no harm.
    __builtin_prefetch(&read.d->dirtyAttributes);
    __builtin_prefetch(reinterpret_cast<const char*>(read.item) + sizeof(void*));
    __builtin_prefetch(&read.d->prevDirtyItem);
    __builtin_prefetch(&read.d->x);
    __builtin_prefetch(&read.d->transforms);
    if (read.entry)
        prefetch(read.entry);
}

void ModificationBatch::readChanges()
{
    ++m_pass;
    m_mirror.beginPass();
    QQuickWindowPrivate* window = QQuickWindowPrivate::get(&m_mirror.window());
    const unsigned droppedBefore = m_droppedEntries;
    m_read.clear();
    // An item changed again by what its report sets off is read again in the same pass, but only so often:
    // what goes on changing without end waits for the next one.
    size_t budget = m_items.size() * 8 + 100000;
    while (QQuickItem* item = window->dirtyItemList) {
        if (budget-- == 0) {
            // Items left for the next pass may have moved since they were read.
            for (BatchedItem* entry : m_queue) {
                if (entry)
                    entry->originKnown = false;
            }
            break;
        }
        const size_t at = m_read.size();
        if (at + kReadAhead < m_lastRead.size())
            prefetchAhead(m_lastRead[at + kReadAhead]);
        QQuickItemPrivate* d = QQuickItemPrivate::get(item);
        const unsigned dirty = d->dirtyAttributes;
        // The entry looked up ahead is this item's, unless the list changed meanwhile.
        if (m_next && m_next->item() == item)
            m_last = m_next;
        d->removeFromDirtyList();
        d->dirtyAttributes = 0;
        // Taking the item off the list reached the next one: what its reading needs is asked for now, to
        // come while this one is read.
        if (QQuickItem* next = window->dirtyItemList) {
            const bool known = at + 1 < m_lastRead.size() && m_lastRead[at + 1].item == next;
            prefetchReading(next, known ? &m_lastRead[at + 1] : nullptr);
        }
        readItem(item, dirty);
        m_read.push_back(ReadItem{item, d, m_last && m_last->item() == item ? m_last : nullptr});
    }
    m_lastRead.swap(m_read);
    m_droppedBeforeLastRead = droppedBefore;
}

bool ModificationBatch::hasUnreadChanges() const
{
    return QQuickWindowPrivate::get(&m_mirror.window())->dirtyItemList != nullptr;
}

void ModificationBatch::apply()
{
    m_dropped.clear();
    readChanges();
    size_t kept = 0;
    const size_t queued = m_queue.size();
    for (size_t at = 0; at < queued; ++at) {
        // Entries and nodes lie all over the heap: the walk asks for them a few ahead.
        if (at + 2 * kPrefetchAhead < queued && m_queue[at + 2 * kPrefetchAhead])
            prefetch(m_queue[at + 2 * kPrefetchAhead]);
        if (at + kPrefetchAhead < queued && m_queue[at + kPrefetchAhead])
            m_queue[at + kPrefetchAhead]->record().node->prefetch();
        BatchedItem* entry = m_queue[at];
        if (!entry)
            continue;
        ModificationData& data = entry->record();
        if (data.flags & ModificationData::ModificationScale) {
            data.node->setScaleX(float(data.scaleX));
            data.node->setScaleY(float(data.scaleY));
        }
        if (!(data.flags &
              (ModificationData::ModificationPosition | ModificationData::ModificationRotation))) {
            entry->setQueueSlot(-1);
            if (!entry->isWatched())
                drop(*entry, false);
            continue;
        }
        const QPointF position =
            entry->originKnown ? entry->origin : AbstractZTNodeManager::originInParent(data.item);
        entry->originKnown = false;
        data.node->setPosition(ZTPoint(float(position.x()), -float(position.y())));
        if (data.flags & ModificationData::ModificationRotation)
            data.node->setRotation(float(data.rotation));
        data.flags = ModificationData::ModificationPresent;
        entry->setQueueSlot(int(kept));
        m_queue[kept++] = entry;
    }
    m_queue.resize(kept);
}

bool ModificationBatch::applyPositionAndRotationNow(QQuickItem* item) const
{
    ZTNode* node = m_mirror.nodeOf(item);
    if (!node)
        return false;
    const QPointF position = AbstractZTNodeManager::originInParent(item);
    node->setRotation(float(item->rotation()));
    node->setPosition(ZTPoint(float(position.x()), -float(position.y())));
    ZTGLStack::pushMatrix();
    node->transform();
    ZTGLStack::popMatrix();
    callTransformForAllChildrenRecursively(node);
    return true;
}

void ModificationBatch::callTransformForAllChildrenRecursively(ZTNode* node)
{
    ZTArray* children = node->getChildren();
    if (!children)
        return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* child = static_cast<ZTNode*>(children->objectAtIndex(i));
        if (!child)
            break;
        ZTGLStack::pushMatrix();
        child->transform();
        ZTGLStack::popMatrix();
        callTransformForAllChildrenRecursively(child);
    }
}
