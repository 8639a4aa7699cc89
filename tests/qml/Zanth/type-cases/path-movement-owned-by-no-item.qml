// PathMovement whose owningEntity is no item animates nothing and warns once at most.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.PathMovement"
    readonly property bool isItem: true
    readonly property var declared: ["owningEntity", "waypoints"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.owningEntity = Qt.point(1, 2); break
        case 1: target.owningEntity = host; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.PathMovement {} }
    property Component first: Component {
        Z.PathMovement {
            owningEntity: ([1, 2])
            waypoints: ([{x: 0, y: 0}, {x: 10, y: 10}])
        }
    }
    property Component second: Component {
        Z.PathMovement {
            waypoints: ([{x: 0, y: 0}, {x: 10, y: 10}])
            owningEntity: ([1, 2])
        }
    }
    property Component live: Component {
        Z.PathMovement {
            owningEntity: ([1, 2])
            waypoints: ([{x: 0, y: 0}, {x: 10, y: 10}])

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
