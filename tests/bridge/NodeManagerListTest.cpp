// The bridge's managers in their order, asked on their own: which one takes which item.

#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "MessageLog.h"
#include "nodemanagerlist.h"
#include "scenegraphwrapper.h"
#include "ztanimatedspritemanager.h"
#include "ztcanvasmanager.h"
#include "ztflickablemanager.h"
#include "ztnodemanager.h"
#include "ztrectanglemanager.h"
#include "ztspritemanager.h"
#include "zttextmanager.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <memory>

namespace {

// Looks up the named descendant and asks the list which manager takes it; no manager gives false.
template <typename Manager> bool takenBy(const NodeManagerList& list, QQuickItem* root, const char* name)
{
    QObject* item = root->findChild<QObject*>(name);
    EXPECT_NE(item, nullptr) << name;
    // Exactly this class, not a subclass: the animated-sprite manager is also an image manager.
    AbstractZTNodeManager* manager = list.managerFor(item);
    return manager && manager->metaObject() == &Manager::staticMetaObject;
}

} // namespace

TEST(NodeManagerList, eachKindGoesToItsOwnManagerAndTheCatchAllTakesOnlyContainersOfDrawables)
{
    QQuickView view;
    SceneGraphWrapper wrapper(view, nullptr);
    QObject owner;
    // Built from the wrapper and owner, the list holds its own managers, and the test expects
    // eight.
    const NodeManagerList list(wrapper, &owner);
    ASSERT_EQ(list.managers().size(), 8);

    QQmlComponent component(view.engine());
    // The unnamed BorderImage and TextInput, and "border", are not checked here. "plain" holds
    // only an Item, nothing drawable.
    component.setData(R"(import QtQuick 2.15
Item {
    Flickable { objectName: "flickable"; Image { objectName: "inFlickable" } }
    Image { objectName: "image" }
    Rectangle { objectName: "rectangle"; Image { } }
    Text { objectName: "text" }
    Item { objectName: "holdsText"; Text { } }
    Canvas { objectName: "canvas" }
    BorderImage { objectName: "border" }
    BorderImage { }
    TextInput { }
    Item { objectName: "holdsCanvas"; Canvas { } }
    Item { objectName: "plain"; Item { } }
}
)",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    // Each item is asked about on its own, so the Image inside the Flickable is still the sprite
    // manager's. Containers of Text or Canvas fall to ZTNodeManager. "rectangle", which holds an
    // Image, stays with the rectangle manager.
    EXPECT_TRUE(takenBy<ZTFlickableManager>(list, root.get(), "flickable"));
    EXPECT_TRUE(takenBy<ZTSpriteManager>(list, root.get(), "inFlickable"));
    EXPECT_TRUE(takenBy<ZTSpriteManager>(list, root.get(), "image"));
    EXPECT_TRUE(takenBy<ZTRectangleManager>(list, root.get(), "rectangle"));
    EXPECT_TRUE(takenBy<ZTTextManager>(list, root.get(), "text"));
    EXPECT_TRUE(takenBy<ZTNodeManager>(list, root.get(), "holdsText"));
    EXPECT_TRUE(takenBy<ZTCanvasManager>(list, root.get(), "canvas"));
    EXPECT_TRUE(takenBy<ZTNodeManager>(list, root.get(), "holdsCanvas"));
    EXPECT_EQ(list.managerFor(root->findChild<QObject*>("plain")), nullptr);
}

// Two BorderImages and one TextInput, the latter inside a plain Item, must give exactly one
// message per kind, and the Rectangle none. The log starts after creation, so only messages from
// managerFor count.
TEST(NodeManagerList, kindsQtQuickDrawsAndNoManagerTakesAreToldOnceEach)
{
    QQuickView view;
    SceneGraphWrapper wrapper(view, nullptr);
    QObject owner;
    const NodeManagerList list(wrapper, &owner);
    QQmlComponent component(view.engine());
    component.setData(R"(import QtQuick 2.15
Item {
    BorderImage { }
    BorderImage { }
    Item { TextInput { } }
    Rectangle { }
}
)",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    MessageLog log;
    for (QQuickItem* item : root->findChildren<QQuickItem*>())
        list.managerFor(item);
    EXPECT_EQ(log.lines().filter("Zanth does not draw BorderImage items").size(), 1);
    EXPECT_EQ(log.lines().filter("Zanth does not draw TextInput items").size(), 1);
    EXPECT_EQ(log.lines().filter("Zanth does not draw").size(), 2) << log.lines().join('\n').toStdString();
}
