// A text that can't be rendered is told of once, not again for each later change of its size or font.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.SimpleButton"
    readonly property bool isItem: true
    readonly property var declared: ["text"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.font = Qt.font({pixelSize: 30}); break
        case 1: target.font = Qt.font({pixelSize: 2}); break
        case 2: target.width = 12; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.SimpleButton {} }
    property Component first: Component {
        Z.SimpleButton {
            text: ("x".repeat(100000))
        }
    }
    property Component second: Component {
        Z.SimpleButton {
            text: ("x".repeat(100000))
        }
    }
    property Component live: Component {
        Z.SimpleButton {
            text: ("x".repeat(100000))

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
