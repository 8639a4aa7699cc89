// A collider whose owningEntity is no item has no size and warns of nothing.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.BoxCollider"
    readonly property bool isItem: true
    readonly property var declared: ["owningEntity"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.owningEntity = 5; break
        case 1: target.owningEntity = host; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.BoxCollider {} }
    property Component first: Component {
        Z.BoxCollider {
            owningEntity: (true)
        }
    }
    property Component second: Component {
        Z.BoxCollider {
            owningEntity: (true)
        }
    }
    property Component live: Component {
        Z.BoxCollider {
            owningEntity: (true)

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
