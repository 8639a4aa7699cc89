// The image viewer's thumbnails: made anew in order for each list of sources, each mirrored into the
// scene graph, and a click on one shows its image and file name.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>

namespace {

// The second viewer sits at x 150, beside the first, with three sources and two thumbnails per
// row, so its third thumbnail has to wrap onto a second row.
const char* const kViewer = R"(import QtQuick 2.15
import Zanth 1.0
Item {
    width: 300; height: 400
    ImageViewer {
        objectName: "viewer"
        imageSources: ["qrc:/plugins/generic/Zanth/gui/skins/images/button-sd.png",
                       "qrc:/plugins/generic/Zanth/gui/skins/images/switch-on-sd.png"]
    }
    ImageViewer {
        objectName: "rows"
        x: 150
        thumbnailsPerRow: 2
        imageSources: ["qrc:/plugins/generic/Zanth/gui/skins/images/button-sd.png",
                       "qrc:/plugins/generic/Zanth/gui/skins/images/switch-on-sd.png",
                       "qrc:/plugins/generic/Zanth/gui/skins/images/switch-thumb-sd.png"]
    }
}
)";

// findChildren searches recursively by default, so this returns every descendant named
// "imageRepeaterModel". The layout test relies on that list being in source order.
QList<QQuickItem*> thumbnails(QQuickItem* viewer)
{
    return viewer->findChildren<QQuickItem*>("imageRepeaterModel");
}

} // namespace

TEST(ImageViewer, thumbnailsFollowTheSourcesAndAClickShowsTheChosenImage)
{
    QQuickItem* root = engine->load(kViewer);
    QQuickItem* viewer = findItem(root, "viewer");
    ASSERT_EQ(thumbnails(viewer).size(), 2);
    // A non-null node means the wrapper has mirrored the thumbnail into its scene graph.
    EXPECT_NE(engine->wrapper().getNodeFromObject(thumbnails(viewer).first()), nullptr) << "mirrored";

    viewer->setProperty("imageSources",
                        QStringList{"qrc:/plugins/generic/Zanth/gui/skins/images/switch-thumb-sd.png"});
    // A frame is stepped before counting so that the new source list has been rebuilt into
    // thumbnails.
    engine->stepFrames(1);
    const QList<QQuickItem*> made = thumbnails(viewer);
    ASSERT_EQ(made.size(), 1);

    // The point 32, 32 in the thumbnail's own coordinates is mapped to scene coordinates, because
    // the events are sent to the view and not to the item.
    const QPointF centre = made.first()->mapToScene(QPointF(32, 32));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // As in a real click, the press reports the left button as held and the release reports no
        // button held.
        QMouseEvent event(type, centre, centre, centre, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&engine->view(), &event);
    }
    EXPECT_EQ(viewer->property("fileUrl").toString(),
              "qrc:/plugins/generic/Zanth/gui/skins/images/switch-thumb-sd.png");
    // The name label shows only the last path segment of the chosen source.
    EXPECT_EQ(findItem(root, "imageViewerFileName")->property("text").toString(), "switch-thumb-sd.png");
}

TEST(ImageViewer, thumbnailsFillRowsOfTheGivenLength)
{
    QQuickItem* root = engine->load(kViewer);
    engine->stepFrames(1);
    const QList<QQuickItem*> made = thumbnails(findItem(root, "rows"));
    ASSERT_EQ(made.size(), 3);
    // With two per row, thumbnails 0 and 1 share a row, and thumbnail 2 starts a new row below,
    // aligned with thumbnail 0.
    EXPECT_GT(made[1]->x(), made[0]->x());
    EXPECT_EQ(made[1]->y(), made[0]->y());
    EXPECT_EQ(made[2]->x(), made[0]->x());
    EXPECT_GT(made[2]->y(), made[0]->y());
}
