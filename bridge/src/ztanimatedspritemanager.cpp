/*
 * Builds and keeps the engine sprites behind QML sprite sequences. Each SpriteItem child of a
 * SpriteImageItem gets a ZTSprite, drawn through one batch node per sheet texture path and
 * animated by a retained action kept per item. A sheet is either a row of equal cells (frameX,
 * frameY, frameWidth, frameHeight, frameCount) or named frames from a JSON sheet, parsed once per
 * URL, with its frames cached by resolved sheet and name. Signals from the sprite items reach
 * handlers that edit texture rects, frames or flips, or that build a sprite which could not be
 * built before. A SpriteBatchContainerItem, if one exists, becomes the parent of new batches, and
 * its node cancels its parent's transform.
 */
#include "ztanimatedspritemanager.h"

#include "itemsignalrelay.h"
#include "scenegraphwrapper.h"
#include "ztspritesheetjson.h"

#include "ZTDirector.h"
#include "actions/ZTActionInstant.h"
#include "actions/ZTActionInterval.h"
#include "actions/ZTAnimate.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "platform/ZTFileData.h"
#include "sprite_nodes/ZTSprite.h"
#include "sprite_nodes/ZTSpriteBatchNode.h"
#include "sprite_nodes/ZTSpriteFrame.h"
#include "sprite_nodes/ZTSpriteFrameCache.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QtDebug>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace zanth2d;

namespace {

// The file reader's own failure line is left out while it lives: the caller tells of the failure.
class QuietFileReads
{
public:
    // Saves the file reader's popup setting and then turns it off. The destructor puts back the
    // saved value, so nested scopes restore in reverse order.
    QuietFileReads() : m_notify(ZTFileUtils::getIsPopupNotify()) { ZTFileUtils::setIsPopupNotify(false); }
    ~QuietFileReads() { ZTFileUtils::setIsPopupNotify(m_notify); }
    // Copying is refused so that the saved setting is restored exactly once.
    QuietFileReads(const QuietFileReads&) = delete;
    QuietFileReads& operator=(const QuietFileReads&) = delete;

private:
    bool m_notify;
};

// Marks a node as a sprite made by createSprite. animatedSprite, itemZChanged and the resume and
// destroy paths check this tag before they cast a node to ZTSprite.
constexpr int kAnimatedSpriteTag = 20;
// Set on the retained animation action. getActionByTag uses it to tell whether the action is
// already on the node, so the same action is never started twice.
constexpr int kAnimationActionTag = 10;

// The finish actions retain their target: this small object, not the manager (which Qt deletes), so an
// action that outlives the manager calls nothing.
class FinishTarget : public ZTObject
{
public:
    // The QPointer becomes null once the manager QObject is destroyed. forget clears it earlier,
    // in the manager's destructor.
    explicit FinishTarget(ZTAnimatedSpriteManager* manager) : m_manager(manager) {}
    void forget() { m_manager = nullptr; }
    void finished(ZTNode* node, void* spriteItem)
    {
        if (m_manager)
            m_manager->sceneGraphAnimationFinished(node, spriteItem);
    }

private:
    QPointer<ZTAnimatedSpriteManager> m_manager;
};

// A sprite item's sequence is its QObject parent. A null item gives null.
QObject* sequenceOf(const QObject* spriteItem)
{
    return spriteItem ? spriteItem->parent() : nullptr;
}

// Divides by the director's content scale factor. For example, 64 pixels at a factor of 2 give 32
// points.
float pixelsToPoints(float pixels)
{
    return pixels / ZTDirector::sharedDirector()->getContentScaleFactor();
}

// The sequence's JSON sheet chosen for the content scale, resolved against the QML file that named it.
QUrl sheetUrlOf(QObject* sequence)
{
    // A relative URL is resolved against the QML context of the sequence. An absolute URL, or a
    // sequence with no context, comes back unchanged.
    const QUrl url = sequence->property("modifiedSpriteSheetFilename").toUrl();
    if (url.isRelative()) {
        if (QQmlContext* context = qmlContext(sequence))
            return context->resolvedUrl(url);
    }
    return url;
}

// Autoreleased: count cells of the sheet in a row from firstCell (points).
ZTAnimation::FrameArray* sheetFrames(ZTTexture2D* texture, const ZTRect& firstCell, int count)
{
    // Each cell steps right by the cell width on the same row. A first cell at x 10 with width 32
    // and a count of 3 gives cells at x 10, 42 and 74. A count of zero or less gives an empty
    // array. The frames are not rotated, have zero offset, and take the cell size as their
    // original size.
    auto* frames = new ZTAnimation::FrameArray();
    frames->autorelease();
    for (int i = 0; i < count; ++i) {
        const ZTRect cell(firstCell.origin.x + float(i) * firstCell.size.width, firstCell.origin.y,
                          firstCell.size.width, firstCell.size.height);
        frames->addObject(ZTSpriteFrame::frameWithTexture(texture, cell, false, ZTPoint(0, 0), cell.size));
    }
    return frames;
}

ZTAnimate* animateOf(ZTSprite* sprite)
{
    // Returns the ZTAnimate that createSprite stored as the sprite's user data. It is set only
    // when an action was made, which is why callers first check m_actions.
    return static_cast<ZTAnimate*>(sprite->getUserData());
}

} // namespace

// The finish target is made once per manager and is the only object the finish actions call back
// into.
ZTAnimatedSpriteManager::ZTAnimatedSpriteManager(SceneGraphWrapper& wrapper, QObject* parent)
    : ZTSpriteManager(wrapper, parent), m_finishTarget(new FinishTarget(this))
{
}

ZTAnimatedSpriteManager::~ZTAnimatedSpriteManager()
{
    // The target is cleared before this reference is released, so a finish action that still
    // retains the target calls nothing.
    static_cast<FinishTarget*>(m_finishTarget)->forget();
    m_finishTarget->release();
    // These release the references taken by createSprite (one per action), by the batch list (one
    // per batch) and by sheetAnimation (one per shared animation).
    for (ZTAction* action : std::as_const(m_actions))
        action->release();
    for (ZTSpriteBatchNode* batch : std::as_const(m_batchNodeList))
        batch->release();
    for (const auto& entry : m_sheetAnimations)
        entry.second->release();
}

// Only sequences and the batch container get nodes from this manager. Their SpriteItem children
// are handled inside createNodeFromItem.
bool ZTAnimatedSpriteManager::canCreateNodeFromItem(QObject* item)
{
    return SceneGraphWrapper::inherits("SpriteImageItem", item) ||
           SceneGraphWrapper::inherits("SpriteBatchContainerItem", item);
}

