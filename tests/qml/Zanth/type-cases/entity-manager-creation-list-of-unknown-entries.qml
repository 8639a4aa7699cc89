// An EntityManager whose dynamicCreationEntityList holds entries of no known type tells of them in one line.
// Zanth.EntityManager, seed 3946714811, case 1: replay with RegisteredTypesProgram --run <this file>
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.EntityManager"
    readonly property bool isItem: false
    readonly property var declared: ["entityContainer", "dynamicCreationEntityList", "poolingEnabled"]
    readonly property int changeCount: 4
    function change(target, step) {
        switch (step) {
        case 0: target.dynamicCreationEntityList = [1, 2]; break
        case 1: target.poolingEnabled = true; break
        case 2: target.entityContainer = [1, 2]; break
        case 3: target.entityContainer = host; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.EntityManager {} }
    property Component first: Component {
        Z.EntityManager {
            entityContainer: ("file:///" + "x".repeat(5000))
            dynamicCreationEntityList: (plainObject)
            poolingEnabled: true
        }
    }
    property Component second: Component {
        Z.EntityManager {
            poolingEnabled: true
            dynamicCreationEntityList: (plainObject)
            entityContainer: ("file:///" + "x".repeat(5000))
        }
    }
    property Component live: Component {
        Z.EntityManager {
            entityContainer: ("file:///" + "x".repeat(5000))
            dynamicCreationEntityList: (plainObject)
            poolingEnabled: true
            onDynamicCreationEntityListChanged: { host.destroy() }
            onEntityManagerDestroyed: { destroy() }
            onEntityContainerChanged: { destroy() }
            Component.onDestruction: { host.destroy() }
            onPoolingEnabledChanged: { host.destroy() }
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
    Item {
        id: helpers
    }
}
