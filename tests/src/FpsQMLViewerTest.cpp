/*
 * Tests the frame-rate viewer and the QML application viewer. For the frame-rate viewer it checks
 * the context properties published at construction, the average rate published after a run of
 * frames, and what disabling counting does. For the application viewer it checks orientation
 * mapping, how the main QML file path is resolved, and quitting from QML. A frame is simulated by
 * calling frameSwapped by name, so no real rendering is needed, and the test measures its own time
 * around the viewer's.
 */
#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "fpsqmlviewer.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>

namespace {
void frame(FpsQMLViewer& view)
{
    // invokeMethod uses the default automatic connection. The viewer lives on this thread, so
    // frameSwapped runs at once, before frame returns.
    QMetaObject::invokeMethod(&view, "frameSwapped");
}

void writeFile(const QString& path, const char* text)
{
    // The temporary stream is flushed and closed at the end of this full expression, so the file
    // is complete before the next statement uses it.
    std::ofstream(path.toStdString()) << text;
}
} // namespace

TEST(FpsQMLViewerTest, publishesViewAndZeroRateAtConstruction)
{
    FpsQMLViewer view;
    EXPECT_EQ(view.rootContext()->contextProperty("avgFps").toInt(), 0);
    EXPECT_EQ(view.rootContext()->contextProperty("declarativeView").value<QObject*>(), &view);
    EXPECT_TRUE(view.rootContext()->contextProperty("paintFps").isValid());
}

TEST(FpsQMLViewerTest, averageOfTwentyFiveFramesIsPublishedAtTheTwentySixth)
{
    FpsQMLViewer view;
    QSignalSpy finished(&view, &FpsQMLViewer::paintingFinished);
    // The viewer's own clock runs from the first frame to the twenty-sixth: between what is timed from
    // before the first and after the last and what is timed from after the first and before the last.
    QElapsedTimer outer, inner;
    outer.start();
    // The first frame starts the viewer's span; 25 intervals of at least 10 ms follow it.
    frame(view);
    inner.start();
    for (int i = 0; i < 24; ++i) {
        QThread::msleep(10);
        frame(view);
    }
    // After 25 frames (the first plus 24 more) the average is still 0: it appears only at the 26th
    // frame.
    EXPECT_EQ(view.rootContext()->contextProperty("avgFps").toInt(), 0);
    QThread::msleep(10);
    const qint64 shortest = inner.elapsed();
    frame(view);
    const qint64 longest = outer.elapsed();
    const int fps = view.rootContext()->contextProperty("avgFps").toInt();
    // 25 frame intervals of at least 10 ms each.
    EXPECT_GE(fps, int(25000.0 / double(longest + 1)));
    EXPECT_LE(fps, 25000.0 / double(shortest));
    // Every interval sleeps at least 10 ms, so 25 intervals cannot average more than 100 frames
    // per second.
    EXPECT_LE(fps, 100);
    // paintingFinished fires once per frame, including the 25 frames before any average was
    // published.
    EXPECT_EQ(finished.count(), 26);
}

TEST(FpsQMLViewerTest, countingOffStillSignalsButPublishesNothing)
{
    FpsQMLViewer view;
    // Counting is turned off before any frame, so none of the 30 frames is timed.
    view.setFpsCountingEnabled(false);
    QSignalSpy finished(&view, &FpsQMLViewer::paintingFinished);
    for (int i = 0; i < 30; ++i)
        frame(view);
    EXPECT_EQ(finished.count(), 30);
    // 30 frames is more than the 26 that publish an average when counting is on, yet the rate
    // stays 0.
    EXPECT_EQ(view.averageFps(), 0);
}

TEST(QmlApplicationViewerTest, orientationsBeyondTheLocksFollowTheDevice)
{
    QmlApplicationViewer view;
    view.setOrientation(0);
    EXPECT_EQ(view.orientation(), QmlApplicationViewer::ScreenOrientationLockPortrait);
    view.setOrientation(1);
    EXPECT_EQ(view.orientation(), QmlApplicationViewer::ScreenOrientationLockLandscape);
    // 0 and 1 select the two locks; 4 lies beyond them and is expected to give Auto.
    view.setOrientation(4);
    EXPECT_EQ(view.orientation(), QmlApplicationViewer::ScreenOrientationAuto);
}

TEST(QmlApplicationViewerTest, relativeMainFileIsTakenFromResourcesBesideTheExecutable)
{
    QmlApplicationViewer view;
    view.setMainQmlFile("qml/main.qml");
    // A relative name is resolved against the executable's folder, then ../Resources.
    EXPECT_EQ(view.mainQmlFile(), QCoreApplication::applicationDirPath() + "/../Resources/qml/main.qml");
}

TEST(QmlApplicationViewerTest, absoluteMainFileLoadsAndQuitClosesTheView)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("main.qml");
    // leave() calls Qt.quit(), which the view is expected to answer by closing.
    writeFile(file, "import QtQuick 2.15\nItem { objectName: \"root\"; function leave() { Qt.quit() } }\n");
    QmlApplicationViewer view;
    view.setMainQmlFile(file);
    EXPECT_EQ(view.mainQmlFile(), file);
    ASSERT_NE(view.rootObject(), nullptr);
    EXPECT_EQ(view.rootObject()->objectName(), "root");

    view.showExpanded();
    EXPECT_TRUE(view.isVisible());
    QMetaObject::invokeMethod(view.rootObject(), "leave");
    // One pass over pending events must be enough for the quit to hide the view.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isVisible());
}