// The base node is made first. Without a node or a QQuickItem, it is returned with no signals
// hooked up.
ZTNode* ZTAnimatedSpriteManager::createNodeFromItem(QObject* item, ZTNode* parentNode)
{
    ZTNode* node = createBaseNodeAndAddToParent(item, parentNode);
    QQuickItem* quickItem = SceneGraphWrapper::castItem(item);
    if (!node || !quickItem)
        return node;
    sceneGraphWrapper().connectItemSignals(item, this);
    insertNodeWithObjectAsKey(item, node);

    // The container only records itself and fits its node to its parent. It has no sprites of its
    // own, so the method returns before the child loop.
    if (SceneGraphWrapper::inherits("SpriteBatchContainerItem", item)) {
        m_containerItem = item;
        m_containerNode = node;
        updateSpriteBatchContainerDimensions();
        return node;
    }

    // Every SpriteItem child gets its sprite, its property relays and its ancestor relays. Other
    // children are skipped.
    const QObjectList children = item->children();
    for (QObject* child : children) {
        if (!child->inherits("SpriteItem"))
            continue;
        createSprite(child, node);
        sceneGraphWrapper().connectItemSignals(child, this);
        connectSpriteSignals(child);
        if (QQuickItem* childItem = SceneGraphWrapper::castItem(child))
            relayAncestorChanges(childItem);
    }

    // A valid property means the sequence declares a JSON sheet. Its texture path is worked out
    // now only when a file is named, and again on every change.
    if (item->property("modifiedSpriteSheetFilename").isValid()) {
        ItemSignalRelay::connectSignal(item, SIGNAL(modifiedSpriteSheetFilenameChanged()), this,
                                       [this, item] { modifiedSpriteSheetFilenameChanged(item); });
        if (!item->property("modifiedSpriteSheetFilename").toUrl().isEmpty())
            updateModifiedSpriteSheetFilename(item);
    }
    ItemSignalRelay::connectSignal(item, SIGNAL(animationChanged(QString)), this,
                                   [this, item] { updateActiveAnimation(item); });
    connectOpacityChangedSignals(quickItem);
    applyItemPropertiesToNode(item, node);
    applyTransformOriginToNode(item, node);
    // Shows and starts the sequence's current animation now that its sprites exist.
    updateCurrentAnimationForSpriteImage(item);
    return node;
}

// Connects a no-argument signal of the sprite item to a member handler that takes the item.
// Several signals share one handler, for example both source signals and both mirror signals.
void ZTAnimatedSpriteManager::connectSpriteSignals(QObject* child)
{
    const auto relay = [this, child](const char* signal,
                                     void (ZTAnimatedSpriteManager::*reaction)(QObject*)) {
        ItemSignalRelay::connectSignal(child, signal, this,
                                       [this, child, reaction] { (this->*reaction)(child); });
    };
    relay(SIGNAL(sourceChanged()), &ZTAnimatedSpriteManager::sourceChanged);
    relay(SIGNAL(spriteSheetFilenameHasChanged(QUrl)), &ZTAnimatedSpriteManager::sourceChanged);
    relay(SIGNAL(runningChanged()), &ZTAnimatedSpriteManager::spriteRunningChanged);
    // frameWidth and frameHeight are aliases of the size, and Qt 6 does not signal an alias to
    // connections made from C++: the size's own signals stand in for them.
    ItemSignalRelay::connectSignal(child, SIGNAL(widthChanged()), this,
                                   [this, child] { frameSizeChanged(child, true); });
    ItemSignalRelay::connectSignal(child, SIGNAL(heightChanged()), this,
                                   [this, child] { frameSizeChanged(child, false); });
    relay(SIGNAL(frameXChanged()), &ZTAnimatedSpriteManager::frameXChanged);
    relay(SIGNAL(frameYChanged()), &ZTAnimatedSpriteManager::frameYChanged);
    relay(SIGNAL(frameNumberChanged()), &ZTAnimatedSpriteManager::frameNumberChanged);
    relay(SIGNAL(frameNamesChanged()), &ZTAnimatedSpriteManager::frameNamesChanged);
    relay(SIGNAL(mirrorXChanged()), &ZTAnimatedSpriteManager::mirrorChanged);
    relay(SIGNAL(mirrorYChanged()), &ZTAnimatedSpriteManager::mirrorChanged);
}

// Earlier relays of this sprite are disconnected first, so repeated calls never add duplicates.
// One zChanged and one parentChanged connection is then made per ancestor, up to the root.
void ZTAnimatedSpriteManager::relayAncestorChanges(QQuickItem* spriteItem)
{
    QList<QMetaObject::Connection>& relays = m_ancestorRelays[spriteItem];
    for (const QMetaObject::Connection& relay : std::as_const(relays))
        disconnect(relay);
    relays.clear();
    for (QQuickItem* ancestor = spriteItem->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        relays.append(
            connect(ancestor, &QQuickItem::zChanged, this, [this, spriteItem] { itemZChanged(spriteItem); }));
        // Without a new parent an ancestor is not shown, or is being destroyed: nothing to restack.
        relays.append(
            connect(ancestor, &QQuickItem::parentChanged, this, [this, spriteItem](QQuickItem* parent) {
                // A reparented ancestor changes the chain above the sprite. The relays are rebuilt
                // for the new chain, and the sprite is restacked against its new neighbours.
                if (!parent)
                    return;
                relayAncestorChanges(spriteItem);
                restackInBatchNode(spriteItem);
            }));
    }
}

// A batched sprite is taken out of the atlas and inserted again at the index that
// insertSpriteToBatchNode works out from the current stacking. A sprite with no batch is left as
// it is.
void ZTAnimatedSpriteManager::restackInBatchNode(QObject* spriteItem)
{
    ZTSprite* sprite = animatedSprite(spriteItem);
    if (ZTSpriteBatchNode* batch = sprite ? sprite->getSpriteBatchNode() : nullptr) {
        batch->removeSpriteFromAtlas(sprite);
        insertSpriteToBatchNode(sprite, batch, spriteItem);
    }
}

// Resolves a relative URL against the item's QML context, then turns it into the platform path
// string.
QString ZTAnimatedSpriteManager::resolvedPlatformPath(QObject* item, const QUrl& url) const
{
    QUrl resolved = url;
    if (url.isRelative()) {
        if (QQmlContext* context = qmlContext(item))
            resolved = context->resolvedUrl(url);
    }
    return SceneGraphWrapper::getPlatformUrlString(resolved);
}

// Returns null when the item has no node or its node lacks the animated sprite tag, so callers can
// pass any item.
ZTSprite* ZTAnimatedSpriteManager::animatedSprite(QObject* spriteItem) const
{
    ZTNode* node = getNodeFromObject(spriteItem);
    if (!node || node->getTag() != kAnimatedSpriteTag)
        return nullptr;
    return static_cast<ZTSprite*>(node);
}

// A name that gives no frame is skipped, so the array can be shorter than the list. The first
// name's original pixel size is written back to frameWidth and frameHeight, but only if that first
// frame was found.
ZTAnimation::FrameArray* ZTAnimatedSpriteManager::framesFromNames(const QStringList& names,
                                                                  QObject* spriteItem)
{
    auto* frames = new ZTAnimation::FrameArray();
    frames->autorelease();
    for (int i = 0; i < names.size(); ++i) {
        ZTSpriteFrame* frame = createSpriteFrameFromFrameName(names.at(i), *spriteItem);
        if (frame)
            frames->addObject(frame);
        if (i == 0 && frame) {
            const ZTSize original = frame->getOriginalSizeInPixels();
            spriteItem->setProperty("frameWidth", double(original.width));
            spriteItem->setProperty("frameHeight", double(original.height));
        }
    }
    return frames;
}

