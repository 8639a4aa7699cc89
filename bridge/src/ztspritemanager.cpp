/*
 * Mirrors image items (QQuickImage and SimpleImage) in the scene graph. Each item's base node
 * holds at tag 0 either a sprite made from the source file, or, for an image QuickImageFill counts
 * as filled, an image node drawn from Qt Quick's own picture. createNodeFromItem picks one of
 * these, copies position, opacity and mirroring, and records the node under the item. Qt Quick
 * images connect no signals: itemContentChanged compares the source with m_sources and reloads
 * only on a new URL, then imageLookChanged swaps between the sprite and the image node. Other
 * image items report source and mirror changes by signal. A pixel format the game asks for is the
 * texture default only for the duration of one file load.
 */
#include "ztspritemanager.h"

#include "itemsignalrelay.h"
#include "quickimagefill.h"
#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"
#include "sprite_nodes/ZTImageNode.h"
#include "sprite_nodes/ZTSprite.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QUrl>
#include <QtDebug>

#include <private/qquickimage_p.h>

using namespace zanth2d;

namespace {

// QML keeps URLs as written: a relative one is taken from the file that declared the item.
QString loaderPath(QObject* item, const QUrl& url)
{
    QUrl resolved = url;
    // A relative URL on an item without a QML context is left relative.
    if (url.isRelative()) {
        if (QQmlContext* context = qmlContext(item))
            resolved = context->resolvedUrl(url);
    }
    return SceneGraphWrapper::getPlatformUrlString(resolved);
}

bool isImageItem(QObject* item)
{
    // Matched by class name, so subclasses of either type count too.
    return SceneGraphWrapper::inherits("QQuickImage", item) || SceneGraphWrapper::inherits("SimpleImage", item);
}

} // namespace

ZTSpriteManager::ZTSpriteManager(SceneGraphWrapper& wrapper, QObject* parent)
    : AbstractZTNodeManager(wrapper, parent)
{
}

bool ZTSpriteManager::canCreateNodeFromItem(QObject* item)
{
    return isImageItem(item);
}

void ZTSpriteManager::decodeSourcesAhead(QQuickItem* root)
{
    if (!root)
        return;
    // A filled image is drawn from Qt Quick's own picture: its file is never read here.
    if (isImageItem(root) && !QuickImageFill::isFilled(root)) {
        // Resolved as createSpriteFromSource resolves it, so the file decoded ahead is the one
        // loaded later.
        const QString path = loaderPath(root, root->property("source").toUrl());
        if (!path.isEmpty())
            ZTTextureCache::sharedTextureCache()->decodeAhead(path.toUtf8().constData());
    }
    // Recurses depth first through all child items, so one call on a root covers its whole tree.
    const auto children = root->childItems();
    for (QQuickItem* child : children)
        decodeSourcesAhead(child);
}

