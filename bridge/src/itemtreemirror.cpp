#include "itemtreemirror.h"

#include "abstractztnodemanager.h"
#include "nodemanagerlist.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtDebug>

#include <private/qquickwindow_p.h>

#include <algorithm>

using namespace zanth2d;

ItemTreeMirror::ItemTreeMirror(const NodeManagerList& managers, QQuickWindow& window)
    : m_managers(managers), m_window(window)
{
}

ItemTreeMirror::~ItemTreeMirror()
{
    for (ZTNode* node : std::as_const(m_detached))
        node->release();
}

void ItemTreeMirror::mirror(QObject* object)
{
    if (!m_initialized || !object)
        return;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item)
        return;
    AbstractZTNodeManager* manager = m_managers.managerFor(object);
    if (!manager || m_makingNodeOf.contains(item))
        return;

    if (!m_itemNodes.value(item) && !isTopLevel(object) && !m_itemNodes.value(parentForNode(object)))
        mirrorParentFirst(item);
    if (!m_itemNodes.value(item)) {
        ZTNode* parentNode = nullptr;
        if (!isTopLevel(object)) {
            QObject* parent = parentForNode(object);
            parentNode = childrenNodeOf(parent);
            if (!parentNode)
                qDebug()
                    << "WARNING: no parentNode was found for this object, although the QML parent exists:"
                    << static_cast<const void*>(object) << ", parentItem:" << static_cast<const void*>(parent)
                    << " - this is probably an issue that the paren item is not supported by the scene graph "
                       "yet! The result is the node is added directly to the layer, and not to the parent "
                       "node "
                       "(which does not exist).";
        }
        // Once watched, the item's moves are heard by its manager, which takes the new node along.
        m_makingNodeOf.insert(item);
        ZTNode* node = manager->createNodeFromItem(object, parentNode);
        m_makingNodeOf.remove(item);
        if (node)
            m_itemNodes.insert(item, node);
    } else if (!m_detached.isEmpty()) {
        // Given a parent shown nowhere, which has come into the window since with no node of its own: an
        // item that owns its node hears no new parent of its own, so it is hung back here.
        QQuickItem* parent = item->parentItem();
        ZTNode* parentNode = parent ? childrenNodeOf(parent) : nullptr;
        if (parentNode && m_detached.contains(item) && showsHere(parent)) {
            ZTNode* kept = m_detached.take(item);
            parentNode->addChild(kept, int(item->z()));
            kept->release();
            restackChildren(parent);
        }
    }

    if (manager->shouldProcessChildren()) {
        const QObjectList children = childItemsOf(object);
        for (QObject* child : children)
            mirror(child);
        restackChildren(item);
    }
}

void ItemTreeMirror::mirrorParentFirst(QQuickItem* item)
{
    // A parent declared after the item (parent: sibling), or one that had nothing to show when it was
    // mirrored (an entity container, for one): its ancestors without a node are mirrored from the top,
    // which mirrors the item below them. Once per item, so a parent that cannot get a node ends the climb.
    auto* parent = qobject_cast<QQuickItem*>(parentForNode(item));
    if (!parent || m_mirroringParentOf.contains(item))
        return;
    m_mirroringParentOf.insert(item);
    mirrorWithAncestors(parent);
    m_mirroringParentOf.remove(item);
}

void ItemTreeMirror::mirrorWithAncestors(QQuickItem* item)
{
    if (!m_initialized || !item)
        return;
    QObject* top = item;
    while (!isTopLevel(top) && !nodeOf(parentForNode(top)))
        top = parentForNode(top);
    mirror(top);
}

void ItemTreeMirror::mirrorAppeared(QQuickItem* item)
{
    if (!m_initialized || m_itemNodes.value(item))
        return;
    // Below an item whose manager draws its children itself (a sprite sequence's sprites), nothing is
    // mirrored of its own.
    for (QObject* above = item; !isTopLevel(above);) {
        above = parentForNode(above);
        if (!above)
            break;
        AbstractZTNodeManager* manager = m_managers.managerFor(above);
        if (manager && !manager->shouldProcessChildren())
            return;
    }
    QObject* top = item;
    while (!isTopLevel(top) && !nodeOf(parentForNode(top)))
        top = parentForNode(top);
    // A container that had nothing to show when a sibling appeared earlier in this pass is asked again only
    // for an item that shows something, or holds something that does.
    if (m_declined.contains(top) && !m_managers.managerFor(item))
        return;
    mirror(top);
    if (nodeOf(top))
        restackChildren(qobject_cast<QQuickItem*>(parentForNode(top)));
    else
        m_declined.insert(top);
}

