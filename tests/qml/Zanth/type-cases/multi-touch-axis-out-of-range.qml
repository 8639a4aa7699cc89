// A MultiTouch's dragAxis and rotationMode out of their enumerations are refused.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.MultiTouch"
    readonly property bool isItem: false
    readonly property var declared: ["dragAxis", "rotationMode"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.dragAxis = 99; break
        case 1: target.rotationMode = 3; break
        case 2: target.dragAxis = 1; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.MultiTouch {} }
    property Component first: Component {
        Z.MultiTouch {
            dragAxis: (2147483647)
            rotationMode: (-1)
        }
    }
    property Component second: Component {
        Z.MultiTouch {
            rotationMode: (-1)
            dragAxis: (2147483647)
        }
    }
    property Component live: Component {
        Z.MultiTouch {
            dragAxis: (2147483647)
            rotationMode: (-1)

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
