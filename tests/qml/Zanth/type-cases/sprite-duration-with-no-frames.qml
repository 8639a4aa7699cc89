// A Sprite declared with a duration and a frame count below one reads the same duration in any order of declaration.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.Sprite"
    readonly property bool isItem: true
    readonly property var declared: ["smooth", "spriteSheetFilename", "state", "transformOrigin", "enabled", "source", "width", "running", "frameNumber", "opacity", "mirrorX", "baselineOffset", "frameCount", "repeatCount", "loop", "duration", "frameNames", "implicitHeight", "focus", "y", "reverse", "mirrorY"]
    readonly property int changeCount: 30
    function change(target, step) {
        switch (step) {
        case 0: target.y = Number.MAX_VALUE; break
        case 1: target.mirrorY = [1, "a"]; break
        case 2: target.smooth = false; break
        case 3: target.source = "nowhere:nothing"; break
        case 4: target.duration = 0; break
        case 5: target.reverse = true; break
        case 6: target.state = "hello world"; break
        case 7: target.opacity = 0; break
        case 8: target.state = "hello world"; break
        case 9: target.frameNumber = 3; break
        case 10: target.loop = -1; break
        case 11: target.running = false; break
        case 12: target.baselineOffset = 40; break
        case 13: target.implicitHeight = 0.5; break
        case 14: target.transformOrigin = 0; break
        case 15: target.width = true; break
        case 16: target.mirrorX = true; break
        case 17: target.transformOrigin = 2; break
        case 18: target.frameCount = true; break
        case 19: target.focus = false; break
        case 20: target.running = true; break
        case 21: target.enabled = true; break
        case 22: target.duration = 3; break
        case 23: target.frameNames = ({a: NaN, b: undefined, c: null}); break
        case 24: target.loop = false; break
        case 25: target.spriteSheetFilename = "../../missing/../x.plist"; break
        case 26: target.repeatCount = 10; break
        case 27: target.baselineOffset = NaN; break
        case 28: target.enabled = false; break
        case 29: target.frameNames = 1; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Sprite {} }
    property Component first: Component {
        Z.Sprite {
            smooth: ([1, "a"])
            spriteSheetFilename: (null)
            state: ("ünïcødé 文字 \n\t")
            transformOrigin: (5)
            enabled: true
            source: ("file:///" + "x".repeat(5000))
            width: 10
            running: true
            frameNumber: (-0)
            opacity: (0.5)
            mirrorX: false
            baselineOffset: (-1)
            frameCount: (-2147483648)
            repeatCount: 3
            loop: (true)
            duration: 10
            frameNames: (new Array(1000).fill(1))
            implicitHeight: (Number.MAX_VALUE)
            focus: true
            y: (null)
            reverse: ((function() { return 1 }))
            mirrorY: (undefined)
        }
    }
    property Component second: Component {
        Z.Sprite {
            reverse: ((function() { return 1 }))
            duration: 10
            enabled: true
            width: 10
            source: ("file:///" + "x".repeat(5000))
            loop: (true)
            focus: true
            frameNumber: (-0)
            frameNames: (new Array(1000).fill(1))
            repeatCount: 3
            mirrorY: (undefined)
            baselineOffset: (-1)
            mirrorX: false
            spriteSheetFilename: (null)
            y: (null)
            running: true
            opacity: (0.5)
            frameCount: (-2147483648)
            smooth: ([1, "a"])
            transformOrigin: (5)
            implicitHeight: (Number.MAX_VALUE)
            state: ("ünïcødé 文字 \n\t")
        }
    }
    property Component live: Component {
        Z.Sprite {
            smooth: ([1, "a"])
            spriteSheetFilename: (null)
            state: ("ünïcødé 文字 \n\t")
            transformOrigin: (5)
            enabled: true
            source: ("file:///" + "x".repeat(5000))
            width: 10
            running: true
            frameNumber: (-0)
            opacity: (0.5)
            mirrorX: false
            baselineOffset: (-1)
            frameCount: (-2147483648)
            repeatCount: 3
            loop: (true)
            duration: 10
            frameNames: (new Array(1000).fill(1))
            implicitHeight: (Number.MAX_VALUE)
            focus: true
            y: (null)
            reverse: ((function() { return 1 }))
            mirrorY: (undefined)
            onRestoreOriginalFrameChanged: { parent.enabled = false }
            onAnimationFinished: { parent = null }
            onRunningChanged: { parent.enabled = false }
            onMirrorXChanged: { parent.destroy() }
            onFrameWidthChanged: { parent.enabled = false }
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
