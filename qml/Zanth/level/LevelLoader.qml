import QtQuick 2.15

// Loads the QML file of a level (a LevelBase) and has the scene graph mirror it.
Item {
    id: levelLoader

    // A level is a QML file: any other file (an image, a JSON text) is refused with the one error line
    // below rather than handed to the QML compiler, which would tell of every byte it cannot read.
    property url levelSource
    property alias loadedLevel: loader.item
    property bool __completed: false

    signal error
    signal loaded
    signal loading

    anchors.fill: parent

    onError: console.debug("ERROR: LeveLoader: error at loading level with url", levelSource, "- is the url correct?")
    // Applied as the loader completes, after every declaration: the state it may set is not one a
    // declaration after it would overwrite.
    onLevelSourceChanged: {
        if (__completed)
            __applySource()
    }
    Component.onCompleted: {
        __completed = true
        __applySource()
    }

    function __applySource() {
        var name = String(levelSource)
        var query = name.search(/[?#]/)
        if (name === "" || /\.qml$/i.test(query < 0 ? name : name.substring(0, query))) {
            loader.source = levelSource
            return
        }
        // A level shown before goes, and the loader tells of the error as its source empties.
        var shown = String(loader.source) !== ""
        loader.source = ""
        if (!shown) {
            state = "error"
            error()
        }
    }

    Loader {
        id: loader

        anchors.fill: parent

        onStatusChanged: {
            if (status === Loader.Null || status === Loader.Error) {
                levelLoader.state = "error"
                levelLoader.error()
            } else if (status === Loader.Loading) {
                levelLoader.state = "loading"
                levelLoader.loading()
            }
        }
        // Emitted for every new item, also when the status stays Ready from one level to the next.
        onLoaded: {
            if (typeof rootGameWindow !== "undefined" && rootGameWindow)
                rootGameWindow.loadItemWithSceneGraph(item)
            levelLoader.state = ""
            levelLoader.loaded()
        }
    }

    states: [
        State { name: "error" },
        State { name: "loading" }
    ]
}
