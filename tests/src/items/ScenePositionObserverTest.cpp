/*
 * Loads a small QML tree and counts scenePositionChanged from the observer. The count must rise
 * once for each move of the observer or of any ancestor, and once for each change to an ancestor's
 * transform. After reparenting, only the new chain of ancestors counts. main creates the
 * application object and registers the types before any test runs.
 */
#include <gtest/gtest.h>

#include "QmlObject.h"
#include "qmltyperegistry.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <memory>

namespace {

// factor drives the grandparent's Scale, so changing it moves the observer in the scene without
// changing any item's x or y.
const char* const kTree = R"(import QtQuick 2.15
import Zanth 1.0
Item {
    property real factor: 1
    Item {
        objectName: "grandparent"
        transform: Scale { xScale: factor }
        Item {
            objectName: "parent"
            ScenePositionObserver { objectName: "observer" }
        }
    }
    Item { objectName: "other" }
}
)";

} // namespace

TEST(ScenePositionObserver, movesAndTransformsOfAnyAncestorAreReportedOnceEach)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root = createQml(&engine, kTree, QUrl());
    ASSERT_NE(root, nullptr);
    auto* observer = root->findChild<QQuickItem*>("observer");
    QSignalSpy moved(observer, SIGNAL(scenePositionChanged()));

    root->findChild<QQuickItem*>("parent")->setX(10);
    EXPECT_EQ(moved.count(), 1);
    root->findChild<QQuickItem*>("grandparent")->setY(5);
    EXPECT_EQ(moved.count(), 2);
    // Only the transform changes here, and it must still be reported.
    root->setProperty("factor", 2.0);
    EXPECT_EQ(moved.count(), 3);
    observer->setX(1);
    EXPECT_EQ(moved.count(), 4);
}

TEST(ScenePositionObserver, afterReparentingOnlyTheNewAncestorsCount)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root = createQml(&engine, kTree, QUrl());
    ASSERT_NE(root, nullptr);
    auto* observer = root->findChild<QQuickItem*>("observer");
    auto* other = root->findChild<QQuickItem*>("other");
    // The reparent happens before the spy is attached, so the change it causes is not counted.
    observer->setParentItem(other);
    QSignalSpy moved(observer, SIGNAL(scenePositionChanged()));
    // The old parent is no longer an ancestor, so its move must not be reported.
    root->findChild<QQuickItem*>("parent")->setX(10);
    EXPECT_EQ(moved.count(), 0);
    other->setX(3);
    EXPECT_EQ(moved.count(), 1);
}

int main(int argc, char** argv)
{
    // The application object exists before any test creates a QQmlEngine.
    QGuiApplication app(argc, argv);
    QmlTypeRegistry::registerRows(13, 13);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
