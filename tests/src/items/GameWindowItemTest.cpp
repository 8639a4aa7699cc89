/*
 * Tests GameWindowItem in two ways: directly, through its window-button flags and fullscreen
 * setters and their change signals, and when created from QML, where it publishes itself and hosts
 * a ContentScaleFactorObject child. Setting resizeable or maximizeable carries all three button
 * flags with it, but only the property set by name emits its changed signal. The QML test needs
 * the Zanth types that main registers before any test runs.
 */
#include <gtest/gtest.h>

#include "QmlObject.h"
#include "items/contentscalefactorobject.h"
#include "items/gamewindowitem.h"
#include "qmltyperegistry.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>

TEST(GameWindowItemFlags, resizeableAndMaximizeableSwitchAllThreeButSignalOnlyTheirOwnChange)
{
    GameWindowItem item;
    QSignalSpy minimizeable(&item, &GameWindowItem::minimizeableChanged);
    QSignalSpy maximizeable(&item, &GameWindowItem::maximizeableChanged);
    QSignalSpy resizeable(&item, &GameWindowItem::resizeableChanged);

    item.setMinimizeable(true);
    // Setting minimizeable to true emits nothing here, which serves as the baseline before the
    // coupled setters are exercised.
    EXPECT_EQ(minimizeable.count(), 0);

    item.setResizeable(true);
    EXPECT_TRUE(item.minimizeable());
    EXPECT_TRUE(item.maximizeable());
    EXPECT_TRUE(item.resizeable());
    EXPECT_EQ(resizeable.count(), 1);
    // Resizeable also turned on minimizeable and maximizeable, yet neither of those two signalled.
    EXPECT_EQ(minimizeable.count() + maximizeable.count(), 0);

    item.setMaximizeable(false);
    EXPECT_FALSE(item.minimizeable());
    EXPECT_FALSE(item.maximizeable());
    EXPECT_FALSE(item.resizeable());
    EXPECT_EQ(maximizeable.count(), 1);
    // Maximizeable set to false turns all three off again, and resizeable still counts only its
    // earlier signal.
    EXPECT_EQ(resizeable.count(), 1);

    QSignalSpy fullscreen(&item, &GameWindowItem::fullscreenChanged);
    item.setFullscreen(false);
    item.setFullscreen(true);
    // Two calls give one signal, so exactly one of them is a change: fullscreen must already be
    // false before the first call.
    EXPECT_EQ(fullscreen.count(), 1);
}

TEST(GameWindowItemPublishing, aCompletedGameWindowItemBecomesRootGameWindow)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> item =
        createQml(&engine,
                  "import QtQuick 2.15\nimport Zanth 1.0\n"
                  "GameWindowItem { id: root; property bool sawValidScale: false\n"
                  "  ContentScaleFactorObject { objectName: \"scale\"\n"
                  "    onContentScaleFactorBecameValid: root.sawValidScale = true } }\n",
                  QUrl());
    ASSERT_NE(item, nullptr);
    // The item is the context property by the time createQml returns, so publishing happens no
    // later than when the component completes.
    EXPECT_EQ(engine.rootContext()->contextProperty("rootGameWindow").value<QObject*>(), item.get());
    // The method is invoked by name through the meta-object, so it must be invokable; the QML
    // handler it triggers sets sawValidScale on the root.
    QMetaObject::invokeMethod(item->findChild<QObject*>("scale"), "emitContentScaleFactorValidSignal");
    EXPECT_TRUE(item->property("sawValidScale").toBool());
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The types are registered after the QGuiApplication exists and before any test loads "import
    // Zanth 1.0".
    QmlTypeRegistry::registerRows(19, 20);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