// Returns null and builds nothing when the item has no sequence, the sequence has no node, no
// image or sheet is named, the texture path is empty, or a cell-mode frame size is negative.
ZTSprite* ZTAnimatedSpriteManager::createSprite(QObject* spriteItem, ZTNode* sequenceNode)
{
    QObject* sequence = sequenceOf(spriteItem);
    if (!sequence || !sequenceNode)
        return nullptr;
    // The item's own source comes first. Without one, the sequence's spriteSheetSource is used.
    QUrl url = spriteItem->property("source").toUrl();
    if (url.isEmpty())
        url = sequence->property("spriteSheetSource").toUrl();
    const QUrl sheet = spriteItem->property("spriteSheetFilename").toUrl();
    if (url.isEmpty() && sheet.isEmpty())
        return nullptr;
    // JSON mode is chosen by the sheet URL text containing ".json". Its texture then comes from
    // the sequence's spriteSheetSourceForJsonFile, which updateModifiedSpriteSheetFilename sets.
    const bool jsonMode = !sheet.isEmpty() && sheet.toString().contains(QLatin1String(".json"));
    const QString texturePath =
        jsonMode ? resolvedPlatformPath(sequence, sequence->property("spriteSheetSourceForJsonFile").toUrl())
                 : resolvedPlatformPath(spriteItem, url);
    if (texturePath.isEmpty() || (!jsonMode && !frameSizeAllowed(spriteItem)))
        return nullptr;

    // The pixel format is taken from the item, else from the sequence, else 0. The batch z is
    // chosen the same way.
    int format = 0;
    if (spriteItem->property("pixelFormat").isValid())
        format = spriteItem->property("pixelFormat").toInt();
    else if (sequence->property("pixelFormat").isValid())
        format = sequence->property("pixelFormat").toInt();
    QVariant batchZValue = spriteItem->property("spriteBatchNodeZ");
    if (!batchZValue.isValid())
        batchZValue = sequence->property("spriteBatchNodeZ");
    // When the value is missing or not an integer, hasBatchZ stays false, and the batch is added
    // with the default z.
    bool hasBatchZ = false;
    const int batchZ = batchZValue.toInt(&hasBatchZ);

    // There is one batch per texture path. Every sprite of that image shares it, whatever its
    // sequence.
    ZTSpriteBatchNode* batch = m_batchNodes.value(texturePath);
    if (!batch) {
        QVariantMap json;
        if (jsonMode) {
            json = getJsonFileContentFromUrl(sheetUrlOf(sequence));
            // A sheet file that can't be read has told so: its image is not looked for as well.
            if (json.isEmpty())
                return nullptr;
        }
        batch = loadSheetBatchNode(format, jsonMode ? &json : nullptr, texturePath);
        if (!batch)
            return nullptr;
        // The list holds exactly one reference per batch. The map can hold the same batch under
        // more than one path.
        if (!m_batchNodeList.contains(batch)) {
            batch->retain();
            m_batchNodeList.append(batch);
        }
        // A new batch goes under the container when there is one, otherwise under the scene layer.
        ZTNode* target = m_containerNode ? m_containerNode : sceneGraphScene();
        if (!target)
            return nullptr;
        if (hasBatchZ)
            target->addChild(batch, batchZ);
        else
            target->addChild(batch);
        // The scene layer sits at (0, window height): this is the window's origin.
        if (!m_containerNode)
            batch->setPosition(ZTPoint(0, -ZTDirector::sharedDirector()->getWinSize().height));
        m_batchNodes.insert(texturePath, batch);
    } else if (!m_containerNode || batch->getParent() != m_containerNode) {
        // A batch made before the container stays the scene's, and is placed as the scene's batches are.
        placeBatchAfterItems(batch);
    }

    ZTAnimation::FrameArray* frames = nullptr;
    ZTAnimation* sharedAnimation = nullptr;
    int frameCount = 0;
    // frameCount is set to the number of names even when some names give no frame.
    if (jsonMode) {
        const QStringList names = spriteItem->property("frameNames").toStringList();
        if (names.isEmpty())
            return nullptr;
        spriteItem->setProperty("frameCount", int(names.size()));
        frames = framesFromNames(names, spriteItem);
        frameCount = int(names.size());
    } else {
        // In cell mode, framesOnSheet limits frameCount to the cells the row holds. frameDuration
        // is in milliseconds, so 100 gives a delay of 0.1 s.
        frameCount = framesOnSheet(spriteItem, batch->getTexture());
        const float x = spriteItem->property("frameX").toFloat();
        const float y = spriteItem->property("frameY").toFloat();
        const float width = spriteItem->property("frameWidth").toFloat();
        const float height = spriteItem->property("frameHeight").toFloat();
        const float delay = float(spriteItem->property("frameDuration").toDouble() * 0.001);
        const ZTRect firstCell(x, y, width, height);
        // Two or more cells share one animation keyed by texture, first cell, count and delay.
        // Every sprite with the same row reuses it until a frame edit calls ownAnimation.
        if (frameCount >= 2) {
            sharedAnimation = sheetAnimation(batch->getTexture(), firstCell, frameCount, delay);
            frames = sharedAnimation->getFrames();
        } else {
            frames = sheetFrames(batch->getTexture(), firstCell, frameCount);
        }
    }
    // A frameCount of zero gives an empty array, so no sprite is made.
    if (frames->count() == 0)
        return nullptr;

    // The frame the item shows, declared or set before the node was made, as a later frameNumber shows it.
    const int shown = std::clamp(spriteItem->property("frameNumber").toInt(), 0, int(frames->count()) - 1);
    // For example, a frameNumber of 7 with 4 frames shows frame 3, and a negative frameNumber
    // shows frame 0.
    ZTSprite* sprite = ZTSprite::spriteWithSpriteFrame(frames->getObjectAtIndex(unsigned(shown)));
    if (!sprite)
        return nullptr;
    // Only sprites with two or more frames animate. loop gives an endless repeat. A positive
    // repeatCount repeats that many times, then calls the finish target with the item. With
    // neither, the sprite keeps its one frame and gets no action.
    if (frameCount >= 2) {
        ZTAnimation* animation =
            sharedAnimation ? sharedAnimation
                            : ZTAnimation::animationWithFrames(
                                  frames, float(spriteItem->property("frameDuration").toDouble() * 0.001));
        const int repeatCount = spriteItem->property("repeatCount").toInt();
        ZTAnimate* animate = nullptr;
        ZTAction* action = nullptr;
        if (spriteItem->property("loop").toBool()) {
            animate = ZTAnimate::actionWithAnimation(animation);
            action = ZTRepeatForever::actionWithAction(animate);
        } else if (repeatCount > 0) {
            animate = ZTAnimate::actionWithAnimation(animation,
                                                     spriteItem->property("restoreOriginalFrame").toBool());
            action = ZTSequence::actionOneTwo(
                ZTRepeat::actionWithAction(animate, unsigned(repeatCount)),
                ZTCallFuncND::actionWithTarget(m_finishTarget, callfuncND_selector(FinishTarget::finished),
                                               spriteItem));
        }
        // The action is retained here. An earlier action of the same item is released, so the map
        // holds one reference per item.
        if (action) {
            action->setTag(kAnimationActionTag);
            action->retain();
            if (ZTAction* previous = m_actions.value(spriteItem))
                previous->release();
            m_actions.insert(spriteItem, action);
            // The user data holds the inner ZTAnimate, not the repeat or sequence around it, so
            // frame edits reach the animation itself.
            sprite->setUserData(animate);
        }
    }

    updateBlendFuncForSprite(sprite);
    // Every sprite starts hidden. updateCurrentAnimationForSpriteImage shows the one the sequence
    // names as its current animation.
    sprite->setIsVisible(false);
    sprite->setTag(kAnimatedSpriteTag);
    // The manager's reference, released when the item goes.
    sprite->retain();
    insertNodeWithObjectAsKey(spriteItem, sprite);
    // The anchor is the top left, in the engine's y-up space.
    sprite->setAnchorPoint(ZTPoint(0, 1));
    sprite->setFlipX(spriteItem->property("mirrorX").toBool());
    sprite->setFlipY(spriteItem->property("mirrorY").toBool());
    insertSpriteToBatchNode(sprite, batch, spriteItem);
    // The sprite takes the vertex z of the nearest node, from the sequence's node upward, whose
    // vertex z is not zero.
    for (ZTNode* level = sequenceNode; level; level = level->getParent()) {
        if (level->getVertexZ() != 0) {
            sprite->setVertexZ(level->getVertexZ());
            break;
        }
    }
    sequenceNode->addChild(sprite);
    // Batched quads are built from the cached world transforms, which a batch node drawn before this
    // subtree is visited would otherwise find unset.
    if (QQuickItem* sequenceItem = SceneGraphWrapper::castItem(sequence);
        sequenceItem && sceneGraphWrapper().getNodeFromObject(sequenceItem))
        sceneGraphWrapper().updateItemPositionAndRotationImmediately(sequenceItem);
    return sprite;
}

