// A TextInputItem scaled by no number makes its text at the plain size instead of recursing without end.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.TextInputItem"
    readonly property bool isItem: true
    readonly property var declared: ["scale", "text"]
    readonly property int changeCount: 4
    function change(target, step) {
        switch (step) {
        case 0: target.width = 50; break
        case 1: target.scale = 0; break
        case 2: target.height = 7; break
        case 3: target.scale = 1; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.TextInputItem {} }
    property Component first: Component {
        Z.TextInputItem {
            scale: (NaN)
            text: "abc"
        }
    }
    property Component second: Component {
        Z.TextInputItem {
            text: "abc"
            scale: (NaN)
        }
    }
    property Component live: Component {
        Z.TextInputItem {
            scale: (NaN)
            text: "abc"

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
