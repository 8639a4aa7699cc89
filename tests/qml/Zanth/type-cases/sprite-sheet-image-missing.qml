// A sprite sheet image that can't be read is told of in one line, not with its pixel format and the file reader's.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.SingleSpriteFromSpriteSheet"
    readonly property bool isItem: true
    readonly property var declared: ["spriteSheetSource", "pixelFormat"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.spriteSheetSource = "file:///nonexistent/nothing.png"; break
        case 1: target.spriteSheetSource = "data:image/png;base64,AAAA"; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.SingleSpriteFromSpriteSheet {} }
    property Component first: Component {
        Z.SingleSpriteFromSpriteSheet {
            spriteSheetSource: "missing-file.png"
            pixelFormat: (4000000)
        }
    }
    property Component second: Component {
        Z.SingleSpriteFromSpriteSheet {
            pixelFormat: (4000000)
            spriteSheetSource: "missing-file.png"
        }
    }
    property Component live: Component {
        Z.SingleSpriteFromSpriteSheet {
            spriteSheetSource: "missing-file.png"
            pixelFormat: (4000000)

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
