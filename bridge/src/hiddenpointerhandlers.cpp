/*
 * Strips every item's pointer handlers on construction, walking the window's item tree from its
 * content item, and restores them on destruction, appending each after any handler added
 * meanwhile.
 */
#include "hiddenpointerhandlers.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <private/qquickitem_p.h>
#include <private/qquickpointerhandler_p.h>

HiddenPointerHandlers::HiddenPointerHandlers(QQuickWindow& window)
{
    hide(window.contentItem());
}

void HiddenPointerHandlers::hide(QQuickItem* item)
{
    QQuickItemPrivate* d = QQuickItemPrivate::get(item);
    if (d->hasPointerHandlers()) {
        Hidden hidden{item, {}};
        // Handlers are copied out as guarded pointers before the list is emptied, so one destroyed
        // before restoration is skipped.
        QVector<QQuickPointerHandler*>& handlers = d->extra->pointerHandlers;
        for (QQuickPointerHandler* handler : std::as_const(handlers))
            hidden.handlers.append(handler);
        handlers.clear();
        m_hidden.push_back(std::move(hidden));
    }
    for (QQuickItem* child : std::as_const(d->childItems))
        hide(child);
}

HiddenPointerHandlers::~HiddenPointerHandlers()
{
    for (const Hidden& hidden : m_hidden) {
        // Items and handlers that QML ended while the event passed are gone; handlers it added stay.
        if (!hidden.item)
            continue;
        QVector<QQuickPointerHandler*>& handlers =
            QQuickItemPrivate::get(hidden.item)->extra.value().pointerHandlers;
        for (const QPointer<QQuickPointerHandler>& handler : hidden.handlers) {
            // A handler moved to another item, or already back in the list, is not appended again.
            if (handler && handler->parentItem() == hidden.item && !handlers.contains(handler.data()))
                handlers.append(handler.data());
        }
    }
}