// Makes at most one reorder: at the first later sibling with the same z order that is not one of
// this manager's batches. A batch with no such sibling after it, or with no parent, is left in
// place.
void ZTAnimatedSpriteManager::placeBatchAfterItems(ZTSpriteBatchNode* batch)
{
    // A batch kept from an earlier scene sits before the nodes of the items loaded since: drawn before
    // they are visited, it would build its quads from their places of the frame before. After them
    // again, as when it was made.
    ZTNode* scene = batch->getParent();
    ZTArray* siblings = scene ? scene->getChildren() : nullptr;
    if (!siblings)
        return;
    // The search starts just after the batch's own index among its siblings.
    for (unsigned i = siblings->indexOfObject(batch) + 1; i < siblings->count(); ++i) {
        auto* sibling = static_cast<ZTNode*>(siblings->objectAtIndex(i));
        if (sibling->getZOrder() == batch->getZOrder() &&
            !m_batchNodeList.contains(dynamic_cast<ZTSpriteBatchNode*>(sibling))) {
            scene->reorderChild(batch, batch->getZOrder());
            return;
        }
    }
}

// Walks the batch's sprites from last to first and inserts the new sprite right after the first
// one that should be drawn below it. If no such sprite is found, it goes in at index 0.
void ZTAnimatedSpriteManager::insertSpriteToBatchNode(ZTSprite* sprite, ZTSpriteBatchNode* batch,
                                                      const QObject* spriteItem)
{
    QQuickItem* mine = SceneGraphWrapper::castItem(sequenceOf(spriteItem));
    ZTArray* descendants = batch->getDescendants();
    const int count = descendants ? int(descendants->count()) : 0;
    unsigned int index = 0;
    for (int k = count - 1; k >= 0; --k) {
        auto* other = static_cast<ZTSprite*>(descendants->objectAtIndex(unsigned(k)));
        QObject* otherItem = getObjectFromNode(other);
        QQuickItem* theirs = SceneGraphWrapper::castItem(sequenceOf(otherItem));
        // Sprites whose sequence, or the new sprite's sequence, is not a QQuickItem are skipped.
        if (!theirs || !mine)
            continue;
        // A sprite of the same sequence is placed directly after its sibling sprites.
        if (theirs == mine) {
            index = other->getAtlasIndex() + 1;
            break;
        }
        QQuickItem* ancestor = nullptr;
        // Finds the nearest common ancestor of the two sequences, starting above each of them.
        for (QQuickItem* a = theirs->parentItem(); a && !ancestor; a = a->parentItem()) {
            for (QQuickItem* b = mine->parentItem(); b; b = b->parentItem()) {
                if (a == b) {
                    ancestor = a;
                    break;
                }
            }
        }
        // Sequences in separate trees stop the search, and the index stays as it is.
        if (!ancestor)
            break;
        // Under the common ancestor, the two children that contain each sequence are compared,
        // first by z and then by child order. For example, with a z of 0 on theirs and 1 on mine,
        // mine goes after their sprite at atlas index 4, so at index 5.
        QQuickItem* theirTop = theirs;
        while (theirTop->parentItem() != ancestor)
            theirTop = theirTop->parentItem();
        QQuickItem* myTop = mine;
        while (myTop->parentItem() != ancestor)
            myTop = myTop->parentItem();
        if (theirTop->z() < myTop->z()) {
            index = other->getAtlasIndex() + 1;
            break;
        }
        // A sprite stacked above the new one is passed over, and the search goes on to earlier
        // sprites.
        if (myTop->z() < theirTop->z())
            continue;
        const QList<QQuickItem*> siblings = ancestor->childItems();
        if (siblings.indexOf(theirTop) < siblings.indexOf(myTop)) {
            index = other->getAtlasIndex() + 1;
            break;
        }
    }
    batch->insertChild(sprite, index);
}

// Returns null when the item has no sequence or the sheet's texture has no batch yet, so
// createSprite has to load the batch before asking for names.
ZTSpriteFrame* ZTAnimatedSpriteManager::createSpriteFrameFromFrameName(const QString& name,
                                                                       const QObject& spriteItem)
{
    QObject* sequence = sequenceOf(&spriteItem);
    if (!sequence)
        return nullptr;
    const QUrl sheetUrl = sheetUrlOf(sequence);
    const QVariantMap json = getJsonFileContentFromUrl(sheetUrl);
    // Keyed by the resolved sheet, not the name as written: equal names in other folders are other frames.
    const QByteArray key = (sheetUrl.toString() + name).toUtf8();
    ZTSpriteFrameCache* cache = ZTSpriteFrameCache::sharedSpriteFrameCache();
    if (ZTSpriteFrame* cached = cache->spriteFrameByName(key.constData()))
        return cached;
    const QUrl textureUrl = sequence->property("spriteSheetSourceForJsonFile").toUrl();
    ZTSpriteBatchNode* batch = m_batchNodes.value(resolvedPlatformPath(sequence, textureUrl));
    if (!batch)
        return nullptr;
    ZTSpriteFrame* frame = frameOnTexture(json, name, batch->getTexture(), textureUrl.toString());
    if (frame)
        cache->addSpriteFrame(frame, key.constData());
    return frame;
}

// Reads the file quietly first, so an unreadable image gives this manager's one warning and
// nothing else.
ZTSpriteBatchNode* ZTAnimatedSpriteManager::loadSheetBatchNode(int format, const QVariantMap* sheet,
                                                               const QString& texturePath)
{
    // An image that cannot be read is told of once, not also the pixel format it would have been made in.
    bool readable = false;
    {
        const QuietFileReads quiet;
        readable = ZTFileData(texturePath.toLocal8Bit().constData(), "rb").getBuffer() != nullptr;
    }
    if (!readable) {
        qWarning().noquote()
            << "WARNING: ZTAnimatedSpriteManager: the sprite sheet image could not be loaded:" << texturePath;
        return nullptr;
    }
    // An explicit format wins. With format 0, a JSON sheet's own format is used.
    if (format == 0 && sheet)
        format = ZTSpriteSheetJson::pixelFormat(*sheet, texturePath);
    format = setPixelFormatForImage(format, texturePath, "ZTAnimatedSpriteManager");
    // One line below tells of an image that cannot be loaded, not the file reader's and the batch node's too.
    ZTTexture2D* texture = nullptr;
    {
        const QuietFileReads quiet;
        texture = ZTTextureCache::sharedTextureCache()->addImage(texturePath.toLocal8Bit().constData());
    }
    ZTSpriteBatchNode* batch = texture ? ZTSpriteBatchNode::batchNodeWithTexture(texture) : nullptr;
    // The pixel format is reset right after the texture is made, so later images load with the
    // default format.
    resetPixelFormatToDefault(format);
    if (!batch)
        qWarning().noquote()
            << "WARNING: ZTAnimatedSpriteManager: the sprite sheet image could not be loaded:" << texturePath;
    return batch;
}

