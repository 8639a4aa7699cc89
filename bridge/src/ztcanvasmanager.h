#pragma once

#include "abstractztnodemanager.h"

#include <QList>
#include <QPointer>
#include <QSet>

class AfterPassTicker;
class QQuickItem;

// Mirrors QML Canvas items: what a canvas's onPaint paints (Qt paints it into the canvas's own picture)
// is drawn as a texture over the item's box, by an image node (tag 0). Canvases paint when they ask to,
// which Qt does in their polish: once a frame, after the bridge's pass, each canvas is polished, and one
// that painted has its picture made the texture anew.
class ZTCanvasManager : public AbstractZTNodeManager
{
    Q_OBJECT

public:
    ZTCanvasManager(SceneGraphWrapper& wrapper, QObject* parent);
    ~ZTCanvasManager() override;

    bool canCreateNodeFromItem(QObject* item) override;
    zanth2d::ZTNode* createNodeFromItem(QObject* item, zanth2d::ZTNode* parentNode) override;

    // Polishes every canvas (those that asked to paint, paint) and draws what the painted ones painted; the
    // frame does it by itself.
    void paintCanvases();
    void updateOpacityFromItem(QObject* item);

    void itemSizeChanged(QQuickItem* item) override;
    void itemOpacityChanged(QQuickItem* item) override;
    void itemDestroyed(QObject* item) override;

    // Canvas pictures made textures, for tests.
    unsigned long picturesTaken() const { return m_picturesTaken; }

private:
    void takePicture(QQuickItem* canvas);

    AfterPassTicker* m_ticker = nullptr;
    QList<QPointer<QQuickItem>> m_canvases;
    QSet<QQuickItem*> m_painted;
    unsigned long m_picturesTaken = 0;
};
