// A Sprite whose cells are negative or whose frame count no sheet holds is refused with one warning, neither ending the program nor filling memory.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.SpriteSequence"
    readonly property bool isItem: true
    readonly property var declared: []
    readonly property int changeCount: 1
    function change(target, step) {
        switch (step) {
        case 0: target.width = 40; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.SpriteSequence {
            Z.Sprite { source: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"; frameWidth: -32; frameHeight: -1; frameCount: 2147483647; frameDuration: 10 }
        } }
    property Component first: Component {
        Z.SpriteSequence {

            Z.Sprite { source: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"; frameWidth: -32; frameHeight: -1; frameCount: 2147483647; frameDuration: 10 }
        }
    }
    property Component second: Component {
        Z.SpriteSequence {

            Z.Sprite { source: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"; frameWidth: -32; frameHeight: -1; frameCount: 2147483647; frameDuration: 10 }
        }
    }
    property Component live: Component {
        Z.SpriteSequence {


            Z.Sprite { source: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"; frameWidth: -32; frameHeight: -1; frameCount: 2147483647; frameDuration: 10 }
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