// Returns null when the sheet has no such frame, or when the frame reaches past the texture's
// pixel size.
ZTSpriteFrame* ZTAnimatedSpriteManager::frameOnTexture(const QVariantMap& sheet, const QString& name,
                                                       ZTTexture2D* texture, const QString& textureUrl)
{
    const std::optional<ZTSpriteSheetJson::Frame> data = ZTSpriteSheetJson::frame(sheet, name, textureUrl);
    if (!data)
        return nullptr;
    // A frame reaching past its texture is as corrupt as a negative one.
    const ZTSize size = texture->getContentSizeInPixels();
    // A rotated frame occupies its width and height swapped. For example, x 100, width 50 and
    // height 20, rotated, reach to 120 on the right and y + 50 at the bottom.
    const float right = float(data->x) + float(data->rotated ? data->height : data->width);
    const float bottom = float(data->y) + float(data->rotated ? data->width : data->height);
    if (right > size.width || bottom > size.height) {
        qWarning().noquote() << "WARNING: ZTAnimatedSpriteManager: the frame \"" + name +
                                    "\" lies outside its texture \"" + textureUrl + "\" and is refused";
        return nullptr;
    }
    return ZTSpriteFrame::frameWithTexture(
        texture, ZTRect(float(data->x), float(data->y), float(data->width), float(data->height)),
        data->rotated, ZTPoint(data->offsetX, data->offsetY),
        ZTSize(float(data->originalWidth), float(data->originalHeight)));
}

QVariantMap ZTAnimatedSpriteManager::getJsonFileContentFromUrl(const QUrl& url)
{
    // An empty result counts as a miss. A sheet that parsed to nothing is stored, but it is read
    // and parsed again on the next call.
    const QVariantMap cached = m_jsonCache.value(url);
    if (!cached.isEmpty())
        return cached;
    const QString path = SceneGraphWrapper::getPlatformUrlString(url);
    // A URL with no platform path gives an empty map and is not stored.
    if (path.isEmpty())
        return {};
    // The sheet's own warning tells of a file that cannot be read: the file reader's is not added.
    const QuietFileReads quiet;
    const ZTFileData data(path.toLocal8Bit().constData(), "rb");
    // The buffer is copied into a QByteArray before parsing, at the size the reader reported.
    const QByteArray text(reinterpret_cast<const char*>(data.getBuffer()), int(data.getSize()));
    const QVariantMap sheet = ZTSpriteSheetJson::parse(text, url.toString());
    m_jsonCache.insert(url, sheet);
    return sheet;
}

// Sets spriteSheetSourceForJsonFile to the texture the sheet names. When the sheet gives no
// texture, the property keeps its old value.
void ZTAnimatedSpriteManager::updateModifiedSpriteSheetFilename(QObject* sequence)
{
    const QUrl sheetUrl = sheetUrlOf(sequence);
    const QString texture = ZTSpriteSheetJson::texturePath(sheetUrl, getJsonFileContentFromUrl(sheetUrl));
    if (texture.isEmpty())
        return;
    sequence->setProperty("spriteSheetSourceForJsonFile", QUrl(texture));
}

void ZTAnimatedSpriteManager::modifiedSpriteSheetFilenameChanged(QObject* sequence)
{
    updateModifiedSpriteSheetFilename(sequence);
}

void ZTAnimatedSpriteManager::updateActiveAnimation(QObject* sequence)
{
    updateCurrentAnimationForSpriteImage(sequence);
}

// Finds the sprite named by the sequence's currentAnimation, shows it, and applies its properties
// and the sequence's opacity. The sprite then runs or pauses according to its running property.
void ZTAnimatedSpriteManager::updateCurrentAnimationForSpriteImage(QObject* sequence)
{
    const QVariant current = sequence->property("currentAnimation");
    QObject* spriteItem = current.value<QObject*>();
    if (!spriteItem) {
        // A sequence whose sprites have not come yet has none: nothing to tell.
        if (current.isValid())
            qWarning("WARNING: cant convert currentAnimation to QObject!");
        return;
    }
    // A current animation whose sprite was never built, for example one refused for its frame
    // size, is ignored.
    ZTNode* node = getNodeFromObject(spriteItem);
    if (!node)
        return;
    node->setIsVisible(true);
    applyItemPropertiesToNode(spriteItem, node);
    updateSpriteOpacityFromItem(spriteItem);
    if (spriteItem->property("running").toBool()) {
        ZTAction* action = m_actions.value(spriteItem);
        // A finished action is no longer on its node, so the same retained action is run again.
        if (!node->getActionByTag(kAnimationActionTag) && action)
            node->runAction(action);
        node->resumeSchedulerAndActions();
    } else {
        node->pauseSchedulerAndActions();
    }
    // Turned off every time the engine takes over showing this sprite.
    spriteItem->setProperty("qmlAnimationTimerEnabled", false);
}

// Pauses when run is false. Otherwise it resumes and, if the tagged action is not on the node,
// starts the retained action from the beginning.
void ZTAnimatedSpriteManager::resumeSpriteAnimationOrRestart(QObject* spriteItem, ZTNode* node, bool run)
{
    if (!node || node->getTag() != kAnimatedSpriteTag)
        return;
    if (!run) {
        node->pauseSchedulerAndActions();
        return;
    }
    node->resumeSchedulerAndActions();
    ZTAction* action = m_actions.value(spriteItem);
    if (!node->getActionByTag(kAnimationActionTag) && action)
        node->runAction(action);
}

void ZTAnimatedSpriteManager::spriteRunningChanged(QObject* spriteItem)
{
    if (ZTNode* node = getNodeFromObject(spriteItem))
        resumeSpriteAnimationOrRestart(spriteItem, node, spriteItem->property("running").toBool());
}

// Also called for sequences. Their node has no sprite tag, so they only change visibility and the
// resume call returns early.
void ZTAnimatedSpriteManager::itemVisibleChanged(QQuickItem* item)
{
    QQuickItem* parent = item->parentItem();
    // A new parent shows the item before it has a node of its own (it gets one when the move arrives).
    if (parent && parent->isVisible() && sceneGraphWrapper().getNodeFromObject(parent))
        sceneGraphWrapper().updateItemPositionAndRotationImmediately(parent);
    ZTNode* node = getNodeFromObject(item);
    if (!node)
        return;
    node->setIsVisible(item->isVisible());
    resumeSpriteAnimationOrRestart(item, node, item->isVisible() && item->property("running").toBool());
}