ZTNode* ZTSpriteManager::createNodeFromItem(QObject* item, ZTNode* parentNode)
{
    ZTNode* node = createBaseNodeAndAddToParent(item, parentNode);
    QQuickItem* quickItem = SceneGraphWrapper::castItem(item);
    if (!node || !quickItem)
        return node;
    // A filled image gets an image node without a texture, which QuickImageFill fills. Otherwise a
    // sprite is made; an empty or unreadable source adds no drawing, and the base node is still
    // placed.
    if (QuickImageFill::isFilled(quickItem)) {
        ZTImageNode* image = ZTImageNode::nodeWithTexture(nullptr, ZTSize());
        QuickImageFill::update(quickItem, image);
        node->addChild(image, 0, 0);
    } else if (ZTSprite* sprite = createSpriteFromSource(item)) {
        updateBlendFuncForSprite(sprite);
        updateSpriteSize(sprite, quickItem);
        sprite->setAnchorPoint(ZTPoint(0, 1));
        node->addChild(sprite, 0, 0);
    }
    applyItemPropertiesToNode(item, node);
    applyTransformOriginToNode(item, node);

    // A vertical mirror is a property a game declares itself, which marks nothing: it comes by signal, as
    // every change of the engine's own image does. The signals of the highest index first: the item's
    // table of connections is made once, at its size.
    if (item->property("mirrorY").isValid())
        ItemSignalRelay::connectSignal(item, SIGNAL(mirrorYChanged()), this,
                                       [this, quickItem] { updateMirrorYPropertyFromItem(quickItem); });
    if (auto* qtImage = qobject_cast<QQuickImageBase*>(item)) {
        // Qt Quick's Image marks every change of what it draws (source, mirroring, fill mode, alignment,
        // source size, a finished load, smoothing): read in the frame's pass, with no connection.
        m_sources.insert(quickItem, qtImage->source());
    } else {
        // These image items mark none of these changes, so mirror and source come by signal.
        ItemSignalRelay::connectSignal(item, SIGNAL(mirrorChanged()), this,
                                       [this, quickItem] { updateMirrorPropertyFromItem(quickItem); });
        ItemSignalRelay::connectSignal(item, SIGNAL(sourceChanged(QUrl)), this,
                                       [this, quickItem] { sourceChanged(quickItem); });
    }
    sceneGraphWrapper().connectItemSignals(item, this);
    // Recorded before the updates below: updateOpacityFromItem looks the node up by item and warns
    // when it finds none.
    insertNodeWithObjectAsKey(item, node);
    connectOpacityChangedSignals(quickItem);

    updateOpacityFromItem(item);
    updateMirrorPropertyFromItem(item);
    updateMirrorYPropertyFromItem(item);
    return node;
}

void ZTSpriteManager::updateBlendFuncForSprite(ZTSprite* sprite)
{
    // A texture format without alpha draws with ONE, ZERO, so the sprite's pixels replace whatever
    // lies under them.
    const ZTTexture2DPixelFormat format = sprite->getTexture()->getPixelFormat();
    if (format == kZTTexture2DPixelFormat_RGB888 || format == kZTTexture2DPixelFormat_RGB565)
        sprite->setBlendFunc(ztBlendFunc{GL_ONE, GL_ZERO});
}

ZTSprite* ZTSpriteManager::createSpriteFromSource(QObject* item)
{
    const QString path = loaderPath(item, item->property("source").toUrl());
    if (path.isEmpty())
        return nullptr;
    // The format set here is a global default, so it is put back straight after the load; a return
    // of 0 means nothing was set.
    const int format = setPixelFormat(*item, path);
    ZTSprite* sprite = ZTSprite::spriteWithFile(path.toUtf8().constData());
    resetPixelFormatToDefault(format);
    return sprite;
}

void ZTSpriteManager::updateSpriteSize(ZTSprite* sprite, QQuickItem* item)
{
    const ZTSize content = sprite->getContentSize();
    // SimpleImage is told the picture's own size in whole pixels, through a method called by name;
    // this happens even for an empty picture.
    if (SceneGraphWrapper::inherits("SimpleImage", item))
        QMetaObject::invokeMethod(item, "setSizeFromSceneGraph",
                                  Q_ARG(QSize, QSize(int(content.width), int(content.height))));
    // An empty image has nothing to stretch.
    if (content.width <= 0 || content.height <= 0)
        return;
    // The sprite stretches to the item's box: a 64x32 picture in a 128x32 item gets scales of 2
    // and 1.
    sprite->setScaleX(float(item->width() / content.width));
    sprite->setScaleY(float(item->height() / content.height));
}

void ZTSpriteManager::itemSizeChanged(QQuickItem* item)
{
    ZTNode* node = getNodeFromObject(item);
    // A filled image is fitted again by QuickImageFill, a sprite is rescaled, and the base class
    // then handles the rest of the size change.
    if (auto* image = imageNodeOf(node))
        QuickImageFill::update(item, image);
    else if (ZTSprite* sprite = getSpriteFromNode(node))
        updateSpriteSize(sprite, item);
    AbstractZTNodeManager::itemSizeChanged(item);
}

