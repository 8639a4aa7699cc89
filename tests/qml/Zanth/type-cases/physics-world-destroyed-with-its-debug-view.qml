// A world destroyed with a debug view below it: the view does not picture the half-destroyed world.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "B.World"
    readonly property bool isItem: true
    readonly property var declared: ["running"]
    readonly property int changeCount: 1
    function change(target, step) {
        switch (step) {
        case 0: target.gravity = Qt.point(0, 0); break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { B.World {
            B.DebugDraw { world: parent; width: 100; height: 100 }
        } }
    property Component first: Component {
        B.World {
            running: true
            B.DebugDraw { world: parent; width: 100; height: 100 }
        }
    }
    property Component second: Component {
        B.World {
            running: true
            B.DebugDraw { world: parent; width: 100; height: 100 }
        }
    }
    property Component live: Component {
        B.World {
            running: true

            B.DebugDraw { world: parent; width: 100; height: 100 }
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
