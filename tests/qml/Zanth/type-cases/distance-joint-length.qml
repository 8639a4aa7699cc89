// A DistanceJoint's length reads in the pixels it was written in.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "B.DistanceJoint"
    readonly property bool isItem: false
    readonly property var declared: ["length"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.length = -1; break
        case 1: target.length = NaN; break
        case 2: target.length = 32; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { B.DistanceJoint {} }
    property Component first: Component {
        B.DistanceJoint {
            length: 64
        }
    }
    property Component second: Component {
        B.DistanceJoint {
            length: 64
        }
    }
    property Component live: Component {
        B.DistanceJoint {
            length: 64

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
