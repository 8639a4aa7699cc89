// A JoystickControllerHUD hidden by its opacity while it had an image shows again once its opacity is back, though it now has no image.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Zanth.JoystickControllerHUD"
    readonly property bool isItem: true
    readonly property var declared: ["backgroundImageSource"]
    readonly property int changeCount: 1
    function change(target, step) {
        switch (step) {
        case 0: target.opacity = -32; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.JoystickControllerHUD {} }
    property Component first: Component {
        Z.JoystickControllerHUD {
            backgroundImageSource: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
        }
    }
    property Component second: Component {
        Z.JoystickControllerHUD {
            backgroundImageSource: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
        }
    }
    property Component live: Component {
        Z.JoystickControllerHUD {
            backgroundImageSource: "qrc:/qml/Zanth/gamenetwork/gnView/img/about-hover.png"
        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
