// A minimum above the maximum gives the same range in either order of declaration: the minimum wins.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.RangeModel"
    readonly property bool isItem: false
    readonly property var declared: ["minimumValue", "maximumValue", "value"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.maximumValue = 10; break
        case 1: target.minimumValue = 100; break
        case 2: target.minimumValue = 0; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.RangeModel {} }
    property Component first: Component {
        Z.RangeModel {
            minimumValue: 100
            maximumValue: 10
            value: 50
        }
    }
    property Component second: Component {
        Z.RangeModel {
            value: 50
            maximumValue: 10
            minimumValue: 100
        }
    }
    property Component live: Component {
        Z.RangeModel {
            minimumValue: 100
            maximumValue: 10
            value: 50

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
