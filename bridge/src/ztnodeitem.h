#pragma once

#include "visualitempropertyobserver.h"

#include <QPointer>

namespace zanth2d {
class ZTNode;
}

// A QML item that owns one scene-graph node, which its subclasses fill (particles, clipping, polygons,
// text input, the property editor's base). The node is made at completion and recorded in the bridge,
// so the bridge hangs the nodes of the item's children under it; a subclass attaches it under its
// parent item's node with createBaseNodeAndAddToParent once it builds its content. The item holds one
// reference to the node and takes the node out of the scene graph when it is destroyed. With clip: true the
// node, its content and the children's nodes are cut to the item's box as the bridge cuts any item's
// (ItemClipping). QML type ZTItem.
class ZTNodeItem : public VisualItemPropertyObserver
{
    Q_OBJECT

public:
    explicit ZTNodeItem(QQuickItem* parent = nullptr);
    ~ZTNodeItem() override;

    // Adds the node under the parent item's node, or under the scene layer when the parent has none, with
    // a clip node between them when the item clips. Call once.
    void createBaseNodeAndAddToParent();
    // Position, rotation, scale and visibility of the item onto the node.
    void applyItemPropertiesToNode();
    // Null before completion.
    zanth2d::ZTNode* getZTNode() const { return m_node; }
    // Connects opacityChanged of the item and of every ancestor (also those of a later parent) to the
    // subclass's itemOpacityChanged().
    void connectOpacityChangedSignals();
    // Runs setup() now unless the node is attached already: for the frame's pass, when the item was made
    // too late in the frame for its setup timer.
    void setUpIfWaiting();
    // The scale the item shows at in the window may be new (its own, an ancestor's, a new ancestor's): for
    // items that draw at that scale. Told in the frame's pass.
    virtual void sceneScaleChanged() {}

public slots:
    void itemVisibleChanged();
    // Once attached, the node (with its clip node) follows the item to a new parent item.
    void itemParentChanged();
    // Once attached, the node (with its clip node) is stacked among its siblings' nodes by the new z.
    void itemZChanged();
    // Once attached, puts the clip node over the node, or has it stop clipping.
    void itemClipChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    // A subclass builds its node's content here and attaches it (createBaseNodeAndAddToParent), from a
    // zero timer started when it is made: by then its parent item has a node of its own.
    virtual void setup() {}
    // The "system" and "rootGameWindow" context objects as they were at completion; null when missing.
    QObject* system() const { return m_system; }
    QObject* gameWindowItem() const { return m_gameWindowItem; }
    // The node the item's node hangs in, past its clip node: the parent item's node or the layer; null
    // while it hangs nowhere.
    zanth2d::ZTNode* parentNode() const;

private:
    // The GameWindowItem the item is inside of, or null.
    static QObject* enclosingGameWindow(const QQuickItem* item);
    // The node that hangs in the parent's node: the clip node over the item's node, or the node itself.
    zanth2d::ZTNode* attachment() const;

    zanth2d::ZTNode* m_rootNode = nullptr;
    QPointer<QObject> m_system;
    QPointer<QObject> m_gameWindowItem;
    zanth2d::ZTNode* m_node = nullptr;
    // Set by createBaseNodeAndAddToParent: from then on the node follows the item's parent item.
    bool m_attached = false;
};
