// A ContentDelegate scaled far down and up, whose texts Qt lays out in a font it found no face of, is drawn without a crash.
// Zanth.ContentDelegate, seed 2632882259, case 0: replay with RegisteredTypesProgram --run <this file>
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.ContentDelegate"
    readonly property bool isItem: true
    readonly property var declared: ["state", "antialiasing", "x", "prevButtonVisible", "clip", "nextButtonVisible", "editor", "implicitHeight", "h", "height", "z", "opacity", "y", "focus", "smooth", "enabled", "width", "transformOrigin", "baselineOffset", "implicitWidth", "visible", "rotation", "scale"]
    readonly property int changeCount: 31
    function change(target, step) {
        switch (step) {
        case 0: target.h = 0.5; break
        case 1: target.height = 4000000; break
        case 2: target.x = ({}); break
        case 3: target.x = 40; break
        case 4: target.smooth = false; break
        case 5: target.scale = 0.25; break
        case 6: target.visible = [1, "a"]; break
        case 7: target.z = 0.25; break
        case 8: target.transformOrigin = 8; break
        case 9: target.width = 0.25; break
        case 10: target.h = 2147483647; break
        case 11: target.rotation = -1; break
        case 12: target.scale = 4000000; break
        case 13: target.implicitWidth = 40; break
        case 14: target.width = 40; break
        case 15: target.state = "../../../../../etc/passwd"; break
        case 16: target.y = 40; break
        case 17: target.prevButtonVisible = false; break
        case 18: target.y = 2.5; break
        case 19: target.height = 40; break
        case 20: target.baselineOffset = 1; break
        case 21: target.implicitWidth = 1e308; break
        case 22: target.antialiasing = true; break
        case 23: target.nextButtonVisible = false; break
        case 24: target.clip = true; break
        case 25: target.enabled = true; break
        case 26: target.focus = true; break
        case 27: target.implicitHeight = 4000000; break
        case 28: target.opacity = 40; break
        case 29: target.implicitHeight = 0.5; break
        case 30: target.editor = ({a: 1}); break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.ContentDelegate {} }
    property Component first: Component {
        Z.ContentDelegate {
            state: ((function() { return 1 }))
            antialiasing: (false)
            x: -1e12
            prevButtonVisible: true
            clip: (true)
            nextButtonVisible: false
            editor: (Qt.point(0, 0))
            implicitHeight: (40)
            h: (Infinity)
            height: (Infinity)
            z: (-32)
            opacity: -1
            y: (Number.MAX_VALUE)
            focus: false
            smooth: false
            enabled: false
            width: -32
            transformOrigin: ("notakey")
            baselineOffset: -2147483648
            implicitWidth: (-Infinity)
            visible: (undefined)
            rotation: (Number.MAX_VALUE)
            scale: 4000000
        }
    }
    property Component second: Component {
        Z.ContentDelegate {
            focus: false
            clip: (true)
            x: -1e12
            z: (-32)
            rotation: (Number.MAX_VALUE)
            height: (Infinity)
            prevButtonVisible: true
            implicitHeight: (40)
            editor: (Qt.point(0, 0))
            enabled: false
            h: (Infinity)
            visible: (undefined)
            opacity: -1
            nextButtonVisible: false
            y: (Number.MAX_VALUE)
            transformOrigin: ("notakey")
            smooth: false
            implicitWidth: (-Infinity)
            scale: 4000000
            antialiasing: (false)
            width: -32
            baselineOffset: -2147483648
            state: ((function() { return 1 }))
        }
    }
    property Component live: Component {
        Z.ContentDelegate {
            state: ((function() { return 1 }))
            antialiasing: (false)
            x: -1e12
            prevButtonVisible: true
            clip: (true)
            nextButtonVisible: false
            editor: (Qt.point(0, 0))
            implicitHeight: (40)
            h: (Infinity)
            height: (Infinity)
            z: (-32)
            opacity: -1
            y: (Number.MAX_VALUE)
            focus: false
            smooth: false
            enabled: false
            width: -32
            transformOrigin: ("notakey")
            baselineOffset: -2147483648
            implicitWidth: (-Infinity)
            visible: (undefined)
            rotation: (Number.MAX_VALUE)
            scale: 4000000
            onNextButtonVisibleChanged: { destroy() }
            onHeaderPrev: { parent.destroy() }
            onGroupContainerChanged: { parent.parent = elsewhere }
            onUndoButtonsVisibleChanged: { parent.visible = false }
            onPrevButtonVisibleChanged: { parent.visible = false }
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