void ZTAnimatedSpriteManager::itemSizeChanged(QQuickItem* item)
{
    AbstractZTNodeManager::itemSizeChanged(item);
}

// Ignores items with no action, which covers items already destroyed, since itemDestroyed takes
// their action.
void ZTAnimatedSpriteManager::sceneGraphAnimationFinished(ZTNode*, void* spriteItem)
{
    auto* item = static_cast<QObject*>(spriteItem);
    if (!item || !m_actions.contains(item)) {
        qWarning()
            << "WARNING: ZTAnimatedSpriteManager: sprite item that finished scene-graph animation could "
               "not be found with address:"
            << spriteItem;
        return;
    }
    // Told after the action step, when the action is off its node: a handler that plays the sprite
    // again (a "to" naming its own animation) must find nothing running to resume.
    QMetaObject::invokeMethod(item, "animationFinishedFromSceneGraph", Qt::QueuedConnection);
}

// The item here is the sequence. Only its current sprite follows the new opacity.
void ZTAnimatedSpriteManager::itemOpacityChanged(QQuickItem* item)
{
    QVariant current = item->property("currentAnimation");
    QObject* spriteItem = current.value<QObject*>();
    if (!spriteItem) {
        if (current.isValid())
            qWarning("WARNING: cant convert currentAnimation to QObject!");
        return;
    }
    updateSpriteOpacityFromItem(spriteItem);
}

// Gives the sprite the sequence's effective opacity. For example, 0.5 becomes int(127.5), which is
// 127, and 1.0 becomes 255.
void ZTAnimatedSpriteManager::updateSpriteOpacityFromItem(QObject* spriteItem)
{
    ZTSprite* sprite = animatedSprite(spriteItem);
    QQuickItem* sequence = SceneGraphWrapper::castItem(sequenceOf(spriteItem));
    if (!sprite || !sequence)
        return;
    const double opacity = effectiveOpacity(sequence);
    sprite->setOpacity(GLubyte(int(opacity * 255.0) & 0xFF));
    updateVisibilityFromOpacity(sequence, sprite, opacity);
}

// An animated sprite first gets its own copy of a shared animation, then moves every frame. Frame
// i goes to frameX + i × frameWidth pixels, so at a factor of 2 with frameX 64 and width 32, frame
// 2 lands at 64 points.
void ZTAnimatedSpriteManager::frameXChanged(QObject* spriteItem)
{
    ZTSprite* sprite = animatedSprite(spriteItem);
    if (!sprite)
        return;
    const float x = spriteItem->property("frameX").toFloat();
    if (m_actions.contains(spriteItem)) {
        const float width = spriteItem->property("frameWidth").toFloat();
        ZTAnimation::FrameArray* frames = ownAnimation(animateOf(sprite))->getFrames();
        for (unsigned int i = 0; frames && i < frames->count(); ++i) {
            ZTSpriteFrame* frame = frames->getObjectAtIndex(i);
            ZTRect rect = frame->getRect();
            rect.origin.x = pixelsToPoints(x + float(i) * width);
            frame->setRect(rect);
        }
    }
    // The displayed rect always moves to frameX itself, which is frame 0's place.
    ZTRect rect = sprite->getTextureRect();
    rect.origin.x = pixelsToPoints(x);
    sprite->setTextureRect(rect);
}

// Every frame takes the same y, converted to points. The restore frame and the display both go
// back to frame 0.
void ZTAnimatedSpriteManager::frameYChanged(QObject* spriteItem)
{
    ZTSprite* sprite = animatedSprite(spriteItem);
    if (!sprite)
        return;
    const float y = pixelsToPoints(spriteItem->property("frameY").toFloat());
    if (!m_actions.contains(spriteItem)) {
        ZTRect rect = sprite->getTextureRect();
        rect.origin.y = y;
        sprite->setTextureRect(rect);
        return;
    }
    ZTAnimate* animate = animateOf(sprite);
    ZTAnimation::FrameArray* frames = ownAnimation(animate)->getFrames();
    if (!frames || frames->count() == 0)
        return;
    for (unsigned int i = 0; i < frames->count(); ++i) {
        ZTSpriteFrame* frame = frames->getObjectAtIndex(i);
        ZTRect rect = frame->getRect();
        rect.origin.y = y;
        frame->setRect(rect);
    }
    if (animate->getRestoreOriginalFrame())
        animate->setOriginalFrame(frames->getObjectAtIndex(0));
    sprite->setDisplayFrame(frames->getObjectAtIndex(0));
}

// Only a negative size is refused, and zero passes. The item is kept in m_refusedSizes so that a
// later size change can build its sprite.
bool ZTAnimatedSpriteManager::frameSizeAllowed(QObject* spriteItem)
{
    const qreal width = spriteItem->property("frameWidth").toReal();
    const qreal height = spriteItem->property("frameHeight").toReal();
    if (width >= 0 && height >= 0) {
        m_refusedSizes.remove(spriteItem);
        return true;
    }
    m_refusedSizes.insert(spriteItem);
    qWarning().noquote()
        << "WARNING: ZTAnimatedSpriteManager: a Sprite's frameWidth and frameHeight can't be "
           "negative, it keeps its frames until they are not:"
        << width << "x" << height;
    return false;
}

// Limits frameCount to what the row holds from frameX. For example, with a sheet 256 wide, frameX
// 0 and width 64, the row holds 4, so a frameCount of 6 plays 4. With frameX -100, the row holds
// min(5, 5), which is 5.
int ZTAnimatedSpriteManager::framesOnSheet(QObject* spriteItem, ZTTexture2D* texture)
{
    const int requested = spriteItem->property("frameCount").toInt();
    const double sheetWidth = double(texture->getContentSize().width);
    const double room = sheetWidth - spriteItem->property("frameX").toDouble();
    // A frame width below 1 counts as 1, so the division never goes by zero.
    const double cell = std::max(spriteItem->property("frameWidth").toDouble(), 1.0);
    // From a frameX left of the sheet, the cells there are frames of nothing as well: no more than the
    // sheet's width holds, and one more for a cell that straddles its left edge.
    const double cells = std::min(std::floor(room / cell), std::floor(sheetWidth / cell) + 1.0);
    // At least one cell is reported, even when frameX lies past the sheet.
    const int held = int(std::clamp(cells, 1.0, double(INT_MAX)));
    if (requested <= held)
        return requested;
    qWarning().noquote() << "WARNING: ZTAnimatedSpriteManager: a Sprite's frameCount of" << requested
                         << "is more than its sheet's row holds from frameX on; it plays the" << held
                         << "there";
    return held;
}

// Without a sprite, an item that was refused for its size is built once both sizes become
// non-negative. With a sprite, only the changed dimension of the displayed rect is updated.
void ZTAnimatedSpriteManager::frameSizeChanged(QObject* spriteItem, bool width)
{
    ZTSprite* sprite = animatedSprite(spriteItem);
    if (!sprite) {
        if (m_refusedSizes.contains(spriteItem) && frameSizeAllowed(spriteItem))
            createSpriteLater(spriteItem,
                              "WARNING: ZTAnimatedSpriteManager: the sprite has no parent assigned "
                              "when its frame size became valid",
                              "WARNING: ZTAnimatedSpriteManager: the spriteImage could not be found in the "
                              "nodesMap when its sprite's frame size became valid! programmer error!");
        return;
    }
    if (!frameSizeAllowed(spriteItem))
        return;
    ZTRect rect = sprite->getTextureRect();
    if (width)
        rect.size.width = pixelsToPoints(spriteItem->property("frameWidth").toFloat());
    else
        rect.size.height = pixelsToPoints(spriteItem->property("frameHeight").toFloat());
    sprite->setTextureRect(rect);
}

