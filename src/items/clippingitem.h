#pragma once

#include "ztnodeitem.h"

// The generated meta-object code needs the wrapper complete (the item base holds a guarded pointer).
Q_MOC_INCLUDE("scenegraphwrapper.h")

class QTimer;

// Confines the drawing of its children to its own box: an item whose clip is on from the start, cut as
// the bridge cuts any clipping item (a clip node between the parent item's node and its own), so the
// region follows the item's and its ancestors' moves, turns and scales. QML type Clipping.
class ClippingItem : public ZTNodeItem
{
    Q_OBJECT

public:
    explicit ClippingItem(QQuickItem* parent = nullptr);

private slots:
    void setup() override;

private:
    QTimer* m_setupTimer;
};