void ZTSpriteManager::updateOpacityFromItem(QObject* item)
{
    ZTNode* node = getNodeFromObject(item);
    if (!node) {
        qWarning() << "WARNING: ZTSpriteManager: no scene-graph node found for object"
                   << static_cast<const void*>(item);
        return;
    }
    ZTSprite* sprite = getSpriteFromNode(node);
    ZTImageNode* image = imageNodeOf(node);
    QQuickItem* quickItem = SceneGraphWrapper::castItem(item);
    if (!quickItem)
        return;
    const double opacity = effectiveOpacity(quickItem);
    // Opacity from 0 to 1 becomes a byte: 0.5 gives int(127.5), which is 127.
    if (sprite)
        sprite->setOpacity(GLubyte(int(opacity * 255.0) & 0xFF));
    else if (image)
        image->setOpacity(GLubyte(int(opacity * 255.0) & 0xFF));
    // An image without a picture still hides and shows its children with its opacity.
    updateVisibilityFromOpacity(quickItem, node, opacity);
}

void ZTSpriteManager::itemOpacityChanged(QQuickItem* item)
{
    updateOpacityFromItem(item);
}

void ZTSpriteManager::updateMirrorPropertyFromItem(QObject* item)
{
    // A filled image takes mirroring from its fill, so the whole fill is redone.
    if (ZTImageNode* image = imageNodeOf(getNodeFromObject(item))) {
        QuickImageFill::update(SceneGraphWrapper::castItem(item), image);
        return;
    }
    const QVariant mirror = item->property("mirror");
    // An item without a mirror property leaves the sprite's flip as it is.
    if (ZTSprite* sprite = getSpriteFromNode(getNodeFromObject(item)); sprite && mirror.isValid())
        sprite->setFlipX(mirror.toBool());
}

void ZTSpriteManager::updateMirrorYPropertyFromItem(QObject* item)
{
    const QVariant mirror = item->property("mirrorY");
    if (ZTSprite* sprite = getSpriteFromNode(getNodeFromObject(item)); sprite && mirror.isValid())
        sprite->setFlipY(mirror.toBool());
}

void ZTSpriteManager::sourceChanged(QQuickItem* item)
{
    ZTNode* node = getNodeFromObject(item);
    if (!node)
        return;
    if (ZTImageNode* image = imageNodeOf(node)) {
        QuickImageFill::update(item, image);
        return;
    }
    ZTSprite* sprite = getSpriteFromNode(node);
    const QString path = loaderPath(item, item->property("source").toUrl());
    if (path.isEmpty()) {
        // An image without a source shows nothing.
        if (sprite)
            node->removeChild(sprite, true);
        return;
    }
    // No sprite yet, because the source was empty or unreadable when the node was made: one is
    // built now.
    if (!sprite) {
        sprite = createSpriteFromSource(item);
        if (!sprite)
            return;
        node->addChild(sprite, 0, 0);
    } else {
        // A file that cannot be loaded leaves the sprite's texture as it was.
        sprite->initWithFile(path.toUtf8().constData());
    }
    // The texture may have a new format and a new size, so blending, scale and anchor are set
    // again.
    updateBlendFuncForSprite(sprite);
    updateSpriteSize(sprite, item);
    sprite->setAnchorPoint(ZTPoint(0, 1));
    updateOpacityFromItem(item);
    // The new texture would otherwise lose the item's mirroring.
    updateMirrorPropertyFromItem(item);
    updateMirrorYPropertyFromItem(item);
}

int ZTSpriteManager::setPixelFormat(const QObject& item, const QString& path)
{
    // An item without a pixelFormat property asks for the default (0).
    const QVariant value = item.property("pixelFormat");
    return setPixelFormatForImage(value.isValid() ? value.toInt() : 0, path, "ZTSpriteManager");
}

