/*
 * Drives SimpleImage without loading files: setSizeFromSceneGraph supplies the image size, which
 * becomes the implicit size and source size and sets the status to Ready. The fill mode then sets
 * the painted size against any explicit width or height. The last test checks that setters signal
 * only on a real change, that the asynchronous and cache setters leave their values unchanged, and
 * that resetSourceSize falls back to the size from the scene graph.
 */
#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "items/simpleimage.h"

#include <QSignalSpy>

TEST(SimpleImageSize, theSceneGraphsSizeBecomesTheImplicitSizeAndMakesTheImageReadyOnce)
{
    SimpleImage image;
    QSignalSpy status(&image, &SimpleImage::statusChanged);
    EXPECT_EQ(image.status(), SimpleImage::Null);
    // With no explicit size, the 40x20 implicit size becomes the item's width and height.
    image.setSizeFromSceneGraph(QSize(40, 20));
    EXPECT_EQ(image.status(), SimpleImage::Ready);
    EXPECT_EQ(image.width(), 40.0);
    EXPECT_EQ(image.height(), 20.0);
    EXPECT_EQ(image.sourceSize(), QSize(40, 20));
    // A second size updates the geometry, but the status is already Ready, so statusChanged fires
    // only once.
    image.setSizeFromSceneGraph(QSize(10, 10));
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(image.width(), 10.0);
}

TEST(SimpleImageSize, stretchPaintsTheExplicitBoxAndTheImagesOwnSizeOtherwise)
{
    SimpleImage image;
    image.setSizeFromSceneGraph(QSize(40, 20));
    // Only the width is explicit, so the height stays at the implicit 20.
    image.setWidth(100);
    EXPECT_EQ(image.paintedWidth(), 100.0);
    EXPECT_EQ(image.paintedHeight(), 20.0);
    EXPECT_EQ(image.boundingRect(), QRectF(0, 0, 100, 20));
}

TEST(SimpleImageSize, preserveAspectFitScalesTheImageIntoTheBox)
{
    SimpleImage image;
    image.setFillMode(SimpleImage::PreserveAspectFit);
    image.setSizeFromSceneGraph(QSize(40, 20));
    // Fitting 40x20 into 80x80 uses the smaller scale, min(2, 4) = 2, which gives 80x40.
    image.setSize(QSizeF(80, 80));
    EXPECT_EQ(image.paintedWidth(), 80.0);
    EXPECT_EQ(image.paintedHeight(), 40.0);
    // Without a height the image's own height bounds the box.
    image.resetHeight();
    // The box is now 80x20, so the scale is min(2, 1) = 1.
    EXPECT_EQ(image.paintedWidth(), 40.0);
    EXPECT_EQ(image.paintedHeight(), 20.0);

    SimpleImage empty;
    empty.setFillMode(SimpleImage::PreserveAspectFit);
    // A zero-sized image must leave the implicit size at zero.
    empty.setSizeFromSceneGraph(QSize(0, 0));
    EXPECT_EQ(empty.implicitWidth(), 0.0);
}

TEST(SimpleImageSize, preserveAspectCropCoversTheBox)
{
    SimpleImage image;
    image.setSize(QSizeF(60, 60));
    image.setFillMode(SimpleImage::PreserveAspectCrop);
    // Cropping uses the larger scale, max(60/40, 60/20) = 3, which gives 120x60.
    image.setSizeFromSceneGraph(QSize(40, 20));
    EXPECT_EQ(image.paintedWidth(), 120.0);
    EXPECT_EQ(image.paintedHeight(), 60.0);
}

TEST(SimpleImageProperties, changesSignalOnlyWhenTheValueChangesAndLoadingSwitchesStay)
{
    SimpleImage image;
    QSignalSpy source(&image, &SimpleImage::sourceChanged);
    QSignalSpy mirror(&image, &SimpleImage::mirrorChanged);
    image.setSource(QUrl("a.png"));
    image.setSource(QUrl("a.png"));
    image.setMirror(true);
    image.setMirror(true);
    EXPECT_EQ(source.count(), 1);
    EXPECT_EQ(mirror.count(), 1);
    // Neither setter takes effect: asynchronous stays false and cache stays true.
    image.setAsynchronous(true);
    image.setCache(false);
    EXPECT_FALSE(image.asynchronous());
    EXPECT_TRUE(image.cache());
    image.setSizeFromSceneGraph(QSize(8, 4));
    // Resetting returns to the 8x4 size from the scene graph.
    image.resetSourceSize();
    EXPECT_EQ(image.sourceSize(), QSize(8, 4));
    EXPECT_EQ(image.progress(), 0.0);
}
