// A MoveToPointHelper destroyed in a visible parent is told of nothing after its own destructor.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.MoveToPointHelper"
    readonly property bool isItem: true
    readonly property var declared: ["enabled"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.enabled = false; break
        case 1: target.enabled = true; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.MoveToPointHelper {} }
    property Component first: Component {
        Z.MoveToPointHelper {
            enabled: true
        }
    }
    property Component second: Component {
        Z.MoveToPointHelper {
            enabled: true
        }
    }
    property Component live: Component {
        Z.MoveToPointHelper {
            enabled: true

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
