#pragma once

#include "modificationdata.h"

#include <QHash>
#include <QtCore/qnamespace.h>

// Needs Qt's namespace declared before it.
#include <private/qquickitemchangelistener_p.h>

#include <memory>
#include <vector>

class AbstractZTNodeManager;
class BatchedItem;
class ItemTreeMirror;
class QObject;
class QQuickItem;
class QQuickItemPrivate;

namespace zanth2d {
class ZTNode;
}

// Item changes waiting for the frame's pass, and the pass that applies them. What changed in the items is
// read, not heard: Qt Quick marks every item it changes in its window's list of changed items, whatever
// changed it (bindings, animations, anchors, layouts, scripts), and the pass takes that list once a frame
// and tells each watched item's managers what changed in it; an item nobody changed costs nothing. Only an
// item's end and its new parents, after which the item's node must go or move at once, are heard, through
// one change listener that serves every watched item. It sits on the parents, not on the items: Qt copies
// an item's list of listeners on every move, and most moving items are leaves. An item leaves its parent
// first, on its way to another parent and at its end alike (Qt unparents a dying item and then its
// children), so the parent tells which item leaves; that item is listened to itself until it has a parent
// again, which hears its new parent or its end. New items that the list shows are mirrored in the same
// pass, wherever they come from (a model, a Repeater, a Loader, a script).
//
// Moves and turns marked by the managers (and by items that mark their own) are applied to the nodes
// last, each item's last state once, before the director draws. Items without a node are not marked.
class ModificationBatch : public QQuickItemChangeListener
{
public:
    // What a watching manager is told of.
    enum Change
    {
        Position = 1,
        Size = 2,
        Rotation = 4,
        Visibility = 8,
        Parent = 16,
        End = 32,
        Scale = 64,
        Z = 128,
        // The fades of the item and of its ancestors, and its new ancestors.
        Opacity = 256,
        // What the item itself shows (its colour, its text, ...): Qt Quick's update(), and its smoothing
        // and antialiasing, which Qt Quick marks apart.
        Content = 512,
        // Whether the item clips its children.
        Clip = 1024,
        // The scale the item shows at in the window: its own and its ancestors' scales, turns and
        // transforms, and its new ancestors.
        SceneScale = 2048,
    };

    // The mirror (not owned) knows the items' nodes and their window, and mirrors new items.
    explicit ModificationBatch(ItemTreeMirror& mirror);
    // Stops listening to the items still watched.
    ~ModificationBatch() override;
    ModificationBatch(const ModificationBatch&) = delete;
    ModificationBatch& operator=(const ModificationBatch&) = delete;

    void markPosition(QQuickItem* item);
    // Tells the manager's reactions (AbstractZTNodeManager) of the item's changes, a mask of Change: its end
    // and new parents at once, the others in the pass. What Qt Quick marked in the item before it was first
    // watched is taken as known: the manager has just read the item.
    void watch(QQuickItem* item, AbstractZTNodeManager* manager, int changes);
    // Degrees.
    void markRotation(QQuickItem* item, double rotation);
    // The y scale stays what the node shows.
    void markScaleX(QQuickItem* item, double scaleX);
    // Drops the item's pending changes and stops looking for its moves; a watched item still reports its
    // other changes and its end.
    void forget(QObject* item);

    // The pass: reads what Qt Quick changed since the last pass, tells the watching managers and mirrors
    // new items, then applies the marks to the nodes. A record that moved or turned stays for one more
    // pass, with only ModificationPresent, so that a mark in between adds to it.
    void apply();
    // Whether Qt Quick marked changes since the last pass.
    bool hasUnreadChanges() const;
    // Watched items ended so far: a pass that ended some may have set off more ends.
    unsigned endedItems() const { return m_endedItems; }
    // Position and rotation now, for callers that read world positions in the same frame; a pending
    // record stays for the pass. False when the item has no node.
    bool applyPositionAndRotationNow(QQuickItem* item) const;
    // Brings the cached transforms of the node's whole subtree up to date.
    static void callTransformForAllChildrenRecursively(zanth2d::ZTNode* node);

