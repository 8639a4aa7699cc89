#include "parallaxitem.h"

#include "qmltyperegistry.h"
#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "tileMap_parallax_nodes/ZTParallaxNode.h"

#include <QTimer>
#include <QtQml>

#include <cmath>
#include <vector>

using namespace zanth2d;

namespace {
const QmlTypeRegistrar parallaxRow(19, [] { qmlRegisterType<ParallaxItem>("Zanth", 1, 0, "ParallaxItem"); });
}

ParallaxItem::ParallaxItem(QQuickItem* parent) : ZTNodeItem(parent), m_setupTimer(new QTimer(this))
{
    // Runs once the creation pass, and the bridge's nodes for the children, are done.
    connect(m_setupTimer, &QTimer::timeout, this, &ParallaxItem::setup);
    m_setupTimer->start(0);
}

void ParallaxItem::setRatio(const QPointF& ratio)
{
    if (std::abs(ratio.x() - m_ratio.x()) <= 1e-12 && std::abs(ratio.y() - m_ratio.y()) <= 1e-12)
        return;
    m_ratio = ratio;
    emit ratioChanged();
}

void ParallaxItem::setup()
{
    m_setupTimer->stop();
    createBaseNodeAndAddToParent();
    ZTNode* node = getZTNode();
    SceneGraphWrapper* wrapper = sceneGraphWrapper();
    if (!node || !wrapper) {
        qWarning("ParallaxItem: The node of this item was not available. The function "
                 "createBaseNodeAndAddToParent() may not be called before.");
        return;
    }
    // The nodes of the children found hanging here: attached children, with their clip nodes.
    std::vector<ZTNode*> hanging;
    if (ZTArray* children = node->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i)
            hanging.push_back(static_cast<ZTNode*>(children->objectAtIndex(i)));
    }
    ZTParallaxNode* parallax = ZTParallaxNode::node();
    node->addChild(parallax);
    m_parallax = parallax;
    followParentNode();
    // After the node has followed the item to its new parent.
    connect(this, &QQuickItem::parentChanged, this, &ParallaxItem::followParentNode);
    // The children hang in one node that the parallax node scrolls, at their items' places: the bridge
    // places, clips, stacks, adds and removes them there as in any item's node, and a child's own move adds
    // to the scrolling instead of being undone by it.
    ZTNode* content = ZTNode::node();
    parallax->addChild(content, 0, ZTPoint(float(m_ratio.x()), float(m_ratio.y())), ZTPoint(0, 0));
    wrapper->setChildrenNode(this, content);
    for (ZTNode* child : hanging) {
        child->retain();
        node->removeChild(child, false);
        content->addChild(child, child->getZOrder());
        child->release();
    }
    wrapper->restackChildren(this);
}

void ParallaxItem::followParentNode()
{
    // The children keep their turn relative to the parent item's parent, whichever parent it is now.
    if (ZTNode* above = m_parallax ? parentNode() : nullptr)
        m_parallax->setRotationInversionNode(above);
}