int ZTSpriteManager::setPixelFormatForImage(int format, const QString& path, const char* requester)
{
    // 0 asks for the default; a PVR file is loaded without setting a format.
    if (format == 0 || ZTTextureCache::isPVRFile(path.toUtf8().constData()))
        return 0;
    // A game's value must not reach the texture code as a format it cannot make.
    if (format < kZTTexture2DPixelFormat_RGBA8888 || format > kZTTexture2DPixelFormat_PVRTC2 ||
        !ZTTexture2D::canMakeFromImage(ZTTexture2DPixelFormat(format))) {
        qWarning().noquote() << QStringLiteral(
                                    "WARNING: %1: the pixelFormat %2 cannot be made from an image file, the "
                                    "default format is used for \"%3\"")
                                    .arg(QLatin1String(requester))
                                    .arg(format)
                                    .arg(path);
        return 0;
    }
    // Stays the default for every texture until resetPixelFormatToDefault; the returned format
    // tells the caller that a reset is needed.
    ZTTexture2D::setDefaultAlphaPixelFormat(ZTTexture2DPixelFormat(format));
    return format;
}

void ZTSpriteManager::resetPixelFormatToDefault(int format)
{
    // Only a call that set a format puts RGBA8888 back.
    if (format != 0)
        ZTTexture2D::setDefaultAlphaPixelFormat(kZTTexture2DPixelFormat_RGBA8888);
}

ZTSprite* ZTSpriteManager::getSpriteFromNode(ZTNode* node)
{
    // Tag 0 holds the drawing; the cast gives null when it holds an image node instead of a
    // sprite, or nothing at all.
    return node ? dynamic_cast<ZTSprite*>(node->getChildByTag(0)) : nullptr;
}

ZTImageNode* ZTSpriteManager::imageNodeOf(ZTNode* node)
{
    return node ? dynamic_cast<ZTImageNode*>(node->getChildByTag(0)) : nullptr;
}

void ZTSpriteManager::imageLookChanged(QQuickItem* item)
{
    ZTNode* node = getNodeFromObject(item);
    if (!node)
        return;
    ZTImageNode* image = imageNodeOf(node);
    // Switching to a fill: whatever drawing sits at tag 0 is removed first, so that the image node
    // can take the tag.
    if (QuickImageFill::isFilled(item)) {
        if (!image) {
            if (ZTNode* sprite = node->getChildByTag(0))
                node->removeChild(sprite, true);
            image = ZTImageNode::nodeWithTexture(nullptr, ZTSize());
            node->addChild(image, 0, 0);
        }
        QuickImageFill::update(item, image);
        updateOpacityFromItem(item);
        return;
    }
    if (image) {
        // Stretched whole again: the sprite draws it.
        node->removeChild(image, true);
        // Releases textures of the fill that no image node uses any more, now that this one is
        // gone.
        QuickImageFill::removeUnusedTextures();
        // Tag 0 is empty now, so sourceChanged builds a sprite from the source.
        sourceChanged(item);
    }
}

void ZTSpriteManager::itemContentChanged(QQuickItem* item)
{
    auto* qtImage = qobject_cast<QQuickImageBase*>(item);
    if (!qtImage)
        return;
    // Loading again only for a new source: the other marks are far more frequent.
    const QUrl source = qtImage->source();
    auto seen = m_sources.find(item);
    // Reloads on the first change seen for an item, or on a new URL. The look is still checked
    // every time, because fill mode and the other marks can change whether the image is filled.
    if (seen == m_sources.end() || *seen != source) {
        m_sources.insert(item, source);
        sourceChanged(item);
    }
    imageLookChanged(item);
    updateMirrorPropertyFromItem(item);
}

void ZTSpriteManager::itemDestroyed(QObject* item)
{
    m_sources.remove(static_cast<QQuickItem*>(item));
    // Read before the item is handed to the base class, while its node can still be looked up; the
    // fill's unused textures are released only when a filled image goes.
    const bool filled = imageNodeOf(getNodeFromObject(item)) != nullptr;
    AbstractZTNodeManager::itemDestroyed(item);
    if (filled)
        QuickImageFill::removeUnusedTextures();
}
