// A sequence's currentAnimation that is none of its sprites is refused; the sequence does not relay its size changes to itself.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.SingleSpriteFromSpriteSheet"
    readonly property bool isItem: true
    readonly property var declared: ["currentAnimation", "spriteSheetSource"]
    readonly property int changeCount: 4
    function change(target, step) {
        switch (step) {
        case 0: target.height = -1; break
        case 1: target.currentAnimation = 5; break
        case 2: target.width = 3; break
        case 3: target.currentAnimation = host; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.SingleSpriteFromSpriteSheet {} }
    property Component first: Component {
        Z.SingleSpriteFromSpriteSheet {
            currentAnimation: (Qt.point(1, 2))
            spriteSheetSource: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
        }
    }
    property Component second: Component {
        Z.SingleSpriteFromSpriteSheet {
            spriteSheetSource: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
            currentAnimation: (Qt.point(1, 2))
        }
    }
    property Component live: Component {
        Z.SingleSpriteFromSpriteSheet {
            currentAnimation: (Qt.point(1, 2))
            spriteSheetSource: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
