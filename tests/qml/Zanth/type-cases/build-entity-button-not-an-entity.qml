// A BuildEntityButton given objects that are no entity or item reads the same in any order and warns of nothing.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.BuildEntityButton"
    readonly property bool isItem: true
    readonly property var declared: ["createdEntity", "itemForCreatedEntityPositioning", "x"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.itemForCreatedEntityPositioning = 1; break
        case 1: target.createdEntity = Qt.point(3, 4); break
        case 2: target.y = 5; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.BuildEntityButton {} }
    property Component first: Component {
        Z.BuildEntityButton {
            createdEntity: ({a: 1})
            itemForCreatedEntityPositioning: (Qt.point(1e12, -1e12))
            x: 10
        }
    }
    property Component second: Component {
        Z.BuildEntityButton {
            x: 10
            itemForCreatedEntityPositioning: (Qt.point(1e12, -1e12))
            createdEntity: ({a: 1})
        }
    }
    property Component live: Component {
        Z.BuildEntityButton {
            createdEntity: ({a: 1})
            itemForCreatedEntityPositioning: (Qt.point(1e12, -1e12))
            x: 10

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
