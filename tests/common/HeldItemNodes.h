#pragma once

#include "ItemNodeMismatches.h"

#include "base_nodes/ZTNode.h"
#include "scenegraphwrapper.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <vector>

// The nodes of items as they were before a step, held so that they can be asked afterwards where they hang:
// an item that ended, or that is not shown in the drawn window, must have left the drawn scene.
class HeldItemNodes
{
public:
    explicit HeldItemNodes(SceneGraphWrapper& wrapper) : m_wrapper(wrapper) {}
    ~HeldItemNodes()
    {
        for (const Held& one : m_held)
            one.node->release();
    }
    HeldItemNodes(const HeldItemNodes&) = delete;
    HeldItemNodes& operator=(const HeldItemNodes&) = delete;

    // Holds the nodes of top and of every item below it.
    void hold(QQuickItem* top)
    {
        if (!top)
            return;
        if (zanth2d::ZTNode* node = m_wrapper.getNodeFromObject(top)) {
            node->retain();
            m_held.push_back({top, node});
        }
        const QList<QQuickItem*> children = top->childItems();
        for (QQuickItem* child : children)
            hold(child);
    }

    // What is drawn that should not be: nodes of ended items, and of items not shown in the window.
    QStringList strays(const QQuickWindow& window) const
    {
        QStringList found;
        for (const Held& one : m_held) {
            if (!inDrawnScene(m_wrapper, one.node))
                continue;
            if (!one.item)
                found << "an ended item is drawn";
            else if (one.item->window() != &window)
                found << QStringLiteral("%1 (%2), not shown in the window, is drawn")
                             .arg(one.item->objectName(), one.item->metaObject()->className());
        }
        return found;
    }

private:
    struct Held
    {
        QPointer<QQuickItem> item;
        zanth2d::ZTNode* node;
    };
    SceneGraphWrapper& m_wrapper;
    std::vector<Held> m_held;
};
