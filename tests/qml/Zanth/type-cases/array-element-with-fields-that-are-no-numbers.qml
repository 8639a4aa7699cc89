// An ArrayElementDelegate shown a value whose fields are no numbers keeps its sliders as they are and says so in one line.
// Zanth.ArrayElementDelegate, seed 2632882259, case 4: replay with RegisteredTypesProgram --run <this file>
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.ArrayElementDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["modelData", "clip", "transformOrigin", "writeModel", "currentModelData", "baselineOffset", "rotation", "height", "y", "smooth", "opacity", "x", "color", "list", "gradient"]
    readonly property int changeCount: 22
    function change(target, step) {
        switch (step) {
        case 0: target.writeModel = "abc"; break
        case 1: target.height = 4000000; break
        case 2: target.currentModelData = [Qt.point(1, 2), ({})]; break
        case 3: target.clip = true; break
        case 4: target.color = "#336699"; break
        case 5: target.color = Qt.rgba(2, -1, NaN, 0.5); break
        case 6: target.x = -2147483648; break
        case 7: target.currentModelData = [1, 2]; break
        case 8: target.height = 0.5; break
        case 9: target.writeModel = ""; break
        case 10: target.smooth = false; break
        case 11: target.modelData = "ünïcødé 文字 \n\t"; break
        case 12: target.transformOrigin = 4; break
        case 13: target.rotation = 0.5; break
        case 14: target.opacity = -1; break
        case 15: target.smooth = true; break
        case 16: target.rotation = 0.25; break
        case 17: target.gradient = ({nested: {deep: [1, 2]}}); break
        case 18: target.baselineOffset = 40; break
        case 19: target.list = (function() { return 1 }); break
        case 20: target.y = 0; break
        case 21: target.modelData = [1, 2]; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ArrayElementDelegate {} }
    property Component first: Component {
        Z.ArrayElementDelegate {
            modelData: (Qt.point(0, 0))
            clip: false
            transformOrigin: (-1)
            writeModel: (null)
            currentModelData: (({nested: {deep: [1, 2]}}))
            baselineOffset: 2.5
            rotation: (NaN)
            height: (NaN)
            y: (Infinity)
            smooth: false
            opacity: (Infinity)
            x: ([1, "a"])
            color: (Qt.rgba(NaN, NaN, NaN, NaN))
            list: (undefined)
            gradient: (1)
        }
    }
    property Component second: Component {
        Z.ArrayElementDelegate {
            modelData: (Qt.point(0, 0))
            currentModelData: (({nested: {deep: [1, 2]}}))
            gradient: (1)
            smooth: false
            y: (Infinity)
            rotation: (NaN)
            opacity: (Infinity)
            writeModel: (null)
            height: (NaN)
            x: ([1, "a"])
            color: (Qt.rgba(NaN, NaN, NaN, NaN))
            list: (undefined)
            clip: false
            transformOrigin: (-1)
            baselineOffset: 2.5
        }
    }
    property Component live: Component {
        Z.ArrayElementDelegate {
            modelData: (Qt.point(0, 0))
            clip: false
            transformOrigin: (-1)
            writeModel: (null)
            currentModelData: (({nested: {deep: [1, 2]}}))
            baselineOffset: 2.5
            rotation: (NaN)
            height: (NaN)
            y: (Infinity)
            smooth: false
            opacity: (Infinity)
            x: ([1, "a"])
            color: (Qt.rgba(NaN, NaN, NaN, NaN))
            list: (undefined)
            gradient: (1)
            onCurrentModelDataChanged: { parent.parent = elsewhere }
            onModelDataChanged: { destroy() }
            onElementsMetaDataChanged: { parent.destroy() }
            onWriteModelChanged: { enabled = false }
            Component.onDestruction: { visible = false }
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