// Moves the displayed rect to frameX + frameWidth × frameNumber. For example, 0 + 32 × 3 is 96
// pixels, which is 48 points at a factor of 2. y and size are left unchanged.
void ZTAnimatedSpriteManager::frameNumberChanged(QObject* spriteItem)
{
    // Named frames are no row of cells.
    if (spriteItem->property("spriteSheetFilename").toUrl().toString().contains(QLatin1String(".json")))
        return;
    if (ZTSprite* sprite = animatedSprite(spriteItem)) {
        ZTRect rect = sprite->getTextureRect();
        rect.origin.x = pixelsToPoints(spriteItem->property("frameX").toFloat() +
                                       spriteItem->property("frameWidth").toFloat() *
                                           spriteItem->property("frameNumber").toFloat());
        sprite->setTextureRect(rect);
    }
}

// Builds a sprite that was missing, then shows the sequence's current animation again, so a newly
// built current sprite becomes visible.
void ZTAnimatedSpriteManager::createSpriteLater(QObject* spriteItem, const char* noParentMessage,
                                                const char* noNodeMessage)
{
    QObject* sequence = sequenceOf(spriteItem);
    if (!sequence) {
        qWarning("%s", noParentMessage);
        return;
    }
    ZTNode* sequenceNode = getNodeFromObject(sequence);
    if (!sequenceNode) {
        qWarning("%s", noNodeMessage);
        return;
    }
    createSprite(spriteItem, sequenceNode);
    updateCurrentAnimationForSpriteImage(sequence);
}

// Without a sprite, the new names are a chance to build one. An empty list changes nothing.
void ZTAnimatedSpriteManager::frameNamesChanged(QObject* spriteItem)
{
    ZTSprite* sprite = animatedSprite(spriteItem);
    if (!sprite) {
        createSpriteLater(
            spriteItem,
            "ERROR: ZTAnimatedSpriteManager: the sprite has no parent assigned when it changed its "
            "frameNames",
            "WARNING: ZTAnimatedSpriteManager: the spriteImage could not be found in the nodesMap in "
            "frameNamesChanged()! programmer error!");
        return;
    }
    const QStringList names = spriteItem->property("frameNames").toStringList();
    if (names.isEmpty())
        return;
    // An animated sprite gets the new frames in its own animation and goes back to frame 0. If no
    // name resolves, the old frames stay, but frameCount is already updated.
    if (m_actions.contains(spriteItem)) {
        ZTAnimation::FrameArray* frames = framesFromNames(names, spriteItem);
        spriteItem->setProperty("frameCount", int(names.size()));
        if (frames->count() == 0)
            return;
        ZTAnimate* animate = animateOf(sprite);
        ownAnimation(animate)->setFrames(frames);
        if (animate->getRestoreOriginalFrame())
            animate->setOriginalFrame(frames->getObjectAtIndex(0));
        sprite->setDisplayFrame(frames->getObjectAtIndex(0));
        return;
    }
    // A sprite without an action shows the first name's frame and takes its original pixel size.
    ZTSpriteFrame* frame = createSpriteFrameFromFrameName(names.first(), *spriteItem);
    if (!frame)
        return;
    sprite->setDisplayFrame(frame);
    spriteItem->setProperty("frameWidth", double(frame->getOriginalSizeInPixels().width));
    spriteItem->setProperty("frameHeight", double(frame->getOriginalSizeInPixels().height));
}

void ZTAnimatedSpriteManager::mirrorChanged(QObject* spriteItem)
{
    if (ZTSprite* sprite = animatedSprite(spriteItem)) {
        sprite->setFlipX(spriteItem->property("mirrorX").toBool());
        sprite->setFlipY(spriteItem->property("mirrorY").toBool());
    }
}

// Only a sprite that was never built reacts to a new source, by being built now.
void ZTAnimatedSpriteManager::sourceChanged(QObject* spriteItem)
{
    if (getNodeFromObject(spriteItem)) {
        qWarning("WARNING: ZTAnimatedSpriteManager: changing the source of animated sprites is currently not "
                 "supported by the scene graph!");
        return;
    }
    createSpriteLater(
        spriteItem,
        "WARNING: ZTAnimatedSpriteManager: the sprite has no parent assigned when it changed its "
        "source, no way to find out who the parent of the sprite (the SpriteImage) was! This might "
        "happen if the source-property changes of not-active sprites in SpriteImages, which did not "
        "get assigned their source-property!",
        "WARNING: ZTAnimatedSpriteManager: the spriteImage could not be found in the nodesMap! "
        "programmer error!");
}

// A batched sprite is restacked inside its atlas. Any other node takes the base manager's z
// handling.
void ZTAnimatedSpriteManager::itemZChanged(QQuickItem* item)
{
    ZTNode* node = getNodeFromObject(item);
    if (!node) {
        qWarning("WARNING: ZTAnimatedSpriteManager: no node found for the item that changed its z value");
        return;
    }
    auto* sprite = node->getTag() == kAnimatedSpriteTag ? static_cast<ZTSprite*>(node) : nullptr;
    if (sprite && sprite->getSpriteBatchNode()) {
        restackInBatchNode(item);
        return;
    }
    AbstractZTNodeManager::itemZChanged(item);
}

// A sprite item moving under a new parent gets new ancestor relays and a new atlas place.
// Sequences, and items without relays, stop after the base handling.
void ZTAnimatedSpriteManager::itemParentChanged(QQuickItem* item)
{
    AbstractZTNodeManager::itemParentChanged(item);
    // A sequence's own move reaches its sprites through their ancestor relays.
    if (!item->parentItem() || !m_ancestorRelays.contains(item))
        return;
    relayAncestorChanges(item);
    restackInBatchNode(item);
}

// Scales the container node by 1 / factor and moves it so that its parent's scene position cancels
// out. For example, a parent at (100, 50) in a window 640 high, at a factor of 2, gives a scale of
// 0.5 and an offset of (-50, -295).
void ZTAnimatedSpriteManager::updateSpriteBatchContainerDimensions()
{
    QQuickItem* container = SceneGraphWrapper::castItem(m_containerItem);
    if (!container || !m_containerNode)
        return;
    // The container node replaces its own offset, so what it cancels is its parent's transform.
    QQuickItem* parent = container->parentItem() ? container->parentItem() : container;
    const qreal factor = SceneGraphWrapper::getSceneContentScaleFactorForItem(parent);
    if (factor <= 0)
        return;
    const QPointF position = parent->mapToScene(QPointF(0, 0));
    const float windowHeight = ZTDirector::sharedDirector()->getWinSize().height;
    const float scale = float(1 / factor);
    const ZTPoint offset(float(-position.x() / factor), float(-(windowHeight - position.y()) / factor));
    // Asked every frame: a node set to what it has would be drawn anew for nothing.
    if (m_containerNode->getScaleX() != scale || m_containerNode->getScaleY() != scale)
        m_containerNode->setScale(scale);
    if (!ZTPoint::ZTPointEqualToPoint(m_containerNode->getPosition(), offset))
        m_containerNode->setPosition(offset);
    // Batched quads are built from the sprites' cached world transforms: a container that stands before
    // its sprites has its batches drawn before the sprites are visited, which would show their places of
    // the frame before. Nothing moved since they last took them, they hold: a still scene rewrites none.
    if (m_refreshed && m_refreshedAtMarks == ZTNode::s_uTransformMarks)
        return;
    m_refreshed = true;
    m_refreshedAtMarks = ZTNode::s_uTransformMarks;
    for (ZTSpriteBatchNode* batch : std::as_const(m_batchNodeList)) {
        // Only batches under the container are refreshed, and only sprites nested below another
        // sprite, not direct children of the batch.
        ZTArray* descendants = batch->getParent() == m_containerNode ? batch->getDescendants() : nullptr;
        for (unsigned int i = 0; descendants && i < descendants->count(); ++i) {
            auto* sprite = static_cast<ZTSprite*>(descendants->objectAtIndex(i));
            if (sprite->getParent() != batch)
                sprite->refreshCachedWorldTransforms();
        }
    }
}

