import QtQuick 2.15
import Zanth 1.0
import Zanth.gui.skins 1.0
import "GUIScript.js" as GUIScript
import "ImageViewerStorage.js" as Storage

// Shows the image at fileUrl with its file name, and below a separator one thumbnail per entry of
// imageSources, thumbnailsPerRow to a row; clicking a thumbnail makes its image the shown one.
Item {
    id: viewer

    property url fileUrl
    property var imageSources: []
    property var __refusedSources
    property bool __completed: false
    property int thumbnailsPerRow: 1
    property ImageViewerSkin platformStyle: ImageViewerSkin {}
    // What the widget is drawn with: the default skin while platformStyle is null, which a game may write.
    property ImageViewerSkin __defaultStyle: ImageViewerSkin {}
    readonly property ImageViewerSkin __style: platformStyle ? platformStyle : __defaultStyle
    property Utils __utils: Utils {}

    // The target's property follows fileUrl; false when it already did.
    function addBinding(target, property) {
        return GUIScript.addBinding(target, property, "viewer.fileUrl")
    }

    function removeBinding(target) {
        return GUIScript.removeBinding(target)
    }

    // A text, or a URL value (an object whose text has a scheme).
    function __isImageSource(source) {
        if (typeof source === "string")
            return source !== ""
        return source !== null && typeof source === "object" && !Array.isArray(source)
                && /^[A-Za-z][A-Za-z0-9+.-]*:/.test(String(source))
    }

    function __rebuildThumbnails() {
        for (var i = 0; i < Storage.thumbnails.length; ++i)
            Storage.thumbnails[i].destroy()
        Storage.thumbnails = []
        if (!imageSources)
            return
        // A list of image URLs: anything else a game writes, or an entry that is no URL, is left out
        // with one line.
        // A list from native code (a string list) is no JavaScript array but has a length all the same.
        if (typeof imageSources !== "object" || typeof imageSources.length !== "number") {
            // Told once for the value, though the creation's end rebuilds the thumbnails again.
            if (imageSources !== __refusedSources)
                console.warn("[ImageViewer] WARNING: imageSources is not a list of image URLs, no thumbnails are shown")
            __refusedSources = imageSources
            return
        }
        // Entries that are no URL have no image to show: left out.
        var sources = []
        for (var k = 0; k < imageSources.length; ++k) {
            if (__isImageSource(imageSources[k]))
                sources.push(imageSources[k])
        }
        // Made once the creation is done: the declared list would otherwise be shown twice.
        if (!__completed)
            return
        var component = Qt.createComponent("ImageRepeaterModel.qml")
        if (component.status !== Component.Ready) {
            console.log("[ImageViewer] ERROR: loading repeater object failed:", component.errorString())
            return
        }
        // Images that can't be loaded get no thumbnail, told of in one line rather than one each.
        var unloadable = []
        for (var n = 0; n < sources.length; ++n) {
            if (!shownImage.canRead(sources[n])) {
                unloadable.push(String(sources[n]).substring(0, 200))
                continue
            }
            var thumbnail = component.createObject(grid, {
                "source": sources[n],
                "size": __style.textureDisplaySize
            })
            if (!thumbnail) {
                console.log("[ImageViewer] ERROR: creating repeater object failed!")
                continue
            }
            thumbnail.selected.connect(function(source) { viewer.fileUrl = source })
            Storage.thumbnails.push(thumbnail)
        }
        if (unloadable.length > 0)
            console.warn("[ImageViewer] WARNING: no thumbnails for the images that can't be loaded: "
                         + unloadable.join(", "))
        // A viewer not mirrored yet takes its thumbnails along when it is; mirroring them first would
        // hang them on no parent node.
        if (typeof sceneGraphWrapper !== "undefined" && sceneGraphWrapper.hasSceneGraphNode(viewer)
                && typeof rootGameWindow !== "undefined" && rootGameWindow)
            rootGameWindow.loadItemWithSceneGraph(grid)
    }

    objectName: "imageViewer"
    width: __style.contentWidth
    height: column.height

    onImageSourcesChanged: __rebuildThumbnails()
    Component.onCompleted: {
        __completed = true
        __rebuildThumbnails()
    }

    Column {
        id: column

        x: viewer.__style.leftMargin
        width: viewer.width - viewer.__style.leftMargin - viewer.__style.rightMargin
        spacing: viewer.__style.spacing

        Item {
            width: parent.width
            height: viewer.__style.textureDisplaySize

            // Also tells whether a thumbnail's source (resolved in this folder as well) can be read.
            Image {
                id: shownImage
                objectName: "imageViewerImage"
                anchors.centerIn: parent
                width: viewer.__style.textureDisplaySize
                height: viewer.__style.textureDisplaySize
                source: viewer.fileUrl
            }
        }

        Text {
            objectName: "imageViewerFileName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: String(viewer.fileUrl) === "" ? "" : viewer.__utils.cropPath(viewer.fileUrl, false)
            color: viewer.__style.textColor
        }

        Rectangle {
            width: parent.width
            height: viewer.__style.seperatorSize
            color: viewer.__style.separatorColor
        }

        Grid {
            id: grid

            anchors.horizontalCenter: parent.horizontalCenter
            columns: Math.max(1, viewer.thumbnailsPerRow)
            spacing: viewer.__style.spacing
        }
    }
}
