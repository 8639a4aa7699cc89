import QtQuick 2.15
import Zanth 1.0
import Zanth.gui.skins 1.0

// Chooses a texture among the images beside the current one, on the widget library's image viewer.
ItemEditorBaseDelegate {
    id: delegate

    property string __listedFolder: ""
    property var __folderSources: []
    // Images the user imported, shown after those of the folder.
    property var __imported: []
    property bool __importing: false
    property Utils __utils: Utils {}

    function __folderOf(url) {
        return String(url).replace(/[^\/]*$/, "")
    }

    // The thumbnails are the images of the shown texture's folder, in name order, then those of the
    // metadata's `folders` (URLs of folders) whose names the first did not offer; an imported image's
    // folder is not listed.
    function __listFolder(url) {
        var folder = __folderOf(url)
        if (folder === "" || folder === __listedFolder || __imported.indexOf(String(url)) >= 0)
            return
        __listedFolder = folder
        var folders = [url].concat(propMetaData && propMetaData.folders ? propMetaData.folders : [])
        var sources = []
        var offered = {}
        for (var f = 0; f < folders.length; ++f) {
            // A name in the folder: listFiles lists the folder a file lies in.
            var inFolder = String(folders[f]).replace(/\/?$/, f === 0 ? "" : "/.")
            var names = fileUtils.listFiles(inFolder, ["*.png", "*.jpg", "*.jpeg"])
            names.sort()
            for (var i = 0; i < names.length; ++i) {
                var name = String(names[i]).replace(/^.*\//, "")
                if (offered[name])
                    continue
                offered[name] = true
                sources.push(fileUtils.getPathUrl(name, inFolder))
            }
        }
        __folderSources = sources
        viewer.imageSources = sources.concat(__imported)
    }

    // A PNG or JPEG file the GL can draw becomes the texture of every bound target and a thumbnail; any
    // other file is refused with one message, and nothing changes.
    function __import(url) {
        var problem = ParticleEffectImport.textureProblem(url)
        if (problem !== "") {
            console.log("[TextureDelegate] ERROR: " + url + " was not imported: " + problem)
            nativeUtils.displayMessageBox("The image was not imported", problem)
            return
        }
        if (__imported.indexOf(String(url)) < 0) {
            __imported = __imported.concat([String(url)])
            viewer.imageSources = __folderSources.concat(__imported)
        }
        viewer.fileUrl = url
    }

    function __show(value) {
        if (value === null || value === undefined)
            return
        viewer.fileUrl = value
        __listFolder(viewer.fileUrl)
    }

    modelWrite: viewer.fileUrl
    labelText: labelName + ": " + (String(viewer.fileUrl) === "" ? "" : __utils.cropPath(viewer.fileUrl, false))

    onInitialValueChanged: __show(initialValue)
    // While the bindings are off the widget keeps its value, which it writes back when it shows again.
    onModelChanged: {
        if (bindingActive && isDefined(model) && model !== null && String(model) !== String(viewer.fileUrl))
            __show(model)
    }

    Connections {
        target: nativeUtils
        function onFileDialogFinished(accepted, file) {
            if (!delegate.__importing)
                return
            delegate.__importing = false
            if (accepted)
                delegate.__import(file)
        }
    }

    Button {
        objectName: "importImage"
        width: delegate.width
        height: 26
        text: "Import image..."
        onClicked: {
            delegate.__importing = true
            nativeUtils.displayFileDialog("Import image", "Images (*.png *.jpg *.jpeg)")
        }
    }

    ImageViewer {
        id: viewer

        objectName: "textureItem"
        width: delegate.width
        thumbnailsPerRow: Math.max(1, Math.floor((width - platformStyle.leftMargin - platformStyle.rightMargin + platformStyle.spacing)
                                                 / (platformStyle.textureDisplaySize + platformStyle.spacing)))
        platformStyle: ImageViewerSkin {
            textureDisplaySize: 36
            spacing: 4
            leftMargin: 0
            rightMargin: 0
        }
    }
}
