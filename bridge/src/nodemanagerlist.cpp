/*
 * Builds the bridge's managers and forwards the scene layer, window size changes and sprite batch
 * upkeep to each of them in list order. managerFor returns the first manager whose
 * canCreateNodeFromItem accepts the object, so the order set in the constructor decides which
 * manager mirrors an item. The sprite batch calls reach only the managers that are animated sprite
 * managers.
 */
#include "nodemanagerlist.h"

#include "abstractztnodemanager.h"
#include "notdrawnlog.h"
#include "ztanimatedspritemanager.h"
#include "ztcanvasmanager.h"
#include "ztflickablemanager.h"
#include "ztnodemanager.h"
#include "ztparticlemanager.h"
#include "ztrectanglemanager.h"
#include "ztspritemanager.h"
#include "zttextmanager.h"

NodeManagerList::NodeManagerList(SceneGraphWrapper& wrapper, QObject* owner)
{
    // The first manager that accepts an item mirrors it: drawing kinds come before the catch-all.
    m_managers << new ZTFlickableManager(wrapper, owner) << new ZTAnimatedSpriteManager(wrapper, owner)
               << new ZTSpriteManager(wrapper, owner) << new ZTRectangleManager(wrapper, owner)
               << new ZTTextManager(wrapper, owner) << new ZTParticleManager(wrapper, owner)
               << new ZTCanvasManager(wrapper, owner) << new ZTNodeManager(wrapper, owner);
}

AbstractZTNodeManager* NodeManagerList::managerFor(QObject* object) const
{
    // The log is told of every object asked about, before any manager is, so an undrawn kind is
    // logged even when a later manager such as the catch-all accepts the item.
    NotDrawnLog::tellItem(object);
    for (AbstractZTNodeManager* manager : m_managers) {
        if (manager->canCreateNodeFromItem(object))
            return manager;
    }
    return nullptr;
}

void NodeManagerList::setSceneGraphScene(zanth2d::ZTNode* scene)
{
    for (AbstractZTNodeManager* manager : m_managers)
        manager->setSceneGraphScene(scene);
}

void NodeManagerList::windowSizeChanged()
{
    for (AbstractZTNodeManager* manager : m_managers)
        manager->windowSizeChanged();
}

void NodeManagerList::removeUnusedSpriteBatchNodes()
{
    for (AbstractZTNodeManager* manager : m_managers) {
        // qobject_cast picks the animated sprite managers out of the list; appended managers of
        // other kinds are passed over.
        if (auto* sprites = qobject_cast<ZTAnimatedSpriteManager*>(manager))
            sprites->removeUnusedSpriteBatchNodes();
    }
}

void NodeManagerList::placeSpriteBatchContainers()
{
    for (AbstractZTNodeManager* manager : m_managers) {
        if (auto* sprites = qobject_cast<ZTAnimatedSpriteManager*>(manager))
            sprites->updateSpriteBatchContainerDimensions();
    }
}
