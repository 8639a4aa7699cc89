// The item tree's mirror on its own: an unshown window, node managers of the test's own making, no GL.

#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "MessageLog.h"

#include "abstractztnodemanager.h"
#include "itemtreemirror.h"
#include "nodemanagerlist.h"
#include "scenegraphwrapper.h"

#include "base_nodes/ZTNode.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <memory>

using namespace zanth2d;

namespace {

// Gives every item that holds a Rectangle (or is one) a plain node, as the catch-all does; with
// wholeSubtree it takes Flickables only, and mirrors nothing below them itself.
class PlainNodeManager : public AbstractZTNodeManager
{
public:
    // With wholeSubtree true the manager takes only Flickables and stops the walk at them; with it
    // false it is the catch-all, taking any item with a Rectangle at or below it.
    PlainNodeManager(SceneGraphWrapper& wrapper, QObject* owner, bool wholeSubtree)
        : AbstractZTNodeManager(wrapper, owner), m_wholeSubtree(wholeSubtree)
    {
    }
    // Drops the hold that new gave each node this manager made; m_made is this manager's only
    // record of them.
    ~PlainNodeManager() override
    {
        for (ZTNode* node : std::as_const(m_made))
            node->release();
    }

    bool canCreateNodeFromItem(QObject* item) override
    {
        if (m_wholeSubtree)
            return item->inherits("QQuickFlickable");
        // The search goes below the direct children: in the first test the root qualifies through
        // "leaf", which sits two levels down, while "plain", holding no Rectangle, does not.
        return ItemTreeMirror::existsChildInheritingClassnameList({"QQuickRectangle"}, item);
    }
    ZTNode* createNodeFromItem(QObject*, ZTNode* parentNode) override
    {
        // The node is hung under the node the mirror passes as parent. Without one it goes under
        // the scene-graph scene, which is why the root's node ends up under m_layer.
        auto* node = new ZTNode();
        (parentNode ? parentNode : sceneGraphScene())->addChild(node);
        m_made.append(node);
        return node;
    }
    // False for the Flickable manager keeps the mirror out of the Flickable's children, so "row"
    // in the second test never gets a node.
    bool shouldProcessChildren() override { return !m_wholeSubtree; }

private:
    bool m_wholeSubtree;
    // Every node created, kept only so the destructor can release it; forgetting an item in the
    // mirror does not remove its node from here.
    QList<ZTNode*> m_made;
};

class ItemTreeMirrorTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so m_view exists before m_wrapper and m_managers
    // before m_mirror, which take them by reference. The Flickable manager is appended ahead of
    // the catch-all, which would also accept a Flickable holding a Rectangle.
    ItemTreeMirrorTest() : m_wrapper(m_view, nullptr), m_mirror(m_managers, m_view)
    {
        m_managers.append(new PlainNodeManager(m_wrapper, &m_owner, true));
        m_managers.append(new PlainNodeManager(m_wrapper, &m_owner, false));
        // Top-level nodes from both managers become children of m_layer.
        m_managers.setSceneGraphScene(m_layer);
        m_mirror.setInitialized(true);
    }
    // The body runs before any member is destroyed, so the items end while the mirror, managers
    // and view still exist. m_layer comes from new and needs its own release.
    ~ItemTreeMirrorTest() override
    {
        m_root.reset();
        m_layer->release();
    }

    // Prefixes the QtQuick import so tests write only their items, and hangs the created root
    // under the view's contentItem; m_root owns it.
    QQuickItem* load(const QByteArray& qml)
    {
        QQmlComponent component(m_view.engine());
        component.setData("import QtQuick 2.15\n" + qml, QUrl());
        m_root.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_NE(m_root, nullptr) << component.errorString().toStdString();
        m_root->setParentItem(m_view.contentItem());
        return m_root.get();
    }
    // findChild searches descendants only, so the root itself is reached through m_root.
    QQuickItem* item(const char* name) const { return m_root->findChild<QQuickItem*>(name); }
    // nullptr when the item was never mirrored or has been forgotten.
    ZTNode* node(const char* name) const { return m_mirror.nodeOf(item(name)); }

    QQuickView m_view;
    SceneGraphWrapper m_wrapper;
    QObject m_owner;
    NodeManagerList m_managers;
    ItemTreeMirror m_mirror;
    ZTNode* m_layer = new ZTNode();
    std::unique_ptr<QQuickItem> m_root;
};

} // namespace

// The root's parent item is the view's contentItem, which is never mirrored, so the root's node
// must hang from m_layer. "plain" gets no node because neither manager accepts it. Any "no
// parentNode" message logged while log exists fails the test.
TEST_F(ItemTreeMirrorTest, parentNodesComeFirstAndTheWindowsOwnRootItemIsNoParent)
{
    MessageLog log;
    load("Item { Item { objectName: \"group\"; Rectangle { objectName: \"leaf\" } }\n"
         "       Item { objectName: \"plain\" } }");
    m_mirror.mirror(m_root.get());
    ZTNode* root = m_mirror.nodeOf(m_root.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), m_layer);
    ASSERT_NE(node("group"), nullptr);
    EXPECT_EQ(node("group")->getParent(), root);
    EXPECT_EQ(node("leaf")->getParent(), node("group"));
    EXPECT_EQ(node("plain"), nullptr);
    EXPECT_FALSE(log.contains("no parentNode")) << log.lines().join('\n').toStdString();
}

TEST_F(ItemTreeMirrorTest, aManagerThatTakesAWholeSubtreeStopsTheWalkBelowIt)
{
    load("Item { Flickable { objectName: \"list\"; Rectangle { objectName: \"row\" } } }");
    m_mirror.mirror(m_root.get());
    ASSERT_NE(node("list"), nullptr);
    EXPECT_EQ(node("row"), nullptr);
}

// A second mirror keeps the same node. After forget the mapping is gone, and the next mirror makes
// a fresh node rather than finding the old one.
TEST_F(ItemTreeMirrorTest, aForgottenItemGetsANewNodeWhenItIsMirroredAgain)
{
    load("Item { Rectangle { objectName: \"leaf\" } }");
    m_mirror.mirror(m_root.get());
    ZTNode* first = node("leaf");
    ASSERT_NE(first, nullptr);
    m_mirror.mirror(m_root.get());
    EXPECT_EQ(node("leaf"), first);
    m_mirror.forget(item("leaf"));
    EXPECT_EQ(node("leaf"), nullptr);
    m_mirror.mirror(m_root.get());
    EXPECT_NE(node("leaf"), nullptr);
    EXPECT_NE(node("leaf"), first);
}
