#pragma once

#include "abstractztnodemanager.h"

#include <QHash>
#include <QUrl>

class QQuickItem;

namespace zanth2d {
class ZTImageNode;
class ZTSprite;
} // namespace zanth2d

// Mirrors QML images (the engine's SimpleImage and QtQuick's Image): the base node carries one sprite
// (tag 0) loaded from the item's source, hanging from its top-left corner and stretched over the item's
// box, with the item's effective opacity and mirroring. An item may ask for a texture pixel format with
// an integer property "pixelFormat". A Qt Quick Image in another fill mode, at a source size or without
// smoothing carries an image node instead (QuickImageFill), drawing what Qt Quick would.
class ZTSpriteManager : public AbstractZTNodeManager
{
    Q_OBJECT

public:
    ZTSpriteManager(SceneGraphWrapper& wrapper, QObject* parent);

    bool canCreateNodeFromItem(QObject* item) override;
    // Has the sources of the images in the tree below root (root included) decoded on pool threads, so
    // that mirroring the tree next decodes none of them itself: the texture cache's decodeAhead.
    static void decodeSourcesAhead(QQuickItem* root);
    zanth2d::ZTNode* createNodeFromItem(QObject* item, zanth2d::ZTNode* parentNode) override;
    // Opaque formats (RGB888, RGB565) are drawn without blending.
    virtual void updateBlendFuncForSprite(zanth2d::ZTSprite* sprite);

    // Null when the source is empty or its file could not be loaded.
    zanth2d::ZTSprite* createSpriteFromSource(QObject* item);
    // Tells a SimpleImage the sprite's size, then stretches the sprite over the item's box.
    static void updateSpriteSize(zanth2d::ZTSprite* sprite, QQuickItem* item);
    void updateOpacityFromItem(QObject* item);
    void updateMirrorPropertyFromItem(QObject* item);
    void updateMirrorYPropertyFromItem(QObject* item);
    // Makes the item's "pixelFormat" the default for loading the image at path: setPixelFormatForImage.
    static int setPixelFormat(const QObject& item, const QString& path);
    // Makes format the default alpha pixel format for loading the image at path and returns it; returns 0
    // and sets nothing for 0, for a PVR file (which holds its own format) and for a format that
    // ZTTexture2D::canMakeFromImage refuses, which gets one warning naming requester. Every path from a
    // game's value or a data file to the default format passes here.
    static int setPixelFormatForImage(int format, const QString& path, const char* requester);
    // Back to RGBA8888 after a load that used the item's format.
    static void resetPixelFormatToDefault(int format);
    static zanth2d::ZTSprite* getSpriteFromNode(zanth2d::ZTNode* node);

    void itemSizeChanged(QQuickItem* item) override;
    void itemOpacityChanged(QQuickItem* item) override;
    // Loads the new file into the item's sprite, or makes the sprite when there is none yet.
    void sourceChanged(QQuickItem* item);
    // Fill mode, alignment, source size, smoothing or the loaded picture changed: a sprite or an image
    // node draws the item as it now is.
    void imageLookChanged(QQuickItem* item);
    // A Qt Quick Image changed what it draws: a new source loads, the rest follows imageLookChanged.
    void itemContentChanged(QQuickItem* item) override;
    void itemDestroyed(QObject* item) override;
    static zanth2d::ZTImageNode* imageNodeOf(zanth2d::ZTNode* node);

private:
    // The source each Qt Quick Image was last loaded from.
    QHash<QQuickItem*, QUrl> m_sources;
};
