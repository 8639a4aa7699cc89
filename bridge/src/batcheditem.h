#pragma once

#include "modificationdata.h"

#include <QPointF>
#include <QVarLengthArray>

class AbstractZTNodeManager;
class QQuickItem;

// One item as the per-frame batch knows it: its changes waiting for the pass and, once watched, the
// managers to tell of what Qt Quick marked changed in the item (ModificationBatch::readChanges) and of its
// end and new parents. Made and owned by the batch; it costs the item no signal connection, and while the
// item has a parent item not even a change listener of its own.
class BatchedItem
{
public:
    struct Watcher
    {
        AbstractZTNodeManager* manager;
        // A mask of ModificationBatch::Change.
        int changes;
    };

    explicit BatchedItem(QQuickItem* item);
    BatchedItem(const BatchedItem&) = delete;
    BatchedItem& operator=(const BatchedItem&) = delete;

    QQuickItem* item() const { return m_item; }

    // Starts telling the manager of the changes, or adds them to what it is told; returns what all the
    // managers watch now.
    int watch(AbstractZTNodeManager* manager, int changes);
    // What the managers watch, together.
    int changes() const { return m_changes; }
    const QVarLengthArray<Watcher, 1>& watchers() const { return m_watchers; }
    // No manager is told of moves any more; the other changes still reach them.
    void stopWatchingMoves();

    // Whether a manager watches the item: the entry then stays until the item ends.
    bool isWatched() const { return !m_watchers.isEmpty(); }

    // The changes waiting for the pass; valid while queued.
    ModificationData& record() { return m_record; }
    const ModificationData& record() const { return m_record; }
    // The entry's place in the batch's queue of records, -1 when it has no record.
    int queueSlot() const { return m_queueSlot; }
    void setQueueSlot(int slot) { m_queueSlot = slot; }

    // The position, rotation and scale of the item the managers were told of last: a move back within
    // a frame is none, and Qt Quick marks a turn and a scale the same way.
    QPointF position;
    double rotation = 0;
    double scale = 1;
    // The item's origin in its parent (AbstractZTNodeManager::originInParent) for a queued move or turn,
    // read while the pass had the item at hand; unknown after every new mark.
    QPointF origin;
    bool originKnown = false;
    // The last pass that told the managers of an ancestor's fade (one report a pass).
    unsigned opacityPass = 0;
    // The same for an ancestor's scale.
    unsigned scalePass = 0;
    // The item ended: nothing more is told of it.
    bool ended = false;

private:
    QQuickItem* m_item;
    ModificationData m_record;
    int m_queueSlot = -1;
    int m_changes = 0;
    QVarLengthArray<Watcher, 1> m_watchers;
};
