// A RangeModel whose step is tiny keeps its arithmetic within numbers (no integer overflow).
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.RangeModel"
    readonly property bool isItem: false
    readonly property var declared: ["stepSize", "value"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.value = 1e12; break
        case 1: target.stepSize = 1e-300; break
        case 2: target.position = 1e12; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.RangeModel {} }
    property Component first: Component {
        Z.RangeModel {
            stepSize: (1e-300)
            value: 5
        }
    }
    property Component second: Component {
        Z.RangeModel {
            value: 5
            stepSize: (1e-300)
        }
    }
    property Component live: Component {
        Z.RangeModel {
            stepSize: (1e-300)
            value: 5

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
