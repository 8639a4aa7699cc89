// A PointDelegate given a point that is no finite number warns once for the point, not once for each slider.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.PointDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["rotation", "modelWrite", "model", "move", "labelName", "add", "opacity", "state", "enabled", "transformOrigin", "bindingActive", "x", "width", "antialiasing", "propName", "focus"]
    readonly property int changeCount: 20
    function change(target, step) {
        switch (step) {
        case 0: target.bindingActive = false; break
        case 1: target.model = Qt.point(NaN, Infinity); break
        case 2: target.x = NaN; break
        case 3: target.focus = true; break
        case 4: target.transformOrigin = 1; break
        case 5: target.width = 40; break
        case 6: target.propName = "null"; break
        case 7: target.modelWrite = 1; break
        case 8: target.add = fuzzRoot; break
        case 9: target.opacity = 4000000; break
        case 10: target.labelName = "x".repeat(100000); break
        case 11: target.width = NaN; break
        case 12: target.enabled = true; break
        case 13: target.antialiasing = false; break
        case 14: target.rotation = 1; break
        case 15: target.move = null; break
        case 16: target.transformOrigin = 1; break
        case 17: target.focus = false; break
        case 18: target.state = "hello world"; break
        case 19: target.rotation = 2.5; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.PointDelegate {} }
    property Component first: Component {
        Z.PointDelegate {
            rotation: 2147483647
            modelWrite: (host)
            model: (undefined)
            move: (elsewhere)
            labelName: ("x".repeat(100000))
            add: (plainObject)
            opacity: 1e12
            state: "level1"
            enabled: true
            transformOrigin: ((function() { return 1 }))
            bindingActive: (true)
            x: (1e12)
            width: 10
            antialiasing: false
            propName: ("null")
            focus: false
        }
    }
    property Component second: Component {
        Z.PointDelegate {
            move: (elsewhere)
            state: "level1"
            transformOrigin: ((function() { return 1 }))
            enabled: true
            labelName: ("x".repeat(100000))
            antialiasing: false
            width: 10
            bindingActive: (true)
            propName: ("null")
            modelWrite: (host)
            add: (plainObject)
            x: (1e12)
            model: (undefined)
            opacity: 1e12
            focus: false
            rotation: 2147483647
        }
    }
    property Component live: Component {
        Z.PointDelegate {
            rotation: 2147483647
            modelWrite: (host)
            model: (undefined)
            move: (elsewhere)
            labelName: ("x".repeat(100000))
            add: (plainObject)
            opacity: 1e12
            state: "level1"
            enabled: true
            transformOrigin: ((function() { return 1 }))
            bindingActive: (true)
            x: (1e12)
            width: 10
            antialiasing: false
            propName: ("null")
            focus: false
            Component.onDestruction: { parent.parent = elsewhere }
            onModelWriteChanged: { visible = false }
            Component.onCompleted: { parent.destroy() }
            onPropMetaDataChanged: { destroy() }
            onPropNameChanged: { parent.destroy() }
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
