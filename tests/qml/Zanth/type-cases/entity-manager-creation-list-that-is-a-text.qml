// An EntityManager whose dynamicCreationEntityList is a text creates nothing from its letters and says so in one line.
// Zanth.EntityManager, seed 3946714811, case 3: replay with RegisteredTypesProgram --run <this file>
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.EntityManager"
    readonly property bool isItem: false
    readonly property var declared: ["poolingEnabled", "entityContainer", "dynamicCreationEntityList"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.entityContainer = host; break
        case 1: target.poolingEnabled = true; break
        case 2: target.dynamicCreationEntityList = -1; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.EntityManager {} }
    property Component first: Component {
        Z.EntityManager {
            poolingEnabled: true
            entityContainer: (plainObject)
            dynamicCreationEntityList: ("qrc:/nonexistent/nothing.json")
        }
    }
    property Component second: Component {
        Z.EntityManager {
            poolingEnabled: true
            entityContainer: (plainObject)
            dynamicCreationEntityList: ("qrc:/nonexistent/nothing.json")
        }
    }
    property Component live: Component {
        Z.EntityManager {
            poolingEnabled: true
            entityContainer: (plainObject)
            dynamicCreationEntityList: ("qrc:/nonexistent/nothing.json")
            Component.onCompleted: { destroy() }
            onEntityContainerChanged: { host.visible = false }
            onPoolingEnabledChanged: { destroy() }
            onEntityManagerDestroyed: { host.destroy() }
            onDynamicCreationEntityListChanged: { host.destroy() }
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
