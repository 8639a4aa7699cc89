// A NumberDelegate whose propMetaData is set to null shows its default slider without an error for each binding.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.NumberDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["state", "rotation", "readTarget", "populate", "transformOrigin", "focus", "labelName", "clip", "height", "antialiasing", "propMetaData", "propName", "model", "enabled", "z", "baselineOffset"]
    readonly property int changeCount: 18
    function change(target, step) {
        switch (step) {
        case 0: target.enabled = true; break
        case 1: target.propMetaData = null; break
        case 2: target.labelName = ({}); break
        case 3: target.clip = true; break
        case 4: target.populate = elsewhere; break
        case 5: target.z = 2.5; break
        case 6: target.focus = false; break
        case 7: target.model = "abc"; break
        case 8: target.state = "x".repeat(100000); break
        case 9: target.readTarget = ""; break
        case 10: target.focus = false; break
        case 11: target.antialiasing = false; break
        case 12: target.transformOrigin = 1; break
        case 13: target.baselineOffset = 0.25; break
        case 14: target.height = 40; break
        case 15: target.propName = "level1"; break
        case 16: target.rotation = -Infinity; break
        case 17: target.baselineOffset = 0.25; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.NumberDelegate {} }
    property Component first: Component {
        Z.NumberDelegate {
            state: (String(NaN))
            rotation: (-Infinity)
            readTarget: (plainObject)
            populate: (null)
            transformOrigin: ("notakey")
            focus: (({}))
            labelName: ("abc")
            clip: false
            height: (NaN)
            antialiasing: true
            propMetaData: (Qt.point(-Infinity, NaN))
            propName: ("ünïcødé 文字 \n\t")
            model: ([1, "a", null, undefined])
            enabled: true
            z: -1e12
            baselineOffset: (1e308)
        }
    }
    property Component second: Component {
        Z.NumberDelegate {
            focus: (({}))
            rotation: (-Infinity)
            z: -1e12
            antialiasing: true
            clip: false
            populate: (null)
            transformOrigin: ("notakey")
            labelName: ("abc")
            model: ([1, "a", null, undefined])
            height: (NaN)
            propMetaData: (Qt.point(-Infinity, NaN))
            readTarget: (plainObject)
            enabled: true
            state: (String(NaN))
            baselineOffset: (1e308)
            propName: ("ünïcødé 文字 \n\t")
        }
    }
    property Component live: Component {
        Z.NumberDelegate {
            state: (String(NaN))
            rotation: (-Infinity)
            readTarget: (plainObject)
            populate: (null)
            transformOrigin: ("notakey")
            focus: (({}))
            labelName: ("abc")
            clip: false
            height: (NaN)
            antialiasing: true
            propMetaData: (Qt.point(-Infinity, NaN))
            propName: ("ünïcødé 文字 \n\t")
            model: ([1, "a", null, undefined])
            enabled: true
            z: -1e12
            baselineOffset: (1e308)
            onEditorChanged: { parent.enabled = false }
            onSliderChanged: { parent.enabled = false }
            onPropMetaDataChanged: { visible = false }
            onLabelTextChanged: { destroy() }
            onModelChanged: { parent.parent = elsewhere }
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