void ItemTreeMirror::reattach(QQuickItem* item, ZTNode* attachment, ZTNode* layer)
{
    QQuickItem* parent = item->parentItem();
    if (!m_initialized || !attachment)
        return;
    // Under an item shown in no window, or in another one, the item is not shown here either.
    if (parent && !showsHere(parent))
        parent = nullptr;
    if (!parent) {
        // Also the first step of the item's destruction, or of its parent's: a surviving item's node is
        // out before its old parent's node is cleaned up, so its actions live on.
        if (ZTNode* old = attachment->getParent()) {
            // The node kept is the one attached now: a clip node put over the item's node since it was
            // last detached replaces the node kept then.
            ZTNode* kept = m_detached.value(item);
            if (kept != attachment) {
                attachment->retain();
                m_detached.insert(item, attachment);
                if (kept)
                    kept->release();
            }
            old->removeChild(attachment, false);
            attachment->setIsAnyAncestorInvisible(true);
        }
        return;
    }
    ZTNode* target = layer;
    if (!isTopLevel(item)) {
        // Ancestors that get their node only now join their own parents' nodes last: stacked after.
        QList<QQuickItem*> unmirrored;
        for (QQuickItem* above = parent; above && !nodeOf(above); above = above->parentItem())
            unmirrored.append(above);
        mirrorWithAncestors(parent);
        for (QQuickItem* above : std::as_const(unmirrored)) {
            if (nodeOf(above) && above->parentItem())
                restackChildren(above->parentItem());
        }
        if (ZTNode* parentNode = childrenNodeOf(parent))
            target = parentNode;
    }
    if (!target)
        return;
    if (attachment->getParent() != target) {
        attachment->retain();
        if (ZTNode* old = attachment->getParent())
            old->removeChild(attachment, false);
        target->addChild(attachment, int(item->z()));
        attachment->release();
    }
    if (ZTNode* kept = m_detached.take(item))
        kept->release();
    restackChildren(parent);
}

bool ItemTreeMirror::showsHere(QQuickItem* item) const
{
    if (item->window() == &m_window)
        return true;
    // An item that hangs from its declaring object only is mirrored all the same.
    QQuickItem* top = item;
    while (top->parentItem())
        top = top->parentItem();
    return top->window() != nullptr ? false : m_itemNodes.value(top) != nullptr;
}

void ItemTreeMirror::restackChildren(QQuickItem* parent)
{
    ZTNode* parentNode = parent ? childrenNodeOf(parent) : nullptr;
    ZTArray* nodes = parentNode ? parentNode->getChildren() : nullptr;
    if (!nodes)
        return;
    struct Placed
    {
        qreal z;
        ZTNode* node;
    };
    QList<Placed> wanted;
    const QList<QQuickItem*> children = parent->childItems();
    for (QQuickItem* child : children) {
        ZTNode* node = nodeOf(child);
        // The node, or the one between it and the parent's node.
        if (node && node->getParent() != parentNode)
            node = node->getParent();
        if (node && node->getParent() == parentNode &&
            std::none_of(wanted.cbegin(), wanted.cend(),
                         [node](const Placed& placed) { return placed.node == node; }))
            wanted.append({child->z(), node});
    }
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Placed& a, const Placed& b) { return a.z < b.z; });
    // The usual case costs one pass: the nodes are in order already.
    int next = 0;
    for (unsigned int i = 0; i < nodes->count() && next < wanted.size(); ++i) {
        if (nodes->objectAtIndex(i) == wanted.at(next).node)
            ++next;
    }
    if (next == wanted.size())
        return;
    for (const Placed& placed : std::as_const(wanted))
        parentNode->reorderChild(placed.node, int(placed.z));
}

void ItemTreeMirror::forget(QObject* object)
{
    if (ZTNode* kept = m_detached.take(object))
        kept->release();
    m_itemNodes.remove(object);
    m_childrenNodes.remove(object);
}

void ItemTreeMirror::setNodeOf(QObject* item, ZTNode* node)
{
    if (!m_itemNodes.value(item))
        m_itemNodes.insert(item, node);
}

void ItemTreeMirror::polishItems()
{
    // Qt Quick's own loop, as a shown window runs it: every item that asked for a polish, then those its
    // polish made ask (a view moved by the positioner it is in lays itself out again), until none asks.
    QQuickWindowPrivate::get(&m_window)->polishItems();
}

bool ItemTreeMirror::hasPolishRequests() const
{
    return !QQuickWindowPrivate::get(&m_window)->itemsToPolish.isEmpty();
}

bool ItemTreeMirror::isTopLevel(QObject* object) const
{
    QObject* parent = parentForNode(object);
    return !parent || parent == m_window.contentItem() || parent == &m_window;
}

QObject* ItemTreeMirror::parentForNode(QObject* object)
{
    const auto* item = qobject_cast<QQuickItem*>(object);
    if (item && item->parentItem())
        return item->parentItem();
    return object->parent();
}

QObjectList ItemTreeMirror::childItemsOf(QObject* object)
{
    QObjectList items;
    const auto* objectItem = qobject_cast<QQuickItem*>(object);
    const auto showsObject = [objectItem](const QQuickItem* child) {
        for (const QQuickItem* above = objectItem; above; above = above->parentItem()) {
            if (above == child)
                return true;
        }
        return false;
    };
    const QObjectList& children = object->children();
    for (QObject* child : children) {
        // One shown under another item is that item's: listed here too, an item shown under one declared
        // inside it would be each other's child. So would one shown nowhere that the item is shown under.
        const auto* childItem = qobject_cast<QQuickItem*>(child);
        if (childItem && (!childItem->parentItem() || childItem->parentItem() == object) &&
            !showsObject(childItem))
            items.append(child);
    }
    if (const auto* item = qobject_cast<QQuickItem*>(object)) {
        const QList<QQuickItem*> shown = item->childItems();
        for (QQuickItem* child : shown) {
            if (child->parent() != object)
                items.append(child);
        }
    }
    return items;
}

bool ItemTreeMirror::existsChildInheritingClassnameList(const QByteArrayList& classNames, QObject* object)
{
    for (const QByteArray& className : classNames) {
        if (object && object->inherits(className.constData()))
            return true;
    }
    const QObjectList children = childItemsOf(object);
    for (QObject* child : children) {
        if (existsChildInheritingClassnameList(classNames, child))
            return true;
    }
    return false;
}
