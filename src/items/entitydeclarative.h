#pragma once

// The observer base hands out its wrapper through a QPointer, which needs the complete type.
#include "scenegraphwrapper.h"
#include "visualitempropertyobserver.h"

// The native root of the QML entity component EntityBase: an observer item the bridge recognises by its
// class name. QML type EntityDeclarative.
class EntityDeclarative : public VisualItemPropertyObserver
{
    Q_OBJECT

public:
    explicit EntityDeclarative(QQuickItem* parent = nullptr);

    // The last value written to visible: whether the game shows the entity, which visible does not tell
    // while an ancestor is hidden (a scene fading out). No Behavior on visible stands in its way.
    Q_INVOKABLE bool isShownByItself() const;
};