// Without a container, every batch sits at (0, -window height) under the scene layer.
void ZTAnimatedSpriteManager::updateSpriteBatchNodePositionsForWindowSize()
{
    if (m_containerNode) {
        updateSpriteBatchContainerDimensions();
        return;
    }
    const float windowHeight = ZTDirector::sharedDirector()->getWinSize().height;
    for (ZTSpriteBatchNode* batch : std::as_const(m_batchNodes))
        batch->setPosition(ZTPoint(0, -windowHeight));
}

void ZTAnimatedSpriteManager::windowSizeChanged()
{
    updateSpriteBatchNodePositionsForWindowSize();
}

// Every batch with no sprites is taken out of the map under all its paths, removed from its parent
// with cleanup, and released. Batches that still have sprites stay.
void ZTAnimatedSpriteManager::removeUnusedSpriteBatchNodes()
{
    for (auto it = m_batchNodeList.begin(); it != m_batchNodeList.end();) {
        ZTSpriteBatchNode* batch = *it;
        if (batch->getDescendants() && batch->getDescendants()->count() > 0) {
            ++it;
            continue;
        }
        for (auto entry = m_batchNodes.begin(); entry != m_batchNodes.end();) {
            if (entry.value() == batch)
                entry = m_batchNodes.erase(entry);
            else
                ++entry;
        }
        batch->removeFromParentAndCleanup(true);
        batch->release();
        it = m_batchNodeList.erase(it);
    }
}

// Batches under a node that is going are released and forgotten, but not removed from that node.
// Their sprites are remembered so that itemDestroyed does not warn about a missing batch.
void ZTAnimatedSpriteManager::dropBatchNodesUnder(ZTNode* node)
{
    for (auto it = m_batchNodeList.begin(); it != m_batchNodeList.end();) {
        ZTSpriteBatchNode* batch = *it;
        if (batch->getParent() != node) {
            ++it;
            continue;
        }
        ZTArray* descendants = batch->getDescendants();
        for (unsigned int i = 0; descendants && i < descendants->count(); ++i)
            m_spritesWithoutBatchNode.insert(static_cast<ZTSprite*>(descendants->objectAtIndex(i)));
        for (auto entry = m_batchNodes.begin(); entry != m_batchNodes.end();) {
            if (entry.value() == batch)
                entry = m_batchNodes.erase(entry);
            else
                ++entry;
        }
        batch->release();
        it = m_batchNodeList.erase(it);
    }
}

// Order matters: batches are dropped before a sprite's own cleanup, so the sprites of a batch
// released here are already in m_spritesWithoutBatchNode.
void ZTAnimatedSpriteManager::itemDestroyed(QObject* item)
{
    ZTNode* node = getNodeFromObject(item);
    // A container's batch nodes go with its node. Their sprites are their sequences' own, which may lie
    // anywhere: each draws by itself from now on, until its item goes.
    if (node && node->getTag() != kAnimatedSpriteTag)
        dropBatchNodesUnder(node);
    if (item == m_containerItem) {
        m_containerItem = nullptr;
        m_containerNode = nullptr;
    }
    m_refusedSizes.remove(item);
    // The relays to its ancestors would outlive it.
    for (const QMetaObject::Connection& relay : m_ancestorRelays.take(item))
        disconnect(relay);
    if (node && node->getTag() == kAnimatedSpriteTag) {
        auto* sprite = static_cast<ZTSprite*>(node);
        if (ZTSpriteBatchNode* batch = sprite->getSpriteBatchNode())
            batch->removeSpriteFromAtlas(sprite);
        else if (!m_spritesWithoutBatchNode.remove(sprite))
            qWarning("ERROR: no spiteBatchNode found for the sprite from spriteSheet");
        // Stops and releases the item's action, then frees any shared animation that only the map
        // still holds.
        if (ZTAction* action = m_actions.take(item)) {
            sprite->stopAction(action);
            action->release();
            dropUnusedSheetAnimations();
        }
    }
    AbstractZTNodeManager::itemDestroyed(item);
}

// The key includes the float delay and every float of the cell, so only exactly equal rows share.
// The map keeps one reference per animation.
ZTAnimation* ZTAnimatedSpriteManager::sheetAnimation(ZTTexture2D* texture, const ZTRect& firstCell,
                                                     int frameCount, float delay)
{
    const auto key = std::make_tuple(texture, firstCell.origin.x, firstCell.origin.y, firstCell.size.width,
                                     firstCell.size.height, frameCount, delay);
    const auto found = m_sheetAnimations.find(key);
    if (found != m_sheetAnimations.end())
        return found->second;
    ZTAnimation* animation =
        ZTAnimation::animationWithFrames(sheetFrames(texture, firstCell, frameCount), delay);
    animation->retain();
    m_sheetAnimations.emplace(key, animation);
    return animation;
}

// A shared animation is replaced on this ZTAnimate by one with copied frames and the same delay,
// so edits to its frames reach no other sprite. An animation that is not shared is returned as it
// is.
ZTAnimation* ZTAnimatedSpriteManager::ownAnimation(ZTAnimate* animate)
{
    ZTAnimation* animation = animate->getAnimation();
    const bool shared = std::any_of(m_sheetAnimations.begin(), m_sheetAnimations.end(),
                                    [animation](const auto& entry) { return entry.second == animation; });
    if (!shared)
        return animation;
    auto* frames = new ZTAnimation::FrameArray();
    frames->autorelease();
    ZTAnimation::FrameArray* sharedFrames = animation->getFrames();
    for (unsigned int i = 0; i < sharedFrames->count(); ++i) {
        // The copy is added to the array and then released, which leaves the array as its only
        // owner.
        auto* copy = static_cast<ZTSpriteFrame*>(sharedFrames->getObjectAtIndex(i)->copy());
        frames->addObject(copy);
        copy->release();
    }
    ZTAnimation* own = ZTAnimation::animationWithFrames(frames, animation->getDelay());
    animate->setAnimation(own);
    return own;
}

void ZTAnimatedSpriteManager::dropUnusedSheetAnimations()
{
    for (auto entry = m_sheetAnimations.begin(); entry != m_sheetAnimations.end();) {
        // A retain count of 1 means only the map holds the animation, so it is released and
        // erased.
        if (entry->second->retainCount() == 1) {
            entry->second->release();
            entry = m_sheetAnimations.erase(entry);
        } else {
            ++entry;
        }
    }
}
