/*
 * Sets up clipping and then schedules a zero-delay timer. Node creation in setup() therefore runs
 * after construction, once the item is in its scene.
 */
#include "clippingitem.h"

#include "qmltyperegistry.h"
#include "scenegraphwrapper.h"

#include <QTimer>
#include <QtQml>

namespace {
const QmlTypeRegistrar clippingRow(28, [] { qmlRegisterType<ClippingItem>("Zanth", 1, 0, "Clipping"); });
}

ClippingItem::ClippingItem(QQuickItem* parent) : ZTNodeItem(parent), m_setupTimer(new QTimer(this))
{
    setClip(true);
    connect(m_setupTimer, &QTimer::timeout, this, &ClippingItem::setup);
    m_setupTimer->start(0);
}

void ClippingItem::setup()
{
    // Stopping the timer makes setup run only once.
    m_setupTimer->stop();
    createBaseNodeAndAddToParent();
    if (!getZTNode())
        qWarning("ClippingItem: The node of this item was not available. The function "
                 "createBaseNodeAndAddToParent() may not be called before.");
}
