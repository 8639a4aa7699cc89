// An ImageViewer whose list names images that can't be loaded shows no thumbnails for them and says so in one line, once.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.ImageViewer"
    readonly property bool isItem: true
    readonly property var declared: ["imageSources"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.imageSources = ["c", "d"]; break
        case 1: target.imageSources = ["file:///nonexistent/nothing.png", "\u0000", "a"]; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ImageViewer {} }
    property Component first: Component {
        Z.ImageViewer {
            imageSources: ["a", "b"]
        }
    }
    property Component second: Component {
        Z.ImageViewer {
            imageSources: ["a", "b"]
        }
    }
    property Component live: Component {
        Z.ImageViewer {
            imageSources: ["a", "b"]
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
