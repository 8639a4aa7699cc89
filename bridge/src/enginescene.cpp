#include "enginescene.h"

#include "scenegraphwrapper.h"

#include "layers_scenes_transitions_nodes/ZTScene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtDebug>

using namespace zanth2d;

namespace {
const char* const kBaseLayerFailed = "the base class layer of EngineScene could not be loaded";
constexpr int kEndRounds = 8;
} // namespace

ZTScene* EngineScene::scene()
{
    ZTScene* scene = ZTScene::node();
    if (EngineScene* layer = node())
        scene->addChild(layer, 0, 0);
    return scene;
}

EngineScene* EngineScene::node()
{
    auto* layer = new EngineScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool EngineScene::init()
{
    if (!ZTLayer::init()) {
        qWarning("%s", kBaseLayerFailed);
        return false;
    }
    m_declarativeView = nullptr;
    m_sceneGraphWrapper = nullptr;
    setIsTouchEnabled(true);
    setIsKeypadEnabled(true);
    scheduleUpdate();
    return true;
}

void EngineScene::update(float dt)
{
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->advanceAnimations(dt);
    QCoreApplication::processEvents();
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->updateModifiedItemsForSceneGraph(dt);
    // Objects released during this frame take their nodes with them before the frame is drawn. What their
    // ends set off (destruction handlers, bindings that read them, positioners that lost a child) is drawn
    // in this frame too, not one frame late beside the nodes that moved at once, and so, round by round, are
    // the ends those release in turn (a handler of an item a positioner moved destroys another). The rounds
    // are bounded: a game that releases something in every end settles over frames instead.
    for (int round = 0; round < kEndRounds; ++round) {
        const unsigned ended = m_sceneGraphWrapper ? m_sceneGraphWrapper->endedItems() : 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!m_sceneGraphWrapper)
            break;
        // An end that is no watched item's (a spacer that draws nothing, an object that is no item) may
        // still move items whose handlers end others.
        const bool changed = m_sceneGraphWrapper->applyChangesLeftByEnds();
        if (!changed && m_sceneGraphWrapper->endedItems() == ended)
            break;
    }
}

void EngineScene::ztTouchesBegan(ZTSet* touches, ZTEvent*)
{
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->touchesBegan(touches);
}

void EngineScene::ztTouchesMoved(ZTSet* touches, ZTEvent*)
{
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->touchesMoved(touches);
}

void EngineScene::ztTouchesEnded(ZTSet* touches, ZTEvent*)
{
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->touchesEnded(touches);
}

void EngineScene::ztTouchesCancelled(ZTSet* touches, ZTEvent*)
{
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->touchesEnded(touches);
}

void EngineScene::keyBackClicked()
{
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->keyBackClicked();
}

void EngineScene::keyMenuClicked()
{
    if (m_sceneGraphWrapper)
        m_sceneGraphWrapper->keyMenuClicked();
}
