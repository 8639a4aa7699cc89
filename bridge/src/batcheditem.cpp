/*
 * Tracks which managers watch an item for which changes, keeping each manager's mask and their
 * union in step.
 */
#include "batcheditem.h"

#include "modificationbatch.h"

#include <QQuickItem>

BatchedItem::BatchedItem(QQuickItem* item) : m_item(item)
{
    m_record.item = item;
}

int BatchedItem::watch(AbstractZTNodeManager* manager, int changes)
{
    bool known = false;
    for (Watcher& watcher : m_watchers) {
        if (watcher.manager == manager) {
            watcher.changes |= changes;
            known = true;
        }
    }
    if (!known)
        m_watchers.append(Watcher{manager, changes});
    // The union only grows here; only stopWatchingMoves takes a bit back out, from every watcher
    // and the union alike.
    m_changes |= changes;
    return m_changes;
}

void BatchedItem::stopWatchingMoves()
{
    for (Watcher& watcher : m_watchers)
        watcher.changes &= ~ModificationBatch::Position;
    m_changes &= ~ModificationBatch::Position;
}
