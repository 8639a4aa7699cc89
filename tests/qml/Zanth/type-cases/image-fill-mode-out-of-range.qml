// An Image's fillMode out of its enumeration is refused.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.Image"
    readonly property bool isItem: true
    readonly property var declared: ["fillMode", "source"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.fillMode = -2147483648; break
        case 1: target.fillMode = 1; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Image {} }
    property Component first: Component {
        Z.Image {
            fillMode: (99)
            source: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
        }
    }
    property Component second: Component {
        Z.Image {
            source: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
            fillMode: (99)
        }
    }
    property Component live: Component {
        Z.Image {
            fillMode: (99)
            source: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