    // The pending record of the item, or null.
    const ModificationData* pending(QObject* item) const;

private:
    void itemChildRemoved(QQuickItem* parent, QQuickItem* child) override;
    void itemParentChanged(QQuickItem* item, QQuickItem* parent) override;
    void itemDestroyed(QQuickItem* item) override;

    // What an item is listened to for, a mask: its own new parents and end (while it has no parent item),
    // and its children leaving it.
    enum Listening
    {
        ForItself = 1,
        ForChildren = 2,
    };
    void listen(QQuickItem* item, int listening);
    void stopListening(QQuickItem* item, int listening);
    // Hears the watched item leave: through its parent item, or from the item itself when it has none.
    void hearLeaving(QQuickItem* item);

    // Takes Qt Quick's list of changed items and tells of each item's changes.
    void readChanges();
    // An item the pass read, with what reading it needed.
    struct ReadItem
    {
        QQuickItem* item;
        QQuickItemPrivate* d;
        // Null when the item had none.
        BatchedItem* entry;
    };
    // Asks the cache for what reading the item (next on Qt Quick's list) needs; read: the same place of the
    // last pass's reading, when that was this item.
    void prefetchReading(QQuickItem* item, const ReadItem* read) const;
    // Asks the cache for what reading an item a few places ahead took in the last pass.
    static void prefetchAhead(const ReadItem& read);
    // dirty: Qt Quick's marks of the item (QQuickItemPrivate::DirtyType). Tells of the changes, then notes
    // the origin of a queued move or turn.
    void readItem(QQuickItem* item, unsigned dirty);
    void readItemChanges(QQuickItem* item, unsigned dirty);
    // Tells the watchers of the change; false when a reaction ended the item.
    bool tell(BatchedItem& entry, Change change, void (AbstractZTNodeManager::*reaction)(QQuickItem*));
    // Tells the watchers of the change in the item's subtree, each once a pass: a fade, or the scene
    // scale, reaches every item below. pass: where an entry notes the last pass that told it.
    void reportBelow(QQuickItem* item, Change change, unsigned BatchedItem::*pass,
                     void (AbstractZTNodeManager::*reaction)(QQuickItem*));
    BatchedItem* find(QObject* item) const;
    // The item's entry with a record ready for marks, made when needed; null when the item has no node.
    BatchedItem* recordFor(QQuickItem* item);
    // Takes the entry out of the batch's queue and, unless kept and still watched, out of the batch.
    void drop(BatchedItem& entry, bool keepWatched);

    ItemTreeMirror& m_mirror;
    // The items the batch is a change listener of, and what for (Listening); each leaves by its end.
    QHash<QQuickItem*, int> m_listened;
    // The entries, owned.
    QHash<QObject*, BatchedItem*> m_items;
    unsigned m_endedItems = 0;
    // Entries with a record, in marking order; a dropped one leaves a hole until the pass.
    std::vector<BatchedItem*> m_queue;
    // Dropped entries whose calls may still be running; deleted in the pass.
    std::vector<std::unique_ptr<BatchedItem>> m_dropped;
    // The entry looked up last: marks of one item come in runs.
    mutable BatchedItem* m_last = nullptr;
    // The entry of the item next on Qt Quick's list, looked up ahead of its reading (prefetchReading).
    mutable BatchedItem* m_next = nullptr;
    unsigned m_pass = 0;
    // The items of the last pass, in the order read, and those of the pass going on. Qt Quick lists the
    // changed items in the reverse order of their changes, and animations change the same items in the same
    // order every frame: from where the pass is in the list, the last pass tells which items come next,
    // well before the list itself does (it reaches the next item only through the current one).
    std::vector<ReadItem> m_lastRead;
    std::vector<ReadItem> m_read;
    // Entries dropped so far, and before the last pass began: the entries that pass noted are alive, and
    // still their items' own, while none has been dropped since.
    unsigned m_droppedEntries = 0;
    unsigned m_droppedBeforeLastRead = 0;
};
