// A ColorPicker without skin draws with its default one; its colour and channels are one value, the one declared last wins.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.ColorPicker"
    readonly property bool isItem: true
    readonly property var declared: ["platformStyle", "color", "red"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.color = "#00ff00"; break
        case 1: target.red = 255; break
        case 2: target.width = NaN; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ColorPicker {} }
    property Component first: Component {
        Z.ColorPicker {
            platformStyle: (null)
            color: "#ff0000"
            red: 10
        }
    }
    property Component second: Component {
        Z.ColorPicker {
            red: 10
            color: "#ff0000"
            platformStyle: (null)
        }
    }
    property Component live: Component {
        Z.ColorPicker {
            platformStyle: (null)
            color: "#ff0000"
            red: 10

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
