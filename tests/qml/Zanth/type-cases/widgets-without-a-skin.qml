// Widgets whose platformStyle is set to null are drawn with their default skin, without a warning for each binding.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.Slider"
    readonly property bool isItem: true
    readonly property var declared: ["platformStyle"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.platformStyle = null; break
        case 1: target.value = 0.5; break
        case 2: target.width = 80; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Slider {} }
    property Component first: Component {
        Z.Slider {
            platformStyle: (null)
        }
    }
    property Component second: Component {
        Z.Slider {
            platformStyle: (null)
        }
    }
    property Component live: Component {
        Z.Slider {
            platformStyle: (null)

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
