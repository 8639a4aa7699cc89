// A Slider given a minimum above its maximum reads the same whatever the order of its declarations.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.Slider"
    readonly property bool isItem: true
    readonly property var declared: ["minimumValue", "maximumValue", "value"]
    readonly property int changeCount: 2
    function change(target, step) {
        switch (step) {
        case 0: target.minimumValue = 100; break
        case 1: target.maximumValue = 10; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Slider {} }
    property Component first: Component {
        Z.Slider {
            minimumValue: 100
            maximumValue: 10
            value: 20
        }
    }
    property Component second: Component {
        Z.Slider {
            value: 20
            maximumValue: 10
            minimumValue: 100
        }
    }
    property Component live: Component {
        Z.Slider {
            minimumValue: 100
            maximumValue: 10
            value: 20

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
