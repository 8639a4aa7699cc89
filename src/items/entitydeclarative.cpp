/*
 * Registers EntityDeclarative with QML and answers isShownByItself from the item's own visibility
 * flag, read through Qt's private item data.
 */
#include "entitydeclarative.h"

#include "qmltyperegistry.h"

#include <QtQml>
#include <private/qquickitem_p.h>

namespace {
const QmlTypeRegistrar entityDeclarativeRow(11, [] {
    qmlRegisterType<EntityDeclarative>("Zanth", 1, 0, "EntityDeclarative");
});
} // namespace

EntityDeclarative::EntityDeclarative(QQuickItem* parent) : VisualItemPropertyObserver(parent) {}

bool EntityDeclarative::isShownByItself() const
{
    // explicitVisible keeps the value set on this item itself, whatever its ancestors show.
    return QQuickItemPrivate::get(this)->explicitVisible;
}
