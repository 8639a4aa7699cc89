#pragma once

#include "abstractztnodemanager.h"

class QObject;
class QQuickItem;

namespace zanth2d {
class ZTNode;
struct ZTRectangleLook;
} // namespace zanth2d

// Mirrors QML rectangles: the base node carries the rectangle's drawing (tag 0), a colour layer while
// the rectangle is a plain box of one colour, else a rectangle node with its rounded corners, border,
// gradient and smoothed edges as Qt Quick draws them. The colour's own alpha and the item's effective
// opacity both fade it; a transparent fill draws nothing.
class ZTRectangleManager : public AbstractZTNodeManager
{
    Q_OBJECT

public:
    ZTRectangleManager(SceneGraphWrapper& wrapper, QObject* parent);

    bool canCreateNodeFromItem(QObject* item) override;
    zanth2d::ZTNode* createNodeFromItem(QObject* item, zanth2d::ZTNode* parentNode) override;
    // The drawing's opacity from the item's effective opacity; the node is hidden at 0.01 or less.
    void updateOpacityFromItem(QObject* item);

    // The drawing takes the new size at once, not in the next frame's pass.
    void itemSizeChanged(QQuickItem* item) override;
    void itemOpacityChanged(QQuickItem* item) override;
    // Colour, radius, border, gradient or smoothing changed: the drawing follows.
    void itemContentChanged(QQuickItem* item) override;

    // How Qt Quick would draw the rectangle; false (the look left as far as it could be read) for what
    // the engine cannot draw, with a line in the log the first time.
    static bool readLook(QQuickItem* item, zanth2d::ZTRectangleLook& look);

private:
    // Puts the drawing for the item's look under its node, a layer or a rectangle node as the look
    // needs, and gives it the item's opacity.
    void updateDrawing(QQuickItem* item, zanth2d::ZTNode* node);
};
