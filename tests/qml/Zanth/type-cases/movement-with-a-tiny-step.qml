// An update interval of two billion steps a second takes at most a hundred steps a frame, not millions.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.MovementAnimation"
    readonly property bool isItem: true
    readonly property var declared: ["updateInterval", "running", "target", "property", "velocity"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.updateInterval = 2147483647; break
        case 1: target.velocity = 5; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.MovementAnimation {} }
    property Component first: Component {
        Z.MovementAnimation {
            updateInterval: 2147483647
            running: true
            target: host
            property: "x"
            velocity: 1
        }
    }
    property Component second: Component {
        Z.MovementAnimation {
            velocity: 1
            property: "x"
            target: host
            running: true
            updateInterval: 2147483647
        }
    }
    property Component live: Component {
        Z.MovementAnimation {
            updateInterval: 2147483647
            running: true
            target: host
            property: "x"
            velocity: 1

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
