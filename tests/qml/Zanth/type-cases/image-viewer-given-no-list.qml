// An ImageViewer given a text for its image list shows no thumbnails and says so once.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.ImageViewer"
    readonly property bool isItem: true
    readonly property var declared: ["imageSources"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.imageSources = [1, "a", null]; break
        case 1: target.imageSources = "missing"; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ImageViewer {} }
    property Component first: Component {
        Z.ImageViewer {
            imageSources: ("abc")
        }
    }
    property Component second: Component {
        Z.ImageViewer {
            imageSources: ("abc")
        }
    }
    property Component live: Component {
        Z.ImageViewer {
            imageSources: ("abc")

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
