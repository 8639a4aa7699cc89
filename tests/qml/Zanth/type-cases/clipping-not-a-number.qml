// A Clipping whose size is no number clips to nothing instead of ending the program.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "Z.Clipping"
    readonly property bool isItem: true
    readonly property var declared: ["width", "height"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.height = NaN; break
        case 1: target.width = -1; break
        case 2: target.width = 50; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { Z.Clipping {} }
    property Component first: Component {
        Z.Clipping {
            width: (NaN)
            height: (-Infinity)
        }
    }
    property Component second: Component {
        Z.Clipping {
            height: (-Infinity)
            width: (NaN)
        }
    }
    property Component live: Component {
        Z.Clipping {
            width: (NaN)
            height: (-Infinity)

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
