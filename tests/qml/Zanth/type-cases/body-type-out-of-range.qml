// A Body's bodyType that is none of the body types is refused, not undefined behaviour.
// A kept case of the type generator: RegisteredTypesProgram --run <this file> replays it.
import QtQuick 2.15
import Zanth 1.0 as Z
import Box2D 1.0 as B

Z.GameWindow {
    id: fuzzRoot
    width: 320; height: 240; displayFpsEnabled: false
    readonly property string typeName: "B.Body"
    readonly property bool isItem: true
    readonly property var declared: ["bodyType"]
    readonly property int changeCount: 3
    function change(target, step) {
        switch (step) {
        case 0: target.bodyType = -1; break
        case 1: target.bodyType = 2147483647; break
        case 2: target.bodyType = 2; break
        }
    }
    function make(component) { return component.createObject(host) }
    property Component pristine: Component { B.Body {} }
    property Component first: Component {
        B.Body {
            bodyType: (99)
        }
    }
    property Component second: Component {
        B.Body {
            bodyType: (99)
        }
    }
    property Component live: Component {
        B.Body {
            bodyType: (99)

        }
    }
    Component { id: plainComponent; Item { width: 10; height: 10 } }
    QtObject { id: plainObject; objectName: "plainObject" }
    Item { id: host; objectName: "host"; width: 200; height: 200 }
    Item { id: elsewhere; objectName: "elsewhere"; x: 40; y: 40; width: 100; height: 100 }
}
